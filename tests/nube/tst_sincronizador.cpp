// Cloud sync against the real local backend. Each test makes its own owner and business; the two
// installations of a business (owner and seller) are two Stores, two clients and two engines in this
// one process.

#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "backend_prueba.h"
#include "data/archivo/json.h"
#include "data/archivo/persistencia.h"
#include "data/store.h"
#include "nube/cliente.h"
#include "nube/nube.h"
#include "nube/sincronizador.h"
#include "base/rutas.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using prueba::backend;
using prueba::claveBuena;
using prueba::control;
using prueba::esperar;
using namespace std::chrono_literals;

namespace {

QString correoNuevo() { return prueba::correoNuevo("sync"); }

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
        cliente = std::make_unique<ClienteNube>(QUrl(backend().url), backend().clave);
        ClienteNube* c = cliente.get();
        sync = std::make_unique<Sincronizador>(*store, [c] { return c; });
        // No upload behind a test's back: tests that want the debounce shorten it.
        sync->_espera.setInterval(1h);
        QObject::connect(sync.get(), &Sincronizador::trabajoTerminado, sync.get(),
                         [this](const QString& t) { trabajos << t; });
        QObject::connect(sync.get(), &Sincronizador::peticion, sync.get(),
                         [this](const QString& op, const QString& tipo, int n) {
                             peticiones.push_back({op + u' ' + tipo, n});
                         });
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
    return registro(Cliente{.id = id, .nombre = nombre});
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
    return prueba::negocioNuevo(*inst.cliente, email, QStringLiteral("Tienda"));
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

// A second device of the owner of `a`'s business, signed in with the same login, after its first download.
std::unique_ptr<Instalacion> otroDispositivo(const QString& negocio, const QString& correo)
{
    auto b = std::make_unique<Instalacion>(negocio);
    esperar(b->cliente->entrarConClave(correo, claveBuena));
    prueba::olvidarSesionGuardada(*b->cliente);
    esperar(b->sync->iniciar(true, negocio));
    return b;
}

std::shared_ptr<Pedido> pedido(const QString& id, const char* fecha)
{
    JsonDocumento d;
    parsearJson(d, QStringLiteral(R"({"id":"%1","numero":1,"fecha":"%2"})").arg(id, QLatin1StringView(fecha)).toUtf8());
    return pedidoDe(d);
}

QStringList ids(const Lista<Pedido>& l)
{
    QStringList r;
    for (const auto& p : l)
        r << p->id;
    return r;
}

// The row's `datos` as the backend holds it; none when there is no such row.
std::optional<QJsonObject> datosRemotos(ClienteNube& c, const QString& negocio, const QString& tipo, const QString& id)
{
    const auto r = esperar(c.desde(QStringLiteral("registros"))
                               .select(QStringLiteral("datos"))
                               .eq(QStringLiteral("negocio_id"), negocio)
                               .eq(QStringLiteral("tipo"), tipo)
                               .eq(QStringLiteral("id"), id)
                               .quizasUnaFila());
    if (!r)
        return std::nullopt;
    EscritorJson w;
    r->json()["datos"].Accept(w.escritor());
    return QJsonDocument::fromJson(w.resultado()).object();
}

QString nombreRemoto(ClienteNube& c, const QString& negocio, const QString& tipo, const QString& id)
{
    const std::optional<QJsonObject> datos = datosRemotos(c, negocio, tipo, id);
    return datos ? datos->value(u"nombre").toString() : QStringLiteral("<ninguna>");
}

} // namespace

class TstSincronizador : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> _entorno;

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("TENDALIA_NUBE_INI"))
            QSKIP("sin backend local (TENDALIA_NUBE_INI)");
        QVERIFY(prueba::leerBackend());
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
        QCOMPARE(t, QStringList({"categoria", "producto", "proveedor", "cliente", "pedido", "deuda", "abono", "compra",
                                 "movimiento", "gasto", "tarea", "meta", "empleado", "notificacion"}));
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
        QTest::newRow("sin tallas")
            << QByteArray(R"({"id":"p1","nombre":"R","stock":10.0})")
            << QList<QByteArray>{R"({"p":"p1","tipo":"salida","cantidad":4.0,"fecha":"2025-01-01T10:00:00"})",
                                 R"({"p":"p1","tipo":"entrada","cantidad":1.0,"fecha":"2025-01-01T11:00:00"})"}
            << 7.0 << QString();
        QTest::newRow("con tallas")
            << QByteArray(R"({"id":"p1","nombre":"R","stock":7.0,"tallas":{"S":2.0,"M":5.0}})")
            << QList<QByteArray>{R"({"p":"p1","t":"L","tipo":"entrada","cantidad":2.0,"fecha":"2025-01-01T11:00:00"})",
                                 R"({"p":"p1","t":"S","tipo":"salida","cantidad":3.0,"fecha":"2025-01-01T10:00:00"})"}
            << 5.0 << QStringLiteral("S=0,M=5");
        QTest::newRow("ajuste y otro producto")
            << QByteArray(R"({"id":"p1","nombre":"R","stock":10.0})")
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
        QTest::addColumn<QString>("queda"); // the name kept, "" for none
        QTest::addColumn<bool>("huellaQueda");

        for (const QString& tipo : {QStringLiteral("cliente"), QStringLiteral("producto")}) {
            const QByteArray t = tipo.toUtf8() + ": ";
            const QString ambos = tipo == u"producto" ? QStringLiteral("local") : QStringLiteral("remoto");
            QTest::newRow(t + "sin huella, solo local") << tipo << false << "local"
                                                        << "" << true << "local" << false;
            QTest::newRow(t + "sin huella, ambos") << tipo << false << "local"
                                                   << "remoto" << true << "remoto" << true;
            QTest::newRow(t + "sin huella, solo remoto") << tipo << false << ""
                                                         << "remoto" << true << "remoto" << true;
            QTest::newRow(t + "igual, remoto ausente") << tipo << true << "base"
                                                       << "" << true << "" << false;
            QTest::newRow(t + "igual, remoto igual") << tipo << true << "base"
                                                     << "base" << true << "base" << true;
            QTest::newRow(t + "igual, remoto cambiado") << tipo << true << "base"
                                                        << "remoto" << true << "remoto" << true;
            QTest::newRow(t + "cambiado, remoto ausente") << tipo << true << "local"
                                                          << "" << true << "" << false;
            QTest::newRow(t + "cambiado, remoto igual") << tipo << true << "local"
                                                        << "base" << true << "local" << true;
            QTest::newRow(t + "cambiado, remoto cambiado") << tipo << true << "local"
                                                           << "remoto" << true << ambos << true;
            QTest::newRow(t + "borrado aquí, remoto igual") << tipo << true << ""
                                                            << "base" << true << "" << true;
            QTest::newRow(t + "borrado en vendedor, remoto igual") << tipo << true << ""
                                                                   << "base" << false << "base" << true;
            QTest::newRow(t + "borrado aquí, remoto cambiado") << tipo << true << ""
                                                               << "remoto" << true << "remoto" << true;
            QTest::newRow(t + "ilegible") << tipo << true << "local"
                                          << "ilegible" << true << "local" << false;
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
                    .arg(nombre, nombre == u"local"    ? "8.0"
                                 : nombre == u"remoto" ? "20.0"
                                                       : "10.0")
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

    // --- Against the backend ------------------------------------------------------------------------

    void listaTrasLaMezcla()
    {
        Instalacion d(QString{});
        const QString negocio = duenoNuevo(d);
        d.store->espacio = negocio;
        sembrarClientes(*d.cliente, negocio, 2); // c0000, c0001
        d.store->clientes = {cliente("z9", "nuevo"), cliente("c0000", "viejo")};
        // Orders arrive by id, and end newest first.
        for (const auto& [id, fecha] : {std::pair{"pa", "2025-01-01T10:00:00"}, std::pair{"pb", "2025-03-01T10:00:00"},
                                        std::pair{"pc", "2025-02-01T10:00:00"}}) {
            const QByteArray fila =
                QStringLiteral(
                    R"([{"negocio_id":"%1","tipo":"pedido","id":"%2","datos":{"id":"%2","numero":1,"fecha":"%3"},"vendedor_id":null}])")
                    .arg(negocio, id, fecha)
                    .toUtf8();
            esperar(d.cliente->desde(QStringLiteral("registros")).upsert(fila, QStringLiteral("negocio_id,tipo,id")));
        }
        esperar(d.sync->iniciar(true, negocio));
        QCOMPARE(d.sync->estado(), QStringLiteral("ok"));
        QCOMPARE(nombres(d.store->clientes), QStringList({"c0001=Cliente 1", "c0000=Cliente 0", "z9=nuevo"}));
        QStringList pedidos;
        for (const auto& p : d.store->pedidos)
            pedidos << p->id;
        QCOMPARE(pedidos, QStringList({"pb", "pc", "pa"}));
    }

    void paginas_data()
    {
        QTest::addColumn<int>("filas");
        QTest::addColumn<QList<int>>("paginas");
        QTest::newRow("1000") << 1000 << QList<int>{1000, 0};
        QTest::newRow("1001") << 1001 << QList<int>{1000, 1};
        QTest::newRow("999") << 999 << QList<int>{999};
    }
    void paginas()
    {
        QFETCH(int, filas);
        QFETCH(QList<int>, paginas);
        Instalacion d(QString{});
        const QString negocio = duenoNuevo(d);
        d.store->espacio = negocio;
        sembrarClientes(*d.cliente, negocio, filas);
        esperar(d.sync->iniciar(true, negocio));
        QCOMPARE(d.sync->estado(), QStringLiteral("ok"));
        QCOMPARE(d.filasDe(QStringLiteral("pagina ")), paginas);
        QCOMPARE(int(d.store->clientes.size()), filas);
        QCOMPARE(int(d.sync->huellas().value(QStringLiteral("cliente")).size()), filas);
    }

    void trozos()
    {
        Instalacion d(QString{});
        const QString negocio = duenoNuevo(d);
        d.store->espacio = negocio;
        esperar(d.sync->iniciar(true, negocio));
        for (int i = 0; i < 450; ++i)
            d.store->clientes.push_back(cliente(QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')),
                                                QStringLiteral("A")));
        esperar(d.sync->subir());
        QCOMPARE(d.sync->estado(), QStringLiteral("ok"));
        QCOMPARE(d.filasDe(QStringLiteral("upsert cliente")), QList<int>({200, 200, 50}));
        QCOMPARE(d.filasDe(QStringLiteral("releer cliente")), QList<int>());
        // Changed again: read back 200 at a time first; removed: deleted 100 ids at a time.
        d.peticiones.clear();
        for (auto& c : d.store->clientes)
            c->nombre = QStringLiteral("B");
        esperar(d.sync->subir());
        QCOMPARE(d.filasDe(QStringLiteral("releer cliente")), QList<int>({200, 200, 50}));
        QCOMPARE(d.filasDe(QStringLiteral("upsert cliente")), QList<int>({200, 200, 50}));
        d.peticiones.clear();
        d.store->clientes.resize(200);
        esperar(d.sync->subir());
        QCOMPARE(d.filasDe(QStringLiteral("borrar cliente")), QList<int>({100, 100, 50}));
        QCOMPARE(d.sync->huellas().value(QStringLiteral("cliente")).size(), 200);
        QCOMPARE(nombreRemoto(*d.cliente, negocio, QStringLiteral("cliente"), QStringLiteral("k300")),
                 QStringLiteral("<ninguna>"));
        QCOMPARE(nombreRemoto(*d.cliente, negocio, QStringLiteral("cliente"), QStringLiteral("k199")),
                 QStringLiteral("B"));
    }

    void esperaDeSubida()
    {
        Instalacion d(QString{});
        const QString negocio = duenoNuevo(d);
        d.store->espacio = negocio;
        esperar(d.sync->iniciar(true, negocio));
        d.sync->_espera.setInterval(90ms); // stands for 900 ms; the changes come 50 ms apart (500 ms)
        d.trabajos.clear();
        QElapsedTimer reloj;
        d.store->clientes.push_back(cliente("c1", "A"));
        d.store->notifyListeners(TipoRegistro::clientes);
        QTest::qWait(50);
        d.store->clientes.push_back(cliente("c2", "B"));
        d.store->notifyListeners(TipoRegistro::clientes);
        reloj.start();
        QTRY_COMPARE(d.trabajos, QStringList({"subir"}));
        QVERIFY(reloj.elapsed() >= 85);
        QTest::qWait(150);
        QCOMPARE(d.trabajos, QStringList({"subir"}));
        QCOMPARE(d.filasDe(QStringLiteral("upsert cliente")), QList<int>({2}));
        // The engine's own writes are no change of the user's.
        esperar(d.sync->bajar());
        QTest::qWait(150);
        QCOMPARE(d.trabajos, QStringList({"subir", "bajar"}));
    }

    void ordenDeLaCadena()
    {
        Instalacion d(QString{});
        const QString negocio = duenoNuevo(d);
        d.store->espacio = negocio;
        esperar(d.sync->iniciar(true, negocio));
        d.trabajos.clear();
        d.store->clientes.push_back(cliente("c1", "A"));
        QStringList estados;
        connect(d.sync.get(), &Sincronizador::estadoCambiado, this, [&] { estados << d.trabajos.join(u','); });
        auto a = d.sync->subir();
        auto b = d.sync->bajar();
        auto c = d.sync->sincronizar();
        auto e = d.sync->bajar();
        esperar(std::move(e));
        esperar(std::move(a));
        esperar(std::move(b));
        esperar(std::move(c));
        // Each job's status is set before the next one starts: the jobs never overlap.
        QCOMPARE(d.trabajos, QStringList({"subir", "bajar", "subir", "bajar", "bajar"}));
        QCOMPARE(estados, QStringList({"", "subir", "subir,bajar", "subir,bajar,subir", "subir,bajar,subir,bajar"}));
    }

    void sinSesionNadaCambia()
    {
        Instalacion d(QString{});
        const QString negocio = duenoNuevo(d);
        d.store->espacio = negocio;
        d.store->clientes = {cliente("c1", "A"), cliente("c2", "B")};
        esperar(d.sync->iniciar(true, negocio));
        esperar(d.sync->subir());
        QCOMPARE(d.sync->estado(), QStringLiteral("ok"));
        d.store->clientes.pop_back(); // removed here: the upload would delete its row
        esperar(d.cliente->salir());
        esperar(d.sync->sincronizar());
        QVERIFY2(d.sync->estado().startsWith(u"error: "), qPrintable(d.sync->estado()));
        QCOMPARE(nombres(d.store->clientes), QStringList({"c1=A"}));
        QCOMPARE(d.sync->huellas().value(QStringLiteral("cliente")).size(), 2);
    }

    // An owner and a seller of one business, each on its own installation.
    void dosInstalaciones()
    {
        Instalacion d(QString{});
        const QString negocio = duenoNuevo(d);
        d.store->espacio = negocio;
        const QString correoVendedor = correoNuevo();
        const QJsonObject v = esperar(Nube::funcion(*d.cliente, QStringLiteral("crear-vendedor"),
                                                    QJsonDocument(QJsonObject{{"nombre", "Vero Vendedora"},
                                                                              {"email", correoVendedor},
                                                                              {"clave", claveBuena},
                                                                              {"telefono", ""},
                                                                              {"comision", 5},
                                                                              {"activo", true}})
                                                        .toJson(QJsonDocument::Compact)));
        const QString idVendedor = v.value(u"id").toString();
        QVERIFY(!idVendedor.isEmpty());

        // The seller's clients: a seller's installation reads only his own.
        d.store->clientes = {cliente("c1", "Ana"), cliente("c2", "Beto")};
        for (const auto& c : d.store->clientes)
            c->vendedor = idVendedor;
        auto prod = std::make_shared<Producto>();
        prod->id = QStringLiteral("p1");
        prod->nombre = QStringLiteral("Arroz");
        prod->stock = 10;
        prod->precioBase = 2;
        d.store->productos = {prod};
        esperar(d.sync->iniciar(true, negocio));
        esperar(d.sync->subir());
        QCOMPARE(d.sync->estado(), QStringLiteral("ok"));

        Instalacion s(negocio);
        esperar(s.cliente->entrarConClave(correoVendedor, claveBuena));
        esperar(s.sync->iniciar(false, negocio));
        QCOMPARE(s.sync->estado(), QStringLiteral("ok"));
        QCOMPARE(nombres(s.store->clientes), QStringList({"c2=Beto", "c1=Ana"}));
        QCOMPARE(s.store->productos.size(), std::size_t(1));

        // A seller's order reaches the owner with the number the backend gave it.
        const auto pedido = s.store->crearOrden(*s.store->clientes.back(), {ItemPedido{"p1", 2, 2, {}, 0}},
                                                QStringLiteral("Efectivo"), {}, true, 0, idVendedor);
        QCOMPARE(s.sync->porAvisar(), QStringList());
        esperar(s.sync->subir());
        QCOMPARE(s.sync->estado(), QStringLiteral("ok"));
        QCOMPARE(s.filasDe(QStringLiteral("upsert producto")), QList<int>()); // never a seller's kind
        QCOMPARE(s.sync->porAvisar(), QStringList());
        QCOMPARE(pedido->numero, 1001);
        esperar(d.sync->bajar());
        QVERIFY(d.store->pedido(pedido->id));
        QCOMPARE(d.store->pedido(pedido->id)->numero, 1001);
        QCOMPARE(d.store->notificaciones.size(), std::size_t(1));

        // Both edit the same client; the second to upload finds the row changed: the backend wins.
        d.store->cliente(u"c1")->nombre = QStringLiteral("Ana (dueña)");
        s.store->cliente(u"c1")->nombre = QStringLiteral("Ana (vendedora)");
        esperar(d.sync->subir());
        s.peticiones.clear();
        esperar(s.sync->subir());
        QCOMPARE(s.sync->estado(), QStringLiteral("ok"));
        QCOMPARE(s.store->cliente(u"c1")->nombre, QStringLiteral("Ana (dueña)"));
        QCOMPARE(s.trabajos.count(u"subir"), 2); // the job plus nothing queued: the repeat runs inside it
        QCOMPARE(nombreRemoto(*d.cliente, negocio, QStringLiteral("cliente"), QStringLiteral("c1")),
                 QStringLiteral("Ana (dueña)"));

        // A deletion on the owner's side reaches the seller; one on the seller's side does not stick.
        d.store->clientes.erase(d.store->clientes.begin()); // c2
        esperar(d.sync->sincronizar());
        esperar(s.sync->sincronizar());
        QCOMPARE(nombres(s.store->clientes), QStringList({"c1=Ana (dueña)"}));
        s.store->clientes.clear();
        esperar(s.sync->sincronizar());
        QCOMPARE(nombres(s.store->clientes), QStringList({"c1=Ana (dueña)"}));

        // The session refused in the middle: nothing is deleted on either side.
        const QByteArray vencido = R"({"code":"PGRST301","details":null,"hint":null,"message":"JWT expired"})";
        QVERIFY(control(
            "POST", QStringLiteral("falla"),
            QStringLiteral(R"({"prefijo":"/rest/v1/registros","estado":401,"cuerpo":%1,"tipo":"application/json"})")
                .arg(QString::fromUtf8(
                         QJsonDocument(QJsonObject{{"x", QString::fromUtf8(vencido)}}).toJson(QJsonDocument::Compact))
                         .mid(5)
                         .chopped(1))
                .toUtf8()));
        d.store->productos.clear();
        esperar(d.sync->sincronizar());
        esperar(s.sync->sincronizar());
        QVERIFY(d.sync->estado().startsWith(u"error: "));
        QVERIFY(s.sync->estado().startsWith(u"error: "));
        QCOMPARE(d.store->productos.size(), std::size_t(0));
        QCOMPARE(s.store->productos.size(), std::size_t(1));
        QCOMPARE(nombres(s.store->clientes), QStringList({"c1=Ana (dueña)"}));
        QCOMPARE(d.store->pedidos.size(), std::size_t(1));
        QVERIFY(control("DELETE", QStringLiteral("falla")));
        // Back again: the owner's deletion (kept through the failed download) reaches the seller.
        esperar(d.sync->bajar());
        QCOMPARE(d.store->productos.size(), std::size_t(0));
        esperar(d.sync->sincronizar());
        esperar(s.sync->sincronizar());
        QCOMPARE(s.store->productos.size(), std::size_t(0));
        QCOMPARE(s.store->pedidos.size(), std::size_t(1));
    }

    // Rows that PostgreSQL keeps but this app cannot read, written raw through the REST server by any
    // member: the rest of the page is merged, the local records stay, the status counts what was left
    // out, and the local records replace those rows when they go up.
    void filaIlegible_data()
    {
        QTest::addColumn<QByteArray>("veneno");
        QTest::newRow("3000 niveles") << QByteArray(3000, '[') + QByteArray(3000, ']');
        QTest::newRow("1e400") << QByteArray("1e400"); // kept as 400 digits
    }
    void filaIlegible()
    {
        QFETCH(QByteArray, veneno);
        Instalacion d(QString{});
        const QString negocio = duenoNuevo(d);
        d.store->espacio = negocio;
        d.store->clientes = {cliente("c1", "Ana"), cliente("c2", "Beto")};
        esperar(d.sync->iniciar(true, negocio));
        esperar(d.sync->subir());
        QCOMPARE(d.sync->estado(), QStringLiteral("ok"));
        const auto escribir = [&](const QList<std::pair<QByteArray, QByteArray>>& filas) {
            QByteArrayList partes;
            for (const auto& [id, datos] : filas)
                partes << "{\"negocio_id\":\"" + negocio.toUtf8() + "\",\"tipo\":\"cliente\",\"id\":\"" + id
                              + "\",\"datos\":" + datos + ",\"vendedor_id\":null}";
            esperar(d.cliente->desde(QStringLiteral("registros"))
                        .upsert("[" + partes.join(',') + "]", QStringLiteral("negocio_id,tipo,id")));
        };
        const auto malo = [&](const QByteArray& id) {
            return "{\"id\":\"" + id + "\",\"nombre\":\"X\",\"x\":" + veneno + "}";
        };
        escribir({{"c1", malo("c1")}, {"c9", malo("c9")}, {"c3", R"({"id":"c3","nombre":"Carla"})"}});

        const auto ilegible = [](const char* id) {
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(
                    QStringLiteral("^Sincronizador: cliente %1 ilegible: JSON no válido en la posición \\d+: [^{\\[]*$")
                        .arg(QLatin1String(id))));
        };
        ilegible("c1");
        ilegible("c9");
        esperar(d.sync->bajar());
        QCOMPARE(d.sync->estado(), QStringLiteral("error: 2 filas de la nube no se pudieron leer (cliente c1, …)"));
        QCOMPARE(nombres(d.store->clientes), QStringList({"c3=Carla", "c2=Beto", "c1=Ana"}));
        QVERIFY(!d.sync->huellas().value(QStringLiteral("cliente")).contains(QStringLiteral("c1")));

        // c2 turns unreadable too, and both c1 and c2 are edited here: the upload reads c2 again, finds
        // it unreadable, merges, and sends both local records in the same job.
        escribir({{"c2", malo("c2")}});
        d.store->cliente(u"c1")->nombre = QStringLiteral("Ana editada");
        d.store->cliente(u"c2")->nombre = QStringLiteral("Beto editado");
        ilegible("c2");
        ilegible("c9");
        ilegible("c9");
        esperar(d.sync->sincronizar());
        QCOMPARE(nombreRemoto(*d.cliente, negocio, QStringLiteral("cliente"), QStringLiteral("c1")),
                 QStringLiteral("Ana editada"));
        QCOMPARE(nombreRemoto(*d.cliente, negocio, QStringLiteral("cliente"), QStringLiteral("c2")),
                 QStringLiteral("Beto editado"));
        QCOMPARE(nombres(d.store->clientes), QStringList({"c3=Carla", "c2=Beto editado", "c1=Ana editada"}));
        QCOMPARE(d.sync->estado(), QStringLiteral("error: 1 fila de la nube no se pudo leer (cliente c9)"));
    }

    // An upload sends what changed since the last one, however it changed: an edit in place that no
    // notice told of, a record put back as another object with the same content (nothing to send), a
    // removal, also when two records share an id. Only the records whose text changed are written and
    // fingerprinted again.
    void subeLoQueCambio()
    {
        Instalacion d(QString{});
        const QString negocio = duenoNuevo(d);
        d.store->espacio = negocio;
        d.store->clientes = {cliente("c1", "Ana"), cliente("c2", "Beto"), cliente("c3", "Caro")};
        esperar(d.sync->iniciar(true, negocio));
        esperar(d.sync->subir());
        QCOMPARE(d.filasDe(QStringLiteral("upsert cliente")), QList<int>({3}));

        d.peticiones.clear();
        std::size_t escritos = d.sync->registrosEscritos;
        esperar(d.sync->sincronizar());
        QCOMPARE(d.filasDe(QStringLiteral("upsert cliente")), QList<int>());
        QCOMPARE(d.sync->registrosEscritos, escritos);

        d.store->cliente(u"c2")->nombre = QStringLiteral("Beto editado");
        for (auto& c : d.store->clientes)
            if (c->id == u"c3")
                c = std::make_shared<Cliente>(*c);
        d.peticiones.clear();
        escritos = d.sync->registrosEscritos;
        esperar(d.sync->subir());
        QCOMPARE(d.filasDe(QStringLiteral("upsert cliente")), QList<int>({1}));
        QCOMPARE(d.sync->registrosEscritos, escritos + 1);
        QCOMPARE(nombreRemoto(*d.cliente, negocio, QStringLiteral("cliente"), QStringLiteral("c2")),
                 QStringLiteral("Beto editado"));

        // c3 removed, and c1 twice: c3's row goes.
        d.store->clientes = {d.store->cliente(u"c1"), cliente("c1", "Ana"), d.store->cliente(u"c2")};
        d.peticiones.clear();
        esperar(d.sync->subir());
        QCOMPARE(d.sync->estado(), QStringLiteral("ok"));
        QCOMPARE(d.filasDe(QStringLiteral("borrar cliente")), QList<int>({1}));
        QCOMPARE(nombreRemoto(*d.cliente, negocio, QStringLiteral("cliente"), QStringLiteral("c3")),
                 QStringLiteral("<ninguna>"));
        QCOMPARE(nombreRemoto(*d.cliente, negocio, QStringLiteral("cliente"), QStringLiteral("c1")),
                 QStringLiteral("Ana"));
    }

    // The upload reads a synced row again before it overwrites it, and finds one this app cannot read
    // (written raw through the REST server): the other rows go up, and until the local record has replaced
    // that row the status never reads "ok", not even when the download that would settle it fails.
    void releidaIlegible_data() { filaIlegible_data(); }
    void releidaIlegible()
    {
        QFETCH(QByteArray, veneno);
        Instalacion d(QString{});
        const QString negocio = duenoNuevo(d);
        d.store->espacio = negocio;
        d.store->clientes = {cliente("c1", "Ana"), cliente("c2", "Beto")};
        esperar(d.sync->iniciar(true, negocio));
        esperar(d.sync->subir());
        QCOMPARE(d.sync->estado(), QStringLiteral("ok"));
        esperar(
            d.cliente->desde(QStringLiteral("registros"))
                .upsert("[{\"negocio_id\":\"" + negocio.toUtf8()
                            + "\",\"tipo\":\"cliente\",\"id\":\"c1\",\"datos\":{\"id\":\"c1\",\"nombre\":\"X\",\"x\":"
                            + veneno + "},\"vendedor_id\":null}]",
                        QStringLiteral("negocio_id,tipo,id")));
        d.store->cliente(u"c1")->nombre = QStringLiteral("Ana editada");
        d.store->cliente(u"c2")->nombre = QStringLiteral("Beto editado");

        // The download that the upload runs after meeting the row fails (the backend is out for a moment),
        // so the upload's second pass meets the row again.
        QStringList estados;
        bool caido = false;
        const auto releida = connect(
            d.sync.get(), &Sincronizador::peticion, this, [&caido](const QString& operacion, const QString&, int) {
                if (operacion == u"releer" && !caido)
                    caido = prueba::falla(QStringLiteral("/rest/v1/negocios"), 503, R"({"message":"sin servicio"})");
            });
        const auto cambio = connect(d.sync.get(), &Sincronizador::estadoCambiado, this, [&] {
            estados << d.sync->estado();
            if (estados.last().contains(u"sin servicio"))
                control("DELETE", QStringLiteral("falla"));
        });
        esperar(d.sync->subir());
        disconnect(releida);
        disconnect(cambio);
        QVERIFY(caido);
        const QString ilegible = QStringLiteral("error: 1 fila de la nube no se pudo leer (cliente c1)");
        QCOMPARE(estados.size(), 3); // the first pass, the failed download, the second pass
        QCOMPARE(estados.at(0), ilegible);
        QVERIFY2(estados.at(1).startsWith(u"error: ") && estados.at(1).contains(u"sin servicio"),
                 qPrintable(estados.at(1)));
        QCOMPARE(estados.at(2), ilegible);
        QCOMPARE(nombreRemoto(*d.cliente, negocio, QStringLiteral("cliente"), QStringLiteral("c2")),
                 QStringLiteral("Beto editado"));
        QCOMPARE(nombres(d.store->clientes), QStringList({"c1=Ana editada", "c2=Beto editado"}));

        // Back again: the download keeps the local record, and the upload puts it in place of the row.
        esperar(d.sync->sincronizar());
        QCOMPARE(d.sync->estado(), QStringLiteral("ok"));
        QCOMPARE(nombreRemoto(*d.cliente, negocio, QStringLiteral("cliente"), QStringLiteral("c1")),
                 QStringLiteral("Ana editada"));
        QCOMPARE(nombres(d.store->clientes), QStringList({"c2=Beto editado", "c1=Ana editada"}));
    }

    // Two owner devices: B removes records it last synced while A edits them and uploads first. B's
    // upload deletes only the row nobody changed, and takes the edited ones back.
    void borrarNoPisaUnaEdicion()
    {
        Instalacion a(QString{});
        QString correo;
        const QString negocio = duenoNuevo(a, &correo);
        a.store->espacio = negocio;
        for (int i = 0; i < 11; ++i)
            a.store->clientes.push_back(cliente(QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')),
                                                QStringLiteral("Original")));
        esperar(a.sync->iniciar(true, negocio));
        esperar(a.sync->subir());
        Instalacion b(negocio);
        esperar(b.cliente->entrarConClave(correo, claveBuena));
        esperar(b.sync->iniciar(true, negocio));
        QCOMPARE(b.store->clientes.size(), std::size_t(11));

        b.store->clientes.clear();
        for (int i = 0; i < 10; ++i)
            a.store->cliente(QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')))->nombre = QStringLiteral(
                "Editado en A");
        esperar(a.sync->subir());
        esperar(b.sync->subir());
        QCOMPARE(b.sync->estado(), QStringLiteral("ok"));
        QStringList editados;
        for (int i = 9; i >= 0; --i)
            editados << QStringLiteral("c%1=Editado en A").arg(i, 2, 10, QLatin1Char('0'));
        QCOMPARE(nombres(b.store->clientes), editados);
        QCOMPARE(nombreRemoto(*a.cliente, negocio, QStringLiteral("cliente"), QStringLiteral("c10")),
                 QStringLiteral("<ninguna>"));
        esperar(a.sync->bajar());
        QCOMPARE(nombres(a.store->clientes).size(), 10);
        QCOMPARE(QStringList(nombres(a.store->clientes)).filter(QStringLiteral("=Editado en A")).size(), 10);
        // Nothing is left for B to delete.
        b.peticiones.clear();
        esperar(b.sync->sincronizar());
        QCOMPARE(b.filasDe(QStringLiteral("borrar cliente")), QList<int>());
        QCOMPARE(nombreRemoto(*a.cliente, negocio, QStringLiteral("cliente"), QStringLiteral("c00")),
                 QStringLiteral("Editado en A"));
    }

    // A row the database refuses on every upload (an order's number past the numbering's range, 23514):
    // the status says so after the periodic pass too, until the record goes through, and the rest uploads.
    void rechazoQuedaEnElEstado()
    {
        Instalacion d(QString{});
        const QString negocio = duenoNuevo(d);
        d.store->espacio = negocio;
        auto fuera = pedido(QStringLiteral("p1"), "2025-03-01T10:00:00.000");
        fuera->numero = 10000000000000;
        d.store->pedidos = {fuera};
        d.store->clientes = {cliente("c2", "Beto")};
        esperar(d.sync->iniciar(true, negocio));
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                                   "^Sincronizador.subir: pedido p1 rechazado: HTTP 400 23514")));
            esperar(d.sync->sincronizar());
            QVERIFY2(d.sync->estado().startsWith(u"error: pedido p1 rechazado: HTTP 400 23514"),
                     qPrintable(d.sync->estado()));
        }
        QCOMPARE(nombreRemoto(*d.cliente, negocio, QStringLiteral("cliente"), QStringLiteral("c2")),
                 QStringLiteral("Beto"));
        d.store->pedido(u"p1")->numero = 1001;
        esperar(d.sync->sincronizar());
        QCOMPARE(d.sync->estado(), QStringLiteral("ok"));
        QVERIFY(nombreRemoto(*d.cliente, negocio, QStringLiteral("pedido"), QStringLiteral("p1"))
                != QStringLiteral("<ninguna>"));
    }

    // The workspace file may hold an escaped U+0000 (written by hand or by another tool): the records read
    // leave it out, so they sync.
    void archivoConNulo()
    {
        Instalacion d(QString{});
        const QString negocio = duenoNuevo(d);
        QFile f(Store::archivoDe(negocio));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(
            R"({"clientes":[{"id":"c1","nombre":"A\u0000na","notas":"\u0000"}],"productos":[{"id":"p1","nombre":"Franela","tallas":{"S\u0000":2.0}}]})");
        f.close();
        d.store->_vaciar();
        QVERIFY(d.store->abrirEspacio(negocio));
        QCOMPARE(nombres(d.store->clientes), QStringList({"c1=Ana"}));
        esperar(d.sync->iniciar(true, negocio));
        esperar(d.sync->subir());
        QCOMPARE(d.sync->estado(), QStringLiteral("ok"));
        QCOMPARE(nombreRemoto(*d.cliente, negocio, QStringLiteral("cliente"), QStringLiteral("c1")),
                 QStringLiteral("Ana"));
        QCOMPARE(d.store->productos.front()->tallas.suma(), 2.0);
        QVERIFY(d.store->productos.front()->tallas.buscar(QStringLiteral("S")) != nullptr);
        d.sync->detener();
    }

    // --- Downloads after the first: only what changed -------------------------------------------------

    void soloLoQueCambio_data()
    {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QStringList>("queda");
        QTest::addColumn<int>("filas");
        QTest::addColumn<int>("borradas");
        QTest::newRow("edición") << "edición" << QStringList({"c3=Caro", "c2=Beto editado", "c1=Ana"}) << 1 << 0;
        QTest::newRow("borrado") << "borrado" << QStringList({"c3=Caro", "c1=Ana"}) << 0 << 1;
        QTest::newRow("alta") << "alta" << QStringList({"c4=Dora", "c3=Caro", "c2=Beto", "c1=Ana"}) << 1 << 0;
    }
    void soloLoQueCambio()
    {
        QFETCH(QString, cambio);
        QFETCH(QStringList, queda);
        QFETCH(int, filas);
        QFETCH(int, borradas);
        Instalacion a(QString{});
        QString correo;
        const QString negocio = duenoNuevo(a, &correo);
        a.store->espacio = negocio;
        a.store->clientes = {cliente("c1", "Ana"), cliente("c2", "Beto"), cliente("c3", "Caro")};
        esperar(a.sync->iniciar(true, negocio));
        esperar(a.sync->subir());
        const auto b = otroDispositivo(negocio, correo);
        QCOMPARE(nombres(b->store->clientes), QStringList({"c3=Caro", "c2=Beto", "c1=Ana"}));

        if (cambio == u"edición")
            a.store->cliente(u"c2")->nombre = QStringLiteral("Beto editado");
        else if (cambio == u"borrado")
            a.store->clientes.erase(a.store->clientes.begin() + 1);
        else
            a.store->clientes.push_back(cliente("c4", "Dora"));
        esperar(a.sync->subir());
        QCOMPARE(a.sync->estado(), QStringLiteral("ok"));

        b->peticiones.clear();
        esperar(b->sync->bajar());
        QCOMPARE(b->sync->estado(), QStringLiteral("ok"));
        QCOMPARE(nombres(b->store->clientes), queda);
        QCOMPARE(b->filasDe(QStringLiteral("pagina ")), QList<int>());
        QCOMPARE(b->filasDe(QStringLiteral("cambios ")), QList<int>({filas}));
        QCOMPARE(b->filasDe(QStringLiteral("borrados ")), QList<int>({borradas}));
        QCOMPARE(b->sync->huellas().value(QStringLiteral("cliente")).size(), queda.size());

        // Nothing changed since: the digests alone, and no Store notice.
        b->peticiones.clear();
        QSignalSpy avisos(b->store.get(), &Store::cambio);
        esperar(b->sync->sincronizar());
        QCOMPARE(b->sync->estado(), QStringLiteral("ok"));
        QCOMPARE(b->peticiones.size(), 1);
        QCOMPARE(b->peticiones.front().first, QStringLiteral("resumen "));
        QCOMPARE(avisos.count(), 0);
    }

    // The other device changes, removes and adds records while this one cannot reach the backend, and this
    // one edits a record meanwhile: once back, each side has everything, without a full download.
    void cambiosMientrasSinConexion()
    {
        Instalacion a(QString{});
        QString correo;
        const QString negocio = duenoNuevo(a, &correo);
        a.store->espacio = negocio;
        a.store->clientes = {cliente("c1", "Ana"), cliente("c2", "Beto"), cliente("c3", "Caro")};
        a.store->pedidos = {pedido("pc", "2025-03-01T10:00:00"), pedido("pa", "2025-01-01T10:00:00")};
        esperar(a.sync->iniciar(true, negocio));
        esperar(a.sync->subir());
        const auto b = otroDispositivo(negocio, correo);
        QCOMPARE(ids(b->store->pedidos), QStringList({"pc", "pa"}));

        QVERIFY(prueba::falla(QStringLiteral("/rest/v1/"), 503, R"({"message":"sin servicio"})"));
        esperar(b->sync->sincronizar());
        QVERIFY2(b->sync->estado().startsWith(u"error: "), qPrintable(b->sync->estado()));
        QVERIFY(control("DELETE", QStringLiteral("falla")));

        a.store->cliente(u"c1")->nombre = QStringLiteral("Ana editada");
        a.store->clientes.erase(a.store->clientes.begin() + 1); // c2
        a.store->clientes.push_back(cliente("c4", "Dora"));
        a.store->pedidos.push_back(pedido("pb", "2025-02-01T10:00:00"));
        esperar(a.sync->subir());
        QCOMPARE(a.sync->estado(), QStringLiteral("ok"));

        QVERIFY(prueba::falla(QStringLiteral("/rest/v1/"), 503, R"({"message":"sin servicio"})"));
        b->store->cliente(u"c3")->nombre = QStringLiteral("Caro sin conexión");
        esperar(b->sync->sincronizar());
        QVERIFY2(b->sync->estado().startsWith(u"error: "), qPrintable(b->sync->estado()));
        QVERIFY(control("DELETE", QStringLiteral("falla")));

        b->peticiones.clear();
        esperar(b->sync->sincronizar());
        QCOMPARE(b->sync->estado(), QStringLiteral("ok"));
        QCOMPARE(nombres(b->store->clientes), QStringList({"c4=Dora", "c3=Caro sin conexión", "c1=Ana editada"}));
        QCOMPARE(ids(b->store->pedidos), QStringList({"pc", "pb", "pa"}));
        QCOMPARE(b->filasDe(QStringLiteral("pagina ")), QList<int>());
        esperar(a.sync->bajar());
        QCOMPARE(nombres(a.store->clientes), QStringList({"c4=Dora", "c3=Caro sin conexión", "c1=Ana editada"}));
        QCOMPARE(a.filasDe(QStringLiteral("pagina ")), QList<int>({0})); // its first download only, of an empty table
    }

    // A row written behind the stamps (as a write that commits after a later one would be): the digests
    // differ, and the download reads everything again.
    void filaPerdidaLoLeeTodo()
    {
        Instalacion a(QString{});
        QString correo;
        const QString negocio = duenoNuevo(a, &correo);
        a.store->espacio = negocio;
        a.store->clientes = {cliente("c1", "Ana"), cliente("c2", "Beto")};
        esperar(a.sync->iniciar(true, negocio));
        esperar(a.sync->subir());
        const auto b = otroDispositivo(negocio, correo);
        QVERIFY(prueba::sql(
            QStringLiteral("alter table public.registros disable trigger registros_sellar; "
                           "update public.registros set datos = jsonb_set(datos, '{nombre}', '\"Tarde\"'), cambio = 1 "
                           "where negocio_id = '%1' and tipo = 'cliente' and id = 'c1'; "
                           "alter table public.registros enable trigger registros_sellar;")
                .arg(negocio)));
        b->peticiones.clear();
        esperar(b->sync->bajar());
        QCOMPARE(b->sync->estado(), QStringLiteral("ok"));
        QCOMPARE(nombres(b->store->clientes), QStringList({"c2=Beto", "c1=Tarde"}));
        QCOMPARE(b->filasDe(QStringLiteral("pagina ")), QList<int>({2}));
        b->peticiones.clear();
        esperar(b->sync->bajar());
        QCOMPARE(b->peticiones.size(), 1);
    }

    void salirYEntrarNoPierdeNada()
    {
        Instalacion d(QString{});
        const QString negocio = duenoNuevo(d);
        d.store->_vaciar();
        QVERIFY(d.store->abrirEspacio(negocio));
        d.store->clientes = {cliente("c1", "Ana")};
        esperar(d.sync->iniciar(true, negocio));
        esperar(d.sync->subir());
        // Edited and removed here, not uploaded yet; then signed out.
        d.store->clientes.front()->nombre = QStringLiteral("Ana editada");
        d.store->clientes.push_back(cliente("c2", "Nuevo"));
        d.store->notifyListeners(TipoRegistro::clientes);
        d.sync->detener();
        QVERIFY(d.store->abrirEspacio(QStringLiteral("demo")));
        QVERIFY(!d.store->aJson().contains("\"negocio\":\"" + negocio.toUtf8() + "\",\"tipos\""));
        // Signed in again: the first download keeps the unsent edit, and the upload sends it.
        QVERIFY(d.store->abrirEspacio(negocio));
        QCOMPARE(nombres(d.store->clientes), QStringList({"c1=Ana editada", "c2=Nuevo"}));
        esperar(d.sync->iniciar(true, negocio));
        QCOMPARE(nombres(d.store->clientes), QStringList({"c1=Ana editada", "c2=Nuevo"}));
        esperar(d.sync->subir());
        QCOMPARE(nombreRemoto(*d.cliente, negocio, QStringLiteral("cliente"), QStringLiteral("c1")),
                 QStringLiteral("Ana editada"));
        QCOMPARE(nombreRemoto(*d.cliente, negocio, QStringLiteral("cliente"), QStringLiteral("c2")),
                 QStringLiteral("Nuevo"));
        d.sync->detener();
        d.store->guardar();
    }

    // The backend gives an order another number than the one proposed (and a seller's order his own
    // commission): a row that differs from the last one seen only there was edited by nobody. An order
    // edited here meanwhile keeps its edit and takes the backend's number; a real edit there still wins.
    void mezclaDeOrdenRenumerada_data()
    {
        QTest::addColumn<QString>("remoto");
        QTest::addColumn<QString>("nota");
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<double>("comision");
        QTest::newRow("otro número") << R"("numero":1002,"nota":"vieja","comision":0)"
                                     << "nueva" << qint64(1002) << 0.0;
        QTest::newRow("otro número y comisión") << R"("numero":1002,"nota":"vieja","comision":10)"
                                                << "nueva" << qint64(1002) << 10.0;
        QTest::newRow("otra nota allá") << R"("numero":1002,"nota":"de allá","comision":0)"
                                        << "de allá" << qint64(1002) << 0.0;
        QTest::newRow("la misma nota allá") << R"("numero":1001,"nota":"vieja","comision":0)"
                                            << "nueva" << qint64(1001) << 0.0;
    }
    void mezclaDeOrdenRenumerada()
    {
        Store store(Store::Semilla::ninguna);
        Sincronizador s(store, [] { return nullptr; });
        QFETCH(QString, remoto);
        QFETCH(QString, nota);
        QFETCH(qint64, numero);
        QFETCH(double, comision);
        const auto texto = [](const QString& campos) {
            return (QStringLiteral(R"({"id":"o1","fecha":"2025-03-01T10:00:00",)") + campos + u'}').toUtf8();
        };
        const auto orden = [&texto](const QString& campos) {
            JsonDocumento d;
            parsearJson(d, texto(campos));
            return pedidoDe(d);
        };
        store.pedidos.push_back(orden(QStringLiteral(R"("numero":1001,"nota":"nueva","comision":0)")));
        esperar(s.iniciar(true, QStringLiteral("otro")));
        s.detener();
        s.huellas()[QStringLiteral("pedido")].insert(
            QStringLiteral("o1"),
            huella(toJson(*orden(QStringLiteral(R"("numero":1001,"nota":"vieja","comision":0)")))));
        FilasRemotas filas;
        filas.agregar(QStringLiteral("pedido"), QStringLiteral("o1"), texto(remoto));
        esperar(s.aplicar(std::move(filas)));

        QCOMPARE(store.pedidos.size(), std::size_t(1));
        const Pedido& queda = *store.pedidos.front();
        QCOMPARE(queda.nota, nota);
        QCOMPARE(queda.numero, numero);
        QCOMPARE(queda.comisionPct, comision);
        // The base is the backend's row now: an edit kept here differs from it, and goes up.
        QCOMPARE(s.huellas().value(QStringLiteral("pedido")).value(QStringLiteral("o1")),
                 huella(toJson(*orden(remoto))));
    }

    // Two devices of the owner each make an order offline, with the same next number. The second to upload
    // gets another number from the backend, and the note written on it before its next download survives:
    // on the device and on the backend, with the backend's number.
    void ordenRenumeradaConservaLaEdicion()
    {
        Instalacion a(QString{});
        QString correo;
        const QString negocio = duenoNuevo(a, &correo);
        a.store->espacio = negocio;
        a.store->clientes = {cliente("c1", "Ana")};
        esperar(a.sync->iniciar(true, negocio));
        esperar(a.sync->subir());
        const auto b = otroDispositivo(negocio, correo);

        const auto enA = a.store->crearOrden(*a.store->cliente(u"c1"), {}, QStringLiteral("Efectivo"),
                                             QStringLiteral("nota vieja"), true, 0);
        const auto enB = b->store->crearOrden(*b->store->cliente(u"c1"), {}, QStringLiteral("Efectivo"),
                                              QStringLiteral("de B"), true, 0);
        QCOMPARE(enA->numero, enB->numero);
        esperar(b->sync->subir());
        QCOMPARE(b->sync->estado(), QStringLiteral("ok"));
        esperar(a.sync->subir());
        QCOMPARE(a.sync->estado(), QStringLiteral("ok"));
        const std::optional<QJsonObject> subida = datosRemotos(*a.cliente, negocio, QStringLiteral("pedido"), enA->id);
        QVERIFY(subida);
        const qint64 numeroDado = qint64(subida->value(u"numero").toDouble());
        QVERIFY(numeroDado != enA->numero);

        a.store->editarPedido(*enA, enA->items, enA->pago, QStringLiteral("nota nueva"), true, 0);
        for (int vez = 0; vez < 2; ++vez) {
            esperar(a.sync->sincronizar());
            QCOMPARE(a.sync->estado(), QStringLiteral("ok"));
        }
        const std::shared_ptr<Pedido> aqui = a.store->pedido(enA->id);
        QVERIFY(aqui);
        QCOMPARE(aqui->nota, QStringLiteral("nota nueva"));
        QCOMPARE(aqui->numero, numeroDado);
        const std::optional<QJsonObject> alla = datosRemotos(*a.cliente, negocio, QStringLiteral("pedido"), enA->id);
        QVERIFY(alla);
        QCOMPARE(alla->value(u"nota").toString(), QStringLiteral("nota nueva"));
        QCOMPARE(qint64(alla->value(u"numero").toDouble()), numeroDado);
        esperar(b->sync->bajar());
        QCOMPARE(b->store->pedido(enA->id)->nota, QStringLiteral("nota nueva"));
        QCOMPARE(b->store->pedido(enB->id)->numero, enB->numero);
    }

    // A device whose clock is a year behind (a dead CMOS battery) reckons its session's end on its own
    // clock: on it the server's expiry stamp is a year away. The gateway issues here a token whose life
    // is already over, as the first token's is an hour after sign-in. A clock set back after the sign-in
    // leaves a token the device still takes for current: the server's "JWT expired" renews it once and
    // the request goes again.
    void relojAtrasado_data()
    {
        QTest::addColumn<bool>("antesDeEntrar");
        for (const bool antes : {true, false})
            QTest::newRow(antes ? "atrasado desde antes de entrar" : "atrasado después de entrar") << antes;
    }
    void relojAtrasado()
    {
        QFETCH(bool, antesDeEntrar);
        QString correo;
        QString negocio;
        {
            Instalacion previa(QString{});
            negocio = duenoNuevo(previa, &correo);
        }
        const FechaHora unAnioAtras = fecha::ahora().masDias(-365);
        if (antesDeEntrar)
            fecha::fijar(unAnioAtras);
        QVERIFY(control("POST", QStringLiteral("ajustes"), R"({"duracion_token":-120})"));
        Instalacion a(negocio);
        esperar(a.cliente->entrarConClave(correo, claveBuena));
        prueba::olvidarSesionGuardada(*a.cliente);
        // The renewal a client schedules for itself would do the work this test asks of the requests.
        a.cliente->renovacionAutomatica.stop();
        QVERIFY(control("POST", QStringLiteral("ajustes"), R"({"duracion_token":3600})"));
        if (!antesDeEntrar)
            fecha::fijar(unAnioAtras);

        a.store->clientes = {cliente("c1", "Ana")};
        esperar(a.sync->iniciar(true, negocio));
        esperar(a.sync->subir());
        QCOMPARE(a.sync->estado(), QStringLiteral("ok"));
        QCOMPARE(nombreRemoto(*a.cliente, negocio, QStringLiteral("cliente"), QStringLiteral("c1")),
                 QStringLiteral("Ana"));
        QVERIFY(!a.cliente->sesionVencida());
    }
};

QTEST_GUILESS_MAIN(TstSincronizador)
#include "tst_sincronizador.moc"
