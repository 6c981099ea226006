#include "screens/login/login_logica.h"

#include <QRegularExpression>

namespace login {

QString textoReemplazo(const QString& negocio)
{
    return QStringLiteral("Este dispositivo tiene la cuenta de ") + negocio
         + QStringLiteral(". Si creas otra, esa se borra de este dispositivo.");
}

bool modoInicial(std::optional<bool> registro, bool hayCuenta) { return registro.value_or(!hayCuenta); }

bool correoValido(const QString& email)
{
    // Anchored, so that "$" cannot match before a final line break; \s takes Unicode blanks too.
    static const QRegularExpression patron(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([^@\s]+@[^@\s]+\.[^@\s]+)")),
        QRegularExpression::UseUnicodePropertiesOption);
    return patron.match(email.trimmed()).hasMatch();
}

std::optional<QString> validarRegistro(const DatosRegistro& datos, const QString& clave2)
{
    if (datos.negocio.trimmed().isEmpty())
        return kFaltaNegocio;
    if (datos.nombre.trimmed().isEmpty())
        return kFaltaNombre;
    if (!correoValido(datos.email))
        return kCorreoMalo;
    // Characters as the user sees them: a letter outside the basic plane is one, not two.
    if (datos.clave.toUcs4().size() < kLargoMinimoClave)
        return kClaveCorta;
    if (datos.clave != clave2)
        return kClavesDistintas;
    return std::nullopt;
}

DatosRegistro datosParaEnviar(const DatosRegistro& escritos)
{
    DatosRegistro d = escritos;
    d.email = escritos.email.trimmed();
    return d;
}

bool preguntarReemplazo(bool nubeLista, bool hayCuenta) { return !nubeLista && hayCuenta; }

bool preguntarDemo(bool nubeLista, bool datosDeEjemplo) { return !nubeLista && datosDeEjemplo; }

} // namespace login
