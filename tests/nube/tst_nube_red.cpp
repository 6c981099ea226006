// What the client puts on the wire, seen by a recording stand-in server on a loopback port: the key and
// login headers of each service, how filter values are written, and the wording of failures to reach a
// server. What the real backend makes of it is tst_nube's part.

#include "entorno_prueba.h"
#include "nube/cliente.h"
#include "nube/nube.h"
#include "esperar.h"
#include "servidor_local.h"
#include "base/rutas.h"

#include <QCoro/QCoroTask>

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <memory>

// Records every request and answers it with `estado` and the body set for the longest matching path
// prefix (or `{}`); with `retener` it never answers.
class Grabadora : public ServidorLocal {
public:
    QList<PeticionVista> vistas;
    QHash<QByteArray, QByteArray> cuerpos;
    int estado = 200;
    bool retener = false;

private:
    void atender(QTcpSocket* s, const PeticionVista& p) override
    {
        vistas << p;
        if (retener)
            return;
        QByteArray cuerpo = "{}";
        qsizetype mejor = -1;
        for (auto it = cuerpos.cbegin(); it != cuerpos.cend(); ++it) {
            if (p.destino.startsWith(it.key()) && it.key().size() > mejor) {
                mejor = it.key().size();
                cuerpo = it.value();
            }
        }
        responder(s, estado, cuerpo);
    }
};

namespace {

const QString clave = QStringLiteral("sb_publishable_PRUEBAprueba0123456789abcdefghi");

QByteArray sesionFalsa(const char* token, qint64 venceEn)
{
    return QByteArray(R"({"access_token":")") + token + R"(","token_type":"bearer","expires_in":3600,"expires_at":)"
         + QByteArray::number(venceEn) + R"(,"refresh_token":"renueva-)" + token
         + R"(","user":{"id":"u-1","email":"a@b.c","user_metadata":{"nombre":"Ana"}}})";
}

qint64 dentroDeUnaHora() { return QDateTime::currentSecsSinceEpoch() + 3600; }

} // namespace

class TstNubeRed : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> _entorno;

    // Sends one request of each service and gives what the server saw, in this order: database,
    // procedure, storage upload, storage removal, function, current user (only with a session).
    static QList<PeticionVista> unaDeCada(ClienteNube& c, Grabadora& g)
    {
        g.vistas.clear();
        prueba::esperar(c.desde(QStringLiteral("registros")).select(QStringLiteral("id")).filas());
        prueba::esperar(c.rpc(QStringLiteral("enlace_catalogo")));
        prueba::esperar(c.subir(QStringLiteral("imagenes"), QStringLiteral("n/logo/a.webp"), "x",
                                QStringLiteral("image/webp")));
        prueba::esperar(c.quitar(QStringLiteral("imagenes"), {QStringLiteral("n/logo/a.webp")}));
        prueba::esperar(c.invocar(QStringLiteral("reportar"), "{}"));
        if (c.sesion())
            prueba::esperar(c.usuario());
        return g.vistas;
    }

private Q_SLOTS:
    void init()
    {
        _entorno.reset();
        _entorno = std::make_unique<EntornoPrueba>();
    }
    void cleanup()
    {
        Nube::olvidar();
        _entorno.reset();
    }

    void cabecerasSinSesion()
    {
        Grabadora g;
        ClienteNube c(QUrl(g.url()), clave);
        const QList<PeticionVista> v = unaDeCada(c, g);
        QCOMPARE(v.size(), 5);
        for (const PeticionVista& p : v)
            QCOMPARE(p.cabeceras.value("apikey"), clave.toUtf8());
        // Database and storage carry the key as the bearer; a function call carries no login at all.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(v[i].cabeceras.value("authorization"), "Bearer " + clave.toUtf8());
        QVERIFY(!v[4].cabeceras.contains("authorization"));

        // The authentication service gets the key as the bearer when nobody is signed in.
        g.cuerpos.insert("/auth/v1/token", sesionFalsa("tokA", dentroDeUnaHora()));
        g.vistas.clear();
        prueba::esperar(c.entrarConClave(QStringLiteral("a@b.c"), QStringLiteral("secreta1")));
        QCOMPARE(g.vistas.size(), 1);
        QCOMPARE(g.vistas[0].destino, "/auth/v1/token?grant_type=password");
        QCOMPARE(g.vistas[0].cabeceras.value("authorization"), "Bearer " + clave.toUtf8());
    }

    void cabecerasConSesion()
    {
        Grabadora g;
        ClienteNube c(QUrl(g.url()), clave);
        g.cuerpos.insert("/auth/v1/token", sesionFalsa("tokA", dentroDeUnaHora()));
        g.cuerpos.insert("/auth/v1/user", R"({"id":"u-1","email":"a@b.c"})");
        prueba::esperar(c.entrarConClave(QStringLiteral("a@b.c"), QStringLiteral("secreta1")));
        const QList<PeticionVista> v = unaDeCada(c, g);
        QCOMPARE(v.size(), 6);
        for (const PeticionVista& p : v) {
            QCOMPARE(p.cabeceras.value("apikey"), clave.toUtf8());
            QCOMPARE(p.cabeceras.value("authorization"), QByteArray("Bearer tokA"));
        }

        // The renewal is not made on the user's behalf: it carries the key and the refresh token.
        g.cuerpos.insert("/auth/v1/token", sesionFalsa("tokB", dentroDeUnaHora()));
        g.vistas.clear();
        prueba::esperar(c.renovarSesion());
        QCOMPARE(g.vistas.size(), 1);
        QCOMPARE(g.vistas[0].destino, "/auth/v1/token?grant_type=refresh_token");
        QCOMPARE(g.vistas[0].cabeceras.value("authorization"), "Bearer " + clave.toUtf8());
        QCOMPARE(QJsonDocument::fromJson(g.vistas[0].cuerpo).object().value(u"refresh_token").toString(),
                 QStringLiteral("renueva-tokA"));
        QCOMPARE(c.sesion()->tokenAcceso, QStringLiteral("tokB"));

        // Signing out is, with the user's own token.
        g.vistas.clear();
        prueba::esperar(c.salir());
        QCOMPARE(g.vistas.size(), 1);
        QCOMPARE(g.vistas[0].destino, "/auth/v1/logout?scope=global");
        QCOMPARE(g.vistas[0].cabeceras.value("authorization"), QByteArray("Bearer tokB"));
    }

    void consultaEnElCable()
    {
        Grabadora g;
        ClienteNube c(QUrl(g.url()), clave);
        g.estado = 200;
        g.cuerpos.insert("/rest/v1/registros", "[]");
        prueba::esperar(c.desde(QStringLiteral("registros"))
                            .select(QStringLiteral("tipo, id, datos"))
                            .eq(QStringLiteral("negocio_id"), QStringLiteral("1+1 a,b"))
                            .in(QStringLiteral("id"), {QStringLiteral("x\"y"), QStringLiteral("c\\d")})
                            .orden(QStringLiteral("tipo"), false)
                            .orden(QStringLiteral("id"), false)
                            .rango(1000, 1999)
                            .contar()
                            .filas());
        QCOMPARE(g.vistas.size(), 1);
        const PeticionVista& p = g.vistas[0];
        // "+" must travel as %2B (the server reads a bare "+" as a blank); list elements are quoted with
        // '"' and '\' escaped.
        QCOMPARE(p.destino, QByteArray("/rest/v1/registros?select=tipo%2Cid%2Cdatos&negocio_id=eq.1%2B1%20a%2Cb"
                                       "&id=in.%28%22x%5C%22y%22%2C%22c%5C%5Cd%22%29&order=tipo.desc%2Cid.desc"
                                       "&offset=1000&limit=1000"));
        QCOMPARE(p.cabeceras.value("prefer"), QByteArray("count=exact"));
        QCOMPARE(p.cabeceras.value("accept-profile"), QByteArray("public"));

        g.vistas.clear();
        prueba::esperar(c.desde(QStringLiteral("registros")).upsert("[]", QStringLiteral("negocio_id, tipo, id")));
        QCOMPARE(g.vistas[0].metodo, QByteArray("POST"));
        QCOMPARE(g.vistas[0].destino, QByteArray("/rest/v1/registros?on_conflict=negocio_id%2Ctipo%2Cid"));
        QCOMPARE(g.vistas[0].cabeceras.value("prefer"), QByteArray("resolution=merge-duplicates,return=minimal"));

        g.vistas.clear();
        prueba::esperar(c.desde(QStringLiteral("negocios"))
                            .eq(QStringLiteral("id"), QStringLiteral("n1"))
                            .actualizar(R"({"catalogo_moneda":"ves"})"));
        QCOMPARE(g.vistas[0].metodo, QByteArray("PATCH"));
        QCOMPARE(g.vistas[0].destino, QByteArray("/rest/v1/negocios?id=eq.n1"));
        QCOMPARE(g.vistas[0].cabeceras.value("prefer"), QByteArray("return=representation"));
        QCOMPARE(g.vistas[0].cuerpo, QByteArray(R"({"catalogo_moneda":"ves"})"));

        g.vistas.clear();
        prueba::esperar(
            c.desde(QStringLiteral("registros")).eq(QStringLiteral("tipo"), QStringLiteral("cliente")).borrar());
        QCOMPARE(g.vistas[0].metodo, QByteArray("DELETE"));
        QCOMPARE(g.vistas[0].destino, QByteArray("/rest/v1/registros?tipo=eq.cliente"));
    }

    void sinServidor_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("puerto cerrado") << QString() << QStringLiteral("ClientException: Connection refused");
        QTest::newRow("nombre inexistente")
            << QStringLiteral("https://no-existe.invalid") << QStringLiteral("ClientException: Failed host lookup");
        QTest::newRow("sin respuesta") << QStringLiteral("retener") << QStringLiteral("timed out after 50 ms");
    }

    // A server out of reach is told apart from a server that says no, by the words the cloud notice
    // looks for.
    void sinServidor()
    {
        QFETCH(QString, url);
        QFETCH(QString, esperado);
        Grabadora g;
        QString destino = url;
        if (url.isEmpty()) {
            QTcpServer libre;
            libre.listen(QHostAddress::LocalHost, 0);
            destino = QStringLiteral("http://127.0.0.1:%1").arg(libre.serverPort());
        } else if (url == u"retener") {
            g.retener = true;
            destino = g.url();
        }
        ClienteNube c{QUrl(destino), clave};
        // Only the held reply is meant to run out of time; a refused port or a failed lookup must be
        // told by its own words even when a loaded machine resolves slowly.
        c.limite = url == u"retener" ? std::chrono::milliseconds(50) : std::chrono::milliseconds(10000);
        const QRegularExpression sinConexion(QStringLiteral("Socket|host lookup|Connection|ClientException|timed out"));
        try {
            prueba::esperar(c.desde(QStringLiteral("registros")).filas());
            QFAIL("no falló");
        } catch (const ErrorConexion& e) {
            QVERIFY2(e.texto().contains(esperado), qPrintable(e.texto()));
            QVERIFY(sinConexion.match(e.texto()).hasMatch());
        }
    }

    void rechazoDelServidor()
    {
        Grabadora g;
        g.estado = 401;
        g.cuerpos.insert("/rest/v1/", R"({"code":"PGRST301","details":null,"hint":null,"message":"JWT expired"})");
        ClienteNube c(QUrl(g.url()), clave);
        try {
            prueba::esperar(c.desde(QStringLiteral("registros")).filas());
            QFAIL("no falló");
        } catch (const ErrorHttp& e) {
            QCOMPARE(e.estado, 401);
            QCOMPARE(e.codigo, QStringLiteral("PGRST301"));
            QCOMPARE(e.mensaje, QStringLiteral("JWT expired"));
            const QRegularExpression sinConexion(
                QStringLiteral("Socket|host lookup|Connection|ClientException|timed out"));
            QVERIFY2(!sinConexion.match(e.texto()).hasMatch(), qPrintable(e.texto()));
        }
    }

    void iniciarDesdeAjustes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<bool>("lista");
        QTest::newRow("vacía") << QString() << clave << false;
        QTest::newRow("sin clave") << QStringLiteral("https://abc.supabase.co") << QString() << false;
        QTest::newRow("http a otra máquina") << QStringLiteral("http://abc.supabase.co") << clave << false;
        QTest::newRow("no es dirección") << QStringLiteral("https://") << clave << false;
        QTest::newRow("https") << QStringLiteral("https://abc.supabase.co/") << clave << true;
        QTest::newRow("http local") << QStringLiteral("http://127.0.0.1:5") << clave << true;
    }

    void iniciarDesdeAjustes()
    {
        QFETCH(QString, url);
        QFETCH(QString, clave);
        QFETCH(bool, lista);
        // A session stored earlier is only given while the backend is ready.
        {
            const auto prefs = rutas::preferencias();
            prefs->setValue(lista && url.startsWith(u"https") ? QStringLiteral("sb-abc-auth-token")
                                                              : QStringLiteral("sb-127-auth-token"),
                            QString::fromUtf8(sesionFalsa("guardado", dentroDeUnaHora())));
        }
        QVERIFY(!Nube::lista());
        QVERIFY(!Nube::sesion());
        if (!lista)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^Nube: no se pudo iniciar Supabase: .+")));
        prueba::esperar(Nube::iniciar(url, clave));
        QCOMPARE(Nube::lista(), lista);
        QCOMPARE(bool(Nube::sesion()), lista);
        if (lista) {
            QCOMPARE(Nube::sesion()->usuario.id, QStringLiteral("u-1"));
            // A second start changes nothing.
            prueba::esperar(Nube::iniciar(QString(), QString()));
            QVERIFY(Nube::lista());
        } else {
            QVERIFY_THROWS_EXCEPTION(ErrorNube, Nube::db());
        }
    }
};

QTEST_GUILESS_MAIN(TstNubeRed)
#include "tst_nube_red.moc"
