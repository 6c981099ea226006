#pragma once

// The local backend of the CTest fixture, for the cloud, sync, account and picture tests: its settings
// from nube.ini, the control API, new users and businesses, and direct SQL for what no API of the app
// may change.

#include "esperar.h"
#include "cuenta/cuenta_service.h"
#include "nube/cliente.h"
#include "nube/nube.h"
#include "base/rutas.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTcpServer>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace prueba {

struct Backend {
    QString url;
    QString clave;
    QString control;
    QString pgHost;
    QString pgPort;
    QByteArray jwtSecret;
};

inline Backend& backend()
{
    static Backend b;
    return b;
}

inline bool leerBackend()
{
    const QByteArray ini = qgetenv("TENDALIA_NUBE_INI");
    if (ini.isEmpty() || !QFile::exists(QString::fromLocal8Bit(ini)))
        return false;
    QSettings s(QString::fromLocal8Bit(ini), QSettings::IniFormat);
    Backend& b = backend();
    b.url = s.value(QStringLiteral("nube/url")).toString();
    b.clave = s.value(QStringLiteral("nube/clave")).toString();
    b.control = s.value(QStringLiteral("nube/control")).toString();
    b.pgHost = s.value(QStringLiteral("nube/pg_host")).toString();
    b.pgPort = s.value(QStringLiteral("nube/pg_port")).toString();
    b.jwtSecret = s.value(QStringLiteral("nube/jwt_secret")).toString().toUtf8();
    return !b.url.isEmpty() && !b.clave.isEmpty() && !b.control.isEmpty();
}

inline QString correoNuevo(const char* quien = "cuenta")
{
    static int n = 0;
    return QStringLiteral("%1%2-%3@prueba.test")
        .arg(QString::fromLatin1(quien))
        .arg(++n)
        .arg(QRandomGenerator::global()->generate(), 0, 16);
}

inline const QString claveBuena = QStringLiteral("clave-segura-9");

inline int peticion(const QByteArray& metodo, const QString& url, const QByteArray& cuerpo = {},
                    QByteArray* respuesta = nullptr, const QList<std::pair<QByteArray, QByteArray>>& cabeceras = {})
{
    QNetworkAccessManager red;
    QNetworkRequest req{QUrl(url)};
    for (const auto& [k, v] : cabeceras)
        req.setRawHeader(k, v);
    QNetworkReply* r = red.sendCustomRequest(req, metodo, cuerpo);
    QEventLoop lazo;
    QObject::connect(r, &QNetworkReply::finished, &lazo, &QEventLoop::quit);
    lazo.exec();
    const int estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (respuesta)
        *respuesta = r->readAll();
    r->deleteLater();
    return estado;
}

// One request to the gateway's control API; true when it answers 200.
inline bool control(const QByteArray& metodo, const QString& accion, const QByteArray& cuerpo = {})
{
    const int estado = peticion(metodo, backend().url + QStringLiteral("/control/v1/") + accion, cuerpo, nullptr,
                                {{"x-control", backend().control.toUtf8()}, {"Content-Type", "application/json"}});
    if (estado != 200)
        qWarning("control %s: HTTP %d", qPrintable(accion), estado);
    return estado == 200;
}

// A fault on one path prefix, which no other test program uses: `estado` 0 keeps the real answer's
// status, `relay` passes the request on before answering, `retrasoMs` holds the answer back.
inline bool falla(const QString& prefijo, int estado, const QByteArray& cuerpo = "{}",
                  const QByteArray& tipo = "application/json", bool relay = false, int retrasoMs = 0)
{
    QJsonObject o;
    o.insert(u"prefijo", prefijo);
    if (estado > 0)
        o.insert(u"estado", estado);
    o.insert(u"cuerpo", QString::fromUtf8(cuerpo));
    if (!tipo.isEmpty())
        o.insert(u"tipo", QString::fromUtf8(tipo));
    o.insert(u"relay", relay);
    o.insert(u"retraso_ms", retrasoMs);
    return control("POST", QStringLiteral("falla"), QJsonDocument(o).toJson(QJsonDocument::Compact));
}

inline bool sinFallas()
{
    return control("DELETE", QStringLiteral("falla")) && control("POST", QStringLiteral("reiniciar"));
}

inline QString puertoCerrado()
{
    QTcpServer libre;
    libre.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("http://127.0.0.1:%1").arg(libre.serverPort());
}

// One statement as the database's superuser (roles and activity that only the backend's functions change).
inline bool sql(const QString& sentencia)
{
    QProcess p;
    p.start(QStringLiteral("psql"),
            {QStringLiteral("-h"), backend().pgHost, QStringLiteral("-p"), backend().pgPort, QStringLiteral("-U"),
             QStringLiteral("postgres"), QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-v"),
             QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-qtAc"), sentencia});
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A client of a test's own writes its session where the app keeps its own; the app must not take it
// for its sign-in.
inline void olvidarSesionGuardada(const ClienteNube& c) { rutas::preferencias()->remove(c.claveSesion()); }

// A signed-in owner of a new business on a client of its own (not the app's).
struct Dueno {
    std::unique_ptr<ClienteNube> cliente;
    QString correo;
    QString negocio;
    QString usuario;
};

// Signs `correo` up on `c`, which stays signed in, and opens a business of that owner; gives the
// business id, and the owner's user id in `usuario`.
inline QString negocioNuevo(ClienteNube& c, const QString& correo, const QString& nombreNegocio,
                            QString* usuario = nullptr)
{
    const RegistroNube r = esperar(c.registrarse(correo, claveBuena, R"({"nombre":"Dueña"})"));
    if (!r.sesion)
        throw std::runtime_error("el registro no abrió sesión");
    if (usuario)
        *usuario = r.usuario.id;
    EscritorJson w;
    w.inicioObjeto();
    w.par("p_negocio", nombreNegocio);
    w.par("p_nombre", QStringLiteral("Dueña"));
    w.par("p_telefono", QStringLiteral("0414"));
    w.finObjeto();
    return textoJson(esperar(c.rpc(QStringLiteral("crear_negocio"), w.resultado())).json());
}

inline Dueno duenoNuevo(const QString& nombreNegocio = QStringLiteral("Tienda de prueba"))
{
    Dueno d;
    d.cliente = std::make_unique<ClienteNube>(QUrl(backend().url), backend().clave);
    d.correo = correoNuevo("dueno");
    d.negocio = negocioNuevo(*d.cliente, d.correo, nombreNegocio, &d.usuario);
    olvidarSesionGuardada(*d.cliente);
    return d;
}

// The app's backend client started anew on `url` (the gateway when empty).
inline void iniciarNube(const QString& url = {})
{
    Nube::olvidar();
    esperar(Nube::iniciar(url.isEmpty() ? backend().url : url, backend().clave));
}

// A new owner of a new business, signed in on the app's backend client at `url` (the gateway when empty)
// through `cuenta` as the login screen does: the business's workspace opens and its sync starts. A
// refusal fails the test.
inline Dueno duenoEnLaApp(CuentaService& cuenta, const QString& nombreNegocio = QStringLiteral("Tienda de prueba"),
                          const QString& url = {})
{
    Dueno d = duenoNuevo(nombreNegocio);
    iniciarNube(url);
    [&] { QVERIFY(Nube::lista()); }();
    const std::optional<QString> error = esperar(cuenta.entrar(d.correo, claveBuena));
    [&] { QVERIFY2(!error, qPrintable(error.value_or(QString()))); }();
    [&] { QVERIFY(cuenta.enNube); }();
    [&] { QCOMPARE(cuenta.negocioId, std::optional<QString>(d.negocio)); }();
    return d;
}

// A seller of the owner's business, made by the owner's "crear-vendedor"; gives the seller's user id.
inline QString vendedorNuevo(Dueno& d, const QString& correo, double comision = 7.5)
{
    QJsonObject o{{QStringLiteral("nombre"), QStringLiteral("Vero Vendedora")},
                  {QStringLiteral("email"), correo},
                  {QStringLiteral("clave"), claveBuena},
                  {QStringLiteral("telefono"), QStringLiteral("0412-1")},
                  {QStringLiteral("comision"), comision},
                  {QStringLiteral("activo"), true}};
    const auto r = esperar(d.cliente->invocar(QStringLiteral("crear-vendedor"),
                                              QJsonDocument(o).toJson(QJsonDocument::Compact)));
    if (r.estado != 200)
        throw std::runtime_error("crear-vendedor: " + r.cuerpo.toStdString());
    return QJsonDocument::fromJson(r.cuerpo).object().value(u"id").toString();
}

} // namespace prueba
