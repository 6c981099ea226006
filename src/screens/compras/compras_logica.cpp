/*
 * Holds the rules of purchase orders, without touching a widget: what the list shows, which steps
 * an order allows, and how the form's draft becomes an order. For the list, contenido() adds up
 * the figures, sorts the orders and makes their cards with one shared Nombres index; the public
 * functions for a single order build an index of their own and use the same helpers. For the form,
 * formularioInicial() starts a Formulario, cambiarProveedor() and the form's edits change its
 * lines, and crear() puts the result in the Store and notifies. Nothing is remembered here between
 * calls.
 */
#include "screens/compras/compras_logica.h"

#include "widgets/numero_logica.h"

#include "data/formato.h"
#include "data/store.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace compras {

namespace {

// Quantities are whole after the rounding up; a product of exact decimals may land a hair above a whole
// number (3 × 0.7 ÷ 3), which must not add a unit.
double redondearArriba(double x) { return std::ceil(x - 1e-9); }

QString nombreProveedor(const Store& store, const QString& id)
{
    const auto p = store.proveedor(id);
    return p ? p->nombre : QString();
}

// The products and suppliers by id, the first of each id as the Store's look-ups find it: the cards of
// hundreds of orders look names up thousands of times.
struct Nombres {
    // These maps are a picture of the Store's lists at construction: a product or supplier added
    // later is not found. They are meant to be built, used and dropped within one call.
    QHash<QString, std::shared_ptr<Producto>> productos;
    QHash<QString, std::shared_ptr<Proveedor>> proveedores;
    explicit Nombres(const Store& store)
    {
        productos.reserve(qsizetype(store.productos.size()));
        for (const auto& p : store.productos)
            if (!productos.contains(p->id))
                productos.insert(p->id, p);
        for (const auto& p : store.proveedores)
            if (!proveedores.contains(p->id))
                proveedores.insert(p->id, p);
    }
    // An unknown id gives a null pointer, which callers have to test for.
    std::shared_ptr<Producto> producto(const QString& id) const { return productos.value(id); }
    std::shared_ptr<Proveedor> proveedor(const QString& id) const { return proveedores.value(id); }
};

// The due date is the order's date plus the supplier's days of credit: 10 March with 15 days falls
// due on 25 March. With an unknown supplier there is no credit, and it falls due on the order's
// own date.
FechaHora vencimientoCon(const Nombres& n, const Compra& compra)
{
    const auto p = n.proveedor(compra.prov);
    return compra.fecha.masDias(p ? p->credito : 0);
}

std::optional<PillVista> pillPagoCon(const Nombres& n, const Compra& compra, const FechaHora& ahora)
{
    // The order of the tests matters: a draft has no payment pill even if it is marked paid, and a
    // paid order never reaches the due date.
    if (compra.estado == EstadoCompra::borrador)
        return std::nullopt;
    if (compra.pagada)
        return PillVista{QStringLiteral("Pagada"), Tono::exito};
    // Converted to local time first, so the day and month in the text are those of the user's
    // calendar.
    const FechaHora vence = vencimientoCon(n, compra).aLocal();
    return PillVista{QStringLiteral("Por pagar · vence %1 %2").arg(vence.dia()).arg(fmtMes(vence)),
                     vence < ahora ? Tono::peligro : Tono::aviso};
}

// A line whose product is no longer found still shows its quantity, with an empty name.
QString textoLineasCon(const Nombres& n, const Compra& compra)
{
    QStringList partes;
    for (const ItemCompra& l : compra.items) {
        const auto p = n.producto(l.productoId);
        partes << fmtNum(l.cantidad) + u' ' + (p ? p->nombre : QString());
    }
    return partes.join(QStringLiteral(" · "));
}

Tarjeta tarjetaCon(const Nombres& n, const Compra& compra, const FechaHora& ahora)
{
    Tarjeta t;
    t.id = compra.id;
    const auto prov = n.proveedor(compra.prov);
    t.proveedor = prov ? prov->nombre : QStringLiteral("?");
    t.titulo = compra.numero + QStringLiteral(" · ") + (prov ? prov->nombre : QString());
    // Counts lines and not units: ten units of one product are one, and two sizes of the same
    // product are two.
    t.detalle = fmtFecha(compra.fecha) + QStringLiteral(" · ") + QString::number(compra.items.size())
              + QStringLiteral(" productos");
    t.total = fmtMoney(compra.total());
    t.estado = pillEstado(compra.estado);
    t.pago = pillPagoCon(n, compra, ahora);
    t.lineas = textoLineasCon(n, compra);
    t.acciones = acciones(compra);
    return t;
}

} // namespace

// Adds 42 to the count and pads with zeros to four digits: no orders gives OC-0042 and 958 gives
// OC-1000. Longer numbers are not cut, so 9958 gives OC-10000.
QString numeroOrden(std::size_t existentes)
{
    return QStringLiteral("OC-%1").arg(qulonglong(existentes) + 42, 4, 10, QLatin1Char('0'));
}

QString siguienteNumero(const Store& store) { return numeroOrden(store.compras.size()); }

std::shared_ptr<Compra> compra(const Store& store, QStringView id)
{
    for (const auto& c : store.compras)
        if (c->id == id)
            return c;
    return nullptr;
}

// ---- The screen ------------------------------------------------------------------------------------

Cifras cifras(const Store& store, const FechaHora& ahora)
{
    Cifras r;
    r.porPagar = store.porPagar();
    for (const auto& c : store.compras) {
        const double total = c->total();
        // The two tests are independent: an order sent this month counts in both sums. The month's
        // sum looks at the date alone, whatever the state.
        if (c->estado == EstadoCompra::enviada)
            r.enCamino += total;
        if (c->fecha.mismoMesLocal(ahora))
            r.compradoMes += total;
    }
    return r;
}

// Indexing the whole Store for one order is fine for a single look-up; for many orders, share one
// Nombres as contenido() does.
FechaHora vencimiento(const Store& store, const Compra& compra) { return vencimientoCon(Nombres(store), compra); }

PillVista pillEstado(EstadoCompra estado)
{
    switch (estado) {
    case EstadoCompra::borrador:
        return {QStringLiteral("Borrador"), Tono::neutro};
    case EstadoCompra::enviada:
        return {QStringLiteral("Enviada"), Tono::info};
    // Leaves the switch for the return below, so there is a result on each path. A state added to
    // the enum would also come out as "Recibida" until it gets a case.
    case EstadoCompra::recibida:
        break;
    }
    return {QStringLiteral("Recibida"), Tono::exito};
}

std::optional<PillVista> pillPago(const Store& store, const Compra& compra, const FechaHora& ahora)
{
    return pillPagoCon(Nombres(store), compra, ahora);
}

// A draft can be sent or discarded; a sent order can be received; and a sent or received one can
// be paid while it is unpaid. Payment does not wait for the goods. A received and paid order has
// no steps left.
Acciones acciones(const Compra& compra)
{
    Acciones a;
    const bool borrador = compra.estado == EstadoCompra::borrador;
    a.enviar = borrador;
    a.descartar = borrador;
    a.recibir = compra.estado == EstadoCompra::enviada;
    a.pagar = !borrador && !compra.pagada;
    return a;
}

// The order of these tests is the order of the steps returned: a sent, unpaid order gives receive
// and then pay, and a draft gives send and then discard.
std::vector<Paso> pasos(const Acciones& a)
{
    std::vector<Paso> r;
    if (a.enviar)
        r.push_back(Paso::enviar);
    if (a.recibir)
        r.push_back(Paso::recibir);
    if (a.pagar)
        r.push_back(Paso::pagar);
    if (a.descartar)
        r.push_back(Paso::descartar);
    return r;
}

QString textoPaso(Paso paso)
{
    switch (paso) {
    case Paso::enviar:
        return QStringLiteral("Enviar al proveedor");
    case Paso::recibir:
        return QStringLiteral("Recibir mercancía");
    case Paso::pagar:
        return QStringLiteral("Marcar pagada");
    case Paso::descartar:
        break;
    }
    return QStringLiteral("Descartar");
}

QString textoLineas(const Store& store, const Compra& compra) { return textoLineasCon(Nombres(store), compra); }

Tarjeta tarjeta(const Store& store, const Compra& compra, const FechaHora& ahora)
{
    return tarjetaCon(Nombres(store), compra, ahora);
}

Contenido contenido(const Store& store, const FechaHora& ahora)
{
    Contenido c;
    c.cifras = cifras(store, ahora);
    c.porPagar = fmtMoney(c.cifras.porPagar);
    c.enCamino = fmtMoney(c.cifras.enCamino);
    c.compradoMes = fmtMoney(c.cifras.compradoMes);
    // Sorts a copy, so the Store keeps its own order. Newest come first, and the stable sort
    // leaves orders with equal dates as the Store has them.
    Lista<Compra> orden = store.compras;
    std::stable_sort(orden.begin(), orden.end(), [](const auto& a, const auto& b) { return a->fecha > b->fecha; });
    c.tarjetas.reserve(orden.size());
    // Built once for the whole list; doing it per card would go over each product and supplier
    // again for each order.
    const Nombres nombres(store);
    for (const auto& compra : orden)
        c.tarjetas.push_back(tarjetaCon(nombres, *compra, ahora));
    return c;
}

QString toastEnviada(const Store& store, const Compra& compra)
{
    return compra.numero + QStringLiteral(" enviada a ") + nombreProveedor(store, compra.prov);
}

QString textoConfirmarRecibir(const Compra& compra)
{
    return QStringLiteral("Se sumará al inventario lo de ") + compra.numero
         + QStringLiteral(" y se actualizarán los costos.");
}

// ---- The form ------------------------------------------------------------------------------------

Formulario formularioInicial(Store& store, bool sugerida, const FechaHora& ahora)
{
    Formulario f;
    f.sugerida = sugerida;
    f.fecha = ahora;
    const Lista<Producto> bajo = sugerida ? store.stockBajo() : Lista<Producto>();
    // A suggestion starts with the supplier of the first product low on stock and covers that
    // supplier alone; others come up by changing the supplier in the form. With nothing low, or in
    // an ordinary order, the Store's initial supplier is used, and that call is why `store` is not
    // const.
    f.prov = bajo.empty() ? store.proveedorInicial()->id : bajo.front()->prov;
    if (sugerida)
        f.lineas = sugerencia(store, f.prov);
    return f;
}

QString tituloFormulario(bool sugerida)
{
    return sugerida ? QStringLiteral("Reposición sugerida") : QStringLiteral("Nueva orden de compra");
}

// Quantities edited by hand are lost in both cases: a suggested order is worked out anew for the
// new supplier, and an ordinary one starts again empty.
void cambiarProveedor(const Store& store, Formulario& f, const QString& prov)
{
    f.prov = prov;
    if (f.sugerida)
        f.lineas = sugerencia(store, prov);
    else
        f.lineas.clear();
}

// Without sizes: what brings the stock to three times the minimum, at least one. With sizes the target
// is spread evenly over the sizes, at least one each, and only sizes below it are bought up to it.
std::vector<ItemCompra> sugerencia(const Store& store, const QString& prov)
{
    std::vector<ItemCompra> r;
    for (const auto& p : store.productos) {
        // Stock exactly at the minimum already counts as low.
        if (p->prov != prov || !(p->stock <= p->min))
            continue;
        const double costo = p->costo();
        if (!p->tieneTallas()) {
            // With a minimum of 5 and 2 in stock it buys 3 × 5 − 2 = 13. With both at 0 the
            // difference is 0, and the lower limit makes it 1.
            r.push_back({p->id, QString(), redondearArriba(std::max(3 * p->min - p->stock, 1.0)), costo});
            continue;
        }
        // A minimum of 4 over three sizes gives 12 ÷ 3 = 4 for each. Sizes holding 0, 1 and 3 then
        // get 4, 3 and 1. A minimum of 2 over four sizes gives 1.5, rounded up to 2.
        const double meta = redondearArriba(std::max(3 * p->min / double(p->tallas.size()), 1.0));
        for (const auto& [talla, stock] : p->tallas)
            if (stock < meta)
                r.push_back({p->id, talla, meta - stock, costo});
    }
    return r;
}

Lista<Producto> agregables(const Store& store, const Formulario& f)
{
    Lista<Producto> r;
    for (const auto& p : store.productos) {
        const bool enLineas = std::any_of(f.lineas.begin(), f.lineas.end(),
                                          [&](const ItemCompra& l) { return l.productoId == p->id; });
        // A product without sizes can have one line, so it drops out once it is in the order. One
        // with sizes stays on offer, because another size may still be wanted.
        if (p->tieneTallas() || !enLineas)
            r.push_back(p);
    }
    // The chosen supplier's products come first and the rest remain available after them. Being
    // stable, the split keeps the Store's order within each group.
    std::stable_partition(r.begin(), r.end(), [&](const auto& p) { return p->prov == f.prov; });
    return r;
}

ItemCompra lineaPara(const Producto& producto)
{
    // Starts at the product's minimum but never below one: a minimum of 6 gives 6, and 0 gives 1.
    // The cost is the product's at this moment.
    return {producto.id, QString(), std::max(producto.min, 1.0), producto.costo()};
}

ItemCompra lineaPara(const Producto& producto, const QString& talla)
{
    return {producto.id, talla, 1.0, producto.costo()};
}

QString nombreLinea(const Store& store, const ItemCompra& linea)
{
    const auto p = store.producto(linea.productoId);
    QString texto = p ? p->nombre : QString();
    if (!linea.talla.isEmpty())
        texto += QStringLiteral(" · Talla ") + linea.talla;
    return texto;
}

QString textoCantidad(double c) { return numero::texto(c); }

// Zero stands for text without a readable quantity, and crear() leaves out lines that have it.
double leerCantidad(const QString& texto) { return numero::leer(texto, numero::kCantidad).value_or(0); }

double totalLineas(const std::vector<ItemCompra>& lineas)
{
    // Rounding the sum instead could differ from the rows: three lines of 0.334 show 0.33 each and
    // total 0.99, while their plain sum, 1.002, would give 1.00.
    double s = 0;
    // In cents line by line, as the rows beside the total show them.
    for (const ItemCompra& l : lineas)
        s += alCentavo(l.cantidad * l.costo);
    return s;
}

QDate primerDiaFactura() { return QDate(2020, 1, 1); }

QDate ultimoDiaFactura(const FechaHora& ahora) { return ahora.aLocal().masDias(365).fecha(); }

FechaHora conDia(const FechaHora& actual, const QDate& dia)
{
    // Only the day changes; the local hour and minute are kept, so orders of the same day can
    // still be sorted by time. Reading them from the local form matters because the chosen day is
    // a local one too.
    const FechaHora local = actual.aLocal();
    return FechaHora::local(dia.year(), dia.month(), dia.day(), local.hora(), local.minuto());
}

std::shared_ptr<Compra> crear(Store& store, const Formulario& f)
{
    if (f.lineas.empty())
        return nullptr;
    auto c = std::make_shared<Compra>();
    c->id = store.nuevoId();
    // Must be taken before the order joins the list, as the number comes from the list's size: the
    // first order gets OC-0042, and after the push it would get OC-0043.
    c->numero = siguienteNumero(store);
    c->prov = f.prov;
    c->fecha = f.fecha;
    // Lines with no quantity stay in the form's draft but do not enter the order.
    for (const ItemCompra& l : f.lineas)
        if (l.cantidad > 0)
            c->items.push_back(l);
    c->estado = EstadoCompra::borrador;
    c->pagada = false;
    // Added once its fields are filled in and before the notice, so that listeners recounting from
    // the Store find the finished order.
    store.compras.push_back(c);
    // The preset supplier may have been made for this form ("Sin proveedor") without a notice.
    store.notifyListeners(TipoRegistro::compras | TipoRegistro::proveedores);
    return c;
}

} // namespace compras
