/*
 * Answers the HTTP requests of a local backend: authentication, storage, functions, database
 * requests and a control interface. handleRequest() copies each request into a Peticion for
 * atender(), which serves control calls, applies configured delays and faults, and otherwise lets
 * servir() check the API key and pick the service. Most services return a Respuesta at once,
 * working on the shared connection bd_ or on files, while rest() forwards to PostgREST and answers
 * when the reply ends. Faults and token settings are members changed by control(), so they affect
 * later requests from any client.
 */
#include "pasarela.h"

#include "entrada.h"
#include "jwt.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

namespace {

QByteArray json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
QByteArray json(const QJsonArray& a)
{
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

Respuesta jsonR(int estado, const QJsonObject& o)
{
    return Respuesta { estado, json(o), "application/json; charset=utf-8", {} };
}

// Errors of the authentication service: {"code","error_code","msg"}.
Respuesta errorAuth(int estado, const char* codigo, const QString& msg)
{
    return jsonR(estado, { { "code", estado }, { "error_code", QString::fromLatin1(codigo) }, { "msg", msg } });
}

// Errors of the storage service travel with HTTP 400 and name their own status in the body.
Respuesta errorStorage(const char* estado, const char* error, const QString& mensaje)
{
    return jsonR(400,
        { { "statusCode", QString::fromLatin1(estado) }, { "error", QString::fromLatin1(error) },
            { "message", mensaje } });
}

// Errors of our functions: {"error": text for the user}.
Respuesta errorFuncion(int estado, const QString& texto)
{
    return jsonR(estado, { { "error", texto } });
}

// Malformed JSON and valid JSON of another kind, such as [1], both give nothing. An empty object
// {} does give a value, so callers test the optional and not its contents.
std::optional<QJsonObject> objetoJson(const QByteArray& cuerpo)
{
    QJsonParseError e {};
    const QJsonDocument d = QJsonDocument::fromJson(cuerpo, &e);
    if (e.error != QJsonParseError::NoError || !d.isObject()) {
        return std::nullopt;
    }
    return d.object();
}

QByteArray aleatorio(int bytes)
{
    QByteArray b(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i) {
        // system() draws from the operating system's cryptographic source, which session tokens
        // need; the bound is exclusive, so a byte takes values from 0 to 255.
        b[i] = char(QRandomGenerator::system()->bounded(256));
    }
    return b;
}

// A fresh refresh token: 24 random bytes, URL-safe.
QByteArray tokenRenovacion()
{
    // 24 bytes are a multiple of three, so they encode to exactly 32 characters and there is no
    // padding to omit.
    return aleatorio(24).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString sha256(const QByteArray& texto)
{
    return QString::fromLatin1(QCryptographicHash::hash(texto, QCryptographicHash::Sha256).toHex());
}

bool correoValido(const QString& correo)
{
    static const QRegularExpression re(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s.]+$)"));
    return re.match(correo).hasMatch();
}

// A bucket path: relative, with no empty, "." or ".." segment, no backslash and no control character.
bool rutaObjetoValida(const QString& ruta)
{
    if (ruta.isEmpty() || ruta.size() > 1024 || ruta.startsWith(QLatin1Char('/')) || ruta.contains(QLatin1Char('\\'))) {
        return false;
    }
    for (QChar c : ruta) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return false;
        }
    }
    // Callers append the path to the bucket's folder, so a ".." segment could climb out of it.
    // Splitting also catches doubled and trailing slashes: "a//b" and "a/" each hold an empty
    // segment.
    for (const QString& s : ruta.split(QLatin1Char('/'))) {
        if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..")) {
            return false;
        }
    }
    return true;
}

constexpr const char* kBucket = "imagenes";

// The text of a database error that is meant for the user: our procedures raise these codes with Spanish
// messages. Anything else is an internal failure whose details stay in the gateway.
Respuesta errorBd(const ResultadoBd& r)
{
    // The code is empty when the connection failed. It is empty too when a caller passes a good
    // result because only the commit failed; both cases end as the 500 below.
    const QString& s = r.sqlstate;
    if (s == QLatin1String("42501")) {
        return errorFuncion(403, r.mensaje);
    }
    if (s == QLatin1String("P0002")) {
        return errorFuncion(404, r.mensaje);
    }
    if (s == QLatin1String("P0001") || s == QLatin1String("22023")) {
        return errorFuncion(400, r.mensaje);
    }
    qWarning("pasarela: error de la base de datos %s: %s", qPrintable(s), qPrintable(r.mensaje));
    return errorFuncion(500, QStringLiteral("Error interno del servidor."));
}

// Builds the whole user object in the database and returns it as one text column, which usuario()
// parses. For a confirmed address 'confirmation_sent_at' is null, as its case has no else branch.
const char* kSqlUsuario = R"(
  select jsonb_build_object(
    'id', u.id, 'aud', 'authenticated', 'role', 'authenticated', 'email', u.email,
    'email_confirmed_at', u.email_confirmed_at, 'phone', '', 'confirmed_at', u.email_confirmed_at,
    'confirmation_sent_at', case when u.email_confirmed_at is null then u.created_at end,
    'last_sign_in_at', u.last_sign_in_at, 'app_metadata', u.raw_app_meta_data,
    'user_metadata', u.raw_user_meta_data, 'identities', '[]'::jsonb,
    'created_at', u.created_at, 'updated_at', u.updated_at, 'is_anonymous', false)::text
  from auth.users u where u.id = $1::uuid)";

} // namespace

QByteArray Peticion::cabecera(const QByteArray& nombre) const
{
    // Header names compare without regard to case and the first match wins. A missing header and
    // an empty one look the same to the caller.
    for (const auto& [k, v] : cabeceras) {
        if (k.compare(nombre, Qt::CaseInsensitive) == 0) {
            return v;
        }
    }
    return {};
}

Pasarela::Pasarela(AjustesPasarela ajustes, QObject* parent)
    : QAbstractHttpServer(parent)
    , a_(std::move(ajustes))
{
    red_.setProxy(QNetworkProxy::NoProxy);
    // A PostgREST request with no transfer for 60 seconds is aborted; rest() then finds no HTTP
    // status and answers 502.
    red_.setTransferTimeout(60000);
}

bool Pasarela::conectarBd(QString* error)
{
    return bd_.conectar(a_.pgHost, a_.pgPuerto, error);
}

quint16 Pasarela::escuchar(const QHostAddress& direccion, quint16 puerto)
{
    // This server type attaches a watcher to each connection before handing it over, so the
    // watcher's read handler is connected ahead of the HTTP server's. A plain QTcpServer here
    // would lose the limits on request heads.
    auto* servidor = new ServidorVigilado(this);
    if (!servidor->listen(direccion, puerto)) {
        delete servidor;
        return 0;
    }
    bind(servidor);
    return servidor->serverPort();
}

// Nothing to do: handleRequest() returns true for all requests, so none is left over as unhandled.
void Pasarela::missingHandler(const QHttpServerRequest&, QTcpSocket*) { }

bool Pasarela::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    Peticion p;
    switch (request.method()) {
    case QHttpServerRequest::Method::Get:
        p.metodo = "GET";
        break;
    case QHttpServerRequest::Method::Post:
        p.metodo = "POST";
        break;
    case QHttpServerRequest::Method::Put:
        p.metodo = "PUT";
        break;
    case QHttpServerRequest::Method::Patch:
        p.metodo = "PATCH";
        break;
    case QHttpServerRequest::Method::Delete:
        p.metodo = "DELETE";
        break;
    case QHttpServerRequest::Method::Head:
        p.metodo = "HEAD";
        break;
    case QHttpServerRequest::Method::Options:
        p.metodo = "OPTIONS";
        break;
    default:
        // Matches none of the methods the handlers test for. rest() is the exception: it passes
        // the word on to PostgREST as the request's verb.
        p.metodo = "OTRO";
        break;
    }
    const QUrl url = request.url();
    // The decoded path serves for routing and for file names. The encoded one is kept for rest(),
    // so that an escaped character such as %2F reaches PostgREST as it was sent and does not turn
    // into a separator.
    p.ruta = url.path(QUrl::FullyDecoded);
    p.rutaCruda = url.path(QUrl::FullyEncoded).toUtf8();
    p.consulta = url.query(QUrl::FullyEncoded).toUtf8();
    p.cabeceras = request.headers();
    p.cuerpo = request.body();
    // The answer may be written long after this method returns, from a timer or a network reply.
    // Their lambdas hold copies of this pointer, which keeps the responder alive until the last of
    // them is gone.
    auto r = std::make_shared<Salida>(makeResponder(request, socket), socket);
    atender(p, r, false);
    return true;
}

Pasarela::Salida::Salida(QHttpServerResponder&& r, QTcpSocket* s)
    : responder(std::move(r))
    , socket(s)
{
}

bool Pasarela::Salida::conectada() const
{
    // A socket that is already closing does not count as connected, so no answer is begun on it.
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

void Pasarela::responder(const Responder& r, const Respuesta& x)
{
    // The client may have given up (a delay past its time limit, a cancelled request): nothing is written.
    if (!r->conectada()) {
        return;
    }
    QHttpServerResponder& w = r->responder;
    // The order is fixed by HTTP: status line, headers, then body. A 204 gets no Content-Type,
    // length 0 and an empty body, even if the Respuesta carries something.
    w.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(x.estado));
    if (!x.tipo.isEmpty() && x.estado != 204) {
        w.writeHeader("Content-Type", x.tipo);
    }
    for (const auto& [k, v] : x.cabeceras) {
        w.writeHeader(k, v);
    }
    w.writeHeader("Content-Length", QByteArray::number(x.estado == 204 ? 0 : x.cuerpo.size()));
    // The responder ends the header block only when the body is written, so an empty body is written too.
    w.writeBody(x.estado == 204 ? QByteArray() : x.cuerpo);
}

void Pasarela::atender(const Peticion& p, const Responder& r, bool sinRetraso)
{
    // Control requests are served before faults are looked up. Otherwise a fault on the prefix "/"
    // would also catch the request meant to remove it.
    if (p.ruta.startsWith(QLatin1String("/control/v1/"))) {
        responder(r, control(p));
        return;
    }
    QString mejor;
    // The longest matching prefix wins: with faults on "/rest" and "/rest/v1/pedidos", a request
    // for "/rest/v1/pedidos" takes the second. The comparison is plain text and knows no segments,
    // so "/rest" matches "/restos" as well.
    for (auto it = fallas_.cbegin(); it != fallas_.cend(); ++it) {
        if (p.ruta.startsWith(it.key()) && it.key().size() > mejor.size()) {
            mejor = it.key();
        }
    }
    if (!mejor.isEmpty()) {
        const Falla f = fallas_.value(mejor);
        if (f.retrasoMs > 0 && !sinRetraso) {
            // The request is captured by copy because the original belongs to handleRequest() and
            // is gone when the timer fires. The second call passes true so as not to wait again;
            // it looks the fault up afresh, so one removed during the delay no longer applies.
            QPointer<Pasarela> yo(this);
            // A client that gives up meanwhile is not served at all.
            QTimer::singleShot(f.retrasoMs, this, [yo, p, r]() {
                if (yo && r->conectada()) {
                    yo->atender(p, r, true);
                }
            });
            return;
        }
        // A fault with estado 0 only delays: the request falls through to servir() and gets its
        // real answer.
        if (f.estado > 0) {
            Respuesta x { f.estado, f.cuerpo, f.tipo, {} };
            if (f.relay) {
                x.cabeceras.append(qMakePair(QByteArray("x-relay-error"), QByteArray("true")));
            }
            responder(r, x);
            return;
        }
    }
    servir(p, r);
}

void Pasarela::servir(const Peticion& p, const Responder& r)
{
    // Public objects are read without a key, as a plain image address carries no apikey header.
    // Everything else needs the header before its service is chosen; the user's own token is
    // examined later, by the service.
    const bool objetoPublico = p.ruta.startsWith(QLatin1String("/storage/v1/object/public/"));
    if (!objetoPublico) {
        const QByteArray clave = p.cabecera("apikey");
        if (clave.isEmpty()) {
            responder(r,
                jsonR(401,
                    { { "message", "No API key found in request" },
                        { "hint", "No `apikey` request header or url param was found." } }));
            return;
        }
        if (clave != a_.clave) {
            responder(
                r, jsonR(401, { { "message", "Invalid API key" }, { "hint", "Double check the provided API key." } }));
            return;
        }
    }
    if (p.ruta.startsWith(QLatin1String("/rest/v1/")) || p.ruta == QLatin1String("/rest/v1")) {
        rest(p, r);
    } else if (p.ruta.startsWith(QLatin1String("/auth/v1/"))) {
        responder(r, auth(p));
    } else if (p.ruta.startsWith(QLatin1String("/storage/v1/"))) {
        responder(r, storage(p));
    } else if (p.ruta.startsWith(QLatin1String("/functions/v1/"))) {
        responder(r, funcion(p));
    } else {
        responder(r, jsonR(404, { { "message", "no Route matched with those values" } }));
    }
}

// Who is asking -------------------------------------------------------------------------------------------

Pasarela::Identidad Pasarela::identificar(const Peticion& p) const
{
    Identidad id;
    const QByteArray aut = p.cabecera("authorization");
    // With no Authorization header, or with the API key itself as the bearer token, the caller
    // gets the default Identidad: nobody is signed in, and that is not an error.
    if (aut.isEmpty()) {
        return id;
    }
    if (!aut.startsWith("Bearer ") && !aut.startsWith("bearer ")) {
        id.tipo = Identidad::Invalido;
        id.error = QStringLiteral("authorization header is not a Bearer token");
        // The whole header is kept as the token, since rest() sends id.token on and leaves the
        // verdict to PostgREST.
        id.token = aut;
        return id;
    }
    id.token = aut.mid(7).trimmed();
    if (id.token == a_.clave) {
        return id;
    }
    QString error;
    const auto claims = jwt::verificar(id.token, a_.secretoJwt, &error);
    if (!claims) {
        id.tipo = Identidad::Invalido;
        id.error = error;
        return id;
    }
    // By now signature and expiry have been checked, so the claims can be relied on. A token with
    // role "authenticated" but no "sub" names nobody and falls to the last branch, like an unknown
    // role.
    const QString rol = claims->value(QStringLiteral("role")).toString();
    if (rol == QLatin1String("service_role")) {
        id.tipo = Identidad::Servicio;
    } else if (rol == QLatin1String("authenticated") && !claims->value(QStringLiteral("sub")).toString().isEmpty()) {
        id.tipo = Identidad::Usuario;
        id.uid = claims->value(QStringLiteral("sub")).toString();
        id.email = claims->value(QStringLiteral("email")).toString();
        id.sesion = claims->value(QStringLiteral("session_id")).toString();
    } else if (rol == QLatin1String("anon")) {
        id.tipo = Identidad::Anonimo;
    } else {
        id.tipo = Identidad::Invalido;
        id.error = QStringLiteral("token has an unknown role");
    }
    return id;
}

QByteArray Pasarela::tokenAnonimo()
{
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    // The token is reused while at least an hour is left. Signed at second 0 it expires at 86400,
    // is still handed out at 82800 and is replaced from 82801 on, so a forwarded request never
    // carries one about to lapse.
    if (anonimo_.isEmpty() || anonimoVence_ - ahora < 3600) {
        anonimoVence_ = ahora + 86400;
        anonimo_ = jwt::firmar(
            { { "role", "anon" }, { "iss", "supabase" }, { "iat", double(ahora) }, { "exp", double(anonimoVence_) } },
            a_.secretoJwt);
    }
    return anonimo_;
}

QString Pasarela::negocioDe(const QString& uid)
{
    const ResultadoBd r
        = bd_.q("select negocio_id from public.miembros where id = $1::uuid and activo", { uid.toUtf8() });
    // No active membership and a failed query both give an empty string. storage() refuses the
    // request in either case, so a database failure never widens what a user may write.
    return r.ok && !r.vacio() ? r.valor() : QString();
}

// Control API ---------------------------------------------------------------------------------------------

Respuesta Pasarela::control(const Peticion& p)
{
    const QByteArray secreto = p.cabecera("x-control");
    if (secreto.isEmpty() || secreto != a_.control) {
        return errorFuncion(403, QStringLiteral("Falta la cabecera de control o no es la de esta ejecución."));
    }
    const QString accion = p.ruta.mid(QStringLiteral("/control/v1/").size());
    // This action and "reiniciar" need no body, so they come before the JSON check. "reiniciar"
    // puts faults, token lifetime and e-mail confirmation back to fixed values and leaves users
    // and stored objects alone.
    if (accion == QLatin1String("falla") && p.metodo == "DELETE") {
        fallas_.clear();
        return jsonR(200, {});
    }
    if (accion == QLatin1String("reiniciar") && p.metodo == "POST") {
        fallas_.clear();
        duracionToken_ = 3600;
        confirmarCorreo_ = false;
        return jsonR(200, {});
    }
    if (p.metodo != "POST") {
        return errorFuncion(405, QStringLiteral("Método no permitido."));
    }
    const auto cuerpo = objetoJson(p.cuerpo);
    if (!cuerpo) {
        return errorFuncion(400, QStringLiteral("El cuerpo debe ser un objeto JSON."));
    }
    if (accion == QLatin1String("falla")) {
        const QString prefijo = cuerpo->value(QStringLiteral("prefijo")).toString();
        if (!prefijo.startsWith(QLatin1Char('/'))) {
            return errorFuncion(400, QStringLiteral("Falta \"prefijo\", una ruta que empiece por /."));
        }
        Falla f;
        // A missing or non-integer value reads as 0, which for estado means "no fixed answer" and
        // for retraso_ms "no delay".
        f.estado = cuerpo->value(QStringLiteral("estado")).toInt(0);
        f.cuerpo = cuerpo->value(QStringLiteral("cuerpo")).toString().toUtf8();
        f.tipo = cuerpo->value(QStringLiteral("tipo")).toString(QStringLiteral("application/json")).toUtf8();
        f.relay = cuerpo->value(QStringLiteral("relay")).toBool(false);
        f.retrasoMs = cuerpo->value(QStringLiteral("retraso_ms")).toInt(0);
        // At least one of the two must have an effect: estado 0 with a delay of 500 is accepted,
        // both at 0 is refused, and so is estado 99. Inserting a prefix that is already there
        // replaces its fault.
        if ((f.estado != 0 && (f.estado < 100 || f.estado > 599)) || f.retrasoMs < 0
            || (f.estado == 0 && f.retrasoMs == 0)) {
            return errorFuncion(400, QStringLiteral("\"estado\" va de 100 a 599; sin él hace falta \"retraso_ms\"."));
        }
        fallas_.insert(prefijo, f);
        return jsonR(200, {});
    }
    if (accion == QLatin1String("ajustes")) {
        const QJsonValue d = cuerpo->value(QStringLiteral("duracion_token"));
        const QJsonValue c = cuerpo->value(QStringLiteral("confirmar_correo"));
        // Both settings are checked before either is applied, so a refused request changes
        // nothing, and an absent one keeps its value. A negative lifetime is allowed and yields
        // expired tokens: with -60 the "exp" lies a minute in the past.
        if ((!d.isUndefined() && (!d.isDouble() || d.toDouble() < -86400 || d.toDouble() > 315360000))
            || (!c.isUndefined() && !c.isBool())) {
            return errorFuncion(400,
                QStringLiteral("\"duracion_token\" es un número de segundos (de -86400 a 315360000); "
                               "\"confirmar_correo\", sí o no."));
        }
        if (d.isDouble()) {
            duracionToken_ = int(d.toDouble());
        }
        if (c.isBool()) {
            confirmarCorreo_ = c.toBool();
        }
        return jsonR(200, {});
    }
    if (accion == QLatin1String("confirmar")) {
        const QString correo = cuerpo->value(QStringLiteral("email")).toString().trimmed().toLower();
        // The coalesce keeps the first confirmation date when the call is repeated. The returned
        // id is what tells a confirmed user from an unknown address, which updates no row.
        const ResultadoBd r = bd_.q(
            "update auth.users set email_confirmed_at = coalesce(email_confirmed_at, now()), updated_at = now() "
            "where email = $1 returning id",
            { correo.toUtf8() });
        if (!r.ok) {
            return errorBd(r);
        }
        if (r.vacio()) {
            return errorFuncion(404, QStringLiteral("No hay usuario con ese correo."));
        }
        return jsonR(200, {});
    }
    return errorFuncion(404, QStringLiteral("Acción de control desconocida."));
}

// Authentication ------------------------------------------------------------------------------------------

Respuesta Pasarela::auth(const Peticion& p)
{
    const QString ruta = p.ruta.mid(QStringLiteral("/auth/v1").size());
    if (ruta == QLatin1String("/user") && p.metodo == "GET") {
        return usuarioActual(p);
    }
    if (ruta == QLatin1String("/logout") && p.metodo == "POST") {
        return salir(p);
    }
    if ((ruta == QLatin1String("/signup") || ruta == QLatin1String("/token")) && p.metodo == "POST") {
        const auto cuerpo = objetoJson(p.cuerpo);
        if (!cuerpo) {
            return errorAuth(400, "validation_failed", QStringLiteral("Request body must be a JSON object"));
        }
        if (ruta == QLatin1String("/signup")) {
            return registrarse(*cuerpo);
        }
        // The grant type is read from the query string and not from the body, so
        // /token?grant_type=password leads to tokenClave().
        const QString tipo = QUrlQuery(QString::fromUtf8(p.consulta)).queryItemValue(QStringLiteral("grant_type"));
        if (tipo == QLatin1String("password")) {
            return tokenClave(*cuerpo);
        }
        if (tipo == QLatin1String("refresh_token")) {
            return tokenRenovar(*cuerpo);
        }
        return errorAuth(400, "unsupported_grant_type", QStringLiteral("unsupported grant_type"));
    }
    return jsonR(404, { { "code", 404 }, { "error_code", "not_found" }, { "msg", "Not found" } });
}

QJsonObject Pasarela::usuario(const QString& uid)
{
    const ResultadoBd r = bd_.q(kSqlUsuario, { uid.toUtf8() });
    // A failed query, a malformed id and an unknown user all give an empty object; usuarioActual()
    // tests for it.
    if (!r.ok || r.vacio()) {
        return {};
    }
    return QJsonDocument::fromJson(r.valor().toUtf8()).object();
}

Respuesta Pasarela::registrarse(const QJsonObject& cuerpo)
{
    const QJsonValue vCorreo = cuerpo.value(QStringLiteral("email"));
    const QJsonValue vClave = cuerpo.value(QStringLiteral("password"));
    if (!vCorreo.isString() || vCorreo.toString().trimmed().isEmpty()) {
        return errorAuth(400, "validation_failed", QStringLiteral("To signup, please provide your email"));
    }
    if (!vClave.isString() || vClave.toString().isEmpty()) {
        return errorAuth(400, "validation_failed", QStringLiteral("Signup requires a valid password"));
    }
    // The same trimming and lower-casing is done at sign-in, when a seller is created and in the
    // control interface. A new path that skips it would not find accounts stored here.
    const QString correo = vCorreo.toString().trimmed().toLower();
    if (!correoValido(correo)) {
        return errorAuth(400, "validation_failed", QStringLiteral("Unable to validate email address: invalid format"));
    }
    if (vClave.toString().size() < 6) {
        Respuesta x = errorAuth(422, "weak_password", QStringLiteral("Password should be at least 6 characters."));
        // errorAuth() has no place for extra fields, so its body is parsed, given the list of
        // reasons and written again.
        QJsonObject o = QJsonDocument::fromJson(x.cuerpo).object();
        o.insert(QStringLiteral("weak_password"), QJsonObject { { "reasons", QJsonArray { "length" } } });
        x.cuerpo = json(o);
        return x;
    }
    const QJsonValue datos = cuerpo.value(QStringLiteral("data"));
    const QJsonObject meta = datos.isObject() ? datos.toObject() : QJsonObject {};
    // The insert is itself the test for an existing account: on a conflict it returns no row. A
    // select beforehand would leave a gap in which another session could take the address. The
    // password is stored only as a salted Blowfish hash.
    const ResultadoBd r
        = bd_.q("insert into auth.users (email, encrypted_password, raw_user_meta_data, email_confirmed_at) "
                "values ($1, extensions.crypt($2, extensions.gen_salt('bf', 8)), $3::jsonb, "
                "        case when $4 = 'si' then null else now() end) "
                "on conflict (email) do nothing returning id",
            { correo.toUtf8(), vClave.toString().toUtf8(), json(meta), QByteArray(confirmarCorreo_ ? "si" : "no") });
    if (!r.ok) {
        return errorBd(r);
    }
    if (r.vacio()) {
        return errorAuth(422, "user_already_exists", QStringLiteral("User already registered"));
    }
    const QString uid = r.valor();
    // An account awaiting confirmation gets the user object without tokens; tokenClave() refuses
    // it until email_confirmed_at is set.
    if (confirmarCorreo_) {
        return jsonR(200, usuario(uid));
    }
    return sesionNueva(uid);
}

Respuesta Pasarela::tokenClave(const QJsonObject& cuerpo)
{
    const QJsonValue vCorreo = cuerpo.value(QStringLiteral("email"));
    const QJsonValue vClave = cuerpo.value(QStringLiteral("password"));
    if (!vCorreo.isString() || !vClave.isString()) {
        return errorAuth(400, "validation_failed", QStringLiteral("missing email or phone"));
    }
    const QString correo = vCorreo.toString().trimmed().toLower();
    // crypt() takes the salt and cost out of the stored hash it is given, so the right password
    // reproduces that hash exactly and "bien" is true.
    const ResultadoBd r = bd_.q("select id, (encrypted_password = extensions.crypt($2, encrypted_password)) as bien, "
                                "       email_confirmed_at is not null as confirmado "
                                "from auth.users where email = $1",
        { correo.toUtf8(), vClave.toString().toUtf8() });
    if (!r.ok) {
        return errorBd(r);
    }
    // An unknown address and a wrong password give the same answer, so the reply does not reveal
    // which addresses have accounts. The missing confirmation is reported only afterwards, to
    // someone who knows the password.
    if (r.vacio() || r.valor(0, 1) != QLatin1String("t")) {
        return errorAuth(400, "invalid_credentials", QStringLiteral("Invalid login credentials"));
    }
    if (r.valor(0, 2) != QLatin1String("t")) {
        return errorAuth(400, "email_not_confirmed", QStringLiteral("Email not confirmed"));
    }
    return sesionNueva(r.valor());
}

// Only builds the answer. Callers commit the session and its refresh token first, so a client
// never receives tokens whose rows were rolled back. The access token itself is not stored:
// identificar() later judges it by its signature, expiry and role.
Respuesta Pasarela::tokenSesion(const QString& uid, const QString& sesion, const QByteArray& renovar)
{
    const QJsonObject user = usuario(uid);
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    // With a lifetime of 3600, a token made at second 1000 expires at 4600. "expires_in" carries
    // the length and "expires_at" that moment.
    const qint64 vence = ahora + duracionToken_;
    const QJsonObject claims {
        { "aud", "authenticated" },
        { "exp", double(vence) },
        { "iat", double(ahora) },
        { "iss", "supabase" },
        { "sub", uid },
        { "email", user.value(QStringLiteral("email")) },
        { "phone", "" },
        { "app_metadata", user.value(QStringLiteral("app_metadata")) },
        { "user_metadata", user.value(QStringLiteral("user_metadata")) },
        { "role", "authenticated" },
        { "aal", "aal1" },
        { "session_id", sesion },
        { "is_anonymous", false },
    };
    return jsonR(200,
        { { "access_token", QString::fromLatin1(jwt::firmar(claims, a_.secretoJwt)) }, { "token_type", "bearer" },
            { "expires_in", duracionToken_ }, { "expires_at", double(vence) },
            { "refresh_token", QString::fromLatin1(renovar) }, { "user", user } });
}

// Refresh tokens are stored only as their SHA-256, so a copy of the database does not hand out sessions.
ResultadoBd Pasarela::guardarRenovacion(const QByteArray& renovar, const QString& sesion, const QString& uid)
{
    // The caller keeps the plain token for its answer. tokenRenovar() finds the row by hashing
    // what the client sends, so both sides must use the same sha256() text.
    return bd_.q("insert into auth.refresh_tokens (token_sha256, session_id, user_id) values ($1, $2::uuid, $3::uuid)",
        { sha256(renovar).toUtf8(), sesion.toUtf8(), uid.toUtf8() });
}

Respuesta Pasarela::sesionNueva(const QString& uid)
{
    TransaccionBd t(bd_);
    // Each step runs only if the one before worked, and otherwise passes the failed result along,
    // so u ends up holding the first error. Session, refresh token and sign-in time are committed
    // together or not at all.
    const ResultadoBd s = bd_.q("insert into auth.sessions (user_id) values ($1::uuid) returning id", { uid.toUtf8() });
    const QByteArray renovar = tokenRenovacion();
    const ResultadoBd rt = s.ok ? guardarRenovacion(renovar, s.valor(), uid) : s;
    const ResultadoBd u
        = rt.ok ? bd_.q("update auth.users set last_sign_in_at = now() where id = $1::uuid", { uid.toUtf8() }) : rt;
    if (!u.ok || !t.confirmar()) {
        return errorBd(u);
    }
    return tokenSesion(uid, s.valor(), renovar);
}

Respuesta Pasarela::tokenRenovar(const QJsonObject& cuerpo)
{
    const QJsonValue v = cuerpo.value(QStringLiteral("refresh_token"));
    if (!v.isString() || v.toString().isEmpty()) {
        return errorAuth(400, "validation_failed", QStringLiteral("refresh_token required"));
    }
    const QString huella = sha256(v.toString().toUtf8());
    TransaccionBd t(bd_);
    // "for update" locks the row until the transaction ends. Another database session spending the
    // same token would have to wait and would then read it as revoked.
    const ResultadoBd r
        = bd_.q("select user_id, session_id, revoked from auth.refresh_tokens where token_sha256 = $1 for update",
            { huella.toUtf8() });
    // This return and the ones below leave without confirmar(), so the destructor of t rolls back
    // and releases the row.
    if (!r.ok) {
        return errorBd(r);
    }
    if (r.vacio()) {
        return errorAuth(
            400, "refresh_token_not_found", QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
    }
    const QString uid = r.valor(0, 0);
    const QString sesion = r.valor(0, 1);
    if (r.valor(0, 2) == QLatin1String("t")) {
        // A spent token used again may be a stolen one: the whole session ends.
        // A session that could not be ended is a server failure, not a refusal the client may shrug off.
        const ResultadoBd fin
            = bd_.q("update auth.refresh_tokens set revoked = true where session_id = $1::uuid", { sesion.toUtf8() });
        // This branch commits although it answers with an error. Without the commit the destructor
        // would undo the revocation, and the session's other refresh token would go on working.
        if (!fin.ok || !t.confirmar()) {
            return errorBd(fin);
        }
        return errorAuth(400, "refresh_token_already_used", QStringLiteral("Invalid Refresh Token: Already Used"));
    }
    const QByteArray nuevo = tokenRenovacion();
    // The old token is marked and not deleted, since its row is what lets a second use be
    // recognised. Marking it and storing the successor share one transaction, so a failure leaves
    // the old token usable. The session id stays the same.
    const ResultadoBd a
        = bd_.q("update auth.refresh_tokens set revoked = true where token_sha256 = $1", { huella.toUtf8() });
    const ResultadoBd b = a.ok ? guardarRenovacion(nuevo, sesion, uid) : a;
    if (!b.ok || !t.confirmar()) {
        return errorBd(b);
    }
    return tokenSesion(uid, sesion, nuevo);
}

// The answer for an auth endpoint called without a signed-in user's token, or nothing when there is one.
std::optional<Respuesta> Pasarela::sinUsuario(const Identidad& id)
{
    if (id.tipo == Identidad::Invalido) {
        return errorAuth(
            403, "bad_jwt", QStringLiteral("invalid JWT: unable to parse or verify signature, ") + id.error);
    }
    // The service and callers with no user token have a valid identity but no user behind it, so
    // they get 401; a token that fails its checks gets 403 above.
    if (id.tipo != Identidad::Usuario) {
        return errorAuth(401, "no_authorization", QStringLiteral("This endpoint requires a Bearer token"));
    }
    return std::nullopt;
}

Respuesta Pasarela::usuarioActual(const Peticion& p)
{
    const Identidad id = identificar(p);
    if (const auto no = sinUsuario(id)) {
        return *no;
    }
    const QJsonObject u = usuario(id.uid);
    // An access token outlives the deletion of its user until it expires, so a good signature does
    // not prove that the row is still there.
    if (u.isEmpty()) {
        return errorAuth(403, "user_not_found", QStringLiteral("User from sub claim in JWT does not exist"));
    }
    return jsonR(200, u);
}

Respuesta Pasarela::salir(const Peticion& p)
{
    const Identidad id = identificar(p);
    if (const auto no = sinUsuario(id)) {
        return *no;
    }
    // No scope means "global", all sessions of the user. Session ids are compared as text, so an
    // empty or malformed one raises no cast error: "local" then deletes nothing, and "others"
    // deletes them all.
    const QString alcance = QUrlQuery(QString::fromUtf8(p.consulta)).queryItemValue(QStringLiteral("scope"));
    // Ending a session deletes it with its refresh tokens.
    ResultadoBd r;
    if (alcance.isEmpty() || alcance == QLatin1String("global")) {
        r = bd_.q("delete from auth.sessions where user_id = $1::uuid", { id.uid.toUtf8() });
    } else if (alcance == QLatin1String("local")) {
        r = bd_.q("delete from auth.sessions where id::text = $1", { id.sesion.toUtf8() });
    } else if (alcance == QLatin1String("others")) {
        r = bd_.q("delete from auth.sessions where user_id = $1::uuid and id::text <> $2",
            { id.uid.toUtf8(), id.sesion.toUtf8() });
    } else {
        return errorAuth(400, "validation_failed", QStringLiteral("Unsupported logout scope"));
    }
    if (!r.ok) {
        return errorBd(r);
    }
    return Respuesta { 204, {}, {}, {} };
}

// Storage -------------------------------------------------------------------------------------------------

Respuesta Pasarela::storage(const Peticion& p)
{
    const QString base = QStringLiteral("/storage/v1/object/");
    if (!p.ruta.startsWith(base)) {
        return errorStorage("404", "not_found", QStringLiteral("Route not found"));
    }
    QString resto = p.ruta.mid(base.size());
    const bool publico = resto.startsWith(QLatin1String("public/"));
    if (publico) {
        resto = resto.mid(7);
    }
    // For "public/imagenes/n1/a.jpg" the flag is set, the bucket is "imagenes" and the path
    // "n1/a.jpg". Without a slash after the bucket barra is -1 and the path stays empty, the form
    // in which a DELETE brings its list of paths in the body.
    const qsizetype barra = resto.indexOf(QLatin1Char('/'));
    const QString bucket = barra < 0 ? resto : resto.left(barra);
    const QString ruta = barra < 0 ? QString() : resto.mid(barra + 1);
    if (bucket != QLatin1String(kBucket)) {
        return errorStorage("404", "Bucket not found", QStringLiteral("Bucket not found"));
    }
    const QString carpeta = a_.objetos + QLatin1Char('/') + QLatin1String(kBucket);

    if (publico) {
        if (p.metodo != "GET" && p.metodo != "HEAD") {
            return errorStorage("405", "Method not allowed", QStringLiteral("Method not allowed"));
        }
        // Checked before the path is joined to a folder. The bucket name needs no such test, since
        // it has already been compared with the only one there is.
        if (!rutaObjetoValida(ruta)) {
            return errorStorage("400", "InvalidKey", QStringLiteral("Invalid key: ") + ruta);
        }
        QFile f(carpeta + QLatin1Char('/') + ruta);
        if (!QFileInfo(f).isFile() || !f.open(QIODevice::ReadOnly)) {
            return errorStorage("404", "not_found", QStringLiteral("Object not found"));
        }
        // Content types live in memory, not beside the files. An object without an entry, such as
        // one already on disk when the gateway started, is served as application/octet-stream.
        return Respuesta { 200, f.readAll(), tiposObjeto_.value(ruta, "application/octet-stream"), {} };
    }

    const Identidad id = identificar(p);
    if (id.tipo == Identidad::Invalido) {
        return errorStorage("403", "Unauthorized", id.error);
    }
    QString prefijo; // the caller's own part of the bucket; empty for the service, which may write anywhere
    if (id.tipo == Identidad::Usuario) {
        const QString negocio = negocioDe(id.uid);
        if (negocio.isEmpty()) {
            return errorStorage("403", "Unauthorized", QStringLiteral("new row violates row-level security policy"));
        }
        // The closing slash belongs to the comparison: with "n1/" a member of business n1 cannot
        // reach "n10/a.jpg", which a bare "n1" would also match.
        prefijo = negocio + QLatin1Char('/');
    } else if (id.tipo == Identidad::Anonimo) {
        return errorStorage("403", "Unauthorized", QStringLiteral("new row violates row-level security policy"));
    }

    if (p.metodo == "POST" && barra >= 0) {
        if (!rutaObjetoValida(ruta)) {
            return errorStorage("400", "InvalidKey", QStringLiteral("Invalid key: ") + ruta);
        }
        // The service has an empty prefix, and every path starts with an empty text, so this test
        // holds back users only.
        if (!ruta.startsWith(prefijo)) {
            return errorStorage("403", "Unauthorized", QStringLiteral("new row violates row-level security policy"));
        }
        const QString archivo = carpeta + QLatin1Char('/') + ruta;
        if (!QDir().mkpath(QFileInfo(archivo).path())) {
            return errorStorage("500", "internal", QStringLiteral("Could not store the object"));
        }
        const bool reemplazar = p.cabecera("x-upsert").toLower() == "true";
        QFile f(archivo);
        // A folder can already stand where the object would go: after "n1/a/b.jpg" is stored, an
        // upload to "n1/a" meets the directory "a" and is answered as a duplicate.
        if (QFileInfo(archivo).isDir()) {
            return errorStorage("409", "Duplicate", QStringLiteral("The resource already exists"));
        }
        // NewOnly makes the check for an existing file and its creation one operation, so without
        // x-upsert nothing is overwritten. The exists() call after a failure only chooses between
        // 409 and 500.
        if (!f.open(reemplazar ? (QIODevice::WriteOnly | QIODevice::Truncate)
                               : (QIODevice::WriteOnly | QIODevice::NewOnly))) {
            if (!reemplazar && QFileInfo::exists(archivo)) {
                return errorStorage("409", "Duplicate", QStringLiteral("The resource already exists"));
            }
            return errorStorage("500", "internal", QStringLiteral("Could not store the object"));
        }
        // A short write or a failed flush, for instance on a full disk, removes the file, so that
        // a cut-off image is not served later as a whole one.
        if (f.write(p.cuerpo) != p.cuerpo.size() || !f.flush()) {
            f.remove();
            return errorStorage("500", "internal", QStringLiteral("Could not store the object"));
        }
        f.close();
        const QByteArray tipo = p.cabecera("content-type");
        tiposObjeto_.insert(ruta, tipo.isEmpty() ? QByteArray("application/octet-stream") : tipo);
        return jsonR(200,
            { { "Key", QLatin1String(kBucket) + QLatin1Char('/') + ruta },
                { "Id", QUuid::createUuid().toString(QUuid::WithoutBraces) } });
    }

    if (p.metodo == "DELETE" && barra < 0) {
        const auto cuerpo = objetoJson(p.cuerpo);
        const QJsonValue lista = cuerpo ? cuerpo->value(QStringLiteral("prefixes")) : QJsonValue();
        // A missing or malformed body leaves lista null and ends here too. An empty list is
        // accepted and answers with an empty array.
        if (!lista.isArray()) {
            return errorStorage("400", "Error", QStringLiteral("body must have a \"prefixes\" list"));
        }
        QStringList rutas;
        // All paths are checked before the first file is touched, so one bad path refuses the
        // request with nothing deleted.
        for (const QJsonValue& v : lista.toArray()) {
            if (!v.isString() || !rutaObjetoValida(v.toString())) {
                return errorStorage("400", "InvalidKey", QStringLiteral("Invalid key: ") + v.toString());
            }
            rutas.append(v.toString());
        }
        QJsonArray borrados;
        for (const QString& r : rutas) {
            const QString archivo = carpeta + QLatin1Char('/') + r;
            // Paths outside the caller's own folder and files that do not exist are passed over
            // without an error. The answer names what was really removed: of three paths with one
            // missing, two come back.
            if (!r.startsWith(prefijo) || !QFileInfo(archivo).isFile() || !QFile::remove(archivo)) {
                continue;
            }
            tiposObjeto_.remove(r);
            borrados.append(QJsonObject { { "name", r }, { "bucket_id", QLatin1String(kBucket) } });
        }
        return Respuesta { 200, json(borrados), "application/json; charset=utf-8", {} };
    }
    return errorStorage("405", "Method not allowed", QStringLiteral("Method not allowed"));
}

// Functions -----------------------------------------------------------------------------------------------

Respuesta Pasarela::funcion(const Peticion& p)
{
    const QString nombre = p.ruta.mid(QStringLiteral("/functions/v1/").size());
    static const QStringList conocidas { "avisar-venta", "eliminar-cuenta", "reportar", "crear-vendedor" };
    // The order of the checks decides which error a client sees: unknown name, bad token, wrong
    // method, no signed-in user, then the body. A GET with an expired token therefore gets 401 and
    // not 405.
    if (!conocidas.contains(nombre)) {
        return jsonR(404, { { "code", "NOT_FOUND" }, { "message", "Requested function was not found" } });
    }
    const Identidad id = identificar(p);
    if (id.tipo == Identidad::Invalido) {
        return jsonR(401, { { "code", 401 }, { "message", "Invalid JWT" } });
    }
    if (p.metodo != "POST") {
        return errorFuncion(405, QStringLiteral("Usa POST."));
    }
    if (id.tipo != Identidad::Usuario) {
        return errorFuncion(401, QStringLiteral("Inicia sesión para continuar."));
    }
    const auto cuerpo = objetoJson(p.cuerpo);
    // This holds for all four functions, so "eliminar-cuenta" needs at least {} even though it
    // reads nothing from the body.
    if (!cuerpo) {
        return errorFuncion(400, QStringLiteral("El cuerpo debe ser un objeto JSON."));
    }
    if (nombre == QLatin1String("avisar-venta")) {
        return avisarVenta(id, *cuerpo);
    }
    if (nombre == QLatin1String("eliminar-cuenta")) {
        return eliminarCuenta(id);
    }
    if (nombre == QLatin1String("reportar")) {
        return reportar(id, *cuerpo);
    }
    // The list of known names leaves only "crear-vendedor" here. A name added to the list needs
    // its own branch above, or it would end up in this call.
    return crearVendedor(id, *cuerpo);
}

Respuesta Pasarela::avisarVenta(const Identidad& id, const QJsonObject& cuerpo)
{
    const QJsonValue v = cuerpo.value(QStringLiteral("pedido_id"));
    if (!v.isString() || v.toString().trimmed().isEmpty()) {
        return errorFuncion(400, QStringLiteral("Falta el pedido (\"pedido_id\")."));
    }
    // The user id comes from the verified token and never from the body, so a caller cannot act in
    // another's name.
    const ResultadoBd r = bd_.q("select public.avisar_venta($1::uuid, $2)", { id.uid.toUtf8(), v.toString().toUtf8() });
    if (!r.ok) {
        return errorBd(r);
    }
    return jsonR(200, { { "numero", r.valor().toDouble() } });
}

Respuesta Pasarela::eliminarCuenta(const Identidad& id)
{
    TransaccionBd t(bd_);
    const ResultadoBd r
        = bd_.q("select negocio_id, usuario_id::text from public.eliminar_negocio($1::uuid)", { id.uid.toUtf8() });
    if (!r.ok) {
        return errorBd(r);
    }
    // The caller goes in first, so the account is deleted even when the procedure returns no rows.
    // Naming the same id twice does no harm, since the list is only matched with any().
    QStringList usuarios { id.uid };
    QString negocio;
    for (int i = 0; i < r.filas.size(); ++i) {
        negocio = r.valor(i, 0);
        usuarios.append(r.valor(i, 1));
    }
    // The ids travel as one comma-separated parameter that SQL splits again; they are UUID texts
    // and hold no commas. The delete shares the transaction with eliminar_negocio(), so business
    // and accounts go together or both stay.
    const ResultadoBd d = bd_.q("delete from auth.users where id::text = any(string_to_array($1, ','))",
        { usuarios.join(QLatin1Char(',')).toUtf8() });
    if (!d.ok || !t.confirmar()) {
        return errorBd(d);
    }
    // Files are removed only after the commit, because a rollback could not bring them back. The
    // test for an empty name matters: without it the path would be the bucket's own folder, and
    // the images of every business would be deleted.
    if (!negocio.isEmpty() && rutaObjetoValida(negocio)) {
        QDir(a_.objetos + QLatin1Char('/') + QLatin1String(kBucket) + QLatin1Char('/') + negocio).removeRecursively();
        const QString prefijo = negocio + QLatin1Char('/');
        for (auto it = tiposObjeto_.begin(); it != tiposObjeto_.end();) {
            // erase() invalidates the iterator it is given and returns the next one, so the loop
            // advances here and not in its header.
            it = it.key().startsWith(prefijo) ? tiposObjeto_.erase(it) : std::next(it);
        }
    }
    return jsonR(200, {});
}

Respuesta Pasarela::reportar(const Identidad& id, const QJsonObject& cuerpo)
{
    const QJsonValue mensaje = cuerpo.value(QStringLiteral("mensaje"));
    const QJsonValue foto = cuerpo.value(QStringLiteral("foto"));
    const QJsonValue plataforma = cuerpo.value(QStringLiteral("plataforma"));
    const QJsonValue version = cuerpo.value(QStringLiteral("version"));
    if (!mensaje.isString() || mensaje.toString().trimmed().isEmpty()) {
        return errorFuncion(400, QStringLiteral("Falta el mensaje del reporte."));
    }
    if (!plataforma.isString() || !version.isString()) {
        return errorFuncion(400, QStringLiteral("Faltan la plataforma o la versión."));
    }
    // Left empty, this reaches the procedure as SQL NULL, so a missing photo and a null one are
    // the same. A given photo is decoded only to check it; what is stored or passed on is the
    // Base64 text.
    ParamBd paramFoto;
    if (!foto.isUndefined() && !foto.isNull()) {
        if (!foto.isString()
            || !QByteArray::fromBase64Encoding(foto.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors)) {
            return errorFuncion(400, QStringLiteral("La foto no es Base64 válido."));
        }
        paramFoto = foto.toString().toLatin1();
    }
    const ResultadoBd r = bd_.q("select public.guardar_reporte($1::uuid, $2, $3, $4, $5, $6)",
        { id.uid.toUtf8(), id.email.toUtf8(), mensaje.toString().toUtf8(), paramFoto, plataforma.toString().toUtf8(),
            version.toString().toUtf8() });
    if (!r.ok) {
        return errorBd(r);
    }
    return jsonR(200, {});
}

Respuesta Pasarela::crearVendedor(const Identidad& id, const QJsonObject& cuerpo)
{
    // The business is taken from the caller's own membership row, not from the body, so an owner
    // can only manage sellers of that business. An inactive owner finds no row and gets the 403.
    const ResultadoBd dueno = bd_.q(
        "select negocio_id from public.miembros where id = $1::uuid and activo and rol = 'dueno'", { id.uid.toUtf8() });
    if (!dueno.ok) {
        return errorBd(dueno);
    }
    if (dueno.vacio()) {
        return errorFuncion(403, QStringLiteral("Solo el dueño puede dar acceso a vendedores."));
    }
    const QString negocio = dueno.valor();

    const QJsonValue vId = cuerpo.value(QStringLiteral("id"));
    const QJsonValue vNombre = cuerpo.value(QStringLiteral("nombre"));
    const QJsonValue vCorreo = cuerpo.value(QStringLiteral("email"));
    const QJsonValue vClave = cuerpo.value(QStringLiteral("clave"));
    const QJsonValue vTelefono = cuerpo.value(QStringLiteral("telefono"));
    const QJsonValue vComision = cuerpo.value(QStringLiteral("comision"));
    const QJsonValue vActivo = cuerpo.value(QStringLiteral("activo"));
    // The fields are checked before the transaction opens, and the first one that fails gives the
    // message.
    if (!vNombre.isString() || vNombre.toString().trimmed().isEmpty()) {
        return errorFuncion(400, QStringLiteral("Escribe el nombre."));
    }
    const QString correo = vCorreo.toString().trimmed().toLower();
    if (!vCorreo.isString() || !correoValido(correo)) {
        return errorFuncion(400, QStringLiteral("Revisa el correo."));
    }
    if (!vTelefono.isString()) {
        return errorFuncion(400, QStringLiteral("Falta el teléfono (\"telefono\")."));
    }
    if (!vComision.isDouble() || vComision.toDouble() < 0 || vComision.toDouble() > 100) {
        return errorFuncion(400, QStringLiteral("La comisión va de 0 a 100%."));
    }
    if (!vActivo.isBool()) {
        return errorFuncion(400, QStringLiteral("Falta si está activo (\"activo\")."));
    }
    // An absent or null password passes, as it means "keep the present one" when an existing
    // seller is edited. The branch that creates an account asks for it again.
    if (!vClave.isUndefined() && !vClave.isNull() && (!vClave.isString() || vClave.toString().size() < 6)) {
        return errorFuncion(400, QStringLiteral("La contraseña debe tener al menos 6 caracteres."));
    }
    // A malformed id gets the same answer as an unknown one and never reaches a ::uuid cast, whose
    // failure would be reported as an internal error.
    if (!vId.isUndefined() && !vId.isNull() && (!vId.isString() || QUuid::fromString(vId.toString()).isNull())) {
        return errorFuncion(404, QStringLiteral("No existe ese vendedor."));
    }
    const bool conClave = vClave.isString();

    // From here on each early return rolls back, including the insertion of a new account when a
    // later step fails.
    TransaccionBd t(bd_);
    QString vendedor;
    const ResultadoBd mismo = bd_.q("select id::text from auth.users where email = $1", { correo.toUtf8() });
    if (!mismo.ok) {
        return errorBd(mismo);
    }
    const QString delCorreo = mismo.vacio() ? QString() : mismo.valor();
    auto esVendedorDelNegocio = [&](const QString& uid) {
        const ResultadoBd m
            = bd_.q("select 1 from public.miembros where id = $1::uuid and negocio_id = $2 and rol = 'vendedor'",
                { uid.toUtf8(), negocio.toUtf8() });
        // A failed query counts as "no", so a database error leads to a refusal and not to editing
        // a stranger's account.
        return m.ok && !m.vacio();
    };
    if (vId.isString()) {
        // Parsing and printing the id again gives lower case without braces, the form of id::text
        // in PostgreSQL. The comparison with delCorreo below needs it: the same id in capitals
        // would otherwise look like another account.
        vendedor = QUuid::fromString(vId.toString()).toString(QUuid::WithoutBraces);
        if (!esVendedorDelNegocio(vendedor)) {
            return errorFuncion(404, QStringLiteral("No existe ese vendedor."));
        }
        // The address may be free or already belong to this very seller; any other holder blocks
        // the change.
        if (!delCorreo.isEmpty() && delCorreo != vendedor) {
            return errorFuncion(400, QStringLiteral("Ese correo ya tiene una cuenta."));
        }
    } else if (!delCorreo.isEmpty()) {
        // Without an id, an address that belongs to a seller of this business means an update of
        // that seller. Repeating a creation whose answer was lost therefore succeeds and creates
        // no second account.
        if (!esVendedorDelNegocio(delCorreo)) {
            return errorFuncion(400, QStringLiteral("Ese correo ya tiene una cuenta."));
        }
        vendedor = delCorreo;
    } else {
        if (!conClave) {
            return errorFuncion(400, QStringLiteral("La contraseña debe tener al menos 6 caracteres."));
        }
        const ResultadoBd n
            = bd_.q("insert into auth.users (email, encrypted_password, raw_user_meta_data, email_confirmed_at) "
                    "values ($1, extensions.crypt($2, extensions.gen_salt('bf', 8)), jsonb_build_object('nombre', "
                    "$3::text), now()) "
                    "returning id::text",
                { correo.toUtf8(), vClave.toString().toUtf8(), vNombre.toString().trimmed().toUtf8() });
        if (!n.ok) {
            return errorBd(n);
        }
        vendedor = n.valor();
    }
    // From here u carries the state: each step runs only while it is ok, so the first error is the
    // one reported. A newly created account passes through the same steps, which write its address
    // and password once more.
    ResultadoBd u = bd_.q("update auth.users set email = $2, updated_at = now() where id = $1::uuid",
        { vendedor.toUtf8(), correo.toUtf8() });
    if (u.ok && conClave) {
        u = bd_.q("update auth.users set encrypted_password = extensions.crypt($2, extensions.gen_salt('bf', 8)) "
                  "where id = $1::uuid",
            { vendedor.toUtf8(), vClave.toString().toUtf8() });
    }
    if (u.ok) {
        // 17 significant digits are enough to give any double back exactly, and
        // QByteArray::number() writes a point whatever the locale, as the numeric cast expects:
        // 7.5 travels as "7.5".
        u = bd_.q("select public.guardar_vendedor($1::uuid, $2::uuid, $3, $4, $5, $6::numeric, $7::boolean)",
            { id.uid.toUtf8(), vendedor.toUtf8(), vNombre.toString().trimmed().toUtf8(), correo.toUtf8(),
                vTelefono.toString().trimmed().toUtf8(), QByteArray::number(vComision.toDouble(), 'g', 17),
                QByteArray(vActivo.toBool() ? "true" : "false") });
    }
    // Deleting the sessions belongs to the same transaction, so a new password is never in force
    // while the old sessions survive. For a new account there is nothing to delete.
    if (u.ok && (conClave || !vActivo.toBool())) {
        // A new password or a deactivation ends the seller's open sessions.
        u = bd_.q("delete from auth.sessions where user_id = $1::uuid", { vendedor.toUtf8() });
    }
    if (!u.ok || !t.confirmar()) {
        return errorBd(u);
    }
    return jsonR(200, { { "id", vendedor } });
}

// Database requests, handed to PostgREST ------------------------------------------------------------------

void Pasarela::rest(const Peticion& p, const Responder& r)
{
    const Identidad id = identificar(p);
    // The prefix is cut from the encoded path and the rest joined to PostgREST's address:
    // "/rest/v1/pedidos?id=eq.5" becomes that address followed by "/pedidos?id=eq.5". StrictMode
    // then parses the text without trying to repair it.
    QByteArray destino = a_.postgrest.toString(QUrl::FullyEncoded).toUtf8() + p.rutaCruda.mid(int(qstrlen("/rest/v1")));
    if (!p.consulta.isEmpty()) {
        destino += '?' + p.consulta;
    }
    QNetworkRequest req(QUrl::fromEncoded(destino, QUrl::StrictMode));
    // A redirect goes back to the client as it is and is not followed here.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Only these request headers are forwarded. The API key stays behind, and Authorization is set
    // separately below; a further header that PostgREST should see must be added to this list.
    for (const char* nombre :
        { "accept", "prefer", "range", "range-unit", "content-type", "content-profile", "accept-profile" }) {
        const QByteArray v = p.cabecera(nombre);
        if (!v.isEmpty()) {
            req.setRawHeader(nombre, v);
        }
    }
    // An anonymous caller goes through as the anon role; any other token goes as it came, so that PostgREST
    // itself verifies it and answers a bad or expired one in its own words.
    req.setRawHeader("Authorization", "Bearer " + (id.tipo == Identidad::Anonimo ? tokenAnonimo() : id.token));
    // Returns at once, and the answer is written when the reply finishes. The verb is passed as
    // text, so PATCH and the others take the same path as GET.
    QNetworkReply* respuesta = red_.sendCustomRequest(req, p.metodo, p.cuerpo);
    // A client that hangs up ends its request to PostgREST too; the answer then goes nowhere.
    if (r->socket) {
        connect(r->socket.data(), &QAbstractSocket::disconnected, respuesta, &QNetworkReply::abort);
    }
    connect(respuesta, &QNetworkReply::finished, this, [this, respuesta, r]() {
        // abort() also ends in finished, so this one place releases the reply in all cases; the
        // test that follows then drops the answer of a client that has left.
        respuesta->deleteLater();
        if (!r->conectada()) {
            return;
        }
        const QVariant estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status means that no HTTP answer came: connection refused, time limit passed or the
        // reply broken off. An error status from PostgREST is a valid answer and goes on to the
        // client unchanged, body included.
        if (!estado.isValid()) {
            responder(r, jsonR(502, { { "message", "PostgREST no respondió" } }));
            return;
        }
        Respuesta x;
        x.estado = estado.toInt();
        x.cuerpo = respuesta->readAll();
        x.tipo = respuesta->rawHeader("Content-Type");
        // Only these reply headers are copied, besides the content type. Content-Length is left
        // out because responder() computes it from the body, and a second one could contradict it.
        for (const char* nombre : { "Content-Range", "Preference-Applied", "Location" }) {
            if (respuesta->hasRawHeader(nombre)) {
                x.cabeceras.append(qMakePair(QByteArray(nombre), respuesta->rawHeader(nombre)));
            }
        }
        responder(r, x);
    });
}
