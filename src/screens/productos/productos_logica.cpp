/*
 * Works out what the products screen shows without touching a widget: each function takes a
 * product or the Store and returns a text, a number, a state or a list. A row's figures come from
 * cifrasFila and the stock functions, while pasa and antes decide membership and order.
 * filtrarYOrdenar joins those two over the Store's products. Nothing is kept between calls, so a
 * caller asks again when the data changes.
 */
#include "screens/productos/productos_logica.h"

#include "data/formato.h"
#include "data/store.h"
#include "widgets/numero_logica.h"

#include <algorithm>
#include <cmath>

namespace productos {

double leerDecimal(const QString& texto, double porDefecto)
{
    return numero::leer(texto, numero::kCantidad).value_or(porDefecto);
}

QList<QPair<Orden, QString>> ordenes()
{
    return {{Orden::nombre, QStringLiteral("Nombre")},
            {Orden::stock, QStringLiteral("Menos stock")},
            {Orden::margen, QStringLiteral("Mayor margen")},
            {Orden::precio, QStringLiteral("Mayor precio")}};
}

double precioMostrado(const Producto& p)
{
    if (const auto o = p.precioOferta())
        return *o;
    return p.precio();
}

CifrasFila cifrasFila(const Producto& p)
{
    // Tested before any amount is formatted, so an unknown rate never reaches fmtMoney; the empty
    // margin is what tells the pill to say so.
    if (!p.precioDisponible())
        return {kSinTasa, kSinTasa, {}, std::nullopt};
    return {fmtMoney(p.costo()), fmtMoney(precioMostrado(p)), p.precioOferta() ? fmtMoney(p.precio()) : QString(),
            p.margen()};
}

// Every filter that is set must let the product through, while the search needs only one of name
// or SKU to contain it. The three texts must already be lower-cased, because contains is
// case-sensitive here.
bool pasa(const Producto& p, const QString& nombreBajo, const QString& skuBajo, const Filtros& f,
          const QString& busquedaBaja)
{
    if (f.categoria && p.cat != *f.categoria)
        return false;
    // The limit itself counts as low: with a minimum of 5, a stock of 5 stays and 6 goes.
    if (f.stockBajo && !(p.stock <= p.min))
        return false;
    if (f.transito && !(p.transito > 0))
        return false;
    if (!busquedaBaja.isEmpty() && !nombreBajo.contains(busquedaBaja) && !skuBajo.contains(busquedaBaja))
        return false;
    return true;
}

bool pasa(const Producto& p, const Filtros& f)
{
    return pasa(p, p.nombre.toLower(), p.sku.toLower(), f, f.busqueda.toLower());
}

// Equal products give false both ways round, as the standard sorts require; using >= for the
// descending orders would break that.
bool antes(const Producto& a, const Producto& b, Orden orden)
{
    switch (orden) {
    case Orden::nombre:
        return QStringView(a.nombre).compare(QStringView(b.nombre), Qt::CaseSensitive) < 0;
    case Orden::stock:
        return a.stock < b.stock;
    case Orden::margen:
        return a.margen() > b.margen();
    case Orden::precio:
        return precioMostrado(a) > precioMostrado(b);
    }
    return false;
}

Lista<Producto> filtrarYOrdenar(const Store& store, const Filtros& f)
{
    Lista<Producto> r;
    const QString b = f.busqueda.toLower();
    for (const auto& p : store.productos)
        if (pasa(*p, p->nombre.toLower(), p->sku.toLower(), f, b))
            r.push_back(p);
    // Stable, so products with the same stock, margin or price stay in the Store's order.
    std::stable_sort(r.begin(), r.end(), [&](const auto& x, const auto& y) { return antes(*x, *y, f.orden); });
    return r;
}

// Counts the whole Store, whatever the filters leave. Margins of 20 and 35 give "2 productos ·
// margen promedio 27.5%"; an empty Store gives 0.0 instead of dividing by zero.
QString subtitulo(const Store& store)
{
    double suma = 0;
    for (const auto& p : store.productos)
        suma += p->margen();
    const std::size_t n = store.productos.size();
    const double media = n ? suma / double(n) : 0.0;
    return QString::number(n) + QStringLiteral(" productos · margen promedio ") + QString::number(media, 'f', 1) + u'%';
}

QString chipStockBajo(const Store& store)
{
    return QStringLiteral("Stock bajo (") + QString::number(store.stockBajo().size()) + u')';
}

std::optional<QString> chipTransito(const Store& store)
{
    const auto n = store.enTransito().size();
    if (n == 0)
        return std::nullopt;
    return QStringLiteral("En tránsito (") + QString::number(n) + u')';
}

std::optional<QString> tocarCategoria(const std::optional<QString>& actual, const QString& categoria)
{
    if (actual && *actual == categoria)
        return std::nullopt;
    return categoria;
}

EstadoStock estadoStock(const Producto& p)
{
    // Tested before the minimum, so a stock of 0 with a minimum of 0 is out of stock and not
    // merely low.
    if (p.stock <= 0)
        return EstadoStock::agotado;
    if (p.stock <= p.min)
        return EstadoStock::bajo;
    return EstadoStock::bien;
}

double rellenoStock(const Producto& p)
{
    if (!(p.min > 0))
        return p.stock >= 0 ? 1.0 : 0.0;
    // With a minimum of 10 the bar is full from 30 up: 15 gives 0.5, 10 gives a third and a
    // negative stock is clamped to 0.
    const double v = p.stock / (3 * p.min);
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

QString textoStock(const Producto& p) { return fmtNum(p.stock) + u' ' + p.unidad; }

QString textoTransito(const Producto& p)
{
    if (!(p.transito > 0))
        return {};
    return u'+' + fmtNum(p.transito) + QStringLiteral(" en tránsito");
}

QString nombreCategoria(const Store& store, const Producto& p, const QString& siFalta)
{
    if (const auto c = store.categoria(p.cat))
        return c->nombre;
    return siFalta;
}

QList<QPair<AccionMenu, QString>> menu(const Producto& p)
{
    QList<QPair<AccionMenu, QString>> r{{AccionMenu::editar, QStringLiteral("Editar")},
                                        {AccionMenu::ajustar, QStringLiteral("Ajustar stock")}};
    // Offered only with goods on their way, and placed before the delete entry, which stays last.
    if (p.transito > 0)
        r.append({AccionMenu::recibir, QStringLiteral("Recibir en tránsito (") + fmtNum(p.transito) + u')'});
    r.append({AccionMenu::eliminar, QStringLiteral("Eliminar")});
    return r;
}

QString textoEliminar(const Producto& p)
{
    return QStringLiteral("¿Eliminar \"") + p.nombre + QStringLiteral("\"? Esta acción no se puede deshacer.");
}

} // namespace productos
