#pragma once

// What the parts of CuentaService (cuenta_service.cpp: the account, loading and the session kept;
// cuenta_service_entrada.cpp: sign-in and registration; cuenta_service_negocio.cpp: the membership refreshed,
// the business's data, sign-out and deletion) share: the kinds of session written in the preferences, the
// preferences' writes, the backend rows' columns and the sync of the open business.

#include "cuenta/cuenta_service.h"

#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

class QSettings;

namespace cuenta_service {

inline const QString sesionNube = QStringLiteral("nube");
inline const QString sesionDueno = QStringLiteral("dueno");
inline const QString sesionPrueba = QStringLiteral("prueba");
inline const QString sesionVendedor = QStringLiteral("vendedor:");

// Writes now; a failure of the preferences store throws.
void escribir(QSettings& prefs, const QString& clave, const QVariant& valor);
// Removes now; a failure of the preferences store throws.
void quitar(QSettings& prefs, const QString& clave);
// The message of `e`: a backend error's own text, else what() read as UTF-8.
QString textoDe(const std::exception& e);
// A text column of a backend row: "" for null or a missing key.
QString columna(const JsonValor& fila, const char* nombre);
// Whether a membership row is active.
bool activo(const JsonValor& fila);
// The account kept in the preferences, if there is one that reads.
std::optional<Cuenta> cuentaLocal(QSettings& prefs);

// Sync of the open business. Stopping keeps the outgoing business's fingerprints in its own workspace
// file, so that the next sign-in merges instead of letting the backend overwrite unsent edits.
void detenerSync();
QCoro::Task<> iniciarSync(bool esDueno, QString negocio);

} // namespace cuenta_service
