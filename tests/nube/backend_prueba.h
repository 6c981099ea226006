/*
 * Gives the tests blocking helpers around a backend that is already running. A test calls
 * leerBackend() first; it fills the one shared Backend from which the HTTP, control, SQL and
 * account helpers take their addresses and keys. Helpers that return bool or a status leave the
 * judgement to the caller, while those that build accounts throw, because a test cannot go on
 * without them. Canned failures set through falla() stay in the backend until sinFallas() clears
 * them.
 */
#pragma once

// The local backend of the CTest fixture, for the account and picture tests: its settings from nube.ini,
// the control API, new users and businesses, and direct SQL for what no API of the app may change.

#include "../nube/esperar.h"
#include "nube/cliente.h"
#include "nucleo/rutas.h"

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

#include <memory>
#include <stdexcept>

namespace prueba {

struct Backend {
    QString url;
    QString clave;
    // The secret that control() sends in the x-control header, not an address.
    QString control;
    QString pgHost;
    QString pgPort;
};

// A static inside an inline function is one object for the whole program, so a value read in one
// source file is seen by helpers used in another.
inline Backend& backend()
{
    static Backend b;
    return b;
}

inline bool leerBackend()
{
    // False means that the tests have no backend to talk to: the variable is unset, the file is
    // absent, or the URL, key or control secret is empty. The Postgres settings are not part of
    // that test; sql() needs them.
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
    return !b.url.isEmpty() && !b.clave.isEmpty() && !b.control.isEmpty();
}

inline QString correoNuevo(const char* quien = "cuenta")
{
    // The counter keeps addresses apart within a run and the random hex number keeps them apart
    // between runs, as the first account of every run would otherwise get the same name.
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
    // A local event loop turns the asynchronous request into a blocking call, and other events of
    // the test are handled meanwhile. Without an HTTP answer, such as on a refused connection, the
    // status attribute is missing and the result is 0.
    QEventLoop lazo;
    QObject::connect(r, &QNetworkReply::finished, &lazo, &QEventLoop::quit);
    lazo.exec();
    const int estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (respuesta)
        *respuesta = r->readAll();
    r->deleteLater();
    return estado;
}

inline bool control(const QByteArray& metodo, const QString& accion, const QByteArray& cuerpo = {})
{
    return peticion(metodo, backend().url + QStringLiteral("/control/v1/") + accion, cuerpo, nullptr,
                    {{"x-control", backend().control.toUtf8()}, {"Content-Type", "application/json"}})
        == 200;
}

inline bool falla(const QString& prefijo, int estado, const QByteArray& cuerpo = "{}")
{
    // The canned body travels as a text inside the JSON, so it has to be valid UTF-8; it need not
    // be JSON itself.
    QJsonObject o{{QStringLiteral("prefijo"), prefijo},
                  {QStringLiteral("estado"), estado},
                  {QStringLiteral("cuerpo"), QString::fromUtf8(cuerpo)},
                  {QStringLiteral("tipo"), QStringLiteral("application/json")}};
    return control("POST", QStringLiteral("falla"), QJsonDocument(o).toJson(QJsonDocument::Compact));
}

inline bool sinFallas() { return control("DELETE", QStringLiteral("falla")) && control("POST", QStringLiteral("reiniciar")); }

inline QString puertoCerrado()
{
    // The system picks a free port and the listener closes when the function returns, so a
    // connection to the address is refused unless another program takes the port in between.
    QTcpServer libre;
    libre.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("http://127.0.0.1:%1").arg(libre.serverPort());
}

// One statement as the database's superuser (roles and activity that only the backend's functions change).
inline bool sql(const QString& sentencia)
{
    QProcess p;
    // The statement is passed as one argument and no shell sees it, so quotes in it need no
    // escaping. A missing psql, an SQL error or a run of more than 20 seconds gives false.
    p.start(QStringLiteral("psql"), {QStringLiteral("-h"), backend().pgHost, QStringLiteral("-p"), backend().pgPort,
                                     QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-d"),
                                     QStringLiteral("postgres"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                     QStringLiteral("-qtAc"), sentencia});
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

inline Dueno duenoNuevo(const QString& nombreNegocio = QStringLiteral("Tienda de prueba"))
{
    Dueno d;
    d.cliente = std::make_unique<ClienteNube>(QUrl(backend().url), backend().clave);
    d.correo = correoNuevo("dueno");
    // Registering must open a session at once, because the call that creates the business below is
    // made as that user. The stored copy of the session is removed only after registering has
    // written it.
    const RegistroNube r = esperar(d.cliente->registrarse(d.correo, claveBuena, R"({"nombre":"Dueña"})"));
    if (!r.sesion)
        throw std::runtime_error("el registro no abrió sesión");
    d.usuario = r.usuario.id;
    olvidarSesionGuardada(*d.cliente);
    EscritorJson w;
    w.inicioObjeto();
    w.par("p_negocio", nombreNegocio);
    w.par("p_nombre", QStringLiteral("Dueña"));
    w.par("p_telefono", QStringLiteral("0414"));
    w.finObjeto();
    d.negocio = textoJson(esperar(d.cliente->rpc(QStringLiteral("crear_negocio"), w.resultado())).json());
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
    // The seller gets the shared password claveBuena, so a test can sign in as him with the
    // address it passed in. Any status but 200 throws with the backend's own text.
    const auto r = esperar(d.cliente->invocar(QStringLiteral("crear-vendedor"), QJsonDocument(o).toJson(QJsonDocument::Compact)));
    if (r.estado != 200)
        throw std::runtime_error("crear-vendedor: " + r.cuerpo.toStdString());
    return QJsonDocument::fromJson(r.cuerpo).object().value(u"id").toString();
}

} // namespace prueba
