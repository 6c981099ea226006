/*
 * Works out what the category cards show and applies the form's save and delete to the Store.
 * Products are added up in Suma and turned into Cifras, for one category or for all of them in a
 * single pass, and both ways share the same helpers so that their figures agree. Saving and
 * deleting check first, change the data next and notify last, so a refusal leaves the Store
 * untouched.
 */
#include "screens/categorias/categorias_logica.h"

#include "data/store.h"
#include "widgets/numero_logica.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace categorias {

int indiceColor(std::int64_t color)
{
    const auto it = std::find(kColores.begin(), kColores.end(), color);
    return it == kColores.end() ? -1 : int(it - kColores.begin());
}

// The choices repeat once they run out: with 8 categories stored the index is 8 % 8 = 0, the first
// colour again, and with 10 it is 2.
std::int64_t colorParaNueva(std::size_t existentes) { return kColores[existentes % kColores.size()]; }

namespace {

struct Suma {
    int productos = 0;
    double valorStock = 0;
    double margenes = 0;
};

void sumar(Suma& s, const Producto& p)
{
    ++s.productos;
    s.valorStock += p.costo() * p.stock;
    s.margenes += p.margen();
}

// The margin is a plain average over products, not weighted by stock or price: 20 and 40 give 30
// whatever the quantities. The test avoids 0 / 0 for a category without products.
Cifras cifrasDe(const Suma& s) { return {s.productos, s.valorStock, s.productos > 0 ? s.margenes / s.productos : 0.0}; }

// Fixed decimals with the sign put in only when the rounded text is not zero ("-0.0" reads "0.0").
QString conDecimales(double x, int decimales)
{
    const QString abs = QString::number(std::abs(x), 'f', decimales);
    // The sign is decided on the rounded digits: with one decimal, -0.04 becomes "0.0" while -0.06
    // becomes "-0.1".
    const bool cero = std::all_of(abs.begin(), abs.end(), [](QChar c) { return c == u'0' || c == u'.'; });
    return x < 0 && !cero ? QStringLiteral("-") + abs : abs;
}

} // namespace

Cifras cifras(const Store& store, QStringView categoriaId)
{
    Suma s;
    for (const auto& p : store.productos)
        if (p->cat == categoriaId)
            sumar(s, *p);
    return cifrasDe(s);
}

QString textoMargenReal(double margen) { return conDecimales(margen, 1) + u'%'; }

QString textoObjetivo(double objetivo) { return QStringLiteral("objetivo ") + conDecimales(objetivo, 0) + u'%'; }

QString lineaProductos(const Cifras& c)
{
    return QString::number(c.productos) + QStringLiteral(" productos · ") + fmtMoney(c.valorStock, false)
         + QStringLiteral(" en stock");
}

double valorBarra(double margenReal, double objetivo)
{
    // With a target of 25, a margin of 20 gives 0.8, 30 gives 1.2 and is cut to 1, and -5 is
    // raised to 0. A target of 0 divides by 1, so a margin of 0.5 fills half the bar.
    const double v = margenReal / (objetivo == 0 ? 1.0 : objetivo);
    // A NaN would pass through std::clamp: an unreadable ratio is an empty bar.
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : (v > 0 ? 1.0 : 0.0);
}

// Compares the unrounded values: 24.96 reads "25.0%" on the card and still misses a target of 25.
bool alcanzaObjetivo(double margenReal, double objetivo) { return margenReal >= objetivo; }

QList<Tarjeta> tarjetas(const Store& store)
{
    QHash<QString, Suma> porCategoria;
    for (const auto& p : store.productos)
        sumar(porCategoria[p->cat], *p);
    QList<Tarjeta> r;
    for (const auto& c : store.categorias) {
        // value() returns an empty Suma when the category has no products, so its card shows
        // zeros. Sums under an id that is not in the list are simply not read.
        const Cifras f = cifrasDe(porCategoria.value(c->id));
        Tarjeta t;
        t.categoria = c;
        t.nombre = c->nombre;
        t.linea = lineaProductos(f);
        t.margenReal = textoMargenReal(f.margenReal);
        t.alcanza = alcanzaObjetivo(f.margenReal, c->margen);
        t.objetivo = textoObjetivo(c->margen);
        t.barra = valorBarra(f.margenReal, c->margen);
        t.color = c->color;
        r.append(std::move(t));
    }
    return r;
}

QString textoObjetivoCampo(double objetivo) { return numero::texto(objetivo); }

Datos datosIniciales(const Store& store, const Categoria* c)
{
    if (!c)
        return {QString(), QStringLiteral("25"), colorParaNueva(store.categorias.size())};
    return {c->nombre, textoObjetivoCampo(c->margen), c->color};
}

std::optional<double> leerObjetivo(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return 25;
    return numero::leer(texto, numero::kCantidad);
}

std::shared_ptr<Categoria> guardar(Store& store, std::shared_ptr<Categoria> destino, const Datos& d)
{
    const QString nombre = d.nombre.trimmed();
    if (nombre.isEmpty())
        return nullptr;
    // Read before anything is written, so an unreadable target cannot leave a record half changed.
    const std::optional<double> objetivo = leerObjetivo(d.objetivo);
    if (!objetivo)
        return nullptr;
    const bool nueva = !destino;
    if (nueva) {
        destino = std::make_shared<Categoria>();
        destino->id = store.nuevoId();
    }
    // An existing record is changed in place, so whoever shares the pointer sees the new values.
    destino->nombre = nombre;
    destino->margen = *objetivo;
    destino->color = d.color;
    // Appended only once its fields are filled in, and before the notification, so listeners find
    // the complete category in the list.
    if (nueva)
        store.categorias.push_back(destino);
    store.notifyListeners(TipoRegistro::categorias);
    return destino;
}

bool tieneProductos(const Store& store, QStringView categoriaId)
{
    return std::any_of(store.productos.begin(), store.productos.end(),
                       [&](const auto& p) { return p->cat == categoriaId; });
}

QString mensajeNoSeBorra() { return QStringLiteral("No se puede borrar: tiene productos asignados."); }

bool eliminar(Store& store, const std::shared_ptr<Categoria>& categoria)
{
    if (tieneProductos(store, categoria->id))
        return false;
    // By id: sync may have put a fresh record in place of the one the form was opened with.
    const QString id = categoria->id;
    // If the id is already gone this removes nothing, and the call still notifies and returns
    // true.
    std::erase_if(store.categorias, [&](const auto& c) { return c->id == id; });
    store.notifyListeners(TipoRegistro::categorias);
    return true;
}

} // namespace categorias
