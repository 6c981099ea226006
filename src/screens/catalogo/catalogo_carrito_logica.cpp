/*
 * Works out what the cart form shows and whether it may sell, without widgets and without changing
 * the cart or the Store. The payment functions return a method together with its paid state, which
 * the form copies into its controls. lineas and totales turn the cart into finished texts for a
 * given client, and rechazo repeats the client and stock checks at the moment of sale. Clients and
 * sellers come as plain pointers, where null means none chosen or the owner.
 */
#include "screens/catalogo/catalogo_carrito_logica.h"

#include "data/formato.h"
#include "data/store.h"
#include "vendedor/carrito_logica.h"

#include <algorithm>

namespace catalogo_carrito {

const QStringList& metodosPago()
{
    // The order here is also the row order of the form's list, which finds its row with indexOf
    // and reads the method back by row.
    static const QStringList metodos{QStringLiteral("Pago móvil"), QStringLiteral("Efectivo"),
                                     QStringLiteral("Zelle"),      QStringLiteral("Transferencia"),
                                     QStringLiteral("Tarjeta"),    kCredito};
    return metodos;
}

Pago pagoInicial(const Cliente* cliente)
{
    if (cliente && cliente->mayorista)
        return {kCredito, false};
    return {QStringLiteral("Pago móvil"), true};
}

Pago alElegirMetodo(const QString& metodo) { return {metodo, metodo != kCredito}; }

Pago alElegirCliente(const Cliente& cliente, const Pago& actual)
{
    return cliente.mayorista ? Pago{kCredito, false} : actual;
}

Lista<Cliente> clientesVendibles(const Store& store, const Empleado* vendedor)
{
    Lista<Cliente> r;
    for (const auto& c : store.clientes)
        if (c && (!vendedor || c->vendedor == vendedor->id))
            r.push_back(c);
    // QString's < compares character codes, so "Álvaro" comes after "Zulema". The stable sort
    // keeps clients of the same name in Store order.
    std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a->nombre < b->nombre; });
    return r;
}

QString textoCliente(const Cliente& cliente)
{
    return cliente.mayorista ? cliente.nombre + QStringLiteral(" · mayorista") : cliente.nombre;
}

QString palabraUnidad(const Producto& producto, bool bulto)
{
    if (bulto)
        return QStringLiteral("el bulto");
    if (producto.unidad == u"und")
        return QStringLiteral("c/u");
    return QStringLiteral("el ") + producto.unidad;
}

std::vector<Linea> lineas(const Store& store, const Carrito& cart, const Cliente* cliente)
{
    std::vector<Linea> r;
    for (const auto& [clave, cantidad] : cart.lineas()) {
        const Presentacion p = Presentacion::de(clave);
        auto producto = store.producto(p.productoId);
        // A line whose product has gone is left out of the result but stays in the cart.
        if (!producto)
            continue;
        Linea l;
        l.clave = clave;
        l.producto = producto;
        l.etiqueta = p.etiqueta(*producto);
        l.cantidad = cantidad;
        l.maximo = maximoLinea(*producto, clave, cart.lineas(), producto->disponible(p.talla));
        l.textoLimite = textoMaximo(*producto, clave, l.maximo);
        // The tolerance absorbs floating-point residue: 0.1 + 0.2 kg is a hair above 0.3 as a
        // double.
        l.excede = cantidad > l.maximo + kToleranciaStock;
        const double precio = cart.precio(clave, cliente);
        l.detalle = l.excede ? l.textoLimite : fmtMoney(precio) + u' ' + palabraUnidad(*producto, p.bulto);
        // Each line is rounded by itself: 0.75 kg at 1.99 is 1.4925 and shows as 1.49.
        l.importe = fmtMoney(alCentavo(precio * cantidad));
        r.push_back(std::move(l));
    }
    return r;
}

std::optional<QString> lineaComision(const Empleado* vendedor, double subtotal)
{
    // Written as a negated test so that a percentage that is not a number gives no line either.
    if (!vendedor || !(vendedor->comision > 0))
        return std::nullopt;
    return QStringLiteral("Tu comisión: ") + fmtMoney(alCentavo(subtotal * vendedor->comision / 100))
         + QStringLiteral(" (") + fmtNum(vendedor->comision) + QStringLiteral("%)");
}

Totales totales(const Carrito& cart, const Cliente* cliente, double envio, const Empleado* vendedor)
{
    Totales t;
    t.subtotal = cart.subtotal(cliente);
    // With a subtotal of 40, shipping of 3 and 5 %, the total is 43 and the commission 2, taken on
    // the 40.
    t.total = t.subtotal + envio;
    t.totalSinRedondear = cart.subtotalSinRedondear(cliente) + envio;
    t.textoTotal = fmtMoney(t.total);
    t.comision = lineaComision(vendedor, t.subtotal);
    return t;
}

std::optional<QString> rechazo(const Store& store, const Carrito& cart, const Empleado* vendedor)
{
    // Comes first because the seller's check below dereferences the client.
    if (!cart.cliente)
        return kSinCliente;
    // A client gone from the Store is told apart when the sale looks him up again.
    if (vendedor)
        if (const auto cliente = store.cliente(cart.cliente->id); cliente && cliente->vendedor != vendedor->id)
            return kSinCliente;
    // Lines whose product went (removed by the owner or by a sync) make no order line: a cart of only
    // those is as empty as a cart without lines.
    const bool alguna = std::any_of(cart.lineas().begin(), cart.lineas().end(), [&](const auto& par) {
        return store.producto(Presentacion::de(par.first).productoId) != nullptr;
    });
    if (!alguna)
        return kCarritoVacio;
    // Uses the same stock per size as lineas does, so the refusal and the limits in the rows rest
    // on one figure.
    return excesoDeStock(store, cart.lineas(),
                         [](const Producto& producto, const QString& talla) { return producto.disponible(talla); });
}

} // namespace catalogo_carrito
