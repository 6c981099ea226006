#pragma once

// What the team screen shows and what its member form checks and saves, without a window. A seller's
// login lives either in the member record (a password hash) or, with a cloud account, in the backend,
// which is reached through the function "crear-vendedor".

#include "data/fecha.h"
#include "data/models.h"
#include "widgets/tono_logica.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class Store;

namespace equipo {

// The six roles, in menu order.
const QStringList& roles();
Tono tonoRol(const QString& rol);

struct Cifras {
    QString activas;
    QString nomina;
    QString calificacion; // "4.2 ★"
};
Cifras cifras(const Store& store);

struct Tarjeta {
    std::shared_ptr<Empleado> empleado;
    QString nombre;
    QString rol;
    Tono tonoRol = Tono::exito;
    bool inactivo = false;
    QString telefono;
    int estrellas = 0; // filled stars, 0 to 5
    bool vendedor = false;
    bool acceso = false;
    QString correo;
    QString comision; // "5% comisión"
    QString sueldo;
    QString etiquetaSegunda; // "Vendido este mes" or "Órdenes del mes"
    QString valorSegundo;
};
std::vector<Tarjeta> tarjetas(const Store& store, const FechaHora& ahora);

struct Datos {
    QString nombre;
    QString rol;
    QString telefono;
    QString sueldo;
    QString correo;
    QString clave;
    QString comision;
    bool activo = true;
};
Datos datosIniciales(const Empleado* empleado);

// The commission as typed, by the fields' rule (numero::kCantidad: "7,5" is 7.5); 0 when it is left
// empty, none when it is typed and not a number (never silently 0).
std::optional<double> leerComision(const QString& texto);
// The first failed check's message, or none. `correoDueno` is the owner account's e-mail (empty: none).
std::optional<QString> validar(const Store& store, const Empleado* miembro, const Datos& datos,
                               const QString& correoDueno);
// The body of "crear-vendedor", its keys in the order the backend documents.
QByteArray cuerpoCrearVendedor(const Empleado* miembro, const Datos& datos);
// The same call that ends the cloud login of a member who stops being an active seller.
QByteArray cuerpoRevocar(const Empleado& miembro);
// A cloud login that must end with this save: the member holds one and leaves the role or is switched off.
bool revocaAcceso(const Empleado* miembro, const Datos& datos);
// The reply's "id" as text; none when it has none.
std::optional<QString> idDeRespuesta(const QJsonObject& respuesta);

// Applies a validated form to the Store and notifies. `miembro` is the record as it is now (null for a
// new member); `idDevuelto` the backend's id, when the cloud gave one. A member whose id the backend
// replaces keeps every client, debt and order that named him. Gives the saved record.
std::shared_ptr<Empleado> aplicar(Store& store, std::shared_ptr<Empleado> miembro, const Datos& datos,
                                  const std::optional<QString>& idDevuelto);

} // namespace equipo
