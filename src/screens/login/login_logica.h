#pragma once

// What the login screen decides without a widget: the mode it opens in, the checks of the registration
// form and the texts of the question asked before a second account replaces the one on this device.

#include "cuenta/cuenta_service.h"

#include <QString>

#include <optional>

// The five texts a registration sends to the account service.
using DatosRegistro = CuentaService::DatosRegistro;

// The account kept on this device, as far as the login screen needs it.
struct CuentaGuardada {
    QString email;
    QString negocio;
};

namespace login {

inline const QString kFaltaNegocio = QStringLiteral("Escribe el nombre de tu negocio.");
inline const QString kFaltaNombre = QStringLiteral("Escribe tu nombre.");
inline const QString kCorreoMalo = QStringLiteral("Revisa el correo.");
inline const QString kClaveCorta = QStringLiteral("La contraseña debe tener al menos 6 caracteres.");
inline const QString kClavesDistintas = QStringLiteral("Las contraseñas no coinciden.");
// When the account service fails instead of answering with a message.
inline const QString kFalloInesperado = QStringLiteral("No se pudo completar. Intenta de nuevo.");

inline const QString kTituloReemplazo = QStringLiteral("Ya hay una cuenta aquí");
inline const QString kAccionReemplazo = QStringLiteral("Crear otra");
QString textoReemplazo(const QString& negocio);

// Asked, in the same shape, before a registration on this device empties the demo's sample records.
inline const QString kTituloDemo = QStringLiteral("Se borrará la demo");
inline const QString kTextoDemo = QStringLiteral(
    "Este dispositivo tiene los datos de ejemplo de la demo, con lo que hayas cambiado en ellos. Si "
    "creas tu cuenta, se borran de este dispositivo y la demo ya no se abrirá aquí.");
inline const QString kAccionDemo = QStringLiteral("Borrar y crear");

inline constexpr int kLargoMinimoClave = 6;

// Register mode when asked for; otherwise exactly when no account is kept on this device.
bool modoInicial(std::optional<bool> registro, bool hayCuenta);

// The e-mail, trimmed, is one "@" between non-blank runs, with a point after the "@".
bool correoValido(const QString& email);

// The first failing check of the registration form, in the order the form reports them; none when the
// request may go out. `clave2` is the repeated password. The phone is not checked.
std::optional<QString> validarRegistro(const DatosRegistro& datos, const QString& clave2);

// The texts as sent: the e-mail trimmed, the others as typed (the service trims them itself).
DatosRegistro datosParaEnviar(const DatosRegistro& escritos);

// The question is asked only while the backend is unavailable and an account is kept on this device:
// a local registration would replace it.
bool preguntarReemplazo(bool nubeLista, bool hayCuenta);

// Asked likewise while the open workspace holds the demo's sample records: a local registration empties
// it. A registration in the backend opens a workspace of its own and leaves the demo's alone.
bool preguntarDemo(bool nubeLista, bool datosDeEjemplo);

} // namespace login
