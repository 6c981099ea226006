// The orders family as a user drives it: the order sheet's buttons per state and viewer, advancing with
// its toast (a double click acting once), "Marcar cobrada", cancelling and deleting through the menu and
// the confirmation, a sheet whose order sync removes; the order form's rows, stepper and checks, a new
// order and an edit whose order went meanwhile; the orders screen's chips, search and rows; the board's
// columns after an advance; and the gallery of all of them.

#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "screens/pedidos/pedido_detalle.h"
#include "screens/pedidos/pedido_fila.h"
#include "screens/pedidos/pedido_formulario.h"
#include "screens/pedidos/pedidos_screen.h"
#include "screens/tablero/tablero_screen.h"
#include "shell/admin_shell.h"
#include "servicios_prueba.h"
#include "shell/notificaciones_hoja.h"
#include "vistas_prueba.h"
#include "widgets/columna_tarjetas.h"
#include "widgets/desplegable.h"
#include "widgets/dialogos.h"
#include "widgets/interruptor.h"
#include "widgets/monto.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

// The fixed noon every test's clock starts from. The gallery counts its orders' dates back from
// it, so the pictures do not depend on the day they are taken.
const FechaHora kAhora = FechaHora::local(2026, 3, 10, 12);

// A whole business for one test: the test environment, the services and a few makers of records.
// Each test builds its own before any window, so it is destroyed after them and the references the
// screens hold into `s` stay good until the end.
struct Negocio : EntornoPrueba, ServiciosPrueba {
    // A member initialiser runs after both bases are built, so servicios() already finds the store
    // and the account in place.
    ServiciosShell s = servicios();

    Negocio() : EntornoPrueba(kAhora) {}
    std::shared_ptr<Producto> prod(const QString& id, const QString& nombre, double stock, double precio)
    {
        return agregar(store.productos, Producto{.id = id, .nombre = nombre, .stock = stock, .precioBase = precio});
    }
    std::shared_ptr<Cliente> cli(const QString& id, const QString& nombre)
    {
        return agregar(store.clientes, Cliente{.id = id,
                                               .nombre = nombre,
                                               .telefono = QStringLiteral("0414-555-1234"),
                                               .direccion = QStringLiteral("Av. Bolívar, Valencia")});
    }
    // Creates the order through the store, so it gets its number and its place in the list, then
    // writes the state and the partial payment straight on the record. No step between states is
    // run and no notice is sent after those two writes, so a screen that is already open has to be
    // told with notifyListeners.
    std::shared_ptr<Pedido> orden(const Cliente& c, std::vector<ItemPedido> items, EstadoPedido estado,
                                  bool pagada = true, double abonado = 0)
    {
        auto p = store.crearOrden(c, std::move(items), QStringLiteral("Pago móvil"), {}, pagada, 0);
        p->estado = estado;
        p->abonado = abonado;
        return p;
    }
};

ItemPedido item(const QString& p, double c, double x)
{
    // The price is the test's own and is not looked up. Several tests pass "x", a product none of
    // them adds to the store, where only the amounts matter.
    return ItemPedido{.productoId = p, .cantidad = c, .precio = x, .talla = {}, .unidadesBulto = 0};
}

// Brings the window up to date between a click and its checks. Closed sheets, removed rows and
// refills are seen only after it, so a check made without it may still find the old widgets.
void alDia()
{
    QCoreApplication::processEvents();
    // processEvents() leaves deferred deletions waiting, so they are sent by hand. The second pass
    // then handles what the deletions posted in turn, such as new layouts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Searches from the window down, so any widget of the window will do as the start. It gives null
// once the sheet is gone, which holds only after alDia() has carried out the deletion. A pointer
// taken earlier must not be used past that point.
DetallePedido* hoja(QWidget* v) { return v->window()->findChild<DetallePedido*>(); }
FormularioPedido* formulario(QWidget* v) { return v->window()->findChild<FormularioPedido*>(); }
QPushButton* accionConfirmar(QWidget* v)
{
    // Found by object name, as the question belongs to a dialog and not to the sheet. Null means
    // no question is open.
    return v->window()->findChild<QPushButton*>(QStringLiteral("confirmarAccion"));
}

// The rest of a user's double click after its first click: Qt reports the second press as a double click,
// then the release.
void restoDelDobleClic(QWidget* w)
{
    // In a helper QVERIFY records the failure and leaves the helper only; the test that called it
    // goes on.
    QVERIFY(w);
    const QPointF c = QRectF(w->rect()).center();
    // Built by hand because QTest's own double click would send the first click too, and the tests
    // have already sent it. By default Qt treats this event as one more press, so with the release
    // below a plain button would be clicked a second time, which is what the callers want to try.
    QMouseEvent doble(QEvent::MouseButtonDblClick, c, w->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &doble);
    QTest::mouseRelease(w, Qt::LeftButton);
}

// The sheet's choices as one list to compare. The order is the one written here, not the one on
// the screen, and menu entries carry a prefix so that they cannot pass for buttons.
QStringList botones(DetallePedido* d)
{
    QStringList r;
    for (QPushButton* b : {d->botonEditar(), d->botonNota(), d->botonCobrar(), d->botonPaso()})
        if (b)
            r << b->text();
    if (d->menu())
        for (QAction* a : d->menu()->actions())
            if (a->isVisible())
                r << QStringLiteral("menú: ") + a->text();
    return r;
}

// The window with `d`'s list open over it, as a user sees them together: the list is a window of its
// own, drawn where it stands on the screen. Its rows are whole and, for a few entries, it does not scroll.
QImage conListaAbierta(QWidget* v, Desplegable* d)
{
    // The list must be open before anything is measured, since its rows get their places when it
    // is shown.
    d->showPopup();
    QCoreApplication::processEvents();
    // The view sits inside a popup with a window of its own, which a grab of `v` does not include.
    // That is why two pictures are taken and put together.
    QWidget* lista = d->view()->window();
    QImage img = v->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A null image is the way to report a failure here: QVERIFY returns without a value and cannot
    // stand in a function that returns a picture. The callers check isNull().
    if (!lista->isVisible())
        return {};
    const QRect vp = d->view()->viewport()->rect();
    // Only the rows that fit without scrolling are checked; with more entries than
    // maxVisibleItems() the rest are rightly out of view.
    const int filas = std::min(d->count(), d->maxVisibleItems());
    for (int i = 0; i < filas; ++i)
        if (!vp.contains(d->view()->visualRect(d->model()->index(i, 0))))
            return {};
    // When every entry fits by count there must be nothing to scroll, not even by a few pixels of
    // frame or margin.
    if (d->count() <= d->maxVisibleItems() && d->view()->verticalScrollBar()->maximum() > 0)
        return {};
    {
        // The difference of the two origins is the list's place inside the window: a list at (110,
        // 250) on the screen over a window at (100, 50) is drawn at (10, 200). The block ends the
        // painter before the image is returned.
        QPainter p(&img);
        p.drawImage(lista->mapToGlobal(QPoint(0, 0)) - v->mapToGlobal(QPoint(0, 0)), lista->grab().toImage());
    }
    d->hidePopup();
    return img;
}

} // namespace

// Each test slot stands alone, with its own business and windows. Qt Test calls a slot once for
// every row of the slot with the same name plus "_data", and cleanup() after each of those calls,
// also when a check failed.
class TstPedidos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }
    void cleanup() { limpiarVistas(); }

    // The buttons of the sheet by state and viewer, as they are shown.
    void botonesDeLaHoja_data()
    {
        // States travel as int and are cast back in the test. The column types have to match the
        // QFETCH calls exactly, or the fetch aborts the run.
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("vendedor");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("nueva") << int(EstadoPedido::nuevo) << false << QStringList{"Editar",
                                                                                   "Nota de entrega",
                                                                                   "Marcar cobrada",
                                                                                   "Empezar a preparar",
                                                                                   "menú: Cancelar orden",
                                                                                   "menú: Eliminar orden"};
        // A delivered order has no next step and can no longer be cancelled, so both choices are
        // missing. "Marcar cobrada" stays because the test makes every order unpaid.
        QTest::newRow("entregada") << int(EstadoPedido::entregado) << false
                                   << QStringList{"Editar", "Nota de entrega", "Marcar cobrada",
                                                  "menú: Eliminar orden"};
        // Unpaid like the others, yet a cancelled order offers no way to collect it; deleting is
        // all that is left.
        QTest::newRow("cancelada") << int(EstadoPedido::cancelado) << false << QStringList{"menú: Eliminar orden"};
        // The state is one that still has a next step, so its absence here comes from the viewer
        // and not from the order.
        QTest::newRow("vendedor") << int(EstadoPedido::preparando) << true << QStringList{"Nota de entrega"};
    }
    void botonesDeLaHoja()
    {
        QFETCH(int, estado);
        QFETCH(bool, vendedor);
        QFETCH(QStringList, esperados);
        Negocio n;
        // Having an employee on the account is what makes the viewer a seller; a blank one is
        // enough. It is set before the sheet opens, as the sheet is built for the viewer it finds.
        if (vendedor)
            n.cuenta.vendedor = std::make_shared<Empleado>();
        auto c = n.cli("c1", "Ana");
        // Unpaid, so that "Marcar cobrada" may show, and without lines, which the buttons do not
        // depend on.
        auto p = n.orden(*c, {}, EstadoPedido(estado), false);
        auto v = ventana(1280);
        abrirPedido(v.get(), n.s, *p);
        DetallePedido* d = hoja(v.get());
        QVERIFY(d);
        // The title is read from the form that encloses the sheet. Should the sheet hold a form of
        // its own, the empty text makes the comparison fail. A fresh store numbers its first order
        // 1001.
        QCOMPARE(d->findChild<Formulario*>() ? QString() : Formulario::de(d)->titulo(), QStringLiteral("Orden #1001"));
        QCOMPARE(botones(d), esperados);
        // The menu's button must be missing for a seller, not merely open an empty menu.
        QCOMPARE(d->botonMenu() != nullptr, !vendedor);
    }

    // Advancing shows the toast with the new state and the sheet stays with the next step; a double click
    // on the step button advances once.
    void avanzar()
    {
        Negocio n;
        n.prod("a", "Arroz", 10, 2);
        auto c = n.cli("c1", "Ana");
        auto p = n.orden(*c, {item("a", 3, 2)}, EstadoPedido::nuevo);
        auto v = ventana(1280);
        abrirPedido(v.get(), n.s, *p);
        DetallePedido* d = hoja(v.get());
        // The info rows and the order's lines are one widget each: their icons and texts are painted items.
        for (const char* nombre : {"lineaInfo", "lineaPedido"}) {
            const auto filas = d->findChildren<QWidget*>(QString::fromLatin1(nombre));
            // Without this the loop below would pass by checking nothing if the object name
            // changed.
            QVERIFY(!filas.isEmpty());
            for (const QWidget* f : filas)
                QVERIFY(f->findChildren<TEtiqueta*>().isEmpty() && f->findChildren<TIcono*>().isEmpty());
        }
        QVERIFY(d->textos().contains(QStringLiteral("Arroz")));
        // The state and the toast are checked before alDia(), so both must come within the click
        // itself; only the sheet's own refill may wait.
        QTest::mouseClick(d->botonPaso(), Qt::LeftButton);
        QCOMPARE(p->estado, EstadoPedido::preparando);
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Orden #1001: Preparando"));
        alDia();
        // The same pointer shows that the sheet stayed open and was not closed and opened again.
        QCOMPARE(hoja(v.get()), d);
        QCOMPARE(d->botonPaso()->text(), QStringLiteral("Despachar"));
        // A double click: the sheet has rebuilt before the second press, which lands on the next step's button.
        QTest::mouseClick(d->botonPaso(), Qt::LeftButton);
        alDia();
        // botonPaso() is asked again after the refill, so the second press falls on "Marcar
        // entregada". Had it counted, the order would now be entregado instead of enCamino.
        restoDelDobleClic(d->botonPaso());
        alDia();
        QCOMPARE(p->estado, EstadoPedido::enCamino);
        // Ten in stock less the three ordered is 7; taking them out twice would leave 4.
        QCOMPARE(n.store.producto(QStringLiteral("a"))->stock, 7.0);
        QCOMPARE(d->botonPaso()->text(), QStringLiteral("Marcar entregada"));
        // The state may be painted as one of the sheet's texts or shown in its pill; either place
        // will do.
        QVERIFY(d->textos().contains(QStringLiteral("Despachada"))
                || d->findChild<Pill*>(QStringLiteral("pillEstado"))->texto() == u"Despachada");
    }

    // A notice refills the sheet in place: the button that had the focus keeps it, the sheet stays where
    // it was scrolled, and the change shows.
    void detalleSeRellenaEnSuSitio()
    {
        Negocio n;
        auto c = n.cli("c1", "Ana");
        std::vector<ItemPedido> items;
        // Eight lines in a window only 420 high make the sheet taller than its view, which the
        // scroll checks below depend on.
        for (int i = 0; i < 8; ++i) {
            const QString id = QStringLiteral("p%1").arg(i);
            n.prod(id, QStringLiteral("Producto %1").arg(i), 10, 2);
            items.push_back(item(id, 1, 2));
        }
        auto p = n.orden(*c, items, EstadoPedido::nuevo, false);
        auto v = ventana(1280, 420);
        // Qt reports a focus widget only while one of the program's windows is active, so the test
        // waits for that before it relies on the focus.
        v->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(v.get()));
        abrirPedido(v.get(), n.s, *p);
        alDia();
        DetallePedido* d = hoja(v.get());
        QVERIFY(d);
        QScrollArea* area = nullptr;
        // Climbs from the sheet to the nearest scroll area around it; without one the loop runs
        // out of parents and `area` stays null.
        for (QWidget* w = d->parentWidget(); w && !area; w = w->parentWidget())
            area = qobject_cast<QScrollArea*>(w);
        QVERIFY(area);
        QScrollBar* barra = area->verticalScrollBar();
        // Makes sure there is room to scroll, otherwise keeping the position would prove nothing.
        QVERIFY(barra->maximum() > 40);
        // A QPointer turns null if the button is deleted, so the check after the refill tells
        // whether the sheet kept this very button or made another.
        QPointer<QPushButton> nota = d->botonNota();
        QVERIFY(nota);
        nota->setFocus(Qt::TabFocusReason);
        // Halfway, so that a jump to the top or to the end would show.
        barra->setValue(barra->maximum() / 2);
        const int desplazado = barra->value();

        // The record is changed behind the sheet's back and then announced, as happens when the
        // change comes from somewhere else.
        p->pagada = true;
        n.store.notifyListeners(TipoRegistro::pedidos);
        // The refill waits for a timer; firing its signal by hand runs it now and keeps the test
        // from depending on real time.
        QMetaObject::invokeMethod(&d->refresco().turno, "timeout");
        alDia();
        QVERIFY(nota);
        QCOMPARE(QApplication::focusWidget(), nota.data());
        QCOMPARE(barra->value(), desplazado);
        QCOMPARE(d->findChild<Pill*>(QStringLiteral("pillPago"))->texto(), QStringLiteral("Cobrada"));
        // The refill did change the contents: with the order paid this button is gone, while its
        // neighbour kept the focus.
        QVERIFY(!d->botonCobrar());
    }

    // "Marcar cobrada" sets the flag only: no payment, the partial payment kept, the line gone.
    void marcarCobrada()
    {
        Negocio n;
        auto c = n.cli("c1", "Ana");
        // Credit in the client's favour, there to show at the end that marking the order paid does
        // not spend it.
        c->favor = 2;
        // Three at $10 make $30; with $10 already paid, $20 are left, which is what the sheet's
        // line must say.
        auto p = n.orden(*c, {item("x", 3, 10)}, EstadoPedido::nuevo, false, 10);
        auto v = ventana(1280);
        abrirPedido(v.get(), n.s, *p);
        DetallePedido* d = hoja(v.get());
        QVERIFY(d->textos().contains(QStringLiteral("Abonado $10,00 · resta $20,00")));
        QCOMPARE(d->findChild<Pill*>(QStringLiteral("pillPago"))->texto(), QStringLiteral("Por cobrar"));
        QTest::mouseClick(d->botonCobrar(), Qt::LeftButton);
        // Sent before alDia(), so the second press comes before the sheet has been refilled,
        // unlike in avanzar(). The order must still be paid afterwards; an action that switched
        // the flag back and forth would undo itself here.
        restoDelDobleClic(d->botonCobrar());
        QVERIFY(p->pagada);
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Orden #1001 cobrada"));
        alDia();
        QCOMPARE(d->findChild<Pill*>(QStringLiteral("pillPago"))->texto(), QStringLiteral("Cobrada"));
        QVERIFY(!d->textos().contains(QStringLiteral("Abonado $10,00 · resta $20,00")));
        QVERIFY(!d->botonCobrar());
        // No payment record is made, and below the partial payment stays at 10 instead of rising
        // to the full 30.
        QVERIFY(n.store.abonos.empty());
        QCOMPARE(p->abonado, 10.0);
        QCOMPARE(c->favor, 2.0);
    }

    // Cancelling through the menu asks first, then the sheet closes without a toast; deleting closes it
    // with its toast.
    void cancelarYEliminar()
    {
        Negocio n;
        auto c = n.cli("c1", "Ana");
        // This order gets number 1001 and the next one 1002; the toasts and the count at the end
        // rely on that.
        auto p = n.orden(*c, {}, EstadoPedido::preparando);
        auto q = n.orden(*c, {}, EstadoPedido::nuevo);
        auto v = ventana(1280);
        abrirPedido(v.get(), n.s, *p);
        DetallePedido* d = hoja(v.get());
        // Triggering the action stands for picking it in the menu, without opening a popup that
        // would wait for the user.
        d->menu()->findChild<QAction*>(QStringLiteral("cancelar"))->trigger();
        QVERIFY(accionConfirmar(v.get()));
        QCOMPARE(accionConfirmar(v.get())->text(), QStringLiteral("Sí, cancelar"));
        QTest::mouseClick(accionConfirmar(v.get()), Qt::LeftButton);
        alDia();
        QCOMPARE(p->estado, EstadoPedido::cancelado);
        // The sheet is gone only after the deferred deletions alDia() sends.
        QVERIFY(!hoja(v.get()));
        // toastVisible() gives an empty text when there is no toast.
        QCOMPARE(toastVisible(v.get()), QString());

        abrirPedido(v.get(), n.s, *q);
        // The sheet `d` pointed to was deleted with the first order's close, so the pointer has to
        // be taken anew.
        d = hoja(v.get());
        d->menu()->findChild<QAction*>(QStringLiteral("eliminar"))->trigger();
        // A second press while the question is open asks nothing more.
        d->menu()->findChild<QAction*>(QStringLiteral("eliminar"))->trigger();
        // Counted over the whole window: two triggers, one question.
        QCOMPARE(v->window()->findChildren<QPushButton*>(QStringLiteral("confirmarAccion")).size(), 1);
        QTest::mouseClick(accionConfirmar(v.get()), Qt::LeftButton);
        alDia();
        // One order is left: the cancelled one stays in the store with its new state, and only the
        // deleted one leaves it.
        QCOMPARE(n.store.pedidos.size(), std::size_t(1));
        QVERIFY(!hoja(v.get()));
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Orden #1002 eliminada"));
    }

    // The order removed under an open sheet (sync, another screen): the sheet says so and closes.
    // After each of the sheet's actions that keep it open, the focus is still in the sheet, wide and narrow:
    // Escape, sent where the keyboard goes, closes it.
    void escapeTrasUnaAccion_data()
    {
        // The pressed button may be replaced or vanish with the refill, taking the focus with it.
        // The rows go through every step and the payment, the last one on a delivered order
        // because that has no step button.
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("boton");
        QTest::newRow("empezar a preparar") << int(EstadoPedido::nuevo) << "pasoPedido";
        QTest::newRow("despachar") << int(EstadoPedido::preparando) << "pasoPedido";
        QTest::newRow("marcar entregada") << int(EstadoPedido::enCamino) << "pasoPedido";
        QTest::newRow("marcar cobrada") << int(EstadoPedido::entregado) << "marcarCobrada";
    }
    void escapeTrasUnaAccion()
    {
        QFETCH(int, estado);
        QFETCH(QString, boton);
        Negocio n;
        n.prod("a", "Arroz", 10, 2);
        auto c = n.cli("c1", "Ana");
        auto p = n.orden(*c, {item("a", 3, 2)}, EstadoPedido(estado), false);
        // Both widths use the same order, so the end of the loop puts it back as it was.
        for (int ancho : {1280, 420}) {
            auto v = ventana(ancho);
            QApplication::setActiveWindow(v.get());
            QVERIFY(QTest::qWaitForWindowActive(v.get()));
            abrirPedido(v.get(), n.s, *p);
            alDia();
            DetallePedido* d = hoja(v.get());
            QVERIFY(d);
            auto* b = d->findChild<QPushButton*>(boton);
            QVERIFY2(b, qPrintable(boton));
            QTest::mouseClick(b, Qt::LeftButton);
            alDia();
            QWidget* foco = QApplication::focusWidget();
            QVERIFY(foco);
            // The focus must lie inside the open layer and not in the window behind it, where
            // Escape would not reach the sheet. On failure the message names the class that has
            // the focus.
            QVERIFY2(capasAbiertas(v.get()).value(0)->isAncestorOf(foco), foco->metaObject()->className());
            // The key goes to whatever has the focus, not to the sheet directly; that is the very
            // thing under test.
            QTest::keyClick(foco, Qt::Key_Escape);
            alDia();
            QVERIFY(!hoja(v.get()));
            QVERIFY(capasAbiertas(v.get()).isEmpty());
            // Without this the second width would open the order one step further on, and in the
            // payment row "Marcar cobrada" would no longer be there to press.
            p->estado = EstadoPedido(estado);
            p->pagada = false;
        }
    }

    void ordenQuitadaPorSync()
    {
        Negocio n;
        auto c = n.cli("c1", "Ana");
        auto p = n.orden(*c, {}, EstadoPedido::nuevo);
        auto v = ventana(1280);
        abrirPedido(v.get(), n.s, *p);
        QVERIFY(hoja(v.get()));
        // The list is emptied directly, without the store's own delete, so the notice below is all
        // the sheet has to go by. `p` still holds the record, which is therefore out of the store
        // but not destroyed.
        n.store.pedidos.clear();
        n.store.notifyListeners(TipoRegistro::pedidos);
        alDia();
        QVERIFY(!hoja(v.get()));
        // The toast still gives the number although the store no longer has the order.
        QCOMPARE(toastVisible(v.get()), QStringLiteral("La orden #1001 ya no está en la lista."));
    }

    // The form: lines with their stepper and texts, the cap's toast, the minus at 1 removing the line, the
    // checks in order, then a new order in the Store.
    void formularioNuevo()
    {
        Negocio n;
        // A stock of only two, so that a single press on the plus already reaches the cap.
        n.prod("a", "Arroz", 2, 1.5);
        n.cli("c1", "Ana");
        auto v = ventana(1280);
        // nuevaOrden() returns while the form is still open, and the test drives the form
        // afterwards. Its result is kept until the end of the test.
        auto tarea = nuevaOrden(v.get(), n.s);
        FormularioPedido* f = formulario(v.get());
        QVERIFY(f);
        QCOMPARE(Formulario::de(f)->titulo(), QStringLiteral("Nueva orden"));
        QVERIFY(f->muestraVacio());
        // Saving the empty form breaks both rules at once, and only the client is asked for. Once
        // a client is chosen the same press asks for a product, which fixes the order of the
        // checks.
        QTest::mouseClick(f->botonGuardar(), Qt::LeftButton);
        QCOMPARE(f->textoError(), QStringLiteral("Elige el cliente."));
        f->elegirCliente(0);
        QTest::mouseClick(f->botonGuardar(), Qt::LeftButton);
        QCOMPARE(f->textoError(), QStringLiteral("Agrega al menos un producto."));
        auto agregado = f->agregar(n.store.producto(QStringLiteral("a")), false);
        // A row reads as name, a part that is blank here, unit price with stock, quantity and line
        // amount. A new line starts at 1.
        QCOMPARE(f->filas(), QStringList{"Arroz |  | $1,50 c/u · stock 2 | 1 | $1,50"});
        QTest::mouseClick(f->cantidades()[0]->mas(), Qt::LeftButton);
        QCOMPARE(f->filas(), QStringList{"Arroz |  | $1,50 c/u · stock 2 | 2 | $3,00"});
        // At the cap the plus is not dead: it still takes the press, which leaves the quantity
        // alone and says why in a toast.
        QVERIFY(f->cantidades()[0]->alTope());
        QTest::mouseClick(f->cantidades()[0]->mas(), Qt::LeftButton);
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Solo hay 2 und"));
        QCOMPARE(f->textoTotal(), QStringLiteral("$3,00"));
        // The field fills from the cents up: typing 250 means $2,50, so the total goes from $3,00
        // to $5,50.
        f->campoEnvio()->setText(QStringLiteral("250"));
        QCOMPARE(f->textoTotal(), QStringLiteral("$5,50"));
        QCOMPARE(f->subtituloCobrada(), QStringLiteral("El cliente ya pagó"));
        // The switch starts on, so this press leaves the order unpaid, which the saved record must
        // show below.
        QTest::mouseClick(f->interruptorCobrada(), Qt::LeftButton);
        QCOMPARE(f->subtituloCobrada(), QStringLiteral("Queda en \"por cobrar\""));
        // The blanks at both ends are there to be trimmed when saving.
        f->campoNota()->setText(QStringLiteral("  Entregar de tarde  "));
        QTest::mouseClick(f->botonGuardar(), Qt::LeftButton);
        alDia();
        QVERIFY(!formulario(v.get()));
        QCOMPARE(n.store.pedidos.size(), std::size_t(1));
        const Pedido& p = *n.store.pedidos.front();
        QCOMPARE(p.nota, QStringLiteral("Entregar de tarde"));
        QCOMPARE(p.envio, 2.5);
        QVERIFY(!p.pagada);
        QCOMPARE(p.items.size(), std::size_t(1));
        QCOMPARE(p.items[0].cantidad, 2.0);
        // The account has no seller, so the order must not name one.
        QVERIFY(p.vendedor.isEmpty());
    }

    // Picking a wholesale client turns the switch off as it shows, with the note under the dropdown.
    void clienteMayorista()
    {
        Negocio n;
        // Set before the form opens, so the list of clients is already built with the "mayorista"
        // mark.
        n.cli("c1", "Ana")->mayorista = true;
        auto v = ventana(1280);
        auto tarea = nuevaOrden(v.get(), n.s);
        FormularioPedido* f = formulario(v.get());
        QVERIFY(f->interruptorCobrada()->isChecked());
        QVERIFY(!f->muestraNotaMayorista());
        QCOMPARE(f->selectorCliente()->itemText(0), QStringLiteral("Ana · mayorista"));
        // One choice changes three things: the switch goes off, the payment method becomes
        // "Crédito" and the note appears. None of it is locked, as the press on the switch below
        // shows.
        f->elegirCliente(0);
        QVERIFY(!f->interruptorCobrada()->isChecked());
        QCOMPARE(f->selectorPago()->currentText(), QStringLiteral("Crédito"));
        QVERIFY(f->muestraNotaMayorista());
        // The picture is kept to compare with the one after the press: the switch has to look
        // different, not only hold another value.
        const QImage antes = f->interruptorCobrada()->grab().toImage();
        QTest::mouseClick(f->interruptorCobrada(), Qt::LeftButton);
        QVERIFY(f->estado().pagada);
        QVERIFY(f->interruptorCobrada()->grab().toImage() != antes);
    }

    // The minus at 1 is a trash can and removes the line.
    void menosQuitaLaLinea()
    {
        Negocio n;
        n.prod("a", "Arroz", 5, 1);
        auto c = n.cli("c1", "Ana");
        auto v = ventana(1280);
        // With the client passed in, the form opens with it chosen and the test can go straight to
        // the lines.
        auto tarea = nuevaOrden(v.get(), n.s, *c);
        FormularioPedido* f = formulario(v.get());
        // Added at quantity 1, so the very first minus is the one that removes the line.
        auto agregado = f->agregar(n.store.producto(QStringLiteral("a")), false);
        QCOMPARE(f->cantidades().size(), 1);
        QTest::mouseClick(f->cantidades()[0]->menos(), Qt::LeftButton);
        alDia();
        QVERIFY(f->muestraVacio());
        QVERIFY(f->cantidades().isEmpty());
    }

    // Removing a line drops only its row: the others keep their widgets and their place, and a line
    // added again goes at the end. A step after a Store change shows every row at the new stock.
    void lineasQueVanYVienen()
    {
        Negocio n;
        n.prod("a", "Arroz", 5, 1);
        n.prod("b", "Café", 5, 2);
        n.prod("c", "Sal", 5, 3);
        auto c = n.cli("c1", "Ana");
        auto v = ventana(1280);
        auto tarea = nuevaOrden(v.get(), n.s, *c);
        FormularioPedido* f = formulario(v.get());
        for (const char* id : {"a", "b", "c"}) {
            auto agregado = f->agregar(n.store.producto(QString::fromLatin1(id)), false);
            Q_UNUSED(agregado);
        }
        QCOMPARE(f->cantidades().size(), 3);
        // Watched by QPointer: if the other rows were rebuilt when the first one goes, these would
        // turn null and the comparison below would fail.
        const QPointer<CantidadPedido> cafe = f->cantidades()[1];
        const QPointer<CantidadPedido> sal = f->cantidades()[2];
        QTest::mouseClick(f->cantidades()[0]->menos(), Qt::LeftButton);
        alDia();
        QCOMPARE(f->cantidades(), (QList<CantidadPedido*>{cafe.data(), sal.data()}));
        // The same product again counts as a new line. It goes last and does not return to its old
        // place at the top.
        auto otra = f->agregar(n.store.producto(QStringLiteral("a")), false);
        Q_UNUSED(otra);
        QCOMPARE(f->cantidades().size(), 3);
        QCOMPARE(f->cantidades()[0], cafe.data());
        QCOMPARE(f->filas(),
                 (QStringList{"Café |  | $2,00 c/u · stock 5 | 1 | $2,00", "Sal |  | $3,00 c/u · stock 5 | 1 | $3,00",
                              "Arroz |  | $1,00 c/u · stock 5 | 1 | $1,00"}));
        // The stock changes for "Café" but the press is on "Sal". The first row must show stock 4
        // all the same, so a step brings every row up to date and not only its own.
        n.store.producto(QStringLiteral("b"))->stock = 4;
        n.store.notifyListeners(TipoRegistro::productos);
        QTest::mouseClick(f->cantidades()[1]->mas(), Qt::LeftButton);
        QCOMPARE(f->filas(),
                 (QStringList{"Café |  | $2,00 c/u · stock 4 | 1 | $2,00", "Sal |  | $3,00 c/u · stock 5 | 2 | $6,00",
                              "Arroz |  | $1,00 c/u · stock 5 | 1 | $1,00"}));
        // 2 for the coffee, 6 for two of salt and 1 for the rice.
        QCOMPARE(f->textoTotal(), QStringLiteral("$9,00"));
    }

    // An edit whose order is deleted while the form is open writes nothing and says so.
    void edicionDeOrdenQuitada()
    {
        Negocio n;
        n.prod("a", "Arroz", 5, 1);
        auto c = n.cli("c1", "Ana");
        auto p = n.orden(*c, {item("a", 1, 1)}, EstadoPedido::nuevo);
        auto v = ventana(1280);
        // Passing an order turns the form into an edit. The client comes from that order, so none
        // is given and the drop-down is disabled.
        auto tarea = nuevaOrden(v.get(), n.s, std::nullopt, *p);
        FormularioPedido* f = formulario(v.get());
        QCOMPARE(Formulario::de(f)->titulo(), QStringLiteral("Editar orden #1001"));
        QVERIFY(!f->selectorCliente()->isEnabled());
        QCOMPARE(f->botonGuardar()->text(), QStringLiteral("Guardar cambios"));
        // Gone from the store while the form still holds its own data, which would be enough to
        // write the order back.
        n.store.eliminarPedido(*p);
        QTest::mouseClick(f->botonGuardar(), Qt::LeftButton);
        QCOMPARE(f->textoError(), QStringLiteral("La orden #1001 ya no está en la lista."));
        // The form stays open with its error, and the store stays empty: saving must not bring the
        // deleted order back.
        QVERIFY(formulario(v.get()));
        QVERIFY(n.store.pedidos.empty());
    }

    // "Editar" closes the sheet and opens the form; its save toasts and updates the order in place.
    void editarDesdeLaHoja()
    {
        Negocio n;
        n.prod("a", "Arroz", 5, 1);
        auto c = n.cli("c1", "Ana");
        auto p = n.orden(*c, {item("a", 1, 1)}, EstadoPedido::nuevo);
        auto v = ventana(1280);
        abrirPedido(v.get(), n.s, *p);
        QTest::mouseClick(hoja(v.get())->botonEditar(), Qt::LeftButton);
        // Lets the sheet finish closing and the form open, since the form comes only after the
        // sheet.
        alDia();
        QVERIFY(!hoja(v.get()));
        FormularioPedido* f = formulario(v.get());
        QVERIFY(f);
        QTest::mouseClick(f->cantidades()[0]->mas(), Qt::LeftButton);
        QTest::mouseClick(f->botonGuardar(), Qt::LeftButton);
        alDia();
        // Read through the pointer taken before the edit: the quantity is 2 there, so the save
        // changed the existing record and did not put a new one in its place.
        QCOMPARE(p->items[0].cantidad, 2.0);
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Orden #1001 actualizada"));
    }

    // The screen: counts on every chip, the switch and a state chip, the search, rows opening the sheet.
    void pantalla()
    {
        Negocio n;
        auto c = n.cli("c1", "Ana");
        auto m = n.cli("c2", "María");
        // The three orders are 1001 new, 1002 delivered and 1003 cancelled, all unpaid and of $10
        // each. Every count below follows from them.
        n.orden(*c, {item("x", 1, 10)}, EstadoPedido::nuevo, false);
        n.orden(*m, {item("x", 1, 10)}, EstadoPedido::entregado, false);
        n.orden(*c, {item("x", 1, 10)}, EstadoPedido::cancelado, false);
        auto v = ventanaDePrueba(1280);
        // The window is the screen's parent and deletes it, so the plain pointer is good as long
        // as `v` lives.
        auto* s = new PedidosScreen(n.s, v.get());
        v->layout()->addWidget(s);
        s->show();
        alDia();
        QStringList chips;
        for (QPushButton* b : s->chips())
            chips << b->text() + (b->isChecked() ? QStringLiteral(" ✓") : QString());
        // "Por cobrar" counts two and not three, and the subtitle says $20,00 and not $30,00: a
        // cancelled order is owed nothing, though its flag says unpaid.
        QCOMPARE(chips, (QStringList{"Todas  3 ✓", "Nueva  1", "Preparando  0", "Despachada  0", "Entregada  1",
                                     "Cancelada  1", "Por cobrar  2"}));
        QCOMPARE(s->encabezado()->etiquetaSubtitulo()->texto(), QStringLiteral("1 por despachar · $20,00 por cobrar"));
        // Reads the rows anew at each call, so the same lambda serves after every change of
        // filter.
        auto numeros = [s] {
            QStringList r;
            for (const auto& p : s->filas())
                r << QString::number(p->numero);
            return r;
        };
        QCOMPARE(numeros(), (QStringList{"1003", "1002", "1001"}));
        // The last chip is "Por cobrar", which leaves the cancelled 1003 out.
        QTest::mouseClick(s->chips().last(), Qt::LeftButton);
        QCOMPARE(numeros(), (QStringList{"1002", "1001"}));
        QVERIFY(!s->chips()[0]->isChecked());
        // Choosing a state turns "Por cobrar" off instead of narrowing it further; only one chip
        // holds at a time.
        QTest::mouseClick(s->chips()[4], Qt::LeftButton);
        QVERIFY(!s->filtro().porCobrar);
        QCOMPARE(numeros(), QStringList{"1002"});
        QTest::mouseClick(s->chips()[0], Qt::LeftButton);
        // Lower case and only part of the name, yet it finds "María". The keys typed next make it
        // "marízz", which matches nobody.
        s->buscador()->setText(QStringLiteral("marí"));
        QCOMPARE(numeros(), QStringList{"1002"});
        QTest::keyClicks(s->buscador(), QStringLiteral("zz"));
        QVERIFY(s->muestraVacio());
        s->buscador()->clear();
        alDia();
        // With all orders shown again, the row at index 1 is 1002, the same order the store holds
        // at index 1.
        QTest::mouseClick(s->lista(), Qt::LeftButton, {}, s->lista()->rectFila(1).center());
        QVERIFY(hoja(v.get()));
        QCOMPARE(hoja(v.get())->pedidoId(), n.store.pedidos[1]->id);
        // The sheet is closed first, so what follows concerns the screen alone.
        cerrarDialogos(v.get());

        // A notice while shown: counted again.
        n.orden(*c, {}, EstadoPedido::nuevo, false);
        n.store.notifyListeners(TipoRegistro::pedidos);
        alDia();
        QCOMPARE(s->chips()[0]->text(), QStringLiteral("Todas  4"));
        QCOMPARE(numeros().size(), 4);
    }

    // The chosen filter's label speaks in the accent, the others in the text colour; at a phone's width
    // the search takes the header's whole width, on a row of its own above "Nueva orden".
    void chipsYBuscador()
    {
        Negocio n;
        auto c = n.cli("c1", "Ana");
        n.orden(*c, {item("x", 1, 10)}, EstadoPedido::nuevo, false);
        // Looks for any pixel close to a colour. The three channel differences are added and must
        // stay under 30, so 9 + 9 + 9 passes and 10 + 10 + 10 does not. The slack is for smoothed
        // text edges, which seldom have the exact colour.
        auto tiene = [](QWidget* w, const QColor& color) {
            const QImage img = w->grab().toImage();
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor p = img.pixelColor(x, y);
                    if (std::abs(p.red() - color.red()) + std::abs(p.green() - color.green())
                            + std::abs(p.blue() - color.blue())
                        < 30)
                        return true;
                }
            return false;
        };
        for (bool oscuro : {false, true}) {
            // The theme is set before the screen is made, and the expected accent is read from t()
            // under that same theme.
            temaOscuro().fijar(oscuro);
            auto v = ventanaDePrueba(1280);
            auto* s = new PedidosScreen(n.s, v.get());
            v->layout()->addWidget(s);
            s->show();
            alDia();
            QVERIFY(s->chips()[0]->isChecked());
            QVERIFY(tiene(s->chips()[0], t().acento));
            QVERIFY(!tiene(s->chips()[1], t().acento));
            QTest::mouseClick(s->chips()[1], Qt::LeftButton);
            QVERIFY(tiene(s->chips()[1], t().acento));
            QVERIFY(!tiene(s->chips()[0], t().acento));
        }
        // The theme is shared by the whole program, so it is put back to light before the narrow
        // part.
        temaOscuro().fijar(false);

        auto v = ventanaDePrueba(420);
        auto* s = new PedidosScreen(n.s, v.get());
        v->layout()->addWidget(s);
        s->show();
        alDia();
        QWidget* acciones = s->encabezado()->acciones();
        auto* nueva = s->findChild<QPushButton*>(QStringLiteral("nuevaOrden"));
        QCOMPARE(s->buscador()->width(), acciones->width());
        // QRect's bottom() is the last row inside the rectangle, so being strictly less means the
        // two do not share a single row of pixels.
        QVERIFY(s->buscador()->geometry().bottom() < nueva->geometry().top());
    }

    // In the wide layout the search and "Nueva orden" stand on one row at the header's right, level with
    // the foot of the title block, whatever the width down to the narrow layout's line; the title block
    // takes what is left.
    void encabezadoAncho_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::newRow("1280") << 1280;
        QTest::newRow("900") << 900;
    }
    void encabezadoAncho()
    {
        QFETCH(int, ancho);
        Negocio n;
        auto c = n.cli("c1", "Ana");
        n.orden(*c, {item("x", 1, 10)}, EstadoPedido::nuevo, false);
        for (bool oscuro : {false, true}) {
            temaOscuro().fijar(oscuro);
            auto v = ventanaConBarra(ancho);
            auto* s = new PedidosScreen(n.s, v.get());
            v->layout()->addWidget(s);
            s->show();
            alDia();
            // And after a visit to the narrow layout.
            if (oscuro) {
                // Only in the dark pass, so each width is tried both fresh and after coming back
                // from the narrow layout, which has to undo its stacked header.
                v->resize(420, 800);
                alDia();
                v->resize(ancho, 800);
                alDia();
            }
            auto* nueva = s->findChild<QPushButton*>(QStringLiteral("nuevaOrden"));
            auto* buscador = s->buscador();
            // The widgets have different parents, so their rectangles are taken to the screen's
            // coordinates before they are compared.
            auto enPantalla = [s](QWidget* w) { return QRect(w->mapTo(s, QPoint()), w->size()); };
            const QRect b = enPantalla(buscador), n2 = enPantalla(nueva);
            const QRect bloque = enPantalla(s->encabezado()->etiquetaTitulo()->parentWidget());
            QCOMPARE(b.width(), 260);
            QCOMPARE(n2.center().y(), b.center().y());
            // right() is the last column inside, so right() + 1 is the first free one: a search
            // field ending at 1000 lets the button start at 1001. Touching is allowed, overlapping
            // is not.
            QVERIFY2(n2.left() >= b.right() + 1, qPrintable(QStringLiteral("%1 %2").arg(n2.left()).arg(b.right())));
            QCOMPARE(n2.right(), enPantalla(s->encabezado()).right());
            QVERIFY(bloque.right() < b.left());
            // The lower edge of the taller of the two must meet the foot of the title block
            // exactly.
            QCOMPARE(std::max(b.bottom(), n2.bottom()), bloque.bottom());
            guardarImagen(v.get(),
                          QStringLiteral("pedidos-encabezado-%1-%2").arg(ancho).arg(oscuro ? "oscuro" : "claro"));
        }
    }

    // The board: three columns with their counts; advancing from a card's sheet moves the order on while the
    // sheet stays open.
    void tablero()
    {
        Negocio n;
        auto c = n.cli("c1", "Ana");
        n.orden(*c, {}, EstadoPedido::nuevo);
        auto p = n.orden(*c, {}, EstadoPedido::preparando, false);
        n.orden(*c, {}, EstadoPedido::entregado);
        auto v = ventanaDePrueba(1280);
        auto* s = new TableroScreen(n.s, v.get());
        v->layout()->addWidget(s);
        s->show();
        alDia();
        // Counts per column, read again at each call: new, preparing and on the way.
        auto cuentas = [s] {
            QList<int> r;
            for (auto* col : s->columnas())
                r << int(col->pedidos().size());
            return r;
        };
        // The delivered order is in no column, nor in the "2 órdenes en curso" of the subtitle.
        QCOMPARE(cuentas(), (QList<int>{1, 1, 0}));
        QVERIFY(s->columnas()[2]->muestraVacio());
        QCOMPARE(s->encabezado()->etiquetaSubtitulo()->texto(),
                 QStringLiteral("2 órdenes en curso · toca una para verla o avanzarla"));
        ColumnaTarjetas* t = s->columnas()[1]->tarjetas();
        // The cards are painted by one widget, so the click is aimed at the first card's
        // rectangle.
        QTest::mouseClick(t, Qt::LeftButton, {}, t->rectFila(0).center());
        DetallePedido* d = hoja(v.get());
        QVERIFY(d);
        QCOMPARE(d->pedidoId(), p->id);
        QTest::mouseClick(d->botonPaso(), Qt::LeftButton);
        alDia();
        // The order left the second column for the third while the same sheet stayed open above
        // the board.
        QCOMPARE(cuentas(), (QList<int>{1, 0, 1}));
        QCOMPARE(hoja(v.get()), d);
    }

    // A card keeps its lines between paints: a new client name, a payment or a narrower window paints
    // the card as a board made anew paints it.
    void tableroSigueSusTextos()
    {
        Negocio n;
        auto c = n.cli("c1", "Ana");
        auto p = n.orden(*c, {item("x", 2, 10)}, EstadoPedido::nuevo, false);
        // Makes a board in a window of the given width. The window owns the board, so both are
        // returned together and the pair must be kept while the board is in use.
        auto tarjetas = [&n](int ancho) {
            auto v = ventanaDePrueba(ancho);
            auto* s = new TableroScreen(n.s, v.get());
            v->layout()->addWidget(s);
            s->show();
            alDia();
            return std::pair{std::move(v), s};
        };
        auto imagen = [](TableroScreen* s) { return s->columnas()[0]->tarjetas()->grab().toImage(); };
        auto [v, s] = tarjetas(1280);
        const QImage antes = imagen(s);
        // The long name makes the card's text depend on the width, so lines kept from an earlier
        // paint would show in the comparison.
        p->cliente = QStringLiteral("Ana María de los Ángeles Rodríguez Pérez de la Santísima Trinidad");
        p->pagada = true;
        n.store.notifyListeners(TipoRegistro::pedidos);
        alDia();
        const QImage despues = imagen(s);
        QVERIFY(despues != antes);
        // The fresh board is a temporary, but it lives to the end of the full expression, so its
        // window is still there while the picture is taken.
        QCOMPARE(despues, imagen(tarjetas(1280).second));
        // Nothing in the orders changes this time. The width alone has to make the card lay out
        // its lines again.
        v->resize(1000, 800);
        alDia();
        QCOMPARE(imagen(s), imagen(tarjetas(1000).second));
    }

    // In the narrow layout each column is 80 % of the window and the row of columns scrolls sideways.
    void tableroEstrecho()
    {
        Negocio n;
        auto v = ventana(500);
        auto* s = new TableroScreen(n.s, v.get());
        v->layout()->addWidget(s);
        s->show();
        alDia();
        for (auto* col : s->columnas())
            QCOMPARE(col->width(), 400);
        // Three columns of 400 need at least 1200, far more than the 500 of the window.
        QVERIFY(s->desplazamiento()->widget()->width() > s->desplazamiento()->viewport()->width());
    }

    // The shared row, short form: what it says under the amount follows the order as it is now.
    void fila()
    {
        Negocio n;
        auto c = n.cli("c1", "Ana");
        auto p = n.orden(*c, {item("x", 1, 10)}, EstadoPedido::entregado, false);
        // The list holds the same record as `p`, so the change below reaches the painter without a
        // new list or a notice.
        const Lista<Pedido> filas{p};
        const PedidosPintor pintor(
            filas, n.s.tasa, true, [] { return false; }, false);
        // The text may be missing altogether; value_or() turns that into an empty string, which
        // fails the comparison instead of reading an empty optional.
        QCOMPARE(pintor.textos(0).estadoBajo.value_or(QString()), QStringLiteral("Entregada · por cobrar"));
        p->pagada = true;
        QCOMPARE(pintor.textos(0).estadoBajo.value_or(QString()), QStringLiteral("Entregada"));
    }

    // A seller's sale notice in the shell's notifications opens the order's sheet.
    void avisoDeVentaAbreLaHoja()
    {
        Negocio n;
        auto c = n.cli("c1", "Ana");
        auto p = n.orden(*c, {}, EstadoPedido::nuevo);
        auto aviso = std::make_shared<Notificacion>();
        aviso->id = QStringLiteral("n1");
        aviso->titulo = QStringLiteral("Luis registró una venta");
        aviso->fecha = kAhora;
        // The notice knows its order by id only, and the sheet is found from that.
        aviso->pedido = p->id;
        // Added before the shell is built, so the shell finds it from the start and no notice to
        // listeners is needed.
        n.store.notificaciones.push_back(aviso);
        AdminShell shell(n.s);
        shell.resize(1280, 800);
        shell.show();
        shell.abrirNotificaciones();
        auto* lista = shell.findChild<NotificacionesLista*>();
        QVERIFY(lista);
        QCOMPARE(lista->columna()->cantidad(), 1);
        QTest::mouseClick(lista->columna(), Qt::LeftButton, {}, lista->columna()->rectFila(0).center());
        alDia();
        DetallePedido* d = hoja(&shell);
        QVERIFY(d);
        QCOMPARE(d->pedidoId(), p->id);
        // Closes the sheet while the shell is still whole, as the shell is destroyed at the end of
        // this function.
        cerrarDialogos(&shell);
    }

    // The order form's drop-downs open, wide and narrow, light and dark: "Cliente" with three clients
    // shows all three, "Forma de pago" its six methods, each row whole, in the theme's list.
    void galeriaDesplegables_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("alto");
        QTest::addColumn<bool>("oscuro");
        for (int ancho : {1280, 420})
            for (bool oscuro : {false, true})
                QTest::addRow("%d %s", ancho, oscuro ? "oscuro" : "claro")
                    << ancho << (ancho < 900 ? 860 : 800) << oscuro;
    }
    void galeriaDesplegables()
    {
        // The names are bound by position, so they have to follow the order of the columns above:
        // width, height, theme.
        const auto [ancho, alto, oscuro] = filaDeGaleria();
        Negocio n;
        n.cli("c1", QStringLiteral("Ana Castillo"));
        n.cli("c2", QStringLiteral("Bodega El Sol de Oro"))->mayorista = true;
        n.cli("c3", QStringLiteral("José González"));
        auto v = ventana(ancho, alto);
        auto tarea = nuevaOrden(v.get(), n.s);
        alDia();
        FormularioPedido* f = formulario(v.get());
        QVERIFY(f);
        const QImage cliente = conListaAbierta(v.get(), f->selectorCliente());
        // This is where a list that did not open, cut a row or had to scroll becomes a failure of
        // the test.
        QVERIFY(!cliente.isNull());
        guardarImagen(cliente, QStringLiteral("formulario-lista-cliente-") + sufijoGaleria(ancho, oscuro));
        // The first list was hidden again by the helper, so only this one appears in the second
        // picture.
        const QImage pago = conListaAbierta(v.get(), f->selectorPago());
        QVERIFY(!pago.isNull());
        guardarImagen(pago, QStringLiteral("formulario-lista-pago-") + sufijoGaleria(ancho, oscuro));
        cerrarDialogos(v.get());
    }

    void galeria_data() { filasDeGaleria(); }
    void galeria()
    {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        QFETCH(bool, oscuro);
        Negocio n;
        n.tasa.setValor(36.5);
        // Set before any window is made, so every widget is built and painted in the row's theme.
        temaOscuro().fijar(oscuro);
        // The phrase is 52 characters with its final space; twice makes 104, cut to 100. It serves
        // as product and client name, to show how the screens cope with long text.
        const QString largo =
            QString(QStringLiteral("Inversiones y Distribuciones Los Hermanos Rodríguez ")).repeated(2).left(100);
        auto a = n.prod("a", QStringLiteral("Harina PAN 1 kg"), 40, 1.2);
        auto b = n.prod("b", largo, 12, 3.5);
        b->unidadesBulto = 12;
        b->bultoBase = 38;
        auto c = n.cli("c1", QStringLiteral("Ana Castillo"));
        auto l = n.cli("c2", largo);
        l->mayorista = true;
        const EstadoPedido estados[] = {EstadoPedido::nuevo, EstadoPedido::preparando, EstadoPedido::enCamino,
                                        EstadoPedido::entregado, EstadoPedido::cancelado};
        // The remainders mix the cases. States repeat every five, so each falls once to each
        // client: new at 0 for the short name and at 5 for the long one. Orders 0, 3, 6 and 9 are
        // paid, 1, 4 and 7 have $5 paid in part, and 2, 5 and 8 nothing.
        for (int i = 0; i < 10; ++i) {
            auto p = n.orden(i % 2 ? *l : *c, {item("a", 3 + i, 1.2), item("b", 1, 38)}, estados[i % 5], i % 3 == 0,
                             i % 3 == 1 ? 5 : 0);
            p->envio = i % 4 == 0 ? 3 : 0;
            p->nota = i == 9 ? QStringLiteral("Entregar después de las 5") : QString();
            // Five hours apart, so the last one is 45 hours back and the orders spread over three
            // calendar days.
            p->fecha = kAhora.masHoras(-5 * i);
        }
        // Part of every file name below, such as "1280-oscuro", so the rows do not write over each
        // other's pictures.
        const QString sufijo = QStringLiteral("%1-%2").arg(ancho).arg(oscuro ? "oscuro" : "claro");
        {
            // Each picture has its own block, so its window is gone before the next one is made.
            auto v = ventanaDePrueba(ancho, alto);
            auto* s = new PedidosScreen(n.s, v.get());
            v->layout()->addWidget(s);
            alDia();
            guardarImagen(v.get(), QStringLiteral("pedidos-") + sufijo);
        }
        {
            auto v = ventanaDePrueba(ancho, alto);
            auto* s = new TableroScreen(n.s, v.get());
            v->layout()->addWidget(s);
            alDia();
            guardarImagen(v.get(), QStringLiteral("tablero-") + sufijo);
        }
        for (int i : {4, 3, 1, 0}) { // nueva, preparando, despachada, cancelada (newest first)
            auto v = ventana(ancho, alto);
            // The file is named after the state of the record itself, so the name always agrees
            // with the sheet in the picture.
            abrirPedido(v.get(), n.s, *n.store.pedidos[std::size_t(i)]);
            alDia();
            guardarImagen(v.get(),
                          QStringLiteral("hoja-%1-").arg(etiqueta(n.store.pedidos[std::size_t(i)]->estado)) + sufijo);
            cerrarDialogos(v.get());
        }
        {
            auto v = ventana(ancho, alto);
            auto tarea = nuevaOrden(v.get(), n.s, std::nullopt, *n.store.pedidos[1]);
            alDia();
            guardarImagen(v.get(), QStringLiteral("formulario-editar-") + sufijo);
            cerrarDialogos(v.get());
        }
        {
            auto v = ventana(ancho, alto);
            auto tarea = nuevaOrden(v.get(), n.s);
            FormularioPedido* f = formulario(v.get());
            f->elegirCliente(1);
            auto x = f->agregar(a, false);
            // A line is found by its key, which has to be made with the same product and the same
            // `false` as in agregar(). The 50 asked for is more than the 40 in stock, and
            // guardar() follows, so the picture shows how the form answers.
            f->fijarCantidad(Presentacion{"a", {}, false}.clave(), 50);
            f->guardar();
            alDia();
            guardarImagen(v.get(), QStringLiteral("formulario-nuevo-") + sufijo);
            cerrarDialogos(v.get());
        }
        // The empty screens are pictured at one width only, in both themes.
        if (ancho == 1280) {
            Negocio vacio;
            // Set again after the second business is built, so that the pictures follow the row's
            // theme whatever that set-up does.
            temaOscuro().fijar(oscuro);
            auto v = ventanaDePrueba(ancho, alto);
            auto* s = new PedidosScreen(vacio.s, v.get());
            v->layout()->addWidget(s);
            alDia();
            guardarImagen(v.get(), QStringLiteral("pedidos-vacio-") + sufijo);
            auto w = ventanaDePrueba(ancho, alto);
            auto* t = new TableroScreen(vacio.s, w.get());
            w->layout()->addWidget(t);
            alDia();
            guardarImagen(w.get(), QStringLiteral("tablero-vacio-") + sufijo);
        }
    }
};

// The class is declared in a .cpp, so moc's output is included right below, after the class it
// refers to. Without it the link would fail for want of the meta-object.
TENDALIA_MAIN_FUENTES_PROPIAS(TstPedidos)
#include "tst_pedidos.moc"
