// The clients screen, the client detail, the money forms, the reassignment and the receivables sheet
// through their widgets: what the owner and a seller see, the filters, a payment stored once however
// often it is pressed, refusals that store nothing, a client removed by sync while his sheet or form is
// open, "Nueva venta", and pictures of every screen and sheet in both themes at three widths.

#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "screens/clientes/clientes_detalle.h"
#include "screens/clientes/clientes_pagos.h"
#include "screens/clientes/clientes_tarjetas.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/pedidos/pedido_detalle.h"
#include "screens/por_cobrar/por_cobrar_hoja.h"
#include "shell/admin_shell.h"
#include "shell/secciones.h"
#include "servicios_prueba.h"
#include "shell/shell_logica.h"
#include "vendedor/carrito_logica.h"
#include "vistas_prueba.h"
#include "widgets/columna_tarjetas.h"
#include "widgets/elegir_fecha.h"
#include "widgets/monto.h"
#include "widgets/refresco.h"
#include "widgets/textos_cortados.h"
#include "widgets/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

// Fixed present for the whole fixture. The dates in pedido() and deuda() are counted from it, so
// texts such as "Venció hace 1 día" or "Vence el 17 mar 2026" come out the same on whatever day
// the tests run. Moving it changes those expected texts.
const FechaHora kAhora = FechaHora::local(2026, 3, 10, 12, 0);
// A name of 100 characters.
const QString kLargo = QStringLiteral(
                           "Inversiones y Distribuciones Comerciales del Centro Occidente Hermanos Rodríguez ")
                           .repeated(2)
                           .left(100);

// The id is read as Latin-1 and the role as UTF-8, because the role may carry an accent, as
// "Almacén" does. The default role is the seller's, the one whose members the chips and the
// reassignment sheet are expected to offer.
std::shared_ptr<Empleado> empleado(const char* id, const QString& nombre, const char* rol = "Vendedor")
{
    return registro(Empleado{.id = QString::fromLatin1(id), .nombre = nombre, .rol = QString::fromUtf8(rol)});
}

// A small business in memory: the store, account, rate and cart that the tests reach through n,
// plus the services handed to the screens. In the tests it is declared before the window, so C++
// destroys the window and its widgets first, while the data they refer to is still alive.
struct Negocio : EntornoPrueba, ServiciosPrueba {
    // The call is qualified because this member has the same name as the base class function and
    // hides it.
    ServiciosShell servicios = ServiciosPrueba::servicios();

    // With conDatos false the store gets no staff, clients, orders or debts, and a test adds just
    // what it needs. With data, and no rate set, c1 owes 100 of an order plus a debt of 25, so
    // 125; c2 owes 40 less 8 of credit, so 32; c3 owes 12345.67; c4 owes nothing. Many expected
    // texts rest on these sums, so a change here reaches most of the tests below.
    explicit Negocio(bool conDatos = true) : EntornoPrueba(kAhora)
    {
        if (!conDatos)
            return;
        // Two sellers and one warehouse employee. The third is there to be left out: the seller
        // chips and the reassignment options are expected to show v1 and v2 but not a1.
        store.equipo = {empleado("v1", QStringLiteral("Luis Pérez")), empleado("v2", QStringLiteral("Carla Gómez")),
                        empleado("a1", QStringLiteral("Ana Díaz"), "Almacén")};
        cliente("c1", QStringLiteral("Bodega Rosa"), "v1", 0, QStringLiteral("0414-1234567"));
        cliente("c2", QStringLiteral("Kiosco Sol"), "", 8, QStringLiteral("0212-5550000"))->mayorista = true;
        cliente("c3", kLargo, "v2", 0, QStringLiteral("0424-7654321"));
        cliente("c4", QStringLiteral("Abasto Luna"), "", 0, QString());
        // Clients come before orders, since pedido() looks its client up. The order of these calls
        // also sets ids and numbers: pe0 is #1001, pe1 is #1002 and already paid, pe2 is #1003 and
        // pe3 is #1004. The tests of the receivables sheet name them by those values.
        pedido("c1", 120, false, 3, 20);
        pedido("c1", 35.5, true, 1);
        pedido("c2", 40, false, 6);
        pedido("c3", 12345.67, false, 10);
        deuda("c1", 25, QStringLiteral("Préstamo para mercancía"), -1);
        // A debt in bolívares. While no rate is set it adds nothing to what c3 owes and has no row
        // in the receivables sheet; at 36.5 it is worth 3650 / 36.5 = $100.
        deuda("c3", 3650, QStringLiteral("Cheque devuelto"), 12, "VES");
    }

    // An empty vendedor means that nobody serves the client, which is what the "Sin vendedor" chip
    // counts. favor is credit in the client's favour and is taken off what he owes. The record is
    // returned so that a caller can change it further or remove it from the store later.
    std::shared_ptr<Cliente> cliente(const char* id, const QString& nombre, const char* vendedor, double favor,
                                     const QString& telefono)
    {
        return agregar(store.clientes, Cliente{.id = QString::fromLatin1(id),
                                               .nombre = nombre,
                                               .telefono = telefono,
                                               .direccion = QStringLiteral("Av. Bolívar, local 4, Valencia"),
                                               .vendedor = QString::fromLatin1(vendedor),
                                               .favor = favor});
    }
    // Adds an order of one item whose price is the total, placed dias days before kAhora. The
    // client must already be in the store, because his id and name are copied from the record
    // found there.
    std::shared_ptr<Pedido> pedido(const char* cliente, double total, bool pagada, int dias, double abonado = 0)
    {
        const auto c = store.cliente(QString::fromLatin1(cliente));
        return agregarAlFrente(
            store.pedidos,
            Pedido{.id = QStringLiteral("pe") + QString::number(store.pedidos.size()),
                   .numero = 1001 + std::int64_t(store.pedidos.size()),
                   .clienteId = c->id,
                   .cliente = c->nombre,
                   .pago = pagada ? QStringLiteral("Efectivo") : QStringLiteral("Crédito"),
                   .fecha = kAhora.masDias(-dias),
                   .items = {ItemPedido{.productoId = QStringLiteral("x"), .cantidad = 1, .precio = total}},
                   .abonado = abonado,
                   .pagada = pagada});
    }
    // Adds a debt at the front of the list, dated four days ago. The client is stored by id
    // without being looked up, so a debt may outlive its client. The amount is in the debt's own
    // currency, and a negative venceEnDias gives a debt already overdue.
    std::shared_ptr<Deuda> deuda(const char* cliente, double monto, const QString& motivo, int venceEnDias,
                                 const char* moneda = "USD")
    {
        return agregarAlFrente(store.deudas, Deuda{.id = QStringLiteral("de") + QString::number(store.deudas.size()),
                                                   .cliente = QString::fromLatin1(cliente),
                                                   .motivo = motivo,
                                                   .moneda = QString::fromLatin1(moneda),
                                                   .montoBase = monto,
                                                   .fecha = kAhora.masDias(-4),
                                                   .vence = kAhora.inicioDelDia().masDias(venceEnDias)});
    }
    // Makes the session that of a seller instead of the owner. The tests call it before they build
    // the screen or sheet, which is then expected to show the seller's view. Resetting
    // cuenta.vendedor goes back to the owner.
    void comoVendedor(const char* id) { cuenta.vendedor = store.empleado(QString::fromLatin1(id)); }
};

// Names in the order the cards show them, so comparing the list checks the filter and the sorting
// at once.
QStringList nombres(const TarjetasClientes& r)
{
    QStringList l;
    for (int i = 0; i < r.cantidad(); ++i)
        l << r.cliente(i)->nombre;
    return l;
}

// A checked button gets " *" after its text, so one comparison covers both the counts and which
// chip is chosen.
QStringList textos(const QList<QPushButton*>& bs)
{
    QStringList l;
    for (auto* b : bs)
        l << b->text() + (b->isChecked() ? QStringLiteral(" *") : QString());
    return l;
}

// The body of the form or sheet on top, of type T.
template<class T>
T* arriba(QWidget* v)
{
    // The last open layer counts as the top one. The result is null when nothing is open and also
    // when the top layer holds no T, so a form under another dialog is not found.
    const auto capas = capasAbiertas(v);
    return capas.isEmpty() ? nullptr : capas.last()->findChild<T*>();
}

// The rows are painted by the column and are not widgets of their own, so the click goes to the
// column at the centre of the row's rectangle.
void tocarFila(ColumnaTarjetas* columna, int fila)
{
    QTest::mouseClick(columna, Qt::LeftButton, {}, columna->rectFila(fila).center());
}

// Presses the confirm button of the question on top. QVERIFY returns only from this helper: if
// there is no such button the failure is recorded, but the calling test goes on to its next line.
void pulsarConfirmar(QWidget* v)
{
    const auto capas = capasAbiertas(v);
    auto* b = capas.isEmpty() ? nullptr : capas.last()->findChild<QPushButton*>(QStringLiteral("confirmarAccion"));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Lets pending work finish before a test looks at the result. processEvents() alone does not carry
// out deleteLater() when no event loop is running, so those deletions are sent by hand, and the
// last round handles whatever they posted. Closed sheets may be gone after this, so pointers into
// them must not be used again.
void asentar()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The widget of that name that shows in `w`, or null: a sheet hides what does not apply.
template<class T = QWidget>
T* visibleEn(QWidget* w, const char* nombre)
{
    // isVisibleTo(w) asks whether the widget would show if w did, so the answer does not depend on
    // the window being on screen. Several widgets may share the name; the first one that shows is
    // returned.
    for (T* x : w->findChildren<T*>(QString::fromLatin1(nombre)))
        if (x->isVisibleTo(w))
            return x;
    return nullptr;
}

// A named item shown on `w`: shown itself, on a host shown on `w`.
PiezaTexto* piezaVisibleEn(QWidget* w, const char* nombre)
{
    PiezaTexto* x = buscarPieza<PiezaTexto>(w, QString::fromLatin1(nombre));
    return x && x->isVisible() && x->anfitrion()->isVisibleTo(w) ? x : nullptr;
}

// Texts of the action buttons that show, in the order findChildren gives them. The callers compare
// whole lists, so a button added, lost or moved makes them fail. `w` must have a child called
// "acciones".
QStringList botonesDe(QWidget* w)
{
    QStringList l;
    for (auto* b : w->findChild<QWidget*>(QStringLiteral("acciones"))->findChildren<QPushButton*>())
        if (b->isVisibleTo(w))
            l << b->text();
    return l;
}

} // namespace

// Each test builds its own Negocio and its own windows, so what one stores is not seen by the
// next. The theme and the current section are shared by the whole process, and the tests that
// change them by hand put them back at the end.
class TstClientesScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test, and cleanup() after each test function and
    // after each row of a test with data, also when it failed.
    void initTestCase() { prepararVistas(); }
    void cleanup() { limpiarVistas(); }

    // Walks the owner's screen through its filters in sequence. Each step starts from the chips
    // and the search the previous one left, so the order of the clicks matters.
    void duenoFiltraYBusca()
    {
        Negocio n;
        auto v = ventanaDePrueba(1280);
        auto* s = new ClientesScreen(n.servicios, v.get());
        v->layout()->addWidget(s);
        asentar();
        QCOMPARE(s->encabezado()->etiquetaTitulo()->texto(), QStringLiteral("Clientes"));
        // 125 + 32 + 12345.67 = 12502.67. The debt in bolívares is not in the sum, as no rate is
        // set.
        QCOMPARE(s->encabezado()->etiquetaSubtitulo()->texto(), QStringLiteral("4 clientes · $12.502,67 por cobrar"));
        // The expected order goes from who owes most to who owes nothing: 12345.67, 125, 32 and 0.
        QCOMPARE(nombres(s->tarjetas()), QStringList({kLargo, "Bodega Rosa", "Kiosco Sol", "Abasto Luna"}));
        QCOMPARE(s->chipDeben()->text(), QStringLiteral("Deben  3"));
        QCOMPARE(textos(s->chipsVendedor()), QStringList({"Todos  4 *", "Sin vendedor  2", "Luis  1", "Carla  1"}));

        QTest::mouseClick(s->chipsVendedor()[1], Qt::LeftButton);
        QCOMPARE(nombres(s->tarjetas()), QStringList({"Kiosco Sol", "Abasto Luna"}));
        QTest::mouseClick(s->chipsVendedor()[1], Qt::LeftButton); // tapped again: stays chosen
        QCOMPARE(textos(s->chipsVendedor())[1], QStringLiteral("Sin vendedor  2 *"));
        QTest::mouseClick(s->chipDeben(), Qt::LeftButton);
        QCOMPARE(nombres(s->tarjetas()), QStringList({"Kiosco Sol"}));
        QVERIFY(s->vacio()->isHidden());
        QTest::mouseClick(s->chipsVendedor()[0], Qt::LeftButton);
        QCOMPARE(nombres(s->tarjetas()), QStringList({kLargo, "Bodega Rosa", "Kiosco Sol"}));
        QTest::mouseClick(s->chipDeben(), Qt::LeftButton);
        // A search with no match swaps the grid for the empty card; the two are never expected
        // together. The debtors' filter was turned off just before, so the search alone decides
        // here.
        QTest::keyClicks(s->buscador(), QStringLiteral("zzz"));
        QVERIFY(!s->vacio()->isHidden());
        QVERIFY(s->rejilla()->isHidden());
        s->buscador()->clear();

        // Taken after the search was cleared, so that the counter covers only the keystrokes and
        // notices below.
        const int calculos = s->calculosDeFiguras();
        // The text matches c1's telephone, 0414-1234567, so the search looks beyond the name.
        QTest::keyClicks(s->buscador(), QStringLiteral("0414"));
        QCOMPARE(nombres(s->tarjetas()), QStringList({"Bodega Rosa"}));
        // Keystrokes filter; they do not compute the figures again.
        QCOMPARE(s->calculosDeFiguras(), calculos);
        // Two notices in a row must cost one computation, not two. The timer's signal is fired by
        // hand so that the test need not wait for it.
        n.store.notifyListeners(TipoRegistro::pedidos);
        n.store.notifyListeners(TipoRegistro::deudas);
        QMetaObject::invokeMethod(&s->refresco()->turno, "timeout");
        QCOMPARE(s->calculosDeFiguras(), calculos + 1);

        // The search still holds "0414" at this point, so four cards afterwards show that the
        // filter really went back to its start.
        s->reiniciar();
        QCOMPARE(s->filtro().busqueda, QString());
        QCOMPARE(s->rejilla()->cantidad(), 4);
    }

    // A debt in bolívares owes what the rate says: the rate arriving after the screen and the sheet opened
    // changes the header's sum, the debtors' chip, the card and the sheet's "Debe" without a Store notice.
    void tasaQueLlegaDespues()
    {
        Negocio n(false);
        n.cliente("c1", QStringLiteral("Bodega Rosa"), "", 0, QString());
        n.deuda("c1", 3650, QStringLiteral("Cheque devuelto"), 12, "VES");
        auto v = ventanaDePrueba(1280);
        auto* s = new ClientesScreen(n.servicios, v.get());
        v->layout()->addWidget(s);
        asentar();
        // The client has a debt, but without a rate it is worth nothing in dollars: the sum is
        // zero, nobody counts as a debtor and the sheet hides its "Debe" text.
        QCOMPARE(s->encabezado()->etiquetaSubtitulo()->texto(), QStringLiteral("1 clientes · $0,00 por cobrar"));
        QCOMPARE(s->chipDeben()->text(), QStringLiteral("Deben  0"));
        abrirCliente(v.get(), n.servicios, n.store.cliente(u"c1"));
        asentar();
        auto* d = arriba<DetalleCliente>(v.get());
        QVERIFY(d);
        QVERIFY(!piezaVisibleEn(d, "debe"));

        n.tasa.setValor(36.5);
        // The only notice sent is the rate's own. 3650 / 36.5 = $100, and the QTRY checks wait
        // because the screen and the sheet may refresh a little later.
        n.tasa.notifyListeners();
        QTRY_COMPARE(s->encabezado()->etiquetaSubtitulo()->texto(), QStringLiteral("1 clientes · $100,00 por cobrar"));
        QCOMPARE(s->chipDeben()->text(), QStringLiteral("Deben  1"));
        QTRY_VERIFY(piezaVisibleEn(d, "debe"));
        QCOMPARE(buscarPieza<PiezaTexto>(d, QStringLiteral("debe"))->texto(), QStringLiteral("Debe $100,00"));
        cerrarDialogos(v.get());
    }

    // An account line's muted line takes at most two lines, the rest cut with an ellipsis.
    void lineaDelHistorialEnDosRenglones()
    {
        Negocio n;
        // The detail repeats one phrase twelve times, far more than two lines hold in a window 420
        // wide. The payment goes straight into the store, as only its line in the history matters
        // here.
        agregarAlFrente(n.store.abonos, Abono{.id = QStringLiteral("ab1"),
                                              .cliente = QStringLiteral("c1"),
                                              .monto = 10,
                                              .fecha = kAhora.masDias(-1),
                                              .metodo = QStringLiteral("Efectivo"),
                                              .detalle = QStringLiteral("Orden #1001: abonó $10,00 · ").repeated(12)});
        auto v = ventana(420, 860);
        abrirCliente(v.get(), n.servicios, n.store.cliente(u"c1"));
        asentar();
        auto* d = arriba<DetalleCliente>(v.get());
        QVERIFY(d);
        PiezaTexto* linea = nullptr;
        // The history rows share one object name, so the wanted one is told apart by its text.
        for (auto* fila : d->findChildren<QWidget*>(QStringLiteral("filaMovimiento")))
            if (auto* l = buscarPieza<PiezaTexto>(fila, QStringLiteral("linea"));
                l && l->texto().contains(u"Orden #1001"))
                linea = l;
        QVERIFY(linea);
        // Two line heights rounded up, with one pixel of tolerance because font heights are
        // fractions while the geometry is in whole pixels.
        QVERIFY(linea->geometry().height() <= std::ceil(2 * altoLinea(linea->fuenteTexto())) + 1);
        // textoVisible() is what gets painted, with the cut; texto() still holds the whole detail,
        // which is why the search above could use it.
        QVERIFY(linea->textoVisible().endsWith(QChar(0x2026)));
        cerrarDialogos(v.get());
    }

    // Four debts of Bs 1 at a rate of 3: the account lines' balances add the thirds as they are (newest
    // first), with no adjustment line; a picture of it in both themes.
    void libroEnBolivares()
    {
        Negocio n(false);
        n.tasa.setValor(3);
        n.cliente("c1", QStringLiteral("Bodega Rosa"), "", 0, QStringLiteral("0414-1234567"));
        for (int i = 0; i < 4; ++i)
            n.deuda("c1", 1, QStringLiteral("Pan del día ") + QString::number(i + 1), 30, "VES");
        for (const bool oscuro : {false, true}) {
            temaOscuro().fijar(oscuro);
            auto v = ventana(1280, 860);
            abrirCliente(v.get(), n.servicios, n.store.cliente(u"c1"));
            asentar();
            auto* d = arriba<DetalleCliente>(v.get());
            QVERIFY(d);
            QStringList filas;
            // Hidden rows are skipped, so the list compared is what a person would read. An extra
            // adjustment line would show up as a fifth entry.
            for (auto* fila : d->findChildren<QWidget*>(QStringLiteral("filaMovimiento")))
                if (fila->isVisibleTo(d))
                    filas << buscarPieza<PiezaTexto>(fila, QStringLiteral("concepto"))->texto() + u' '
                                 + buscarPieza<PiezaTexto>(fila, QStringLiteral("saldo"))->texto();
            QCOMPARE(filas,
                     (QStringList{"Deuda Saldo $1,33", "Deuda Saldo $1,00", "Deuda Saldo $0,67", "Deuda Saldo $0,33"}));
            // The history at the end of the sheet, in view.
            for (auto* area : v->findChildren<QScrollArea*>())
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            guardarImagen(v.get(), QStringLiteral("cliente-detalle-bolivares-1280-") + (oscuro ? "oscuro" : "claro"));
            cerrarDialogos(v.get());
        }
        // The theme is shared by the whole process, so it goes back to light for the tests that
        // follow.
        temaOscuro().fijar(false);
    }

    // A seller sees the clients assigned to him and a total made of theirs alone: c1 with 125.
    // There is nobody to filter by, so the seller chips are absent.
    void vendedorVeSoloLosSuyos()
    {
        Negocio n;
        n.comoVendedor("v1");
        auto v = ventanaDePrueba(1280);
        auto* s = new ClientesScreen(n.servicios, v.get());
        v->layout()->addWidget(s);
        asentar();
        QCOMPARE(s->encabezado()->etiquetaTitulo()->texto(), QStringLiteral("Mis clientes"));
        QCOMPARE(s->encabezado()->etiquetaSubtitulo()->texto(), QStringLiteral("1 clientes · $125,00 por cobrar"));
        QCOMPARE(nombres(s->tarjetas()), QStringList({"Bodega Rosa"}));
        QVERIFY(s->chipsVendedor().isEmpty());
        // The latest order is the one of yesterday, which is paid. The card's line goes by date,
        // not by what is still owed.
        QCOMPARE(s->tarjetas().tarjeta(0).linea, QStringLiteral("Última orden ayer"));
    }

    // The card opens the detail; the detail shows a debtor's box and "Cobrar todo" records once.
    void cobrarTodoUnaVez()
    {
        Negocio n;
        auto v = ventana(1280);
        auto* s = new ClientesScreen(n.servicios, v.get());
        v->layout()->addWidget(s);
        asentar();
        // Row 1 is c1, second after the client with the long name, who owes more.
        QTest::mouseClick(s->rejilla(), Qt::LeftButton, {}, s->rejilla()->rectFila(1).center());
        asentar();
        auto* d = arriba<DetalleCliente>(v.get());
        QVERIFY(d);
        QCOMPARE(d->clienteId(), QStringLiteral("c1"));
        QCOMPARE(buscarPieza<PiezaTexto>(d, QStringLiteral("debe"))->texto(), QStringLiteral("Debe $125,00"));
        // The paid order of 35.50 is not counted: one order with 100 pending and one debt of 25
        // make the 125.
        QCOMPARE(buscarPieza<PiezaTexto>(d, QStringLiteral("partes"))->texto(), QStringLiteral("1 orden · 1 deuda"));
        QCOMPARE(buscarPieza<PiezaTexto>(d, QStringLiteral("vence"))->texto(), QStringLiteral("Venció hace 1 día"));
        // The contact, debt and account rows are one widget each: their texts and icons are painted items
        // (the account line's circle keeps its tooltip as a widget of its own).
        for (const char* nombre : {"filaContacto", "filaDeuda", "filaMovimiento"}) {
            const auto filas = d->findChildren<QWidget*>(QString::fromLatin1(nombre));
            QVERIFY2(!filas.isEmpty(), nombre);
            for (const QWidget* f : filas)
                QVERIFY2(f->findChildren<TEtiqueta*>().isEmpty(), nombre);
        }
        // The owner's full set of actions. The seller's reduced set is checked in
        // vendedorVeLaVistaReducida().
        QCOMPARE(botonesDe(d), QStringList({"Registrar abono", "Deuda por cobrar", "Nueva orden", "Editar",
                                            "Cambiar vendedor", "Eliminar"}));
        auto* cobrar = d->findChild<QPushButton*>(QStringLiteral("cobrarTodo"));
        // Two clicks with no asentar() between them, like an impatient double click. They must
        // lead to a single question, or confirming both would collect twice.
        QTest::mouseClick(cobrar, Qt::LeftButton);
        QTest::mouseClick(cobrar, Qt::LeftButton);
        asentar();
        QCOMPARE(capasAbiertas(v.get()).size(), 2); // the sheet and one question
        pulsarConfirmar(v.get());
        asentar();
        // One payment of 125 settles the order and the debt together, and the store then says that
        // the client owes nothing.
        QCOMPARE(n.store.abonos.size(), std::size_t(1));
        QCOMPARE(n.store.abonos.front()->metodo, QStringLiteral("Cobro total"));
        QCOMPARE(n.store.abonos.front()->monto, 125.0);
        QCOMPARE(n.store.debeCliente(*n.store.cliente(u"c1")), 0.0);
        // Firing the refresh timer by hand makes the sheet read the store again, after which the
        // debt box must be hidden.
        QMetaObject::invokeMethod(&d->refresco()->turno, "timeout");
        asentar();
        QVERIFY(!visibleEn(d, "cajaDebe"));
        // Called directly because its button is no longer on show. With nothing owed it must open
        // no question, so the sheet stays as the only layer.
        d->cobrarTodo();
        asentar();
        QCOMPARE(capasAbiertas(v.get()).size(), 1);
    }

    void vendedorVeLaVistaReducida()
    {
        Negocio n;
        n.comoVendedor("v1");
        // The cart already holds a line, to check below that starting a sale for this client keeps
        // what was in it.
        n.carrito.poner(QStringLiteral("x||u"), 2);
        // Through the shell's own navigation, as the shell hands it to its screens.
        n.servicios.navegacion.ir = [](IdSeccion id) { irA(id); };
        auto v = ventana(1280);
        abrirCliente(v.get(), n.servicios, n.store.cliente(u"c1"));
        asentar();
        auto* d = arriba<DetalleCliente>(v.get());
        QCOMPARE(botonesDe(d), QStringList({"Nueva venta", "Editar"}));
        QVERIFY(!visibleEn(d, "cobrarTodo"));
        QVERIFY(!visibleEn(d, "opcionesDeuda"));
        // A seller knows that the client is his, so the row saying who serves him is left out.
        for (const QWidget* f : d->findChildren<QWidget*>(QStringLiteral("filaContacto")))
            QVERIFY(!buscarPieza<PiezaTexto>(f, QStringLiteral("contacto"))->texto().startsWith(u"Lo atiende"));

        // The shell must believe that a seller is in the session, since the index of the current
        // section is read against the seller's list. The check is registered under &n, which is
        // also the key that releases it.
        seccionActual().instalarEsVendedor(&n, [] { return true; });
        seccionActual().fijar(2);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("nuevaVenta")), Qt::LeftButton);
        asentar();
        // "Nueva venta" sets the cart's client, keeps its one line, closes the sheet and goes to
        // the catalogue.
        QCOMPARE(n.carrito.cliente, n.store.cliente(u"c1"));
        QCOMPARE(n.carrito.lineas().size(), std::size_t(1));
        QVERIFY(capasAbiertas(v.get()).isEmpty());
        QCOMPARE(std::optional<int>(seccionActual().valor()), indiceDe(seccionesVendedor(), IdSeccion::catalogo));
        // The current section outlives this test. Without these two lines the next tests would
        // find the seller's check of a Negocio already destroyed, and a section other than the
        // first.
        seccionActual().soltarEsVendedor(&n);
        seccionActual().fijar(0);
    }

    // Uses c2, who owes 40 and has 8 in his favour, so every preview starts from 32. The same form
    // goes through the refusals, then the previews and at last the payment, so each refusal also
    // has to leave it usable.
    void abonoUnaVezYRechazos()
    {
        Negocio n;
        auto v = ventana(1280);
        const auto c = n.store.cliente(u"c2");
        abrirAbono(v.get(), n.servicios, c);
        asentar();
        auto* f = arriba<FormularioAbono>(v.get());
        QVERIFY(f);
        QVERIFY(f->previa()->isHidden());
        auto* guardar = f->acciones()->botonAccion();
        QTest::mouseClick(guardar, Qt::LeftButton);
        QCOMPARE(f->error()->texto(), QStringLiteral("Escribe el monto."));
        QVERIFY(n.store.abonos.empty());

        // Bolívares with no rate known: refused, nothing stored.
        f->setMoneda(QStringLiteral("VES"));
        // The field fills from the cents, so these digits read as 365,00 and not as 36500.
        QTest::keyClicks(f->campoMonto(), QStringLiteral("36500"));
        QCOMPARE(f->error()->isHidden(), true); // typing cleared it
        QTest::mouseClick(guardar, Qt::LeftButton);
        QCOMPARE(f->error()->texto(), QStringLiteral("Falta la tasa del día."));
        QVERIFY(n.store.abonos.empty());

        // With a rate, the same digits are read again and previewed at once.
        n.tasa.setValor(36.5);
        // 365 / 36.5 = $10, and 32 - 10 = 22. actualizar() is called by hand, as this test sends
        // no rate notice.
        f->actualizar();
        QCOMPARE(f->equivalente()->texto(), QStringLiteral("≈ $10,00 a la tasa de hoy"));
        QCOMPARE(f->textoPrevia()->texto(), QStringLiteral("Después del abono debe $22,00")); // owes 40 − 8
        // Changing the currency keeps the figure and not its value: the same 365,00 is now
        // dollars, which pays the 32 and leaves 333 in favour. With 20 dollars, 32 - 20 = 12 stay
        // owed.
        f->setMoneda(QStringLiteral("USD"));
        QCOMPARE(f->campoMonto()->text(), QStringLiteral("365,00"));
        QCOMPARE(f->textoPrevia()->texto(), QStringLiteral("Queda al día y con $333,00 a favor"));
        f->campoMonto()->setMonto(20);
        QCOMPARE(f->textoPrevia()->texto(), QStringLiteral("Después del abono debe $12,00"));

        // A double click: two clicks before the event loop turns.
        QTest::mouseClick(guardar, Qt::LeftButton);
        QTest::mouseClick(guardar, Qt::LeftButton);
        asentar();
        QCOMPARE(n.store.abonos.size(), std::size_t(1));
        QCOMPARE(n.store.abonos.front()->monto, 20.0);
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Abono de $20,00 registrado"));
        QVERIFY(capasAbiertas(v.get()).isEmpty());
    }

    // Goes through the refusals in the order the form makes them, amount first and reason second,
    // and then saves a debt whose due date was turned on and off again.
    void deudaSinFechaYRechazos()
    {
        Negocio n;
        auto v = ventana(1280);
        const auto c = n.store.cliente(u"c1");
        nuevaDeuda(v.get(), n.servicios, c);
        asentar();
        auto* f = arriba<FormularioDeuda>(v.get());
        QVERIFY(f->botonFecha()->isHidden());
        // The notice names c1's seller by his first name, so the text depends on whom the client
        // is assigned to.
        QCOMPARE(f->findChild<TEtiqueta*>(QStringLiteral("subtituloVencimiento"))->texto(),
                 QStringLiteral("Ese día les llega un aviso a ti y a Luis"));
        const std::size_t antes = n.store.deudas.size();
        QTest::mouseClick(f->acciones()->botonAccion(), Qt::LeftButton);
        QCOMPARE(f->error()->texto(), QStringLiteral("Escribe el monto."));
        f->campoMonto()->setMonto(15);
        QTest::mouseClick(f->acciones()->botonAccion(), Qt::LeftButton);
        QCOMPARE(f->error()->texto(), QStringLiteral("Escribe el motivo."));
        QCOMPARE(n.store.deudas.size(), antes);
        // The date button showed a date, but the box is off: no due date.
        f->conVencimiento()->setChecked(true);
        QVERIFY(!f->botonFecha()->isHidden());
        QCOMPARE(f->botonFecha()->text(), QStringLiteral("Vence el 17 mar 2026"));
        // The picker says what the day is for.
        QTest::mouseClick(f->botonFecha(), Qt::LeftButton);
        asentar();
        const auto capas = capasAbiertas(v.get());
        QVERIFY(capas.last()->findChild<SelectorFecha*>());
        QCOMPARE(qobject_cast<Formulario*>(capas.last()->panel())->titulo(), QStringLiteral("Fecha de vencimiento"));
        // Cancelling the picker must close only the picker; the debt form below stays open with
        // what was typed in it.
        botonDelFormulario(capas.last()->findChild<SelectorFecha*>(), QStringLiteral("formCancelar"))->click();
        asentar();
        QCOMPARE(capasAbiertas(v.get()).size(), 1);
        f->conVencimiento()->setChecked(false);
        QTest::keyClicks(f->motivo(), QStringLiteral("Saldo viejo"));
        // Two clicks again, and one debt more than before. The fixture's own debts all have a due
        // date, so an empty one at the front can only belong to the new debt.
        QTest::mouseClick(f->acciones()->botonAccion(), Qt::LeftButton);
        QTest::mouseClick(f->acciones()->botonAccion(), Qt::LeftButton);
        asentar();
        QCOMPARE(n.store.deudas.size(), antes + 1);
        QVERIFY(!n.store.deudas.front()->vence);
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Deuda anotada a Bodega Rosa"));
    }

    // Sync removes the client while his sheet and a form on him are open: both close saying so, and the
    // form writes nothing.
    void clienteBorradoPorSync()
    {
        Negocio n;
        auto v = ventana(1280);
        abrirCliente(v.get(), n.servicios, n.store.cliente(u"c1"));
        asentar();
        auto* d = arriba<DetalleCliente>(v.get());
        // The payment form is opened from the sheet, so two layers depend on the client when he
        // goes.
        d->registrarAbono();
        asentar();
        auto* f = arriba<FormularioAbono>(v.get());
        QVERIFY(f);
        // The form is given a valid amount, so an empty list of payments at the end means that
        // closing did not save it, and not that there was nothing to save.
        f->campoMonto()->setMonto(10);
        // Removed from the list first and announced afterwards: whoever hears the notice must
        // already find him missing.
        std::erase_if(n.store.clientes, [](const auto& c) { return c->id == u"c1"; });
        n.store.notifyListeners(TipoRegistro::clientes);
        asentar();
        // A second round, in case closing one layer leaves the closing or the deletion of the
        // other still pending. `d` and `f` must not be used from here on.
        asentar();
        QVERIFY(capasAbiertas(v.get()).isEmpty());
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Este cliente ya no está en la lista."));
        QVERIFY(n.store.abonos.empty());
    }

    // c4 has no orders or debts, so his sheet shows the text for an empty history.
    void eliminarCliente()
    {
        Negocio n;
        auto v = ventana(1280);
        abrirCliente(v.get(), n.servicios, n.store.cliente(u"c4"));
        asentar();
        auto* d = arriba<DetalleCliente>(v.get());
        QVERIFY(visibleEn<TEtiqueta>(d, "sinOrdenes"));
        d->eliminar();
        asentar();
        pulsarConfirmar(v.get());
        asentar();
        QVERIFY(!n.store.cliente(u"c4"));
        QVERIFY(capasAbiertas(v.get()).isEmpty());
        // Deleting from the sheet also makes the client disappear from the store, as a sync would.
        // The message that he is no longer in the list must not show when the user removed him
        // himself.
        QCOMPARE(toastVisible(v.get()), QString());
    }

    void reasignar()
    {
        Negocio n;
        auto v = ventana(1280);
        auto c = n.store.cliente(u"c1");
        // A debt already collected under v1. Handing the client over must move his open debts to
        // the new seller and leave this one with the seller who had it.
        auto cobrada = n.deuda("c1", 5, QStringLiteral("vieja"), 1);
        cobrada->cobrada = true;
        cobrada->vendedor = QStringLiteral("v1");
        cambiarVendedor(v.get(), n.servicios, c);
        asentar();
        auto* h = arriba<HojaReasignar>(v.get());
        QVERIFY(h);
        // Two sellers and one further choice; the warehouse employee is not offered. c1's present
        // seller comes first and v2 second.
        QCOMPARE(h->opciones().size(), 3);
        // The present seller: closes and changes nothing.
        QTest::mouseClick(h->opciones()[0], Qt::LeftButton);
        asentar();
        QVERIFY(capasAbiertas(v.get()).isEmpty());

        cambiarVendedor(v.get(), n.servicios, c);
        asentar();
        // Choosing another seller asks for confirmation, while choosing the present one above
        // closed at once without a question.
        QTest::mouseClick(arriba<HojaReasignar>(v.get())->opciones()[1], Qt::LeftButton);
        asentar();
        pulsarConfirmar(v.get());
        asentar();
        QCOMPARE(c->vendedor, QStringLiteral("v2"));
        QCOMPARE(n.store.deudasDe(QStringLiteral("c1")).front()->vendedor, QStringLiteral("v2"));
        QCOMPARE(cobrada->vendedor, QStringLiteral("v1"));
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Bodega Rosa ahora lo atiende Carla Gómez"));
    }

    // A notice refills the client's sheet and "Por cobrar" in place: the widget that had the focus keeps
    // it, the sheet stays where it was scrolled, and what changed shows.
    void hojasSeRellenanEnSuSitio_data()
    {
        QTest::addColumn<bool>("cliente");
        QTest::newRow("detalle del cliente") << true;
        QTest::newRow("por cobrar") << false;
    }
    // One body for both sheets: the first part opens the one the row asks for and fills the same
    // variables, and the checks after the payment are shared. What is tested is that a refresh
    // reuses the widgets instead of building them again.
    void hojasSeRellenanEnSuSitio()
    {
        QFETCH(bool, cliente);
        Negocio n;
        // Debts of 5 to 10 add 45 to c1's 125, so he owes 170. They also make both sheets taller
        // than the window, which is kept at a height of 420 so that there is something to scroll.
        for (int i = 0; i < 6; ++i)
            n.deuda("c1", 5 + i, QStringLiteral("Fiado %1").arg(i), 3);
        auto v = ventana(1280, 420);
        v->activateWindow();
        // focusWidget() is only reliable while the window is active, so the test waits for that
        // before it touches the focus.
        QVERIFY(QTest::qWaitForWindowActive(v.get()));
        Refresco* refresco = nullptr;
        QWidget* hoja = nullptr;
        // A QPointer becomes null when its widget is destroyed. That is how the test notices a
        // refresh that replaced the widget.
        QPointer<QWidget> enfocado;
        // In "Por cobrar" the focus is on the second debt's row, which stays on that debt.
        ColumnaTarjetas* deudas = nullptr;
        std::function<QString()> deudaEnfocada = [] { return QString(); };
        if (cliente) {
            abrirCliente(v.get(), n.servicios, n.store.cliente(u"c1"));
            asentar();
            auto* d = arriba<DetalleCliente>(v.get());
            QVERIFY(d);
            hoja = d;
            refresco = d->refresco();
            enfocado = d->findChild<QPushButton*>(QStringLiteral("editar"));
        } else {
            abrirPorCobrar(v.get(), n.servicios);
            asentar();
            auto* h = arriba<HojaPorCobrar>(v.get());
            QVERIFY(h);
            hoja = h;
            refresco = h->refresco();
            enfocado = h->deudas();
            deudas = h->deudas();
            // Gives the id of the debt under the focused row and not its number, because a refill
            // may move the debt to another row and the focus has to follow it.
            deudaEnfocada = [h] {
                const int fila = h->deudas()->filaFoco();
                return fila >= 0 ? h->contenido().filasDeudas[std::size_t(fila)].id : QString();
            };
        }
        QScrollArea* area = nullptr;
        // The scroll area is one of the ancestors of the sheet's body, so the search goes upwards
        // and stops at the nearest.
        for (QWidget* w = hoja->parentWidget(); w && !area; w = w->parentWidget())
            area = qobject_cast<QScrollArea*>(w);
        QVERIFY(area);
        QScrollBar* barra = area->verticalScrollBar();
        // Half of the range must be a real displacement; with almost nothing to scroll, the
        // position would be kept by chance.
        QVERIFY(barra->maximum() > 40);
        QVERIFY(enfocado);
        enfocado->setFocus(Qt::TabFocusReason);
        if (deudas)
            QTest::keyClick(deudas, Qt::Key_Down);
        // The scroll position is set after the focus and the arrow key, as either of them may
        // scroll the sheet by itself.
        barra->setValue(barra->maximum() / 2);
        const int desplazado = barra->value();
        QCOMPARE(QApplication::focusWidget(), enfocado.data());
        const QString deuda = deudaEnfocada();
        // Makes sure that the case of the receivables sheet has a debt to follow. Two empty ids
        // would otherwise compare equal below and prove nothing.
        QCOMPARE(deuda.isEmpty(), cliente);

        // The payment goes through the store and not through the sheet, like a change coming from
        // elsewhere.
        n.store.registrarAbono(*n.store.cliente(u"c1"), QStringLiteral("Efectivo"), 5);
        QMetaObject::invokeMethod(&refresco->turno, "timeout");
        asentar();
        QVERIFY(enfocado);
        QCOMPARE(QApplication::focusWidget(), enfocado.data());
        QCOMPARE(deudaEnfocada(), deuda);
        QCOMPARE(barra->value(), desplazado);
        if (cliente)
            QCOMPARE(piezaVisibleEn(hoja, "debe")->texto(), QStringLiteral("Debe $165,00"));
        cerrarDialogos(v.get());
    }

    void porCobrarLlevaAlDetalle()
    {
        Negocio n;
        auto v = ventana(1280);
        // The client is added, given a debt and taken out again, so the store keeps a debt whose
        // client it cannot find. Its row is titled with the plain word "Cliente".
        auto ida = n.cliente("c9", QStringLiteral("Se fue"), "", 0, QString());
        n.deuda("c9", 4, QStringLiteral("Huérfana"), 30);
        std::erase(n.store.clientes, ida);
        abrirPorCobrar(v.get(), n.servicios);
        asentar();
        auto* h = arriba<HojaPorCobrar>(v.get());
        QVERIFY(h);
        // The summary box paints its icon and texts as items too.
        const auto* resumen = h->findChild<QWidget*>(QStringLiteral("resumenPorCobrar"));
        QVERIFY(resumen->findChildren<TEtiqueta*>().isEmpty() && resumen->findChildren<TIcono*>().isEmpty());
        QVERIFY(buscarPieza<PiezaTexto>(resumen, QStringLiteral("total"))->texto().startsWith(u'$'));
        QStringList titulos;
        for (const auto* filas : {&h->contenido().filasOrdenes, &h->contenido().filasDeudas})
            for (const por_cobrar::Fila& f : *filas)
                titulos << f.titulo;
        // The rows are painted, texts and chevrons too: no widget in either list.
        for (const ColumnaTarjetas* lista : {h->ordenes(), h->deudas()})
            QVERIFY(lista->findChildren<QWidget*>().isEmpty());
        // The order rows go from 10 to 6 to 3 days old, and the paid #1002 is absent. The c3 debt
        // in bolívares is absent too, as there is no rate to value it.
        QCOMPARE(titulos, QStringList({"#1004 · " + kLargo, "#1003 · Kiosco Sol", "#1001 · Bodega Rosa",
                                       "Bodega Rosa · Préstamo para mercancía", "Cliente · Huérfana"}));
        QCOMPARE(h->ordenes()->cantidad(), 3);
        QCOMPARE(h->deudas()->cantidad(), 2);
        // A title cut with "…" shows whole as the tooltip; one shown whole has none.
        const QPoint enTitulo(20, 15);
        QCOMPARE(textoCortadoEn(h->ordenes(), h->ordenes()->rectFila(0).topLeft() + enTitulo), titulos[0]);
        QCOMPARE(textoCortadoEn(h->ordenes(), h->ordenes()->rectFila(1).topLeft() + enTitulo), QString());
        // A debt of a client who is gone leads nowhere.
        tocarFila(h->deudas(), 1);
        asentar();
        QCOMPARE(capasAbiertas(v.get()).size(), 1);
        // The count is still one layer, because the client's sheet takes the place of the
        // receivables sheet instead of opening over it.
        tocarFila(h->deudas(), 0);
        asentar();
        auto* d = arriba<DetalleCliente>(v.get());
        QVERIFY(d);
        QCOMPARE(d->clienteId(), QStringLiteral("c1"));
        QCOMPARE(capasAbiertas(v.get()).size(), 1);
    }

    // A row of either list is tapped with the pointer, or with Enter, Return or Space once Tab and the
    // arrows have brought the focus to it: the sheet closes and what the row stands for opens.
    void porCobrarTocaUnaFila_data()
    {
        QTest::addColumn<bool>("deuda");
        QTest::addColumn<int>("fila");
        QTest::addColumn<int>("tecla");    // 0: the pointer
        QTest::addColumn<QString>("abre"); // the order's or the client's id; empty: nothing
        QTest::newRow("orden con el puntero") << false << 1 << 0 << "pe2";
        QTest::newRow("orden con Enter") << false << 2 << int(Qt::Key_Enter) << "pe0";
        QTest::newRow("orden con Return") << false << 0 << int(Qt::Key_Return) << "pe3";
        QTest::newRow("deuda con el puntero") << true << 0 << 0 << "c1";
        QTest::newRow("deuda con Espacio") << true << 0 << int(Qt::Key_Space) << "c1";
        QTest::newRow("deuda de un cliente que se fue") << true << 1 << int(Qt::Key_Space) << "";
    }
    void porCobrarTocaUnaFila()
    {
        QFETCH(bool, deuda);
        QFETCH(int, fila);
        QFETCH(int, tecla);
        QFETCH(QString, abre);
        Negocio n;
        auto ida = n.cliente("c9", QStringLiteral("Se fue"), "", 0, QString());
        n.deuda("c9", 4, QStringLiteral("Huérfana"), 30);
        std::erase(n.store.clientes, ida);
        auto v = ventana(1280);
        v->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(v.get()));
        abrirPorCobrar(v.get(), n.servicios);
        asentar();
        auto* h = arriba<HojaPorCobrar>(v.get());
        QVERIFY(h);
        ColumnaTarjetas* columna = deuda ? h->deudas() : h->ordenes();
        if (tecla == 0) {
            tocarFila(columna, fila);
        } else {
            // Tab is pressed at most 20 times, so a list that cannot take the focus fails the next
            // check instead of hanging the test. Until something has the focus, the key goes to
            // the window.
            for (int i = 0; i < 20 && QApplication::focusWidget() != columna; ++i)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : v.get(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), columna);
            // Arriving with Tab puts the focus on the first row, so reaching row `fila` takes
            // exactly that many presses of the down arrow.
            QCOMPARE(columna->filaFoco(), 0);
            for (int i = 0; i < fila; ++i)
                QTest::keyClick(columna, Qt::Key_Down);
            QCOMPARE(columna->filaFoco(), fila);
            QTest::keyClick(columna, Qt::Key(tecla));
        }
        asentar();
        // One layer in all the cases: what opens replaces the sheet, and a row that leads nowhere
        // leaves the sheet itself open.
        QCOMPARE(capasAbiertas(v.get()).size(), 1);
        if (abre.isEmpty()) {
            // The same pointer, so the sheet was left alone and not closed and opened again.
            QCOMPARE(arriba<HojaPorCobrar>(v.get()), h);
        } else if (deuda) {
            auto* d = arriba<DetalleCliente>(v.get());
            QVERIFY(d);
            QCOMPARE(d->clienteId(), abre);
        } else {
            auto* d = arriba<DetallePedido>(v.get());
            QVERIFY(d);
            QCOMPARE(d->pedidoId(), abre);
        }
        cerrarDialogos(v.get());
    }

    // The owner's "Clientes" and the seller's "Mis clientes" show the screen; the dashboard's "por cobrar"
    // chip opens the sheet.
    void secciones()
    {
        Negocio n;
        auto v = ventana(1280);
        const auto fabricas = pantallasDeSecciones(n.servicios);
        for (IdSeccion id : {IdSeccion::clientes, IdSeccion::misClientes}) {
            QVERIFY2(fabricas.count(id), qPrintable(QString::number(int(id))));
            // The factory gives the widget a parent, but it is deleted here at the end of each
            // turn, which also takes it off that parent.
            std::unique_ptr<QWidget> w(fabricas.at(id)(v.get()));
            QVERIFY(qobject_cast<ClientesScreen*>(w.get()));
        }
        QWidget* inicio = fabricas.at(IdSeccion::inicio)(v.get());
        v->layout()->addWidget(inicio);
        asentar();
        bool abierta = false;
        // The dashboard's chips share one name, so each is clicked in turn. The flag remembers a
        // sheet that opened, even if a later chip leads elsewhere.
        for (auto* chip : inicio->findChildren<QWidget*>(QStringLiteral("chipHero"))) {
            QTest::mouseClick(chip, Qt::LeftButton);
            asentar();
            abierta = abierta || arriba<HojaPorCobrar>(v.get());
        }
        QVERIFY(abierta);
    }

    void galeria_data() { filasDeGaleria(); }

    // Takes pictures of the screens and forms for one combination of width, height and theme. The
    // file names end in width and theme, such as "-1280-oscuro", so rows with different widths or
    // themes do not overwrite each other.
    void galeria()
    {
        const auto [ancho, alto, oscuro] = filaDeGaleria();
        const QString sufijo = QStringLiteral("-%1-%2").arg(ancho).arg(oscuro ? "oscuro" : "claro");
        Negocio n;
        // With a rate, c3's debt in bolívares counts as $100 in the pictures, and the payment form
        // can show its equivalent.
        n.tasa.setValor(36.5);
        // A client whose credit covers all he owes.
        n.cliente("c5", QStringLiteral("Ferretería El Tornillo"), "", 15, QStringLiteral("0241-8889900"));
        n.pedido("c5", 10, true, 2);
        {
            auto v = ventanaDePrueba(ancho, alto);
            auto* s = new ClientesScreen(n.servicios, v.get());
            v->layout()->addWidget(s);
            guardarImagen(v.get(), QStringLiteral("clientes-dueno") + sufijo);
        }
        {
            // From here to the reset the session is v1's. The reset at the end of the block
            // matters: the detail pictures after it are meant to show the owner's view.
            n.comoVendedor("v1");
            auto v = ventanaDePrueba(ancho, alto);
            v->layout()->addWidget(new ClientesScreen(n.servicios, v.get()));
            guardarImagen(v.get(), QStringLiteral("clientes-vendedor") + sufijo);
            abrirCliente(v.get(), n.servicios, n.store.cliente(u"c1"));
            guardarImagen(v.get(), QStringLiteral("cliente-detalle-vendedor") + sufijo);
            n.cuenta.vendedor.reset();
        }
        // Client id and the ending of the picture's name: one client for each state the sheet can
        // show, and the one with the long name to see how the texts are cut.
        const std::pair<const char*, const char*> detalles[] = {
            {"c1", "deudor"}, {"c2", "deudor-con-favor"}, {"c5", "favor"}, {"c4", "al-dia"}, {"c3", "largo"}};
        for (const auto& [id, nombre] : detalles) {
            auto v = ventana(ancho, alto);
            abrirCliente(v.get(), n.servicios, n.store.cliente(QString::fromLatin1(id)));
            guardarImagen(v.get(), QStringLiteral("cliente-detalle-") + QString::fromLatin1(nombre) + sufijo);
        }
        {
            auto v = ventana(ancho, alto);
            abrirAbono(v.get(), n.servicios, n.store.cliente(u"c3"));
            asentar();
            auto* f = arriba<FormularioAbono>(v.get());
            f->setMoneda(QStringLiteral("VES"));
            // 18250 / 36.5 = $500, so the form is pictured with its equivalent and the preview of
            // what remains.
            f->campoMonto()->setMonto(18250);
            guardarImagen(v.get(), QStringLiteral("abono") + sufijo);
        }
        {
            auto v = ventana(ancho, alto);
            nuevaDeuda(v.get(), n.servicios, n.store.cliente(u"c3"));
            asentar();
            auto* f = arriba<FormularioDeuda>(v.get());
            f->campoMonto()->setMonto(50);
            f->conVencimiento()->setChecked(true);
            // The reason is still empty, so the form refuses and stays open. The picture therefore
            // shows the error message together with the date button, and nothing is stored.
            QTest::mouseClick(f->acciones()->botonAccion(), Qt::LeftButton);
            guardarImagen(v.get(), QStringLiteral("deuda") + sufijo);
        }
        {
            auto v = ventana(ancho, alto);
            cambiarVendedor(v.get(), n.servicios, n.store.cliente(u"c3"));
            guardarImagen(v.get(), QStringLiteral("reasignar") + sufijo);
        }
        {
            auto v = ventana(ancho, alto);
            abrirPorCobrar(v.get(), n.servicios);
            guardarImagen(v.get(), QStringLiteral("por-cobrar") + sufijo);
        }
    }

    // An empty business: the screen's empty card and the sheet with nothing owed.
    void galeriaVacia_data() { filasDeGaleria(); }

    void galeriaVacia()
    {
        const auto [ancho, alto, oscuro] = filaDeGaleria();
        const QString sufijo = QStringLiteral("-%1-%2").arg(ancho).arg(oscuro ? "oscuro" : "claro");
        // No staff, clients, orders or debts: the state of a business on its first day.
        Negocio vacio(false);
        {
            auto v = ventanaDePrueba(ancho, alto);
            v->layout()->addWidget(new ClientesScreen(vacio.servicios, v.get()));
            guardarImagen(v.get(), QStringLiteral("clientes-vacio") + sufijo);
        }
        auto v = ventana(ancho, alto);
        abrirPorCobrar(v.get(), vacio.servicios);
        asentar();
        // Checked before the picture is taken, so that the image is known to show the text for
        // nothing owed and not an empty sheet.
        QVERIFY(visibleEn<TEtiqueta>(arriba<HojaPorCobrar>(v.get()), "nadaPorCobrar"));
        guardarImagen(v.get(), QStringLiteral("por-cobrar-vacio") + sufijo);
    }
};

TENDALIA_MAIN_FUENTES_PROPIAS(TstClientesScreen)
#include "tst_clientes_screen.moc"
