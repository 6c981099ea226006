// The home dashboard: its view data on a small fixture under a fixed clock (Sunday 2 March 2025, so
// the 30- and 90-day series cross month and year ends), the chart geometry (empty, one point, flat,
// large values, hover), the screen's two-column rule, its navigation and refresh, and pictures of it
// on the demo workspace.

#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "servicios_prueba.h"
#include "vistas_prueba.h"
#include "screens/dashboard/dashboard_logica.h"
#include "screens/dashboard/dashboard_screen.h"
#include "widgets/tono.h"
#include "screens/pedidos/pedido_detalle.h"
#include "screens/pedidos/pedido_fila.h"
#include "screens/pedidos/pedidos_logica.h"
#include "widgets/dialogos.h"
#include "widgets/grafico_vista.h"
#include "graficos/graficos_geometria.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Builds small stores through the helpers below, passes them to contenidoDashboard and the
// dashboard functions, and compares the formatted strings and numbers that come back. The geometry
// tests need no store: they feed plain vectors to graficos and check positions, marks and angles.
// The screen tests put a DashboardScreen on test services, click or hover it and read its state.
// Expected dates and totals hang on this instant, which init also hands to the global reset, so
// moving it means recomputing them.
const FechaHora kAhora = FechaHora::local(2025, 3, 2, 10, 0);

// Month comes first, then day. The noon default keeps an order well away from midnight, so a test
// passes the hour only when the day boundary or the order within a day matters.
FechaHora el(int mes, int dia, int hora = 12, int anio = 2025) { return FechaHora::local(anio, mes, dia, hora); }

// The id doubles as the name. The colour is 64 bits wide because an opaque ARGB value such as
// 0xFF112233 does not fit a signed 32-bit integer.
std::shared_ptr<Categoria> categoria(Store& s, const QString& id, std::int64_t color)
{
    return agregar(s.categorias, Categoria{.id = id, .nombre = id, .color = color});
}

// Cost is half the price, so a figure taken at cost differs from one taken at price. The defaults
// of 50 in stock and a minimum of 0 keep a product off the low-stock list unless a test asks
// otherwise.
std::shared_ptr<Producto> producto(Store& s, const QString& id, double precio, const QString& cat = {},
                                   double stock = 50, double min = 0)
{
    return agregar(s.productos, Producto{.id = id,
                                         .nombre = id,
                                         .cat = cat,
                                         .stock = stock,
                                         .min = min,
                                         .costoBase = precio / 2,
                                         .precioBase = precio});
}

// Newest first, as the Store keeps them.
void pedido(Store& s, FechaHora fecha, const QString& producto, double cantidad, double precio,
            EstadoPedido estado = EstadoPedido::entregado)
{
    // Counted before the insertion, so the first order is o1 with number 1001 and the seventh is
    // o7 with 1007; tests rely on those values. Nothing sorts by date here, so callers add the
    // oldest order first to get a newest-first list. The price belongs to the order line and is
    // not looked up in the product.
    const auto n = std::int64_t(s.pedidos.size()) + 1;
    agregarAlFrente(s.pedidos, Pedido{.id = QStringLiteral("o%1").arg(n),
                                      .numero = 1000 + n,
                                      .cliente = QStringLiteral("Cliente %1").arg(n),
                                      .fecha = fecha,
                                      .items = {ItemPedido{producto, cantidad, precio, QString(), 0}},
                                      .estado = estado});
}

} // namespace

// Qt Test runs these private slots as tests, pairing a slot with the rows of its _data namesake.
// initTestCase runs once, while init and cleanup run around every row, so global state changed by
// one row is reset before the next.
class TstDashboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { instalarTema(*qApp); }

    // The clock, view animation and theme are global, so they are put back to known values here.
    // With animation off and a zero theme duration, a test can read the result of a change without
    // waiting for a transition.
    void init()
    {
        EntornoPrueba::reiniciarGlobales(kAhora);
        animarVistas = false;
        TemaOscuro::i().duracionMs = 0;
        TemaOscuro::i().fijar(false);
    }
    void cleanup() { EntornoPrueba::reiniciarGlobales(); }

    // The rows sit on both sides of the changes at 12:00 and 19:00. They also fix how the name is
    // cut: only the first word is kept, even before a double space, and an empty user leaves the
    // comma and space in place.
    void saludo_data()
    {
        QTest::addColumn<int>("hora");
        QTest::addColumn<int>("minuto");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("11:59") << 11 << 59 << "Administrador"
                               << "Buenos días, Administrador";
        QTest::newRow("00:00") << 0 << 0 << "Administrador"
                               << "Buenos días, Administrador";
        QTest::newRow("12:00") << 12 << 0 << "Ana María"
                               << "Buenas tardes, Ana";
        QTest::newRow("18:59") << 18 << 59 << "Ana"
                               << "Buenas tardes, Ana";
        QTest::newRow("19:00") << 19 << 0 << "Luis  Pérez"
                               << "Buenas noches, Luis";
        QTest::newRow("23:59") << 23 << 59 << ""
                               << "Buenas noches, ";
    }
    void saludo()
    {
        QFETCH(int, hora);
        QFETCH(int, minuto);
        QFETCH(QString, usuario);
        QFETCH(QString, esperado);
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        s.usuario = usuario;
        const FechaHora ahora = FechaHora::local(2025, 3, 2, hora, minuto);
        // The global clock is moved to the same moment as the argument, so the greeting comes out
        // the same whichever of the two is read.
        fecha::fijar(ahora);
        QCOMPARE(contenidoDashboard(s, ahora).saludo, esperado);
    }

    // The last seven days run from 24 February to 2 March and hold $10 + $6 = $16; the seven
    // before them hold the $20 order. The cancelled order would add $14 and a second order today,
    // so its absence from both the amounts and the count is checked here.
    void cifrasYChips()
    {
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        producto(s, QStringLiteral("arroz"), 2);
        pedido(s, el(2, 20), QStringLiteral("arroz"), 10, 2);  // previous week: $20
        pedido(s, el(3, 1), QStringLiteral("arroz"), 5, 2);    // this month, last week: $10
        pedido(s, el(3, 2, 9), QStringLiteral("arroz"), 3, 2); // today: $6
        pedido(s, el(3, 2, 9), QStringLiteral("arroz"), 7, 2, EstadoPedido::cancelado);
        const auto c = contenidoDashboard(s, kAhora);
        QCOMPARE(c.ventasHoy, QStringLiteral("$6,00"));
        QCOMPARE(c.lineaHoy, QStringLiteral("en órdenes hoy · 2 mar 2025"));
        QStringList chips;
        // Flattens a chip into one string, with a trailing " >" for a tappable one, so a single
        // comparison covers order, label, value and tappability.
        for (const auto& ch : c.chips)
            chips << ch.etiqueta + u'=' + ch.valor + (ch.tocable ? QStringLiteral(" >") : QString());
        QCOMPARE(chips, QStringList({"órdenes hoy=1", "por despachar=0", "por cobrar=$0 >",
                                     QStringLiteral("alertas=%1").arg(s.alertas().size()), "por pagar=$0"}));
        QCOMPARE(c.cifras.size(), size_t(4));
        QCOMPARE(c.cifras[0].valor, QStringLiteral("$16,00"));
        QVERIFY(c.cifras[0].cambio);
        // The change is a percentage of the earlier week: (16 - 20) / 20 gives -20.
        QCOMPARE(*c.cifras[0].cambio, (16.0 - 20.0) / 20.0 * 100);
        QCOMPARE(c.cifras[2].valor, QStringLiteral("$8,00"));
        QCOMPARE(c.cifras[3].hint, QStringLiteral("1 productos a costo"));
        // The product is changed in place and the content is built again. Ten units in transit at
        // a cost of 1 make $10; valued at the price of 2 they would make $20, so this also pins
        // the cost basis.
        s.productos.front()->transito = 10;
        QCOMPARE(contenidoDashboard(s, kAhora).cifras[3].hint, QStringLiteral("+$10 en tránsito"));
    }

    // The 14 values run from oldest to newest: indices 0 to 6 are the earlier week and 7 to 13 the
    // current one. Doubling each day takes the sum from 7 to 14, hence +100. With an earlier week
    // of zero there is no base to divide by, so no percentage is expected, even when the current
    // week has sales.
    void cambioSemanal_data()
    {
        QTest::addColumn<std::vector<double>>("dias");
        QTest::addColumn<double>("esperado"); // NaN: no badge
        std::vector<double> nada(14, 0.0);
        std::vector<double> soloAntes(14, 0.0);
        soloAntes[0] = 5;
        std::vector<double> soloAhora(14, 0.0);
        soloAhora[13] = 5;
        std::vector<double> doble(14, 1.0);
        for (int i = 7; i < 14; ++i)
            doble[i] = 2;
        QTest::newRow("sin ventas") << nada << qQNaN();
        QTest::newRow("solo la semana anterior") << soloAntes << -100.0;
        QTest::newRow("solo esta semana") << soloAhora << qQNaN();
        QTest::newRow("el doble") << doble << 100.0;
    }
    void cambioSemanal()
    {
        QFETCH(std::vector<double>, dias);
        QFETCH(double, esperado);
        const auto r = dashboard::cambioSemanal(dias);
        // NaN never compares equal to itself with ==, so it serves here only as a marker for "no
        // value" and is tested with isnan.
        if (std::isnan(esperado))
            QVERIFY(!r);
        else
            QCOMPARE(r.value(), esperado);
        // A fall is shown by direction and colour, not by a sign: -100 becomes the text "100%"
        // with sube false. The colour is compared as a pointer to a palette member, so the check
        // does not depend on the active theme.
        if (!std::isnan(esperado) && esperado < 0) {
            const AspectoDelta a = aspectoDelta(*r);
            QVERIFY(!a.sube);
            QCOMPARE(a.texto, QStringLiteral("100%"));
            QCOMPARE(a.colores.fuerte, &TPalette::peligro);
        }
    }

    // The ranges include today. Thirty days are 28 in February plus 2 in March; ninety are 29 in
    // December from the 3rd, 31 in January, 28 and 2. The totals grow with the range: 2 + 10 + 4 =
    // 16, then 20 more from 1 February = 36, then 4 from 31 January and 8 from 3 December = 48.
    void serie_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("primera");
        QTest::addColumn<QString>("ultima");
        QTest::addColumn<double>("total");
        QTest::newRow("7") << 7 << "24 feb"
                           << "2 mar" << 16.0;
        QTest::newRow("30") << 30 << "1 feb"
                            << "2 mar" << 36.0;
        QTest::newRow("90") << 90 << "3 dic"
                            << "2 mar" << 48.0;
    }
    void serie()
    {
        QFETCH(int, dias);
        QFETCH(QString, primera);
        QFETCH(QString, ultima);
        QFETCH(double, total);
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        producto(s, QStringLiteral("arroz"), 2);
        pedido(s, el(12, 3, 12, 2024), QStringLiteral("arroz"), 4, 2); // first day of 90
        // One day before the 30-day range starts, so it counts in the 90-day row alone and catches
        // a range that is a day too long.
        pedido(s, el(1, 31), QStringLiteral("arroz"), 2, 2);
        pedido(s, el(2, 1, 0), QStringLiteral("arroz"), 10, 2); // first day of 30, just after midnight
        // This order at 23:00 and the next at 00:00 are an hour apart but must land on different
        // days, which shows that sales are grouped by calendar day and not by spans of 24 hours
        // back from now.
        pedido(s, el(2, 28, 23), QStringLiteral("arroz"), 1, 2);
        pedido(s, el(3, 1, 0), QStringLiteral("arroz"), 5, 2);
        pedido(s, el(3, 2, 9), QStringLiteral("arroz"), 2, 2);
        const auto serie = dashboard::serieVentas(s, kAhora, dias);
        QCOMPARE(int(serie.valores.size()), dias);
        QCOMPARE(int(serie.fechas.size()), dias);
        QCOMPARE(serie.fechas.front(), primera);
        QCOMPARE(serie.fechas.back(), ultima);
        QCOMPARE(serie.total, total);
        // Values run from oldest to newest, so today is the last one: 2 units at $2.
        QCOMPARE(serie.valores.back(), 4.0);
        QCOMPARE(serie.valores[dias - 2], 10.0); // 1 March
        QCOMPARE(serie.valores[dias - 3], 2.0);  // 28 February
        QCOMPARE(serie.subtitulo, fmtMoney(total) + QStringLiteral(" en los últimos %1 días").arg(dias));
    }

    // One fixture feeds four lists. Malta brings 4 x 10 x $1 = $40 and rice 5 x $2 = $10, so the
    // shares are 80% and 20% of $50. The store ends with seven orders and nine low products, both
    // more than the six entries the lists show.
    void categoriasRecientesStockTop()
    {
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        categoria(s, QStringLiteral("Granos"), 0xFF112233);
        categoria(s, QStringLiteral("Bebidas"), 0xFF445566);
        producto(s, QStringLiteral("arroz"), 2, QStringLiteral("Granos"));
        producto(s, QStringLiteral("malta"), 1, QStringLiteral("Bebidas"));
        // Its category does not exist and its price is zero. It must stay out of the category
        // shares, yet still rank among the top products because units were sold.
        producto(s, QStringLiteral("regalo"), 0, QStringLiteral("Nada"));
        for (int i = 0; i < 4; ++i)
            pedido(s, el(3, 1, 8 + i), QStringLiteral("malta"), 10, 1);
        pedido(s, el(3, 1, 15), QStringLiteral("arroz"), 5, 2);
        pedido(s, el(3, 2, 8), QStringLiteral("regalo"), 3, 0);
        pedido(s, el(3, 2, 9), QStringLiteral("arroz"), 1, 2, EstadoPedido::cancelado);
        // Nine low products, one at 0 / 0.
        for (int i = 0; i < 8; ++i)
            producto(s, QStringLiteral("bajo%1").arg(i), 1, {}, 1 + i * 0.5, 6);
        // Zero stock against a zero minimum counts as low, and would divide zero by zero if the
        // progress were a plain ratio.
        producto(s, QStringLiteral("agotado"), 1, {}, 0, 0);

        const auto c = contenidoDashboard(s, kAhora);
        QStringList cats;
        for (const auto& e : c.categorias)
            cats << e.nombre + u'=' + e.porcentaje + u'=' + e.color.name();
        QCOMPARE(cats, QStringList({"Bebidas=80%=#445566", "Granos=20%=#112233"}));
        QCOMPARE(c.totalCategorias, QStringLiteral("$50"));

        QCOMPARE(c.recientes.size(), size_t(6));
        QCOMPARE(c.recientes.front().numero, QStringLiteral("#1007"));
        // The recent list keeps cancelled orders, unlike the sales figures, where the cancelled
        // unit of rice adds neither to the $50 nor to the 5 units sold.
        QCOMPARE(c.recientes.front().textoEstado, QStringLiteral("Cancelada"));
        QCOMPARE(c.recientes.front().estado, EstadoPedido::cancelado);

        QCOMPARE(c.subtituloStock, QStringLiteral("9 productos en o bajo el mínimo"));
        QCOMPARE(c.stock.size(), size_t(6));
        // Only six of the nine low products are shown, so the flag makes sure the sold-out one is
        // among them; without it the loop would pass even if that product had been cut off.
        bool vioAgotado = false;
        for (const auto& f : c.stock)
            if (f.nombre == u"agotado") {
                vioAgotado = true;
                QCOMPARE(f.cifras, QStringLiteral("0 / 0"));
                QVERIFY(f.agotado);
                QCOMPARE(f.progreso, 0.0);
            } else {
                QVERIFY(!f.agotado);
            }
        QVERIFY(vioAgotado);
        // A whole quantity is written without decimals and a fractional one with two, each side on
        // its own.
        QCOMPARE(dashboard::cifrasStock(1.5, 6), QStringLiteral("1.50 / 6"));

        QStringList top;
        for (const auto& f : c.top)
            top << QStringLiteral("%1 %2 %3 %4 %5").arg(f.puesto).arg(f.nombre, f.ingresos, f.vendidos).arg(f.progreso);
        // Progress is measured against the leader's income, not the total: rice has 10 / 40 = 0.25
        // and not 10 / 50.
        QCOMPARE(top, QStringList({"1 malta $40,00 40 und vendidos 1", "2 arroz $10,00 5 und vendidos 0.25",
                                   "3 regalo $0,00 3 und vendidos 0"}));
        QCOMPARE(c.top[2].color, QColor::fromRgba(0xFF0B97A9)); // category not found
    }

    // With no orders the series still has its default 30 days, all zero, and the chart's upper
    // limit stays at 1, so scaling by it never divides by zero. The lists are empty and the weekly
    // change has no value.
    void sinPedidos()
    {
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        const auto c = contenidoDashboard(s, kAhora);
        QCOMPARE(c.ventas.valores, std::vector<double>(30, 0.0));
        QCOMPARE(graficos::tope(c.ventas.valores), 1.0);
        QVERIFY(c.categorias.empty());
        QVERIFY(c.recientes.empty());
        QVERIFY(c.top.empty());
        QVERIFY(c.stock.empty());
        QVERIFY(!c.cifras[0].cambio);
        QCOMPARE(c.subtituloStock, QStringLiteral("0 productos en o bajo el mínimo"));
    }

    void colorEstado()
    {
        // The extra parentheses keep the macro from splitting the braced pair at its comma. The
        // pair holds pointers to palette members, so it names colour roles and holds for either
        // theme.
        QCOMPARE(colorEstadoPedido(EstadoPedido::nuevo), (TPar{&TPalette::info, &TPalette::infoSuave}));
        QCOMPARE(colorEstadoPedido(EstadoPedido::preparando), (TPar{&TPalette::aviso, &TPalette::avisoSuave}));
        QCOMPARE(colorEstadoPedido(EstadoPedido::enCamino), (TPar{&TPalette::acento, &TPalette::acentoSuave}));
        QCOMPARE(colorEstadoPedido(EstadoPedido::entregado), (TPar{&TPalette::exito, &TPalette::exitoSuave}));
        QCOMPARE(colorEstadoPedido(EstadoPedido::cancelado), (TPar{&TPalette::peligro, &TPalette::peligroSuave}));
    }

    // ---- Chart geometry ----------------------------------------------------------------------------

    void tope_data()
    {
        QTest::addColumn<std::vector<double>>("valores");
        QTest::addColumn<double>("tope");
        QTest::addColumn<QStringList>("etiquetas");
        QTest::newRow("vacío") << std::vector<double>{} << 1.0
                               << QStringList{"$0,00", "$0,25", "$0,50", "$0,75", "$1,00"};
        QTest::newRow("plano en 0") << std::vector<double>(30, 0.0) << 1.0
                                    << QStringList{"$0,00", "$0,25", "$0,50", "$0,75", "$1,00"};
        QTest::newRow("plano en 2") << std::vector<double>(30, 2.0) << 3.4
                                    << QStringList{"$0,00", "$0,85", "$1,70", "$2,55", "$3,40"};
        QTest::newRow("un punto") << std::vector<double>{100} << 121.0
                                  << QStringList{"$0", "$30", "$61", "$91", "$121"};
        QTest::newRow("grande") << std::vector<double>{0, 2500, 10000} << 12001.0
                                << QStringList{"$0", "$3,0k", "$6,0k", "$9,0k", "$12,0k"};
        QTest::newRow("negativo y NaN") << std::vector<double>{-5, qQNaN()} << 1.0
                                        << QStringList{"$0,00", "$0,25", "$0,50", "$0,75", "$1,00"};
    }
    void tope()
    {
        QFETCH(std::vector<double>, valores);
        QFETCH(double, tope);
        QFETCH(QStringList, etiquetas);
        QCOMPARE(graficos::tope(valores), tope);
        QStringList r;
        // The labels split the limit into four equal steps, and the step is passed along with the
        // mark because it decides the format. Mark 0 reads "$0,00" with a step of 0.25 but "$0"
        // with a step of 30.25.
        for (double m : graficos::marcasVerticales(tope))
            r << graficos::etiquetaVertical(m, tope / 4);
        QCOMPARE(r, etiquetas);
    }

    // The shapes are ones where a smooth curve tends to swing past its data: a lone peak, a step
    // after a flat stretch, and sharp teeth.
    void puntosYCurva_data()
    {
        QTest::addColumn<std::vector<double>>("valores");
        QTest::newRow("uno") << std::vector<double>{5};
        QTest::newRow("plano") << std::vector<double>(7, 3.0);
        QTest::newRow("pico") << std::vector<double>{0, 0, 100, 0, 0};
        QTest::newRow("escalón") << std::vector<double>{0, 0, 0, 50, 50, 50};
        QTest::newRow("dientes") << std::vector<double>{10, 90, 5, 80, 0, 100, 0};
        QTest::newRow("grandes") << std::vector<double>{1e9, 2e9, 1.5e9};
    }
    void puntosYCurva()
    {
        QFETCH(std::vector<double>, valores);
        const QRectF area(44, 0, 500, 230);
        const double t = graficos::tope(valores);
        const auto p = graficos::puntos(valores, t, area);
        QCOMPARE(p.size(), valores.size());
        // A single value has no span to stretch over, so it sits in the middle, at x = 294 here.
        // Two or more values run from the left edge to the right edge.
        if (p.size() == 1)
            QCOMPARE(p.front().x(), area.center().x());
        else {
            QCOMPARE(p.front().x(), area.left());
            QCOMPARE(p.back().x(), area.right());
        }
        for (const QPointF& q : p)
            QVERIFY(area.top() <= q.y() && q.y() <= area.bottom());
        const auto curva = graficos::curva(p);
        QCOMPARE(curva.size(), p.empty() ? 0 : p.size() - 1);
        // No overshoot: every control point lies within its piece's ends, so the curve does too.
        for (size_t i = 0; i < curva.size(); ++i) {
            const double bajo = std::min(p[i].y(), p[i + 1].y());
            const double alto = std::max(p[i].y(), p[i + 1].y());
            for (const QPointF& c : {curva[i].c1, curva[i].c2}) {
                // Checked without tolerance, and it matters most on flat stretches: there bajo
                // equals alto, so the control points must lie exactly on the line. The x check
                // keeps a piece from straying into its neighbour's stretch.
                QVERIFY(c.y() >= bajo && c.y() <= alto);
                QVERIFY(c.x() >= p[i].x() && c.x() <= p[i + 1].x());
            }
            QCOMPARE(curva[i].fin, p[i + 1]);
        }
    }

    // The step starts as the number of days divided by 6, rounded up: 2 for 7 days, 5 for 30 and
    // 15 for 90.
    void etiquetasHorizontales_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<double>("ancho");
        QTest::addColumn<QList<int>>("esperado");
        QTest::newRow("7 días") << 7 << 600.0 << QList<int>{0, 2, 4, 6};
        QTest::newRow("30 días") << 30 << 600.0 << QList<int>{0, 5, 10, 15, 20, 25};
        QTest::newRow("90 días") << 90 << 600.0 << QList<int>{0, 15, 30, 45, 60, 75};
        // Points lie 150 / 89, about 1.7, apart, so a step of 15 leaves some 25 pixels between
        // labels when 46 are needed. Twice the step gives about 51, hence 0, 30 and 60.
        QTest::newRow("90 días estrecho") << 90 << 150.0 << QList<int>{0, 30, 60};
        QTest::newRow("1 día") << 1 << 600.0 << QList<int>{0};
    }
    void etiquetasHorizontales()
    {
        QFETCH(int, dias);
        QFETCH(double, ancho);
        QFETCH(QList<int>, esperado);
        const double anchoEtiqueta = 40;
        // The strip reaches half a label beyond the first point, as the chart's does.
        const QRectF area(44, 0, ancho, 230);
        const auto p = graficos::puntos(std::vector<double>(dias, 1.0), 2, area);
        const auto r = graficos::etiquetasHorizontales(p, dias, anchoEtiqueta, 6, 44 - 22, 44 + ancho + 22);
        QCOMPARE(QList<int>(r.begin(), r.end()), esperado);
        // The label width plus the gap of 6 passed above is the least distance between labelled
        // points, so neighbouring dates cannot overlap.
        for (size_t i = 1; i < r.size(); ++i)
            QVERIFY(p[r[i]].x() - p[r[i - 1]].x() >= anchoEtiqueta + 6);
    }

    // With seven points over 600 pixels the spacing is 100, and x = 104 is nearer to the point at
    // 144 than to the one at 44. Positions outside the area give -1. A lone point is chosen from
    // anywhere inside it, even from x = 50 while the point sits at 344.
    void puntoBajo_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("esperado");
        QTest::newRow("sin puntos") << 0 << 100.0 << -1;
        QTest::newRow("a la izquierda del eje") << 7 << 10.0 << -1;
        QTest::newRow("el primero") << 7 << 44.0 << 0;
        QTest::newRow("casi el segundo") << 7 << 44.0 + 60.0 << 1;
        QTest::newRow("el último") << 7 << 644.0 << 6;
        QTest::newRow("más allá") << 7 << 700.0 << -1;
        QTest::newRow("un punto") << 1 << 50.0 << 0;
    }
    void puntoBajo()
    {
        QFETCH(int, n);
        QFETCH(double, x);
        QFETCH(int, esperado);
        const QRectF area(44, 0, 600, 230);
        const auto p = graficos::puntos(std::vector<double>(n, 1.0), 2, area);
        QCOMPARE(graficos::puntoBajo(p, x, area), esperado);
    }

    // Strings read index:start+sweep in degrees. The gaps come off the circle first: two slices
    // with a gap of 4 leave 352, so 30 and 10 get 264 and 88. The first starts half a gap in, at
    // 2, and the second at 2 + 264 + 4 = 270. A lone slice has no gap, and zero amounts are
    // skipped while the others keep their original index.
    void secciones_data()
    {
        QTest::addColumn<std::vector<double>>("montos");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("vacío") << std::vector<double>{} << QStringList{};
        QTest::newRow("una") << std::vector<double>{7} << QStringList{"0:0+360"};
        QTest::newRow("una con ceros") << std::vector<double>{0, 7, 0} << QStringList{"1:0+360"};
        QTest::newRow("mitades") << std::vector<double>{5, 5} << QStringList{"0:2+176", "1:182+176"};
        QTest::newRow("3 a 1") << std::vector<double>{30, 10} << QStringList{"0:2+264", "1:270+88"};
    }
    void secciones()
    {
        QFETCH(std::vector<double>, montos);
        QFETCH(QStringList, esperado);
        QStringList r;
        for (const auto& s : graficos::secciones(montos, 4))
            r << QStringLiteral("%1:%2+%3").arg(s.indice).arg(s.inicio).arg(s.barrido);
        QCOMPARE(r, esperado);
    }

    // ---- The screen ---------------------------------------------------------------------------------

    void dosColumnas_data() { filasDeDosColumnas(); }
    void dosColumnas()
    {
        QFETCH(int, ancho);
        QFETCH(bool, dos);
        EntornoPrueba entorno(kAhora);
        ServiciosPrueba servicios;
        auto v = ventanaConBarra(ancho);
        auto* d = new DashboardScreen(servicios.servicios(), {}, v.get());
        v->layout()->addWidget(d);
        // The layout has to run before positions and widths can be read.
        QCoreApplication::processEvents();
        QCOMPARE(d->dosColumnas(), dos);
        const QWidget* ventas = d->findChild<QWidget*>(QStringLiteral("tarjetaVentas"));
        const QWidget* cats = d->findChild<QWidget*>(QStringLiteral("tarjetaCategorias"));
        // Cards share a top edge only when they stand side by side. Their widths are then 3 to 2,
        // so twice the first over the second is 3, with a small tolerance for whole-pixel
        // rounding.
        QCOMPARE(ventas->y() == cats->y(), dos);
        if (dos)
            QVERIFY(qAbs(ventas->width() * 2.0 / cats->width() - 3.0) < 0.1);
    }

    // Follows the screen through its callbacks, then through two refreshes, one started by the
    // store and one by the clock. The lambdas capture locals by reference, so those locals are
    // declared before the screen and outlive it.
    void navegacionYRefresco()
    {
        EntornoPrueba entorno(kAhora);
        ServiciosPrueba servicios;
        Store& s = servicios.store;
        QList<int> secciones;
        int porCobrar = 0;
        ServiciosShell ss = servicios.servicios();
        ss.navegacion.ir = [&](IdSeccion x) { secciones << int(x); };
        DashboardScreen d(ss, [&] { ++porCobrar; });
        d.resize(1280, 900);
        d.show();
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == u"Ver todas" || b->text() == u"Comprar")
                b->click();
        QCOMPARE(secciones, QList<int>({int(IdSeccion::ordenes), int(IdSeccion::compras)}));
        QCOMPARE(d.dias(), 30);
        QCOMPARE(d.ordenesRecientes()->cantidad(), 0);

        producto(s, QStringLiteral("arroz"), 2);
        pedido(s, el(3, 2, 9), QStringLiteral("arroz"), 1, 2);
        s.notifyListeners(TipoRegistro::pedidos);
        QVERIFY(d.refresco().pendiente());
        // The notification only leaves a refresh pending. Firing the timer's signal by name runs
        // it at once, so the test need not wait for real time to pass.
        QMetaObject::invokeMethod(&d.refresco().turno, "timeout");
        ColumnaTarjetas* filas = d.ordenesRecientes();
        QCOMPARE(filas->cantidad(), 1);
        QCOMPARE(d.pintorRecientes()->textos(0).estadoBajo.value_or(QString()), QStringLiteral("Entregada"));
        // The row opens the order's sheet.
        QTest::mouseClick(filas, Qt::LeftButton, {}, filas->rectFila(0).center());
        // The sheet is looked for from the window, not from the screen itself. The order is o1
        // because the store was empty before the helper added it.
        const DetallePedido* hoja = d.window()->findChild<DetallePedido*>();
        QVERIFY(hoja);
        QCOMPARE(hoja->pedidoId(), QStringLiteral("o1"));
        cerrarDialogos(&d);
        const auto chips = d.findChildren<QWidget*>(QStringLiteral("chipHero"));
        QCOMPARE(chips.size(), 5);
        // Index 2 is the amount to collect, the only tappable chip, and index 0 is today's orders.
        // Clicking both and counting one call shows that the second click does nothing.
        QTest::mouseClick(chips[2], Qt::LeftButton);
        QTest::mouseClick(chips[0], Qt::LeftButton);
        QCOMPARE(porCobrar, 1);

        // The day choice survives a refresh; the minute of the clock refreshes too.
        d.setDias(7);
        QCOMPARE(d.grafico()->puntosActuales().size(), size_t(7));
        // The clock must move before the minute signal, because the refresh that follows reads the
        // new time. Going from 10:00 to 12:00 crosses into the afternoon greeting, which makes the
        // rebuilt content visible.
        fecha::fijar(FechaHora::local(2025, 3, 2, 12, 0));
        Q_EMIT servicios.reloj.minuto();
        QMetaObject::invokeMethod(&d.refresco().turno, "timeout");
        QCOMPARE(d.dias(), 7);
        QCOMPARE(d.contenido().saludo, QStringLiteral("Buenas tardes, Administrador"));
    }

    void globo()
    {
        EntornoPrueba entorno(kAhora);
        ServiciosPrueba servicios;
        Store& s = servicios.store;
        producto(s, QStringLiteral("arroz"), 2);
        // 617 units at $2 make $1234, enough to show the thousands point as well as the decimal
        // comma in the bubble.
        pedido(s, el(3, 2, 9), QStringLiteral("arroz"), 617, 2);
        DashboardScreen d(servicios.servicios());
        d.resize(1280, 1200);
        d.show();
        d.setDias(7);
        GraficoVentas* g = d.grafico();
        QCoreApplication::processEvents();
        const auto p = g->puntosActuales();
        // Today's point lies on the right edge of the plot, so the mouse goes 3 pixels to its left
        // to stay inside while index 6 is still the nearest.
        QTest::mouseMove(g, p.back().toPoint() + QPoint(-3, 0));
        QCOMPARE(g->indiceBajo(), 6);
        QCOMPARE(g->textoGlobo(), QStringLiteral("$1.234,00"));
        // This is over the axis labels, left of the plot, so the hovered index must go back to -1
        // and not keep the last day.
        QTest::mouseMove(g, QPoint(5, 100));
        QCOMPARE(g->indiceBajo(), -1);
        QCOMPARE(g->etiquetasActuales(), (std::vector<int>{0, 2, 4, 6}));
    }

    // Both widths are drawn in both themes, plus one row with an empty store. The result is a
    // saved picture for a person to look at; nothing is compared with a reference.
    void galeria_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<bool>("vacio");
        QTest::newRow("1280 claro") << 1280 << false << false;
        QTest::newRow("1280 oscuro") << 1280 << true << false;
        QTest::newRow("800 claro") << 800 << false << false;
        QTest::newRow("800 oscuro") << 800 << true << false;
        QTest::newRow("sin datos") << 1280 << false << true;
    }
    void galeria()
    {
        QFETCH(int, ancho);
        QFETCH(bool, oscuro);
        QFETCH(bool, vacio);
        EntornoPrueba entorno(kAhora);
        ServiciosPrueba servicios({.semilla = vacio ? Store::Semilla::ninguna : Store::Semilla::demo});
        // The theme is chosen before the window palette is built, because t().fondo is read once
        // and copied into it.
        TemaOscuro::i().fijar(oscuro);
        QWidget ventana;
        ventana.setAutoFillBackground(true);
        QPalette pal = ventana.palette();
        pal.setColor(QPalette::Window, t().fondo);
        ventana.setPalette(pal);
        auto* l = new QVBoxLayout(&ventana);
        l->setContentsMargins(24, 16, 24, 0);
        auto* d = new DashboardScreen(servicios.servicios(), {}, &ventana);
        l->addWidget(d);
        ventana.resize(ancho, 2400);
        ventana.show();
        QCoreApplication::processEvents();
        // Hovers the fourth point from the end so that the wide pictures show the bubble too. With
        // the default 30 days that is 27 February. The empty row is left without it.
        if (ancho == 1280 && !vacio) {
            auto* g = d->grafico();
            const auto p = g->puntosActuales();
            QTest::mouseMove(g, p[p.size() - 4].toPoint());
        }
        guardarImagen(&ventana, vacio ? QStringLiteral("dashboard-vacio")
                                      : QStringLiteral("dashboard-%1-%2").arg(ancho).arg(oscuro ? "oscuro" : "claro"));
        TemaOscuro::i().fijar(false);
    }
};

// Creates the application object that initTestCase reaches through qApp, then runs the tests. The
// moc include below is needed because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TstDashboard)
#include "tst_dashboard.moc"
