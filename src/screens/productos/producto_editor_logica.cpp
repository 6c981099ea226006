/*
 * Turns a product into editable texts and back. estadoInicial fills an Estado, the helpers for
 * currency, target price, units and sizes change or read those texts, revisar checks them and
 * guardar writes them to the Store. Money and quantities stay as text in Estado and are parsed
 * again each time a figure is needed, so no parsed copy can go stale. guardar does not repeat the
 * checks, so revisar has to pass first. The photo functions delete nothing themselves: they return
 * the name of the photo that has lost its owner.
 */
#include "screens/productos/producto_editor_logica.h"

#include "widgets/numero_logica.h"

#include "data/formato.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "base/monto_logica.h"
#include "screens/productos/productos_logica.h"

namespace producto_editor {

using productos::leerDecimal;

// The list is built at the first call and lives until the program ends, so references to it stay
// valid. The code is what Estado and Producto hold; the label is for display.
const QList<Unidad>& unidades()
{
    static const QList<Unidad> r{
        {QStringLiteral("und"), QStringLiteral("Unidad")},    {QStringLiteral("kg"), QStringLiteral("Kilo")},
        {QStringLiteral("g"), QStringLiteral("Gramo")},       {QStringLiteral("lt"), QStringLiteral("Litro")},
        {QStringLiteral("ml"), QStringLiteral("Mililitro")},  {QStringLiteral("m"), QStringLiteral("Metro")},
        {QStringLiteral("cm"), QStringLiteral("Centímetro")}, {QStringLiteral("caja"), QStringLiteral("Caja")},
        {QStringLiteral("paq"), QStringLiteral("Paquete")},   {QStringLiteral("doc"), QStringLiteral("Docena")},
        {QStringLiteral("par"), QStringLiteral("Par")},
    };
    return r;
}

const QList<PresetTallas>& presets()
{
    // The lambda runs once, because the shoe sizes come from a loop (35 to 45, both included, so
    // eleven texts).
    static const QList<PresetTallas> r = [] {
        QStringList calzado;
        for (int n = 35; n <= 45; ++n)
            calzado << QString::number(n);
        return QList<PresetTallas>{
            {QStringLiteral("Ropa"), {"XS", "S", "M", "L", "XL", "XXL"}},
            {QStringLiteral("Calzado"), calzado},
            {QStringLiteral("Niños"), {"2", "4", "6", "8", "10", "12", "14", "16"}},
        };
    }();
    return r;
}

namespace {

bool esUnidad(const QString& codigo)
{
    for (const Unidad& u : unidades())
        if (u.codigo == codigo)
            return true;
    return false;
}

QString etiquetaUnidad(const QString& codigo)
{
    for (const Unidad& u : unidades())
        if (u.codigo == codigo)
            return u.etiqueta;
    // A code outside the list is shown as it is.
    return codigo;
}

QString dinero(double x, const QString& moneda) { return moneda == u"VES" ? fmtBs(x) : fmtMoney(x); }

double categoriaMargen(const Store& store, const QString& cat)
{
    if (const auto c = store.categoria(cat))
        return c->margen;
    // A category that is not found counts as a 0 % goal, which makes the target price equal to the
    // cost.
    return 0;
}

// The goal is a share of the sale price, not a markup on the cost: cost 75 with a goal of 25 gives
// 75 / 0.75 = 100, of which 25 is profit. From 100 up the divisor would be zero or negative, so
// the result is 0.
double precioObjetivo(double costo, double meta) { return meta >= 100 ? 0.0 : costo / (1 - meta / 100); }

} // namespace

Estado estadoInicial(Store& store, const Producto* p, const QString& proveedorId)
{
    Estado e;
    if (!p) {
        e.nuevo = true;
        e.id = store.nuevoId();
        // With 12 products in the store the suggestion is TD-1013.
        e.sku = QStringLiteral("TD-") + QString::number(store.productos.size() + 1001);
        e.costo = e.precio = e.oferta = e.mayor = e.bulto = formatearMonto(0);
        e.stock = QStringLiteral("0");
        e.min = QStringLiteral("10");
        e.cat = store.categoriaInicial()->id;
        // proveedorInicial is asked only when no supplier was passed in, so a preselected one does
        // not cause another to be made.
        e.prov = !proveedorId.isEmpty() ? proveedorId : store.proveedorInicial()->id;
        return e;
    }
    e.nuevo = false;
    e.id = p->id;
    e.nombre = p->nombre;
    e.sku = p->sku;
    // Whatever is not "VES" becomes "USD", so the form works with just these two values.
    e.moneda = p->moneda == u"VES" ? QStringLiteral("VES") : QStringLiteral("USD");
    e.costo = formatearMonto(p->costoBase);
    e.precio = formatearMonto(p->precioBase);
    // A missing offer, wholesale or bulk price is shown as 0, and guardar turns an amount not
    // above 0 back into no value.
    e.oferta = formatearMonto(p->ofertaBase.value_or(0));
    e.mayor = formatearMonto(p->mayorBase.value_or(0));
    e.bulto = formatearMonto(p->bultoBase.value_or(0));
    // Zero units per bulk is shown as an empty field; guardar reads an empty field back as 0.
    e.unidadesBulto = p->unidadesBulto > 0 ? numero::texto(p->unidadesBulto) : QString();
    e.stock = numero::texto(p->stock);
    e.min = numero::texto(p->min);
    e.transito = p->transito > 0 ? numero::texto(p->transito) : QString();
    e.cat = p->cat;
    e.prov = p->prov;
    // A stored unit that the menu does not offer falls back to "und", and saving the form then
    // writes "und" to the product.
    e.unidad = esUnidad(p->unidad) ? p->unidad : QStringLiteral("und");
    e.conTallas = p->tieneTallas();
    for (const auto& [talla, cantidad] : p->tallas)
        e.tallas.emplace_back(talla, numero::texto(cantidad));
    // This copy is kept apart from the editable texts: tallaEditable and tallaQuitable compare
    // against it, whatever has been typed since.
    e.tallasGuardadas = p->tallas;
    e.fotoInicial = e.foto = p->imagen;
    return e;
}

Montos montos(const Estado& e)
{
    return {leerMonto(e.costo), leerMonto(e.precio), leerMonto(e.oferta), leerMonto(e.mayor), leerMonto(e.bulto)};
}

CajaMargen cajaMargen(const Store& store, const Estado& e)
{
    const Montos m = montos(e);
    // An offer above 0 replaces the price, since it is what the customer would pay. With cost 80,
    // price 150 and offer 120 the margin is 40 / 120, or 33.3 %.
    const double venta = m.oferta > 0 ? m.oferta : m.precio;
    const double margen = venta > 0 ? (venta - m.costo) / venta * 100 : 0.0;
    const double meta = categoriaMargen(store, e.cat);
    CajaMargen c;
    c.precioObjetivo = precioObjetivo(m.costo, meta);
    c.margen = QStringLiteral("Margen: ") + QString::number(margen, 'f', 1) + u'%';
    c.detalle = QStringLiteral("Ganas ") + dinero(venta - m.costo, e.moneda) + QStringLiteral(" por ")
              + etiquetaUnidad(e.unidad).toLower() + QStringLiteral(". Para el ") + QString::number(meta, 'f', 0)
              + QStringLiteral("% de la categoría: ") + dinero(c.precioObjetivo, e.moneda);
    // Without a cost the target price would be 0, so there is nothing worth copying into the
    // price.
    c.usar = m.costo > 0;
    return c;
}

std::optional<QString> pistaMonto(double monto, const QString& moneda, double tasa)
{
    // Written as !(x > 0) so that a NaN is turned away too, and the division below never meets a
    // zero rate.
    if (!(monto > 0) || !(tasa > 0))
        return std::nullopt;
    if (moneda == u"VES")
        return QStringLiteral("≈ ") + fmtMoney(monto / tasa) + QStringLiteral(" a la tasa de hoy");
    return QStringLiteral("≈ ") + fmtBs(monto * tasa);
}

std::optional<std::pair<QString, bool>> notaMoneda(const QString& moneda, double tasa)
{
    if (moneda != u"VES")
        return std::nullopt;
    if (tasa > 0)
        return std::pair{QStringLiteral("El precio en dólares se calcula solo con la tasa del día (") + fmtBs(tasa)
                             + QStringLiteral(" por dólar)."),
                         false};
    return std::pair{QStringLiteral("Todavía no hay tasa del día: actualízala en Ajustes → Moneda para poder "
                                    "vender este producto."),
                     true};
}

void cambiarMoneda(Estado& e, const QString& moneda, double tasa)
{
    if (moneda == e.moneda)
        return;
    // Without a rate only the currency changes and the typed figures stay as they are. At a rate
    // of 40, 5 dollars become 200 bolívares; amounts not above 0 keep their text.
    if (tasa > 0) {
        for (QString* t : {&e.costo, &e.precio, &e.oferta, &e.mayor, &e.bulto}) {
            const double v = leerMonto(*t);
            if (v > 0)
                *t = formatearMonto(moneda == u"VES" ? v * tasa : v / tasa);
        }
    }
    e.moneda = moneda;
}

void usarPrecioObjetivo(Estado& e, const Store& store)
{
    // Only the regular price changes. While an offer is set, the margin box goes on computing from
    // the offer.
    e.precio = formatearMonto(cajaMargen(store, e).precioObjetivo);
}

void elegirUnidad(Estado& e, const QString& codigo) { e.unidad = codigo.isEmpty() ? QStringLiteral("und") : codigo; }

namespace {

bool tieneTalla(const Estado& e, const QString& talla)
{
    for (const auto& [t, _] : e.tallas)
        if (t == talla)
            return true;
    return false;
}

QString mensajeBarra() { return QStringLiteral("Una talla no puede llevar el signo \"|\"."); }

} // namespace

std::optional<QString> agregarTallas(Estado& e, const QString& texto)
{
    // Pieces are gathered first and added afterwards, so a refused piece leaves the form
    // untouched, including the good pieces before it.
    QStringList piezas;
    for (const QString& trozo : texto.split(u',')) {
        const QString t = trozo.trimmed().toUpper();
        if (t.isEmpty())
            continue;
        if (t.contains(u'|'))
            return mensajeBarra();
        piezas << t;
    }
    // The check runs against the growing list, so a size repeated within the same text is added
    // once: "s, M,,s" adds S and M.
    for (const QString& t : piezas)
        if (!tieneTalla(e, t))
            e.tallas.emplace_back(t, QStringLiteral("0"));
    // Adding a size also switches sizes on; a text with no usable piece leaves them on only if
    // there were sizes already.
    e.conTallas = !e.tallas.empty();
    return std::nullopt;
}

void agregarPreset(Estado& e, const PresetTallas& preset) { agregarTallas(e, preset.tallas.join(u',')); }

void quitarTalla(Estado& e, const QString& talla)
{
    std::erase_if(e.tallas, [&](const auto& par) { return par.first == talla; });
    // Removing the last size switches sizes off, so this path does not lead to the "at least one
    // size" message of revisar.
    if (e.tallas.empty())
        e.conTallas = false;
}

void ponerConTallas(Estado& e, bool activo)
{
    e.conTallas = activo;
    // For an existing product the rows stay in the form, so switching sizes back on brings them
    // back. A new product starts again from none.
    if (!activo && e.nuevo)
        e.tallas.clear();
}

bool tallaEditable(const Estado& e, const QString& talla) { return !e.tallasGuardadas.contiene(talla); }

// A size the product never stored counts as not above 0 and can be removed.
bool tallaQuitable(const Estado& e, const QString& talla) { return !(e.tallasGuardadas.valor(talla) > 0); }

QString stockTotal(const Estado& e)
{
    double suma = 0;
    for (const auto& [_, cantidad] : e.tallas)
        suma += leerDecimal(cantidad);
    return fmtNum(suma) + u' ' + e.unidad;
}

namespace {

// "Revisa el stock mínimo: usa el punto para los miles (9.000) y la coma para los decimales (12,5)."
std::optional<QString> revisarNumero(const QString& texto, const numero::Regla& regla, const QString& campo)
{
    QString motivo = numero::motivoLectura(texto, regla);
    if (motivo.isEmpty())
        return std::nullopt;
    // The reason goes after a colon, in the middle of a sentence, so its first letter is lowered.
    // The return above guarantees there is a first letter.
    motivo[0] = motivo[0].toLower();
    return QStringLiteral("Revisa ") + campo + QStringLiteral(": ") + motivo + u'.';
}

} // namespace

std::optional<QString> revisar(const Estado& e)
{
    // An amount that reads as 0 counts as a missing price.
    const Montos m = montos(e);
    if (e.nombre.trimmed().isEmpty() || !(m.precio > 0))
        return QStringLiteral("Completa al menos el nombre y el precio.");
    // A number typed and not written the shop's way is never saved as 0.
    std::optional<QString> numeroMal = revisarNumero(e.unidadesBulto, numero::kCantidad,
                                                     QStringLiteral("las unidades por bulto"));
    // The stock field is checked only where guardar will use it: a new product without sizes. Each
    // later check runs only while numeroMal is empty, so the first problem is the one reported.
    if (!numeroMal && e.nuevo && !e.conTallas)
        numeroMal = revisarNumero(e.stock, numero::kCantidad, QStringLiteral("el stock inicial"));
    // Stored sizes are skipped because guardar keeps their quantity and ignores their text.
    if (e.conTallas)
        for (const auto& [talla, texto] : e.tallas)
            if (!numeroMal && tallaEditable(e, talla))
                numeroMal = revisarNumero(texto, numero::kCantidad, QStringLiteral("la talla ") + talla);
    if (!numeroMal)
        numeroMal = revisarNumero(e.min, numero::kCantidad, QStringLiteral("el stock mínimo"));
    if (!numeroMal)
        numeroMal = revisarNumero(e.transito, numero::kCantidad, QStringLiteral("la mercancía en tránsito"));
    if (numeroMal)
        return numeroMal;
    // Uses the same limit as guardar, where a bulk of one unit or less is no bulk: 12 units need a
    // bulk price, 1 does not.
    if (numero::leer(e.unidadesBulto, numero::kCantidad).value_or(0) > 1 && !(m.bulto > 0))
        return QStringLiteral("Escribe el precio del bulto.");
    if (e.conTallas && e.tallas.empty())
        return QStringLiteral("Agrega al menos una talla.");
    // agregarTallas already refuses the bar, but sizes loaded from a stored product did not pass
    // through it.
    if (e.conTallas)
        for (const auto& [t, _] : e.tallas)
            if (t.contains(u'|'))
                return mensajeBarra();
    return std::nullopt;
}

std::shared_ptr<Producto> guardar(Store& store, const Estado& e)
{
    std::shared_ptr<Producto> p;
    if (!e.nuevo) {
        // The product is looked up again by id, since it may have been removed while the form was
        // open.
        p = store.producto(e.id);
        if (!p)
            return nullptr;
    }
    const Montos m = montos(e);
    Tallas mapa;
    if (e.conTallas)
        for (const auto& [talla, texto] : e.tallas) {
            // For a size the product already has, the quantity it holds at this moment wins over
            // the form's text, so a stock change made while the form was open is not undone. Only
            // new sizes take the typed number.
            const double* guardada = p ? p->tallas.buscar(talla) : nullptr;
            mapa.fijar(talla, guardada ? *guardada : leerDecimal(texto));
        }
    const double unidadesBulto = numero::leer(e.unidadesBulto, numero::kCantidad).value_or(0);
    const bool hadTallas = p && p->tieneTallas();
    if (!p) {
        p = std::make_shared<Producto>();
        p->id = e.id;
        p->activo = true;
        p->stock = e.conTallas ? mapa.suma() : leerDecimal(e.stock);
        p->tallas = mapa;
        store.productos.push_back(p);
    } else {
        // When sizes have just been switched off, mapa is empty and this clears the stored ones,
        // while the stock total stays as it was. An existing product without sizes also keeps its
        // stock: the form's stock text is not written.
        if (e.conTallas || hadTallas)
            p->tallas = mapa;
        if (e.conTallas)
            p->stock = mapa.suma();
    }
    p->sku = e.sku.trimmed();
    p->nombre = e.nombre.trimmed();
    p->cat = e.cat;
    p->prov = e.prov;
    p->moneda = e.moneda;
    p->costoBase = m.costo;
    p->precioBase = m.precio;
    p->ofertaBase = m.oferta > 0 ? std::optional<double>(m.oferta) : std::nullopt;
    p->mayorBase = m.mayor > 0 ? std::optional<double>(m.mayor) : std::nullopt;
    // Units and price of the bulk go together: with one unit or less both are cleared, even if a
    // bulk price was typed.
    const bool conBulto = unidadesBulto > 1;
    p->unidadesBulto = conBulto ? unidadesBulto : 0;
    p->bultoBase = conBulto && m.bulto > 0 ? std::optional<double>(m.bulto) : std::nullopt;
    p->min = leerDecimal(e.min);
    p->transito = leerDecimal(e.transito);
    p->unidad = e.unidad;
    p->imagen = e.foto;
    // The first category and supplier may have been made when the form opened.
    store.notifyListeners(TipoRegistro::productos | TipoRegistro::categorias | TipoRegistro::proveedores);
    return p;
}

QString alElegirFoto(Estado& e, const QString& nueva)
{
    // Taken before foto is overwritten. Starting from photo A, choosing B returns nothing, because
    // A still belongs to the stored product; choosing C then returns B, which nobody uses any
    // more.
    const QString borrar = e.foto != e.fotoInicial ? e.foto : QString();
    e.foto = nueva;
    return borrar;
}

QString alQuitarFoto(Estado& e) { return alElegirFoto(e, QString()); }

// After saving, the replaced photo is the orphan: in the A, B, C example this returns A.
QString trasGuardar(const Estado& e) { return e.foto != e.fotoInicial ? e.fotoInicial : QString(); }

// Leaving without saving orphans the newly chosen photo instead: C in the same example. If the
// photo was just removed, foto is empty and there is nothing to delete.
QString alCerrarSinGuardar(const Estado& e) { return e.foto != e.fotoInicial ? e.foto : QString(); }

} // namespace producto_editor
