#include "nube/cliente.h"

#include "nube/consulta_interno.h"

#include "data/fecha.h"
#include "base/rutas.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QUrlQuery>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>

#include <algorithm>

namespace {

QString utf8(const QByteArray& b) { return QString::fromUtf8(b); }

QByteArray cifrar(const QString& s) { return QUrl::toPercentEncoding(s); }

qint64 segundosAhora() { return fecha::ahora().micros() / FechaHora::microsPorSegundo; }

QString textoJsonDe(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (v.isObject())
        return utf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return utf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return QString();
}

QString primerTexto(const QJsonObject& o, std::initializer_list<const char*> claves)
{
    for (const char* c : claves) {
        const QJsonValue v = o.value(QLatin1String(c));
        if (!v.isNull() && !v.isUndefined()) {
            const QString t = textoJsonDe(v);
            if (!t.isEmpty())
                return t;
        }
    }
    return QString();
}

UsuarioNube usuarioDe(const QJsonObject& o)
{
    UsuarioNube u;
    u.id = o.value(u"id").toString();
    u.email = o.value(u"email").toString();
    u.datos = o.value(u"user_metadata").toObject();
    return u;
}

// Seconds of a JSON number, kept within a century either way so that a wild value cannot overflow.
qint64 segundosDe(const QJsonValue& v)
{
    constexpr double siglo = 100.0 * 366 * 24 * 3600;
    return static_cast<qint64>(std::clamp(v.toDouble(), -siglo, siglo));
}

// A session as the authentication service sends it, to a request that left when this device's clock
// read `pedida`, or as it is kept in the preferences (no `pedida`).
std::optional<SesionNube> sesionDe(const QJsonObject& o, std::optional<qint64> pedida)
{
    SesionNube s;
    s.tokenAcceso = o.value(u"access_token").toString();
    s.tokenRenovacion = o.value(u"refresh_token").toString();
    if (s.tokenAcceso.isEmpty() || s.tokenRenovacion.isEmpty())
        return std::nullopt;
    // The server's "expires_at" is read on the server's clock: on a device whose clock is a year behind
    // the token would look good for a year after the server stopped taking it. The token's life counted
    // on this device's own clock from when the request left cannot end later than the token does. The
    // kept session's "expires_at" is that reckoning, written by textoDeSesion.
    const QJsonValue vence = o.value(u"expires_at");
    const QJsonValue dura = o.value(u"expires_in");
    if (pedida && dura.isDouble())
        s.venceEn = *pedida + segundosDe(dura);
    else if (vence.isDouble())
        s.venceEn = segundosDe(vence);
    else if (dura.isDouble())
        s.venceEn = segundosAhora() + segundosDe(dura);
    s.usuario = usuarioDe(o.value(u"user").toObject());
    if (s.usuario.id.isEmpty())
        return std::nullopt;
    return s;
}

// "expires_at" holds this device's reckoning of the token's end (see sesionDe).
QByteArray textoDeSesion(const SesionNube& s)
{
    QJsonObject u;
    u.insert(u"id", s.usuario.id);
    u.insert(u"email", s.usuario.email);
    u.insert(u"user_metadata", s.usuario.datos);
    QJsonObject o;
    o.insert(u"access_token", s.tokenAcceso);
    o.insert(u"token_type", QStringLiteral("bearer"));
    o.insert(u"expires_at", static_cast<double>(s.venceEn));
    o.insert(u"refresh_token", s.tokenRenovacion);
    o.insert(u"user", u);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QJsonObject objetoDe(const QByteArray& cuerpo) { return QJsonDocument::fromJson(cuerpo).object(); }

// Keeps the preferences file readable by its owner only before a secret goes into it. QSettings writes
// through a save file that takes over the existing file's permissions, so setting them once up front
// also covers the write itself.
void soloDueno(const QString& archivo)
{
    QFile f(archivo);
    if (!f.exists() && f.open(QIODevice::WriteOnly))
        f.close();
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        qWarning().noquote() << QStringLiteral("Nube: no se pudieron restringir los permisos de %1").arg(archivo);
}

} // namespace

using consulta::exigirExito;
using consulta::respuestaDb;

// --- Errors -------------------------------------------------------------------------------------------

ErrorHttp::ErrorHttp(int estado_, QString codigo_, QString mensaje_, QString detalles_)
    : ErrorNube(QStringLiteral("HTTP %1%2: %3")
                    .arg(estado_)
                    .arg(codigo_.isEmpty() ? QString() : QStringLiteral(" ") + codigo_)
                    .arg(mensaje_)),
      estado(estado_), codigo(std::move(codigo_)), mensaje(std::move(mensaje_)), detalles(std::move(detalles_))
{
}

ErrorHttp errorDeRespuesta(int estado, const QByteArray& cuerpo)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(cuerpo, &pe);
    if (pe.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonObject o = doc.object();
        // The authentication service sends "code" as the status number and its own code apart.
        QString codigo = primerTexto(o, {"error_code"});
        if (codigo.isEmpty() && o.value(u"code").isString())
            codigo = o.value(u"code").toString();
        QString mensaje = primerTexto(o, {"message", "msg", "error_description"});
        if (codigo.isEmpty() && o.value(u"error").isString() && !mensaje.isEmpty())
            codigo = o.value(u"error").toString();
        if (mensaje.isEmpty())
            mensaje = primerTexto(o, {"error"});
        return ErrorHttp(estado, codigo, mensaje, primerTexto(o, {"details", "hint"}));
    }
    QString texto = utf8(cuerpo).trimmed();
    if (texto.size() > 200)
        texto = texto.left(200) + u'…';
    return ErrorHttp(estado, QString(), texto);
}

// --- ClienteNube ------------------------------------------------------------------------------------

ClienteNube::ClienteNube(const QUrl& urlBase, const QString& clave, QObject* parent)
    : QObject(parent), _base(urlBase), _clave(clave.toUtf8()), _red(new QNetworkAccessManager(this))
{
    renovacionAutomatica.setSingleShot(true);
    renovacionAutomatica.setTimerType(Qt::PreciseTimer);
    connect(&renovacionAutomatica, &QTimer::timeout, this, [this] { _renovarEnFondo(); });
}

ClienteNube::~ClienteNube() = default;

QString ClienteNube::claveSesion() const
{
    const QString host = _base.host();
    return QStringLiteral("sb-") + host.section(u'.', 0, 0) + QStringLiteral("-auth-token");
}

QUrl ClienteNube::url(const QString& ruta) const
{
    QUrl u = _base;
    QString camino = u.path();
    while (camino.endsWith(u'/'))
        camino.chop(1);
    u.setPath(camino + ruta);
    u.setQuery(QString());
    return u;
}

bool ClienteNube::sesionVencida() const
{
    return _sesion && _sesion->venceEn - margenVencimiento.count() <= segundosAhora();
}

namespace {

// The database's refusal of an access token past its end (PostgREST: 401 PGRST301 "JWT expired").
bool tokenVencido(const ClienteNube::RespuestaHttp& r)
{
    return r.estado == 401
        && errorDeRespuesta(r.estado, r.cuerpo).mensaje.contains(u"JWT expired", Qt::CaseInsensitive);
}

} // namespace

QCoro::Task<ClienteNube::RespuestaHttp> ClienteNube::enviar(Peticion p)
{
    QPointer<ClienteNube> yo(this);
    if ((p.servicio == Servicio::Db || p.servicio == Servicio::Storage) && sesionVencida()) {
        try {
            co_await renovarSesion(true);
        } catch (const std::exception& e) {
            // The request goes out with the old token; the server then says what it thinks of it.
            qWarning().noquote() << QStringLiteral("Nube: no se pudo renovar la sesión: ")
                                        + QString::fromUtf8(e.what());
        }
        if (!yo)
            throw ErrorNube(QStringLiteral("el cliente de la nube ya no existe"));
    }
    const std::optional<QString> token = _sesion && p.servicio != Servicio::Auth
                                           ? std::optional<QString>(_sesion->tokenAcceso)
                                           : std::nullopt;
    RespuestaHttp h = co_await _enviarUnaVez(p);
    if (!yo)
        throw ErrorNube(QStringLiteral("el cliente de la nube ya no existe"));
    // This device's reckoning of the token's life can still be wrong (its clock was set back after the
    // token came): the database's word that the token expired renews the session once, and the request
    // goes again. The database refused it before doing anything, so nothing is done twice.
    if (p.servicio == Servicio::Db && token && tokenVencido(h)) {
        if (_sesion && _sesion->tokenAcceso == *token) {
            try {
                co_await renovarSesion(true);
            } catch (const std::exception& e) {
                qWarning().noquote() << QStringLiteral("Nube: no se pudo renovar la sesión: ")
                                            + QString::fromUtf8(e.what());
                co_return h;
            }
            if (!yo)
                throw ErrorNube(QStringLiteral("el cliente de la nube ya no existe"));
        }
        // Renewed here, or by another request meanwhile.
        if (_sesion && _sesion->tokenAcceso != *token)
            h = co_await _enviarUnaVez(p);
    }
    co_return h;
}

QCoro::Task<ClienteNube::RespuestaHttp> ClienteNube::_enviarUnaVez(Peticion p)
{
    QPointer<ClienteNube> yo(this);
    QNetworkRequest req(p.url);
    req.setRawHeader("apikey", _clave);
    const bool conUsuario = _sesion && (p.servicio != Servicio::Auth || p.comoUsuario);
    if (conUsuario)
        req.setRawHeader("Authorization", "Bearer " + _sesion->tokenAcceso.toUtf8());
    else if (p.servicio != Servicio::Funciones)
        req.setRawHeader("Authorization", "Bearer " + _clave);
    for (const auto& [nombre, valor] : std::as_const(p.cabeceras))
        req.setRawHeader(nombre, valor);
    req.setTransferTimeout(0);

    QPointer<QNetworkReply> r = _red->sendCustomRequest(req, p.metodo, p.cuerpo);
    // A transfer timeout only limits silence; a server that trickles bytes must not hold a request.
    bool vencida = false;
    QTimer limiteTotal;
    limiteTotal.setSingleShot(true);
    connect(&limiteTotal, &QTimer::timeout, r.data(), [&vencida, rr = r.data()] {
        vencida = true;
        rr->abort();
    });
    limiteTotal.start(limite);
    co_await r.data();
    limiteTotal.stop();
    if (!yo || !r)
        throw ErrorNube(QStringLiteral("el cliente de la nube ya no existe"));
    r->deleteLater();

    const QString donde = p.url.host() + u':' + QString::number(p.url.port(p.url.scheme() == u"https" ? 443 : 80));
    if (vencida)
        throw ErrorConexion(
            QStringLiteral("ClientException: the request to %1 timed out after %2 ms").arg(donde).arg(limite.count()));
    const QVariant estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!estado.isValid()) {
        switch (r->error()) {
        case QNetworkReply::ConnectionRefusedError:
            throw ErrorConexion(QStringLiteral("ClientException: Connection refused (%1)").arg(donde));
        case QNetworkReply::HostNotFoundError:
            throw ErrorConexion(QStringLiteral("ClientException: Failed host lookup: '%1'").arg(p.url.host()));
        case QNetworkReply::TimeoutError:
            throw ErrorConexion(QStringLiteral("ClientException: the connection to %1 timed out").arg(donde));
        default:
            // Qt's own text names the whole address, query included; the enum name is enough.
            throw ErrorConexion(
                QStringLiteral("ClientException: Connection failed (%1, %2)")
                    .arg(QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(r->error())))
                    .arg(donde));
        }
    }

    RespuestaHttp h;
    h.estado = estado.toInt();
    h.cuerpo = r->readAll();
    h.tipo = r->rawHeader("Content-Type");
    h.rango = r->rawHeader("Content-Range");
    h.errorRelay = r->rawHeader("x-relay-error").trimmed().toLower() == "true";
    co_return h;
}

QCoro::Task<RespuestaDb> ClienteNube::rpc(QString nombre, QByteArray parametrosJson)
{
    Peticion p;
    p.servicio = Servicio::Db;
    p.metodo = "POST";
    p.url = url(QStringLiteral("/rest/v1/rpc/") + nombre);
    p.cabeceras << std::pair<QByteArray, QByteArray>("Content-Profile", "public")
                << std::pair<QByteArray, QByteArray>("Content-Type", "application/json");
    p.cuerpo = std::move(parametrosJson);
    const RespuestaHttp r = co_await enviar(std::move(p));
    exigirExito(r);
    co_return respuestaDb(r);
}

// --- Authentication ---------------------------------------------------------------------------------

namespace {

QByteArray credenciales(const QString& email, const QString& clave, const QByteArray* datos = nullptr)
{
    EscritorJson w;
    w.inicioObjeto();
    w.par("email", email);
    w.par("password", clave);
    if (datos != nullptr) {
        w.clave("data");
        JsonDocumento d;
        try {
            parsearJson(d, *datos);
        } catch (const ErrorLectura&) {
            throw ErrorNube(QStringLiteral("los datos del usuario no son JSON"));
        }
        if (!d.IsObject())
            throw ErrorNube(QStringLiteral("los datos del usuario no son un objeto JSON"));
        d.Accept(w.escritor());
    }
    w.finObjeto();
    return w.resultado();
}

ClienteNube::Peticion peticionAuth(const QUrl& url, QByteArray metodo, QByteArray cuerpo)
{
    ClienteNube::Peticion p;
    p.servicio = ClienteNube::Servicio::Auth;
    p.metodo = std::move(metodo);
    p.url = url;
    p.cuerpo = std::move(cuerpo);
    if (!p.cuerpo.isEmpty())
        p.cabeceras << std::pair<QByteArray, QByteArray>("Content-Type", "application/json;charset=UTF-8");
    return p;
}

void exigirExitoAuth(const ClienteNube::RespuestaHttp& r)
{
    if (r.estado < 200 || r.estado > 299) {
        const ErrorHttp e = errorDeRespuesta(r.estado, r.cuerpo);
        throw ErrorAuth(e.estado, e.codigo, e.mensaje, e.detalles);
    }
}

} // namespace

QCoro::Task<RegistroNube> ClienteNube::registrarse(QString email, QString clave, QByteArray datosJson)
{
    QPointer<ClienteNube> yo(this);
    const qint64 pedida = segundosAhora();
    const RespuestaHttp r = co_await enviar(peticionAuth(url(QStringLiteral("/auth/v1/signup")), "POST",
                                                         credenciales(email, clave, &datosJson)));
    exigirExitoAuth(r);
    const QJsonObject o = objetoDe(r.cuerpo);
    RegistroNube reg;
    // With a session the reply is the session; while the e-mail waits for confirmation it is the user
    // itself (older servers wrap it under "user").
    if (std::optional<SesionNube> s = sesionDe(o, pedida)) {
        reg.usuario = s->usuario;
        reg.sesion = s;
        if (yo)
            _fijarSesion(std::move(s));
    } else {
        reg.usuario = usuarioDe(o.value(u"user").isObject() ? o.value(u"user").toObject() : o);
        if (reg.usuario.id.isEmpty())
            throw ErrorNube(QStringLiteral("el registro respondió sin usuario"));
    }
    co_return reg;
}

QCoro::Task<SesionNube> ClienteNube::entrarConClave(QString email, QString clave)
{
    QPointer<ClienteNube> yo(this);
    QUrl u = url(QStringLiteral("/auth/v1/token"));
    u.setQuery(QStringLiteral("grant_type=password"));
    const qint64 pedida = segundosAhora();
    const RespuestaHttp r = co_await enviar(peticionAuth(u, "POST", credenciales(email, clave)));
    exigirExitoAuth(r);
    std::optional<SesionNube> s = sesionDe(objetoDe(r.cuerpo), pedida);
    if (!s)
        throw ErrorNube(QStringLiteral("el inicio de sesión respondió sin sesión"));
    if (yo)
        _fijarSesion(s);
    co_return *s;
}

QCoro::Task<UsuarioNube> ClienteNube::usuario()
{
    if (!_sesion)
        throw ErrorNube(QStringLiteral("no hay sesión abierta"));
    Peticion p = peticionAuth(url(QStringLiteral("/auth/v1/user")), "GET", {});
    p.comoUsuario = true;
    const RespuestaHttp r = co_await enviar(std::move(p));
    exigirExitoAuth(r);
    UsuarioNube u = usuarioDe(objetoDe(r.cuerpo));
    if (u.id.isEmpty())
        throw ErrorNube(QStringLiteral("el servidor respondió sin usuario"));
    co_return u;
}

QCoro::Task<> ClienteNube::salir()
{
    if (!_sesion)
        co_return;
    const QByteArray token = _sesion->tokenAcceso.toUtf8();
    _fijarSesion(std::nullopt);

    QUrl u = url(QStringLiteral("/auth/v1/logout"));
    u.setQuery(QStringLiteral("scope=global"));
    Peticion p = peticionAuth(u, "POST", {});
    // The session is already gone here; the server is told with the token it had.
    p.cabeceras << std::pair<QByteArray, QByteArray>("Authorization", "Bearer " + token);
    const RespuestaHttp r = co_await enviar(std::move(p));
    // A token the server no longer knows is as signed out as it gets.
    if (r.estado == 401 || r.estado == 403 || r.estado == 404)
        co_return;
    exigirExitoAuth(r);
}

struct ClienteNube::Renovacion {
    std::exception_ptr error;
    bool rechazada = false;       // the server refused the refresh token
    bool paraUnaPeticion = false; // some caller has a request waiting to go out with the session
};

QCoro::Task<> ClienteNube::renovarSesion(bool paraUnaPeticion)
{
    if (_renovacion) {
        const std::shared_ptr<Renovacion> enCurso = _renovacion;
        enCurso->paraUnaPeticion = enCurso->paraUnaPeticion || paraUnaPeticion;
        co_await qCoro(this, &ClienteNube::renovacionTerminada);
        if (enCurso->error)
            std::rethrow_exception(enCurso->error);
        co_return;
    }
    QPointer<ClienteNube> yo(this);
    auto propia = std::make_shared<Renovacion>();
    propia->paraUnaPeticion = paraUnaPeticion;
    _renovacion = propia;
    try {
        co_await _pedirRenovacion(propia);
    } catch (...) {
        propia->error = std::current_exception();
    }
    if (yo) {
        _renovacion.reset();
        // That session cannot come back; but a request waiting for it goes out with it all the same.
        if (propia->rechazada && !propia->paraUnaPeticion)
            _fijarSesion(std::nullopt);
        Q_EMIT renovacionTerminada(!propia->error);
    }
    if (propia->error)
        std::rethrow_exception(propia->error);
}

QCoro::Task<> ClienteNube::_pedirRenovacion(std::shared_ptr<Renovacion> renovacion)
{
    if (!_sesion)
        throw ErrorNube(QStringLiteral("no hay sesión que renovar"));
    QPointer<ClienteNube> yo(this);
    const quint64 generacion = _generacion;
    EscritorJson w;
    w.inicioObjeto();
    w.par("refresh_token", _sesion->tokenRenovacion);
    w.finObjeto();
    QUrl u = url(QStringLiteral("/auth/v1/token"));
    u.setQuery(QStringLiteral("grant_type=refresh_token"));
    const qint64 pedida = segundosAhora();
    const RespuestaHttp r = co_await enviar(peticionAuth(u, "POST", w.resultado()));
    if (!yo)
        throw ErrorNube(QStringLiteral("el cliente de la nube ya no existe"));
    // Signed out or signed in again meanwhile: this answer belongs to a session that is gone.
    if (generacion != _generacion)
        co_return;
    if (r.estado < 200 || r.estado > 299) {
        const ErrorHttp e = errorDeRespuesta(r.estado, r.cuerpo);
        renovacion->rechazada = r.estado >= 400 && r.estado < 500 && r.estado != 408 && r.estado != 429;
        throw ErrorAuth(e.estado, e.codigo, e.mensaje, e.detalles);
    }
    std::optional<SesionNube> s = sesionDe(objetoDe(r.cuerpo), pedida);
    if (!s)
        throw ErrorNube(QStringLiteral("la renovación respondió sin sesión"));
    _fijarSesion(std::move(s));
}

QCoro::Task<> ClienteNube::_renovarEnFondo()
{
    if (!_sesion)
        co_return;
    // A renewal already on the wire belongs to its caller, which reports its outcome.
    if (_renovacion)
        co_return;
    // A caller may have renewed it meanwhile; then only the next expiry is waited for.
    if (!sesionVencida()) {
        _programarRenovacion();
        co_return;
    }
    try {
        co_await renovarSesion();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Nube: no se pudo renovar la sesión: ") + QString::fromUtf8(e.what());
    }
}

void ClienteNube::_fijarSesion(std::optional<SesionNube> sesion)
{
    _sesion = std::move(sesion);
    ++_generacion;
    _guardarSesion();
    _programarRenovacion();
    Q_EMIT sesionCambiada();
}

void ClienteNube::_guardarSesion()
{
    const auto prefs = rutas::preferencias();
    if (_sesion) {
        soloDueno(prefs->fileName());
        prefs->setValue(claveSesion(), QString::fromUtf8(textoDeSesion(*_sesion)));
    } else {
        prefs->remove(claveSesion());
    }
    prefs->sync();
    if (prefs->status() != QSettings::NoError)
        qWarning().noquote() << QStringLiteral("Nube: no se pudo guardar la sesión en las preferencias (%1)")
                                    .arg(prefs->fileName());
}

void ClienteNube::_programarRenovacion()
{
    renovacionAutomatica.stop();
    if (!_sesion)
        return;
    const qint64 faltan = _sesion->venceEn - margenVencimiento.count() - segundosAhora();
    renovacionAutomatica.start(std::chrono::milliseconds(std::clamp<qint64>(faltan, 0, 24 * 3600) * 1000));
}

void ClienteNube::restaurarSesion()
{
    const auto prefs = rutas::preferencias();
    const QVariant guardada = prefs->value(claveSesion());
    if (!guardada.isValid())
        return;
    std::optional<SesionNube> s = sesionDe(objetoDe(guardada.toString().toUtf8()), std::nullopt);
    if (!s) {
        qWarning().noquote() << QStringLiteral("Nube: la sesión guardada no se pudo leer; se descarta");
        _fijarSesion(std::nullopt);
        return;
    }
    // Keeps the file's permissions right for a session written before they were enforced.
    soloDueno(prefs->fileName());
    _sesion = std::move(s);
    ++_generacion;
    _programarRenovacion();
    Q_EMIT sesionCambiada();
}

// --- Storage ----------------------------------------------------------------------------------------

namespace {

// An object path with each segment percent-encoded; "." and ".." segments and empty ones are refused, so
// a path can never name something outside its bucket.
QString caminoObjeto(const QString& bucket, const QString& ruta)
{
    QStringList segmentos{bucket};
    segmentos += ruta.split(u'/');
    QString camino;
    for (const QString& s : std::as_const(segmentos)) {
        if (s.isEmpty() || s == u"." || s == u"..")
            throw ErrorNube(QStringLiteral("ruta de objeto no válida: %1/%2").arg(bucket, ruta));
        camino += u'/' + QString::fromLatin1(cifrar(s));
    }
    return camino;
}

} // namespace

QCoro::Task<QString> ClienteNube::subir(QString bucket, QString ruta, QByteArray bytes, QString tipoContenido)
{
    Peticion p;
    p.servicio = Servicio::Storage;
    p.metodo = "POST";
    p.url = QUrl(url(QString()).toString() + QStringLiteral("/storage/v1/object") + caminoObjeto(bucket, ruta),
                 QUrl::StrictMode);
    p.cabeceras << std::pair<QByteArray, QByteArray>("Content-Type", tipoContenido.toUtf8())
                << std::pair<QByteArray, QByteArray>("x-upsert", "false")
                << std::pair<QByteArray, QByteArray>("cache-control", "max-age=3600");
    p.cuerpo = std::move(bytes);
    const RespuestaHttp r = co_await enviar(std::move(p));
    exigirExito(r);
    const QString clave = objetoDe(r.cuerpo).value(u"Key").toString();
    co_return clave.isEmpty() ? bucket + u'/' + ruta : clave;
}

QCoro::Task<> ClienteNube::quitar(QString bucket, QStringList rutas)
{
    for (const QString& r : std::as_const(rutas))
        caminoObjeto(bucket, r);
    Peticion p;
    p.servicio = Servicio::Storage;
    p.metodo = "DELETE";
    if (bucket.isEmpty() || bucket == u"." || bucket == u"..")
        throw ErrorNube(QStringLiteral("nombre de bucket no válido"));
    p.url = QUrl(url(QString()).toString() + QStringLiteral("/storage/v1/object/")
                     + QString::fromLatin1(cifrar(bucket)),
                 QUrl::StrictMode);
    p.cabeceras << std::pair<QByteArray, QByteArray>("Content-Type", "application/json");
    EscritorJson w;
    w.inicioObjeto();
    w.clave("prefixes");
    w.inicioLista();
    for (const QString& r : std::as_const(rutas))
        w.texto(r);
    w.finLista();
    w.finObjeto();
    p.cuerpo = w.resultado();
    const RespuestaHttp r = co_await enviar(std::move(p));
    exigirExito(r);
}

QString ClienteNube::urlPublica(const QString& bucket, const QString& ruta) const
{
    return url(QString()).toString() + QStringLiteral("/storage/v1/object/public") + caminoObjeto(bucket, ruta);
}

// --- Functions --------------------------------------------------------------------------------------

QCoro::Task<ClienteNube::RespuestaFuncion> ClienteNube::invocar(QString nombre, QByteArray cuerpoJson)
{
    Peticion p;
    p.servicio = Servicio::Funciones;
    p.metodo = "POST";
    p.url = QUrl(url(QString()).toString() + QStringLiteral("/functions/v1/") + QString::fromLatin1(cifrar(nombre)),
                 QUrl::StrictMode);
    p.cabeceras << std::pair<QByteArray, QByteArray>("Content-Type", "application/json");
    p.cuerpo = std::move(cuerpoJson);
    const RespuestaHttp r = co_await enviar(std::move(p));
    co_return RespuestaFuncion{r.estado, r.tipo, r.cuerpo, r.errorRelay};
}
