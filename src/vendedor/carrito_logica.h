#pragma once

// The sale cart and the rules every selling screen shares for lines keyed by product, size and pack
// (Presentacion::clave): how much of a line the stock allows given what the other lines of the same
// product and size already take, which line asks for too much and which order lines a set of lines
// becomes at a client's prices (how an order line is written is with the records, data/models.h). The
// order form keeps its own `Lineas` and uses the same rules.

#include "data/models.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Store;

// Line key → quantity, in the order the keys were first put. Changing a quantity keeps the place; a
// key that is removed and put again goes to the end. That order is the display order, the order of the
// order lines and the order in which limits are tested.
class Lineas {
public:
    using Par = std::pair<QString, double>;
    using const_iterator = std::vector<Par>::const_iterator;

    Lineas() = default;
    Lineas(std::initializer_list<Par> pares);

    bool empty() const { return _pares.empty(); }
    std::size_t size() const { return _pares.size(); }
    const_iterator begin() const { return _pares.begin(); }
    const_iterator end() const { return _pares.end(); }

    bool contiene(QStringView clave) const { return buscar(clave) != nullptr; }
    // The quantity of that key, 0 when absent.
    double valor(QStringView clave) const;
    // Sets the quantity; a new key goes at the end.
    void fijar(const QString& clave, double cantidad);
    bool quitar(QStringView clave);
    void clear() { _pares.clear(); }

    friend bool operator==(const Lineas&, const Lineas&) = default;

private:
    const double* buscar(QStringView clave) const;
    std::vector<Par> _pares;
};

// A whole-item limit takes the floor of the room plus this, and a quantity is over its limit only when
// it exceeds it by more than this: a remainder of 2.9999999999 items is 3.
inline constexpr double kToleranciaStock = 1e-9;

// The available units of a product for one size, as the caller counts them.
using DisponiblesDe = std::function<double(const Producto& producto, const QString& talla)>;

// The units of stock one item of the line `clave` takes. Unless a caller says otherwise (the order form,
// whose edited lines keep the pack they were sold in), Presentacion::unidadesPor of the product.
using UnidadesPorDe = std::function<double(QStringView clave, const Producto& producto)>;

// The largest quantity the line `clave` may hold when `disponibles` units of its product and size are
// there and the other lines of that product and size keep theirs: whole items unless the product is
// measured and the line is not a pack. Never below 0; 0 for an available count that is not a number.
double maximoLinea(const Producto& producto, QStringView clave, const Lineas& lineas, double disponibles,
                   const UnidadesPorDe& unidadesPor = {});

// "<nombre>: solo hay 3 und." for the first line (in line order) above its limit, or none. Lines whose
// product is not in the Store are skipped.
std::optional<QString> excesoDeStock(const Store& store, const Lineas& lineas, const DisponiblesDe& disponibles,
                                     const UnidadesPorDe& unidadesPor = {});

// "Solo alcanzan 2 bultos" / "Solo alcanzan 1 bulto" for a pack key, "Solo hay 3 kg" otherwise.
QString textoMaximo(const Producto& producto, QStringView clave, double maximo);

// One order line per line whose product is in the Store, in line order, at the client's prices of the
// moment (none: retail).
std::vector<ItemPedido> itemsDe(const Store& store, const Lineas& lineas, const Cliente* cliente);

// Sold straight from the catalogue card with a stepper: no sizes, no valid pack, whole items.
bool ventaSimple(const Producto& producto);

// The cart of the sale being built. It lives in memory only, keeps its lines and client while the user
// moves between sections, and only a registered sale empties it (`vaciar`).
class Carrito : public QObject {
    Q_OBJECT
public:
    // The app's cart: start-up installs one over the app's Store, tests their own. Asking for it while
    // none is installed is a programming error, stopped at once.
    static Carrito& i();
    static Carrito* instalado();
    static void instalar(Carrito* carrito);

    // Prices and products are looked up in `store`.
    explicit Carrito(Store& store, QObject* parent = nullptr);
    ~Carrito() override;

    // The client the sale is for. Set by plain assignment, which does not notify: whoever sets it
    // rebuilds its own view.
    std::shared_ptr<Cliente> cliente;

    const Lineas& lineas() const { return _lineas; }

    // A quantity above 0 sets the line (a new one at the end), 0 or less removes it. A quantity that is
    // not a finite number leaves the line as it was. Notifies always.
    void poner(const QString& clave, double cantidad);
    void sumar(const QString& clave, double monto = 1);
    double cantidad(QStringView clave) const { return _lineas.valor(clave); }
    // Packs and units of every line of the product, added as they stand.
    double cantidadProducto(QStringView productoId) const;
    // Base units in the cart for that product and exactly that size.
    double unidadesReservadas(const Producto& producto, QStringView talla) const;
    // The badge count: 1 for a line below 1, else its quantity rounded (halves away from zero).
    int unidades() const;
    bool vacio() const { return _lineas.empty(); }
    // Unit price of the line in dollars for the client; 0 when its product is gone.
    double precio(QStringView clave, const Cliente* cliente) const;
    double subtotal(const Cliente* cliente) const;
    // The lines' prices times their quantities before any rounding: what the cart's bolívars convert.
    double subtotalSinRedondear(const Cliente* cliente) const;
    std::vector<ItemPedido> items(const Cliente* cliente) const;
    // No lines and no client; notifies.
    void vaciar();

    void notifyListeners() { Q_EMIT cambio(); }

Q_SIGNALS:
    void cambio();

private:
    QPointer<Store> _store;
    Lineas _lineas;
};
