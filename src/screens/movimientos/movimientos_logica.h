#pragma once

// What the movements screen and the movement form show, without a widget: the rows with their signs,
// the kind filter, and the form's size chips, preview and save rules.

#include "data/fecha.h"
#include "data/models.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class Store;

namespace movimientos {

// "Todos", "Entradas", "Salidas", "Ajustes".
QList<QPair<std::optional<TipoMovimiento>, QString>> filtros();
// "Entrada", "Salida", "Fijar stock".
QList<QPair<TipoMovimiento, QString>> tipos();

// Two decimals with a point when it has a fraction, none otherwise.
QString numero(double x);
// "+5", "−5" (U+2212), "= 5".
QString textoCantidad(TipoMovimiento tipo, double cantidad);

// A row: the product's name, or "Producto eliminado" when it is gone; the detail line,
// "Talla M · Compra 12 · Ana · hace 5 min".
QString producto(const Store& store, const Movimiento& m);
QString detalle(const Movimiento& m);

// The form.
// The first size of the product's map, or "".
QString primeraTalla(const Producto& p);
// "M  ·  3".
QString chipTalla(const QString& talla, double stock);
QString etiquetaCantidad(TipoMovimiento tipo);
// The quantity the form reads: "," as ".", by the number fields' rule but with its sign, so that the form
// refuses a negative itself; text that is not a number is 0.
double cantidad(const QString& texto);
double actual(const Producto& p, const QString& talla);
double resultado(TipoMovimiento tipo, double actual, double q);
// "Talla M: " or "Stock: ".
QString etiquetaVistaPrevia(const QString& talla);

enum class Guardar { nada, rechazado, registrar };
// "Guardar": nothing for an entry or exit not above 0; a count below 0 is refused with
// mensajeNegativo(); everything else is recorded.
Guardar alGuardar(TipoMovimiento tipo, double q);
QString mensajeNegativo();
// The trimmed reason, or "Ajuste manual".
QString motivo(const QString& texto);

// The receipt of goods in transit.
// The quantity that arrives: the typed number limited to 0 … transito.
double cantidadRecibida(const QString& texto, double transito);
QString textoEnTransito(const Producto& p);
QString toastRecibido(double q, const Producto& p);

} // namespace movimientos
