/*
 * Turns keyed quantities into stock limits, limit messages and order lines, and holds the cart
 * built on them. Lines store just a key and a quantity; product, size and pack are decoded from
 * the key with Presentacion::de when a rule needs them. The free functions receive the lines and
 * the stock count as arguments and keep no state, so they work on lines that are not in a Carrito.
 * Carrito looks prices up in the Store at each call instead of storing them, and emits cambio
 * after changing its lines. It does not test stock when a quantity is put: that is left to
 * maximoLinea and excesoDeStock.
 */
#include "vendedor/carrito_logica.h"

#include "data/store.h"

#include <climits>
#include <cmath>

// ---- Lineas ----------------------------------------------------------------------------------------------

Lineas::Lineas(std::initializer_list<Par> pares)
{
    // Going through fijar keeps keys unique. A key repeated in the list keeps its first place and
    // takes its last quantity: a=1, b=2, a=3 gives a=3, b=2.
    for (const Par& p : pares)
        fijar(p.first, p.second);
}

// The pointer goes into the vector, so it is valid only until a line is added or removed.
const double* Lineas::buscar(QStringView clave) const
{
    for (const Par& p : _pares)
        if (p.first == clave)
            return &p.second;
    return nullptr;
}

double Lineas::valor(QStringView clave) const
{
    // An absent key and a stored 0 look the same here; contiene tells them apart.
    const double* v = buscar(clave);
    return v ? *v : 0.0;
}

void Lineas::fijar(const QString& clave, double cantidad)
{
    for (Par& p : _pares)
        if (p.first == clave) {
            p.second = cantidad;
            return;
        }
    _pares.emplace_back(clave, cantidad);
}

bool Lineas::quitar(QStringView clave)
{
    for (auto it = _pares.begin(); it != _pares.end(); ++it)
        if (it->first == clave) {
            // Erasing invalidates the iterator, so the loop must end here. Keys are unique, so
            // there is no second match to look for.
            _pares.erase(it);
            return true;
        }
    return false;
}

// ---- Rules -----------------------------------------------------------------------------------------------

namespace {

// A line that is not a finite number takes no stock: it can only come from a map built elsewhere
// (the cart itself never holds one), and counting it would make every other line's room NaN.
double finito(double x) { return std::isfinite(x) ? x : 0.0; }

} // namespace

// Works in base units: takes what the other lines use from the available count, then divides by
// the units one item of this line takes. With 20 units there and another line holding 2 packs of
// 6, a single-unit line may hold 8. The line's own quantity is left out, so the result is its
// total limit, not how much more can be added.
double maximoLinea(const Producto& producto, QStringView clave, const Lineas& lineas, double disponibles,
                   const UnidadesPorDe& unidadesPor)
{
    // The caller's rule, when given, applies to the other lines as well as to this one, so the
    // subtraction and the division count packs the same way.
    const auto por = [&](QStringView k, const Presentacion& pr) {
        return unidadesPor ? unidadesPor(k, producto) : pr.unidadesPor(producto);
    };
    const Presentacion p = Presentacion::de(clave);
    double otras = 0;
    for (const auto& [k, cantidad] : lineas) {
        if (k == clave)
            continue;
        const Presentacion o = Presentacion::de(k);
        if (o.productoId == producto.id && o.talla == p.talla)
            otras += finito(cantidad) * por(k, o);
    }
    double hueco = (finito(disponibles) - otras) / por(clave, p);
    // Only a measured product sold loose keeps its fraction; a pack of a measured product is still
    // floored. The tolerance matters for divisions such as 0.3 / 0.1, which gives just under 3 and
    // would floor to 2.
    if (!(producto.fraccionable() && !p.bulto))
        hueco = std::floor(hueco + kToleranciaStock);
    // The room is negative when the other lines already take more than there is. NaN fails the
    // comparison too, so it also becomes 0.
    return hueco >= 0 ? hueco : 0.0;
}

QString textoMaximo(const Producto& producto, QStringView clave, double maximo)
{
    // The key alone decides the wording, even if the product no longer sells packs. The singular
    // is for exactly 1, so a limit of 0 reads "0 bultos".
    if (Presentacion::de(clave).bulto)
        return QStringLiteral("Solo alcanzan ") + fmtNum(maximo)
             + (maximo == 1 ? QStringLiteral(" bulto") : QStringLiteral(" bultos"));
    return QStringLiteral("Solo hay ") + fmtNum(maximo) + u' ' + producto.unidad;
}

std::optional<QString> excesoDeStock(const Store& store, const Lineas& lineas, const DisponiblesDe& disponibles,
                                     const UnidadesPorDe& unidadesPor)
{
    for (const auto& [clave, cantidad] : lineas) {
        const Presentacion p = Presentacion::de(clave);
        const std::shared_ptr<Producto> producto = store.producto(p.productoId);
        if (!producto)
            continue;
        // With no function to count stock, nothing is available and any line above the tolerance
        // is over its limit.
        const double maximo = maximoLinea(*producto, clave, lineas, disponibles ? disponibles(*producto, p.talla) : 0.0,
                                          unidadesPor);
        // A quantity that is not a number is over any limit: it must never reach an order.
        if (!std::isfinite(cantidad) || cantidad > maximo + kToleranciaStock)
            return producto->nombre + QStringLiteral(": ") + textoMaximo(*producto, clave, maximo).toLower() + u'.';
    }
    return std::nullopt;
}

std::vector<ItemPedido> itemsDe(const Store& store, const Lineas& lineas, const Cliente* cliente)
{
    std::vector<ItemPedido> r;
    r.reserve(lineas.size());
    const bool mayorista = cliente && cliente->mayorista;
    for (const auto& [clave, cantidad] : lineas) {
        const Presentacion p = Presentacion::de(clave);
        const std::shared_ptr<Producto> producto = store.producto(p.productoId);
        // Skipped lines make the result shorter than the lines, so positions in the two do not
        // correspond.
        if (!producto)
            continue;
        // A pack line of a product whose pack is no longer valid is priced, limited and taken from
        // stock as single units; writing its old pack size would take that many units per item.
        const bool bulto = p.bulto && producto->vendeBultos();
        // The quantity is copied as it stands; excesoDeStock is what catches one that is not
        // finite.
        r.push_back(ItemPedido{.productoId = producto->id,
                               .cantidad = cantidad,
                               .precio = producto->precioPara(p.bulto, mayorista),
                               .talla = p.talla,
                               .unidadesBulto = bulto ? producto->unidadesBulto : 0.0});
    }
    return r;
}

bool ventaSimple(const Producto& producto)
{
    return producto.tallas.empty() && !producto.vendeBultos() && !producto.fraccionable();
}

// ---- Carrito ---------------------------------------------------------------------------------------------

namespace {
// Not owned: installing another cart does not delete the previous one.
Carrito* g_instalado = nullptr;
} // namespace

Carrito& Carrito::i()
{
    if (!g_instalado)
        qFatal("Carrito::i: no hay carrito instalado");
    return *g_instalado;
}

Carrito* Carrito::instalado() { return g_instalado; }

void Carrito::instalar(Carrito* carrito) { g_instalado = carrito; }

Carrito::Carrito(Store& store, QObject* parent) : QObject(parent), _store(&store) {}

Carrito::~Carrito()
{
    // A cart that was already replaced must not clear the pointer to its successor.
    if (g_instalado == this)
        g_instalado = nullptr;
}


void Carrito::poner(const QString& clave, double cantidad)
{
    // Without this test NaN would fail the comparison below and remove the line, and infinity
    // would be stored.
    if (std::isfinite(cantidad)) {
        if (cantidad > 0)
            _lineas.fijar(clave, cantidad);
        else
            _lineas.quitar(clave);
    }
    notifyListeners();
}

// A negative amount that brings the line to 0 or less removes it, through poner.
void Carrito::sumar(const QString& clave, double monto) { poner(clave, cantidad(clave) + monto); }

double Carrito::cantidadProducto(QStringView productoId) const
{
    double r = 0;
    // The separator after the id keeps "p1" from matching the lines of "p10", and the length test
    // keeps the index within the key.
    for (const auto& [clave, cantidad] : _lineas)
        if (clave.size() > productoId.size() && clave.startsWith(productoId) && clave[productoId.size()] == u'|')
            r += cantidad;
    return r;
}

double Carrito::unidadesReservadas(const Producto& producto, QStringView talla) const
{
    double r = 0;
    for (const auto& [clave, cantidad] : _lineas) {
        const Presentacion p = Presentacion::de(clave);
        // Unlike maximoLinea this counts every line of the size, with no line left out: 2 packs
        // taking 6 units each and 3 single units reserve 15.
        if (p.productoId == producto.id && p.talla == talla)
            r += cantidad * p.unidadesPor(producto);
    }
    return r;
}

int Carrito::unidades() const
{
    double r = 0;
    // Lines of 0.4 and 2.5 count 1 and 3, a badge of 4. The sum is kept as a double so that it can
    // be capped before the conversion to int, which would otherwise be undefined for a huge value.
    for (const auto& [clave, cantidad] : _lineas)
        r += cantidad < 1 ? 1.0 : std::round(cantidad);
    return r < double(INT_MAX) ? int(r) : INT_MAX;
}

double Carrito::precio(QStringView clave, const Cliente* cliente) const
{
    const Presentacion p = Presentacion::de(clave);
    // A Store that has gone has no products left to price.
    const std::shared_ptr<Producto> producto = _store ? _store->producto(p.productoId) : nullptr;
    return producto ? p.precio(*producto, cliente) : 0.0;
}

double Carrito::subtotal(const Cliente* cliente) const
{
    // Rounding each line can differ from rounding the sum: three lines of 0.334 give 0.99 here and
    // 1.002 in subtotalSinRedondear.
    double r = 0;
    // Line by line in cents, as the order it becomes adds them (Pedido::subtotal).
    for (const auto& [clave, cantidad] : _lineas)
        r += alCentavo(precio(clave, cliente) * cantidad);
    return r;
}

double Carrito::subtotalSinRedondear(const Cliente* cliente) const
{
    double r = 0;
    for (const auto& [clave, cantidad] : _lineas)
        r += precio(clave, cliente) * cantidad;
    return r;
}

std::vector<ItemPedido> Carrito::items(const Cliente* cliente) const
{
    return _store ? itemsDe(*_store, _lineas, cliente) : std::vector<ItemPedido>{};
}

void Carrito::vaciar()
{
    _lineas.clear();
    cliente.reset();
    // Notified last, so listeners find both the lines and the client already gone.
    notifyListeners();
}
