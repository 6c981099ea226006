/*
 * Checks, builds and sends the user's problem report. `enviar` gathers platform and version, has
 * `cuerpo` write them with the text as JSON, and turns the outcome into a message for the form, or
 * none. It does not call `validar`, so the caller runs that first.
 */
#include "soporte/reportar.h"

#include "config/ajustes.h"
#include "cuenta/cuenta_service.h"
#include "data/archivo/json.h"
#include "nube/nube.h"

#include <QSysInfo>

#include <exception>

namespace reportar {

bool puedeReportar() { return CuentaService::i().enNube && Nube::lista(); }

std::optional<QString> validar(const QString& mensaje)
{
    // Blanks at the ends do not count: "  hola  " leaves 4 characters and is refused.
    if (mensaje.trimmed().size() < kMinCaracteres)
        return kMuyCorto;
    return std::nullopt;
}

QString plataforma() { return (QSysInfo::productType() + QLatin1Char(' ') + QSysInfo::kernelVersion()).trimmed(); }

QString version()
{
    return QString::fromUtf8(ajustes::version) + QStringLiteral(" (") + QString::fromUtf8(ajustes::numeroBuild)
         + QLatin1Char(')');
}

QByteArray cuerpo(const QString& mensaje, const std::optional<QByteArray>& foto, const QString& plataforma,
                  const QString& version)
{
    EscritorJson w;
    w.inicioObjeto();
    w.clave("mensaje");
    w.texto(mensaje.trimmed());
    if (foto) {
        w.clave("foto");
        // Named so that the bytes outlive the string_view that points into them.
        const QByteArray b64 = foto->toBase64();
        w.texto(std::string_view(b64.constData(), size_t(b64.size())));
    }
    w.clave("plataforma");
    w.texto(plataforma.trimmed());
    w.clave("version");
    w.texto(version);
    w.finObjeto();
    return w.resultado();
}

// Arguments are taken by value: the coroutine may still need them after the caller's own are gone.
QCoro::Task<std::optional<QString>> enviar(QString mensaje, std::optional<QByteArray> foto)
{
    try {
        // Temporaries with destructors stay out of co_await expressions (GCC 12 destroys them twice).
        auto llamada = Nube::funcion(QStringLiteral("reportar"), cuerpo(mensaje, foto, plataforma(), version()));
        co_await std::move(llamada);
        co_return std::nullopt;
    } catch (const NubeError& e) {
        co_return e.mensaje;
    } catch (const std::exception&) {
        co_return kSinConexion;
    }
}

} // namespace reportar
