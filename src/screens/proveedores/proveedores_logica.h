#pragma once

// What the suppliers screen and its form show and decide, without a widget: each supplier's figures
// (products, what is owed to it), the card's texts, the name search, the header's count, the credit
// days read from the form, and the save. The purchase-order form takes its choices from
// `proveedoresActivos`.

#include "data/models.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>

class Store;

namespace proveedores {

// The suppliers that can be chosen for a new purchase order: the active ones, in stored order.
Lista<Proveedor> proveedoresActivos(const Store& store);
int activos(const Store& store);
// "3 activos".
QString subtitulo(const Store& store);

// Products of the supplier (active or not), and the totals of its purchase orders that are neither
// paid nor drafts.
struct Cifras {
    int productos = 0;
    double debe = 0;
};
Cifras cifras(const Store& store, QStringView proveedorId);

// "30 días" for any non-zero number of days, "Contado" for 0.
QString textoCredito(std::int64_t dias);
// "contacto · teléfono" when either is set, both parts written even when one is empty; none otherwise.
std::optional<QString> lineaContacto(const Proveedor& p);
// The name, lower-cased, contains the search, lower-cased; nothing else is searched.
bool coincide(const Proveedor& p, const QString& busqueda);

// The card of one supplier, ready to draw.
struct Tarjeta {
    std::shared_ptr<Proveedor> proveedor;
    QString nombre;
    QString rif; // "Sin RIF" when empty
    bool inactivo = false;
    std::optional<QString> contacto;
    QString productos;
    QString credito;
    QString debe;
    bool debePeligro = false; // owed above 0
};
// The cards of the suppliers whose name matches `busqueda`, in stored order (figures in one pass).
QList<Tarjeta> tarjetas(const Store& store, const QString& busqueda);

// The form's texts, as typed.
struct Datos {
    QString nombre;
    QString rif;
    QString credito;
    QString contacto;
    QString telefono;
    bool activo = true;
};
// What the form starts with: the supplier's values, or empty with credit "0" and active for a new one.
Datos datosIniciales(const Proveedor* p);
// A whole number of days, blanks around ignored (numero::kEntero: no sign); anything else is 0.
std::int64_t leerCredito(const QString& texto);
// "Guardar": null (and nothing changed) for a blank name or typed days that do not read. Otherwise the trimmed texts, the credit days
// and the flag go into `destino`, or into a new supplier appended to the Store's list; the Store
// notifies. Returns the saved record.
std::shared_ptr<Proveedor> guardar(Store& store, std::shared_ptr<Proveedor> destino, const Datos& d);

} // namespace proveedores
