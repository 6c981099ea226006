/*
 * Holds the data and steps behind sharing a business's online catalogue and choosing the currency
 * of its prices. One ordered table of options drives both the selected segment and its
 * explanation, so positions in it matter. Small pure functions build the sharing address and turn
 * JSON answers into optional values, where none means the answer was unusable. The two coroutines
 * build on them: one gets the link and then the stored option, the other writes a new option, and
 * both report a failed main step by throwing ErrorNube.
 */
#include "screens/catalogo_en_linea/catalogo_en_linea_logica.h"

#include "config/ajustes.h"
#include "config/sitio.h"
#include "nube/cliente.h"

#include <QUrl>

namespace catalogo_en_linea {

const std::vector<OpcionMoneda>& opcionesMoneda()
{
    // Built once on the first call, so references to it stay valid. "ambas" has to stay first:
    // explicacionMoneda falls back to index 0.
    static const std::vector<OpcionMoneda> opciones = {
        {QStringLiteral("ambas"), QStringLiteral("$ y Bs"),
         QStringLiteral("Tus clientes ven el precio en dólares y en bolívares, a la tasa BCV del día.")},
        {QStringLiteral("usd"), QStringLiteral("Solo $"),
         QStringLiteral("Tus clientes ven todos los precios en dólares.")},
        {QStringLiteral("ves"), QStringLiteral("Solo Bs"),
         QStringLiteral("Tus clientes ven todos los precios en bolívares, a la tasa BCV del día.")},
    };
    return opciones;
}

int segmentoDe(const QString& moneda)
{
    const auto& o = opcionesMoneda();
    for (std::size_t i = 0; i < o.size(); ++i) {
        if (o[i].valor == moneda)
            return int(i);
    }
    return -1;
}

QString explicacionMoneda(const QString& moneda)
{
    const int i = segmentoDe(moneda);
    // The -1 of an unknown value must be replaced before the cast, which would turn it into a huge
    // index: "ves" reads entry 2, "eur" reads entry 0.
    return opcionesMoneda()[std::size_t(i < 0 ? 0 : i)].explicacion;
}

QString codificarComponente(const QString& texto)
{
    // Qt keeps letters, digits and "-._~" by itself; the URI-component form keeps "!*'()" too.
    return QString::fromLatin1(QUrl::toPercentEncoding(texto, QByteArrayLiteral("!*'()")));
}

QString textoWhatsApp(const QString& enlace) { return QStringLiteral("Mira nuestro catálogo: ") + enlace; }

QString enlaceWhatsApp(const QString& base, const QString& enlace)
{
    // The build setting may be written with its trailing slash ("https://wa.me/"); the address gets one.
    QString b = base;
    if (b.endsWith(u'/'))
        b.chop(1);
    // The whole message is encoded, so an "&" or "#" inside the link cannot end the text parameter
    // early; "catálogo: " becomes "cat%C3%A1logo%3A%20".
    return b + QStringLiteral("/?text=") + codificarComponente(textoWhatsApp(enlace));
}

QString enlaceWhatsApp(const QString& enlace)
{
    return enlaceWhatsApp(QString::fromUtf8(ajustes::whatsappUrl), enlace);
}

std::optional<QString> slugDeRespuesta(const JsonValor& valor)
{
    if (!valor.IsString() || valor.GetStringLength() == 0)
        return std::nullopt;
    return textoJson(valor);
}

std::optional<QString> monedaDeFila(const JsonValor& fila)
{
    if (!fila.IsObject())
        return std::nullopt;
    // An absent column and a null one differ: absent gives none, while null means no choice was
    // stored and gives the initial option.
    const auto it = fila.FindMember("catalogo_moneda");
    if (it == fila.MemberEnd())
        return std::nullopt;
    if (it->value.IsNull())
        return kMonedaInicial;
    if (!it->value.IsString())
        return std::nullopt;
    // The text is not checked against the known options, so "eur" comes back as it is and
    // segmentoDe then answers -1 for it.
    return textoJson(it->value);
}

namespace {

// Never fails: a missing business id, a refusal or no connection all give none.
QCoro::Task<std::optional<QString>> leerMoneda(ClienteNube& cliente, std::optional<QString> negocioId)
{
    if (!negocioId)
        co_return std::nullopt;
    try {
        // Built apart from the co_await: GCC 12 may destroy the temporaries of a co_await expression twice.
        ConsultaDb consulta = cliente.desde(QStringLiteral("negocios"));
        consulta.select(QStringLiteral("catalogo_moneda")).eq(QStringLiteral("id"), *negocioId);
        QCoro::Task<RespuestaDb> lectura = consulta.unaFila();
        // A failed request throws here, at the await, so this line has to stay inside the try.
        const RespuestaDb fila = co_await std::move(lectura);
        co_return monedaDeFila(fila.json());
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

} // namespace

QCoro::Task<EnlaceLeido> pedirEnlace(ClienteNube& cliente, std::optional<QString> negocioId)
{
    const QString procedimiento = QStringLiteral("enlace_catalogo");
    QCoro::Task<RespuestaDb> llamada = cliente.rpc(procedimiento);
    const RespuestaDb r = co_await std::move(llamada);
    const std::optional<QString> slug = slugDeRespuesta(r.json());
    // Thrown before the option is read, so without a link the business row is not queried.
    if (!slug)
        throw ErrorNube(QStringLiteral("enlace_catalogo no dio un enlace"));
    EnlaceLeido leido;
    leido.enlace = enlaceCatalogo(*slug);
    QCoro::Task<std::optional<QString>> lectura = leerMoneda(cliente, std::move(negocioId));
    leido.moneda = co_await std::move(lectura);
    co_return leido;
}

QCoro::Task<> guardarMoneda(ClienteNube& cliente, std::optional<QString> negocioId, QString moneda)
{
    if (!negocioId)
        throw ErrorNube(QStringLiteral("no hay un negocio en la nube"));
    EscritorJson w;
    w.inicioObjeto();
    w.par("catalogo_moneda", moneda);
    w.finObjeto();
    const QByteArray cambios = w.resultado();
    ConsultaDb consulta = cliente.desde(QStringLiteral("negocios"));
    // Limits the update to this business's row, so it must be set before the update is made.
    consulta.eq(QStringLiteral("id"), *negocioId);
    QCoro::Task<RespuestaDb> escritura = consulta.actualizar(cambios);
    const RespuestaDb r = co_await std::move(escritura);
    if (r.cantidad() == 0)
        throw ErrorNube(QStringLiteral("la opción de precios no se guardó"));
}

} // namespace catalogo_en_linea
