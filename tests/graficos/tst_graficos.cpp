// The charts' geometry in numbers: bars of a fixed width side by side and stacked, the range, the best
// bars, the bar under the pointer, one bar split into segments, labels that never overlap, the figure's
// bubble and the in-between values of a change.

#include "graficos/graficos_barras.h"
#include "graficos/graficos_geometria.h"

#include <QTest>

using graficos::MedidasBarras;

namespace {

// "grupo.serie x,y ancho×alto" per bar, to one decimal, "*" for a best one.
QStringList volcar(const graficos::GeometriaBarras& g)
{
    // Rounds to a tenth, and QString::number then drops a trailing zero, so 100.0 is written "100"
    // and 86.199 "86.2". Expected strings must follow that form.
    auto uno = [](double v) { return QString::number(std::round(v * 10) / 10); };
    QStringList r;
    // Bars come out group by group and, within a group, series by series. The rows rely on that
    // order, and barraBajo returns positions in the same list.
    for (const auto& b : g.barras)
        r << QStringLiteral("%1.%2 %3,%4 %5x%6%7")
                 .arg(b.grupo)
                 .arg(b.serie)
                 .arg(uno(b.caja.x()), uno(b.caja.y()), uno(b.caja.width()), uno(b.caja.height()),
                      b.mejor ? QStringLiteral("*") : QString());
    return r;
}

} // namespace

// Each slot feeds one function of the geometry with rows of plain numbers, and none of them
// paints. Slots that need centres or bars get them from geometriaBarras first, so a fault there
// shows up in several slots.
class TstGraficos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void barras_data()
    {
        QTest::addColumn<std::vector<std::vector<double>>>("grupos");
        QTest::addColumn<bool>("apiladas");
        QTest::addColumn<double>("tope");
        QTest::addColumn<QStringList>("esperado");
        // Area 0…200 wide, 0…100 high; groups centred at 50 and 150.
        QTest::newRow("sencillas") << std::vector<std::vector<double>>{{99}, {49.5}} << false << 114.85
                                   << QStringList{"0.0 43,13.8 14x86.2*", "1.0 143,56.9 14x43.1"};
        // Two bars of 14 with 5 between them take 33, so the group centred at 50 starts at 33.5
        // and its second bar at 52.5. The best mark goes by group total: both add up to 99 and
        // tie, so even the empty bars carry it.
        QTest::newRow("pares 5 aparte") << std::vector<std::vector<double>>{{0, 99}, {99, 0}} << false << 114.85
                                        << QStringList{"0.0 33.5,100 14x0*", "0.1 52.5,13.8 14x86.2*",
                                                       "1.0 133.5,13.8 14x86.2*", "1.1 152.5,100 14x0*"};
        // A top of 1 keeps the scale from dividing by 0. The bars stay in the list with no height,
        // resting on the baseline at y = 100.
        QTest::newRow("todo en 0: todas las mejores, tope 1")
            << std::vector<std::vector<double>>{{0}, {0}} << false << 1.0
            << QStringList{"0.0 43,100 14x0*", "1.0 143,100 14x0*"};
        // Both values are taken as 0 before the best is chosen, so the two groups tie and the NaN
        // never reaches a rectangle.
        QTest::newRow("negativo y NaN cuentan 0") << std::vector<std::vector<double>>{{-5}, {qQNaN()}} << false << 1.0
                                                  << QStringList{"0.0 43,100 14x0*", "1.0 143,100 14x0*"};
        // The top is set by the column's sum, 40 + 59 = 99, not by its largest piece. 40 / 114.85
        // gives a height of 34.8 from the baseline, and the 59 sits on it up to y = 13.8. The
        // whole winning column is marked, and a piece of 0 stays as a flat bar on top of the one
        // below.
        QTest::newRow("apiladas") << std::vector<std::vector<double>>{{40, 59}, {20, 0}} << true << 114.85
                                  << QStringList{"0.0 43,65.2 14x34.8*", "0.1 43,13.8 14x51.4*", "1.0 143,82.6 14x17.4",
                                                 "1.1 143,82.6 14x0"};
        // 10 under a top of 12.5 fills 80 of the 100.
        QTest::newRow("empate de mejores") << std::vector<std::vector<double>>{{10}, {10}} << false << 12.5
                                           << QStringList{"0.0 43,20 14x80*", "1.0 143,20 14x80*"};
    }
    void barras()
    {
        QFETCH(std::vector<std::vector<double>>, grupos);
        QFETCH(bool, apiladas);
        QFETCH(double, tope);
        QFETCH(QStringList, esperado);
        MedidasBarras m;
        m.anchoBarra = 14;
        m.entreBarras = 5;
        m.apiladas = apiladas;
        const auto g = graficos::geometriaBarras(grupos, QRectF(0, 0, 200, 100), m);
        QCOMPARE(g.tope, tope);
        // Two groups share 200, so each has a strip of 100 and its centre in the middle of it.
        QCOMPARE(g.centros, (std::vector<double>{50, 150}));
        const QStringList r = volcar(g);
        QCOMPARE(r, esperado);
    }

    // A bar keeps its width whatever the chart's width; only the groups spread out.
    void anchoFijo_data()
    {
        QTest::addColumn<double>("ancho");
        // The row's name is only a label; the width given to the chart area is the number fetched.
        QTest::newRow("420") << 300.0;
        QTest::newRow("1280") << 900.0;
    }
    void anchoFijo()
    {
        QFETCH(double, ancho);
        MedidasBarras m;
        m.anchoBarra = 26;
        // Seven groups of a single bar each. At width 300 a strip is 42.86, still wider than the
        // bar of 26, so the bars have room in both rows.
        const auto g = graficos::geometriaBarras(std::vector<std::vector<double>>(7, {5.0}), QRectF(0, 0, ancho, 200),
                                                 m);
        QCOMPARE(g.barras.size(), size_t(7));
        for (const auto& b : g.barras) {
            QCOMPARE(b.caja.width(), 26.0);
            // Group 0 of 300 / 7 is centred at 21.43, half a strip from the edge.
            QCOMPARE(b.caja.center().x(), ancho / 7 * (b.grupo + 0.5));
        }
    }

    void mejores_data()
    {
        QTest::addColumn<std::vector<double>>("valores");
        QTest::addColumn<QList<bool>>("esperado");
        QTest::newRow("vacío") << std::vector<double>{} << QList<bool>{};
        QTest::newRow("uno solo") << std::vector<double>{1, 3, 2} << QList<bool>{false, true, false};
        QTest::newRow("empate") << std::vector<double>{3, 1, 3} << QList<bool>{true, false, true};
        // The highest value is 0 and both reach it, so a tie at zero marks them all just as any
        // other tie does.
        QTest::newRow("todos en 0") << std::vector<double>{0, 0} << QList<bool>{true, true};
    }
    void mejores()
    {
        QFETCH(std::vector<double>, valores);
        QFETCH(QList<bool>, esperado);
        const auto r = graficos::mejores(valores);
        // The result is copied through its iterators into the type of the column so the two can be
        // compared.
        QCOMPARE(QList<bool>(r.begin(), r.end()), esperado);
    }

    // The expected number is a position in the list of bars: 0 and 1 belong to the first group, 2
    // and 3 to the second, and −1 means none.
    void barraBajo_data()
    {
        QTest::addColumn<bool>("apiladas");
        QTest::addColumn<QPointF>("punto");
        QTest::addColumn<int>("esperado");
        QTest::newRow("sobre la primera") << false << QPointF(47, 90) << 0;
        QTest::newRow("entre las dos del grupo, más cerca de la segunda") << false << QPointF(55, 90) << 1;
        // Strips meet at x = 100. At 99 the pointer is still in the first group, whose nearest bar
        // is the second one; at 101 it is in the second group, nearest to its first bar, position
        // 2.
        QTest::newRow("hueco entre grupos: el grupo de su franja") << false << QPointF(99, 90) << 1;
        QTest::newRow("segundo grupo") << false << QPointF(101, 90) << 2;
        QTest::newRow("fuera del área") << false << QPointF(50, 120) << -1;
        QTest::newRow("apiladas, pieza de abajo") << true << QPointF(50, 95) << 0;
        // The lower piece is 10 out of a column of 60, at most 16.7 high, so a point 25 above the
        // baseline is already in the upper one.
        QTest::newRow("apiladas, pieza de arriba") << true << QPointF(50, 75) << 1;
        // Above a column there is no piece to hit, and the answer is the top one rather than none.
        QTest::newRow("apiladas, sobre la columna: la de arriba") << true << QPointF(50, 5) << 1;
    }
    void barraBajo()
    {
        QFETCH(bool, apiladas);
        QFETCH(QPointF, punto);
        QFETCH(int, esperado);
        MedidasBarras m;
        m.apiladas = apiladas;
        const auto g = graficos::geometriaBarras({{10, 50}, {20, 30}}, QRectF(0, 0, 200, 100), m);
        QCOMPARE(graficos::barraBajo(g, punto), esperado);
    }

    // The radius is the smallest of the 8 asked for, half the height and half the width. A bar 6
    // high gets 3 and one 10 wide gets 5, so opposite corners never cross.
    void radio_data()
    {
        QTest::addColumn<QRectF>("caja");
        QTest::addColumn<double>("esperado");
        QTest::newRow("alta") << QRectF(0, 0, 26, 100) << 8.0;
        QTest::newRow("baja") << QRectF(0, 0, 26, 6) << 3.0;
        QTest::newRow("vacía") << QRectF(0, 0, 26, 0) << 0.0;
        QTest::newRow("estrecha") << QRectF(0, 0, 10, 100) << 5.0;
    }
    void radio()
    {
        QFETCH(QRectF, caja);
        QFETCH(double, esperado);
        QCOMPARE(graficos::radioBarra(caja, 8), esperado);
    }

    // Expected strings read index:start+length, for a bar that starts at 10 and is 300 long.
    void apilar_data()
    {
        QTest::addColumn<std::vector<double>>("pesos");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("vacío") << std::vector<double>{} << QStringList{};
        // With a total of 0 there is nothing to share out, so the list is empty instead of holding
        // divisions by zero.
        QTest::newRow("todo cero") << std::vector<double>{0, 0} << QStringList{};
        QTest::newRow("uno") << std::vector<double>{5} << QStringList{"0:10+300"};
        // The total is 1000, so 500 takes 150 of the 300, 300 takes 90 and 200 takes 60.
        QTest::newRow("tres partes") << std::vector<double>{500, 300, 200}
                                     << QStringList{"0:10+150", "1:160+90", "2:250+60"};
        // Skipped weights still count in the numbering: the second segment keeps index 3, which
        // lets a caller find the entry it came from.
        QTest::newRow("cero y NaN sin segmento")
            << std::vector<double>{1, 0, qQNaN(), 1} << QStringList{"0:10+150", "3:160+150"};
        // There is no minimum length: 1 in 1000 gets 0.3 of the 300.
        QTest::newRow("diminuto") << std::vector<double>{999, 1} << QStringList{"0:10+299.7", "1:309.7+0.3"};
    }
    void apilar()
    {
        QFETCH(std::vector<double>, pesos);
        QFETCH(QStringList, esperado);
        QStringList r;
        double fin = 10;
        for (const auto& s : graficos::apilar(pesos, 10, 300)) {
            QCOMPARE(s.inicio, fin); // they touch
            fin = s.inicio + s.largo;
            r << QStringLiteral("%1:%2+%3")
                     .arg(s.indice)
                     .arg(std::round(s.inicio * 10) / 10)
                     .arg(std::round(s.largo * 10) / 10);
        }
        // The last segment must end at 10 + 300. With no segments fin never moves from 10, so the
        // check would not apply.
        if (!r.isEmpty())
            QCOMPARE(fin, 310.0);
        QCOMPARE(r, esperado);
    }

    void etiquetasSinSolape_data()
    {
        QTest::addColumn<double>("ancho");
        QTest::addColumn<double>("anchoEtiqueta");
        QTest::addColumn<QList<int>>("esperado");
        QTest::newRow("caben todas") << 600.0 << 30.0 << QList<int>{0, 1, 2, 3, 4, 5};
        // Centres are 40 apart and a label with its gap needs 40 + 6, so neighbours do not fit and
        // every second one is kept.
        QTest::newRow("una de cada dos") << 240.0 << 40.0 << QList<int>{0, 2, 4};
        // Every second label would be 50 apart, which looks enough for 46. But the first label,
        // centred at 12.5, is pushed in to start at 0, while the third starts at 42.5, so the step
        // has to grow to three.
        QTest::newRow("una de cada tres") << 150.0 << 40.0 << QList<int>{0, 3};
        // Even when no label fits, the first is kept. The loop that compares neighbours then has
        // nothing to check.
        QTest::newRow("más ancha que todo") << 30.0 << 40.0 << QList<int>{0};
    }
    void etiquetasSinSolape()
    {
        QFETCH(double, ancho);
        QFETCH(double, anchoEtiqueta);
        QFETCH(QList<int>, esperado);
        const auto g = graficos::geometriaBarras(std::vector<std::vector<double>>(6, {1.0}), QRectF(0, 0, ancho, 100),
                                                 {});
        const auto r = graficos::etiquetasSinSolape(g.centros, 1, anchoEtiqueta, 6, 0, ancho);
        QCOMPARE(QList<int>(r.begin(), r.end()), esperado);
        for (size_t i = 1; i < r.size(); ++i) {
            const double antes = graficos::inicioEtiqueta(g.centros[r[i - 1]], anchoEtiqueta, 0, ancho);
            const double ahora = graficos::inicioEtiqueta(g.centros[r[i]], anchoEtiqueta, 0, ancho);
            // Starts are compared after being held inside the area, because that shift at the
            // edges is what can bring two labels together. The 6 is the same gap passed to
            // etiquetasSinSolape.
            QVERIFY(ahora >= antes + anchoEtiqueta + 6);
        }
    }

    // The left axis writes amounts as the app does: points between thousands, a decimal comma.
    void etiquetaVertical_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("paso");
        QTest::addColumn<QString>("texto");
        // Under a thousand the step decides the decimals: 0.25 gives two, while steps of 1 or more
        // give none.
        QTest::newRow("cero de un negocio vacío") << 0.0 << 0.25 << "$0,00";
        QTest::newRow("un cuarto") << 0.75 << 0.25 << "$0,75";
        QTest::newRow("tope vacío") << 1.0 << 0.25 << "$1,00";
        QTest::newRow("cientos") << 850.0 << 100.0 << "$850";
        // The "k" is chosen by the value before rounding. 999.6 is below 1000, so it is written
        // out in full and rounds to "$1.000".
        QTest::newRow("casi mil") << 999.6 << 250.0 << "$1.000";
        QTest::newRow("mil") << 1000.0 << 250.0 << "$1,0k";
        QTest::newRow("miles") << 2345.0 << 500.0 << "$2,3k";
        // There is no unit above thousands: 2602900 / 1000 = 2602.9, with a point in the thousands
        // of that figure.
        QTest::newRow("millones") << 2602900.0 << 650000.0 << "$2.602,9k";
        // A value below zero is written as zero, with no sign.
        QTest::newRow("negativo") << -3.0 << 1.0 << "$0";
    }
    void etiquetaVertical()
    {
        QFETCH(double, valor);
        QFETCH(double, paso);
        // QTEST fetches the column named "texto" itself, so that column has no QFETCH.
        QTEST(graficos::etiquetaVertical(valor, paso), "texto");
    }

    void globo_data()
    {
        QTest::addColumn<QPointF>("punta");
        QTest::addColumn<QRectF>("esperado");
        QTest::newRow("encima, centrado") << QPointF(100, 100) << QRectF(80, 60, 40, 30);
        // The bubble is 40 by 30 with a gap of 10. Above the tip it would start at 20 − 10 − 30 =
        // −20, outside the area, so it goes below, at 20 + 10 = 30.
        QTest::newRow("sin sitio arriba: debajo") << QPointF(100, 20) << QRectF(80, 30, 40, 30);
        QTest::newRow("borde izquierdo") << QPointF(5, 100) << QRectF(0, 60, 40, 30);
        // Centred it would start at 175 and end at 215, so it is held at 200 − 40 = 160 and is no
        // longer centred on the tip. The left edge does the same at 0.
        QTest::newRow("borde derecho") << QPointF(195, 100) << QRectF(160, 60, 40, 30);
    }
    void globo()
    {
        QFETCH(QPointF, punta);
        QFETCH(QRectF, esperado);
        QCOMPARE(graficos::cajaGlobo(punta, QSizeF(40, 30), 10, 200), esperado);
    }

    void interpolar_data()
    {
        QTest::addColumn<std::vector<double>>("desde");
        QTest::addColumn<std::vector<double>>("hasta");
        QTest::addColumn<double>("f");
        QTest::addColumn<std::vector<double>>("esperado");
        QTest::newRow("inicio") << std::vector<double>{0, 10} << std::vector<double>{10, 0} << 0.0
                                << std::vector<double>{0, 10};
        QTest::newRow("mitad") << std::vector<double>{0, 10} << std::vector<double>{10, 0} << 0.5
                               << std::vector<double>{5, 5};
        QTest::newRow("fin") << std::vector<double>{0, 10} << std::vector<double>{10, 0} << 1.0
                             << std::vector<double>{10, 0};
        // The missing start value counts as 0: 4 goes a quarter of the way to 8 and gives 5, and
        // the new entry goes from 0 to 2.
        QTest::newRow("una entrada nueva crece desde 0")
            << std::vector<double>{4} << std::vector<double>{8, 8} << 0.25 << std::vector<double>{5, 2};
        // Once the change is complete the result has the length of the target, with no trailing 0
        // left for the entry that went away.
        QTest::newRow("una que se va llega a 0 y desaparece")
            << std::vector<double>{4, 8} << std::vector<double>{4} << 1.0 << std::vector<double>{4};
        // Here the fraction is NaN too and also counts as 0, so the result is the start, itself
        // taken as 0, and not the target of 2.
        QTest::newRow("NaN cuenta 0") << std::vector<double>{qQNaN()} << std::vector<double>{2} << qQNaN()
                                      << std::vector<double>{0};
    }
    void interpolar()
    {
        QFETCH(std::vector<double>, desde);
        QFETCH(std::vector<double>, hasta);
        QFETCH(double, f);
        QFETCH(std::vector<double>, esperado);
        QCOMPARE(graficos::interpolar(desde, hasta, f), esperado);
    }
};

QTEST_GUILESS_MAIN(TstGraficos)
#include "tst_graficos.moc"
