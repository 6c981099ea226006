/*
 * Holds the rules of the order form apart from its widgets. inicial fills an Estado, small
 * functions change it, filas and total turn it into what is shown, and guardar checks it and
 * writes it to the Store, which is only read until then. Lines are keyed by product, size and pack
 * or loose, so equal presentations share one line. The prices and pack sizes saved with an edited
 * order go before the product's present ones. Stock is counted in units across the lines of the
 * same product and size, and a dispatched order gets back what it already took.
 */
#include "screens/pedidos/pedido_formulario_logica.h"

#include "data/store.h"
#include "base/monto_logica.h"
#include "screens/pedidos/pedidos_logica.h"

#include <algorithm>
#include <cmath>

namespace pedido_formulario {

namespace {
// Compared as text to decide whether an order counts as paid, so the list of methods has to offer
// this very string.
const QString kCredito = QStringLiteral("Crédito");
const QString kPagoMovil = QStringLiteral("Pago móvil");
} // namespace

QStringList metodosDePago()
{
    return {kPagoMovil,
            QStringLiteral("Efectivo"),
            QStringLiteral("Zelle"),
            QStringLiteral("Transferencia"),
            QStringLiteral("Tarjeta"),
            kCredito};
}

// The key tells only whether an item is a pack, not of how many units. That number travels apart,
// in the bultos map that lineasDe fills.
QString claveDe(const ItemPedido& item)
{
    return Presentacion{item.productoId, item.talla, item.unidadesBulto > 0}.clave();
}

// Items with the same key are merged: quantities of 2 and 3 become one line of 5, and the price
// and pack size of the later item stay. Either map may be null when the caller has no use for it.
Lineas lineasDe(const std::vector<ItemPedido>& items, QHash<QString, double>* precios, QHash<QString, double>* bultos)
{
    Lineas r;
    for (const ItemPedido& it : items) {
        const QString k = claveDe(it);
        r.fijar(k, r.valor(k) + it.cantidad);
        if (precios)
            precios->insert(k, it.precio);
        if (bultos && it.esBulto())
            bultos->insert(k, it.unidadesBulto);
    }
    return r;
}

Estado inicial(const Store& store, const Cliente* cliente, const Pedido* editar)
{
    Estado e;
    e.pagos = metodosDePago();
    if (editar) {
        e.pedidoId = editar->id;
        e.numero = editar->numero;
        e.cliente = store.cliente(editar->clienteId);
        // Kept unchanged while the lines are edited, because original() needs the quantities the
        // order had at the start.
        e.itemsOriginales = editar->items;
        e.lineas = lineasDe(editar->items, &e.precios, &e.bultos);
        // In these two states the order's goods have already left the stock, so original() counts
        // them as available to this edit.
        e.despachada = editar->estado == EstadoPedido::enCamino || editar->estado == EstadoPedido::entregado;
        e.pago = editar->pago;
        // Without this the payment list could not show the method the order was saved with.
        if (!e.pagos.contains(e.pago))
            e.pagos << e.pago;
        e.pagada = editar->pagada;
        e.envioTexto = formatearMonto(editar->envio);
        e.nota = editar->nota;
        return e;
    }
    if (cliente) {
        // The Store's own client is preferred; one it does not have is copied, so the state never
        // points into the caller's object.
        e.cliente = store.cliente(cliente->id);
        if (!e.cliente)
            e.cliente = std::make_shared<Cliente>(*cliente);
    }
    // A wholesale client starts on credit and unpaid, and anyone else, or no client yet, on mobile
    // payment and paid.
    e.pago = e.cliente && e.cliente->mayorista ? kCredito : kPagoMovil;
    e.pagada = e.pago != kCredito;
    e.envioTexto = formatearMonto(0);
    return e;
}

QString titulo(const Estado& e)
{
    return e.editando() ? QStringLiteral("Editar orden #") + QString::number(e.numero) : QStringLiteral("Nueva orden");
}

// A price saved with the order wins, whatever client is chosen now. Removing a line leaves its
// saved price in place, so the same presentation added again gets it back. Otherwise the product's
// price for the client is used, or 0 when the product is gone.
double precio(const Store& store, const Estado& e, QStringView clave)
{
    const auto it = e.precios.constFind(clave.toString());
    if (it != e.precios.constEnd())
        return *it;
    const Presentacion p = Presentacion::de(clave);
    if (const auto producto = store.producto(p.productoId))
        return p.precio(*producto, e.cliente.get());
    return 0;
}

// If the order was sold in packs of 12 and the product now comes in packs of 10, a saved line of 2
// packs still takes 24 units and not 20.
double unidadesPor(const Estado& e, QStringView clave, const Producto& producto)
{
    const auto it = e.bultos.constFind(clave.toString());
    if (it != e.bultos.constEnd())
        return *it;
    return Presentacion::de(clave).unidadesPor(producto);
}

// Counts in units what the order held when it was opened: 2 packs of 12 and 3 loose give 27. It is
// 0 for a new order and for one not yet dispatched.
double original(const Estado& e, QStringView productoId, QStringView talla)
{
    if (!e.despachada)
        return 0;
    double r = 0;
    for (const ItemPedido& it : e.itemsOriginales)
        if (it.productoId == productoId && it.talla == talla)
            r += it.unidadesBulto > 0 ? it.cantidad * it.unidadesBulto : it.cantidad;
    return r;
}

// Adds up the units of the lines with this product and size, so packs and loose units draw on the
// same stock. If the product is gone, an item counts as one unit.
double reservado(const Store& store, const Estado& e, QStringView productoId, QStringView talla)
{
    const auto producto = store.producto(productoId);
    double r = 0;
    for (const auto& [clave, cantidad] : e.lineas) {
        const Presentacion p = Presentacion::de(clave);
        if (p.productoId == productoId && p.talla == talla)
            r += cantidad * (producto ? unidadesPor(e, clave, *producto) : 1.0);
    }
    return r;
}

// With 4 in stock and 6 in the dispatched order being edited, the form may use 10.
double disponibles(const Estado& e, const Producto& producto, const QString& talla)
{
    return producto.disponible(talla) + original(e, producto.id, talla);
}

// Fitted to a reader that knows only the product's own stock. With 4 in stock, 6 in the original
// and 2 in the lines it gives 2 - 6 = -4, and 4 - (-4) = 8 is the same room as 10 - 2. A negative
// result is therefore valid.
double reservaParaElegir(const Store& store, const Estado& e, const Producto& producto, const QString& talla)
{
    return reservado(store, e, producto.id, talla) - original(e, producto.id, talla);
}

bool elegible(const Estado& e, const Producto& producto)
{
    // What a dispatched order gives back keeps a product on offer even if it is inactive or its
    // stock is 0.
    const bool hay = (producto.activo && producto.stock > 0) || original(e, producto.id, {}) > 0;
    if (!hay)
        return false;
    // A simple product has a single key. Once that is in the order its stepper sets the quantity,
    // and adding it again would put the line back to 1.
    if (ventaSimple(producto) && e.lineas.contiene(Presentacion{producto.id, {}, false}.clave()))
        return false;
    return true;
}

Lista<Producto> elegibles(const Store& store, const Estado& e)
{
    Lista<Producto> r;
    for (const auto& p : store.productos)
        if (elegible(e, *p))
            r.push_back(p);
    // Products with equal names keep the Store's order. The comparison goes by character code, so
    // capitals come before small letters.
    std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a->nombre < b->nombre; });
    return r;
}

Agregado agregar(const Store&, Estado& e, const Producto& producto)
{
    // Tested before either path, so a product whose price cannot be worked out gets no line.
    if (!producto.precioDisponible()) {
        e.error = producto.nombre + QStringLiteral(": falta la tasa del día para su precio en bolívares.");
        return Agregado::error;
    }
    if (ventaSimple(producto)) {
        e.lineas.fijar(Presentacion{producto.id, {}, false}.clave(), 1);
        return Agregado::agregado;
    }
    return Agregado::presentacion;
}

// Adds to what the line has: 3 and then 2 give 5. Zero, negative and non-finite quantities are
// ignored, so this can neither empty a line nor spoil it.
void sumarPresentacion(Estado& e, const Presentacion& presentacion, double cantidad)
{
    if (!std::isfinite(cantidad) || cantidad <= 0)
        return;
    const QString k = presentacion.clave();
    e.lineas.fijar(k, e.lineas.valor(k) + cantidad);
}

// Replaces the quantity, where sumarPresentacion adds to it. Zero or less removes the line, and a
// non-finite value changes nothing. There is no cut at the maximum here; revisar checks the stock
// at the save.
void fijarCantidad(Estado& e, const QString& clave, double cantidad)
{
    if (!std::isfinite(cantidad))
        return;
    if (cantidad > 0)
        e.lineas.fijar(clave, cantidad);
    else
        e.lineas.quitar(clave);
}

// Asks whether one more whole step would pass the maximum. With a maximum of 5, a quantity of 4
// may still go up and 5 may not; the tolerance absorbs the small errors of fractional sums.
bool alTope(double cantidad, double maximo) { return cantidad + 1 > maximo + kToleranciaStock; }

void elegirCliente(Estado& e, std::shared_ptr<Cliente> cliente)
{
    e.cliente = std::move(cliente);
    // Only a wholesale client moves the payment; any other leaves it as it was set.
    if (e.cliente && e.cliente->mayorista) {
        e.pago = kCredito;
        e.pagada = false;
    }
}

void clienteNuevo(Estado& e, std::shared_ptr<Cliente> cliente) { e.cliente = std::move(cliente); }

// Choosing a method sets the paid state anew, over what the switch said. The switch can still be
// changed afterwards and does not touch the method.
void elegirPago(Estado& e, const QString& metodo)
{
    e.pago = metodo;
    e.pagada = metodo != kCredito;
}

// Uses the same test as elegibles but stops at the first hit, so the add button shows exactly when
// the picker would have something to offer.
bool hayElegibles(const Store& store, const Estado& e)
{
    for (const auto& p : store.productos)
        if (elegible(e, *p))
            return true;
    return false;
}

QString textoSinLineas(const Store& store, bool hayElegibles)
{
    if (hayElegibles)
        return QStringLiteral("Agrega los productos de la orden.");
    if (store.productos.empty())
        return QStringLiteral("Aún no tienes productos. Créalos en Productos con «Nuevo producto».");
    // Also reached when the products with stock are all in the order already, but then there are
    // lines and the form hides the card with this text.
    return QStringLiteral("Ningún producto activo tiene stock. Súmalo en Movimientos con «Registrar movimiento».");
}

namespace {

// maximoLinea's room, with what the other lines of the same product and size take counted once for the
// whole form rather than once per line: a step in a form of many lines stays linear in its lines.
double maximoCon(const Producto& producto, const Presentacion& p, double porItem, double otras, double disponibles)
{
    // A stock that is not a finite number counts as none.
    const double finitos = std::isfinite(disponibles) ? disponibles : 0.0;
    // With 30 available, 5 taken by other lines and packs of 12, the room is 25 / 12 = 2.08, which
    // the floor below makes 2 packs.
    double hueco = (finitos - otras) / porItem;
    // Only loose units of a divisible product may end in a fraction. The tolerance goes in before
    // the floor, so that a 3 stored as slightly less does not fall to 2.
    if (!(producto.fraccionable() && !p.bulto))
        hueco = std::floor(hueco + kToleranciaStock);
    // Other lines can take more than there is, which makes the room negative. That case, and a
    // NaN, ends as 0.
    return hueco >= 0 ? hueco : 0.0;
}

} // namespace

namespace {

// One line's row, given its product (null when it is gone) and the units all lines of its product and
// size take.
FilaLinea filaDe(const Estado& e, const QString& clave, double cantidad, const Presentacion& p,
                 const std::shared_ptr<Producto>& producto, double tomadas)
{
    FilaLinea f;
    f.clave = clave;
    f.cantidad = cantidad;
    // The same order of choice as precio(), with the product the caller has already looked up.
    const auto guardado = e.precios.constFind(clave);
    const double unitario = guardado != e.precios.constEnd() ? *guardado
                          : producto                         ? p.precio(*producto, e.cliente.get())
                                                             : 0.0;
    // Rounded per line, as in total(), so that the amounts shown add up to it.
    f.importe = fmtMoney(alCentavo(unitario * cantidad));
    if (!producto) {
        // Dropped by the save; shown so that the user sees what goes.
        f.nombre = QStringLiteral("Producto eliminado");
        f.detalle = QStringLiteral("Ya no está en el inventario: no se guarda");
        return f;
    }
    f.existe = true;
    f.nombre = producto->nombre;
    const auto bultoGuardado = e.bultos.constFind(clave);
    const QString etiqueta = bultoGuardado == e.bultos.constEnd() ? p.etiqueta(*producto) : p.etiqueta(*bultoGuardado);
    // A product sold both ways needs its loose line told apart from its pack line, so the empty
    // label is replaced.
    if (etiqueta.isEmpty() && producto->vendeBultos())
        f.etiqueta = producto->unidad == u"und" ? QStringLiteral("Por unidad")
                                                : QStringLiteral("Por ") + producto->unidad;
    else
        f.etiqueta = etiqueta;
    const double disp = disponibles(e, *producto, p.talla);
    const double porItem = unidadesPor(e, clave, *producto);
    // The line's own units come off the group's sum, so it is limited only by the others. With 20
    // available, 3 loose and one pack of 12, the sum is 15: the pack row has 20 - 3 = 17 units of
    // room, so 1 pack, and the loose row has 20 - 12 = 8.
    const double propias = (std::isfinite(cantidad) ? cantidad : 0.0) * porItem;
    f.maximo = maximoCon(*producto, p, porItem, tomadas - propias, disp);
    f.textoMaximo = textoMaximo(*producto, clave, f.maximo);
    // The limit then takes the place of price and stock in the detail, and the form colours it as
    // an error.
    f.excede = !std::isfinite(cantidad) || cantidad > f.maximo + kToleranciaStock;
    if (f.excede) {
        f.detalle = f.textoMaximo;
    } else {
        QString cada;
        if (p.bulto)
            cada = QStringLiteral("el bulto");
        else if (producto->unidad == u"und")
            cada = QStringLiteral("c/u");
        else
            cada = QStringLiteral("el ") + producto->unidad;
        f.detalle = fmtMoney(unitario) + u' ' + cada + QStringLiteral(" · stock ") + fmtNum(disp);
    }
    return f;
}

// A non-finite quantity counts as 0 here, or it would spoil the sum and with it the limits of the
// other lines in the group.
double unidades(const Estado& e, QStringView clave, const Producto* producto, double cantidad)
{
    return producto ? (std::isfinite(cantidad) ? cantidad : 0.0) * unidadesPor(e, clave, *producto) : 0.0;
}

} // namespace

// Works in two passes, because a row's limit depends on lines that may come after it. The first
// pass adds up the units by product and size and keeps each parsed key with its product; the
// second builds the rows in the same order without looking them up again.
std::vector<FilaLinea> filas(const Store& store, const Estado& e)
{
    std::vector<FilaLinea> r;
    r.reserve(e.lineas.size());
    // The units every product and size takes, over all lines.
    QHash<QString, double> tomadas;
    std::vector<std::pair<Presentacion, std::shared_ptr<Producto>>> partes;
    partes.reserve(e.lineas.size());
    for (const auto& [clave, cantidad] : e.lineas) {
        Presentacion p = Presentacion::de(clave);
        auto producto = store.producto(p.productoId);
        if (producto)
            tomadas[p.productoId + u'|' + p.talla] += unidades(e, clave, producto.get(), cantidad);
        partes.emplace_back(std::move(p), std::move(producto));
    }
    std::size_t i = 0;
    for (const auto& [clave, cantidad] : e.lineas) {
        const auto& [p, producto] = partes[i++];
        r.push_back(filaDe(e, clave, cantidad, p, producto,
                           producto ? tomadas.value(p.productoId + u'|' + p.talla) : 0.0));
    }
    return r;
}

// Gives the rows filas() would give, but only those of one product and size, each with its place
// in the lines. The sum has to be complete before the first row is built.
std::vector<std::pair<std::size_t, FilaLinea>> filasDelGrupo(const Store& store, const Estado& e, QStringView clave)
{
    const Presentacion grupo = Presentacion::de(clave);
    const auto producto = store.producto(grupo.productoId);
    std::vector<std::pair<std::size_t, Presentacion>> delGrupo;
    double tomadas = 0;
    std::size_t i = 0;
    for (const auto& [k, cantidad] : e.lineas) {
        Presentacion p = Presentacion::de(k);
        if (p.productoId == grupo.productoId && p.talla == grupo.talla) {
            tomadas += unidades(e, k, producto.get(), cantidad);
            delGrupo.emplace_back(i, std::move(p));
        }
        ++i;
    }
    std::vector<std::pair<std::size_t, FilaLinea>> r;
    r.reserve(delGrupo.size());
    auto linea = e.lineas.begin();
    std::size_t en = 0;
    for (const auto& [indice, p] : delGrupo) {
        std::advance(linea, std::ptrdiff_t(indice - en));
        en = indice;
        r.emplace_back(indice, filaDe(e, linea->first, linea->second, p, producto, tomadas));
    }
    return r;
}

double envio(const Estado& e) { return leerMonto(e.envioTexto); }

double total(const Store& store, const Estado& e)
{
    double t = 0;
    // The lines in cents, as the rows beside the total show them and the saved order adds them.
    for (const auto& [clave, cantidad] : e.lineas)
        t += alCentavo(precio(store, e, clave) * cantidad);
    return t + envio(e);
}

// Two lines of 0.333 give 0.666 here, while total() adds 0.33 twice and gives 0.66.
double totalSinRedondear(const Store& store, const Estado& e)
{
    double t = envio(e);
    for (const auto& [clave, cantidad] : e.lineas)
        t += precio(store, e, clave) * cantidad;
    return t;
}

// Returns the first reason that prevents the save, or nothing when the order can go through.
// guardar relies on it before it dereferences the client.
std::optional<QString> revisar(const Store& store, const Estado& e)
{
    if (!e.cliente)
        return QStringLiteral("Elige el cliente.");
    if (e.lineas.empty())
        return QStringLiteral("Agrega al menos un producto.");
    // Available stock and units per pack come from the same functions as the rows, so the check
    // counts a dispatched order's goods and saved pack sizes just as the form shows them.
    return excesoDeStock(
        store, e.lineas,
        [&e](const Producto& producto, const QString& talla) { return disponibles(e, producto, talla); },
        [&e](QStringView clave, const Producto& producto) { return unidadesPor(e, clave, producto); });
}

std::vector<ItemPedido> itemsEdicion(const Store& store, const Estado& e)
{
    std::vector<ItemPedido> r;
    r.reserve(e.lineas.size());
    for (const auto& [clave, cantidad] : e.lineas) {
        const Presentacion p = Presentacion::de(clave);
        const auto producto = store.producto(p.productoId);
        if (!producto)
            continue;
        // A line of the order keeps the units per pack it was sold with; a pack line added now takes the
        // product's, or none when its pack is no longer valid (it is then priced and taken as units).
        const auto guardado = e.bultos.constFind(clave);
        const bool bulto = p.bulto && producto->vendeBultos();
        r.push_back(ItemPedido{.productoId = producto->id,
                               .cantidad = cantidad,
                               .precio = precio(store, e, clave),
                               .talla = p.talla,
                               .unidadesBulto = guardado != e.bultos.constEnd() ? *guardado
                                              : bulto                           ? producto->unidadesBulto
                                                                                : 0.0});
    }
    return r;
}

// On failure the reason is left in e.error, the result has ok false and the Store has not been
// written to.
Guardado guardar(Store& store, Estado& e)
{
    if (const auto falla = revisar(store, e)) {
        e.error = *falla;
        return {};
    }
    const QString nota = e.nota.trimmed();
    const double envioUsd = envio(e);
    if (!e.editando()) {
        // A new order has no saved prices or pack sizes, so its items come from the lines and the
        // client alone; an edit goes through itemsEdicion, which respects the saved ones.
        auto p = store.crearOrden(*e.cliente, itemsDe(store, e.lineas, e.cliente.get()), e.pago, nota, e.pagada,
                                  envioUsd);
        return {std::move(p), true};
    }
    // The order may have been deleted (here or by sync) while the form was open: writing into the copy
    // the form opened with would save nothing anybody holds.
    auto p = store.pedido(*e.pedidoId);
    if (!p) {
        // This empty order only carries the number into the message and is never stored.
        Pedido ido;
        ido.numero = e.numero;
        e.error = pedidos::textoYaNoEsta(ido);
        return {};
    }
    // Writes to the order just fetched by id, not to the one the form was opened with.
    store.editarPedido(*p, itemsEdicion(store, e), e.pago, nota, e.pagada, envioUsd);
    return {std::move(p), true};
}

} // namespace pedido_formulario
