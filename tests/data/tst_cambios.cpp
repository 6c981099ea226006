// The Store's typed change notice: which kinds each operation names, batches, the autosave, the
// generation and the look-ups kept for it, and the table of kinds.

#include "data/store.h"
#include "data/archivo/tabla_tipos.h"
#include "entorno_prueba.h"
#include "moneda/tasa.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <functional>

// Records built with only the fields a row needs.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// A small shop for one test: a customer, a product with 10 in stock and a seller. The store holds
// the same shared objects as the fields, so a test can change b.producto directly and the store
// sees it, but without a notice.
struct Banco {
    EntornoPrueba entorno;
    // Declared after entorno, so the environment is ready before the store is built and is still
    // there when the store is destroyed.
    Store store{Store::Semilla::ninguna};
    std::shared_ptr<Cliente> cliente = std::make_shared<Cliente>(Cliente{.id = QStringLiteral("c1"),
                                                                         .nombre = QStringLiteral("Carmen")});
    std::shared_ptr<Producto> producto = std::make_shared<Producto>();
    std::shared_ptr<Empleado> vendedor = std::make_shared<Empleado>();

    Banco()
    {
        Store::instalar(&store);
        // A fixed day, so that the orders and the figures of the month always fall in the same
        // March.
        fecha::fijar(FechaHora::local(2025, 3, 10, 9, 0));
        producto->id = QStringLiteral("p1");
        producto->nombre = QStringLiteral("Harina");
        producto->stock = 10;
        // The lists are filled directly, not through store operations, so setting up the shop
        // needs no notice.
        store.productos.push_back(producto);
        store.clientes.push_back(cliente);
        vendedor->id = QStringLiteral("e1");
        vendedor->nombre = QStringLiteral("Luis Pérez");
        vendedor->rol = QStringLiteral("Vendedor");
        store.equipo.push_back(vendedor);
    }

    // Two units at 5, 10 in items, paid in cash unless told otherwise. The tests that use it
    // create one order each, which is why they can find it again with pedidos.front().
    std::shared_ptr<Pedido> orden(bool pagada = true)
    {
        return store.crearOrden(*cliente, {ItemPedido{.productoId = QStringLiteral("p1"), .cantidad = 2, .precio = 5}},
                                QStringLiteral("Efectivo"), {}, pagada, 0);
    }
    QString ruta() const { return entorno.ruta(QStringLiteral("tendalia_datos.json")); }
};

using Operacion = std::function<void(Banco&)>;

// The keys come out in the order of the table of kinds, not in the order they were announced, so
// the expected lists must be written in table order too.
QStringList tiposDe(const QSignalSpy& spy, int i) { return clavesDe(spy.at(i).at(0).value<TiposRegistro>()); }

} // namespace

// The tests read the same signal from several sides: what each operation announces, how batches
// merge it, and how the autosave and the kept look-ups respond to it. Each test builds its own
// Banco, so no records pass from one to the next.
class TstCambios : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The Banco of a test is a local variable, so its store is already destroyed when the globals
    // are reset here.
    void cleanup() { EntornoPrueba::reiniciarGlobales(); }

    // Each row has a step that sets the scene and the operation under test. Only the second is
    // watched, so the first may announce whatever it likes.
    void operaciones_data()
    {
        QTest::addColumn<Operacion>("preparar");
        QTest::addColumn<Operacion>("operacion");
        QTest::addColumn<QStringList>("tipos");
        const Operacion nada = [](Banco&) {};
        // Two steps forward, to preparing and then to dispatched. It is the second that takes the
        // goods out of stock, so cancelling or editing after it has stock to correct.
        const auto enCamino = [](Banco& b) {
            auto p = b.orden();
            b.store.avanzarPedido(*p);
            b.store.avanzarPedido(*p);
        };

        QTest::newRow("crearOrden") << nada << Operacion([](Banco& b) { b.orden(); }) << QStringList{"pedidos"};
        // The only difference that matters is the seller's id at the end: with it the order also
        // produces a notification.
        QTest::newRow("crearOrden de un vendedor en la demo") << nada << Operacion([](Banco& b) {
            b.store.crearOrden(*b.cliente, {}, QStringLiteral("Efectivo"), {}, true, 0, QStringLiteral("e1"));
        }) << QStringList{"pedidos", "notificaciones"};
        QTest::newRow("avanzarPedido a preparando")
            << Operacion([](Banco& b) { b.orden(); })
            << Operacion([](Banco& b) { b.store.avanzarPedido(*b.store.pedidos.front()); }) << QStringList{"pedidos"};
        // The first step runs in the preparation, so the operation is the second one, where stock
        // and movements change along with the order.
        QTest::newRow("avanzarPedido a despachada")
            << Operacion([](Banco& b) { b.store.avanzarPedido(*b.orden()); })
            << Operacion([](Banco& b) { b.store.avanzarPedido(*b.store.pedidos.front()); })
            << QStringList{"productos", "pedidos", "movimientos"};
        // The items go from 2 x 5 = 10 down to 1 x 5 = 5 with 9 already paid, so 4 is left over.
        // The unit that comes back explains productos and movimientos, and the surplus explains
        // clientes and deudas.
        QTest::newRow("editarPedido despachada con abono de más") << Operacion([=](Banco& b) {
            enCamino(b);
            b.store.pedidos.front()->pagada = false;
            b.store.pedidos.front()->abonado = 9;
        }) << Operacion([](Banco& b) {
            b.store.editarPedido(*b.store.pedidos.front(),
                                 {ItemPedido{.productoId = QStringLiteral("p1"), .cantidad = 1, .precio = 5}},
                                 QStringLiteral("Efectivo"), {}, false, 0);
        }) << QStringList{"productos", "clientes", "deudas", "pedidos", "movimientos"};
        // Not dispatched yet, so there is no stock to return and only the order changes.
        QTest::newRow("cancelarPedido sin abono")
            << Operacion([](Banco& b) { b.orden(); })
            << Operacion([](Banco& b) { b.store.cancelarPedido(*b.store.pedidos.front()); }) << QStringList{"pedidos"};
        // Dispatched and with 3 paid on account, so both the goods and the money have to be
        // settled, and five kinds are named.
        QTest::newRow("cancelarPedido despachada con abono") << Operacion([=](Banco& b) {
            enCamino(b);
            b.store.pedidos.front()->pagada = false;
            b.store.pedidos.front()->abonado = 3;
        }) << Operacion([](Banco& b) {
            b.store.cancelarPedido(*b.store.pedidos.front());
        }) << QStringList{"productos", "clientes", "deudas", "pedidos", "movimientos"};
        // The notice names notificaciones although creating this order made none, as the
        // crearOrden row shows. The kinds say what an operation may touch, not what it turned out
        // to change.
        QTest::newRow("eliminarPedido") << Operacion([](Banco& b) { b.orden(); })
                                        << Operacion([](Banco& b) { b.store.eliminarPedido(*b.store.pedidos.front()); })
                                        << QStringList{"pedidos", "notificaciones"};
        QTest::newRow("registrarMovimiento") << nada << Operacion([](Banco& b) {
            b.store.registrarMovimiento(*b.producto, TipoMovimiento::ajuste, QStringLiteral("Conteo"), {}, 4);
        }) << QStringList{"productos", "movimientos"};
        // Two lines for the same product, received as 2 and 3, still give a single notice.
        QTest::newRow("recibirCompra") << nada << Operacion([](Banco& b) {
            Compra c;
            c.items = {ItemCompra{.productoId = QStringLiteral("p1"), .cantidad = 2, .costo = 1},
                       ItemCompra{.productoId = QStringLiteral("p1"), .cantidad = 3, .costo = 1}};
            b.store.recibirCompra(c);
        }) << QStringList{"productos", "compras", "movimientos"};
        QTest::newRow("recibirTransito") << Operacion([](Banco& b) { b.producto->transito = 5; })
                                         << Operacion([](Banco& b) { b.store.recibirTransito(*b.producto, {}, 2); })
                                         << QStringList{"productos", "movimientos"};
        // The customer has no debts or orders here, yet both kinds are named, because a payment
        // can settle them.
        QTest::newRow("registrarAbono") << nada << Operacion([](Banco& b) {
            b.store.registrarAbono(*b.cliente, QStringLiteral("Efectivo"), 5);
        }) << QStringList{"clientes", "deudas", "abonos", "pedidos"};
        QTest::newRow("agregarDeuda") << nada << Operacion([](Banco& b) {
            b.store.agregarDeuda(*b.cliente, QStringLiteral("USD"), QStringLiteral("Fiado"), std::nullopt, 3);
        }) << QStringList{"deudas"};
        const Operacion unaDeuda = [](Banco& b) {
            b.store.agregarDeuda(*b.cliente, QStringLiteral("USD"), QStringLiteral("Fiado"), std::nullopt, 3);
        };
        QTest::newRow("cobrarDeuda") << unaDeuda
                                     << Operacion([](Banco& b) { b.store.cobrarDeuda(*b.store.deudas.front()); })
                                     << QStringList{"deudas"};
        QTest::newRow("eliminarDeuda") << unaDeuda
                                       << Operacion([](Banco& b) { b.store.eliminarDeuda(*b.store.deudas.front()); })
                                       << QStringList{"deudas"};
        const Operacion unAviso = [](Banco& b) { b.store.notificarVenta(*b.vendedor, *b.orden()); };
        QTest::newRow("marcarLeida") << unAviso << Operacion([](Banco& b) {
            b.store.marcarLeida(*b.store.notificaciones.front());
        }) << QStringList{"notificaciones"};
        QTest::newRow("marcarTodasLeidas")
            << unAviso << Operacion([](Banco& b) { b.store.marcarTodasLeidas(); }) << QStringList{"notificaciones"};
        // Loading replaces everything, so the list includes espacio besides the kinds of records.
        QTest::newRow("cargarGuardado") << nada << Operacion([](Banco& b) { b.store.cargarGuardado(); })
                                        << clavesDe(kTodosLosTipos);
        QTest::newRow("reiniciarEspacio")
            << Operacion([](Banco& b) { b.store.cargarGuardado(); })
            << Operacion([](Banco& b) { b.store.reiniciarEspacio(); }) << clavesDe(kTodosLosTipos);
        QTest::newRow("notifyListeners espacio")
            << nada << Operacion([](Banco& b) { b.store.notifyListeners(TipoRegistro::espacio); })
            << QStringList{"espacio"};
    }

    // One notice per operation, naming what it touched.
    void operaciones()
    {
        QFETCH(Operacion, preparar);
        QFETCH(Operacion, operacion);
        QFETCH(QStringList, tipos);
        Banco b;
        preparar(b);
        // Attached after the preparation, so the count starts at zero for the operation.
        QSignalSpy cambios(&b.store, &Store::cambio);
        const auto antes = b.store.generacion();
        operacion(b);
        // Exactly one, even where several lists change: a second notice would make listeners
        // recompute halfway through the operation.
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(tiposDe(cambios, 0), tipos);
        // Only growth is required, because one operation may move the generation more than once.
        QVERIFY(b.store.generacion() > antes);
    }

    void lotesAnidados()
    {
        Banco b;
        QSignalSpy cambios(&b.store, &Store::cambio);
        int sinArgumento = 0;
        connect(&b.store, &Store::cambio, this, [&] { ++sinArgumento; });
        // A listener may leave the kinds out, a notice may not: the signal has no form without them.
        QCOMPARE(Store::staticMetaObject.indexOfSignal("cambio()"), -1);
        const auto antes = b.store.generacion();
        {
            // The batch lasts as long as this object. Its destructor sends the notice, so the
            // braces decide when that happens.
            Store::LoteCambios fuera(b.store);
            b.store.notifyListeners(TipoRegistro::clientes);
            {
                Store::LoteCambios dentro(b.store);
                b.store.notifyListeners(TipoRegistro::metas);
                // Two notices in one line, one from creating the order and one from moving it
                // forward. With clientes and metas that makes the four that the generation is
                // checked for below.
                b.store.avanzarPedido(*b.orden());
            }
            // The inner batch has closed by now, but only the outermost one sends.
            QCOMPARE(cambios.count(), 0);
            // A figure asked for inside the batch must not read the look-up of before it.
            QCOMPARE(b.store.generacion(), antes + 4);
        }
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(sinArgumento, 1);
        // The kinds are merged as flags: pedidos was announced twice and appears once, and it
        // comes before metas although metas was announced first.
        QCOMPARE(tiposDe(cambios, 0), (QStringList{"clientes", "pedidos", "metas"}));
        {
            // A batch in which nothing was announced must stay silent, so the count below does not
            // move.
            Store::LoteCambios vacio(b.store);
        }
        QCOMPARE(cambios.count(), 1);
    }

    // A burst of operations, batched or not, is still one write 400 ms after the last notice.
    void guardadoUnaVezPorRafaga()
    {
        Banco b;
        QVERIFY(b.store.cargarGuardado());
        // The file as it stands before the burst, to prove later that nothing was written while
        // the timer was pending.
        const QByteArray vacio = [&] {
            QFile f(b.ruta());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QSignalSpy disparos(&b.store.temporizadorGuardado, &QTimer::timeout);
        QCOMPARE(b.store.temporizadorGuardado.interval(), 400);
        auto p = b.orden();
        b.store.avanzarPedido(*p);
        b.store.avanzarPedido(*p);
        b.store.registrarAbono(*b.cliente, QStringLiteral("Efectivo"), 1);
        // The timer is pending and the file is still the old one, so no operation writes by
        // itself.
        QVERIFY(b.store.temporizadorGuardado.isActive());
        QFile f(b.ruta());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), vacio);
        f.close();
        // Changing the interval of a running QTimer starts it again with the new one, so the test
        // waits 1 ms and not 400.
        b.store.temporizadorGuardado.setInterval(1);
        QTRY_COMPARE(disparos.count(), 1);
        b.store.esperarGuardado(); // the timer's save writes on a worker
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compared with the store as it is now, so the single write has to include the last
        // operation of the burst.
        QCOMPARE(f.readAll(), b.store.aJson());
        // At 1 ms a repeating timer would fire again within this wait, so the unchanged count
        // shows that it fires once.
        QTest::qWait(5);
        QCOMPARE(disparos.count(), 1);
    }

    // The look-ups of the figures are kept for a generation and follow every notice, and a list filled
    // without one.
    void indiceSigueLosCambios()
    {
        Banco b;
        // The order takes 2 units, so the cost sold is 2 x 2 = 4.
        b.producto->costoBase = 2;
        b.orden();
        QCOMPARE(b.store.costoVendidoMes(), 4.0);
        // Asked again with nothing changed, which is when the kept look-up may answer.
        QCOMPARE(b.store.costoVendidoMes(), 4.0);

        // A second product with the same id, put in front. The first match wins, so the cost
        // becomes 2 x 7 = 14.
        auto otro = std::make_shared<Producto>();
        otro->id = QStringLiteral("p1");
        otro->costoBase = 7;
        b.store.productos.insert(b.store.productos.begin(), otro); // no notice: the size tells
        QCOMPARE(b.store.costoVendidoMes(), 14.0);

        // Changing the id leaves the size of the list as it was, so here only the notice can make
        // the look-up stale. Afterwards p1 is the original product again and the cost returns to
        // 4.
        otro->id = QStringLiteral("p2");
        b.store.notifyListeners(TipoRegistro::productos);
        QCOMPARE(b.store.costoVendidoMes(), 4.0);

        // Empties the store, and the figure must not keep answering from the look-up of before.
        b.store._vaciar();
        QCOMPARE(b.store.costoVendidoMes(), 0.0);
    }

    // The table walks the kinds in the order the file writes them, each with its own flag.
    void tablaDeTipos()
    {
        Banco b;
        QStringList claves;
        TiposRegistro vistos;
        // The lambda is generic because the entries of the table need not share one type. The keys
        // gathered here are the reference for everything checked after it.
        paraCadaTipo([&](const auto& k) {
            claves << QString::fromLatin1(k.clave);
            // A flag already seen would mean that two kinds share it and could not be told apart
            // in a notice.
            QVERIFY(!vistos.testFlag(k.tipo));
            vistos |= k.tipo;
            QCOMPARE(claveDe(k.tipo), QLatin1StringView(k.clave));
        });
        // With the check above, this shows that the table neither repeats a kind nor leaves one
        // out.
        QCOMPARE(vistos, kTodosLosRegistros);
        QCOMPARE(claves.size(), kTiposDeRegistro);
        QCOMPARE(clavesDe(kTodosLosRegistros), claves);
        // espacio has a key but no list of records, so it is outside the table and comes last.
        QCOMPARE(clavesDe(kTodosLosTipos), claves + QStringList{"espacio"});
        const QByteArray texto = b.store.aJson();
        qsizetype desde = 0;
        for (const QString& c : claves) {
            // The pattern includes the quotes, the colon and the bracket, so it finds the key that
            // opens a list and not the same word inside a value. Empty lists must be written too,
            // or their key would be missing.
            const qsizetype en = texto.indexOf("\"" + c.toLatin1() + "\":[");
            // Each key has to come after the one before. A missing key fails as well, since
            // indexOf() then gives -1.
            QVERIFY2(en > desde, qPrintable(c));
            desde = en;
        }
    }
};

// QCoreApplication is enough: the autosave timer needs an event loop, but nothing here needs a
// window.
QTEST_GUILESS_MAIN(TstCambios)
#include "tst_cambios.moc"
