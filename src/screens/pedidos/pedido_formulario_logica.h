#pragma once

// The order form's working state and rules, without a widget: its own line map and kept prices, the
// allowance of an order whose goods already left the stock, what can be picked and how much, the line
// rows' texts, the checks of the save in their order, and the order lines a save writes.

#include "data/models.h"
#include "vendedor/carrito_logica.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Store;

namespace pedido_formulario {

// The payment methods in the order the dropdown lists them.
QStringList metodosDePago();

struct Estado {
    std::shared_ptr<Cliente> cliente;
    Lineas lineas;
    // Line key → unit price saved in the edited order; never changed while the form is open.
    QHash<QString, double> precios;
    // Pack line key → units per pack saved in the edited order, kept as its price is: goods already
    // delivered in packs of 12 stay packs of 12 whatever the product's pack is today.
    QHash<QString, double> bultos;
    // Editing: the order's id, number and lines as they were when the form opened.
    std::optional<QString> pedidoId;
    std::int64_t numero = 0;
    std::vector<ItemPedido> itemsOriginales;
    // Editing an order that already took its goods from the stock.
    bool despachada = false;
    QString pago;
    QStringList pagos;
    bool pagada = true;
    QString envioTexto;
    QString nota;
    std::optional<QString> error;

    bool editando() const { return pedidoId.has_value(); }
};

// The state at opening: a new order (for `cliente` when given) or the edit of `editar`.
Estado inicial(const Store& store, const Cliente* cliente, const Pedido* editar);

// "Nueva orden" / "Editar orden #1005".
QString titulo(const Estado& e);

// The key of an order line: its product, its size, "b" when it has units per pack.
QString claveDe(const ItemPedido& item);
// The order's lines as a line map (equal keys merged), the kept price of each key and the kept units per
// pack of each pack key (the last line's).
Lineas lineasDe(const std::vector<ItemPedido>& items, QHash<QString, double>* precios = nullptr,
                QHash<QString, double>* bultos = nullptr);

// The unit price of a line: its kept price, else today's for the form's client, else 0.
double precio(const Store& store, const Estado& e, QStringView clave);
// Units of stock one item of a line takes: a line of the edited order its own units per pack, any other
// what the product sells by today (Presentacion::unidadesPor).
double unidadesPor(const Estado& e, QStringView clave, const Producto& producto);
// Units the edited order holds of that product and exactly that size, when it is dispatched; else 0.
double original(const Estado& e, QStringView productoId, QStringView talla);
// Units the form's lines take of that product and exactly that size.
double reservado(const Store& store, const Estado& e, QStringView productoId, QStringView talla);
// The stock a line may draw on: what the product has plus what the dispatched order already holds.
double disponibles(const Estado& e, const Producto& producto, const QString& talla);
// What the size and pack chooser is told is taken already: the form's units less those the order holds.
double reservaParaElegir(const Store& store, const Estado& e, const Producto& producto, const QString& talla);
// Whether "Agregar producto" offers the product.
bool elegible(const Estado& e, const Producto& producto);
// Whether it offers any.
bool hayElegibles(const Store& store, const Estado& e);
// The line in place of an order's rows while it has none: what to do, or, when "Agregar producto" has
// nothing to offer (`hayElegibles` false), what is missing and where it is made.
QString textoSinLineas(const Store& store, bool hayElegibles);
// The products it offers, sorted by name (plain text order).
Lista<Producto> elegibles(const Store& store, const Estado& e);

// What adding a product does first.
enum class Agregado {
    error,       // the error message is set; nothing added
    agregado,    // a simple product's line is set to 1
    presentacion // the size and pack chooser must be asked
};
Agregado agregar(const Store& store, Estado& e, const Producto& producto);
// The chooser's answer: its quantity added to the line of its key (a new line at the end).
void sumarPresentacion(Estado& e, const Presentacion& presentacion, double cantidad);

// The stepper's change: a quantity above 0 is kept, 0 or less removes the line; a quantity that is not a
// finite number changes nothing.
void fijarCantidad(Estado& e, const QString& clave, double cantidad);
// The stepper is at its cap: one more would pass the line's maximum.
bool alTope(double cantidad, double maximo);

// Picking a client in the dropdown: a wholesale one switches to "Crédito" and unpaid.
void elegirCliente(Estado& e, std::shared_ptr<Cliente> cliente);
// A client made with "Nuevo cliente": becomes the form's client, method and paid flag unchanged.
void clienteNuevo(Estado& e, std::shared_ptr<Cliente> cliente);
// Picking a method: paid unless it is "Crédito".
void elegirPago(Estado& e, const QString& metodo);

// One row of a line, as the form shows it.
struct FilaLinea {
    QString clave;
    double cantidad = 0;
    bool existe = false; // the line's product is still in the Store
    QString nombre;
    QString etiqueta; // in the accent colour; empty: none
    QString detalle;  // the price and stock, or the limit text when over it
    bool excede = false;
    double maximo = 0;
    QString textoMaximo; // for the stepper's toast at its cap
    QString importe;
    friend bool operator==(const FilaLinea&, const FilaLinea&) = default;
};
std::vector<FilaLinea> filas(const Store& store, const Estado& e);
// The rows of the lines of the product and size of `clave` (the only ones whose limits a new quantity
// of that line moves), each with its place among the lines; equal to those of `filas`.
std::vector<std::pair<std::size_t, FilaLinea>> filasDelGrupo(const Store& store, const Estado& e, QStringView clave);

double envio(const Estado& e);
double total(const Store& store, const Estado& e);
// The same before the lines are rounded to the cent: what the bolívars under the total convert.
double totalSinRedondear(const Store& store, const Estado& e);

// The save's checks in their order; the first failing one's text, or none.
std::optional<QString> revisar(const Store& store, const Estado& e);
// The lines an edit writes: in line order, missing products dropped, each at `precio`.
std::vector<ItemPedido> itemsEdicion(const Store& store, const Estado& e);

// The save. A new order is made (its id returned); an edit writes into the Store's order, or reports
// that the order is no longer there. On a failed check the error message is set and nothing is written.
struct Guardado {
    std::shared_ptr<Pedido> pedido; // the order saved
    bool ok = false;
};
Guardado guardar(Store& store, Estado& e);

} // namespace pedido_formulario
