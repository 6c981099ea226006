#pragma once

// The size and pack chooser as plain state and one function from it to what the sheet shows, and the
// checks of "Agregar" in their order. The sheet keeps an EstadoPresentacion while it is open and
// recomputes the ContenidoPresentacion after every change.

#include "data/models.h"

#include <QList>
#include <QString>

#include <optional>

namespace elegir {

// The quantity buttons keep the field within this range.
inline constexpr double kCantidadMaxima = 99999;

struct EstadoPresentacion {
    QString talla;
    bool bulto = false;
    QString cantidad = QStringLiteral("1");
    std::optional<QString> error;
};

// The first size with stock (none: ""), the pack flag only for a product with a valid pack, "1".
EstadoPresentacion estadoInicial(const Producto& producto, bool bulto);

// The typed quantity by the fields' rule (numero::kCantidad: "2,5", "1.000", "0,125");
// text that does not read is 0, and "Agregar" says why (ContenidoPresentacion::motivoCantidad).
double leerCantidad(const QString& texto);
// The field's text after a minus (−1) or plus (+1) button: within 0 … 99999, written as the field reads
// it (numero::texto: "2,5"). With a `tope`, plus goes no further than it (a quantity already past it
// stays as it is).
QString pasoCantidad(const QString& texto, int delta, std::optional<double> tope = std::nullopt);

// "M  ·  4": a size chip's label, with the size's whole stock.
QString etiquetaTalla(const QString& talla, double stock);

struct ChipTalla {
    QString talla;
    QString etiqueta;
    bool elegida = false;
    bool habilitada = true;
};

struct ContenidoPresentacion {
    Presentacion presentacion;
    double precio = 0;
    double libres = 0; // free units of the current size; may be below 0
    // Where plus stops: in packs, the whole packs the free units give ("Agregar" would refuse one more).
    std::optional<double> topeMas;
    double cantidad = 0;
    // Why the typed quantity does not read ("12.5"), empty when it does or is empty.
    QString motivoCantidad;
    bool decimales = false;

    QString disponible; // "Alcanzan 2 bultos · 30 und disponibles", "Disponible: 3 und en talla M"
    QList<ChipTalla> tallas;
    bool conBultos = false;
    QString opcionUnidad;   // "Por unidad", "Por kilo"
    QString opcionBulto;    // "Bulto de 12"
    QString etiquetaCampo;  // "Cantidad" or "Bultos"
    QString sufijo;         // the unit code, or empty
    QString precioUnitario; // "$1,00 c/u · precio mayor"
    double total = 0;
    QString textoTotal;
};

// `reservado`: units of this product and the current size already taken elsewhere.
ContenidoPresentacion contenidoPresentacion(const Producto& producto, const Cliente* cliente,
                                            const EstadoPresentacion& estado, double reservado);

// The first failing check of "Agregar" with its message, or none when the line may be added.
std::optional<QString> revisarAgregar(const Producto& producto, const ContenidoPresentacion& contenido);

// "Solo alcanzan 2 bultos" / "Solo hay 3 und": the limit of the current choice.
QString textoLimite(const Producto& producto, const ContenidoPresentacion& contenido);

} // namespace elegir
