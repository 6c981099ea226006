// The purchases screen and the order form as a user drives them: the figures and cards, each card
// action through the Store (the toast of a sent order, the stock, movements and costs of a received
// one, paying, discarding), the form's supplier changes, an inactive preset supplier, the product and
// size choosers, a new product, the invoice date, quantities and "Crear orden"; and the gallery.

#include "cuenta/cuenta_service.h"
#include "data/reloj_app.h"
#include "data/store.h"
#include "data/tasa_vigente.h"
#include "entorno_prueba.h"
#include "moneda/tasa.h"
#include "registros_prueba.h"
#include "screens/compras/compras_formulario.h"
#include "screens/compras/compras_metricas.h"
#include "screens/compras/compras_screen.h"
#include "screens/productos/producto_editor.h"
#include "vendedor/elegir_presentacion.h"
#include "vendedor/elegir_producto.h"
#include "vistas_prueba.h"
#include "widgets/columna_tarjetas.h"
#include "widgets/dialogos.h"
#include "widgets/elegir_fecha.h"
#include "widgets/monto.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The clock is frozen at this instant for each new Tienda. Orders placed at kAhora or some days
// from it, and the form's default date, all follow from it, so changing it changes the expected
// texts below, such as "10 mar 2026".
const FechaHora kAhora = FechaHora::local(2026, 3, 10, 12);

// The shop each test builds for itself. Declare it before the test window: locals are destroyed in
// reverse, so the window and the screen inside it go while the store and clock they hold
// references to still exist. The store starts without seed data, so the figures come only from
// what the constructor and the test add.
struct Tienda {
    EntornoPrueba entorno;
    Store store{Store::Semilla::ninguna};
    RelojApp reloj;

    Tienda()
    {
        // Globals are reset before anything is added, so a clock or rate set by an earlier test
        // does not reach this one.
        EntornoPrueba::reiniciarGlobales(kAhora);
        // The number is the credit in days, which sets an order's due date: 30 days here, 15 for
        // v2. v3 is inactive, to test that the form does not offer it but can still start with it.
        prov("v1", "Central", 30);
        prov("v2", "Textiles Caribe", 15);
        prov("v3", "Viejo proveedor", 0, false);
        // Minimum comes before stock. Arroz is below its minimum (4 of 10), Harina above it (25 of
        // 20) and the camisa exactly at it (6 of 6); the order of urgency and the suggested
        // quantities depend on these ratios.
        prod("a", "Arroz 1 kg", "v1", 10, 4, 1.2);
        prod("b", "Harina PAN", "v1", 20, 25, 0.9);
        auto camisa = prod("c", "Camisa básica", "v2", 6, 6, 7.5);
        // The sizes must add up to the product's stock: 0 + 6 + 0 = 6. Chip index 2 in the size
        // chooser is L because of this order.
        camisa->tallas = Tallas{{QStringLiteral("S"), 0}, {QStringLiteral("M"), 6}, {QStringLiteral("L"), 0}};
        store.usuario = QStringLiteral("Ana");
        Store::instalar(&store);
    }
    std::shared_ptr<Proveedor> prov(const char* id, const char* nombre, std::int64_t credito, bool activo = true)
    {
        return agregar(store.proveedores, Proveedor{.id = id, .nombre = nombre, .credito = credito, .activo = activo});
    }
    std::shared_ptr<Producto> prod(const char* id, const char* nombre, const char* prov, double min, double stock,
                                   double costo)
    {
        return agregar(store.productos, Producto{.id = id,
                                                 .nombre = nombre,
                                                 .prov = prov,
                                                 .stock = stock,
                                                 .min = min,
                                                 .costoBase = costo,
                                                 .precioBase = costo * 1.5});
    }
    std::shared_ptr<Producto> p(const char* id) { return store.producto(QString::fromUtf8(id)); }
    std::shared_ptr<Compra> orden(const char* prov, FechaHora fecha, EstadoCompra estado, bool pagada,
                                  std::vector<ItemCompra> items)
    {
        // The number is taken when the order is added, so numbers follow the order of the calls,
        // not the dates. In an empty store the first is OC-0042, then OC-0043 and so on, and the
        // tests find their cards by these numbers.
        return agregar(store.compras, Compra{store.nuevoId(), compras::siguienteNumero(store), prov, fecha,
                                             std::move(items), estado, pagada});
    }
};

ComprasScreen* pantalla(Tienda& t, QWidget* v)
{
    // The screen is a child of the window, which deletes it, so callers must not. The window needs
    // to have a layout already, since the screen is added to it.
    auto* s = new ComprasScreen(t.store, t.reloj, Tasa::i(), CuentaService::i(), v);
    v->layout()->addWidget(s);
    s->show();
    return s;
}

// Lets the screen's coalesced refresh run and the replaced cards go.
void alDia()
{
    // The store changes at once but the cards are rebuilt later, from the event queue, so tests
    // call this before reading cards, figures or buttons after an action.
    QCoreApplication::processEvents();
    // processEvents does not deliver deferred deletes when no event loop is running around it, so
    // they are sent explicitly. Otherwise replaced widgets would stay alive and findChild could
    // return an old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The pointer goes into the screen's own list of cards, so it holds only until the next refresh;
// look the card up again after alDia().
const compras::Tarjeta* carta(ComprasScreen* s, const QString& numero)
{
    // The separator is part of the match, so "OC-004" does not find "OC-0042 · Central".
    for (const compras::Tarjeta& c : s->tarjetas())
        if (c.titulo.startsWith(numero + QStringLiteral(" ·")))
            return &c;
    return nullptr;
}

// Lists the steps the card allows, in their order, and keeps only those that have a painted
// rectangle. The result therefore checks both the rule and the drawing. An unknown number gives an
// empty list too.
QStringList botones(ComprasScreen* s, const QString& numero)
{
    QStringList r;
    if (const compras::Tarjeta* c = carta(s, numero))
        for (compras::Paso paso : compras::pasos(c->acciones))
            if (!s->rectBoton(c->id, compras::textoPaso(paso)).isNull())
                r << compras::textoPaso(paso);
    return r;
}

// The state pill comes first, then the payment pill if there is one; a draft has none, so its list
// has a single entry.
QStringList pills(ComprasScreen* s, const QString& numero)
{
    QStringList r;
    if (const compras::Tarjeta* c = carta(s, numero)) {
        r << c->estado.texto;
        if (c->pago)
            r << c->pago->texto;
    }
    return r;
}

// Clicks a card's painted button where it is drawn.
void pulsarBoton(ComprasScreen* s, const QString& numero, const QString& texto)
{
    // A failed QVERIFY marks the test as failed but returns only from this helper, not from the
    // test that called it.
    const compras::Tarjeta* c = carta(s, numero);
    QVERIFY(c);
    const QRect r = s->rectBoton(c->id, texto);
    QVERIFY2(!r.isNull(), qPrintable(texto));
    // The buttons are painted on the column and are not widgets, so the events go to the column at
    // the button's centre. The pointer is moved there first, as a real click would do.
    QTest::mouseMove(s->columna(), r.center());
    QTest::mouseClick(s->columna(), Qt::LeftButton, {}, r.center());
}

// Gives null when no confirmation is open; pulsar() then reports the failure instead of clicking
// on nothing.
QPushButton* accionConfirmar(QWidget* v) { return v->findChild<QPushButton*>(QStringLiteral("confirmarAccion")); }

FormularioCompra* formulario(QWidget* v) { return v->findChild<FormularioCompra*>(); }

void pulsar(QWidget* w)
{
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton);
}

} // namespace

class TstComprasScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }
    void cleanup() { limpiarVistas(); }

    void cifrasYTarjetas()
    {
        Tienda t;
        // Totals: OC-0042 is 10 × 1.20 = $12 sent and unpaid, OC-0043 is 4 × 7.50 = $30 received
        // and paid, OC-0044 is 5 × 1 = $5 as a draft.
        t.orden("v1", FechaHora::local(2026, 3, 1, 9), EstadoCompra::enviada, false, {{"a", {}, 10, 1.2}});
        t.orden("v2", FechaHora::local(2026, 2, 20), EstadoCompra::recibida, true, {{"c", "S", 4, 7.5}});
        t.orden("v1", FechaHora::local(2026, 3, 8), EstadoCompra::borrador, false, {{"b", {}, 5, 1}});
        auto v = ventanaDePrueba(1280);
        auto* s = pantalla(t, v.get());
        // The first figure is what is owed and the second what is on its way. Only the sent order
        // counts in both here: the draft is not yet owed and the other one is paid and received.
        QCOMPARE(s->cifra(0)->etiquetaValor()->texto(), QStringLiteral("$12,00"));
        QCOMPARE(s->cifra(1)->etiquetaValor()->texto(), QStringLiteral("$12,00"));
        // 12 + 5: the draft does count in this figure, while the $30 order of February does not.
        QCOMPARE(s->cifra(2)->etiquetaValor()->texto(), QStringLiteral("$17,00"));
        QStringList titulos;
        for (const compras::Tarjeta& c : s->tarjetas())
            titulos << c.titulo;
        // Cards go from the newest date to the oldest (8 March, 1 March, 20 February), whatever
        // the order numbers are.
        QCOMPARE(titulos, (QStringList{"OC-0044 · Central", "OC-0042 · Central", "OC-0043 · Textiles Caribe"}));
        // 1 March plus the supplier's 30 days of credit gives 31 March.
        QCOMPARE(pills(s, "OC-0042"), (QStringList{"Enviada", "Por pagar · vence 31 mar"}));
        QCOMPARE(pills(s, "OC-0043"), (QStringList{"Recibida", "Pagada"}));
        QCOMPARE(pills(s, "OC-0044"), QStringList{"Borrador"});
        QCOMPARE(botones(s, "OC-0043"), QStringList{});

        // The minute after the due instant turns the pill red.
        QCOMPARE(carta(s, "OC-0042")->pago->tono, Tono::aviso);
        // The order is from 1 March at 09:00, so it falls due on 31 March at 09:00 and 09:01 is
        // the first minute past it. The clock is moved before the signal because the refresh it
        // sets off reads the current time.
        fecha::fijar(FechaHora::local(2026, 3, 31, 9, 1));
        Q_EMIT t.reloj.minuto();
        alDia();
        QCOMPARE(carta(s, "OC-0042")->pago->tono, Tono::peligro);
    }

    // The lines text wraps to two lines at most, the second cut with an ellipsis.
    void lineasEnDosRenglones()
    {
        Tienda t;
        // Twenty copies of the same line make a text that cannot fit in two lines at the narrow
        // widths tried below.
        std::vector<ItemCompra> muchas(20, ItemCompra{QStringLiteral("a"), {}, 12, 1});
        t.orden("v1", kAhora, EstadoCompra::borrador, false, muchas);
        // One day older, so the long order is row 0 and the short one row 1 in the height
        // comparison at the end.
        t.orden("v1", kAhora.masDias(-1), EstadoCompra::borrador, false, {{"a", {}, 1, 1}});
        auto v = ventanaDePrueba(1280);
        auto* s = pantalla(t, v.get());
        const QString larga = carta(s, "OC-0042")->lineas;
        const QString corta = carta(s, "OC-0043")->lineas;
        QCOMPARE(renglonesLineas(corta, 300).size(), 1);
        QCOMPARE(renglonesLineas(corta, 5000).size(), 1);
        QCOMPARE(renglonesLineas(larga, 300).size(), 2);
        QCOMPARE(renglonesLineas(larga, 150).size(), 2);
        QVERIFY(renglonesLineas(larga, 150).last().endsWith(QChar(0x2026)));
        // Only an upper limit: whether the long text fits on one line at this width depends on the
        // font.
        QVERIFY(renglonesLineas(larga, 5000).size() <= 2);
        // The painted card of the long one is one line taller than the short one's.
        const QFont f = fuente(rampa::compras::lineasOrden);
        // Each height is turned into pixels on its own before subtracting, because the difference
        // need not equal one line in pixels. With rounding to the nearest, a line of 17.4 gives 35
        // − 17 = 18, not 17.
        QCOMPARE(s->columna()->rectFila(0).height() - s->columna()->rectFila(1).height(),
                 enPixeles(2 * altoLinea(f)) - enPixeles(altoLinea(f)));
    }

    // Draft → sent (toast) → received (stock, movements, costs) → paid; another draft discarded.
    void accionesDeLaTarjeta()
    {
        Tienda t;
        // The rate must be set before receiving: the order's costs are in dollars and the bolívar
        // product's cost is converted with it.
        TasaVigente::actual = 40;
        auto ves = t.prod("d", "Café molido", "v1", 0, 2, 200); // Bs 200 = $5
        ves->moneda = QStringLiteral("VES");
        auto sinCosto = t.prod("e", "Azúcar", "v1", 0, 1, 3);
        // Total 15 + 48 + 18 + 0 + 1 = $82. The lines cover a plain product, one with sizes, one
        // priced in bolívares, one without a cost and one whose product is not in the store.
        t.orden("v1", kAhora, EstadoCompra::borrador, false,
                {{"a", {}, 10, 1.5}, {"c", "S", 6, 8}, {"d", {}, 3, 6}, {"e", {}, 2, 0}, {"borrado", {}, 1, 1}});
        t.orden("v2", kAhora.masDias(-1), EstadoCompra::borrador, false, {{"b", {}, 1, 1}});
        auto v = ventanaDePrueba(1280);
        auto* s = pantalla(t, v.get());
        QCOMPARE(botones(s, "OC-0042"), (QStringList{"Enviar al proveedor", "Descartar"}));
        // The line whose product does not exist still shows its quantity, with an empty name after
        // it, which is why the text ends in a space.
        QCOMPARE(carta(s, "OC-0042")->lineas,
                 QStringLiteral("10 Arroz 1 kg · 6 Camisa básica · 3 Café molido · 2 Azúcar · 1 "));

        pulsarBoton(s, "OC-0042", QStringLiteral("Enviar al proveedor"));
        // Read before alDia(): the store is changed during the click, and only the cards wait for
        // the refresh.
        QCOMPARE(t.store.compras[0]->estado, EstadoCompra::enviada);
        QCOMPARE(toastVisible(v.get()), QStringLiteral("OC-0042 enviada a Central"));
        alDia();
        QCOMPARE(botones(s, "OC-0042"), (QStringList{"Recibir mercancía", "Marcar pagada"}));
        // The $82 becomes both owed and on its way once it is sent. The other draft's $1 is in
        // neither figure.
        QCOMPARE(s->cifra(0)->etiquetaValor()->texto(), QStringLiteral("$82,00"));
        QCOMPARE(s->cifra(1)->etiquetaValor()->texto(), QStringLiteral("$82,00"));

        // "Cancelar" receives nothing.
        pulsarBoton(s, "OC-0042", QStringLiteral("Recibir mercancía"));
        auto* pregunta = v->findChild<QWidget*>(QStringLiteral("dialogoConfirmar"));
        QVERIFY(pregunta);
        pulsar(v->findChild<QPushButton*>(QStringLiteral("confirmarCancelar")));
        // Lets the dismissed dialog go before the next one opens, so that the lookups by name
        // below find the new dialog.
        alDia();
        QCOMPARE(t.p("a")->stock, 4.0);
        QCOMPARE(t.store.compras[0]->estado, EstadoCompra::enviada);

        pulsarBoton(s, "OC-0042", QStringLiteral("Recibir mercancía"));
        auto* dialogo = v->findChild<QWidget*>(QStringLiteral("dialogoConfirmar"));
        QCOMPARE(dialogo->findChild<QLabel*>(QStringLiteral("confirmarTitulo"))->text(),
                 QStringLiteral("Recibir mercancía"));
        QCOMPARE(dialogo->findChild<QLabel*>(QStringLiteral("confirmarMensaje"))->text(),
                 QStringLiteral("Se sumará al inventario lo de OC-0042 y se actualizarán los costos."));
        QCOMPARE(accionConfirmar(v.get())->text(), QStringLiteral("Recibir"));
        pulsar(accionConfirmar(v.get()));
        alDia();
        QCOMPARE(t.store.compras[0]->estado, EstadoCompra::recibida);
        // 4 in stock + 10 received.
        QCOMPARE(t.p("a")->stock, 14.0);
        // The order's cost replaces the old one and is not averaged with it: a weighted average of
        // 4 at 1.20 and 10 at 1.50 would be about 1.41.
        QCOMPARE(t.p("a")->costoBase, 1.5);
        // Both counts of a product with sizes move together: S goes from 0 to 6 and the total from
        // 6 to 12, so the sizes still add up to the stock.
        QCOMPARE(t.p("c")->tallas.valor(u"S"), 6.0);
        QCOMPARE(t.p("c")->stock, 12.0);
        QCOMPARE(t.p("c")->costoBase, 8.0);
        QCOMPARE(ves->stock, 5.0);
        QCOMPARE(ves->costoBase, 240.0);    // $6 × 40
        QCOMPARE(sinCosto->costoBase, 3.0); // a line without a cost keeps the old one
        QCOMPARE(sinCosto->stock, 3.0);
        QStringList movimientos;
        for (const auto& m : t.store.movimientos)
            movimientos << m->productoId + u' ' + m->talla + u' ' + fmtNum(m->cantidad) + u' ' + m->motivo;
        // Newest first, so the order's lines appear reversed. Products without sizes have an empty
        // talla, hence the two spaces. The line of the nonexistent product leaves no movement.
        QCOMPARE(movimientos, (QStringList{"e  2 Compra OC-0042", "d  3 Compra OC-0042", "c S 6 Compra OC-0042",
                                           "a  10 Compra OC-0042"}));
        // Receiving and paying are independent: a received order that is still owed keeps only the
        // payment button.
        QCOMPARE(botones(s, "OC-0042"), QStringList{"Marcar pagada"});
        QCOMPARE(s->cifra(1)->etiquetaValor()->texto(), QStringLiteral("$0,00"));

        pulsarBoton(s, "OC-0042", QStringLiteral("Marcar pagada"));
        // Paying takes effect with the click itself, without a confirmation.
        QVERIFY(t.store.compras[0]->pagada);
        alDia();
        QCOMPARE(botones(s, "OC-0042"), QStringList{});
        QCOMPARE(pills(s, "OC-0042"), (QStringList{"Recibida", "Pagada"}));
        QCOMPARE(s->cifra(0)->etiquetaValor()->texto(), QStringLiteral("$0,00"));

        pulsarBoton(s, "OC-0043", QStringLiteral("Descartar"));
        // Discarding removes the draft from the store at once, also without asking; the next check
        // confirms that no dialog opened.
        QCOMPARE(t.store.compras.size(), std::size_t(1));
        QVERIFY(!v->findChild<QWidget*>(QStringLiteral("dialogoConfirmar")));
        alDia();
        QCOMPARE(s->tarjetas().size(), std::size_t(1));
    }

    // Sending or receiving an order leaves the page where the user was, the card acted on in sight.
    void accionNoMueveLaPagina_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::newRow("enviar") << QStringLiteral("Enviar al proveedor");
        QTest::newRow("recibir") << QStringLiteral("Recibir mercancía");
    }
    // Runs once per button. Sending acts directly while receiving goes through the confirmation
    // dialog, so the two reach the refresh by different routes.
    void accionNoMueveLaPagina()
    {
        QFETCH(QString, boton);
        const bool recibir = boton == QStringLiteral("Recibir mercancía");
        Tienda t;
        // Each order is one day older than the one before, so card order, creation order and
        // number agree: index 5 is OC-0047 in the cards and in the store alike.
        for (int i = 0; i < 12; ++i)
            t.orden("v1", kAhora.masDias(-i), recibir ? EstadoCompra::enviada : EstadoCompra::borrador, false,
                    {{"a", {}, 2, 1.2}});
        auto v = ventanaDePrueba(1280, 800);
        auto* s = pantalla(t, v.get());
        // The layout has to be settled before the scroll range and the rows' positions are read.
        alDia();
        auto* area = s->findChild<QScrollArea*>();
        auto* barra = area->verticalScrollBar();
        // The sixth card, 120 px under the top of the view.
        ColumnaTarjetas* col = s->columna();
        QCOMPARE(carta(s, "OC-0047"), &s->tarjetas()[5]);
        // The row's top is converted to the scrolled content's coordinates. Less 120, it becomes
        // the scroll value that leaves the card 120 px below the top edge.
        barra->setValue(col->mapTo(area->widget(), col->rectFila(5).topLeft()).y() - 120);
        const int antes = barra->value();
        // The position must be away from both ends; at 0, a page that jumped back to the top would
        // go unnoticed.
        QVERIFY(antes > 0 && antes < barra->maximum());
        pulsarBoton(s, "OC-0047", boton);
        if (recibir)
            pulsar(accionConfirmar(v.get()));
        // Two passes, so that work queued while the first one runs is done before measuring.
        alDia();
        alDia();
        QCOMPARE(t.store.compras[5]->estado, recibir ? EstadoCompra::recibida : EstadoCompra::enviada);
        QCOMPARE(barra->value(), antes);
        const QRect enVista = QRect(col->mapTo(area->viewport(), col->rectFila(5).topLeft()), col->rectFila(5).size());
        QVERIFY(area->viewport()->rect().intersects(enVista));
        // Together with the unchanged scroll value, this shows that the rows above the card did
        // not change height either.
        QCOMPARE(enVista.top(), 120);
    }

    // The painted buttons answer the pointer and the keyboard as the buttons did: the pointing hand over
    // a button only, a press that slides off does nothing, Tab walks the buttons, Space presses.
    void botonesPintados()
    {
        Tienda t;
        t.orden("v1", kAhora, EstadoCompra::borrador, false, {{"a", {}, 1, 1}});
        t.orden("v1", kAhora.masDias(-1), EstadoCompra::borrador, false, {{"b", {}, 1, 1}});
        auto v = ventanaDePrueba(1280);
        auto* s = pantalla(t, v.get());
        alDia();
        ColumnaTarjetas* col = s->columna();
        // Copied as a value, since the list of cards is rebuilt by a refresh. The rectangles are
        // looked up by this id.
        const QString primera = s->tarjetas()[0].id;
        const QRect enviar = s->rectBoton(primera, QStringLiteral("Enviar al proveedor"));
        const QRect descartar = s->rectBoton(primera, QStringLiteral("Descartar"));
        QVERIFY(!enviar.isNull() && !descartar.isNull());
        QVERIFY(descartar.left() > enviar.right());
        QTest::mouseMove(col, enviar.center());
        QCOMPARE(col->cursor().shape(), Qt::PointingHandCursor);
        // A point inside the first card but over neither button, so the cursor must go back to the
        // arrow.
        QTest::mouseMove(col, col->rectFila(0).topLeft() + QPoint(30, 30));
        QCOMPARE(col->cursor().shape(), Qt::ArrowCursor);

        QTest::mousePress(col, Qt::LeftButton, {}, enviar.center());
        QTest::mouseMove(col, descartar.center());
        QTest::mouseRelease(col, Qt::LeftButton, {}, descartar.center());
        // Neither button fired: discarding would have left one order, and sending would have
        // changed the state checked on the next line.
        QCOMPARE(t.store.compras.size(), std::size_t(2));
        QCOMPARE(t.store.compras[0]->estado, EstadoCompra::borrador);

        v->activateWindow();
        // Keyboard focus is only given to widgets in the active window, so the test waits for it
        // before using Tab and Space.
        QVERIFY(QTest::qWaitForWindowActive(v.get()));
        col->setFocus(Qt::TabFocusReason);
        // Coming in by Tab puts the focus on the first button of the first card. A draft has two
        // buttons, so the second Tab below leaves this card and lands on the next card's first
        // button.
        QCOMPARE(col->filaFoco(), 0);
        QCOMPARE(col->botonFoco(), 0);
        QTest::keyClick(col, Qt::Key_Tab);
        QCOMPARE(col->botonFoco(), 1);
        QTest::keyClick(col, Qt::Key_Tab);
        QCOMPARE(col->filaFoco(), 1);
        QCOMPARE(col->botonFoco(), 0);
        QTest::keyClick(col, Qt::Key_Space);
        // Space pressed the first button of the second card, which is the order of the day before,
        // at index 1 in the store.
        QCOMPARE(t.store.compras[1]->estado, EstadoCompra::enviada);
        alDia();
        // The sent order's first button is now "Recibir mercancía", and the focus stayed on its card.
        QVERIFY(col->hasFocus());
        QCOMPARE(col->filaFoco(), 1);
        QCOMPARE(col->botonFoco(), 0);
    }

    // A bolívar product received while no rate is known keeps its cost, and still gets the stock.
    void recibirSinTasa()
    {
        Tienda t;
        auto ves = t.prod("d", "Café molido", "v1", 0, 2, 200);
        ves->moneda = QStringLiteral("VES");
        // Already marked as paid, so receiving is the only step left on the card.
        t.orden("v1", kAhora, EstadoCompra::enviada, true, {{"d", {}, 3, 6}});
        auto v = ventanaDePrueba(1280);
        auto* s = pantalla(t, v.get());
        QCOMPARE(botones(s, "OC-0042"), QStringList{"Recibir mercancía"});
        pulsarBoton(s, "OC-0042", QStringLiteral("Recibir mercancía"));
        pulsar(accionConfirmar(v.get()));
        QCOMPARE(ves->costoBase, 200.0);
        // 2 + 3: the missing rate holds back only the cost. The movement is recorded as well, and
        // new ones go in at the front of the list.
        QCOMPARE(ves->stock, 5.0);
        QCOMPARE(t.store.movimientos.front()->motivo, QStringLiteral("Compra OC-0042"));
    }

    void formularioAMano()
    {
        Tienda t;
        auto v = ventanaDePrueba(1280);
        auto* s = pantalla(t, v.get());
        pulsar(s->botonNueva());
        auto* f = formulario(v.get());
        QVERIFY(f);
        QCOMPARE(v->findChild<Formulario*>()->titulo(), QStringLiteral("Nueva orden de compra"));
        QCOMPARE(f->selectorProveedor()->count(), 2); // the inactive one is not offered
        // With no suggestion asked for, the form starts with the first supplier of the list.
        QCOMPARE(f->selectorProveedor()->currentText(), QStringLiteral("Central"));
        QCOMPARE(f->campoFecha()->text(), QStringLiteral("10 mar 2026"));
        QVERIFY(!f->muestraPista());
        QVERIFY(f->muestraVacio());
        QCOMPARE(f->textoTotal(), QStringLiteral("$0,00"));

        // "Crear orden" without lines: nothing, the form stays.
        pulsar(botonDelFormulario(f, QStringLiteral("formAccion")));
        QVERIFY(formulario(v.get()));
        QVERIFY(t.store.compras.empty());

        f->agregar(t.p("a"));
        f->agregar(t.p("b"));
        // A product without sizes comes in with its minimum as the quantity: 10 × 1.20 = $12 and
        // 20 × 0.90 = $18.
        QCOMPARE(f->filas(), (QStringList{"Arroz 1 kg | 10 | $12,00", "Harina PAN | 20 | $18,00"}));
        QCOMPARE(f->textoTotal(), QStringLiteral("$30,00"));
        QVERIFY(!f->muestraVacio());
        // The line and the total follow the field as it changes: 2.5 × 1.20 = $3.00 here and 2.5 ×
        // 0.90 = $2.25 for the next line, $5.25 in all.
        f->camposCantidad()[0]->setText(QStringLiteral("2,5"));
        QCOMPARE(f->filas()[0], QStringLiteral("Arroz 1 kg | 2,5 | $3,00"));
        f->camposCantidad()[1]->setText(QStringLiteral("2,5"));
        QCOMPARE(f->filas()[1], QStringLiteral("Harina PAN | 2,5 | $2,25"));
        QCOMPARE(f->textoTotal(), QStringLiteral("$5,25"));

        // Another supplier empties a hand-made order.
        f->elegirProveedor(1);
        QCOMPARE(f->estado().prov, QStringLiteral("v2"));
        QVERIFY(f->filas().isEmpty());
        QVERIFY(f->muestraVacio());

        // The products of the chosen supplier come first; a size is asked for, and repeated sizes append.
        pulsar(f->botonAgregar());
        auto* selector = v->findChild<SelectorProductos*>();
        QVERIFY(selector);
        QCOMPARE(selector->lista()->model()->index(0, 0).data().toString(), QStringLiteral("Camisa básica"));
        // The chooser's signal is emitted directly instead of clicking on its list. A product with
        // sizes does not become a line yet; the form opens the size chooser first.
        Q_EMIT selector->elegido(ProductoElegido{t.p("c"), false});
        auto* tallas = v->findChild<SelectorTalla*>();
        QVERIFY(tallas);
        pulsar(tallas->chips()[2]);
        // The closed size chooser has to be gone before the product is added again, or the next
        // lookup could find the old one.
        alDia();
        f->agregar(t.p("c"));
        pulsar(v->findChild<SelectorTalla*>()->chips()[2]);
        alDia();
        // A line with a size starts at 1, not at the minimum of 6, and choosing L twice makes two
        // lines and does not add up the quantities.
        QCOMPARE(f->filas(),
                 (QStringList{"Camisa básica · Talla L | 1 | $7,50", "Camisa básica · Talla L | 1 | $7,50"}));
        f->quitarLinea(0);
        f->agregar(t.p("a"));
        // Text that is not a number counts as 0, so Arroz is dropped when the order is created and
        // only one line of the camisa in L remains.
        f->camposCantidad()[1]->setText(QStringLiteral("abc"));

        // All quantities 0 but one: only that one is kept.
        pulsar(botonDelFormulario(f, QStringLiteral("formAccion")));
        alDia();
        QVERIFY(!formulario(v.get()));
        QCOMPARE(t.store.compras.size(), std::size_t(1));
        const auto c = t.store.compras[0];
        QCOMPARE(c->prov, QStringLiteral("v2"));
        QCOMPARE(c->items.size(), std::size_t(1));
        QCOMPARE(c->items[0].productoId, QStringLiteral("c"));
        QCOMPARE(c->items[0].talla, QStringLiteral("L"));
        QCOMPARE(s->tarjetas().size(), std::size_t(1));
    }

    // A line's quantity reads as in every other form: "1e3" cannot be typed (the "e" is refused and says
    // so at the field), "-2" loses its sign, and "2,5" is two and a half.
    void cantidadesTecleadas()
    {
        Tienda t;
        auto v = ventanaDePrueba(1280);
        auto* s = pantalla(t, v.get());
        pulsar(s->botonNueva());
        auto* f = formulario(v.get());
        QVERIFY(f);
        f->agregar(t.p("a"));
        QLineEdit* campo = f->camposCantidad()[0];
        campo->clear();
        // Typed key by key, since the refusal happens on each keystroke: the "1" stays, the "e"
        // does not enter and the tooltip says why.
        QTest::keyClicks(campo, QStringLiteral("1e"));
        QCOMPARE(campo->text(), QStringLiteral("1"));
        QCOMPARE(campo->toolTip(), QStringLiteral("Solo números"));
        // The next accepted key clears the notice. The field now holds 13, so the line is 13 ×
        // 1.20 = $15.60.
        QTest::keyClicks(campo, QStringLiteral("3"));
        QCOMPARE(campo->toolTip(), QString());
        QCOMPARE(f->filas()[0], QStringLiteral("Arroz 1 kg | 13 | $15,60"));
        campo->clear();
        QTest::keyClicks(campo, QStringLiteral("-2"));
        QCOMPARE(f->filas()[0], QStringLiteral("Arroz 1 kg | 2 | $2,40"));
        campo->clear();
        QTest::keyClicks(campo, QStringLiteral("2,5"));
        QCOMPARE(f->filas()[0], QStringLiteral("Arroz 1 kg | 2,5 | $3,00"));
        pulsar(botonDelFormulario(f, QStringLiteral("formAccion")));
        alDia();
        QCOMPARE(t.store.compras.size(), std::size_t(1));
        QCOMPARE(t.store.compras[0]->items[0].cantidad, 2.5);
    }

    // Taking a line out of the middle: the rows that stay are filled again in the order's order, each
    // field still edits its own line, and a refused key shown on a field does not stay with the line that
    // takes its place.
    void quitarLineaDelMedio()
    {
        Tienda t;
        auto v = ventanaDePrueba(1280);
        auto* s = pantalla(t, v.get());
        pulsar(s->botonNueva());
        auto* f = formulario(v.get());
        QVERIFY(f);
        f->agregar(t.p("a"));
        f->agregar(t.p("b"));
        f->camposCantidad()[1]->setText(QStringLiteral("3"));
        QLineEdit* primero = f->camposCantidad()[0];
        // Leaves the notice on the first field on purpose: that is the row about to be removed,
        // and its text must not show up on the line that moves into its place.
        QTest::keyClicks(primero, QStringLiteral("e"));
        QCOMPARE(primero->toolTip(), QStringLiteral("Solo números"));

        f->quitarLinea(0);
        QCOMPARE(f->filas(), (QStringList{"Harina PAN | 3 | $2,70"}));
        QCOMPARE(f->camposCantidad().size(), 1);
        QCOMPARE(f->camposCantidad()[0]->toolTip(), QString());
        // Proves that the field is tied to the remaining line: the change reaches Harina, and 4 ×
        // 0.90 = $3.60.
        f->camposCantidad()[0]->setText(QStringLiteral("4"));
        QCOMPARE(f->estado().lineas.size(), std::size_t(1));
        QCOMPARE(f->estado().lineas[0].cantidad, 4.0);
        QCOMPARE(f->textoTotal(), QStringLiteral("$3,60"));
    }

    // A line's quantity typed as the shop writes numbers: what the purchase keeps, or why it is not made.
    void numerosDelFormulario_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("cantidad"); // -1: no purchase; 0: a purchase without the line
        QTest::addColumn<QString>("motivo");
        QTest::newRow("9.000") << "9.000" << 9000.0 << "";
        QTest::newRow("12,5") << "12,5" << 12.5 << "";
        QTest::newRow("1.234,5") << "1.234,5" << 1234.5 << "";
        QTest::newRow("abc: nada entra") << "abc" << 0.0 << "Solo números";
        QTest::newRow("vacío") << "" << 0.0 << "";
        // The point only groups thousands, and "12.5" is not a valid group of three digits, so it
        // is refused and not read as 12.5 or 125.
        QTest::newRow("12.5") << "12.5" << -1.0
                              << "Usa el punto para los miles (9.000) y la coma para los decimales (12,5)";
    }
    void numerosDelFormulario()
    {
        QFETCH(QString, texto);
        QFETCH(double, cantidad);
        Tienda t;
        auto v = ventanaDePrueba(1280);
        auto* s = pantalla(t, v.get());
        // The form is opened through the screen's own function so as to keep its task, whose
        // isReady() tells whether the form has finished or is still waiting.
        auto tarea = s->_nuevaOrden(false);
        auto* f = formulario(v.get());
        f->agregar(t.p("a"));
        QLineEdit* campo = f->camposCantidad()[0];
        campo->clear();
        QTest::keyClicks(campo, texto);
        pulsar(botonDelFormulario(f, QStringLiteral("formAccion")));
        // Compares with the "motivo" column of the current row; rows with an empty one must leave
        // no notice on the field.
        QTEST(campo->toolTip(), "motivo");
        if (cantidad < 0) {
            QVERIFY(!tarea.isReady());
            QVERIFY(t.store.compras.empty());
            // The refused form is still open with its task pending, so it is closed before the
            // test returns.
            cerrarDialogos(v.get());
            return;
        }
        QVERIFY(tarea.isReady());
        QCOMPARE(t.store.compras.size(), std::size_t(1));
        if (cantidad == 0) {
            QVERIFY(t.store.compras[0]->items.empty());
            return;
        }
        QCOMPARE(t.store.compras[0]->items[0].cantidad, cantidad);
    }

    // Unlike pressing "Crear orden" on a form without lines, which does nothing, lines that are
    // all 0 do create an order, and it has no items.
    void todasEnCeroCreaSinLineas()
    {
        Tienda t;
        auto v = ventanaDePrueba(1280);
        auto* s = pantalla(t, v.get());
        auto tarea = s->_nuevaOrden(false);
        auto* f = formulario(v.get());
        f->agregar(t.p("a"));
        f->camposCantidad()[0]->setText(QStringLiteral("0"));
        pulsar(botonDelFormulario(f, QStringLiteral("formAccion")));
        QVERIFY(tarea.isReady());
        QCOMPARE(t.store.compras.size(), std::size_t(1));
        QVERIFY(t.store.compras[0]->items.empty());
        QCOMPARE(t.store.compras[0]->numero, QStringLiteral("OC-0042"));
    }

    // With sizes S 0, M 6, L 0 the suggestion is S 6 and L 6; another supplier's suggestion replaces it.
    void sugerida()
    {
        Tienda t;
        t.p("a")->stock = 9; // 0.9 of its minimum: the camisa (1.0) is less urgent
        t.p("c")->stock = 0;
        t.p("c")->tallas = Tallas{{QStringLiteral("S"), 0}, {QStringLiteral("M"), 0}, {QStringLiteral("L"), 0}};
        t.p("c")->tallas.fijar(QStringLiteral("M"), 6);
        // Leaves the camisa at 6 of 6 with everything in M. Sizes and stock are set separately
        // here and must agree.
        t.p("c")->stock = 6;
        auto v = ventanaDePrueba(1280);
        auto* s = pantalla(t, v.get());
        pulsar(s->botonSugerir());
        auto* f = formulario(v.get());
        QCOMPARE(v->findChild<Formulario*>()->titulo(), QStringLiteral("Reposición sugerida"));
        QVERIFY(f->muestraPista());
        QCOMPARE(f->estado().prov, QStringLiteral("v1"));
        // Arroz is the most urgent product, so its supplier is the one chosen. The 21 equals three
        // times the minimum less the stock, 3 × 10 − 9, and costs 21 × 1.20 = $25.20. Harina, over
        // its minimum, is left out.
        QCOMPARE(f->filas(), QStringList{"Arroz 1 kg | 21 | $25,20"});
        f->elegirProveedor(1);
        // Unlike a hand-made order, a suggested one is filled again when the supplier changes. M,
        // with 6 in stock, gets nothing; each of the two empty sizes gets 6 × 7.50 = $45.
        QCOMPARE(f->filas(),
                 (QStringList{"Camisa básica · Talla S | 6 | $45,00", "Camisa básica · Talla L | 6 | $45,00"}));
        QCOMPARE(f->textoTotal(), QStringLiteral("$90,00"));
        f->elegirProveedor(0);
        QCOMPARE(f->filas(), QStringList{"Arroz 1 kg | 21 | $25,20"});
        cerrarDialogos(v.get());
    }

    void proveedorInactivoPreseleccionado_data()
    {
        QTest::addColumn<bool>("sugerida");
        QTest::newRow("el del producto más urgente") << true;
        QTest::newRow("el primero de la lista") << false;
    }
    void proveedorInactivoPreseleccionado()
    {
        QFETCH(bool, sugerida);
        Tienda t;
        if (sugerida) {
            // 0 of 5 is more urgent than Arroz at 4 of 10, so the suggestion starts with this
            // product's supplier, the inactive one.
            t.prod("z", "Jabón", "v3", 5, 0, 1);
        } else {
            // Moves the inactive supplier from the end of the list to the front: it is copied to
            // the start, then the original is removed from the end.
            t.store.proveedores.insert(t.store.proveedores.begin(), t.store.proveedores.back());
            t.store.proveedores.pop_back();
        }
        auto v = ventanaDePrueba(1280);
        auto* s = pantalla(t, v.get());
        auto tarea = s->_nuevaOrden(sugerida);
        auto* f = formulario(v.get());
        // The selector only lists active suppliers, so it shows no selection, while the form's
        // state still holds v3. The order has to be saved from that state and not from the
        // selector.
        QCOMPARE(f->selectorProveedor()->currentIndex(), -1);
        QCOMPARE(f->selectorProveedor()->currentText(), QString());
        QCOMPARE(f->estado().prov, QStringLiteral("v3"));
        // The suggestion already brings its line; the hand-made form needs one, since "Crear
        // orden" does nothing without lines.
        if (!sugerida)
            f->agregar(t.p("a"));
        QCOMPARE(f->filas().size(), 1);
        pulsar(botonDelFormulario(f, QStringLiteral("formAccion")));
        QVERIFY(tarea.isReady());
        QCOMPARE(t.store.compras.at(0)->prov, QStringLiteral("v3"));
        alDia();
        QCOMPARE(s->tarjetas()[0].titulo, QStringLiteral("OC-0042 · Viejo proveedor"));
    }

    // A chosen day keeps the hour and minute; the calendar runs from 2020 to a year from now.
    void fechaDeLaFactura()
    {
        Tienda t;
        // Set after the shop resets the clock and before the form opens. The 30 seconds are there
        // to show that the invoice date keeps only the hour and minute.
        fecha::fijar(FechaHora::local(2026, 3, 10, 16, 42, 30));
        auto v = ventanaDePrueba(1280);
        auto* s = pantalla(t, v.get());
        auto tarea = s->_nuevaOrden(false);
        auto* f = formulario(v.get());
        pulsar(f->campoFecha());
        auto* selector = v->findChild<SelectorFecha*>();
        QVERIFY(selector);
        QCalendarWidget* cal = selector->calendario();
        QCOMPARE(cal->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(cal->maximumDate(), QDate(2027, 3, 10));
        QCOMPARE(cal->selectedDate(), QDate(2026, 3, 10));
        cal->setSelectedDate(QDate(2025, 12, 24));
        // The button is looked up inside the date chooser: the order form underneath has one with
        // the same name.
        pulsar(botonDelFormulario(selector, QStringLiteral("formAccion")));
        alDia();
        QVERIFY(!v->findChild<SelectorFecha*>());
        QCOMPARE(f->campoFecha()->text(), QStringLiteral("24 dic 2025"));
        QCOMPARE(f->estado().fecha, FechaHora::local(2025, 12, 24, 16, 42));
        // Dismissed: the date stays.
        pulsar(f->campoFecha());
        v->findChild<SelectorFecha*>()->calendario()->setSelectedDate(QDate(2024, 1, 2));
        // A day was picked but then cancelled, so the form must keep 24 December, and the order
        // created below must carry it.
        pulsar(botonDelFormulario(v->findChild<SelectorFecha*>(), QStringLiteral("formCancelar")));
        alDia();
        QCOMPARE(f->estado().fecha, FechaHora::local(2025, 12, 24, 16, 42));
        f->agregar(t.p("a"));
        pulsar(botonDelFormulario(f, QStringLiteral("formAccion")));
        QCOMPARE(t.store.compras.at(0)->fecha, FechaHora::local(2025, 12, 24, 16, 42));
    }

    // "Producto nuevo" opens the product editor for the chosen supplier; the saved product becomes a line.
    void productoNuevo()
    {
        Tienda t;
        auto v = ventanaDePrueba(1280);
        auto* s = pantalla(t, v.get());
        auto tarea = s->_nuevaOrden(false);
        auto* f = formulario(v.get());
        // The supplier is changed before opening the editor, which must start with the one chosen
        // and not with the first of the list.
        f->elegirProveedor(1);
        pulsar(f->botonNuevo());
        auto* editor = v->findChild<EditorProducto*>();
        QVERIFY(editor);
        QCOMPARE(editor->estado().prov, QStringLiteral("v2"));
        QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("nombre")), QStringLiteral("Gorra"));
        // Amount fields fill from the cents, so typing 500 means $5.00 and 900 means $9.00.
        QTest::keyClicks(editor->findChild<CampoMonto*>(QStringLiteral("costo")), QStringLiteral("500"));
        QTest::keyClicks(editor->findChild<CampoMonto*>(QStringLiteral("precio")), QStringLiteral("900"));
        editor->findChild<QLineEdit*>(QStringLiteral("min"))->setText(QStringLiteral("4"));
        editor->guardar();
        alDia();
        QVERIFY(!v->findChild<EditorProducto*>());
        // The new product enters like any other without sizes: its minimum of 4 as the quantity, 4
        // × $5.00 = $20.00.
        QCOMPARE(f->filas(), QStringList{"Gorra | 4 | $20,00"});
        QCOMPARE(t.store.productos.back()->prov, QStringLiteral("v2"));
        cerrarDialogos(v.get());
    }

    // Nothing left to add: "Agregar producto" goes, "Producto nuevo" stays.
    void nadaQueAgregar()
    {
        Tienda t;
        // Leaves Arroz as the only product, so adding it once uses up everything there is to
        // choose.
        t.store.productos.erase(t.store.productos.begin() + 1, t.store.productos.end());
        auto v = ventanaDePrueba(1280);
        auto* s = pantalla(t, v.get());
        auto tarea = s->_nuevaOrden(false);
        auto* f = formulario(v.get());
        // isHidden() tells whether the button itself was hidden, regardless of whether its parents
        // are on screen. Removing the line further down must bring the button back.
        QVERIFY(!f->botonAgregar()->isHidden());
        f->agregar(t.p("a"));
        QVERIFY(f->botonAgregar()->isHidden());
        QVERIFY(!f->botonNuevo()->isHidden());
        f->quitarLinea(0);
        QVERIFY(!f->botonAgregar()->isHidden());
        cerrarDialogos(v.get());
    }

    void galeria_data() { filasDeGaleria(); }
    void galeria()
    {
        QFETCH(int, ancho);
        QFETCH(bool, oscuro);
        Tienda t;
        t.prod("f", "Aceite de girasol 1 L", "v1", 12, 3, 2.8);
        t.prod("g", "Pasta corta 500 g", "v1", 24, 30, 0.75);
        t.orden("v1", FechaHora::local(2026, 3, 8, 10), EstadoCompra::borrador, false,
                {{"a", {}, 26, 1.2}, {"f", {}, 33, 2.8}, {"g", {}, 48, 0.75}, {"b", {}, 40, 0.9}});
        t.orden("v2", FechaHora::local(2026, 3, 2, 9), EstadoCompra::enviada, false,
                {{"c", "S", 6, 7.5}, {"c", "L", 6, 7.5}});
        t.orden("v1", FechaHora::local(2026, 2, 1, 9), EstadoCompra::recibida, false, {{"a", {}, 30, 1.1}});
        t.orden("v2", FechaHora::local(2026, 1, 20, 9), EstadoCompra::recibida, true, {{"c", "M", 12, 7}});
        t.orden("v1", FechaHora::local(2026, 3, 5, 9), EstadoCompra::enviada, true, {{"b", {}, 60, 0.85}});
        // Sixteen lines in one order, to have a card whose text is cut off among the images.
        std::vector<ItemCompra> muchas;
        for (const char* id : {"a", "b", "f", "g", "a", "b", "f", "g", "a", "b", "f", "g", "a", "b", "f", "g"})
            muchas.push_back({QString::fromLatin1(id), {}, 12, 1});
        t.orden("v3", FechaHora::local(2026, 1, 5, 9), EstadoCompra::recibida, false, muchas);
        // The theme is set before the window and the screen are built, so that they are drawn with
        // it from the start.
        temaOscuro().fijar(oscuro);
        auto v = ventanaDePrueba(ancho, 900);
        auto* s = pantalla(t, v.get());
        const QString sufijo = sufijoGaleria(ancho, oscuro);
        guardarImagen(v.get(), QStringLiteral("compras-") + sufijo);
        auto* barra = s->findChild<QScrollArea*>()->verticalScrollBar();
        barra->setValue(barra->maximum());
        guardarImagen(v.get(), QStringLiteral("compras-final-") + sufijo);
        barra->setValue(0);

        // The form is opened without going through the screen. The returned task is kept in a
        // variable while the images are taken.
        auto tarea = nuevaOrdenDeCompra(v.get(), t.store, Tasa::i(), NegocioImagenes{}, true);
        guardarImagen(v.get(), QStringLiteral("compras-sugerida-") + sufijo);
        cerrarDialogos(v.get());
        // The suggested form has to be gone before the empty one opens, because formulario()
        // returns the first one it finds in the window.
        alDia();
        auto vacia = nuevaOrdenDeCompra(v.get(), t.store, Tasa::i(), NegocioImagenes{}, false);
        guardarImagen(v.get(), QStringLiteral("compras-formulario-") + sufijo);
        pulsar(formulario(v.get())->campoFecha());
        guardarImagen(v.get(), QStringLiteral("compras-fecha-") + sufijo);
        cerrarDialogos(v.get());
    }
};

// The test class is declared in this source file, so the moc output for it has to be included here
// too; without it the slots and meta-object would not be defined.
TENDALIA_MAIN_FUENTES_PROPIAS(TstComprasScreen)
#include "tst_compras_screen.moc"
