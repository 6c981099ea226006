#pragma once

// The settings screen's plain rules: which blocks show for the session in use, the business form's
// check and what it saves, and the texts of the rate, the version line and the deletion question.

#include "cuenta/cuenta_service.h"
#include "data/fecha.h"

#include <QString>

#include <exception>
#include <optional>

// Shared with the build settings (config/ajustes.h), some of which this screen shows; their names stay
// apart.
namespace ajustes {

// The logo block: an account is open and the owner (not a seller) is signed in.
bool muestraLogo(const CuentaService& cuenta);
// The "Cuenta" section: as the logo, and not in the demo account.
bool muestraCuenta(const CuentaService& cuenta);

struct DatosFormulario {
    QString negocio;
    QString usuario;
    QString rif;
    QString telefono;
    QString direccion;
};

// What the fields start with: the account's business data, or the Store's business name without one.
DatosFormulario inicial(const CuentaService& cuenta, const QString& negocioStore, const QString& usuarioStore);
// "Escribe el nombre del negocio." for a name of blanks only; none when the form can be saved.
std::optional<QString> error(const DatosFormulario& f);
// The user name saved: trimmed, or "Administrador" when empty.
QString usuarioGuardado(const QString& usuario);
// The business data sent: each field trimmed, the tax id in capitals.
CuentaService::DatosNegocio datosNegocio(const DatosFormulario& f);

// "Bs 36,50 por dólar", or "Sin tasa todavía".
QString textoTasa(std::optional<double> valor);
// "Publicada el 5 ene 2025", none without a date.
std::optional<QString> textoPublicada(const std::optional<FechaHora>& fecha);
// "Tendalia · v1.2.0 (34)", or just "Tendalia" without a version.
QString lineaVersion(const QString& version, const QString& build);

QString preguntaEliminar(const QString& negocio);
// "No se pudo eliminar: " and the failure's own text (a backend error's message).
QString falloEliminar(const std::exception& error);

inline const QString kGuardados = QStringLiteral("Datos guardados");
inline const QString kFalloGuardar = QStringLiteral("No se pudo guardar. Revisa tu internet e intenta de nuevo.");
inline const QString kLogoActualizado = QStringLiteral("Logo actualizado");
inline const QString kFalloLogo = QStringLiteral("No se pudo guardar el logo. Revisa tu internet e intenta de nuevo.");
inline const QString kFalloQuitarLogo = QStringLiteral("No se pudo quitar el logo. Revisa tu internet.");
inline const QString kTasaActualizada = QStringLiteral("Tasa actualizada");
inline const QString kFalloTasa = QStringLiteral("No se pudo actualizar. Revisa tu internet.");

} // namespace ajustes
