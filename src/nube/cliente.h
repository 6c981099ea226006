#pragma once

// The app's own client for the hosted backend: the REST query interface of its Postgres database,
// e-mail and password authentication, object storage and backend functions, over one
// QNetworkAccessManager. It offers what the app calls and nothing more: no realtime channel (the app
// subscribes to nothing) and no PKCE exchange (it signs in with a password only).

#include "data/json.h"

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

// A login session. `venceEn` is the access token's expiry in seconds since the epoch.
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

// A database reply: the parsed body (a list of rows, one row, or a procedure's value) and, when the
// count was asked for, the exact number of rows that match regardless of paging.
struct RespuestaDb {
    std::shared_ptr<JsonDocumento> doc;
    const JsonValor* valor = nullptr;
    std::optional<qint64> total;

    // A null value when the body was empty.
    const JsonValor& json() const;
    // The number of rows of a list reply; 0 for anything else.
    rapidjson::SizeType cantidad() const;
    // The row at `i` of a list reply.
    const JsonValor& operator[](rapidjson::SizeType i) const { return json()[i]; }
};

// A list reply read row by row. A body that parses as a whole gives its rows from that one parse; only
// one that does not is split into its rows, each read on its own, so that a row that cannot be read
// (nested too deep, a number beyond a double) does not take the other rows with it.
struct FilasDb {
    struct Fila {
        const JsonValor* valor = nullptr; // null when the row could not be read
        QString error;                    // why not
        // Of a row that could not be read: its text columns in front of the first column that is not a
        // text ("tipo" and "id" before "datos"), by which it can still be named.
        QList<std::pair<QString, QString>> textos;
        QString texto(QStringView columna) const;
    };
    std::vector<std::shared_ptr<const JsonDocumento>> docs; // where the values live
    std::vector<Fila> filas;
    std::optional<qint64> total;
};

class ClienteNube;

// One request to a table, built step by step and sent by one of the calls after contar(). It is a value:
// the sending calls copy it, so a query may be sent, changed and sent again.
class ConsultaDb {
public:
    ConsultaDb(ClienteNube* cliente, QString tabla);

    // Named columns, "tipo, id, datos"; the blanks are dropped. All columns when never called.
    ConsultaDb& select(const QString& columnas);
    ConsultaDb& eq(const QString& columna, const QString& valor);
    ConsultaDb& in(const QString& columna, const QStringList& valores);
    // Rows whose number in `columna` is greater than `valor`.
    ConsultaDb& gt(const QString& columna, qint64 valor);
    // Adds one more sort key after the ones given before.
    ConsultaDb& orden(const QString& columna, bool ascendente = true);
    // Rows `desde` to `hasta`, both counted from 0 and included.
    ConsultaDb& rango(qint64 desde, qint64 hasta);
    // Asks for the exact count of matching rows (RespuestaDb::total).
    ConsultaDb& contar();

    // The matching rows, as a list.
    QCoro::Task<RespuestaDb> filas() const;
    // The same, read row by row (FilasDb).
    QCoro::Task<FilasDb> filasSueltas() const;
    // Exactly one row. No row, or more than one, fails with ErrorHttp (code "PGRST116").
    QCoro::Task<RespuestaDb> unaFila() const;
    // At most one row: none when nothing matches; more than one fails with ErrorHttp ("PGRST116").
    QCoro::Task<std::optional<RespuestaDb>> quizasUnaFila() const;
    // Sets the columns of `cambiosJson` (a JSON object) in every matching row and gives the rows as they
    // are now: an empty list means that no row was changed.
    QCoro::Task<RespuestaDb> actualizar(QByteArray cambiosJson) const;
    // Inserts the rows of `filasJson` (a JSON list of objects, key order kept), replacing those that
    // clash on the columns of `enConflicto` ("negocio_id,tipo,id").
    QCoro::Task<> upsert(QByteArray filasJson, QString enConflicto) const;
    // Deletes every matching row.
    QCoro::Task<> borrar() const;
    // The same, and gives the rows it deleted (the columns of select()).
    QCoro::Task<RespuestaDb> borrarYDevolver() const;

    // The address as it goes out (tests look at how the values were written).
    QUrl direccion() const;

private:
    static QCoro::Task<RespuestaDb> _filas(ConsultaDb c, bool una);
    static QCoro::Task<FilasDb> _sueltas(ConsultaDb c);
    struct Cruda; // an answer as it came, before it is parsed
    static QCoro::Task<Cruda> _leer(ConsultaDb c, bool una);
    static QCoro::Task<std::optional<RespuestaDb>> _quizas(ConsultaDb c);
    static QCoro::Task<RespuestaDb> _actualizar(ConsultaDb c, QByteArray cuerpo);
    static QCoro::Task<> _upsert(ConsultaDb c, QByteArray cuerpo, QString enConflicto);
    static QCoro::Task<Cruda> _borrar(ConsultaDb c, bool devolver);
    static QCoro::Task<> _borrarSinRespuesta(ConsultaDb c);
    static QCoro::Task<RespuestaDb> _borrarYDevolver(ConsultaDb c);
    QByteArray _consulta(bool conOrdenYRango) const;

    QPointer<ClienteNube> _cliente;
    QString _tabla;
    QString _select;
    QList<std::pair<QString, QString>> _filtros; // column, "op.value" unencoded
    QStringList _orden;
    std::optional<std::pair<qint64, qint64>> _rango;
    bool _contar = false;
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
    // request renews an expired session first.
    QCoro::Task<RespuestaHttp> enviar(Peticion p);
    QUrl url(const QString& ruta) const;

Q_SIGNALS:
    // A session began, was renewed or ended.
    void sesionCambiada();
    void renovacionTerminada(bool ok);

private:
    struct Renovacion;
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
