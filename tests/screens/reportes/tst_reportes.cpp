// The reports screen: every figure of its view data for each period on small fixtures under a fixed
// clock (Saturday 15 March 2025, 10:00): the period's edge to the microsecond, cancelled orders, packs,
// products in bolívares and products deleted since the sale, payment shares against the denominator 1,
// clients told apart by name, the inventory hints; the weekday chart's best bars; the screen's period
// choice, layout rule and rows through real widgets; and pictures.

#include "data/reloj_app.h"
#include "data/store.h"
#include "data/tasa_vigente.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "screens/reportes/reportes_logica.h"
#include "screens/reportes/reportes_screen.h"
#include "vistas_prueba.h"
#include "widgets/grafico_vista.h"
#include "widgets/pieza.h"
#include "widgets/ui.h"

#include <QMap>
#include <QTest>

namespace {

// Expected texts are worked out from this instant: 30 days back gives the 13 feb 2025 of the
// subtitles, 180 days back the 16 sep 2024. Moving it means recalculating those subtitles, the
// weekday positions and which fixture orders fall inside a period.
const FechaHora kAhora = FechaHora::local(2025, 3, 15, 10, 0);

// The id doubles as the name, and order lines refer to the product by that same text. The cost is
// in the given currency, so a VES product needs a rate to be valued. The returned pointer lets a
// test change the product after it is in the store, as the transit tests do.
std::shared_ptr<Producto> producto(Store& s, const QString& id, double costo, double precio = 0, double stock = 0,
                                   const QString& moneda = QStringLiteral("USD"))
{
    return agregar(
        s.productos,
        Producto{.id = id, .nombre = id, .stock = stock, .moneda = moneda, .costoBase = costo, .precioBase = precio});
}

// The id comes from the number of orders before this one goes in, so the first is o1 and the
// second o2. That stays unique only while a test removes no orders.
std::shared_ptr<Pedido> pedido(Store& s, FechaHora fecha, const QString& cliente, const QString& pago,
                               std::vector<ItemPedido> items, EstadoPedido estado = EstadoPedido::entregado)
{
    return agregarAlFrente(s.pedidos, Pedido{.id = QStringLiteral("o%1").arg(s.pedidos.size() + 1),
                                             .cliente = cliente,
                                             .pago = pago,
                                             .fecha = fecha,
                                             .items = std::move(items),
                                             .estado = estado});
}

// The price is per unit sold, pack or not, while unidadesBulto multiplies the cost alone: 2 packs
// of 12 at $10 bring $20 of sales but cost 24 units. Zero means a line without a pack.
ItemPedido linea(const char* producto, double cantidad, double precio, double unidadesBulto = 0)
{
    return ItemPedido{QString::fromUtf8(producto), cantidad, precio, QString(), unidadesBulto};
}

// Flattens the view data into one list of texts so that a single QCOMPARE covers all of it and
// reports the first index that differs. The order here is the order of the expected lists:
// subtitle, four tiles, two inventory tiles, transit if there is any, the week on one line,
// payments, clients. A change here shifts every expected list.
QStringList volcar(const reportes::Contenido& c)
{
    QStringList r;
    r << c.subtitulo;
    for (const auto* t : {&c.tileVentas, &c.tileGanancia, &c.tileOrdenes, &c.tileClientes})
        r << t->valor + QStringLiteral(" / ") + t->pista;
    r << c.inventarioCosto.valor + QStringLiteral(" / ") + c.inventarioCosto.pista;
    r << c.inventarioVenta.valor + QStringLiteral(" / ") + c.inventarioVenta.pista;
    // The transit line is left out rather than written empty, so the expected lists of fixtures
    // without transit go straight from the sale value to the week.
    if (c.conTransito)
        r << c.transito.valor + QStringLiteral(" / ") + c.transito.pista;
    QStringList semana;
    // Monday comes first: the sale of Friday 14 March appears as the fifth number and those of
    // Saturday as the sixth.
    for (double d : c.semana)
        semana << QString::number(d);
    r << semana.join(u' ');
    for (const auto& p : c.pagos)
        r << QStringLiteral("%1 %2 %3").arg(p.pago, p.montoTexto, p.porcentaje);
    for (const auto& cl : c.clientes)
        r << QStringLiteral("%1: %2 = %3").arg(cl.nombre, cl.detalle, cl.sumaTexto);
    return r;
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TstReportes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }
    // Qt Test calls this before each data row, not just once per test function, so one row does
    // not begin with the clock left by another.
    void init() { EntornoPrueba::reiniciarGlobales(kAhora); }
    // Runs after each row even when a check has failed and returned early from the test.
    void cleanup() { limpiarVistas(); }

    // The column caso selects the fixture that contenido() builds, so two rows can look at the
    // same orders through different periods. The expected texts follow the order of volcar().
    void contenido_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<int>("caso");
        QTest::addColumn<QStringList>("esperado");
        // With no sales the margin is a bare 0, without the decimal that a calculated margin
        // carries. The payment and client lines are absent, so the list ends with the week.
        QTest::newRow("vacío, 30 días") << 30 << 0
                                        << QStringList{"Desde el 13 feb 2025 hasta hoy",
                                                       "$0,00 / ",
                                                       "$0,00 / 0% de margen",
                                                       "0 / 0 cancelados",
                                                       "0 / ",
                                                       "$0 / 0 productos · lo que invertiste",
                                                       "$0 / +$0 de ganancia posible",
                                                       "0 0 0 0 0 0 0"};
        // Exactly 7 × 24 hours back is outside, a microsecond later inside; a cancelled order only counts
        // in the hint; a pack of 12 × 2 at $1 costs $24, the plain line $2; the deleted product nothing;
        // the bolívar product 72 Bs at 36 Bs/$ costs $2.
        QTest::newRow("semana") << 7 << 1
                                << QStringList{"Desde el 8 mar 2025 hasta hoy",
                                               "$150,50 / ",
                                               "$122,50 / 81.4% de margen",
                                               "3 / 1 cancelados",
                                               "2 / ",
                                               "$280 / 3 productos · lo que invertiste",
                                               QString::fromUtf8("$200 / \u2212$80 de ganancia posible (-40%)"),
                                               "0 0 0 0 0.5 150 0",
                                               "Pago móvil $150,00 100%",
                                               "Efectivo $0,50 0%",
                                               QString::fromUtf8("Ana: 2 órdenes · ticket $75,25 = $150,50"),
                                               QString::fromUtf8("Luis: 1 órdenes · ticket $0,00 = $0,00")};
        // The same fixture as the week, plus the order on the edge: $100 more in sales and $1 more
        // in cost. Sales are 150.50 + 100 = 250.50, cost 28 + 1 = 29, profit 221.50, and 221.50 /
        // 250.50 is 88.4%. Ana's ticket becomes 250.50 / 3 = 83.50, and Saturday rises from 150 to
        // 250.
        QTest::newRow("semestre: todo") << 180 << 1
                                        << QStringList{"Desde el 16 sep 2024 hasta hoy",
                                                       "$250,50 / ",
                                                       "$221,50 / 88.4% de margen",
                                                       "4 / 1 cancelados",
                                                       "2 / ",
                                                       "$280 / 3 productos · lo que invertiste",
                                                       QString::fromUtf8("$200 / \u2212$80 de ganancia posible (-40%)"),
                                                       "0 0 0 0 0.5 250 0",
                                                       "Pago móvil $250,00 100%",
                                                       "Efectivo $0,50 0%",
                                                       QString::fromUtf8("Ana: 3 órdenes · ticket $83,50 = $250,50"),
                                                       QString::fromUtf8("Luis: 1 órdenes · ticket $0,00 = $0,00")};
        // $0,50 of sales: every share is against 1, so 50%.
        QTest::newRow("medio dólar") << 30 << 2
                                     << QStringList{"Desde el 13 feb 2025 hasta hoy",
                                                    "$0,50 / ",
                                                    "$0,50 / 100.0% de margen",
                                                    "1 / 0 cancelados",
                                                    "1 / ",
                                                    "$0 / 0 productos · lo que invertiste",
                                                    "$0 / +$0 de ganancia posible",
                                                    "0 0 0 0 0 0.5 0",
                                                    "Zelle $0,50 50%",
                                                    QString::fromUtf8("Rosa: 1 órdenes · ticket $0,50 = $0,50")};
        // Cost above sales: a negative gross profit with U+2212, a margin with a hyphen-minus.
        QTest::newRow("pérdida") << 30 << 3
                                 << QStringList{"Desde el 13 feb 2025 hasta hoy",
                                                "$10,00 / ",
                                                QString::fromUtf8("\u2212$20,00 / -200.0% de margen"),
                                                "1 / 0 cancelados",
                                                "1 / ",
                                                "$0 / 1 productos · lo que invertiste",
                                                "$0 / +$0 de ganancia posible",
                                                "0 0 0 0 0 10 0",
                                                "Tarjeta $10,00 100%",
                                                QString::fromUtf8("Rosa: 1 órdenes · ticket $10,00 = $10,00")};
    }
    // Builds the fixture named by caso in an unseeded store and compares the whole dump at once.
    // Case 0 adds nothing, so it checks the texts of an empty shop.
    void contenido()
    {
        QFETCH(int, dias);
        QFETCH(int, caso);
        QFETCH(QStringList, esperado);
        EntornoPrueba entorno(kAhora);
        // Has to be set before the contents are calculated: the 72 Bs cost only becomes $2 at this
        // rate. Another value would change both the inventory cost and the profit of case 1.
        TasaVigente::actual = 36;
        Store s{Store::Semilla::ninguna};
        if (caso == 1) {
            // Inventory: cost 100 × $1 + 40 × $2 (72 Bs) + 20 × $5 = 280; sale 100 × $2 = 200 (d = −80).
            producto(s, "uno", 1, 2, 100);
            producto(s, "bs", 72, 0, 40, QStringLiteral("VES"));
            // It has stock and a cost but no sale price, so it adds $100 to the inventory cost and
            // nothing to the sale value. The hint's percentage is taken on the sale value: −80 /
            // 200 is −40%, not −80 / 280.
            producto(s, "nada", 5, 0, 20);
            const FechaHora borde = kAhora.masHoras(-7 * 24); // Saturday 8 March, 10:00
            // Exactly on the edge, so the 7-day row must leave it out and the 180-day row must
            // count it.
            pedido(s, borde, "Ana", "Pago móvil", {linea("uno", 1, 100)});
            // The price of 999 is large enough to show in any total that failed to skip cancelled
            // orders.
            pedido(s, FechaHora::local(2025, 3, 12, 12), "Ana", "Pago móvil", {linea("uno", 1, 999)},
                   EstadoPedido::cancelado);
            // Sales are 2 × 10 + 2 × 10 + 110 = 150. The cost is 24 for the packs plus 2 for the
            // loose units; "borrado" is not in the store, so its 110 is all profit.
            pedido(s, borde.mas(1), "Ana", "Pago móvil",
                   {linea("uno", 2, 10, 12), linea("uno", 2, 10), linea("borrado", 1, 110)});
            // Sold for $0.50 against a cost of $2, which brings the week's cost to 28 and its
            // profit to 150.50 − 28 = 122.50. Its payment share, 0.5 / 150.5, rounds to 0% and the
            // row is still listed.
            pedido(s, FechaHora::local(2025, 3, 14, 9), "Ana", "Efectivo", {linea("bs", 1, 0.5)});
            // An order without lines still counts as an order and its client as a client, with a
            // ticket of $0,00. Sunday stays at 0 in the week.
            pedido(s, FechaHora::local(2025, 3, 9, 9, 30), "Luis", "Pago móvil", {});
        }
        // "gratis" is never added to the store, so the sale has no cost and the margin is 100.0%.
        if (caso == 2)
            pedido(s, FechaHora::local(2025, 3, 15, 9), "Rosa", "Zelle", {linea("gratis", 1, 0.5)});
        if (caso == 3) {
            // The stock is left at 0: the inventory hint still counts the product, though it adds
            // $0 to both values. Sold at 10 with a cost of 30, it gives −20, which is −200.0% of
            // the sales.
            producto(s, "caro", 30);
            pedido(s, FechaHora::local(2025, 3, 15, 9), "Rosa", "Tarjeta", {linea("caro", 1, 10)});
        }
        QCOMPARE(volcar(reportes::contenido(s, dias, kAhora)), esperado);
    }

    void margen_data()
    {
        QTest::addColumn<double>("ventas");
        QTest::addColumn<double>("costo");
        QTest::addColumn<QString>("esperado");
        // Without sales there is nothing to divide by, so the answer is a plain 0 whatever the
        // cost.
        QTest::newRow("sin ventas") << 0.0 << 5.0 << "0";
        QTest::newRow("normal") << 100.0 << 87.5 << "12.5";
        QTest::newRow("pérdida") << 100.0 << 105.3 << "-5.3";
        // (100 − 100.04) / 100 is −0.04%, which rounds to zero; the text must not keep the minus
        // sign.
        QTest::newRow("casi cero, sin signo") << 100.0 << 100.04 << "0.0";
        // NaN takes the same way out as no sales, so it never reaches the text.
        QTest::newRow("NaN") << qQNaN() << 1.0 << "0";
    }
    void margen()
    {
        QFETCH(double, ventas);
        QFETCH(double, costo);
        QFETCH(QString, esperado);
        QCOMPARE(reportes::margen(ventas, costo), esperado);
    }

    // The inventory's sale value above, below and at its cost; the transit tile only when there is any.
    void inventario()
    {
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        // Stock of 4 is worth $40 at cost and $60 at sale price; the $20 between them is 33% of
        // the 60.
        auto p = producto(s, "a", 10, 15, 4);
        auto c = reportes::contenido(s, 30, kAhora);
        QCOMPARE(c.inventarioVenta.pista, QStringLiteral("+$20 de ganancia posible (33%)"));
        QVERIFY(!c.conTransito);
        // Changes the product already in the store. The contents held in c were calculated
        // earlier, so they must be requested again to see it.
        p->transito = 3;
        c = reportes::contenido(s, 30, kAhora);
        QVERIFY(c.conTransito);
        // The 3 units in transit are valued at the cost of 10, not at the sale price of 15.
        QCOMPARE(c.transito.valor, QStringLiteral("$30"));
        QCOMPARE(c.transito.pista, QStringLiteral("1 productos a costo · suma al inventario al recibirla"));
    }

    // ---- The screen ------------------------------------------------------------------------------------

    void dosColumnas_data() { filasDeDosColumnas(); }
    void dosColumnas()
    {
        QFETCH(int, ancho);
        QFETCH(bool, dos);
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        RelojApp reloj;
        auto v = ventanaConBarra(ancho, 1400);
        // The window is the parent and deletes the screen. The store and the clock are declared
        // before the window, so they are destroyed after it and outlive the screen that was given
        // them.
        auto* r = new ReportesScreen(s, reloj, v.get());
        v->layout()->addWidget(r);
        // Lets the pending show and layout events run; positions read before this could still be
        // those of widgets not yet laid out.
        QCoreApplication::processEvents();
        QCOMPARE(r->dosColumnas(), dos);
        auto* semana = r->findChild<QWidget*>(QStringLiteral("tarjetaSemana"));
        auto* pagos = r->findChild<QWidget*>(QStringLiteral("tarjetaPagos"));
        // Checks the actual positions besides the flag: the two cards start at the same height
        // exactly when there are two columns.
        QCOMPARE(semana->y() == pagos->y(), dos);
    }

    // The tiles of one row stand as one band: a tile without a hint is as tall as its neighbours, at
    // every width where they share a row.
    void tilesDeUnaFila_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::newRow("1280") << 1280;
        QTest::newRow("800") << 800;
        QTest::newRow("420") << 420;
    }
    void tilesDeUnaFila()
    {
        QFETCH(int, ancho);
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        auto p = producto(s, "a", 10, 15, 4);
        // Stock in transit makes the third inventory tile appear, so that group is checked with
        // all its tiles.
        p->transito = 3;
        RelojApp reloj;
        auto v = ventanaDePrueba(ancho, 1400);
        auto* r = new ReportesScreen(s, reloj, v.get());
        v->layout()->addWidget(r);
        QCoreApplication::processEvents();
        for (const QStringList& grupo : {QStringList{"cifra0", "cifra1", "cifra2", "cifra3"},
                                         QStringList{"inventarioCosto", "inventarioVenta", "inventarioTransito"}}) {
            // Maps the y of a row to the height of the first tile found there; later tiles with
            // the same y must match it. A tile alone in its row passes by itself. The map is new
            // for each group, so figures and inventory tiles are not compared with each other.
            QMap<int, int> altoDeFila;
            for (const QString& nombre : grupo) {
                auto* w = r->findChild<QWidget*>(nombre);
                QVERIFY2(w, qPrintable(nombre));
                if (!altoDeFila.contains(w->y()))
                    altoDeFila.insert(w->y(), w->height());
                QVERIFY2(altoDeFila.value(w->y()) == w->height(), qPrintable(nombre + QString::number(w->height())));
            }
        }
    }

    // The period chips, the rows, the best days, and coming back to the section: 30 days again, and the
    // orders that arrived meanwhile.
    void pantalla()
    {
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        producto(s, "uno", 1, 2, 10);
        // The amounts are chosen for the chart: Friday and Saturday tie at $50 within 30 days, and
        // Monday's $80, from January, only enters with 180 days and then wins alone.
        pedido(s, FechaHora::local(2025, 3, 14, 9), "Ana", "Pago móvil", {linea("uno", 1, 50)}); // Friday
        pedido(s, FechaHora::local(2025, 3, 8, 9), "Luis", "Efectivo", {linea("uno", 1, 50)});   // Saturday
        pedido(s, FechaHora::local(2025, 1, 6, 9), "Rosa", "Zelle", {linea("uno", 1, 80)});      // Monday
        RelojApp reloj;
        auto v = ventanaDePrueba(1280, 1400);
        auto* r = new ReportesScreen(s, reloj, v.get());
        v->layout()->addWidget(r);
        QCoreApplication::processEvents();
        QCOMPARE(r->dias(), 30);
        QCOMPARE(r->findChildren<QWidget*>(QStringLiteral("filaPago")).size(), 2);
        QCOMPARE(r->findChildren<QWidget*>(QStringLiteral("filaCliente")).size(), 2);
        // A row is one widget: its texts and initials are painted items.
        for (const char* fila : {"filaPago", "filaCliente"})
            for (const QWidget* f : r->findChildren<QWidget*>(QString::fromLatin1(fila)))
                QVERIFY(f->findChildren<TEtiqueta*>().isEmpty() && f->findChildren<Initials*>().isEmpty());
        // isHidden() tells whether the tile itself was hidden, regardless of whether its parents
        // are on screen. The only product has nothing in transit.
        QVERIFY(r->findChild<QWidget*>(QStringLiteral("inventarioTransito"))->isHidden());
        // Reads the chart's geometry again on each call, so the same lambda serves before and
        // after the period changes. It returns weekday positions from Monday = 0, and a tie yields
        // more than one.
        auto mejores = [&] {
            QList<int> m;
            for (const auto& b : r->grafico()->geometriaActual().barras.barras)
                if (b.mejor)
                    m << b.grupo;
            return m;
        };
        QCOMPARE(mejores(), QList<int>({4, 5}));

        auto* periodo = r->findChild<Segmented*>(QStringLiteral("periodo"));
        // Clicks the centre of the fourth option, as a user would, so the path from the control to
        // the screen is covered too; the next check expects that option to be 180 days.
        QTest::mouseClick(periodo, Qt::LeftButton, {}, periodo->rectOpcion(3).center().toPoint());
        QCOMPARE(r->dias(), 180);
        QCOMPARE(mejores(), QList<int>({0}));
        QCOMPARE(r->findChildren<QWidget*>(QStringLiteral("filaCliente")).size(), 3);
        // Rosa's single order of $80 is above the $50 of Ana and of Luis, so hers is the name
        // expected here.
        QCOMPARE(buscarPieza<PiezaTexto>(r, QStringLiteral("nombre"))->texto(), QStringLiteral("Rosa"));

        // Touching the best bar shows its figure.
        const auto barras = r->grafico()->geometriaActual().barras.barras;
        // The first bar is Monday's, whose only sale is the $80 of January.
        QTest::mouseMove(r->grafico(), barras[0].caja.center().toPoint());
        QCOMPARE(r->grafico()->textoGlobo(), QStringLiteral("$80,00"));

        // Not a listener: an order arriving shows when the section is shown again.
        pedido(s, FechaHora::local(2025, 3, 15, 9), "Nuevo", "Efectivo", {linea("uno", 1, 5)});
        // Even with the notification sent, the count must stay at the 3 orders of the 180 days; a
        // screen that listened would show 4.
        s.notifyListeners(TipoRegistro::pedidos);
        QCOMPARE(r->contenido().ordenes, 3);
        r->hide();
        // Resets while hidden and is then shown, the sequence of leaving the section and returning
        // to it.
        r->reiniciar();
        r->show();
        QCoreApplication::processEvents();
        QCOMPARE(r->dias(), 30);
        // The same 3 as before but of different orders: Rosa's has dropped out of the 30 days and
        // the new one has come in. Since the count alone cannot tell the two apart, the days are
        // checked as well.
        QCOMPARE(r->contenido().ordenes, 3);
        QCOMPARE(r->contenido().dias, 30);
    }

    // Twelve rows from two widths, two themes and three data sets, all at 30 days, then one row
    // for each period with the demo data on the wide light window.
    void galeria_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("alto");
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<QString>("datos");
        QTest::addColumn<int>("dias");
        for (const auto& [ancho, alto] : {std::pair{1280, 1300}, std::pair{420, 2600}})
            for (bool oscuro : {false, true})
                for (const char* datos : {"demo", "vacio", "largo"})
                    QTest::addRow("%d %s %s", ancho, oscuro ? "oscuro" : "claro", datos)
                        << ancho << alto << oscuro << QString::fromLatin1(datos) << 30;
        for (int dias : reportes::kPeriodos)
            QTest::addRow("periodo %d", dias) << 1280 << 1300 << false << QStringLiteral("demo") << dias;
    }
    // Makes pictures to be looked at: no figure is compared here, so a row does not fail because
    // of how the screen looks.
    void galeria()
    {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        QFETCH(bool, oscuro);
        QFETCH(QString, datos);
        QFETCH(int, dias);
        EntornoPrueba entorno(kAhora);
        Store s{datos == u"demo" ? Store::Semilla::demo : Store::Semilla::ninguna};
        if (datos == u"largo") {
            // One hundred wide letters without a space leave no place to break the line, which
            // strains the rows' handling of long names.
            const QString largo = QString(100, u'M');
            producto(s, "uno", 1, 2, 10)->transito = 5;
            // Six orders on consecutive days, 9 to 14 March, with amounts from 12,345.67 to
            // 74,074.02. The number added to the name makes six clients, while the payment method
            // is the same for all and gives a single row.
            for (int i = 0; i < 6; ++i)
                pedido(s, FechaHora::local(2025, 3, 9 + i, 9), largo + QString::number(i), largo,
                       {linea("uno", 1, 12345.67 * (i + 1))});
        }
        // Set before the palette below reads the background colour and before the screen is built,
        // so both start from the row's theme.
        temaOscuro().fijar(oscuro);
        RelojApp reloj;
        auto v = ventanaDePrueba(ancho, alto);
        // Makes Qt fill the window with its palette's Window colour, set below to the theme's
        // background, so the picture has that colour behind the screen.
        v->setAutoFillBackground(true);
        QPalette pal = v->palette();
        pal.setColor(QPalette::Window, t().fondo);
        v->setPalette(pal);
        auto* r = new ReportesScreen(s, reloj, v.get());
        r->setDias(dias);
        v->layout()->addWidget(r);
        QCoreApplication::processEvents();
        const auto barras = r->grafico()->geometriaActual().barras.barras;
        // Points at the third bar, Wednesday's, so that the picture is taken with the mouse over
        // the chart.
        QTest::mouseMove(r->grafico(), barras[2].caja.center().toPoint() + QPoint(0, -4));
        // Width, theme, data and days all go into the name, so rows that differ in any of them do
        // not overwrite each other's picture.
        guardarImagen(
            v.get(),
            QStringLiteral("reportes-%1-%2-%3-%4").arg(ancho).arg(oscuro ? "oscuro" : "claro", datos).arg(dias));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header; without it the class's meta-object code would be missing at link time.
TENDALIA_MAIN_FUENTES_PROPIAS(TstReportes)
#include "tst_reportes.moc"
