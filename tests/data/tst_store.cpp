/*
 * Qt Test suite that drives Store, the business's data in memory, against real files in a test
 * folder: loading, saving, switching workspaces, and the rules for orders, stock, debts and
 * payments. A test typically builds a Banco, acts through Store's methods, then compares the
 * records in memory and the bytes on disk. Data-driven tests come in pairs: the slot ending in
 * _data fills the rows, and the slot of the same name fetches them by column name. The installed
 * Store, the fixed clock and Tasa::actual are shared by the whole process, so a test sets those it
 * relies on before acting. Tests that save load first, because guardar refuses to write until the
 * Store has loaded.
 */
#include "archivos_prueba.h"
#include "config/seguridad.h"
#include "data/archivo/archivo_seguro.h"
#include "data/archivo/json.h"
#include "data/store.h"
#include "entorno_prueba.h"
#include "moneda/tasa.h"
#include "base/nombre_archivo.h"
#include "base/rutas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <bit>
#include <limits>
#include <cerrno>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The defaults give a line of single units without a size. With bulto above zero the quantity
// counts packs: cantidad 2 and bulto 12 take 24 units from stock, as stockPorPaso checks.
ItemPedido linea(const QString& producto, double cantidad, double precio, const QString& talla = {}, double bulto = 0)
{
    return ItemPedido{
        .productoId = producto, .cantidad = cantidad, .precio = precio, .talla = talla, .unidadesBulto = bulto};
}

// The size is the last parameter here although it comes second in ItemCompra, because designated
// initializers must follow the order in which the struct declares its members.
ItemCompra lineaCompra(const QString& producto, double cantidad, double costo, const QString& talla = {})
{
    return ItemCompra{.productoId = producto, .talla = talla, .cantidad = cantidad, .costo = costo};
}

// Gives an empty array both for an empty file and for one that cannot be opened, so a test that
// cares whether a file is there asks QFile::exists as well.
QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE leave a function with a plain return, so this helper must stay void. A
// failure here marks the test as failed but the caller goes on running.
void escribir(const QString& ruta, const QByteArray& datos)
{
    // The destructor closes the file at the end of the function, which flushes it, so the Store
    // can read the whole content as soon as the call returns.
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(datos), datos.size());
}

// A fresh, empty Store installed as the app's one, in its own folder, with the clock fixed.
struct Banco {
    // Declared before the Store because members are destroyed in reverse order: the folder and the
    // rest of the environment outlive the Store that writes into them.
    EntornoPrueba entorno;
    Store store{Store::Semilla::ninguna};

    // The tests compare dates with this same instant, 10 March 2025 at 9:00 local time. Helpers
    // that move the clock, such as orden, put it back to exactly this value.
    Banco()
    {
        Store::instalar(&store);
        fecha::fijar(FechaHora::local(2025, 3, 10, 9, 0));
    }

    // Path of the "demo" workspace's file. Another workspace's file sits in the same folder as
    // tendalia_<id>.json.
    QString demo() const { return entorno.ruta(QStringLiteral("tendalia_datos.json")); }

    // Puts the client straight into the list, so no cambio goes out and the autosave timer is not
    // started. A test that needs the change to count as pending calls notifyListeners itself.
    // Calling it twice with the default id makes two clients with the same id, which busquedas
    // uses on purpose.
    std::shared_ptr<Cliente> cliente(const QString& id = QStringLiteral("c1"))
    {
        auto c = std::make_shared<Cliente>();
        c->id = id;
        c->nombre = QStringLiteral("Carmen Rojas");
        c->telefono = QStringLiteral("0414-5550101");
        c->direccion = QStringLiteral("Av. Bolívar 12");
        c->vendedor = QStringLiteral("e1");
        store.clientes.push_back(c);
        return c;
    }

    // The id comes from the size of the list (p1, p2 and so on), so it is unique as long as no
    // product is taken out. The stock is stored as given, not added up from the sizes: pass 13 for
    // S 3 and M 10 if both are to agree.
    std::shared_ptr<Producto> producto(double stock, Tallas tallas = {})
    {
        auto p = std::make_shared<Producto>();
        p->id = QStringLiteral("p") + QString::number(store.productos.size() + 1);
        p->nombre = QStringLiteral("Harina");
        p->stock = stock;
        p->tallas = std::move(tallas);
        store.productos.push_back(p);
        return p;
    }

    // An order dated `dia` of March 2025, made through the Store so it gets its number.
    std::shared_ptr<Pedido> orden(const Cliente& c, double total, int dia, bool pagada = false)
    {
        // crearOrden stamps the order with the current time, so the clock moves to the wanted day
        // first. The payment rules sort open items by that date.
        fecha::fijar(FechaHora::local(2025, 3, dia, 9, 0));
        // One unit at the full price and no shipping make the order's total equal to `total`. No
        // product called "x" exists in these tests, so the line moves no stock.
        auto p = store.crearOrden(c, {linea(QStringLiteral("x"), 1, total)}, QStringLiteral("Efectivo"), {}, pagada, 0);
        // Without this, whatever the test does next would be dated on the order's day rather than
        // on the 10th.
        fecha::fijar(FechaHora::local(2025, 3, 10, 9, 0));
        return p;
    }

    // Only the empty lists, with the Store's names and sequence, in the file's key order.
    static QByteArray vacio(std::int64_t seq = 1000)
    {
        // Compared byte for byte with the saved file, so both the order of the keys and the
        // compact form matter. The default seq, 1000, is the one a new Store starts with; a key
        // added to the file format has to be added here too.
        return "{\"version\":1,\"seq\":" + QByteArray::number(seq)
             + ",\"usuario\":\"Administrador\",\"negocio\":\"Bodega La Esperanza\",\"categorias\":[],"
               "\"proveedores\":[],\"productos\":[],\"clientes\":[],\"deudas\":[],\"abonos\":[],\"pedidos\":[],"
               "\"compras\":[],\"movimientos\":[],\"gastos\":[],\"tareas\":[],\"metas\":[],\"equipo\":[],"
               "\"notificaciones\":[]}";
    }
};

// One of every kind of record, with the values whose text form is easy to get wrong: a bolívar product
// with sizes and no offer, a pack line, a price that is not a short decimal, microseconds, a debt with
// a due date, a notice without an order, escapes and non-ASCII text.
void llenar(Store& s)
{
    // These two create the default category and supplier, so both lists have one record in the
    // file without building them by hand.
    s.categoriaInicial();
    s.proveedorInicial();
    auto p = std::make_shared<Producto>();
    p->id = QStringLiteral("p1");
    p->nombre = QStringLiteral("Franela \"básica\"\n");
    p->stock = 7;
    p->moneda = QStringLiteral("VES");
    // The sum is 0.30000000000000004 rather than 0.3 and needs 17 significant digits. A writer
    // that shortened it would bring back another double, which idaYVueltaIdentica detects by
    // comparing the bits.
    p->costoBase = 0.1 + 0.2;
    p->precioBase = 1234.5;
    p->unidadesBulto = 12;
    p->bultoBase = 100.0;
    // The sizes add up to the product's stock, 3 + 4 = 7.
    p->tallas = Tallas{{QStringLiteral("S"), 3}, {QStringLiteral("M"), 4}};
    s.productos.push_back(p);
    auto c = std::make_shared<Cliente>();
    c->id = QStringLiteral("c1");
    c->nombre = QStringLiteral("José Peña");
    c->favor = 2.5;
    s.clientes.push_back(c);
    auto e = std::make_shared<Empleado>();
    e->id = QStringLiteral("e1");
    e->nombre = QStringLiteral("Ana Díaz");
    e->rol = QStringLiteral("Vendedor");
    e->comision = 5;
    s.equipo.push_back(e);
    // Six significant digits after the seconds, so a writer that stopped at milliseconds would
    // lose 901 microseconds. The order made next takes this date, and the test looks for it in the
    // file's text.
    fecha::fijar(FechaHora::local(2025, 1, 2, 3, 4, 5, 678901));
    // A third of ten has no finite decimal form, and the line also carries a size and a pack of
    // 12, so the optional fields of a line are written with real values.
    auto o = s.crearOrden(*c, {linea(QStringLiteral("p1"), 2, 10.0 / 3, QStringLiteral("M"), 12)},
                          QStringLiteral("Pago móvil"), QStringLiteral("nota"), false, 3, QStringLiteral("e1"));
    // Two steps take the order from new to dispatched, and dispatching records the exit of stock.
    // The round-trip test counts on exactly that one movement.
    s.avanzarPedido(*o);
    s.avanzarPedido(*o);
    s.agregarDeuda(*c, QStringLiteral("USD"), QStringLiteral("Fiado"), FechaHora::local(2025, 2, 1), 20);
    s.registrarAbono(*c, QStringLiteral("Zelle"), 5, QStringLiteral("parcial"));
    // Purchases, expenses, tasks, goals and this notice are built by hand and pushed into their
    // lists, so they send no notice of change. The caller saves explicitly afterwards.
    auto compra = std::make_shared<Compra>();
    compra->id = QStringLiteral("oc1");
    compra->numero = QStringLiteral("OC-0001");
    compra->fecha = FechaHora::ahora();
    compra->items = {lineaCompra(QStringLiteral("p1"), 1.5, 2, QStringLiteral("S"))};
    s.compras.push_back(compra);
    auto g = std::make_shared<Gasto>();
    g->id = QStringLiteral("g1");
    g->concepto = QStringLiteral("Alquiler");
    g->monto = 300;
    // A UTC instant, while the due dates around it are local, so both kinds of date pass through
    // the text form.
    g->fecha = FechaHora::utc(2025, 1, 1);
    g->fijo = true;
    s.gastos.push_back(g);
    auto t = std::make_shared<Tarea>();
    t->id = QStringLiteral("t1");
    t->titulo = QStringLiteral("Llamar");
    t->fecha = FechaHora::ahora();
    s.tareas.push_back(t);
    auto m = std::make_shared<Meta>();
    m->id = QStringLiteral("m1");
    m->objetivo = 1000;
    m->vence = FechaHora::local(2025, 6, 30);
    s.metas.push_back(m);
    auto n = std::make_shared<Notificacion>();
    n->id = QStringLiteral("n1");
    n->titulo = QStringLiteral("Aviso");
    n->fecha = FechaHora::ahora();
    s.notificaciones.push_back(n);
}

} // namespace

// Qt Test runs the private slots as tests in the order of declaration. It does not run a slot
// ending in _data as a test of its own, but calls it to fill the table for the slot with the same
// name. The tests build their own Store objects and folders, so none needs the records left by
// another.
class TstStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An id is three parts joined: the clock in microseconds written in base 36, a varying part of
    // one to six base-36 characters, and the Store's sequence in decimal.
    void ids()
    {
        Banco b;
        // The LL suffix on the first factor makes the whole product 64-bit. 36 to the tenth is
        // about 3.66e15, far beyond an int.
        fecha::fijar(FechaHora::desdeMicros(36LL * 36 * 36 * 36 * 36 * 36 * 36 * 36 * 36 * 36)); // "1" and ten zeros
        // The id takes the current value and then raises it: the first ends in 4711, the second in
        // 4712, and 4713 is left for the next one.
        b.store.seq = 4711;
        const QString a = b.store.nuevoId();
        const QString c = b.store.nuevoId();
        QVERIFY(a != c);
        QCOMPARE(b.store.seq, std::int64_t(4713));
        // Anchored, so nothing may stand before or after the three parts. The pattern accepts
        // either number at the end; the endsWith checks below tell which id got which.
        const QRegularExpression forma(
            QRegularExpression::anchoredPattern(QStringLiteral("10000000000([0-9a-z]{1,6})(4711|4712)")));
        QVERIFY2(forma.match(a).hasMatch() && a.endsWith(u"4711"), qPrintable(a));
        QVERIFY2(forma.match(c).hasMatch() && c.endsWith(u"4712"), qPrintable(c));
    }

    // Saving is put off by a single-shot timer that a notice of change starts. Ten changes inside
    // its 400 ms must give one timeout and one write, holding the state at the time of saving and
    // not that of the first notice.
    void autoguardadoAgrupaLosAvisos()
    {
        Banco b;
        QCOMPARE(b.store.temporizadorGuardado.interval(), 400);
        QVERIFY(b.store.temporizadorGuardado.isSingleShot());

        // Not loaded: notices only notify.
        QSignalSpy cambios(&b.store, &Store::cambio);
        b.store.notifyListeners(TipoRegistro::espacio);
        QCOMPARE(cambios.count(), 1);
        QVERIFY(!b.store.temporizadorGuardado.isActive());
        // A Store that has not read its file refuses to save. Otherwise its starting contents
        // could replace data it never looked at.
        QVERIFY(!b.store.guardar());
        QVERIFY(!QFile::exists(b.demo()));

        // The first load writes the missing file at once.
        QVERIFY(b.store.cargarGuardado());
        QCOMPARE(leer(b.demo()), Banco::vacio());
        QVERIFY(!b.store.temporizadorGuardado.isActive());

        // Counts the timeouts themselves, because the content of the file alone would not show
        // whether it was written once or ten times.
        QSignalSpy disparos(&b.store.temporizadorGuardado, &QTimer::timeout);
        for (int k = 0; k < 10; ++k) {
            // A different name on each turn shows which state was saved: only "Tienda 9", the last
            // one, may appear in the file.
            b.store.negocio = QStringLiteral("Tienda ") + QString::number(k);
            b.store.notifyListeners(TipoRegistro::espacio);
            QVERIFY(b.store.temporizadorGuardado.isActive());
        }
        QCOMPARE(leer(b.demo()), Banco::vacio()); // nothing written before the timer runs out
        // Changing the interval of a running QTimer restarts it with the new value, so the test
        // need not wait out the 400 ms.
        b.store.temporizadorGuardado.setInterval(1);
        QTRY_COMPARE(disparos.count(), 1);
        b.store.esperarGuardado(); // the timer's save writes on a worker
        QCOMPARE(leer(b.demo()), Banco::vacio().replace("Bodega La Esperanza", "Tienda 9"));
        QCOMPARE(prueba::temporales(b.entorno.carpeta()), QStringList());
        // Five times the new interval: a timer that was not single-shot, or that the save had
        // started again, would have fired a second time by now.
        QTest::qWait(5);
        QCOMPARE(disparos.count(), 1);
    }

    // A load announces itself with one cambio, the same signal an edit sends, yet it must not
    // count as a change to be saved. Otherwise merely starting the app would rewrite the user's
    // file.
    void cargarNoReescribe()
    {
        Banco b;
        // Indented on purpose: any rewrite would come out compact.
        const QByteArray archivo = "{ \"seq\": 2000,\n  \"negocio\": \"Otra\", \"clientes\": [ {\"id\": \"c9\"} ] }\n";
        escribir(b.demo(), archivo);
        QSignalSpy cambios(&b.store, &Store::cambio);
        QVERIFY(b.store.cargarGuardado());
        QCOMPARE(cambios.count(), 1);
        QVERIFY(!b.store.temporizadorGuardado.isActive());
        QCOMPARE(b.store.seq, std::int64_t(2000));
        QCOMPARE(b.store.negocio, QStringLiteral("Otra"));
        QCOMPARE(b.store.usuario, QStringLiteral("Administrador")); // missing key keeps the value
        QCOMPARE(b.store.clientes.size(), std::size_t(1));
        // The file has no "nube" key, which leaves the pointer null rather than pointing to an
        // empty document.
        QVERIFY(!b.store.nube);
        // Runs the event loop for a moment, so that a write queued by the load would happen before
        // the bytes are compared.
        QTest::qWait(1);
        QCOMPARE(leer(b.demo()), archivo);
    }

    // The rows cover a reading that can be used, one gone stale because the file changed, one made
    // for a workspace that is not the one loaded, and a file that ends up unreadable.
    void precargaAdelantaLaLectura_data()
    {
        QTest::addColumn<QString>("espacio");    // the workspace read ahead
        QTest::addColumn<QByteArray>("despues"); // written over the demo file after that, when not empty
        QTest::addColumn<bool>("leido");
        QTest::addColumn<QString>("negocio"); // what the load leaves in the Store
        const QByteArray otra = "{\"negocio\":\"Otra tienda, escrita después\"}";
        QTest::newRow("el mismo archivo") << QStringLiteral("demo") << QByteArray() << true << QStringLiteral("Abasto");
        QTest::newRow("escrito después") << QStringLiteral("demo") << otra << true
                                         << QStringLiteral("Otra tienda, escrita después");
        // Reads n1 ahead but loads the demo: the name must come from the demo's file, not from the
        // reading that happens to be waiting.
        QTest::newRow("otro espacio") << QStringLiteral("n1") << QByteArray() << true << QStringLiteral("Abasto");
        // The file is replaced by cut JSON after a good one was read ahead. The load has to fail
        // as it would without reading ahead, and the name set in memory stays.
        QTest::newRow("ilegible") << QStringLiteral("demo") << QByteArray("{\"negocio\":") << false
                                  << QStringLiteral("Sin cargar");
    }

    // Reading ahead changes when the file is read, never what a load gives: the same records, the same
    // errors, and a file written in between is read again.
    void precargaAdelantaLaLectura()
    {
        QFETCH(QString, espacio);
        QFETCH(QByteArray, despues);
        QFETCH(bool, leido);
        QFETCH(QString, negocio);
        Banco b;
        const QByteArray inicial = "{\"negocio\":\"Abasto\",\"clientes\":[{\"id\":\"c9\"}]}";
        // The second workspace has its own name, so taking a reading that belongs to the other
        // file would show in negocio.
        escribir(b.entorno.ruta(QStringLiteral("tendalia_n1.json")), "{\"negocio\":\"Otro negocio\"}");
        // What a load without reading ahead says of the file it finds in the end.
        escribir(b.demo(), despues.isEmpty() ? inicial : despues);
        QString errorSinPrecarga;
        {
            // A separate Store loads the final content the plain way and its error becomes the
            // expected one, so the test does not repeat the text of the message.
            Store aparte(Store::Semilla::ninguna);
            aparte.cargarGuardado();
            errorSinPrecarga = aparte.errorDeCarga();
        }
        // Puts the first content back, because the reading ahead has to start from a good file
        // before `despues` replaces it.
        escribir(b.demo(), inicial);
        Store::precargar(espacio);
        if (!despues.isEmpty())
            escribir(b.demo(), despues);
        b.store.negocio = QStringLiteral("Sin cargar");
        QCOMPARE(b.store.cargarGuardado(), leido);
        // Whether the load used the reading or threw it away, none may be left under way or
        // waiting when it returns.
        QVERIFY(!Store::leyendoAdelantado());
        QCOMPARE(b.store.negocio, negocio);
        QCOMPARE(b.store.errorDeCarga(), errorSinPrecarga);
        // Just the first content holds a client. The replacement file has no "clientes" key and
        // the unreadable one gives no records, so both leave the list empty.
        QCOMPARE(b.store.clientes.size(), std::size_t(leido && despues.isEmpty() ? 1 : 0));
        // A reading taken or dropped is gone: the other workspace still reads from its file.
        QVERIFY(b.store.abrirEspacio(QStringLiteral("n1")));
        QCOMPARE(b.store.negocio, QStringLiteral("Otro negocio"));
    }

    void semillaSoloSiNoSeLee_data()
    {
        QTest::addColumn<QByteArray>("archivo"); // the demo file found at the first load; null: none
        QTest::addColumn<bool>("leido");
        // A default QByteArray is null, which the test tells from an empty one with isNull: null
        // means that no file is created at all.
        QTest::newRow("sin archivo") << QByteArray() << true;
        QTest::newRow("ilegible") << QByteArray("{\"negocio\":") << false;
        QTest::newRow("legible") << QByteArray("{\"negocio\":\"Abasto\",\"seq\":7,\"clientes\":[{\"id\":\"c9\"}]}")
                                 << true;
    }

    // The start's Store makes the demo business only when its first load leaves it holding it: it ends
    // as a Store seeded at once does, already so when the load's one notice goes out, and writes or
    // keeps the same file.
    void semillaSoloSiNoSeLee()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(bool, leido);
        const FechaHora ahora = FechaHora::local(2025, 3, 10, 9, 0);
        // Reduces a Store to texts that can be compared: names, sequence, load error, whether the
        // data is the sample, and the sizes of its lists. The records' ids are left out, because
        // seeding makes new ones on each run.
        auto resumen = [](const Store& s) {
            QStringList r{s.negocio, s.usuario, QString::number(s.seq), s.errorDeCarga(),
                          s.tieneDatosDeEjemplo() ? QStringLiteral("ejemplo") : QStringLiteral("propios")};
            for (std::size_t n :
                 {s.categorias.size(), s.proveedores.size(), s.productos.size(), s.clientes.size(), s.deudas.size(),
                  s.abonos.size(), s.pedidos.size(), s.notificaciones.size(), s.compras.size(), s.movimientos.size(),
                  s.gastos.size(), s.tareas.size(), s.metas.size(), s.equipo.size()})
                r << QString::number(n);
            return r;
        };
        // The same summary at three moments: when the notice goes out, after the load returns, and
        // as read back from disk. The last is filled only in the row without a file; in the others
        // the file must keep its bytes.
        struct Fin {
            QStringList alAvisar, despues, archivo;
        };
        // Runs one whole start in an environment of its own, so the second run does not find the
        // file the first one wrote. Both use the same fixed time, which keeps what depends on the
        // date alike.
        auto cargar = [&](Store::Semilla semilla) {
            EntornoPrueba entorno(ahora);
            const QString ruta = entorno.ruta(QStringLiteral("tendalia_datos.json"));
            if (!archivo.isNull())
                escribir(ruta, archivo);
            Store s(semilla);
            Store::instalar(&s);
            Fin fin;
            int avisos = 0;
            // The signal is delivered directly, so this summary shows what a listener sees in the
            // middle of cargarGuardado, before the call returns. A seed made after the notice
            // would differ here.
            connect(&s, &Store::cambio, &s, [&] {
                ++avisos;
                fin.alAvisar = resumen(s);
            });
            // QCOMPARE returns without a value when it fails, which does not compile in a lambda
            // that returns Fin. The small void lambda takes that return; the test is marked as
            // failed and cargar goes on.
            [&] { QCOMPARE(s.cargarGuardado(), leido); }();
            [&] { QCOMPARE(avisos, 1); }();
            fin.despues = resumen(s);
            if (archivo.isNull()) {
                // A Store without a seed shows what the file alone holds, so its summary proves
                // what the first load wrote.
                Store releido(Store::Semilla::ninguna);
                releido.cargarGuardado();
                fin.archivo = resumen(releido);
            } else {
                [&] { QCOMPARE(leer(ruta), archivo); }();
            }
            return fin;
        };
        const Fin antes = cargar(Store::Semilla::demo);
        const Fin ahoraSolo = cargar(Store::Semilla::demoSiNoSeLee);
        QCOMPARE(ahoraSolo.alAvisar, antes.alAvisar);
        QCOMPARE(ahoraSolo.despues, antes.despues);
        QCOMPARE(ahoraSolo.archivo, antes.archivo);
        // Index 4 is the "ejemplo" or "propios" entry of the summary. This pins the result to the
        // expected one, where the checks above only prove both ways equal.
        QCOMPARE(antes.despues.at(4), QString(archivo.isNull() || !leido ? "ejemplo" : "propios"));
    }

    // Saves a filled Store, loads the file into a second one, saves that and expects the same
    // bytes. Comparing bytes covers what is written without naming each field, including key order
    // and the form of numbers and dates.
    void idaYVueltaIdentica()
    {
        QByteArray primero;
        {
            Banco b;
            QVERIFY(b.store.cargarGuardado());
            llenar(b.store);
            // Stands in for the cloud sync: the Store calls it while saving and it writes the
            // value of the "nube" key. The objects it opens must be closed again, as the Store
            // goes on writing its own object with the same writer.
            b.store.exportarNube = [](EscritorJson& w) {
                w.inicioObjeto();
                w.par("negocio", "n1");
                w.clave("tipos");
                w.inicioObjeto();
                w.clave("pedido");
                w.inicioObjeto();
                w.par("x1", "0cc175b9c0f1b6a831c399e269772661");
                w.finObjeto();
                w.finObjeto();
                w.finObjeto();
            };
            QVERIFY(b.store.guardar());
            primero = leer(b.demo());
            // Version and sequence come first and "nube" comes last in the file. The second check
            // includes the brace that closes the whole object.
            QVERIFY(primero.startsWith("{\"version\":1,\"seq\":"));
            QVERIFY(primero.endsWith(",\"nube\":{\"negocio\":\"n1\",\"tipos\":{\"pedido\":{\"x1\":"
                                     "\"0cc175b9c0f1b6a831c399e269772661\"}}}}"));
            QCOMPARE(primero, b.store.aJson());

            // A Store made without arguments starts with the demo business, so _vaciar removes it;
            // the records counted below can then come only from the file.
            Store otra;
            Store::instalar(&otra);
            otra._vaciar();
            QVERIFY(otra.cargarGuardado());
            // The cloud part is kept as a parsed document, without turning it into records, which
            // lets the callback below write it back as it was.
            QVERIFY(otra.nube);
            QCOMPARE((*otra.nube)["negocio"].GetString(), "n1");
            QCOMPARE(otra.pedidos.size(), std::size_t(1));
            // The exit of stock recorded when llenar dispatched its order.
            QCOMPARE(otra.movimientos.size(), std::size_t(1));
            // Numbers come back as the very same doubles, dates to the microsecond.
            QCOMPARE(std::bit_cast<std::uint64_t>(otra.productos.front()->costoBase),
                     std::bit_cast<std::uint64_t>(0.1 + 0.2));
            QCOMPARE(otra.pedidos.front()->fecha, FechaHora::local(2025, 1, 2, 3, 4, 5, 678901));
            // Sync restores its fingerprints from what was read and writes them again.
            otra.exportarNube = [&otra](EscritorJson& w) { otra.nube->Accept(w.escritor()); };
            QVERIFY(otra.guardar());
            QCOMPARE(leer(b.demo()), primero);
            // `otra` is destroyed at the end of this block, before the bench. Installing the
            // bench's Store again keeps the app from holding a pointer to an object that is gone.
            Store::instalar(&b.store);
        }
        QVERIFY(primero.contains("\"fecha\":\"2025-01-02T03:04:05.678901\""));
    }

    // On a first start the Store seeds itself when constructed, and the load that finds no file
    // writes that seed at once. A second start has to end with the first one's records, not with
    // its own seed.
    void primerArranqueEscribeLaDemo()
    {
        EntornoPrueba entorno;
        const QString ruta = entorno.ruta(QStringLiteral("tendalia_datos.json"));
        Store primera;
        QVERIFY(!primera.pedidos.empty());
        QVERIFY(primera.cargarGuardado());
        const QByteArray escrito = leer(ruta);
        QCOMPARE(escrito, primera.aJson());
        // The next start seeds again (new ids), then the file replaces it all, in the same order.
        Store segunda;
        QVERIFY(segunda.aJson() != escrito);
        QVERIFY(segunda.cargarGuardado());
        QCOMPARE(segunda.aJson(), escrito);
        // Besides the equal bytes, this shows that the ids come from the file, since the second
        // Store had made different ones for its seed.
        QCOMPARE(segunda.pedidos.front()->id, primera.pedidos.front()->id);
        QCOMPARE(segunda.seq, primera.seq);
    }

    // Resetting empties the lists and drops the cloud state but keeps the sequence, so ids made
    // later do not start again from 1000. It writes at once instead of leaving the save to the
    // timer, and sends one notice.
    void reiniciarDejaListasVacias()
    {
        Banco b;
        QVERIFY(b.store.cargarGuardado());
        llenar(b.store);
        b.store.seq = 1234;
        b.store.nube = std::make_shared<rapidjson::Document>();
        QSignalSpy cambios(&b.store, &Store::cambio);
        b.store.reiniciarEspacio();
        QCOMPARE(cambios.count(), 1);
        QVERIFY(!b.store.nube);
        QVERIFY(!b.store.temporizadorGuardado.isActive());
        QCOMPARE(leer(b.demo()), Banco::vacio(1234));
    }

    // Each row is a file that has to be refused as a whole. They range from broken syntax to
    // well-formed JSON whose values do not fit the records.
    void archivoIlegible_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::newRow("vacío") << QByteArray();
        QTest::newRow("JSON cortado") << QByteArray("{\"seq\":1000,\"clientes\":[");
        QTest::newRow("no es objeto") << QByteArray("[]");
        QTest::newRow("texto de más") << QByteArray("{} {}");
        // Written with a decimal point the number is not an integer to the reader, although its
        // value is whole.
        QTest::newRow("seq fraccionario") << QByteArray("{\"seq\":1000.0}");
        QTest::newRow("negocio no es texto") << QByteArray("{\"negocio\":5}");
        QTest::newRow("lista no es arreglo") << QByteArray("{\"pedidos\":{}}");
        // The first client is good and the second lacks its id. One bad record refuses the file,
        // since loading the rest and saving later would lose it.
        QTest::newRow("registro sin id") << QByteArray("{\"clientes\":[{\"id\":\"a\"},{\"nombre\":\"b\"}]}");
        QTest::newRow("enum desconocido")
            << QByteArray("{\"pedidos\":[{\"id\":\"a\",\"fecha\":\"2025-01-01\",\"estado\":\"Nuevo\"}]}");
        // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is a plain "(" and not a continuation
        // byte.
        QTest::newRow("UTF-8 inválido") << QByteArray("{\"negocio\":\"\xC3\x28\"}");
        // The length is given because the text holds a zero byte, at which a plain literal would
        // be cut: 15 bytes of valid JSON, the zero and a brace make 17. Without it the row would
        // test a good file.
        QTest::newRow("byte nulo") << QByteArray("{\"negocio\":\"a\"}\0{", 17);
        QTest::newRow("número infinito") << QByteArray("{\"clientes\":[{\"id\":\"a\",\"favor\":1e999}]}");
        // Read at every start: a file that crashed the reader would keep the app from ever starting.
        QTest::newRow("45 000 corchetes") << QByteArray(45000, '[');
        // Here the brackets are all closed, so the JSON is well formed and its depth is the only
        // thing to refuse. It also sits inside a record, a different place from the row above.
        QTest::newRow("anidado en un registro")
            << "{\"clientes\":[{\"id\":\"a\",\"notas\":" + QByteArray(45000, '[') + QByteArray(45000, ']') + "}]}";
        // This is 1.7976931348623159e308. The largest double is about 1.7976931348623157e308, and
        // the number lies past the midpoint where rounding still goes down to it, so the closest
        // result is infinity.
        QTest::newRow("número que redondea a infinito")
            << QByteArray("{\"clientes\":[{\"id\":\"a\",\"favor\":17976931348623159e292}]}");
        // Twenty digits times 1e300 make about 1.2e319, beyond the range of a double. The many
        // digits try a longer number than the row above.
        QTest::newRow("número largo fuera de rango")
            << QByteArray("{\"clientes\":[{\"id\":\"a\",\"favor\":12345678901234567890e300}]}");
        // A signed 64-bit count of microseconds reaches about 292,000 years from its origin, and
        // the year 300000 lies beyond that. The year 290000 does load, as cargaDeValoresDificiles
        // shows.
        QTest::newRow("fecha fuera de rango")
            << QByteArray("{\"pedidos\":[{\"id\":\"a\",\"fecha\":\"+300000-01-01\"}]}");
        // Half of a surrogate pair written as an escape. It passes as plain ASCII in the file but
        // stands for no character, so it could not be written back as UTF-8.
        QTest::newRow("sustituto bajo suelto") << QByteArray("{\"negocio\":\"\\udc00\"}");
        QTest::newRow("sustituto alto suelto") << QByteArray("{\"negocio\":\"\\ud800\"}");
    }

    // After a failed load the app goes on with what memory holds, but the Store will not write
    // over the file it could not read. The block belongs to that workspace: another one opens and
    // saves as usual.
    void archivoIlegible()
    {
        QFETCH(QByteArray, contenido);
        Banco b;
        escribir(b.demo(), contenido);
        auto enMemoria = b.cliente(QStringLiteral("antes"));
        // Besides hiding the expected warning, this makes the test fail if no message that matches
        // arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Store\\.cargarGuardado: ")));
        QSignalSpy cambios(&b.store, &Store::cambio);
        QVERIFY(!b.store.cargarGuardado());
        QCOMPARE(cambios.count(), 1);
        QVERIFY(!b.store.errorDeCarga().isEmpty());
        // Nothing of the file was taken; what memory held stays usable.
        QCOMPARE(b.store.clientes.size(), std::size_t(1));
        // Compares the pointers: the very same record must still be there, not an equal one built
        // anew.
        QCOMPARE(b.store.clientes.front(), enMemoria);
        QCOMPARE(b.store.seq, std::int64_t(1000));

        b.store.crearOrden(*enMemoria, {}, QStringLiteral("Efectivo"), {}, true, 0);
        // Creating an order starts the timer as usual, so the refusal has to come from guardar
        // itself and not from the change going unnoticed.
        QVERIFY(b.store.temporizadorGuardado.isActive());
        QVERIFY(!b.store.guardar());
        QVERIFY(b.store.abrirEspacio(QStringLiteral("n1"))); // saving the old workspace on the way out
        QCOMPARE(leer(b.demo()), contenido);
        QCOMPARE(prueba::temporales(b.entorno.carpeta()), QStringList());
        // The error describes the last load, and opening n1 replaced it with a good one.
        QVERIFY(b.store.errorDeCarga().isEmpty());
        QVERIFY(QFile::exists(b.entorno.ruta(QStringLiteral("tendalia_n1.json"))));
    }

    // Of a repeated key the first counts; of several faults the load names a syntax error first, then
    // the list written first.
    void cargaConClavesRepetidasOVariosFallos_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("error"); // empty: the file loads
        // The later "seq" and "clientes" would each make the load fail if they were looked at: a
        // text where a number goes and a number where a record goes.
        QTest::newRow("clave repetida") << QByteArray(
            "{\"seq\":5,\"clientes\":[{\"id\":\"c9\"}],\"seq\":\"x\",\"clientes\":[7],\"negocio\":\"Otra\"}")
                                        << QString();
        // Both lists have a fault and "pedidos" comes first in the text, yet the message names the
        // client, because a save writes "clientes" before "pedidos". The index counts from zero,
        // so [1] is the second record.
        QTest::newRow("dos listas con fallos")
            << QByteArray("{\"pedidos\":[{\"id\":\"p\"}],\"clientes\":[{\"id\":\"a\"},{\"nombre\":\"b\"}]}")
            << QStringLiteral("clientes[1]: Cliente: \"id\" falta");
        // Positions count from zero: the last brace is byte 29, where the comma before it promised
        // another name. This error wins although the client without an id comes earlier in the
        // text.
        QTest::newRow("sintaxis tras un registro malo")
            << QByteArray("{\"clientes\":[{\"nombre\":\"b\"}],}")
            << QStringLiteral("JSON no válido en la posición 29: Missing a name for object member.");
    }

    void cargaConClavesRepetidasOVariosFallos()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(QString, error);
        Banco b;
        escribir(b.demo(), contenido);
        // Registered just for the rows that fail, because an expected message that does not arrive
        // is itself a failure.
        if (!error.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Store\\.cargarGuardado: ")));
        QCOMPARE(b.store.cargarGuardado(), error.isEmpty());
        QCOMPARE(b.store.errorDeCarga(), error);
        if (error.isEmpty()) {
            QCOMPARE(b.store.seq, std::int64_t(5));
            QCOMPARE(b.store.negocio, QStringLiteral("Otra"));
            QCOMPARE(b.store.clientes.size(), std::size_t(1));
            QCOMPARE(b.store.clientes.front()->id, QStringLiteral("c9"));
        }
    }

    // Values that the reader used to take wrongly now read as written (or as their closest double).
    void cargaDeValoresDificiles()
    {
        Banco b;
        // Four cases in one file: a UTF-8 byte order mark, a zero with an exponent, a year of six
        // digits, and 1e-400, which is too small for a double and becomes 0. The client's "nombre"
        // comes twice, and inside a record the later one counts, unlike a key repeated at the top
        // level.
        escribir(b.demo(),
                 "\xEF\xBB\xBF{\"negocio\":\"Con marca\",\"clientes\":[{\"nombre\":\"A\",\"id\":\"c9\",\"favor\":0e-43,"
                 "\"nombre\":\"B\"}],\"gastos\":[{\"id\":\"g\",\"fecha\":\"+290000-01-01\",\"monto\":1e-400}]}");
        QVERIFY(b.store.cargarGuardado());
        QCOMPARE(b.store.negocio, QStringLiteral("Con marca"));
        QCOMPARE(b.store.clientes.size(), std::size_t(1));
        QCOMPARE(b.store.clientes.front()->nombre, QStringLiteral("B"));
        QCOMPARE(b.store.clientes.front()->favor, 0.0);
        QCOMPARE(b.store.gastos.front()->fecha.anio(), 290000);
        QCOMPARE(b.store.gastos.front()->monto, 0.0);
        // Saved without the mark, and read back the same.
        QVERIFY(b.store.guardar());
        const QByteArray escrito = leer(b.demo());
        QVERIFY(escrito.startsWith("{\"version\":1"));
        // A year of more than four digits is written with a plus sign and six digits, the same
        // form the reader accepted. The time, absent from the input, comes out as midnight.
        QVERIFY(escrito.contains("\"fecha\":\"+290000-01-01T00:00:00.000\""));
        // Opening a workspace that is already open does not read its file, so the test leaves for
        // another and comes back to force a second load.
        QVERIFY(b.store.abrirEspacio(QStringLiteral("n1")));
        QVERIFY(b.store.abrirEspacio(QStringLiteral("demo")));
        QVERIFY(b.store.guardar());
        QCOMPARE(leer(b.demo()), escrito);
    }

    // The system's reason reaches the log, not Qt's "Unknown error", and the failed write leaves nothing.
    void guardadoFallidoDiceElMotivo_data()
    {
        QTest::addColumn<bool>("limite");
        QTest::addColumn<QString>("paso");
        QTest::addColumn<QString>("motivo");
        // The expected text is asked of the system with the same error number, so the row does not
        // depend on how this system words it. With no descriptors left, the step that fails is
        // opening the temporary.
        QTest::newRow("sin archivos libres") << false << "abrir" << QString::fromLocal8Bit(std::strerror(EMFILE));
        QTest::newRow("límite de tamaño de archivo")
            << true << "escribir" << QString::fromLocal8Bit(std::strerror(EFBIG));
    }

    // Makes a save fail in two ways, at opening and at writing, and checks the step and the reason
    // in the warning. The file must keep the content of the last good save.
    void guardadoFallidoDiceElMotivo()
    {
        QFETCH(bool, limite);
        QFETCH(QString, paso);
        QFETCH(QString, motivo);
        Banco b;
        QVERIFY(b.store.cargarGuardado());
        b.store.negocio = QStringLiteral("Nueva");
        // The reason is escaped because it is text put into a pattern, and the closing $ rejects a
        // message with anything after it. The path before it must end in .tmp: the failure is in
        // the temporary, not in the real file.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Store\\.guardar: no se pudo ") + paso
                                                              + QStringLiteral(" .*\\.tmp: ")
                                                              + QRegularExpression::escape(motivo) + u'$'));
        bool guardado = true;
        if (limite) {
            // Past the limit the system sends SIGXFSZ, which ends the process unless it is ignored.
            prueba::LimiteDelProceso chico(RLIMIT_FSIZE, 64);
            // Even the empty workspace takes several hundred bytes, so a limit of 64 stops the
            // write partway. The limit lasts as long as its block.
            guardado = b.store.guardar();
        } else {
            // The object must be gone before the checks below: with no new descriptors allowed,
            // leer could not open the file and would return an empty array.
            prueba::LimiteDelProceso lleno = prueba::LimiteDelProceso::sinArchivosNuevos();
            guardado = b.store.guardar();
        }
        QVERIFY(!guardado);
        QCOMPARE(leer(b.demo()), Banco::vacio());
        QCOMPARE(prueba::temporales(b.entorno.carpeta()), QStringList());
    }

    // A write that cannot be made says why and leaves nothing behind: no temporary file, no folder, and
    // the file it was to replace as it was; it never throws, not even from the saving worker.
    void escrituraFallidaNoDejaNada_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("error");
        // 0xD800 without its other half has no UTF-8 form, so no file name can be made from it.
        // The error is expected in the app's own words, not the system's.
        QTest::newRow("mitad sola de un par") << (QStringLiteral("nota") + QChar(0xD800) + QStringLiteral(".pdf"))
                                              << QStringLiteral("^el nombre del archivo no es un texto válido$");
        QTest::newRow("mitad sola en la carpeta")
            << (QStringLiteral("sub") + QChar(0xDC00) + QStringLiteral("/nota.pdf"))
            << QStringLiteral("^el nombre del archivo no es un texto válido$");
        // A file cannot be renamed over a folder. Here the write gets as far as its last step, so
        // the temporary already exists and has to be removed.
        QTest::newRow("en su lugar una carpeta con algo dentro")
            << QStringLiteral("ocupado/nota.pdf") << QStringLiteral("^no se pudo reemplazar .*ocupado/nota\\.pdf: .+");
    }
    void escrituraFallidaNoDejaNada()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, error);
        EntornoPrueba entorno;
        // Made for each row, also for those that do not use it, so the listings before and after
        // can be compared in the same way. The inner folder would show if the write had emptied
        // the one in its way.
        QVERIFY(QDir().mkpath(entorno.ruta(QStringLiteral("ocupado/nota.pdf/dentro"))));
        const QStringList antes = QDir(entorno.carpeta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QString motivo;
        // Starts as true so that the check below passes only if the call really returned false.
        bool escrito = true;
        try {
            escrito = escribirArchivo(entorno.ruta(nombre), "%PDF", motivo);
        } catch (...) {
            QFAIL("escribirArchivo lanzó una excepción");
        }
        QVERIFY(!escrito);
        QVERIFY2(QRegularExpression(error).match(motivo).hasMatch(), qPrintable(motivo));
        // The lists must match, which reveals both a leftover temporary and a folder created for a
        // name that was then refused.
        QCOMPARE(QDir(entorno.carpeta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
        // The listing above does not look inside "ocupado", where the third row's temporary would
        // have been written.
        QVERIFY(QDir(entorno.ruta(QStringLiteral("ocupado"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                == QStringList{QStringLiteral("nota.pdf")});
        QVERIFY(QFileInfo::exists(entorno.ruta(QStringLiteral("ocupado/nota.pdf/dentro"))));
    }

    // A write touches nothing but its own temporary and the file it replaces: a file of the user's
    // under the name "<file>.tmp" stays as it was, a link under that name is not followed (its target,
    // there or not, stays as it was), the temporary of a name as long as the app proposes still fits,
    // and a file replaced keeps its permissions. The workspace's save and a document's write alike.
    void escrituraJuntoAArchivosAjenos_data()
    {
        QTest::addColumn<bool>("espacio"); // the workspace's save, else a document's write
        QTest::addColumn<QString>("caso");
        // Two kinds of write by five situations make ten rows. The long name is added for
        // documents alone, since the demo's file has a fixed name.
        for (const bool espacio : {true, false})
            for (const char* caso : {"tmp del usuario", "enlace", "enlace colgante", "permisos 600", "permisos 755"})
                QTest::addRow("%s: %s", espacio ? "espacio" : "documento", caso) << espacio << QString::fromUtf8(caso);
        QTest::newRow("documento: nombre de 255 bytes") << false << QStringLiteral("nombre largo");
    }
    void escrituraJuntoAArchivosAjenos()
    {
        QFETCH(bool, espacio);
        QFETCH(QString, caso);
        Banco b;
        QVERIFY(b.store.cargarGuardado());
        QString destino = espacio ? b.demo() : b.entorno.ruta(QStringLiteral("estado-de-cuenta.pdf"));
        if (caso == u"nombre largo") {
            // Asks for more than fits: "a" and 200 letters of two bytes each. What fits in 255
            // bytes, the usual limit of a file name, is 1 + 125 × 2 + 4 for ".pdf". With ".tmp"
            // simply added, the temporary's name would be too long.
            destino = b.entorno.ruta(nombre_archivo::seguro(QStringLiteral("a") + QString(200, u'ñ'), u".pdf"));
            QCOMPARE(QFileInfo(destino).fileName().toUtf8().size(), 255);
        }
        // A document needs an old version for the write to replace. The workspace's file is
        // already there, because the load above wrote it.
        if (!espacio)
            escribir(destino, "%PDF viejo");
        const QString ajeno = b.entorno.ruta(QStringLiteral("ajeno.txt"));
        const QString ausente = b.entorno.ruta(QStringLiteral("ausente.txt"));
        escribir(ajeno, "del usuario");
        // The plainest name a temporary could have. The cases put something of the user's there,
        // so a write that used it would damage that file or follow the link.
        const QString tmp = destino + ".tmp";
        // Zero means that the case is not about permissions, and the steps that set and check them
        // are skipped.
        mode_t permisos = 0;
        // The last branch reads the mode from the name of the case: after the nine characters of
        // "permisos " come "600" or "755", taken in base 8 as chmod expects.
        if (caso == u"tmp del usuario")
            escribir(tmp, "del usuario");
        else if (caso == u"enlace")
            QVERIFY(QFile::link(ajeno, tmp));
        else if (caso == u"enlace colgante")
            QVERIFY(QFile::link(ausente, tmp));
        else if (caso.startsWith(u"permisos"))
            permisos = mode_t(caso.mid(9).toUInt(nullptr, 8));
        if (permisos)
            QCOMPARE(::chmod(QFile::encodeName(destino).constData(), permisos), 0);

        if (espacio) {
            b.store.negocio = QStringLiteral("Escrito");
            QVERIFY(b.store.guardar());
            QVERIFY(leer(destino).contains("\"negocio\":\"Escrito\""));
        } else {
            QString error;
            QVERIFY2(escribirArchivo(destino, "%PDF nuevo", error), qPrintable(error));
            QCOMPARE(leer(destino), QByteArray("%PDF nuevo"));
        }
        // The destination must still be a plain file, so the write did not rename a planted link
        // into its place.
        QVERIFY(!QFileInfo(destino).isSymLink());
        QCOMPARE(leer(ajeno), QByteArray("del usuario"));
        // Writing through the dangling link would have created its target.
        QVERIFY(!QFileInfo::exists(ausente));
        if (caso == u"tmp del usuario")
            QCOMPARE(leer(tmp), QByteArray("del usuario"));
        if (caso.startsWith(u"enlace")) {
            QVERIFY(QFileInfo(tmp).isSymLink());
            QCOMPARE(QFileInfo(tmp).symLinkTarget(), caso == u"enlace" ? ajeno : ausente);
        }
        if (permisos) {
            // The word struct is needed because a function of the same name hides the type. Of the
            // mode only the nine permission bits are compared, since st_mode also holds the kind
            // of file.
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(destino).constData(), &st), 0);
            QCOMPARE(st.st_mode & 0777, permisos);
        }
        // Nothing of the write's own stays behind.
        const QStringList suyos = caso == u"tmp del usuario" || caso.startsWith(u"enlace")
                                    ? QStringList{QFileInfo(tmp).fileName()}
                                    : QStringList();
        // The listing also finds the file or link that the test planted, so in those cases exactly
        // that name is expected and in the others none.
        QCOMPARE(prueba::temporales(b.entorno.carpeta()), suyos);
    }

    // The temporaries that saves cut short left beside the workspaces' files go; nothing else does: not
    // the files, not a name that only looks like one of them.
    void temporalesSobrantesSeBorran()
    {
        Banco b;
        QVERIFY(b.store.cargarGuardado());
        const QString negocio = b.entorno.ruta(QStringLiteral("tendalia_n1.json"));
        escribir(negocio, "{}");
        // The last: a first save of a workspace cut short, with no file of its own beside it.
        const QStringList sobrantes{b.demo() + ".tmp", b.demo() + ".Ab12Cd.tmp", negocio + ".zz09ZZ.tmp",
                                    b.entorno.ruta(QStringLiteral("tendalia_n2.json.Qw34Er.tmp"))};
        // After the two real files come names one step away from the pattern: five characters
        // instead of six, a hyphen among them, something after ".tmp", and two files that are not
        // a workspace's.
        const QStringList quedan{b.demo(),
                                 negocio,
                                 b.demo() + ".Ab12C.tmp",
                                 b.demo() + ".Ab-2Cd.tmp",
                                 b.demo() + ".Ab12Cd.tmp.pdf",
                                 b.entorno.ruta(QStringLiteral("otro.json.Ab12Cd.tmp")),
                                 b.entorno.ruta(QStringLiteral("nota.pdf.tmp"))};
        // mid(2) leaves out the demo's and the business's files, which already exist with their
        // own content.
        for (const QString& r : sobrantes + quedan.mid(2))
            escribir(r, "x");
        Store::borrarTemporalesSobrantes();
        for (const QString& r : sobrantes)
            QVERIFY2(!QFileInfo::exists(r), qPrintable(r));
        for (const QString& r : quedan)
            QVERIFY2(QFileInfo::exists(r), qPrintable(r));
    }

    // A switch whose save fails still switches; the changes wait in memory and reach their own file
    // at the next save that works, or at quit.
    void cambioDeEspacioConGuardadoFallido_data()
    {
        QTest::addColumn<QString>("luego"); // "guardar", "salir" or "volver"
        QTest::newRow("el siguiente guardado los escribe") << QStringLiteral("guardar");
        QTest::newRow("al salir se escriben") << QStringLiteral("salir");
        QTest::newRow("volver antes los recupera") << QStringLiteral("volver");
    }

    // The Store keeps the changes of a workspace it has left but could not save, apart from the
    // records of the one now open, and tries them again along with later saves. The rows differ in
    // what happens last: a save, a quit or a return to that workspace.
    void cambioDeEspacioConGuardadoFallido()
    {
        QFETCH(QString, luego);
        Banco b;
        QVERIFY(b.store.cargarGuardado());
        // The demo's file outgrows the limit; the business's, without the client, does not: the demo's
        // save fails, the business's does not.
        b.cliente(QStringLiteral("sin-guardar"))->notas = QString(8000, u'n');
        // This name marks the unsaved version: the old file does not have it, so finding it later
        // proves that the changes survived.
        b.store.negocio = QStringLiteral("Cambiada");
        b.store.notifyListeners(TipoRegistro::espacio | TipoRegistro::clientes);
        // The client's notes alone are 8000 characters, so the demo cannot fit in 4096 bytes,
        // while an empty business takes a few hundred. The object lives until the end of the test,
        // or until soltar.
        prueba::LimiteDelProceso limite(RLIMIT_FSIZE, 4096);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Store\\.guardar: ")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Store\\.abrirEspacio: los cambios de ")));
        // Tried again when the business's first file is written.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Store\\.guardar: ")));
        QVERIFY(b.store.abrirEspacio(QStringLiteral("neg-1")));
        QCOMPARE(b.store.espacio, QStringLiteral("neg-1"));
        QVERIFY(b.store.cargado);
        // The client that could not be saved belongs to the demo and must not leak into the
        // business just opened.
        QVERIFY(b.store.clientes.empty());
        QCOMPARE(leer(b.demo()), Banco::vacio());
        const QString negocio = b.entorno.ruta(QStringLiteral("tendalia_neg-1.json"));
        QVERIFY(QFile::exists(negocio));

        // Still failing: the business saves, the demo's changes keep waiting.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Store\\.guardar: ")));
        b.store.seq = 4242;
        // The result speaks of the open workspace: it is true although the demo's waiting changes
        // have just failed again, with a warning.
        QVERIFY(b.store.guardar());
        QVERIFY(leer(negocio).contains("\"seq\":4242"));
        QCOMPARE(leer(b.demo()), Banco::vacio());

        if (luego == u"volver") {
            // Back while the file still cannot be written: the Store holds the changes, not the old file.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Store\\.guardar: ")));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Store\\.guardar: ")));
            // Coming back takes the waiting changes instead of reading the old file, though the
            // limit still keeps them from being written. Reading the file would lose the client
            // for good.
            QVERIFY(b.store.abrirEspacio(QStringLiteral("demo")));
            QCOMPARE(b.store.negocio, QStringLiteral("Cambiada"));
            QCOMPARE(b.store.clientes.size(), std::size_t(1));
            QCOMPARE(b.store.clientes.front()->id, QStringLiteral("sin-guardar"));
            QVERIFY(b.store.errorDeCarga().isEmpty());
        }
        // From here on writes of any size work again, so what was waiting can reach the disk.
        limite.soltar();
        if (luego == u"salir") {
            // The quit is queued first and carried out as soon as exec starts the event loop,
            // which returns at once. Quitting before exec would have no loop to end.
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
            QCoreApplication::exec();
        } else {
            // In the "guardar" row the open workspace is the business, and this one call must also
            // write the demo's file. In "volver" the demo is the open one and is saved directly.
            b.store.guardar();
        }
        const QByteArray demo = leer(b.demo());
        QVERIFY(demo.contains("\"negocio\":\"Cambiada\""));
        QVERIFY(demo.contains("\"id\":\"sin-guardar\""));
        // Written once; nothing waits any more.
        escribir(b.demo(), "{}");
        // After going back, the demo is the open workspace and guardar would rightly write it
        // again, so the check that nothing is left waiting applies to the other two rows.
        if (luego != u"volver") {
            QVERIFY(b.store.guardar());
            QCOMPARE(leer(b.demo()), QByteArray("{}"));
        }
    }

    // A workspace deleted for good while its changes still wait to be written stays deleted.
    void archivoBorradoNoVuelveConCambiosPendientes()
    {
        // Repeats the failed switch so that the demo's changes are waiting, and then deletes the
        // demo's file.
        Banco b;
        QVERIFY(b.store.cargarGuardado());
        b.cliente(QStringLiteral("sin-guardar"))->notas = QString(8000, u'n');
        b.store.notifyListeners(TipoRegistro::clientes);
        prueba::LimiteDelProceso limite(RLIMIT_FSIZE, 4096);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Store\\.guardar: ")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Store\\.abrirEspacio: los cambios de ")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Store\\.guardar: ")));
        QVERIFY(b.store.abrirEspacio(QStringLiteral("neg-1")));
        limite.soltar();
        // Deleting has to drop the waiting changes of that path too. If they stayed, the save on
        // the next line would bring the file back.
        QVERIFY(b.store.borrarArchivo(b.demo()));
        QVERIFY(b.store.guardar());
        QVERIFY(!QFile::exists(b.demo()));
    }

    // The block on saving set by an unreadable file lasts until that file is read well. Here the
    // file is replaced by a good one and the Store leaves the workspace and returns, which reads
    // it again.
    void archivoLegibleOtraVezLevantaElBloqueo()
    {
        Banco b;
        escribir(b.demo(), "{");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Store\\.cargarGuardado: ")));
        QVERIFY(!b.store.cargarGuardado());
        escribir(b.demo(), "{\"seq\":3000}");
        QVERIFY(b.store.abrirEspacio(QStringLiteral("n1")));
        QVERIFY(b.store.abrirEspacio(QStringLiteral("demo")));
        QCOMPARE(b.store.seq, std::int64_t(3000));
        b.store.negocio = QStringLiteral("Leído");
        // The save works now and reaches the demo's file, which shows that the block was lifted
        // and not just the error cleared.
        QVERIFY(b.store.guardar());
        QVERIFY(leer(b.demo()).contains("\"negocio\":\"Leído\""));
    }

    // A failed save loses nothing: the old file stays whole, the change stays in memory, and the
    // next notice starts the timer again, whose save writes it.
    void guardadoFallidoSeAvisaYReintenta()
    {
        Banco b;
        QVERIFY(b.store.cargarGuardado());
        b.store.negocio = QStringLiteral("Nueva");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Store\\.guardar: ")));
        {
            // The write fails before the rename.
            prueba::LimiteDelProceso limite(RLIMIT_FSIZE, 64);
            // 64 bytes are too few for any version of this file. The limit ends with the block, so
            // the later save runs without it.
            QVERIFY(!b.store.guardar());
        }
        QCOMPARE(leer(b.demo()), Banco::vacio());
        QCOMPARE(prueba::temporales(b.entorno.carpeta()), QStringList());
        // A file under the name older saves wrote through is no business of this one's.
        escribir(b.demo() + ".tmp", "sobras de un corte de luz");
        // Set before the notice, so that the timer it starts fires almost at once and not after
        // 400 ms.
        b.store.temporizadorGuardado.setInterval(1);
        b.store.notifyListeners(TipoRegistro::espacio);
        QTRY_VERIFY(!b.store.temporizadorGuardado.isActive());
        // An inactive timer only shows that the save has begun. The worker may still be writing,
        // so the file is read after it finishes.
        b.store.esperarGuardado();
        QVERIFY(leer(b.demo()).contains("\"negocio\":\"Nueva\""));
        QCOMPARE(leer(b.demo() + ".tmp"), QByteArray("sobras de un corte de luz"));
        // The file planted above is the one entry left, so the save removed or renamed its own
        // temporary.
        QCOMPARE(prueba::temporales(b.entorno.carpeta()), QStringList{QStringLiteral("tendalia_datos.json.tmp")});
    }

    // The data folder can vanish while the app runs. The save makes it again and writes the whole
    // workspace from memory, not just what changed.
    void guardarCreaLaCarpeta()
    {
        Banco b;
        QVERIFY(b.store.cargarGuardado());
        QVERIFY(QFile::remove(b.demo()));
        QVERIFY(QDir(b.entorno.carpeta()).removeRecursively());
        QVERIFY(b.store.guardar());
        QCOMPARE(leer(b.demo()), Banco::vacio());
    }

    void alSalirSeGuardaLoPendiente()
    {
        Banco b;
        QVERIFY(b.store.cargarGuardado());
        // Runs the event loop just long enough to quit, which is what triggers the save at exit.
        // Calling guardar here would test another path.
        const auto salir = [] {
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
            QCoreApplication::exec();
        };
        // The event loop ends long before the 400 ms are up; the quit itself must write.
        b.store.negocio = QStringLiteral("Al cerrar");
        b.store.notifyListeners(TipoRegistro::espacio);
        salir();
        // The save at exit also stops the timer, leaving no second write for the same change.
        QVERIFY(!b.store.temporizadorGuardado.isActive());
        QVERIFY(leer(b.demo()).contains("\"negocio\":\"Al cerrar\""));

        // A change whose save failed is written at quit too, though no notice came after it.
        b.store.negocio = QStringLiteral("Tras el fallo");
        b.store.notifyListeners(TipoRegistro::espacio);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Store\\.guardar: ")));
        {
            prueba::LimiteDelProceso limite(RLIMIT_FSIZE, 64);
            // This failure must leave the change marked as pending, because the quit below has
            // nothing else to tell it that something is unsaved.
            QVERIFY(!b.store.guardar());
        }
        salir();
        QVERIFY(leer(b.demo()).contains("\"negocio\":\"Tras el fallo\""));

        // Nothing pending, nothing written.
        escribir(b.demo(), "{}");
        salir();
        QCOMPARE(leer(b.demo()), QByteArray("{}"));
    }

    // Follows the Store through its workspaces: opening the one already open, going to a business
    // that has no file, coming back, and opening the current one when it is not loaded.
    void espacios()
    {
        Banco b;
        QVERIFY(b.store.cargarGuardado());
        b.cliente(QStringLiteral("del-demo"));
        b.store.notifyListeners(TipoRegistro::clientes);

        // Already open and loaded: neither saved nor read again.
        escribir(b.demo(), Banco::vacio(7));
        QVERIFY(b.store.abrirEspacio(QStringLiteral("demo")));
        QCOMPARE(b.store.clientes.size(), std::size_t(1));
        // The file planted by hand is still there and the client is still in memory, so the call
        // neither wrote nor read, even with a change waiting.
        QCOMPARE(leer(b.demo()), Banco::vacio(7));

        // To a business without a file: the demo is saved first, the new file is empty.
        b.store.seq = 1500;
        QVERIFY(b.store.abrirEspacio(QStringLiteral("neg-42")));
        QVERIFY(!b.store.esDemo);
        QVERIFY(b.store.cargado);
        QVERIFY(b.store.clientes.empty());
        // The timer had not run out, so it was the switch that saved the demo's pending client. It
        // also replaced the file planted above.
        QVERIFY(leer(b.demo()).contains("\"id\":\"del-demo\""));
        QCOMPARE(leer(b.entorno.ruta(QStringLiteral("tendalia_neg-42.json"))), Banco::vacio(1500));

        // Back to the demo: its file replaces the (re)seeded lists.
        QVERIFY(b.store.abrirEspacio(QStringLiteral("demo")));
        QVERIFY(b.store.esDemo);
        QCOMPARE(b.store.clientes.size(), std::size_t(1));
        QCOMPARE(b.store.clientes.front()->id, QStringLiteral("del-demo"));

        // Opening while not loaded reads the file.
        b.store.cargado = false;
        b.store.clientes.clear();
        // The same id as the open workspace, but now marked as not loaded, so the call goes on to
        // read the file and the client cleared by hand comes back.
        QVERIFY(b.store.abrirEspacio(QStringLiteral("demo")));
        QCOMPARE(b.store.clientes.size(), std::size_t(1));
    }

    // The id becomes part of a file name, so it must not be empty or hold separators, a drive,
    // line breaks or a zero character, nor climb to another folder.
    void espacioInseguro_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("vacío") << QString();
        QTest::newRow("subir") << QStringLiteral("..");
        QTest::newRow("subir y bajar") << QStringLiteral("../datos");
        QTest::newRow("barra") << QStringLiteral("a/b");
        QTest::newRow("barra invertida") << QStringLiteral("a\\b");
        QTest::newRow("unidad") << QStringLiteral("C:x");
        QTest::newRow("salto de línea") << QStringLiteral("a\nb");
        // A text of one character, the zero, which is not the same as the empty text of the first
        // row.
        QTest::newRow("nulo") << QString(QChar(0));
    }

    // A refused id must change nothing: the open workspace stays loaded and no file or folder
    // appears.
    void espacioInseguro()
    {
        QFETCH(QString, id);
        Banco b;
        QVERIFY(b.store.cargarGuardado());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Store\\.abrirEspacio: ")));
        QVERIFY(!Store::espacioValido(id));
        QVERIFY(!b.store.abrirEspacio(id));
        QCOMPARE(b.store.espacio, QStringLiteral("demo"));
        QVERIFY(b.store.cargado);
        // Folders are listed as well as files, so a folder created for an id such as "a/b" would
        // show.
        QCOMPARE(QDir(b.entorno.carpeta()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("tendalia_datos.json")});
        // An id set by hand gives no file at all.
        b.store.espacio = id;
        // An empty path is how the Store says that the workspace has no file, and guardar then
        // warns and returns false instead of choosing some other name.
        QVERIFY(b.store._archivo().isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Store\\.guardar: ")));
        QVERIFY(!b.store.guardar());
    }

    void nubeDelArchivo_data()
    {
        QTest::addColumn<QByteArray>("nube");
        QTest::addColumn<bool>("guardada");
        QTest::newRow("objeto") << QByteArray("{\"negocio\":\"n\",\"tipos\":{}}") << true;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("arreglo") << QByteArray("[1]") << false;
        QTest::newRow("texto") << QByteArray("\"n\"") << false;
    }

    // Only an object is kept as cloud state. With any other kind of value the load still succeeds,
    // but the document left from before must go, so that one workspace's sync data is not written
    // into another's file.
    void nubeDelArchivo()
    {
        QFETCH(QByteArray, nube);
        QFETCH(bool, guardada);
        Banco b;
        b.store.nube = std::make_shared<rapidjson::Document>(); // left over from another workspace
        escribir(b.demo(), "{\"nube\":" + nube + "}");
        QVERIFY(b.store.cargarGuardado());
        QCOMPARE(bool(b.store.nube), guardada);
        if (guardada)
            QCOMPARE((*b.store.nube)["negocio"].GetString(), "n");
    }

    // The next number is one more than the highest that counts, whatever its place in the list.
    // Starting from 1000 gives the first order 1001.
    void numeracion_data()
    {
        QTest::addColumn<QList<qint64>>("numeros"); // newest first; a negative number is a cancelled order
        QTest::addColumn<qint64>("siguiente");
        QTest::newRow("primera") << QList<qint64>{} << qint64(1001);
        // 1003 is missing from the list and is not given out again, as the next number follows the
        // highest, 1005.
        QTest::newRow("después de borrar una") << QList<qint64>{1005, 1004, 1002, 1001} << qint64(1006);
        // The cancelled 1009 holds its number, so the new order gets 1010 and not 1003.
        QTest::newRow("la cancelada cuenta") << QList<qint64>{-1009, 1002, 1001} << qint64(1010);
        QTest::newRow("la mayor, no la primera") << QList<qint64>{1003, 1020, 1001} << qint64(1021);
        // A number the numbering could not go on from (one at the range's end, one past it) is not counted,
        // so the next one is never out of range nor overflows.
        QTest::newRow("el último del rango no cuenta") << QList<qint64>{999999999999, 1002, 1001} << qint64(1003);
        QTest::newRow("fuera del rango no cuenta")
            << QList<qint64>{std::numeric_limits<qint64>::max(), 1000000000000, 1001} << qint64(1002);
        QTest::newRow("solo fuera del rango") << QList<qint64>{999999999999} << qint64(1001);
        // The highest number that still counts; one more gives 999999999999, the end of the range.
        QTest::newRow("el penúltimo sí") << QList<qint64>{999999999998} << qint64(999999999999);
    }

    void numeracion()
    {
        QFETCH(QList<qint64>, numeros);
        QFETCH(qint64, siguiente);
        Banco b;
        for (qint64 n : numeros) {
            auto p = std::make_shared<Pedido>();
            p->id = QString::number(n);
            // The sign in the row is just a mark for a cancelled order, so the number itself is
            // stored without it.
            p->numero = std::abs(n);
            p->estado = n < 0 ? EstadoPedido::cancelado : EstadoPedido::nuevo;
            b.store.pedidos.push_back(p);
        }
        const auto c = b.cliente();
        const auto p = b.store.crearOrden(*c, {}, QStringLiteral("Zelle"), {}, true, 0);
        QCOMPARE(p->numero, std::int64_t(siguiente));
        // New orders go to the front of the list, which keeps it newest first.
        QCOMPARE(b.store.pedidos.front(), p);
    }

    // Varies the seller, the kind of workspace and the rate. Only a known seller in the demo
    // brings a notice, while the commission needs just a known seller.
    void crearOrden_data()
    {
        QTest::addColumn<QString>("vendedorId");
        QTest::addColumn<bool>("esDemo");
        QTest::addColumn<double>("tasa");
        QTest::addColumn<double>("comision");
        QTest::addColumn<QString>("aviso"); // empty for none
        // The total in the notice is 2 × 10 plus 5 of shipping, $25,00, and the title uses the
        // first word of the seller's name.
        QTest::newRow("vendedor en la demo")
            << "e1" << true << 36.5 << 7.5 << "Luisa registró una venta|Orden #1001 para Carmen Rojas · $25,00";
        QTest::newRow("vendedor fuera de la demo") << "e1" << false << 36.5 << 7.5 << "";
        // The order keeps the id "e9" although no such employee exists; it gets no commission and
        // no notice.
        QTest::newRow("vendedor desconocido") << "e9" << true << 0.0 << 0.0 << "";
        QTest::newRow("sin vendedor") << "" << true << 0.0 << 0.0 << "";
    }

    void crearOrden()
    {
        QFETCH(QString, vendedorId);
        QFETCH(bool, esDemo);
        QFETCH(double, tasa);
        QFETCH(double, comision);
        QFETCH(QString, aviso);
        Banco b;
        auto e = std::make_shared<Empleado>();
        e->id = QStringLiteral("e1");
        e->nombre = QStringLiteral("Luisa Fernanda Mora");
        e->comision = 7.5;
        b.store.equipo.push_back(e);
        b.store.esDemo = esDemo;
        b.store.usuario = QStringLiteral("Pedro");
        // The order copies the rate in force when it is made, so a later change of rate does not
        // alter it.
        Tasa::actual = tasa;
        const auto c = b.cliente();
        QSignalSpy cambios(&b.store, &Store::cambio);
        const auto p = b.store.crearOrden(*c, {linea(QStringLiteral("p1"), 2, 10)}, QStringLiteral("Zelle"),
                                          QStringLiteral("Sin cebolla"), false, 5, vendedorId);
        // One signal for the whole operation, also in the row where an order and a notice are both
        // added.
        QCOMPARE(cambios.count(), 1);
        c->nombre = QStringLiteral("Otro nombre"); // the order keeps its own copy
        QCOMPARE(p->cliente, QStringLiteral("Carmen Rojas"));
        QCOMPARE(p->clienteId, QStringLiteral("c1"));
        QCOMPARE(p->telefono, QStringLiteral("0414-5550101"));
        QCOMPARE(p->direccion, QStringLiteral("Av. Bolívar 12"));
        QCOMPARE(p->fecha, FechaHora::local(2025, 3, 10, 9, 0));
        QCOMPARE(p->estado, EstadoPedido::nuevo);
        QCOMPARE(p->creadaPor, QStringLiteral("Pedro"));
        QCOMPARE(p->vendedor, vendedorId);
        QCOMPARE(p->comisionPct, comision);
        QCOMPARE(p->tasa, tasa);
        QCOMPARE(p->abonado, 0.0);
        QVERIFY(!p->pagada);
        QCOMPARE(p->envio, 5.0);
        QCOMPARE(b.store.notificaciones.size(), std::size_t(aviso.isEmpty() ? 0 : 1));
        if (!aviso.isEmpty()) {
            const auto& n = *b.store.notificaciones.front();
            QCOMPARE(n.titulo + u'|' + n.detalle, aviso);
            QCOMPARE(n.fecha, p->fecha);
            // The notice points to its order by id, which is how deleting an order finds the
            // notices that go with it.
            QCOMPARE(n.pedido, std::optional<QString>(p->id));
            QCOMPARE(n.vendedor, QStringLiteral("e1"));
            QVERIFY(!n.leida);
        }
    }

    // Each step of an order against the stock of its product (100 units, or sizes S 3 and M 10).
    void stockPorPaso_data()
    {
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<double>("bulto");
        QTest::addColumn<QString>("talla");
        QTest::addColumn<QList<double>>("stocks");    // after each step
        QTest::addColumn<QStringList>("movimientos"); // oldest first
        const QString n = QStringLiteral("Orden #1001");
        // Two packs of 12 make 24 units, which leave on the second step, when the order is
        // dispatched: 100 - 24 = 76. The delivery and the step after it move nothing.
        QTest::newRow("bulto al despachar") << "avanzar avanzar avanzar avanzar" << 2.0 << 12.0 << ""
                                            << QList<double>{100, 76, 76, 76} << QStringList{"salida 24 " + n};
        QTest::newRow("línea de unidades")
            << "avanzar avanzar" << 3.0 << 0.0 << "" << QList<double>{100, 97} << QStringList{"salida 3 " + n};
        // The exit goes to size M and the stock follows: 13 - 2 = 11. The movement names the size,
        // and the test checks that S stays at 3.
        QTest::newRow("talla") << "avanzar avanzar" << 2.0 << 0.0 << "M" << QList<double>{13, 11}
                               << QStringList{"salida 2 " + n + " M"};
        QTest::newRow("cancelar despachada")
            << "avanzar avanzar cancelar" << 2.0 << 12.0 << "" << QList<double>{100, 76, 100}
            << QStringList{"salida 24 " + n, "entrada 24 " + n + " cancelada"};
        // The first cancellation gives the unit back, 99 to 100. The second finds the order
        // already cancelled and must not return it again.
        QTest::newRow("cancelar entregada")
            << "avanzar avanzar avanzar cancelar cancelar" << 1.0 << 0.0 << "" << QList<double>{100, 99, 99, 100, 100}
            << QStringList{"salida 1 " + n, "entrada 1 " + n + " cancelada"};
        // Nothing had left, so nothing comes back, and the last step cannot dispatch an order that
        // is cancelled.
        QTest::newRow("cancelar sin despachar")
            << "avanzar cancelar avanzar" << 2.0 << 12.0 << "" << QList<double>{100, 100, 100} << QStringList{};
        QTest::newRow("eliminar entregada")
            << "avanzar avanzar avanzar eliminar" << 2.0 << 12.0 << "" << QList<double>{100, 76, 76, 100}
            << QStringList{"salida 24 " + n, "entrada 24 " + n + " eliminada"};
        QTest::newRow("eliminar sin despachar")
            << "eliminar" << 2.0 << 0.0 << "" << QList<double>{100} << QStringList{};
        // The edit first returns the old line and then takes out the new one of a single pack: 76
        // + 24 - 12 = 88. Both movements are recorded, not just the difference.
        QTest::newRow("editar despachada")
            << "avanzar avanzar editar" << 2.0 << 12.0 << "" << QList<double>{100, 76, 88}
            << QStringList{"salida 24 " + n, "entrada 24 " + n + " editada", "salida 12 " + n + " editada"};
        // Editing before the dispatch moves nothing. When the goods leave, the quantity is that of
        // the edited line: one pack, 12 units.
        QTest::newRow("editar sin despachar") << "editar avanzar avanzar" << 2.0 << 12.0 << ""
                                              << QList<double>{100, 100, 88} << QStringList{"salida 12 " + n};
    }

    void stockPorPaso()
    {
        QFETCH(QString, pasos);
        QFETCH(double, cantidad);
        QFETCH(double, bulto);
        QFETCH(QString, talla);
        QFETCH(QList<double>, stocks);
        QFETCH(QStringList, movimientos);
        Banco b;
        const auto prod = talla.isEmpty() ? b.producto(100)
                                          : b.producto(13, Tallas{{QStringLiteral("S"), 3}, {QStringLiteral("M"), 10}});
        const auto c = b.cliente();
        // A line of a product that no longer exists moves nothing.
        const auto p = b.store.crearOrden(
            *c, {linea(prod->id, cantidad, 5, talla, bulto), linea(QStringLiteral("borrado"), 1, 5)},
            QStringLiteral("Efectivo"), {}, true, 0);
        QList<double> vistos;
        // Any word that is not one of the three named falls to the last branch and edits the order
        // down to one unit or pack. After "eliminar" the order is gone from the Store, but p keeps
        // it alive.
        for (const QString& paso : pasos.split(u' ')) {
            if (paso == u"avanzar")
                b.store.avanzarPedido(*p);
            else if (paso == u"cancelar")
                b.store.cancelarPedido(*p);
            else if (paso == u"eliminar")
                b.store.eliminarPedido(*p);
            else
                b.store.editarPedido(*p, {linea(prod->id, 1, 5, talla, bulto)}, QStringLiteral("Efectivo"), {}, true,
                                     0);
            vistos << prod->stock;
        }
        QCOMPARE(vistos, stocks);
        QStringList hechos;
        // The Store keeps movements newest first, so walking backwards gives the order in which
        // they happened, as the rows list them.
        for (auto it = b.store.movimientos.rbegin(); it != b.store.movimientos.rend(); ++it) {
            const Movimiento& m = **it;
            QCOMPARE(m.productoId, prod->id);
            QCOMPARE(m.usuario, QStringLiteral("Administrador"));
            // A string_view need not end in a zero, so the text below is built with its size.
            const std::string_view tipo = nombre(m.tipo);
            hechos << (QString::fromLatin1(tipo.data(), qsizetype(tipo.size())) + u' ' + fmtNum(m.cantidad) + u' '
                       + m.motivo + (m.talla.isEmpty() ? QString() : u' ' + m.talla));
        }
        QCOMPARE(hechos, movimientos);
        if (talla == u"M")
            QCOMPARE(prod->tallas.valor(u"S"), 3.0);
    }

    // The steps go from new to preparing, dispatched and delivered, and stop there. A cancelled
    // order does not advance either.
    void avanzarEstados()
    {
        Banco b;
        const auto c = b.cliente();
        const auto p = b.store.crearOrden(*c, {}, QStringLiteral("Efectivo"), {}, true, 0);
        QStringList estados;
        QSignalSpy cambios(&b.store, &Store::cambio);
        for (int k = 0; k < 4; ++k) {
            b.store.avanzarPedido(*p);
            estados << etiqueta(p->estado);
        }
        QCOMPARE(estados, (QStringList{"Preparando", "Despachada", "Entregada", "Entregada"}));
        // Four steps, three changes of state: the last call still sends its signal.
        QCOMPARE(cambios.count(), 4); // the step that changes nothing still saves
        b.store.cancelarPedido(*p);
        b.store.avanzarPedido(*p);
        QCOMPARE(p->estado, EstadoPedido::cancelado);
    }

    void registrarMovimiento_data()
    {
        QTest::addColumn<bool>("conTallas"); // S 3 and M 4, else a stock of 5
        // The enumerator travels as an int, a type QFETCH knows, and is cast back when used.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("talla");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<double>("stock");
        QTest::addColumn<QString>("tallas");
        QTest::addColumn<QString>("tallaMovimiento");
        QTest::newRow("entrada") << false << int(TipoMovimiento::entrada) << "" << 2.5 << 7.5 << ""
                                 << "";
        // Taking 8 from 5 stops at 0 instead of going negative. The movement still records the 8
        // that were asked for.
        QTest::newRow("salida hasta 0") << false << int(TipoMovimiento::salida) << "" << 8.0 << 0.0 << ""
                                        << "";
        // An adjustment is a count: the quantity replaces the stock, it is not added or taken
        // away.
        QTest::newRow("ajuste") << false << int(TipoMovimiento::ajuste) << "" << 2.0 << 2.0 << ""
                                << "";
        // The product has no sizes, so the size given is ignored: the entry goes to the stock as a
        // whole, 5 + 1 = 6, and the movement is stored without a size.
        QTest::newRow("talla sin tallas") << false << int(TipoMovimiento::entrada) << "M" << 1.0 << 6.0 << ""
                                          << "";
        // M is set to 7 and the stock becomes the sum of the sizes, 3 + 7 = 10, not a correction
        // of the earlier 5.
        QTest::newRow("ajuste de talla") << true << int(TipoMovimiento::ajuste) << "M" << 7.0 << 10.0 << "S3 M7"
                                         << "M";
        // S stops at 0 after taking 5 from 3, and the stock is the new sum, 0 + 4 = 4.
        QTest::newRow("salida de talla") << true << int(TipoMovimiento::salida) << "S" << 5.0 << 4.0 << "S0 M4"
                                         << "S";
        // The product does not have the size XL, so its sizes stay as they are and the stock
        // simply grows, 5 + 3 = 8. Here the movement does keep the size.
        QTest::newRow("talla que no tiene") << true << int(TipoMovimiento::entrada) << "XL" << 3.0 << 8.0 << "S3 M4"
                                            << "XL";
    }

    void registrarMovimiento()
    {
        QFETCH(bool, conTallas);
        QFETCH(int, tipo);
        QFETCH(QString, talla);
        QFETCH(double, cantidad);
        QFETCH(double, stock);
        QFETCH(QString, tallas);
        QFETCH(QString, tallaMovimiento);
        Banco b;
        // The stock of 5 differs on purpose from the sizes' sum of 7, which lets the rows tell a
        // recalculated stock from one that was only added to.
        const auto p = conTallas ? b.producto(5, Tallas{{QStringLiteral("S"), 3}, {QStringLiteral("M"), 4}})
                                 : b.producto(5);
        // An older movement already in the list, so that reading the front below proves the new
        // one went before it.
        b.store.movimientos.push_back(std::make_shared<Movimiento>());
        QSignalSpy cambios(&b.store, &Store::cambio);
        b.store.registrarMovimiento(*p, TipoMovimiento(tipo), QStringLiteral("Conteo"), talla, cantidad);
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(p->stock, stock);
        QStringList vistas;
        for (const auto& [t, v] : p->tallas)
            vistas << t + fmtNum(v);
        QCOMPARE(vistas.join(u' '), tallas);
        QCOMPARE(b.store.movimientos.size(), std::size_t(2));
        const Movimiento& m = *b.store.movimientos.front();
        QCOMPARE(m.productoId, p->id);
        QCOMPARE(m.tipo, TipoMovimiento(tipo));
        QCOMPARE(m.cantidad, cantidad);
        QCOMPARE(m.motivo, QStringLiteral("Conteo"));
        QCOMPARE(m.talla, tallaMovimiento);
        QCOMPARE(m.usuario, QStringLiteral("Administrador"));
        QCOMPARE(m.fecha, FechaHora::local(2025, 3, 10, 9, 0));
    }

    // The line's cost is in dollars and the product keeps its cost in its own currency, so
    // receiving a purchase may have to convert it.
    void recibirCompra_data()
    {
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<double>("tasa");
        QTest::addColumn<double>("costoLinea");
        QTest::addColumn<double>("costo");
        QTest::newRow("dólares") << "USD" << 0.0 << 12.5 << 12.5;
        // 2 dollars at a rate of 40 become a cost of 80 bolívares.
        QTest::newRow("bolívares con tasa") << "VES" << 40.0 << 2.0 << 80.0;
        // Without a rate the dollars cannot be converted, so the product keeps its earlier cost of
        // 50.
        QTest::newRow("bolívares sin tasa") << "VES" << 0.0 << 2.0 << 50.0;
        // A cost of zero counts as not given and does not replace the 50.
        QTest::newRow("línea sin costo") << "USD" << 0.0 << 0.0 << 50.0;
    }

    void recibirCompra()
    {
        QFETCH(QString, moneda);
        QFETCH(double, tasa);
        QFETCH(double, costoLinea);
        QFETCH(double, costo);
        Banco b;
        Tasa::actual = tasa;
        const auto p = b.producto(5);
        p->moneda = moneda;
        p->costoBase = 50;
        p->transito = 4;
        Compra compra;
        compra.numero = QStringLiteral("OC-0007");
        compra.estado = EstadoCompra::enviada;
        // The second line names a product that does not exist: it is skipped without stopping the
        // first, and leaves no movement.
        compra.items = {lineaCompra(p->id, 3, costoLinea), lineaCompra(QStringLiteral("borrado"), 1, 1)};
        QSignalSpy cambios(&b.store, &Store::cambio);
        b.store.recibirCompra(compra);
        // The purchase is already received, so this call must not add the three units again; the
        // stock stays at 5 + 3 = 8.
        b.store.recibirCompra(compra);
        QCOMPARE(compra.estado, EstadoCompra::recibida);
        QVERIFY(!compra.pagada);
        QCOMPARE(p->costoBase, costo);
        QCOMPARE(p->stock, 8.0);
        // Receiving a purchase leaves the goods in transit alone; those come in through
        // recibirTransito.
        QCOMPARE(p->transito, 4.0);
        QCOMPARE(b.store.movimientos.size(), std::size_t(1));
        QCOMPARE(b.store.movimientos.front()->motivo, QStringLiteral("Compra OC-0007"));
        QCOMPARE(b.store.movimientos.front()->tipo, TipoMovimiento::entrada);
        QCOMPARE(cambios.count(), 1); // one for the whole purchase, movement included; the second call does nothing
    }

    // What moves is the smaller of the quantity asked for and what is in transit, and never less
    // than zero.
    void recibirTransito_data()
    {
        QTest::addColumn<double>("transito");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<double>("movido");
        QTest::newRow("más de lo que viene") << 6.0 << 10.0 << 6.0;
        QTest::newRow("parte") << 6.0 << 2.5 << 2.5;
        QTest::newRow("nada en tránsito") << 0.0 << 3.0 << 0.0;
        QTest::newRow("cantidad negativa") << 6.0 << -1.0 << 0.0;
    }

    void recibirTransito()
    {
        QFETCH(double, transito);
        QFETCH(double, cantidad);
        QFETCH(double, movido);
        Banco b;
        const auto p = b.producto(1);
        p->transito = transito;
        QSignalSpy cambios(&b.store, &Store::cambio);
        b.store.recibirTransito(*p, {}, cantidad);
        QCOMPARE(p->stock, 1 + movido);
        QCOMPARE(p->transito, transito - movido);
        // When nothing moves there is no signal and no movement, so an empty call does not cause a
        // save.
        QCOMPARE(cambios.count(), movido > 0 ? 1 : 0);
        QCOMPARE(b.store.movimientos.size(), std::size_t(movido > 0 ? 1 : 0));
        if (movido > 0)
            QCOMPARE(b.store.movimientos.front()->motivo, QStringLiteral("Llegó mercancía en tránsito"));
    }

    // Open items as words: "o30@2" an order of 30 made on day 2; "oc"/"op" the same cancelled/paid;
    // "d20v5" a debt of 20 due on day 5 (noted on day 1); "d20f3" one noted on day 3 without due date;
    // "b400v1" a debt of 400 bolívares due on day 1. Orders are numbered 1001, 1002 … in that order;
    // debts are called D1, D2 ….
    void aplicarPago_data()
    {
        QTest::addColumn<QString>("abiertos");
        QTest::addColumn<double>("favor");
        QTest::addColumn<double>("tasa");
        QTest::addColumn<double>("monto");
        QTest::addColumn<QString>("detalle");
        QTest::addColumn<double>("favorDespues");
        // The order of day 1 comes before the debt due on day 5: 30 pays the order and the
        // remaining 10 goes on account of the debt.
        QTest::newRow("orden y parte de la deuda")
            << "o30@1 d20v5" << 0.0 << 0.0 << 40.0 << "Orden #1001 cobrada · Deuda \"D1\": abonó $10,00" << 0.0;
        // 60 - 30 - 20 leaves 10 with nothing else open, and it is kept as the client's credit.
        QTest::newRow("todo y saldo a favor")
            << "o30@1 d20v5" << 0.0 << 0.0 << 60.0
            << "Orden #1001 cobrada · Deuda \"D1\" cobrada · Saldo a favor $10,00" << 10.0;
        // An order is charged in cents (its lines rounded as shown): the payment comes within 0.004 of it.
        QTest::newRow("dentro de la tolerancia") << "o30@1" << 0.0 << 0.0 << 29.997 << "Orden #1001 cobrada" << 0.0;
        // 30 - 29.994 leaves 0.006, more than the tolerance, so the order stays open. The payment
        // shows as $29,99 because the text is rounded to cents.
        QTest::newRow("fuera de la tolerancia")
            << "o30@1" << 0.0 << 0.0 << 29.994 << "Orden #1001: abonó $29,99" << 0.0;
        // The line of 29.997 is charged as 30.00, so a payment of 30 settles it with nothing over.
        QTest::newRow("línea de fracción de centavo")
            << "o29.997@1" << 0.0 << 0.0 << 30.0 << "Orden #1001 cobrada" << 0.0;
        // The 0.003 left over is within the tolerance and is dropped, so rounding does not leave
        // the client a credit of fractions of a cent.
        QTest::newRow("resto mínimo no queda a favor")
            << "o30@1" << 0.0 << 0.0 << 30.003 << "Orden #1001 cobrada" << 0.0;
        // The client's earlier credit joins the payment, 5 + 25 = 30, and is used up.
        QTest::newRow("usa el saldo a favor") << "o30@1" << 5.0 << 0.0 << 25.0 << "Orden #1001 cobrada" << 0.0;
        // The second order made, 1002, has the earlier date, so the date decides and not the
        // number: 20 for it and the remaining 5 for 1001.
        QTest::newRow("la más antigua primero")
            << "o30@2 o20@1" << 0.0 << 0.0 << 25.0 << "Orden #1002 cobrada · Orden #1001: abonó $5,00" << 0.0;
        // A debt is placed by its due date, here day 1, ahead of the order of day 3.
        QTest::newRow("la deuda vence antes")
            << "o30@3 d20v1" << 0.0 << 0.0 << 25.0 << "Deuda \"D1\" cobrada · Orden #1001: abonó $5,00" << 0.0;
        // With no due date, the day on which the debt was noted decides its place.
        QTest::newRow("deuda sin vencimiento por su fecha")
            << "o30@3 d20f2" << 0.0 << 0.0 << 25.0 << "Deuda \"D1\" cobrada · Orden #1001: abonó $5,00" << 0.0;
        QTest::newRow("misma fecha: la orden primero")
            << "d20v2 o30@2" << 0.0 << 0.0 << 10.0 << "Orden #1001: abonó $10,00" << 0.0;
        // A cancelled order and one already paid take nothing, so the whole payment becomes
        // credit.
        QTest::newRow("canceladas y pagadas no cuentan")
            << "oc30@1 op30@2" << 0.0 << 0.0 << 10.0 << "Saldo a favor $10,00" << 10.0;
        QTest::newRow("nada abierto") << "" << 0.0 << 0.0 << 15.0 << "Saldo a favor $15,00" << 15.0;
        // 400 bolívares at a rate of 40 are worth 10 dollars, exactly the payment.
        QTest::newRow("bolívares con tasa") << "b400v1" << 0.0 << 40.0 << 10.0 << "Deuda \"D1\" cobrada" << 0.0;
        // Without a rate the debt has no value in dollars, so the payment passes over it and
        // becomes credit.
        QTest::newRow("bolívares sin tasa") << "b400v1" << 0.0 << 0.0 << 10.0 << "Saldo a favor $10,00" << 10.0;
    }

    void aplicarPago()
    {
        QFETCH(QString, abiertos);
        QFETCH(double, favor);
        QFETCH(double, tasa);
        QFETCH(double, monto);
        QFETCH(QString, detalle);
        QFETCH(double, favorDespues);
        Banco b;
        Tasa::actual = tasa;
        const auto c = b.cliente();
        c->favor = favor;
        int deudas = 0;
        for (const QString& a : abiertos.split(u' ', Qt::SkipEmptyParts)) {
            // Static, so the pattern is compiled once for all rows. The groups are the kind, the
            // amount, the mark before the day and the day itself.
            static const QRegularExpression forma(QStringLiteral("^(o|oc|op|d|b)([0-9.]+)([@vf])([0-9]+)$"));
            const auto m = forma.match(a);
            QVERIFY2(m.hasMatch(), qPrintable(a));
            const double importe = m.captured(2).toDouble();
            const int dia = m.captured(4).toInt();
            if (m.captured(1).startsWith(u'o')) {
                const auto p = b.orden(*c, importe, dia, m.captured(1) == u"op");
                // b.orden can make a paid order but not a cancelled one, so the state is set
                // afterwards.
                if (m.captured(1) == u"oc")
                    p->estado = EstadoPedido::cancelado;
            } else {
                const bool vence = m.captured(3) == u"v";
                // A debt with a due date is noted on day 1, so its own date differs from the due
                // date unless that is also day 1, and sorting by the wrong one would show.
                fecha::fijar(FechaHora::local(2025, 3, vence ? 1 : dia, 9, 0));
                b.store.agregarDeuda(*c, m.captured(1) == u"b" ? QStringLiteral("VES") : QStringLiteral("USD"),
                                     QStringLiteral("D") + QString::number(++deudas),
                                     vence ? std::optional(FechaHora::local(2025, 3, dia, 9, 0)) : std::nullopt,
                                     importe);
                // Back to the 10th, the date that the payment and the settled debts are expected
                // to carry.
                fecha::fijar(FechaHora::local(2025, 3, 10, 9, 0));
            }
        }
        // Changed after the setup, so creadoPor has to come from the moment of the payment.
        b.store.usuario = QStringLiteral("Caja 1");
        const auto abono = b.store.registrarAbono(*c, QStringLiteral("Efectivo"), monto, QStringLiteral("nota"));
        QCOMPARE(abono->detalle, detalle);
        QCOMPARE(c->favor, favorDespues);
        QCOMPARE(abono->monto, monto);
        QCOMPARE(abono->cliente, c->id);
        QCOMPARE(abono->metodo, QStringLiteral("Efectivo"));
        QCOMPARE(abono->nota, QStringLiteral("nota"));
        QCOMPARE(abono->creadoPor, QStringLiteral("Caja 1"));
        QCOMPARE(abono->fecha, FechaHora::local(2025, 3, 10, 9, 0));
        QCOMPARE(b.store.abonos.front(), abono);
        // What was settled shows in the records too.
        for (const auto& p : b.store.pedidos)
            if (detalle.contains(QStringLiteral("Orden #%1 cobrada").arg(p->numero)))
                QVERIFY(p->pagada && p->abonado == 0);
        // A settled debt is marked and dated with the time of the payment, and its motivo links it
        // to the text of the detail.
        for (const auto& d : b.store.deudas)
            if (detalle.contains(QStringLiteral("Deuda \"%1\" cobrada").arg(d->motivo)))
                QVERIFY(d->cobrada && d->cobro == FechaHora::local(2025, 3, 10, 9, 0));
    }

    // Calls the step inside registrarAbono directly. It shares out the money and returns the texts
    // of the detail, but creates no Abono, as the last check shows.
    void pagoParcialSeAcumula()
    {
        Banco b;
        const auto c = b.cliente();
        const auto p = b.orden(*c, 30, 1);
        QCOMPARE(b.store._aplicarPago(*c, 10), QStringList{"Orden #1001: abonó $10,00"});
        QCOMPARE(b.store._aplicarPago(*c, 15), QStringList{"Orden #1001: abonó $15,00"});
        QCOMPARE(p->abonado, 25.0);
        // 10 + 15 were on account, so 5 more complete the 30. Once the order is paid its abonado
        // goes back to zero, because pagada already says the whole was received.
        QCOMPARE(b.store._aplicarPago(*c, 5), QStringList{"Orden #1001 cobrada"});
        QVERIFY(p->pagada);
        QCOMPARE(p->abonado, 0.0);
        QVERIFY(b.store.abonos.empty());
    }

    // Money paid on an order that is then cancelled, edited to a lower total or deleted goes back
    // to the client: first to other open items, and what is left to the credit.
    void loAbonadoVuelveAlCliente()
    {
        Banco b;
        const auto c = b.cliente();
        const auto vieja = b.orden(*c, 40, 1);
        const auto otra = b.orden(*c, 50, 2);
        const auto prod = b.producto(10);
        // Changes the line of the finished order to a real product, so dispatching moves stock.
        // The total stays the same, 2 × 25 = 50.
        otra->items = {linea(prod->id, 2, 25)};
        otra->abonado = 10;
        b.store.avanzarPedido(*otra);
        b.store.avanzarPedido(*otra);
        // Two steps have dispatched the order: 10 - 2 = 8.
        QCOMPARE(prod->stock, 8.0);

        // Cancelling gives the stock and the 10 on account back; they go to the oldest open order.
        b.store.cancelarPedido(*otra);
        QCOMPARE(prod->stock, 10.0);
        QCOMPARE(otra->abonado, 0.0);
        QCOMPARE(vieja->abonado, 10.0);

        // Editing below what was paid marks it paid and hands on the surplus.
        b.store.editarPedido(*vieja, {linea(QStringLiteral("x"), 1, 4)}, QStringLiteral("Zelle"),
                             QStringLiteral("corregida"), false, 1);
        // The new total is 4 + 1 of shipping = 5 and 10 was already on account. The order is
        // settled, and with the other one cancelled the surplus of 5 goes to the credit.
        QVERIFY(vieja->pagada);
        QCOMPARE(vieja->abonado, 0.0);
        QCOMPARE(vieja->pago, QStringLiteral("Zelle"));
        QCOMPARE(vieja->nota, QStringLiteral("corregida"));
        QCOMPARE(vieja->envio, 1.0);
        QCOMPARE(c->favor, 5.0);

        // Deleting takes the order and its notices away and gives back what was paid on it.
        const auto tercera = b.orden(*c, 20, 3);
        tercera->abonado = 7;
        auto e = std::make_shared<Empleado>();
        e->id = QStringLiteral("e1");
        e->nombre = QStringLiteral("Ana");
        // One notice for the order about to be deleted and one for another order, to show that
        // deleting removes just its own.
        b.store.notificarVenta(*e, *tercera);
        b.store.notificarVenta(*e, *vieja, true);
        b.store.eliminarPedido(*tercera);
        QVERIFY(!b.store.pedido(tercera->id));
        QCOMPARE(b.store.notificaciones.size(), std::size_t(1));
        QCOMPARE(b.store.notificaciones.front()->pedido, std::optional<QString>(vieja->id));
        // With the other two orders paid or cancelled nothing is open, so the 7 on account joins
        // the credit: 5 + 7 = 12.
        QCOMPARE(c->favor, 12.0);

        // A paid order gives nothing back.
        const auto pagada = b.orden(*c, 20, 4, true);
        pagada->abonado = 3;
        b.store.cancelarPedido(*pagada);
        QCOMPARE(c->favor, 12.0);
    }

    // Collecting a debt by hand marks it and dates it, but records no payment and leaves abonado
    // as it was, unlike settling it through registrarAbono.
    void deudas()
    {
        Banco b;
        const auto c = b.cliente();
        b.store.usuario = QStringLiteral("Caja 2");
        QSignalSpy cambios(&b.store, &Store::cambio);
        const auto d = b.store.agregarDeuda(*c, QStringLiteral("VES"), QStringLiteral("Fiado"), std::nullopt, 350);
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(b.store.deudas.front(), d);
        QCOMPARE(d->cliente, QStringLiteral("c1"));
        QCOMPARE(d->moneda, QStringLiteral("VES"));
        QCOMPARE(d->montoBase, 350.0);
        // The debt takes its seller from the client's record.
        QCOMPARE(d->vendedor, QStringLiteral("e1"));
        QCOMPARE(d->creadaPor, QStringLiteral("Caja 2"));
        QCOMPARE(d->fecha, FechaHora::local(2025, 3, 10, 9, 0));
        QVERIFY(!d->vence && !d->cobro && !d->cobrada);
        d->abonado = 2;
        // Moves the clock one hour, so the date of collection, 10:00, can be told from the date of
        // the debt, 9:00.
        fecha::avanzar(FechaHora::microsPorHora);
        b.store.cobrarDeuda(*d);
        QVERIFY(d->cobrada);
        QCOMPARE(d->cobro, std::optional(FechaHora::local(2025, 3, 10, 10, 0)));
        QCOMPARE(d->abonado, 2.0);
        QVERIFY(b.store.abonos.empty());
        b.store.eliminarDeuda(*d);
        QVERIFY(b.store.deudas.empty());
        // One signal each for adding, collecting and deleting.
        QCOMPARE(cambios.count(), 3);
    }

    // The notice takes its date from the order and not from the clock, and notificarVenta leaves
    // it to its caller to announce the change.
    void avisosDeVenta()
    {
        Banco b;
        QVERIFY(b.store.cargarGuardado());
        const auto c = b.cliente();
        fecha::fijar(FechaHora::local(2025, 3, 1, 8, 0));
        // The detail shows 3 × 1234.5 + 10 of shipping = 3713.50, written with a point for
        // thousands and a comma for decimals.
        const auto p = b.store.crearOrden(*c, {linea(QStringLiteral("x"), 3, 1234.5)}, QStringLiteral("Zelle"), {},
                                          true, 10);
        fecha::fijar(FechaHora::local(2025, 3, 9, 8, 0));
        Empleado e;
        e.id = QStringLiteral("e7");
        e.nombre = QStringLiteral("Solo");
        // Creating the order started the timer; it is stopped so that the check below shows
        // whether notificarVenta starts it.
        b.store.temporizadorGuardado.stop();
        // The last argument makes the notice already read, as n.leida confirms.
        b.store.notificarVenta(e, *p, true);
        QVERIFY(!b.store.temporizadorGuardado.isActive()); // the caller notifies
        const auto& n = *b.store.notificaciones.front();
        QCOMPARE(n.titulo, QStringLiteral("Solo registró una venta"));
        QCOMPARE(n.detalle, QStringLiteral("Orden #1001 para Carmen Rojas · $3.713,50"));
        QCOMPARE(n.fecha, FechaHora::local(2025, 3, 1, 8, 0));
        QVERIFY(n.leida);
        QVERIFY(!n.id.isEmpty());

        b.store.marcarTodasLeidas(); // already all read: still saved
        QVERIFY(b.store.temporizadorGuardado.isActive());
        b.store.notificarVenta(e, *p);
        b.store.marcarLeida(*b.store.notificaciones.front());
        QVERIFY(b.store.notificaciones.front()->leida);
    }

    // An id that is not found gives a null pointer. The initial supplier and category are made on
    // the first call and returned by later ones, so calling twice does not add a second.
    void busquedas()
    {
        Banco b;
        QVERIFY(!b.store.cliente(u"c1"));
        const auto c = b.cliente();
        b.cliente(); // same id again: the first one wins
        QCOMPARE(b.store.cliente(u"c1"), c);

        const auto prov = b.store.proveedorInicial();
        QCOMPARE(b.store.proveedorInicial(), prov);
        QCOMPARE(b.store.proveedores.size(), std::size_t(1));
        QCOMPARE(prov->nombre, QStringLiteral("Sin proveedor"));
        QVERIFY(prov->activo && prov->credito == 0 && prov->rif.isEmpty());
        const auto cat = b.store.categoriaInicial();
        QCOMPARE(b.store.categoriaInicial(), cat);
        QCOMPARE(b.store.categorias.size(), std::size_t(1));
        QCOMPARE(cat->nombre, QStringLiteral("General"));
        QCOMPARE(cat->margen, 25.0);
        // The value lies above the signed 32-bit range, so it is compared as a 64-bit integer.
        QCOMPARE(cat->color, std::int64_t(0xFF0B97A9));
        QCOMPARE(b.store.categoria(cat->id), cat);
        QCOMPARE(b.store.proveedor(prov->id), prov);
    }

    // What is typed loses its outer spaces and capitals before it is compared, but the stored
    // address is compared as it stands.
    void correosYAccesos()
    {
        Banco b;
        const auto miembro = [&](const QString& id, const QString& email, const QString& clave, bool activo) {
            auto e = std::make_shared<Empleado>();
            e->id = id;
            e->email = email;
            // The hash is made from the address together with the password, so it is built with
            // the same address the member has. An empty password stands for a member who has none.
            e->claveHash = clave.isEmpty() ? QString() : hashClave(email, clave);
            e->activo = activo;
            b.store.equipo.push_back(e);
            return e;
        };
        const auto ana = miembro(QStringLiteral("e1"), QStringLiteral("ana@tienda.com"), QStringLiteral("123456"),
                                 true);
        miembro(QStringLiteral("e2"), QStringLiteral("Luis@Tienda.com"), QStringLiteral("123456"), true);
        miembro(QStringLiteral("e3"), QStringLiteral("baja@tienda.com"), QStringLiteral("123456"), false);
        miembro(QStringLiteral("e4"), QStringLiteral("sinclave@tienda.com"), QString(), true);

        QVERIFY(b.store.correoEnUso(QStringLiteral("  ANA@tienda.com "), u"e9"));
        QVERIFY(b.store.correoEnUso(QStringLiteral("ana@tienda.com")));
        // The second argument is an id to leave out, so employees can keep their own address when
        // their record is edited.
        QVERIFY(!b.store.correoEnUso(QStringLiteral("ana@tienda.com"), u"e1"));
        QVERIFY(!b.store.correoEnUso(QStringLiteral("luis@tienda.com"), u"e9")); // stored with capitals
        QVERIFY(!b.store.correoEnUso(QString(), u"e9"));

        QCOMPARE(b.store.empleadoConAcceso(QStringLiteral(" Ana@Tienda.com"), QStringLiteral("123456")), ana);
        // The right address with a password one character short finds nobody. The next two checks
        // do the same for an inactive member and for one with no password set, even when the one
        // given is empty too.
        QVERIFY(!b.store.empleadoConAcceso(QStringLiteral("ana@tienda.com"), QStringLiteral("12345")));
        QVERIFY(!b.store.empleadoConAcceso(QStringLiteral("baja@tienda.com"), QStringLiteral("123456")));
        QVERIFY(!b.store.empleadoConAcceso(QStringLiteral("sinclave@tienda.com"), QString()));
    }

    // Sample data is recognised by the ids: "pe", "cl" or "pr" in lower case followed by digits
    // and nothing else.
    void datosDeEjemplo_data()
    {
        QTest::addColumn<QString>("pedido");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("producto");
        QTest::addColumn<bool>("ejemplo");
        QTest::newRow("orden pe12") << "pe12"
                                    << ""
                                    << "" << true;
        // The prefix without a digit after it is not enough.
        QTest::newRow("pe solo") << "pe"
                                 << ""
                                 << "" << false;
        QTest::newRow("mayúsculas") << "PE12"
                                    << ""
                                    << "" << false;
        QTest::newRow("letra al final") << "pe12a"
                                        << ""
                                        << "" << false;
        QTest::newRow("id generado") << "m7x2k91000"
                                     << ""
                                     << "" << false;
        QTest::newRow("cliente cl3") << ""
                                     << "cl3"
                                     << "" << true;
        QTest::newRow("producto pr0") << ""
                                      << ""
                                      << "pr0" << true;
        // The prefix is not tied to the kind of record: a client's prefix on an order counts as
        // well.
        QTest::newRow("cl en una orden") << "cl5"
                                         << ""
                                         << "" << true;
        QTest::newRow("nada") << ""
                              << ""
                              << "" << false;
    }

    void datosDeEjemplo()
    {
        QFETCH(QString, pedido);
        QFETCH(QString, cliente);
        QFETCH(QString, producto);
        QFETCH(bool, ejemplo);
        Banco b;
        if (!pedido.isEmpty()) {
            auto p = std::make_shared<Pedido>();
            p->id = pedido;
            b.store.pedidos.push_back(p);
        }
        if (!cliente.isEmpty())
            b.cliente(cliente);
        if (!producto.isEmpty())
            b.producto(1)->id = producto;
        // One record with a sample id is enough for the whole Store to count as holding sample
        // data, and an empty Store does not.
        QCOMPARE(b.store.tieneDatosDeEjemplo(), ejemplo);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed, while the timers and the quit
// that these tests use still work. The .moc file is included below because the class with Q_OBJECT
// is declared in this source file.
QTEST_GUILESS_MAIN(TstStore)
#include "tst_store.moc"
