// What screens stand on: the coalesced, lazy refresh, and the views that follow the rate through it;
// awaiting from a view, closed meanwhile or not; the row delegate's background from the palette.

#include "data/reloj_app.h"
#include "modelos_prueba.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "screens/ajustes/ajustes_screen.h"
#include "screens/clientes/clientes_detalle.h"
#include "screens/clientes/clientes_pagos.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/mis_ventas/mis_ventas_screen.h"
#include "screens/pedidos/pedido_detalle.h"
#include "screens/pedidos/pedidos_screen.h"
#include "screens/por_cobrar/por_cobrar_hoja.h"
#include "screens/productos/productos_screen.h"
#include "screens/servicios_shell.h"
#include "screens/tablero/tablero_screen.h"
#include "servicios_prueba.h"
#include "theme/t_theme.h"
#include "vendedor/elegir_producto.h"
#include "widgets/dialogos.h"
#include "widgets/espera_vista.h"
#include "widgets/fila_delegate.h"
#include "widgets/refresco.h"

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoro/QCoroTimer>

#include <stdexcept>

namespace {

// Starting the task runs it as far as the timer, so the caller gets a step that is still running,
// and the rest needs a turning event loop. A failure is thrown only after that wait, so it reaches
// the awaiting coroutine through the task and never the plain call that started it.
QCoro::Task<int> tras(int valor, bool falla)
{
    QTimer t;
    t.setSingleShot(true);
    t.start(1);
    co_await t;
    if (falla)
        throw std::runtime_error("No se pudo guardar.");
    co_return valor;
}

// Gives the same wait and the same failure as a task without a value: the inner exception is
// rethrown at the co_await and leaves through this task.
QCoro::Task<> sinValor(bool falla)
{
    auto paso = tras(0, falla);
    co_await std::move(paso);
}

// Flattens a result to one string so a single comparison covers both halves: 7 with the view open
// gives "7, viva", a failure there gives "nada, viva". The value is read only once the result
// tests true.
QString resultado(const EnVista<int>& r)
{
    return (r ? QString::number(*r) : QStringLiteral("nada"))
         + (r.viva ? QStringLiteral(", viva") : QStringLiteral(", cerrada"));
}

// A view that awaits a step and writes down what followed: on itself (which must never run once it is
// closed: under the sanitizer that is a use after free) and, for a step that outlives it, in a list it
// does not own.
class VistaQueEspera : public QWidget {
public:
    // The list is held by reference, so it must outlive the widget and also any step still running
    // after the widget is deleted.
    VistaQueEspera(QStringList& fuera, QWidget* parent) : QWidget(parent), _fuera(fuera) {}

    // A failed step and a closed view both leave the result false, so the one test before anotar
    // covers the two cases, and no member is reached after the wait unless the view is still
    // there.
    QCoro::Task<> enVista(QCoro::Task<int> paso)
    {
        auto espera = esperarEnVista(this, std::move(paso), AvisoDeFallo::registro(QStringLiteral("Vista.enVista")));
        const EnVista<int> r = co_await std::move(espera);
        if (!r)
            co_return;
        anotar(*r);
    }

    // Here the result being true speaks only for the step, and viva speaks for the view. A step
    // that gives 7 after the view closed therefore writes "hecho 7" and stops before "vista 7".
    QCoro::Task<> aunSinVista(QCoro::Task<int> paso)
    {
        // Taken before the wait and kept in the coroutine's own frame. Reading _fuera afterwards
        // would go through this, which may be deleted by then.
        QStringList* fuera = &_fuera;
        auto espera = esperarAunSinVista(this, std::move(paso),
                                         AvisoDeFallo::registro(QStringLiteral("Vista.aunSinVista")));
        const AunSinVista<int> r = co_await std::move(espera);
        if (!r)
            co_return;
        *fuera << QStringLiteral("hecho ") + QString::number(*r);
        // anotar writes to the widget itself, so this second test is what keeps a closed view
        // untouched.
        if (r.viva)
            anotar(*r);
    }

private:
    void anotar(int valor)
    {
        setProperty("valor", valor);
        _fuera << QStringLiteral("vista ") + QString::number(valor);
    }

    QStringList& _fuera;
};

// A step nobody awaits: it notes when it ends, then fails or not.
QCoro::Task<> suelto(QStringList* fuera, bool falla)
{
    // The note is written before the throw, so a failing run leaves its entry too. The list is
    // reached by pointer and has to outlive the task, which no caller holds on to.
    auto paso = tras(3, false);
    const int valor = co_await std::move(paso);
    *fuera << QStringLiteral("suelto ") + QString::number(valor);
    if (falla)
        throw std::runtime_error("No se pudo borrar.");
}

// Draws nothing but the text. The background, the selection colour and the divider that
// filaDesdeLaPaleta samples come from the base delegate.
class FilaDePrueba : public FilaDelegate {
protected:
    void pintarFila(QPainter& p, const Fila& fila, const QModelIndex& indice) const override
    {
        p.setPen(fila.paleta.texto);
        p.drawText(fila.contenido, Qt::AlignVCenter, indice.data().toString());
    }
};

// A shop with one client who owes for one order, and the services a screen is handed.
struct Negocio : EntornoPrueba, ServiciosPrueba {
    // Filled by the base class, which is fully built before this member is initialised.
    ServiciosShell s = servicios();
    std::shared_ptr<Cliente> cliente;
    std::shared_ptr<Pedido> pedido;

    // The product and the client go in first because the order refers to both: two units of "p1"
    // at 2 each, for "c1". The two pointers are kept for the factories that open a detail view on
    // them.
    Negocio()
    {
        agregar(store.productos,
                Producto{.id = QStringLiteral("p1"), .nombre = QStringLiteral("Harina"), .stock = 10, .precioBase = 2});
        cliente = agregar(store.clientes, Cliente{.id = QStringLiteral("c1"), .nombre = QStringLiteral("Rosa")});
        const ItemPedido item{
            .productoId = QStringLiteral("p1"), .cantidad = 2, .precio = 2, .talla = {}, .unidadesBulto = 0};
        pedido = store.crearOrden(*cliente, {item}, QStringLiteral("Pago móvil"), {}, false, 0);
    }
};

using Fabrica = std::function<QWidget*(Negocio& n, QWidget* parent)>;

// The view's own Refresco: its child, or the one on a part of it (a list's viewport).
Refresco* refrescoDe(QWidget* vista)
{
    // Direct children are tried first so that a nested view's Refresco is not taken for this
    // one's. Only when there is none is the whole tree searched, and the result is null if that
    // finds nothing either.
    if (auto* r = vista->findChild<Refresco*>(QString(), Qt::FindDirectChildrenOnly))
        return r;
    return vista->findChild<Refresco*>();
}

// processEvents leaves deferred deletions waiting when called outside an event loop, so they are
// sent explicitly. The last pass handles whatever those deletions or the first pass queued.
void alDia()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// Lets a factory travel in a test data column, which stores its values as QVariant. The macro has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Fabrica)

class TstRefresco : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The durations are set to zero so that the tests can check colours and widgets right
        // after a change, without waiting for a transition.
        instalarTema(*qApp);
        temaOscuro().duracionMs = 0;
        dialogos::duracionAnimacionMs = 0;
    }
    void cleanup()
    {
        // One test sets its own moment through this same call and others change shared state, so
        // the globals are reset after each test. Objects left for deferred deletion are then
        // destroyed before the next one starts.
        EntornoPrueba::reiniciarGlobales();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cienAvisosUnRecalculo()
    {
        EntornoPrueba entorno;
        Store store{Store::Semilla::ninguna};
        RelojApp reloj;
        QWidget vista;
        int recalculos = 0;
        // The view owns the Refresco, and it is declared after the store and the clock, so on
        // leaving the test the follower is destroyed before what it follows.
        auto* r = new Refresco(&vista, [&] { ++recalculos; });
        r->seguir(store, TipoRegistro::pedidos | TipoRegistro::clientes);
        r->seguirMinuto(reloj);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));

        // The kinds alternate, fifty notices of each, so the single recompute below shows that
        // different kinds are merged and not only repeats of one.
        for (int k = 0; k < 100; ++k)
            store.notifyListeners(k % 2 ? TipoRegistro::pedidos : TipoRegistro::clientes);
        QCOMPARE(recalculos, 0); // not inside the notices: on the next turn
        QCoreApplication::processEvents();
        QCOMPARE(recalculos, 1);
        // A second pass with no new notice shows that the first left no further turn queued.
        QCoreApplication::processEvents();
        QCOMPARE(recalculos, 1);

        // A kind it does not show.
        store.notifyListeners(TipoRegistro::metas);
        QCoreApplication::processEvents();
        QCOMPARE(recalculos, 1);

        // The app clock's minute, fired by hand.
        QMetaObject::invokeMethod(&reloj.temporizador, "timeout");
        QCoreApplication::processEvents();
        QCOMPARE(recalculos, 2);

        // Hidden: none, however many notices; shown again: one.
        vista.hide();
        for (int k = 0; k < 100; ++k)
            store.notifyListeners(TipoRegistro::pedidos);
        // A minute passing while hidden joins the hundred notices in the same pending mark, so the
        // 101 signals cost one recompute at the next show.
        QMetaObject::invokeMethod(&reloj.temporizador, "timeout");
        QCoreApplication::processEvents();
        QCOMPARE(recalculos, 2);
        QVERIFY(r->pendiente());
        vista.show();
        QCoreApplication::processEvents();
        QCOMPARE(recalculos, 3);
        QVERIFY(!r->pendiente());
        vista.show();
        QCoreApplication::processEvents();
        QCOMPARE(recalculos, 3); // shown with nothing new: nothing to do

        // Marked and hidden before the turn came.
        store.notifyListeners(TipoRegistro::pedidos);
        // The turn is already queued when the view hides, so visibility has to be checked when the
        // turn runs and not only when the notice arrives. The count stays at 3.
        vista.hide();
        QCoreApplication::processEvents();
        QCOMPARE(recalculos, 3);
    }

    // Brought up to date by hand (start-up, before the window first shows): stale or not, hidden or not,
    // it recomputes once at most, and neither the turn nor the next show recomputes again.
    void ponerAlDia_data()
    {
        // mostrada says whether the view is on screen before the call, and avisada whether a
        // notice has marked it stale.
        QTest::addColumn<bool>("mostrada");
        QTest::addColumn<bool>("avisada");
        QTest::newRow("oculta, con un aviso") << false << true;
        QTest::newRow("mostrada, con un aviso") << true << true;
        QTest::newRow("oculta, sin aviso") << false << false;
    }

    void ponerAlDia()
    {
        QFETCH(bool, mostrada);
        QFETCH(bool, avisada);
        EntornoPrueba entorno;
        Store store{Store::Semilla::ninguna};
        QWidget vista;
        int recalculos = 0;
        auto* r = new Refresco(&vista, [&] { ++recalculos; });
        r->seguir(store, TipoRegistro::pedidos);
        if (mostrada) {
            vista.show();
            QVERIFY(QTest::qWaitForWindowExposed(&vista));
        }
        if (avisada)
            store.notifyListeners(TipoRegistro::pedidos);
        // In the row that is shown and notified, a turn is already queued here. This call does the
        // work and clears the mark, so that turn finds nothing left to do.
        r->ponerAlDia();
        QCOMPARE(recalculos, avisada ? 1 : 0);
        QVERIFY(!r->pendiente());
        // For the hidden rows this is the first show. For the shown one, the event pass that
        // follows is what gives the queued turn its chance to recompute wrongly.
        vista.show();
        QCoreApplication::processEvents();
        QCOMPARE(recalculos, avisada ? 1 : 0);
    }

    void relojApuntaAlMinuto()
    {
        // The clock stands at 9:00:59.5, half a second short of the next minute, so the timer must
        // be armed for at least 500 ms; a shorter wait would fire while it is still 9:00. The
        // upper bound leaves some room for rounding.
        EntornoPrueba::reiniciarGlobales(FechaHora::local(2025, 3, 10, 9, 0, 59, 500000));
        RelojApp reloj;
        QSignalSpy minutos(&reloj, &RelojApp::minuto);
        reloj.iniciar();
        QVERIFY(reloj.temporizador.isActive());
        QVERIFY(reloj.temporizador.interval() >= 500 && reloj.temporizador.interval() < 600);
        QMetaObject::invokeMethod(&reloj.temporizador, "timeout");
        QCOMPARE(minutos.count(), 1);
        QVERIFY(reloj.temporizador.isActive()); // armed for the next minute
        reloj.detener();
        QVERIFY(!reloj.temporizador.isActive());
    }

    void esperarDesdeUnaVista()
    {
        // The window outlives the view deleted at the end of the test, and toasts are looked up
        // from it downwards.
        QWidget ventana;
        ventana.resize(800, 600);
        ventana.show();
        auto* vista = new QWidget(&ventana);

        QCOMPARE(resultado(QCoro::waitFor(esperarEnVista(vista, tras(7, false)))), QStringLiteral("7, viva"));

        // With no failure notice given, the default shows the exception's own text in a toast. The
        // result only says that there is no value and that the view is still open.
        QCOMPARE(resultado(QCoro::waitFor(esperarEnVista(vista, tras(7, true)))), QStringLiteral("nada, viva"));
        auto* aviso = ventana.findChild<Toast*>(QStringLiteral("toast"));
        QVERIFY(aviso);
        QCOMPARE(aviso->mensaje(), QStringLiteral("No se pudo guardar."));

        // The expected message must be registered before the step runs. It also makes the test
        // fail if the warning never arrives, so it checks the log and does not merely silence it.
        QTest::ignoreMessage(QtWarningMsg, "Pantalla.guardar: No se pudo guardar.");
        QCOMPARE(
            resultado(QCoro::waitFor(esperarEnVista(vista, tras(7, true), AvisoDeFallo::registro("Pantalla.guardar")))),
            QStringLiteral("nada, viva"));

        // The reason to the log, the screen's own words to the user.
        QTest::ignoreMessage(QtWarningMsg, "Pantalla.borrar: No se pudo guardar.");
        const auto fallo = AvisoDeFallo::registroYToast("Pantalla.borrar", "No se pudo eliminar. Intenta de nuevo.");
        QCOMPARE(resultado(QCoro::waitFor(esperarEnVista(vista, tras(7, true), fallo))), QStringLiteral("nada, viva"));
        const auto avisos = ventana.findChildren<Toast*>(QStringLiteral("toast"));
        QVERIFY(!avisos.isEmpty());
        // The toast from the earlier failure may still exist, so the newest one is compared.
        QCOMPARE(avisos.last()->mensaje(), QStringLiteral("No se pudo eliminar. Intenta de nuevo."));

        // A step without a value.
        const EnVista<void> hecho = QCoro::waitFor(esperarEnVista(vista, sinValor(false)));
        // With no value to carry, hecha records that the step finished, and the conversion to bool
        // has to agree with it.
        QVERIFY(hecho && hecho.hecha && hecho.viva);
        QTest::ignoreMessage(QtWarningMsg, "Pantalla.quitar: No se pudo guardar.");
        const EnVista<void> fallido = QCoro::waitFor(esperarEnVista(vista, sinValor(true),
                                                                    AvisoDeFallo::registro("Pantalla.quitar")));
        QVERIFY(!fallido && !fallido.hecha && fallido.viva);

        // The view closes while the step runs: no value, nothing touched.
        auto tarea = esperarEnVista(vista, tras(7, false));
        // The task began when it was called and is now waiting on its timer, so the view really
        // goes in the middle of the step. The 7 that arrives later is dropped, giving "nada,
        // cerrada".
        delete vista;
        QCOMPARE(resultado(QCoro::waitFor(std::move(tarea))), QStringLiteral("nada, cerrada"));
    }

    // What follows a step runs on the view only while it exists; what must follow it anyway (the Store, a
    // clean-up) runs with the view gone, and a failure with no view to show it on is logged.
    void cerrarMientrasEspera_data()
    {
        QTest::addColumn<bool>("aunSinVista");
        QTest::addColumn<bool>("cerrar");
        QTest::addColumn<bool>("falla");
        QTest::addColumn<QStringList>("anotado");
        // An empty text means that no warning is expected for the row.
        QTest::addColumn<QString>("registro");
        QTest::newRow("en vista, abierta") << false << false << false << QStringList{"vista 7"} << QString();
        QTest::newRow("en vista, cerrada") << false << true << false << QStringList{} << QString();
        QTest::newRow("en vista, cerrada, falla")
            << false << true << true << QStringList{} << "Vista.enVista: No se pudo guardar.";
        QTest::newRow("aun sin vista, abierta")
            << true << false << false << QStringList{"hecho 7", "vista 7"} << QString();
        QTest::newRow("aun sin vista, cerrada") << true << true << false << QStringList{"hecho 7"} << QString();
        // Outliving the view does not turn a failure into a result: "hecho" is not written either,
        // and the reason goes to the log.
        QTest::newRow("aun sin vista, cerrada, falla")
            << true << true << true << QStringList{} << "Vista.aunSinVista: No se pudo guardar.";
    }

    void cerrarMientrasEspera()
    {
        QFETCH(bool, aunSinVista);
        QFETCH(bool, cerrar);
        QFETCH(bool, falla);
        QFETCH(QString, registro);
        QWidget ventana;
        ventana.resize(800, 600);
        ventana.show();
        QStringList anotado;
        auto* vista = new VistaQueEspera(anotado, &ventana);
        auto tarea = aunSinVista ? vista->aunSinVista(tras(7, falla)) : vista->enVista(tras(7, falla));
        // Confirms that the step is still waiting, without which the deletion below would come
        // after the fact and test nothing.
        QVERIFY(!tarea.isReady());
        if (cerrar)
            delete vista;
        if (!registro.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(registro));
        // Turns the event loop until the task ends, which is when the timer fires and the code
        // after the wait runs, with or without the view.
        QCoro::waitFor(std::move(tarea));
        // Compares against the row's "anotado" column directly, which is why that column is not
        // fetched above.
        QTEST(anotado, "anotado");
    }

    // A step handed off runs to its end with nobody awaiting it; its failure reaches the log.
    void dejarCorrerSinEspera()
    {
        QStringList anotado;
        dejarCorrer(suelto(&anotado, false), QStringLiteral("Prueba.limpiar"));
        // Nothing holds the task, so the test polls its trace. Waiting here also keeps the list
        // alive until the step has written to it.
        QTRY_COMPARE(anotado, QStringList{"suelto 3"});
        QTest::ignoreMessage(QtWarningMsg, "Prueba.limpiar: No se pudo borrar.");
        dejarCorrer(suelto(&anotado, true), QStringLiteral("Prueba.limpiar"));
        // The second entry shows that the failing run got as far as its note before throwing.
        QTRY_COMPARE(anotado.size(), 2);
    }

    // Every view that shows bolívars hears a new rate through its Refresco: once on the next turn while
    // shown, once it shows again while hidden.
    void siguenLaTasa_data()
    {
        // Each row stores a factory and builds nothing yet. The view is created in the test
        // itself, over a fresh shop, so no row inherits the state of another.
        QTest::addColumn<Fabrica>("fabrica");
        QTest::newRow("órdenes") << Fabrica([](Negocio& n, QWidget* p) { return new PedidosScreen(n.s, p); });
        QTest::newRow("tablero") << Fabrica([](Negocio& n, QWidget* p) { return new TableroScreen(n.s, p); });
        QTest::newRow("mis ventas") << Fabrica([](Negocio& n, QWidget* p) { return new MisVentasScreen(n.s, p); });
        QTest::newRow("panel") << Fabrica([](Negocio& n, QWidget* p) { return new DashboardScreen(n.s, {}, p); });
        QTest::newRow("productos") << Fabrica([](Negocio& n, QWidget* p) {
            return new ProductosScreen(n.store, n.tasa, n.cuenta, p);
        });
        QTest::newRow("ajustes") << Fabrica([](Negocio& n, QWidget* p) {
            return new AjustesScreen(n.store, n.cuenta, n.tasa, temaOscuro(), {}, p);
        });
        QTest::newRow("detalle de orden")
            << Fabrica([](Negocio& n, QWidget* p) { return new DetallePedido(n.s, n.pedido->id, p, p); });
        QTest::newRow("detalle de cliente")
            << Fabrica([](Negocio& n, QWidget* p) { return new DetalleCliente(n.s, n.cliente, p, p); });
        QTest::newRow("por cobrar") << Fabrica([](Negocio& n, QWidget* p) { return new HojaPorCobrar(n.s, p); });
        QTest::newRow("abono") << Fabrica([](Negocio& n, QWidget* p) {
            return new FormularioAbono(n.s, *n.cliente, p);
        });
        QTest::newRow("elegir producto") << Fabrica([](Negocio& n, QWidget* p) {
            return new SelectorProductos(n.store.productos, n.store, n.tasa, n.cliente, false, p);
        });
    }

    void siguenLaTasa()
    {
        QFETCH(Fabrica, fabrica);
        // Declared before the window so that the views are destroyed first, while the store and
        // the rate they follow still exist.
        Negocio n;
        QWidget ventana;
        ventana.resize(1000, 800);
        auto* l = new QVBoxLayout(&ventana);
        QWidget* vista = fabrica(n, &ventana);
        l->addWidget(vista);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        Refresco* r = refrescoDe(vista);
        QVERIFY(r);
        // Drains what building and first showing the view queued, so that the pending mark checked
        // next can only come from the rate.
        alDia();
        QVERIFY(!r->pendiente());

        n.tasa.setValor(40.0);
        n.tasa.notifyListeners();
        // The notice leaves only the mark and an active turn; the recompute itself waits for the
        // event loop, which alDia then runs.
        QVERIFY(r->pendiente());
        QVERIFY(r->turno.isActive());
        alDia();
        QVERIFY(!r->pendiente());

        // The hidden half uses another change of the same object, whether bolívares are shown at
        // all. The mark has to survive the event passes while hidden and clear only after the
        // show.
        vista->hide();
        QCoro::waitFor(n.tasa.mostrarBolivares(false));
        alDia();
        QVERIFY(r->pendiente());
        vista->show();
        alDia();
        QVERIFY(!r->pendiente());
    }

    void filaDesdeLaPaleta()
    {
        EntornoPrueba entorno;
        Store store{Store::Semilla::ninguna};
        for (int k = 0; k < 3; ++k) {
            auto p = std::make_shared<Pedido>();
            p->id = QString::number(k);
            p->numero = 1001 + k;
            store.pedidos.push_back(p);
        }
        PedidosModel modelo(store);
        QListView lista;
        FilaDePrueba delegado;
        lista.setModel(&modelo);
        lista.setItemDelegate(&delegado);
        lista.resize(300, 250);
        lista.setFrameShape(QFrame::NoFrame);
        // Row 1 is selected and row 0 is not, so one picture holds both backgrounds.
        lista.selectionModel()->select(modelo.index(1), QItemSelectionModel::Select);
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        // The same list and delegate are painted under both themes, so a colour kept from the
        // first pass would fail in the second.
        for (bool oscuro : {false, true}) {
            temaOscuro().fijar(oscuro);
            const QImage img = lista.viewport()->grab().toImage();
            const TPalette& p = TPalette::de(oscuro);
            // Row 0 covers y from 0 to altoFila - 1 and row 1 starts at altoFila. The first two
            // samples fall near the top left of each row, and the last two on the bottom line of
            // row 0, where the divider has begun at x = 40 but not yet at x = 4.
            QCOMPARE(img.pixelColor(4, 4), p.superficie);
            QCOMPARE(img.pixelColor(4, delegado.altoFila + 4), p.acentoSuave);
            QCOMPARE(img.pixelColor(40, delegado.altoFila - 1), p.borde);
            QCOMPARE(img.pixelColor(4, delegado.altoFila - 1), p.superficie); // inset divider
        }
        // The theme object is shared by the whole run, so it is put back to light.
        temaOscuro().fijar(false);
    }
};

// Creates the QApplication that widgets need and runs the slots. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstRefresco)
#include "tst_refresco.moc"
