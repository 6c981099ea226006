/*
 * Holds the single backend client and calls server functions through it. iniciar checks the
 * address and key, creates the client and restores its session before raising the ready flag that
 * lista, sesion and db rely on. funcion renews an expired session, sends the call and sorts the
 * reply into a JSON object, a NubeError with text for the user, or an ErrorNube when a success has
 * a body of another shape.
 */
#include "nube/nube.h"

#include "config/ajustes.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QUrl>

#include <rapidjson/document.h>

namespace {

bool g_lista = false;
// Owned by the application object as its parent, unless olvidar deletes it earlier.
ClienteNube* g_cliente = nullptr;

bool esLocal(const QString& host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

// The address is checked before anything is sent: tokens and the key travel in every request, so a plain
// web address is accepted only for a backend on this machine.
QUrl direccionBase(const QString& texto, QString& error)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        error = QStringLiteral("la dirección del servidor está vacía");
        return {};
    }
    QUrl u(t, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty() || !u.query().isEmpty() || !u.fragment().isEmpty()) {
        error = QStringLiteral("la dirección del servidor no es válida");
        return {};
    }
    const QString esquema = u.scheme().toLower();
    // Plain http to localhost passes; plain http to another host is refused.
    if (esquema != u"https" && !(esquema == u"http" && esLocal(u.host()))) {
        error = QStringLiteral("la dirección del servidor debe ser https");
        return {};
    }
    QString camino = u.path();
    // "/api//" becomes "/api" and "/" becomes empty, so text that starts with a slash can follow
    // the base.
    while (camino.endsWith(u'/'))
        camino.chop(1);
    u.setPath(camino);
    return u;
}

const QString errorGenerico = QStringLiteral("No se pudo completar (%1).");

QString textoDeError(const rapidjson::Value& v)
{
    if (v.IsString())
        return QString::fromUtf8(v.GetString(), qsizetype(v.GetStringLength()));
    // An error that is not text is shown as compact JSON, for example {"code":5}.
    rapidjson::StringBuffer sb;
    rapidjson::Writer<rapidjson::StringBuffer> w(sb);
    v.Accept(w);
    return QString::fromUtf8(sb.GetString(), qsizetype(sb.GetSize()));
}

// Like the backend's own client: a body is JSON when it says so; a body that says nothing of its type is
// read as JSON when it parses.
bool leerJson(const ClienteNube::RespuestaFuncion& r, JsonDocumento& doc)
{
    // Parameters are dropped: "application/json; charset=utf-8" counts as JSON, and so does
    // "application/problem+json" by its ending.
    const QByteArray tipo = r.tipo.split(';').first().trimmed().toLower();
    const bool esJson = tipo == "application/json" || tipo.endsWith("+json");
    if (!esJson && !tipo.isEmpty())
        return false;
    // An empty body is a parse error, so it counts as not JSON.
    doc.Parse(r.cuerpo.constData(), size_t(r.cuerpo.size()));
    return !doc.HasParseError();
}

} // namespace

QCoro::Task<> Nube::iniciar()
{
    // The temporary strings are passed by reference. That holds because a QCoro task starts at
    // once and the other iniciar never suspends; an await added there would leave them dangling.
    return iniciar(QString::fromUtf8(ajustes::backendUrl), QString::fromUtf8(ajustes::backendClave));
}

QCoro::Task<> Nube::iniciar(const QString& urlBase, const QString& clave)
{
    if (g_lista)
        co_return;
    QString error;
    const QUrl base = direccionBase(urlBase, error);
    if (error.isEmpty() && clave.trimmed().isEmpty())
        error = QStringLiteral("falta la clave publicable");
    if (!error.isEmpty()) {
        // Nothing is thrown and the flag stays false, so a later call may try again.
        qWarning().noquote() << QStringLiteral("Nube: no se pudo iniciar Supabase: ") + error;
        co_return;
    }
    g_cliente = new ClienteNube(base, clave.trimmed(), QCoreApplication::instance());
    // Restored before the flag goes up, so whoever sees the backend ready also sees the stored
    // session.
    g_cliente->restaurarSesion();
    g_lista = true;
    // A stored session whose token ran out is renewed in the background; start-up does not wait for it.
    if (g_cliente->sesion() && g_cliente->sesionVencida())
        g_cliente->renovacionAutomatica.start(0);
}

bool Nube::lista() { return g_lista; }

std::optional<SesionNube> Nube::sesion()
{
    if (!g_lista || g_cliente == nullptr)
        return std::nullopt;
    return g_cliente->sesion();
}

ClienteNube& Nube::db()
{
    if (!g_lista || g_cliente == nullptr)
        throw ErrorNube(QStringLiteral("la nube no está disponible"));
    return *g_cliente;
}

void Nube::olvidar()
{
    // The flag drops first, so code run by the deletion already finds the backend not ready.
    g_lista = false;
    delete g_cliente;
    g_cliente = nullptr;
}

QCoro::Task<QJsonObject> Nube::funcion(QString nombre, QByteArray cuerpoJson)
{
    co_return co_await funcion(db(), std::move(nombre), std::move(cuerpoJson));
}

QCoro::Task<QJsonObject> Nube::funcion(ClienteNube& cliente, QString nombre, QByteArray cuerpoJson)
{
    // The client can be deleted while the renewal waits; the pointer then turns null and is tested
    // before the call.
    QPointer<ClienteNube> c = &cliente;
    if (c->sesion() && c->sesionVencida()) {
        try {
            // A failed renewal is only logged: the call still goes out and its answer decides.
            co_await c->renovarSesion(true);
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("Nube.funcion: no se pudo renovar la sesión: ")
                                        + QString::fromUtf8(e.what());
        }
    }

    ClienteNube::RespuestaFuncion r;
    try {
        if (!c)
            throw ErrorNube(QStringLiteral("la nube no está disponible"));
        r = co_await c->invocar(nombre, std::move(cuerpoJson));
    } catch (const ErrorConexion&) {
        throw NubeError(errorGenerico.arg(nombre));
    }

    JsonDocumento doc;
    const bool json = leerJson(r, doc);
    // A relay error counts as a failure even with status 200. A 400 with {"error":"x"} throws "x";
    // a null "error" or a body that is not a JSON object gives the generic text.
    if (r.estado < 200 || r.estado > 299 || r.errorRelay) {
        if (json && doc.IsObject()) {
            const auto it = doc.FindMember("error");
            if (it != doc.MemberEnd() && !it->value.IsNull())
                throw NubeError(textoDeError(it->value));
        }
        throw NubeError(errorGenerico.arg(nombre));
    }
    if (json && doc.IsNull())
        co_return QJsonObject();
    // The first parse only settled the shape; Qt parses the body again to build its own object
    // type.
    if (json && doc.IsObject())
        co_return QJsonDocument::fromJson(r.cuerpo).object();
    // Reached by a 2xx reply with an empty body, an array or plain text.
    throw ErrorNube(QStringLiteral("la función %1 respondió sin un objeto JSON (HTTP %2)").arg(nombre).arg(r.estado));
}
