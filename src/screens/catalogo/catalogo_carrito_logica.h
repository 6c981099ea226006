#pragma once

// What the cart form shows and decides, as plain functions of the Store, the cart and the signed-in
// seller: the start values, which clients may be chosen and how each is written, what choosing a
// client or a payment method does to the paid switch, each line's texts and limit, the totals with the
// seller's commission line, and the refusals of "Registrar venta" in their order.

#include "data/models.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class Carrito;
class Store;

namespace catalogo_carrito {

// "Pago móvil", "Efectivo", "Zelle", "Transferencia", "Tarjeta", "Crédito".
const QStringList& metodosPago();
inline const QString kCredito = QStringLiteral("Crédito");

struct Pago {
    QString metodo;
    bool pagada = true;
};
// A new sale: "Crédito" and unpaid for a wholesale client, else "Pago móvil" and paid.
Pago pagoInicial(const Cliente* cliente);
// A method chosen in the list: every one but "Crédito" counts as paid.
Pago alElegirMetodo(const QString& metodo);
// A client chosen in the list: a wholesale one moves the sale to "Crédito", unpaid; a retail one
// changes nothing.
Pago alElegirCliente(const Cliente& cliente, const Pago& actual);

// The clients the user may sell to: a seller's own (`vendedor` is his id), or every client for the
// owner (no seller); sorted by name in plain character-code order.
Lista<Cliente> clientesVendibles(const Store& store, const Empleado* vendedor);
// "<nombre>", and " · mayorista" for a wholesale client.
QString textoCliente(const Cliente& cliente);

struct Linea {
    QString clave;
    std::shared_ptr<Producto> producto;
    QString etiqueta; // "Talla M · Bulto de 12", or empty
    double cantidad = 0;
    double maximo = 0;
    QString textoLimite; // textoMaximo at that maximum
    bool excede = false; // the quantity is above its maximum: the limit shows in `peligro`
    QString detalle;     // "$3,50 c/u", "$30,00 el bulto", "$2,00 el kg", or the limit text
    QString importe;     // price × quantity
};
// One line per cart line whose product is still in the Store, in cart order, limited by the stock of
// the line's size and priced for the client.
std::vector<Linea> lineas(const Store& store, const Carrito& cart, const Cliente* cliente);
// "el bulto" for a pack line, "c/u" for "und", else "el " and the unit code.
QString palabraUnidad(const Producto& producto, bool bulto);

// "Tu comisión: $5,00 (5%)" for a seller whose percentage is above 0; none for the owner or 0 %. The
// commission is taken on the subtotal, without shipping.
std::optional<QString> lineaComision(const Empleado* vendedor, double subtotal);

struct Totales {
    double subtotal = 0;
    double total = 0; // subtotal + shipping
    // The same before the lines are rounded to the cent: what the bolívar line under it converts.
    double totalSinRedondear = 0;
    QString textoTotal;
    std::optional<QString> comision;
};
Totales totales(const Carrito& cart, const Cliente* cliente, double envio, const Empleado* vendedor);

inline const QString kSinCliente = QStringLiteral("Elige el cliente o regístralo.");
inline const QString kCarritoVacio = QStringLiteral("Agrega productos al carrito.");
// Why "Registrar venta" refuses, in order: no client in the cart, or one the form does not offer to
// `vendedor` (another seller's: a sale never goes to a client the form does not show); no line whose
// product still exists (an order is never made without lines); the first line above the stock of its
// size. None: the sale may be registered.
std::optional<QString> rechazo(const Store& store, const Carrito& cart, const Empleado* vendedor = nullptr);

} // namespace catalogo_carrito
