// Cloud sync against the real local backend. Each test makes its own owner and business; the two
// installations of a business (owner and seller) are two Stores, two clients and two engines in this
// one process.

#include "entorno_prueba.h"
#include "esperar.h"
#include "data/json.h"
#include "data/persistencia.h"
#include "data/store.h"
#include "nube/cliente.h"
#include "nube/nube.h"
#include "nube/sincronizador.h"
#include "nucleo/rutas.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using prueba::esperar;
using namespace std::chrono_literals;

namespace {

struct Backend {
    QString url;
    QString clave;
    QString control;
};
Backend g_backend;

const QString claveBuena = QStringLiteral("clave-segura-9");

QString correoNuevo()
{
    static int n = 0;
    return QStringLiteral("sync%1-%2@prueba.test").arg(++n).arg(QRandomGenerator::global()->generate(), 0, 16);
}

bool control(const QByteArray& metodo, const QString& accion, const QByteArray& cuerpo = {})
{
    QNetworkAccessManager red;
    QNetworkRequest req(QUrl(g_backend.url + QStringLiteral("/control/v1/") + accion));
    req.setRawHeader("x-control", g_backend.control.toUtf8());
    req.setRawHeader("Content-Type", "application/json");
    QNetworkReply* r = red.sendCustomRequest(req, metodo, cuerpo);
    QEventLoop lazo;
    QObject::connect(r, &QNetworkReply::finished, &lazo, &QEventLoop::quit);
    lazo.exec();
    const int estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r->deleteLater();
    return estado == 200;
}

// One installation: its own Store (on the business's workspace, never written to disk unless asked),
// its own client and session, its own engine.
struct Instalacion {
    std::unique_ptr<Store> store;
    std::unique_ptr<ClienteNube> cliente;
    std::unique_ptr<Sincronizador> sync;
    QStringList trabajos;
    QList<std::pair<QString, int>> peticiones; // operation + kind, rows

    Instalacion(const QString& negocio)
    {
        store = std::make_unique<Store>(Store::Semilla::ninguna);
        store->espacio = negocio;
        store->esDemo = false;
        cliente = std::make_unique<ClienteNube>(QUrl(g_backend.url), g_backend.clave);
        ClienteNube* c = cliente.get();
        sync = std::make_unique<Sincronizador>(*store, [c] { return c; });
        // No upload behind a test's back: tests that want the debounce shorten it.
        sync->_espera.setInterval(1h);
        QObject::connect(sync.get(), &Sincronizador::trabajoTerminado, sync.get(),
            [this](const QString& t) { trabajos << t; });
        QObject::connect(sync.get(), &Sincronizador::peticion, sync.get(),
            [this](const QString& op, const QString& tipo, int n) { peticiones.push_back({op + u' ' + tipo, n}); });
    }
    ~Instalacion()
    {
        sync.reset();
        store.reset();
    }
    QList<int> filasDe(const QString& operacion) const
    {
        QList<int> r;
        for (const auto& [op, n] : peticiones)
            if (op == operacion)
                r << n;
        return r;
    }
};

std::shared_ptr<Cliente> cliente(const QString& id, const QString& nombre)
{
    auto c = std::make_shared<Cliente>();
    c->id = id;
    c->nombre = nombre;
    return c;
}

QStringList nombres(const Lista<Cliente>& l)
{
    QStringList r;
    for (const auto& c : l)
        r << c->id + u'=' + c->nombre;
    return r;
}

// A new owner with a business, signed in on `inst`'s client.
QString duenoNuevo(Instalacion& inst, QString* correo = nullptr)
{
    const QString email = correoNuevo();
    if (correo)
        *correo = email;
    const RegistroNube r = esperar(inst.cliente->registrarse(email, claveBuena, R"({"nombre":"Dueña"})"));
    if (!r.sesion)
        throw std::runtime_error("el registro no abrió sesión");
    const RespuestaDb id = esperar(inst.cliente->rpc(QStringLiteral("crear_negocio"),
        R"({"p_negocio":"Tienda","p_nombre":"Dueña","p_telefono":"0414"})"));
    return textoJson(id.json());
}

// Rows of kind "cliente" put straight into the table by the owner's client: `n` of them, ids c0000…
void sembrarClientes(ClienteNube& c, const QString& negocio, int n)
{
    for (int desde = 0; desde < n; desde += 500) {
        EscritorJson w;
        w.inicioLista();
        for (int i = desde; i < std::min(n, desde + 500); ++i) {
            w.inicioObjeto();
            w.par("negocio_id", negocio);
            w.par("tipo", "cliente");
            const QString id = QStringLiteral("c%1").arg(i, 4, 10, QLatin1Char('0'));
            w.par("id", id);
            w.clave("datos");
            w.inicioObjeto();
            w.par("id", id);
            w.par("nombre", QStringLiteral("Cliente %1").arg(i));
            w.finObjeto();
            w.clave("vendedor_id");
            w.nulo();
            w.finObjeto();
        }
        w.finLista();
        esperar(c.desde(QStringLiteral("registros")).upsert(w.resultado(), QStringLiteral("negocio_id,tipo,id")));
    }
}

QString nombreRemoto(ClienteNube& c, const QString& negocio, const QString& tipo, const QString& id)
{
    const auto r = esperar(c.desde(QStringLiteral("registros"))
                               .select(QStringLiteral("datos"))
                               .eq(QStringLiteral("negocio_id"), negocio)
                               .eq(QStringLiteral("tipo"), tipo)
                               .eq(QStringLiteral("id"), id)
                               .quizasUnaFila());
    return r ? json::texto(r->json()["datos"], "nombre") : QStringLiteral("<ninguna>");
}

} // namespace

class TstSincronizador : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> _entorno;

private Q_SLOTS:
    void initTestCase()
    {
        const QString ini = qEnvironmentVariable("TENDALIA_NUBE_INI");
        if (ini.isEmpty())
            QSKIP("sin backend local (TENDALIA_NUBE_INI)");
        QSettings s(ini, QSettings::IniFormat);
        g_backend.url = s.value(QStringLiteral("nube/url")).toString();
        g_backend.clave = s.value(QStringLiteral("nube/clave")).toString();
        g_backend.control = s.value(QStringLiteral("nube/control")).toString();
        QVERIFY(!g_backend.url.isEmpty());
    }
    void init()
    {
        _entorno = std::make_unique<EntornoPrueba>();
        QVERIFY(control("POST", QStringLiteral("reiniciar")));
    }
    void cleanup()
    {
        control("POST", QStringLiteral("reiniciar"));
        _entorno.reset();
    }

    // --- Kinds and fingerprints -------------------------------------------------------------------

    void idDeMovimiento()
    {
        Movimiento m;
        m.productoId = QStringLiteral("p1");
        m.fecha = FechaHora::desdeMicros(1735787045678901);
        QCOMPARE(idMovimiento(m), QStringLiteral("p1-1735787045678901"));
        m.fecha = FechaHora::desdeMicros(1735787045678902);
        QCOMPARE(idMovimiento(m), QStringLiteral("p1-1735787045678902"));
        m.fecha = FechaHora::desdeMicros(-5);
        QCOMPARE(idMovimiento(m), QStringLiteral("p1--5"));
    }

    void tiposEnOrden()
    {
        QStringList t;
        for (const TipoSync* k : tiposSync())
            t << k->tipo;
        QCOMPARE(t, QStringList({"categoria", "producto", "proveedor", "cliente", "pedido", "deuda", "abono",
                        "compra", "movimiento", "gasto", "tarea", "meta", "empleado", "notificacion"}));
    }

    void huellaDelTextoReescrito()
    {
        QCOMPARE(huella("a"), QStringLiteral("0cc175b9c0f1b6a831c399e269772661"));
        QVERIFY(huella(R"({"id":"c1","nombre":"A"})") != huella(R"({"nombre":"A","id":"c1"})"));
        // A row whose keys come in another order is read and written again before hashing.
        const TipoSync* k = tipoSync(QStringLiteral("cliente"));
        JsonDocumento d;
        parsearJson(d, QByteArray(R"({"nombre":"A","id":"c1"})"));
        QCOMPARE(huella(k->texto(k->leer(d))), huella(toJson(*cliente("c1", "A"))));
    }

    void juntarProducto_data()
    {
        QTest::addColumn<QByteArray>("remoto");
        QTest::addColumn<QList<QByteArray>>("movimientos");
        QTest::addColumn<double>("stock");
        QTest::addColumn<QString>("tallas");
        QTest::newRow("sin tallas") << QByteArray(R"({"id":"p1","nombre":"R","stock":10.0})")
                                    << QList<QByteArray>{R"({"p":"p1","tipo":"salida","cantidad":4.0,"fecha":"2025-01-01T10:00:00"})",
                                           R"({"p":"p1","tipo":"entrada","cantidad":1.0,"fecha":"2025-01-01T11:00:00"})"}
                                    << 7.0 << QString();
        QTest::newRow("con tallas") << QByteArray(R"({"id":"p1","nombre":"R","stock":7.0,"tallas":{"S":2.0,"M":5.0}})")
                                    << QList<QByteArray>{R"({"p":"p1","t":"L","tipo":"entrada","cantidad":2.0,"fecha":"2025-01-01T11:00:00"})",
                                           R"({"p":"p1","t":"S","tipo":"salida","cantidad":3.0,"fecha":"2025-01-01T10:00:00"})"}
                                    << 5.0 << QStringLiteral("S=0,M=5");
        QTest::newRow("ajuste y otro producto") << QByteArray(R"({"id":"p1","nombre":"R","stock":10.0})")
                                    << QList<QByteArray>{R"({"p":"p2","tipo":"salida","cantidad":4.0,"fecha":"2025-01-01T10:00:00"})",
                                           R"({"p":"p1","tipo":"ajuste","cantidad":3.0,"fecha":"2025-01-01T11:00:00"})"}
                                    << 3.0 << QString();
        QTest::newRow("sin pendientes") << QByteArray(R"({"id":"p1","nombre":"R","stock":4.0,"tallas":{"S":4.0}})")
                                    << QList<QByteArray>{} << 4.0 << QStringLiteral("S=4");
    }
    void juntarProducto()
    {
        QFETCH(QByteArray, remoto);
        QFETCH(QList<QByteArray>, movimientos);
        QFETCH(double, stock);
        QFETCH(QString, tallas);
        auto local = std::make_shared<Producto>();
        local->id = QStringLiteral("p1");
        local->nombre = QStringLiteral("Local");
        local->precioBase = 3;
        local->stock = 99;
        JsonDocumento d;
        parsearJson(d, remoto);
        const auto r = productoDe(d);
        Lista<Movimiento> movs;
        for (const QByteArray& m : movimientos) {
            JsonDocumento dm;
            parsearJson(dm, m);
            movs.push_back(movimientoDe(dm));
        }
        const auto p = ::juntarProducto(local, *r, movs, {});
        QCOMPARE(p.get(), local.get());
        QCOMPARE(p->nombre, QStringLiteral("Local"));
        QCOMPARE(p->precioBase, 3.0);
        QCOMPARE(p->stock, stock);
        QStringList t;
        for (const auto& [talla, n] : p->tallas)
            t << talla + u'=' + QString::number(n);
        QCOMPARE(t.join(u','), tallas);
    }

    // --- The merge table ------------------------------------------------------------------------------
    // base: the record as both sides last agreed on it; "local"/"remoto": a change on one side.

    void mezcla_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("conHuella");
        QTest::addColumn<QString>("local");  // "", "base", "local"
        QTest::addColumn<QString>("remoto"); // "", "base", "remoto", "ilegible"
        QTest::addColumn<bool>("dueno");
        QTest::addColumn<QString>("queda");  // the name kept, "" for none
        QTest::addColumn<bool>("huellaQueda");

        for (const QString& tipo : {QStringLiteral("cliente"), QStringLiteral("producto")}) {
            const QByteArray t = tipo.toUtf8() + ": ";
            const QString ambos = tipo == u"producto" ? QStringLiteral("local") : QStringLiteral("remoto");
            QTest::newRow(t + "sin huella, solo local") << tipo << false << "local" << "" << true << "local" << false;
            QTest::newRow(t + "sin huella, ambos") << tipo << false << "local" << "remoto" << true << "remoto" << true;
            QTest::newRow(t + "sin huella, solo remoto") << tipo << false << "" << "remoto" << true << "remoto" << true;
            QTest::newRow(t + "igual, remoto ausente") << tipo << true << "base" << "" << true << "" << false;
            QTest::newRow(t + "igual, remoto igual") << tipo << true << "base" << "base" << true << "base" << true;
            QTest::newRow(t + "igual, remoto cambiado") << tipo << true << "base" << "remoto" << true << "remoto" << true;
            QTest::newRow(t + "cambiado, remoto ausente") << tipo << true << "local" << "" << true << "" << false;
            QTest::newRow(t + "cambiado, remoto igual") << tipo << true << "local" << "base" << true << "local" << true;
            QTest::newRow(t + "cambiado, remoto cambiado") << tipo << true << "local" << "remoto" << true << ambos << true;
            QTest::newRow(t + "borrado aquí, remoto igual") << tipo << true << "" << "base" << true << "" << true;
            QTest::newRow(t + "borrado en vendedor, remoto igual") << tipo << true << "" << "base" << false << "base" << true;
            QTest::newRow(t + "borrado aquí, remoto cambiado") << tipo << true << "" << "remoto" << true << "remoto" << true;
            QTest::newRow(t + "ilegible") << tipo << true << "local" << "ilegible" << true << "local" << false;
        }
    }
    void mezcla()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, conHuella);
        QFETCH(QString, local);
        QFETCH(QString, remoto);
        QFETCH(bool, dueno);
        QFETCH(QString, queda);
        QFETCH(bool, huellaQueda);

        Store store(Store::Semilla::ninguna);
        Sincronizador s(store, [] { return nullptr; });
        const bool producto = tipo == u"producto";
        // The product: 10 in stock at base; the local side sold 2 (a movement not uploaded yet), the
        // remote side received 10.
        const auto texto = [&](const QString& nombre) {
            if (producto)
                return QStringLiteral(R"({"id":"x1","nombre":"%1","stock":%2})")
                    .arg(nombre, nombre == u"local" ? "8.0" : nombre == u"remoto" ? "20.0" : "10.0")
                    .toUtf8();
            return QStringLiteral(R"({"id":"x1","nombre":"%1"})").arg(nombre).toUtf8();
        };
        const TipoSync* k = tipoSync(tipo);
        if (!local.isEmpty()) {
            JsonDocumento d;
            parsearJson(d, texto(local));
            if (producto)
                store.productos.push_back(productoDe(d));
            else
                store.clientes.push_back(clienteDe(d));
        }
        if (producto && local == u"local") {
            auto m = std::make_shared<Movimiento>();
            m->productoId = QStringLiteral("x1");
            m->tipo = TipoMovimiento::salida;
            m->cantidad = 2;
            m->fecha = FechaHora::desdeMicros(1);
            store.movimientos.push_back(m);
        }
        // Started for another workspace, so that nothing is downloaded, and stopped again: the engine keeps
        // knowing whose installation it is.
        esperar(s.iniciar(dueno, QStringLiteral("otro")));
        s.detener();
        if (conHuella) {
            JsonDocumento d;
            parsearJson(d, texto(QStringLiteral("base")));
            s.huellas()[tipo].insert(QStringLiteral("x1"), huella(k->texto(k->leer(d))));
        }
        FilasRemotas filas;
        if (remoto == u"ilegible")
            filas.agregar(tipo, QStringLiteral("x1"), QByteArray(R"({"nombre":"sin id"})"));
        else if (!remoto.isEmpty())
            filas.agregar(tipo, QStringLiteral("x1"), texto(remoto));
        esperar(s.aplicar(std::move(filas)));

        QString nombre;
        double stock = -1;
        if (producto && !store.productos.empty()) {
            nombre = store.productos.front()->nombre;
            stock = store.productos.front()->stock;
            QCOMPARE(store.productos.size(), std::size_t(1));
        } else if (!producto && !store.clientes.empty()) {
            nombre = store.clientes.front()->nombre;
            QCOMPARE(store.clientes.size(), std::size_t(1));
        }
        QCOMPARE(nombre, queda);
        QCOMPARE(s.huellas().value(tipo).contains(QStringLiteral("x1")), huellaQueda);
        if (huellaQueda && remoto != u"base" && !remoto.isEmpty()) {
            JsonDocumento d;
            parsearJson(d, texto(remoto));
            QCOMPARE(s.huellas().value(tipo).value(QStringLiteral("x1")), huella(k->texto(k->leer(d))));
        }
        if (producto && queda == u"local" && remoto == u"remoto")
            QCOMPARE(stock, 18.0); // the remote 20 less the pending sale of 2
    }
};

QTEST_GUILESS_MAIN(TstSincronizador)
#include "tst_sincronizador.moc"
