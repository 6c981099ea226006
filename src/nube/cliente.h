#pragma once

// The app's own client for the hosted backend: the REST query interface of its Postgres database,
// e-mail and password authentication, object storage and backend functions, over one
// QNetworkAccessManager. It offers what the app calls and nothing more: no realtime channel (the app
// subscribes to nothing) and no PKCE exchange (it signs in with a password only).

#include "data/archivo/json.h"
#include "nube/consulta.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

class QNetworkAccessManager;

// Any failed backend call. The text is for logs and the sync status; it never holds a key, a token, a
// password or a request body.
class ErrorNube : public std::runtime_error {
public:
    explicit ErrorNube(const QString& texto) : std::runtime_error(texto.toStdString()) {}
    QString texto() const { return QString::fromUtf8(what()); }
};

// The server could not be reached, or did not answer within the time limit. Its text always starts
// with "ClientException: " and names the cause in the words the shell's cloud notice looks for
// ("Connection refused", "Failed host lookup", "timed out", "Connection failed").
class ErrorConexion : public ErrorNube {
public:
    using ErrorNube::ErrorNube;
};

// The server answered with an error status. `codigo` is the service's own error code ("PGRST116",
// "invalid_credentials", "23505", …) or "" when it sent none; `mensaje` its message.
class ErrorHttp : public ErrorNube {
public:
    ErrorHttp(int estado, QString codigo, QString mensaje, QString detalles = {});
    int estado;
    QString codigo;
    QString mensaje;
    QString detalles;
};

// An error answer of the authentication service (wrong password, unconfirmed e-mail, taken e-mail, weak
// password, spent refresh token). The account service turns its `mensaje` into the user's words.
class ErrorAuth : public ErrorHttp {
public:
    using ErrorHttp::ErrorHttp;
};

struct UsuarioNube {
    QString id;
    QString email;
    QJsonObject datos; // the user data given at sign-up ("nombre")
};

// A login session. `venceEn` is the access token's expiry in seconds since the epoch, on this device's
// clock (reckoned from the token's life when it came, whatever the server's clock says).
struct SesionNube {
    QString tokenAcceso;
    QString tokenRenovacion;
    qint64 venceEn = 0;
    UsuarioNube usuario;
};

// A sign-up: the new user, and a session unless the backend waits for the e-mail to be confirmed.
struct RegistroNube {
    UsuarioNube usuario;
    std::optional<SesionNube> sesion;
};

class ClienteNube : public QObject {
    Q_OBJECT
public:
    // `urlBase` is the project's address without a trailing slash; `clave` the publishable key.
    ClienteNube(const QUrl& urlBase, const QString& clave, QObject* parent = nullptr);
    ~ClienteNube() override;

    // The preference under which the session is kept: "sb-", the first label of the host, "-auth-token".
    QString claveSesion() const;

    // --- Database -----------------------------------------------------------------------------------
    ConsultaDb desde(const QString& tabla) { return ConsultaDb(this, tabla); }
    // A remote procedure of the schema "public", with its named parameters as a JSON object.
    QCoro::Task<RespuestaDb> rpc(QString nombre, QByteArray parametrosJson = QByteArrayLiteral("{}"));

    // --- Authentication -----------------------------------------------------------------------------
    // `datosJson` is the user data as a JSON object ({"nombre": …}).
    QCoro::Task<RegistroNube> registrarse(QString email, QString clave, QByteArray datosJson);
    QCoro::Task<SesionNube> entrarConClave(QString email, QString clave);
    // The signed-in user as the server knows it now.
    QCoro::Task<UsuarioNube> usuario();
    // Ends the session: it is forgotten here and removed from the preferences first, so that it is gone
    // even when the server cannot be reached; then the server is told. A failure of that last step
    // reaches the caller, which may ignore it.
    QCoro::Task<> salir();
    // Renews the session with its refresh token. Only one renewal is on the wire at a time: a call made
    // while one runs waits for it and shares its outcome. A failure to reach the server keeps the
    // session. A refresh token that the server refuses ends it, unless the renewal was asked for by a
    // request about to go out (`paraUnaPeticion`): that request goes on with the old session, and the
    // server says what it thinks of it; a user is never signed out in the middle of a call.
    QCoro::Task<> renovarSesion(bool paraUnaPeticion = false);

    std::optional<SesionNube> sesion() const { return _sesion; }
    // True when the access token expires within `margenVencimiento`.
    bool sesionVencida() const;
    // Takes the session kept in the preferences, if any (at start-up). A stored session that is about to
    // expire is renewed in the background.
    void restaurarSesion();

    // --- Storage ------------------------------------------------------------------------------------
    // Stores `bytes` under `ruta` in `bucket`; an existing object is never overwritten (the server's
    // refusal arrives as ErrorHttp). Gives the object's key.
    QCoro::Task<QString> subir(QString bucket, QString ruta, QByteArray bytes, QString tipoContenido);
    QCoro::Task<> quitar(QString bucket, QStringList rutas);
    QString urlPublica(const QString& bucket, const QString& ruta) const;

    // --- Functions ----------------------------------------------------------------------------------
    struct RespuestaFuncion {
        int estado = 0;
        QByteArray tipo; // the Content-Type
        QByteArray cuerpo;
        bool errorRelay = false; // the relay in front of the functions reported the failure
    };
    // POSTs `cuerpoJson` to the function. Any answer is given back; only an unreachable server or the
    // time limit throws (ErrorConexion). It does not renew the session first: Nube::funcion does.
    QCoro::Task<RespuestaFuncion> invocar(QString nombre, QByteArray cuerpoJson);

    // The whole time a request may take, from sending to the last byte; tests shorten it.
    std::chrono::milliseconds limite{30000};
    // How long before its expiry a token counts as expired.
    std::chrono::seconds margenVencimiento{30};
    // Renews the session shortly before it expires; tests fire it.
    QTimer renovacionAutomatica;

    // ---------------------------------------------------------------------------------------------
    enum class Servicio { Db, Auth, Storage, Funciones };
    struct Peticion {
        Servicio servicio = Servicio::Db;
        QByteArray metodo = "GET";
        QUrl url;
        QList<std::pair<QByteArray, QByteArray>> cabeceras;
        QByteArray cuerpo;
        bool comoUsuario = false; // an auth call made on behalf of the signed-in user
    };
    struct RespuestaHttp {
        int estado = 0;
        QByteArray cuerpo;
        QByteArray tipo;
        QByteArray rango;
        bool errorRelay = false;
    };
    // Sends one request with the key and the login as each service wants them. A database or storage
    // request renews an expired session first; a database request the server turns away for an expired
    // token renews the session and goes once more.
    QCoro::Task<RespuestaHttp> enviar(Peticion p);
    QUrl url(const QString& ruta) const;

Q_SIGNALS:
    // A session began, was renewed or ended.
    void sesionCambiada();
    void renovacionTerminada(bool ok);

private:
    struct Renovacion;
    QCoro::Task<RespuestaHttp> _enviarUnaVez(Peticion p);
    QCoro::Task<> _pedirRenovacion(std::shared_ptr<Renovacion> renovacion);
    QCoro::Task<> _renovarEnFondo();
    void _fijarSesion(std::optional<SesionNube> sesion);
    void _guardarSesion();
    void _programarRenovacion();

    QUrl _base;
    QByteArray _clave;
    QNetworkAccessManager* _red = nullptr;
    std::optional<SesionNube> _sesion;
    quint64 _generacion = 0; // changes with every sign-in, renewal and sign-out

    std::shared_ptr<Renovacion> _renovacion;
};

// The error the server sent, read from its body: PostgREST's {"code","message","details"}, the
// authentication service's {"error_code","msg"} or {"error","error_description"}, storage's
// {"error","message"}, or plain text.
ErrorHttp errorDeRespuesta(int estado, const QByteArray& cuerpo);
