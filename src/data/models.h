#pragma once

// The business records of one workspace. Records are plain structs with public fields: the Store owns
// them (shared_ptr in its lists), screens and operations edit them in place. They refer to each other by
// id text only. Amounts are dollars unless the record has a currency field (`Producto`, `Deuda`): those
// hold their own currency and convert through getters at `TasaVigente::actual` (the rate service
// keeps it as `Tasa::actual`).
//
// Built with designated initialisers, fields in declaration order:
//     auto p = std::make_shared<Producto>(Producto{.id = id, .sku = "A-1", .nombre = "Camisa", ...});
// (GCC 12 with -Wextra warns about the fields left out; -Wno-missing-field-initializers silences it.)

#include "data/fecha.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

template<class T>
using Lista = std::vector<std::shared_ptr<T>>;

// ---------------------------------------------------------------------------------------------------
// Enums. Stored in JSON by value name; the index is the position.

enum class EstadoPedido { nuevo, preparando, enCamino, entregado, cancelado };
enum class EstadoCompra { borrador, enviada, recibida };
enum class TipoMovimiento { entrada, salida, ajuste };
enum class NivelAlerta { critica, aviso, info };

template<class E>
struct NombresEnum;

template<>
struct NombresEnum<EstadoPedido> {
    static constexpr std::string_view tipo = "EstadoPedido";
    static constexpr std::array<std::string_view, 5> valores = {"nuevo", "preparando", "enCamino", "entregado",
                                                                "cancelado"};
};
template<>
struct NombresEnum<EstadoCompra> {
    static constexpr std::string_view tipo = "EstadoCompra";
    static constexpr std::array<std::string_view, 3> valores = {"borrador", "enviada", "recibida"};
};
template<>
struct NombresEnum<TipoMovimiento> {
    static constexpr std::string_view tipo = "TipoMovimiento";
    static constexpr std::array<std::string_view, 3> valores = {"entrada", "salida", "ajuste"};
};
template<>
struct NombresEnum<NivelAlerta> {
    static constexpr std::string_view tipo = "NivelAlerta";
    static constexpr std::array<std::string_view, 3> valores = {"critica", "aviso", "info"};
};

// The value's name as stored ("enCamino").
template<class E>
constexpr std::string_view nombre(E valor)
{
    return NombresEnum<E>::valores[static_cast<std::size_t>(valor)];
}

// The value whose name is exactly `texto` (case counts), or none.
template<class E>
constexpr std::optional<E> enumDe(std::string_view texto)
{
    const auto& v = NombresEnum<E>::valores;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] == texto)
            return static_cast<E>(i);
    return std::nullopt;
}

template<class E>
std::optional<E> enumDe(QStringView texto)
{
    return enumDe<E>(std::string_view(texto.toLatin1().constData()));
}

// For log lines: "EstadoPedido.enCamino".
template<class E>
QString textoLog(E valor)
{
    const std::string_view t = NombresEnum<E>::tipo;
    const std::string_view n = nombre(valor);
    return QString::fromLatin1(t.data(), qsizetype(t.size())) + u'.'
         + QString::fromLatin1(n.data(), qsizetype(n.size()));
}

// What the screens show: "Nueva", "Preparando", "Despachada", "Entregada", "Cancelada".
QString etiqueta(EstadoPedido estado);
// What the alert cards show: "Crítica", "Aviso", "Info".
QString etiqueta(NivelAlerta nivel);

// ---------------------------------------------------------------------------------------------------
// Size map of a product: size text to units on hand, in insertion order (never sorted).

class Tallas {
public:
    using Par = std::pair<QString, double>;
    using iterator = std::vector<Par>::iterator;
    using const_iterator = std::vector<Par>::const_iterator;

    Tallas() = default;
    Tallas(std::initializer_list<Par> pares);

    bool empty() const { return _pares.empty(); }
    std::size_t size() const { return _pares.size(); }
    void clear() { _pares.clear(); }
    void reserve(std::size_t n) { _pares.reserve(n); }
    iterator begin() { return _pares.begin(); }
    iterator end() { return _pares.end(); }
    const_iterator begin() const { return _pares.begin(); }
    const_iterator end() const { return _pares.end(); }
    const Par& operator[](std::size_t i) const { return _pares[i]; }

    bool contiene(QStringView talla) const { return buscar(talla) != nullptr; }
    // The stock of that size, or null when the map lacks it.
    double* buscar(QStringView talla);
    const double* buscar(QStringView talla) const;
    // The stock of that size, 0 when missing.
    double valor(QStringView talla) const;
    // Sets a size's stock; a new size goes at the end, an existing one keeps its place.
    void fijar(const QString& talla, double stock);
    // Appends without looking for an existing entry (readers of a JSON object whose keys are unique).
    void agregar(QString talla, double stock) { _pares.emplace_back(std::move(talla), stock); }
    bool quitar(QStringView talla);
    double suma() const;
    QList<QString> nombres() const;

    friend bool operator==(const Tallas& a, const Tallas& b) { return a._pares == b._pares; }

private:
    std::vector<Par> _pares;
};

// ---------------------------------------------------------------------------------------------------
// Catalogue

struct Categoria {
    static constexpr std::int64_t colorPorDefecto = 0xFF0B97A9;

    QString id{};
    QString nombre{};
    double margen = 0;                    // target margin, percent
    std::int64_t color = colorPorDefecto; // ARGB
};

struct Proveedor {
    QString id;
    QString nombre;
    QString rif;
    QString contacto;
    QString telefono;
    std::int64_t credito = 0; // days
    bool activo = true;
};

struct Producto {
    QString id;
    QString sku;
    QString nombre;
    QString cat;  // category id, empty for none
    QString prov; // supplier id, empty for none
    QString unidad = QStringLiteral("und");
    QString imagen; // photo reference, empty for none
    double stock = 0;
    double min = 0;
    double transito = 0;
    bool activo = true;
    QString moneda = QStringLiteral("USD");
    // In the product's own currency.
    double costoBase = 0;
    double precioBase = 0;
    std::optional<double> ofertaBase;
    std::optional<double> mayorBase;
    std::optional<double> bultoBase;
    double unidadesBulto = 0; // 0 = no pack
    Tallas tallas;

    bool enBolivares() const { return moneda == u"VES"; }
    // Own currency to dollars at the current rate; a bolívar amount is worth 0 while no rate is known.
    double _usd(double x) const;
    // Dollars to the own currency. A bolívar product without a rate gives none: there is nothing sound
    // to convert by, and callers keep what they had.
    std::optional<double> _base(double x) const;
    bool precioDisponible() const;

    double costo() const { return _usd(costoBase); }
    double precio() const { return _usd(precioBase); }
    std::optional<double> precioOferta() const;
    std::optional<double> precioMayor() const;
    std::optional<double> precioBulto() const;
    // The offer price when one is set (0 included), else the price.
    double precioVenta() const;
    double margen() const;
    // More than one unit per pack and a pack price above 0.
    bool vendeBultos() const;
    double precioPara(bool bulto = false, bool mayorista = false) const;
    double disponible(QStringView talla = {}) const;
    bool tieneTallas() const { return !tallas.empty(); }
    bool fraccionable() const;
    QString nombreMedida() const;
    double valorInventario() const { return costo() * stock; }
    double valorVenta() const { return precioVenta() * stock; }
    double valorTransito() const { return costo() * transito; }
};

// The name shown for a unit code ("kg" → "Kilo"); an unknown code is shown as it is.
QString nombreMedida(QStringView unidad);
bool unidadFraccionable(QStringView unidad);

struct Cliente;

// A product as sold: whole, one size, or packs. Travels as its key text.
struct Presentacion {
    QString productoId;
    QString talla;
    bool bulto = false;

    // id "|" size "|" ("b" | "u")
    QString clave() const;
    static Presentacion de(QStringView clave);
    double unidadesPor(const Producto& producto) const;
    QString etiqueta(const Producto& producto) const;
    // The same with a pack of `unidadesBulto` units, whatever the product's pack is now.
    QString etiqueta(double unidadesBulto) const;
    double precio(const Producto& producto, const Cliente* cliente = nullptr) const;

    friend bool operator==(const Presentacion&, const Presentacion&) = default;
};

// ---------------------------------------------------------------------------------------------------
// Sales

struct Cliente {
    QString id{};
    QString nombre{};
    QString telefono{};
    QString direccion{};
    QString email{};
    QString rif{};
    QString notas{};
    bool mayorista = false;
    QString vendedor{}; // member id, empty for none
    double favor = 0;   // credit balance, dollars
};

struct ItemPedido {
    QString productoId{};     // "p"
    double cantidad = 0;      // "c": units, or packs for a pack line
    double precio = 0;        // "x": dollars per unit or per pack
    QString talla{};          // "t"
    double unidadesBulto = 0; // "b": 0 for a line of units

    bool esBulto() const { return unidadesBulto > 0; }
    // Units that leave stock.
    double unidades() const { return esBulto() ? cantidad * unidadesBulto : cantidad; }
    double importe() const { return cantidad * precio; }
};

// How an order line is written: "3 bultos", "1 bulto", "12", "1.50 kg".
QString cantidadItem(const ItemPedido& item, const Producto* producto);
// "Camisa · Talla M · Bulto de 6".
QString descripcionItem(const ItemPedido& item, const Producto* producto);

struct Pedido {
    QString id;
    std::int64_t numero = 0;
    QString clienteId;
    QString cliente;   // copied from the client when made
    QString telefono;  // idem
    QString direccion; // idem
    QString pago;
    QString nota;
    QString creadaPor;
    FechaHora fecha;
    std::vector<ItemPedido> items;
    EstadoPedido estado = EstadoPedido::nuevo;
    double envio = 0;
    double abonado = 0; // paid so far on an unpaid order
    bool pagada = true;
    QString vendedor; // member id, empty when the owner sold
    double comisionPct = 0;
    double tasa = 0; // bolívares per dollar on the day, 0 none

    double subtotal() const;
    double total() const { return subtotal() + envio; }
    // The lines and the shipping in dollars before any rounding: what the order's bolívar figures
    // convert, so that a price typed in bolívares comes back as typed (`total` adds lines in cents).
    double totalSinRedondear() const;
    double pendiente() const;
    double comision() const { return subtotal() * comisionPct / 100; }
    bool valido() const { return estado != EstadoPedido::cancelado; }
};

struct Deuda {
    QString id;
    QString cliente; // client id
    QString motivo;
    QString creadaPor;
    QString moneda = QStringLiteral("USD");
    double montoBase = 0; // in `moneda`
    FechaHora fecha;
    std::optional<FechaHora> vence;
    std::optional<FechaHora> cobro;
    bool cobrada = false;
    QString vendedor;
    double abonado = 0; // dollars

    bool enBolivares() const { return moneda == u"VES"; }
    double monto() const;
    double pendiente() const;
    // Whole days from today to the due date (local calendar days); none without a due date or once
    // collected.
    std::optional<std::int64_t> diasParaVencer() const;
};

struct Abono {
    QString id;
    QString cliente;
    double monto = 0; // dollars
    FechaHora fecha;
    QString metodo;
    QString nota;
    QString detalle; // what it settled, parts joined by " · "
    QString creadoPor;
};

// ---------------------------------------------------------------------------------------------------
// Purchases, stock, expenses, agenda, goals, team, notices

struct ItemCompra {
    QString productoId;  // "p"
    QString talla;       // "t"
    double cantidad = 0; // "c"
    double costo = 0;    // "x": dollars per unit
};

struct Compra {
    QString id;
    QString numero; // "OC-0042"
    QString prov;
    FechaHora fecha;
    std::vector<ItemCompra> items;
    EstadoCompra estado = EstadoCompra::borrador;
    bool pagada = false;

    double total() const;
};

struct Movimiento {
    QString productoId; // "p"
    QString talla;      // "t"
    TipoMovimiento tipo = TipoMovimiento::ajuste;
    double cantidad = 0; // moved, or for `ajuste` the counted stock
    QString motivo;
    QString usuario;
    FechaHora fecha;
};

struct Gasto {
    QString id;
    QString concepto;
    QString categoria;
    double monto = 0;
    FechaHora fecha;
    bool fijo = false;
};

struct Tarea {
    QString id;
    QString titulo;
    QString nota;
    FechaHora fecha;
    bool hecha = false;
    std::int64_t prioridad = 1; // 0 Alta, 1 Normal, 2 Baja
};

struct Meta {
    QString id;
    QString titulo;
    QString unidad;
    double objetivo = 0;
    double actual = 0;
    FechaHora vence;

    double progreso() const;
};

struct Empleado {
    QString id;
    QString nombre;
    QString rol; // "Vendedor" marks a seller
    QString telefono;
    double sueldo = 0;
    bool activo = true;
    std::int64_t pedidosMes = 0;
    double calificacion = 0;
    QString email;
    QString claveHash;   // JSON "clave"; never the password itself
    double comision = 0; // percent

    bool esVendedor() const { return rol == u"Vendedor"; }
    bool tieneAcceso() const { return activo && !email.isEmpty() && !claveHash.isEmpty(); }
};

struct Notificacion {
    QString id;
    QString titulo;
    QString detalle;
    FechaHora fecha;
    std::optional<QString> pedido; // order id
    QString vendedor;
    bool leida = false;
};

// Computed by the Store on demand; never saved.
struct Alerta {
    QString titulo;
    QString detalle;
    NivelAlerta nivel = NivelAlerta::info;
    QString icono;   // Material icon name, e.g. "inventory_2"
    QString seccion; // shell section title a tap opens
};
