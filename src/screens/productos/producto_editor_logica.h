#pragma once

// The product form without its widgets: what it starts with, what it computes while the owner types
// (margin box, bolívar and dollar hints, currency switch, sizes), its checks in order, the save, and
// which stored photo each step leaves without an owner.

#include "data/models.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class Store;

namespace producto_editor {

struct Unidad {
    QString codigo;
    QString etiqueta;
};
// "und" "Unidad" … "par" "Par", in the menu's order.
const QList<Unidad>& unidades();
struct PresetTallas {
    QString etiqueta;
    QStringList tallas;
};
// "Ropa", "Calzado", "Niños".
const QList<PresetTallas>& presets();

struct Estado {
    QString id;
    bool nuevo = true;
    QString nombre;
    QString sku;
    QString moneda = QStringLiteral("USD");
    // Money texts as the money input writes them.
    QString costo, precio, oferta, mayor, bulto;
    QString unidadesBulto;
    QString stock;
    QString min;
    QString transito;
    QString cat;
    QString prov;
    QString unidad = QStringLiteral("und");
    bool conTallas = false;
    std::vector<std::pair<QString, QString>> tallas; // size → quantity text, in the form's order
    Tallas tallasGuardadas;                          // the edited product's stored sizes
    QString fotoInicial;
    QString foto;
};

// For a new product: a new id, SKU "TD-" + (count + 1001), the first category and supplier (made when
// there is none; `proveedorId` preselects the supplier).
Estado estadoInicial(Store& store, const Producto* producto, const QString& proveedorId = {});

// The amounts the texts hold.
struct Montos {
    double costo, precio, oferta, mayor, bulto;
};
Montos montos(const Estado& e);

// The margin box.
struct CajaMargen {
    QString margen;  // "Margen: 33.3%"
    QString detalle; // "Ganas $… por unidad. Para el 25% de la categoría: $…"
    bool usar = false;
    double precioObjetivo = 0;
};
CajaMargen cajaMargen(const Store& store, const Estado& e);
// A money field's hint line at `tasa`: "≈ $…  a la tasa de hoy" / "≈ Bs …"; none when the amount or the
// rate is not above 0.
std::optional<QString> pistaMonto(double monto, const QString& moneda, double tasa);
// The note under "Precios en" while the currency is "VES"; `.second` true when it is the warning.
std::optional<std::pair<QString, bool>> notaMoneda(const QString& moneda, double tasa);
// Switches the currency, converting the five amounts at `tasa` when it is above 0.
void cambiarMoneda(Estado& e, const QString& moneda, double tasa);
// "Usar": the target price into the price text.
void usarPrecioObjetivo(Estado& e, const Store& store);
// Choosing a unit: "und" for an empty choice.
void elegirUnidad(Estado& e, const QString& codigo);

// Sizes. Pieces are trimmed and upper-cased, empty ones skipped, present ones kept. A piece holding "|"
// is refused (the line keys of carts and orders use it): nothing is added and the message is returned.
std::optional<QString> agregarTallas(Estado& e, const QString& texto);
void agregarPreset(Estado& e, const PresetTallas& preset);
void quitarTalla(Estado& e, const QString& talla);
void ponerConTallas(Estado& e, bool activo);
// A size field is editable only for a size the stored product lacks; it can be removed while its stored
// quantity is not above 0.
bool tallaEditable(const Estado& e, const QString& talla);
bool tallaQuitable(const Estado& e, const QString& talla);
// "Stock total": the sum of the size fields, a blank and the unit.
QString stockTotal(const Estado& e);

// The save checks in order; the first that fails gives its toast.
std::optional<QString> revisar(const Estado& e);
// Saves (after revisar passed): a new product goes at the end of the list, an existing one (looked up
// by id; null when it is gone) is changed in place. Notifies. Returns the saved product.
std::shared_ptr<Producto> guardar(Store& store, const Estado& e);

// Photos: each returns the stored photo that the step leaves without an owner ("" for none), to delete.
QString alElegirFoto(Estado& e, const QString& nueva);
QString alQuitarFoto(Estado& e);
QString trasGuardar(const Estado& e);
QString alCerrarSinGuardar(const Estado& e);

} // namespace producto_editor
