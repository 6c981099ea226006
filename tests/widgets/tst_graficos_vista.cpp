// The chart hosts: a change of data played over 150 ms from the old figures to the new, the bar under
// the pointer and its bubble, and a gallery picture of each chart, painted by the same painter into a
// widget and into a plain picture.

#include "data/formato.h"
#include "theme/t_theme.h"
#include "vistas_prueba.h"
#include "widgets/grafico_vista.h"

#include <QPainter>
#include <QTest>
#include <QVariantAnimation>

namespace {

// Builds two bars per month, sales then expenses. The bars are numbered flat across the groups, so
// group i gives bars 2i and 2i + 1, and bar 10 is the sixth month's sales. The loop runs over
// ventas, so gastos must be at least as long.
graficos::Barras mensuales(const std::vector<double>& ventas, const std::vector<double>& gastos)
{
    const TPalette& pal = t();
    graficos::Barras b;
    const QStringList meses{"jul", "ago", "sept", "oct", "nov", "dic"};
    for (size_t i = 0; i < ventas.size(); ++i) {
        b.grupos.push_back({ventas[i], gastos[i]});
        b.etiquetas.push_back(meses[int(i) % 6]);
    }
    b.medidas = {14, 5, 4, 1.15, false};
    b.alto = 240;
    b.anchoEje = metrica::anchoEjeGrafico;
    b.rejilla = true;
    b.fuenteEtiquetas = fuente(11.5);
    b.colores = {pal.acento, pal.aviso};
    return b;
}

// Builds one bar per day, so a bar's number is its day: bar 3 is Thursday and bar 6 Sunday. The
// letters are indexed without wrapping, unlike the months above, so a caller may pass seven
// figures at most.
graficos::Barras semanales(const std::vector<double>& dias)
{
    const TPalette& pal = t();
    graficos::Barras b;
    const QStringList letras{"L", "M", "X", "J", "V", "S", "D"};
    for (size_t i = 0; i < dias.size(); ++i) {
        b.grupos.push_back({dias[i]});
        b.etiquetas.push_back(letras[int(i)]);
    }
    b.medidas = {26, 0, 8, 1.15, false};
    b.alto = 200;
    b.fuenteEtiquetas = fuente(11.5, 700);
    b.resaltarMejor = true;
    b.mejorAbajo = pal.acento;
    b.mejorArriba = pal.peligro;
    b.comun = pal.acentoSuave;
    return b;
}

} // namespace

class TstGraficosVista : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }
    // Qt Test runs this before every test function and data row. Tests that compare pictures thus
    // start with the animation off, and the two that follow a change over time turn it on
    // themselves.
    void init() { animarVistas = false; }
    void cleanup() { limpiarVistas(); }

    // A new series starts from what shows and reaches the new figures at the end of the 150 ms; a
    // different number of days shows at once.
    void lineaAnimada()
    {
        animarVistas = true;
        // The window is declared before the chart, so the chart is destroyed first and detaches
        // itself from its parent. In the other order the window would try to delete a child that
        // lives on the stack.
        auto v = ventana(600);
        GraficoVentas g(v.get());
        g.resize(500, g.sizeHint().height());
        g.show();
        g.setSerie({0, 10, 20}, {"1 dic", "2 dic", "3 dic"}, 3);
        QCOMPARE(g.valoresActuales(), (std::vector<double>{0, 10, 20}));
        g.setSerie({20, 10, 0}, {"1 dic", "2 dic", "3 dic"}, 3);
        QCOMPARE(g.animacion()->duration(), 150);
        // Right after the call the chart still shows the old figures, since the animation stands
        // at time 0. The test returns to no event loop between these checks, so the position moves
        // only through setCurrentTime.
        QCOMPARE(g.valoresActuales(), (std::vector<double>{0, 10, 20}));
        // Halfway through the 150 ms each figure is the mean of its old and new value: 0 to 20 and
        // 20 to 0 both give 10, and the middle one stays at 10. The first and last points must
        // then share one height.
        g.animacion()->setCurrentTime(75);
        QCOMPARE(g.valoresActuales(), (std::vector<double>{10, 10, 10}));
        QCOMPARE(g.puntosActuales()[0].y(), g.puntosActuales()[2].y());
        g.animacion()->setCurrentTime(150);
        QCOMPARE(g.valoresActuales(), (std::vector<double>{20, 10, 0}));
        QCOMPARE(g.progreso(), 1.0);
        // Seven days cannot be paired one to one with the three on show, so the new figures are
        // read back with no step of the animation in between.
        g.setSerie(std::vector<double>(7, 1.0), std::vector<QString>(7, "1 dic"), 7);
        QCOMPARE(g.valoresActuales(), std::vector<double>(7, 1.0));
    }

    void donaYBarrasAnimadas()
    {
        animarVistas = true;
        auto v = ventana(600);
        GraficoDona d(v.get());
        d.show();
        // The first sections grow from nothing.
        d.setEntradas({10, 30}, {Qt::red, Qt::blue}, "$40");
        QCOMPARE(d.montosActuales(), (std::vector<double>{0, 0}));
        d.animacion()->setCurrentTime(150);
        QCOMPARE(d.montosActuales(), (std::vector<double>{10, 30}));
        // With sections already on show, the change starts from them and not from zero: 10 rising
        // to 30 and 30 falling to 10 meet at 20 at 75 ms.
        d.setEntradas({30, 10}, {Qt::red, Qt::blue}, "$40");
        d.animacion()->setCurrentTime(75);
        QCOMPARE(d.montosActuales(), (std::vector<double>{20, 20}));
        d.animacion()->setCurrentTime(150);
        QCOMPARE(d.montosActuales(), (std::vector<double>{30, 10}));

        GraficoBarras b(v.get());
        b.resize(500, 260);
        b.show();
        b.setBarras(semanales({0, 0, 0, 0, 0, 0, 100}));
        // The second call replaces Sunday's 100 with 0. The height read straight after it must
        // still be the full one, which proves that the change starts from the figures on show.
        b.setBarras(semanales({0, 0, 0, 0, 0, 0, 0}));
        const double alto = b.geometriaActual().barras.barras[6].caja.height();
        QVERIFY(alto > 150);
        b.animacion()->setCurrentTime(75);
        // At half time the bar must be strictly between nothing and its full height. The upper
        // bound matters: a scale that shrank along with the figures could keep the bar as tall as
        // before while its value fell.
        QVERIFY(b.geometriaActual().barras.barras[6].caja.height() > 0);
        QVERIFY(b.geometriaActual().barras.barras[6].caja.height() < alto);
        b.animacion()->setCurrentTime(150);
        QCOMPARE(b.geometriaActual().barras.barras[6].caja.height(), 0.0);
    }

    // Touching a bar shows its own figure; leaving the chart hides it.
    void barraBajo()
    {
        auto v = ventana(700);
        GraficoBarras b(v.get());
        b.setBarras(mensuales({100, 200, 300, 400, 500, 1234.5}, {50, 60, 70, 80, 90, 100}));
        b.resize(600, b.sizeHint().height());
        b.show();
        // 240 is the alto that mensuales sets, so the hint is 268, the same height the plain
        // picture gets in galeria.
        QCOMPARE(b.sizeHint().height(), 240 + 6 + 22);
        const auto g = b.geometriaActual();
        QCOMPARE(g.barras.barras.size(), size_t(12));
        // Bar 10 is group 5, first series, which is December's sales of 1234.5. The bubble writes
        // it with a point for thousands, a comma for decimals and two decimals.
        QTest::mouseMove(&b, g.barras.barras[10].caja.center().toPoint());
        QCOMPARE(b.indiceBajo(), 10);
        QCOMPARE(b.textoGlobo(), QStringLiteral("$1.234,50"));
        // Bar 11 stands for 100 on a scale that must reach 1234.5, so in a chart 240 high it is at
        // most about 19 pixels tall. A point 20 above its centre is outside the painted box and
        // must still find the bar.
        QTest::mouseMove(&b, g.barras.barras[11].caja.center().toPoint() + QPoint(0, -20));
        QCOMPARE(b.textoGlobo(), QStringLiteral("$100,00"));
        // The event is sent by hand and handled before sendEvent returns, so the checks below need
        // no real pointer and no wait.
        QEvent salida(QEvent::Leave);
        QCoreApplication::sendEvent(&b, &salida);
        QCOMPARE(b.indiceBajo(), -1);
        QCOMPARE(b.textoGlobo(), QString());
    }

    // The left labels' column keeps its 44 unless a label needs more: "$2.602,9k" is never cut.
    void lineaYaDibujada_data()
    {
        // Each row names the one thing that differs from the first chart painted. With "nada"
        // everything matches and the earlier line may be reused; in the other rows reusing it
        // would give a wrong picture.
        QTest::addColumn<QString>("cambio");
        for (const char* c : {"nada", "cifras", "ancho", "tema"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    // A chart built after another one may take the line the other drew, only when it would draw the same:
    // what it shows is what it paints after a chart of other figures, when it draws its line itself.
    void lineaYaDibujada()
    {
        QFETCH(QString, cambio);
        const std::vector<QString> fechas{"1 dic", "2 dic", "3 dic", "4 dic"};
        auto v = ventana(700);
        // Every call builds a chart, paints it through grab and destroys it on return, so whatever
        // a later call reuses has outlived the widget that drew it.
        auto pintada = [&](const std::vector<double>& valores, int ancho) {
            GraficoVentas g(v.get());
            g.resize(ancho, g.sizeHint().height());
            g.setSerie(valores, fechas, 4);
            return g.grab().toImage();
        };
        (void)pintada({10, 30, 20, 40}, 500);
        // The changed series holds the same four figures in another order. Their count, sum,
        // lowest and highest are equal, so a comparison based on those alone would wrongly take
        // the old line.
        const std::vector<double> valores = cambio == "cifras" ? std::vector<double>{40, 10, 30, 20}
                                                               : std::vector<double>{10, 30, 20, 40};
        const int ancho = cambio == "ancho" ? 520 : 500;
        if (cambio == "tema")
            temaOscuro().fijar(true);
        const QImage tomada = pintada(valores, ancho);
        (void)pintada({1, 2, 3, 4}, 300);
        // The narrow chart of other figures painted just before displaces the earlier line, so
        // this call has to draw its own. Both images must match pixel for pixel.
        QCOMPARE(tomada, pintada(valores, ancho));
        temaOscuro().fijar(false);
    }

    void capaAdelantada_data()
    {
        QTest::addColumn<QString>("cambio");
        for (const char* c : {"nada", "ancho", "cifras", "tema"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    // A chart shown starts its line as soon as it has its size; whatever changes before its paint, it
    // paints what a chart drawing its line at paint time paints.
    void capaAdelantada()
    {
        QFETCH(QString, cambio);
        const std::vector<QString> fechas{"1 dic", "2 dic", "3 dic", "4 dic"};
        const std::vector<double> antes{5, 25, 15, 35};
        // Both series have four days and the same set of figures, so a line started for the first
        // would fit the second in size and scale and still be wrong.
        const std::vector<double> despues = cambio == "cifras" ? std::vector<double>{35, 15, 25, 5} : antes;
        const int ancho = cambio == "ancho" ? 520 : 500;
        auto v = ventana(700);
        auto pintada = [&](const std::vector<double>& valores, int a) {
            GraficoVentas g(v.get());
            g.resize(a, g.sizeHint().height());
            g.setSerie(valores, fechas, 4);
            return g.grab().toImage();
        };
        if (cambio == "tema")
            temaOscuro().fijar(true);
        // The reference is painted in the final state, theme included. The theme then goes back to
        // light and a chart of other figures is painted, so the chart under test neither starts in
        // the final state nor finds the reference's line ready.
        const QImage esperada = pintada(despues, ancho);
        temaOscuro().fijar(false);
        (void)pintada({1, 2, 3, 4}, 300);

        GraficoVentas g(v.get());
        g.setSerie(antes, fechas, 4);
        g.show();
        // The series and the show come first and the size last, because getting its size is what
        // starts the line early. Each change below then arrives after that start and before the
        // paint that grab forces.
        g.resize(500, g.sizeHint().height());
        if (cambio == "ancho")
            g.resize(ancho, g.sizeHint().height());
        if (cambio == "cifras")
            g.setSerie(despues, fechas, 4);
        if (cambio == "tema")
            temaOscuro().fijar(true);
        const QImage vista = g.grab().toImage();
        // The theme is restored before the comparison because a failing QCOMPARE returns from the
        // function at once.
        temaOscuro().fijar(false);
        QCOMPARE(vista, esperada);
    }

    void ejeQueCabe_data()
    {
        QTest::addColumn<double>("mayor");
        QTest::addColumn<bool>("mas_ancho");
        QTest::newRow("miles") << 4100.0 << false;
        QTest::newRow("millones") << 2263374.46 << true;
    }
    void ejeQueCabe()
    {
        QFETCH(double, mayor);
        QFETCH(bool, mas_ancho);
        const auto b = mensuales({0, 0, 0, 0, 0, 200}, {0, 0, 0, 0, 0, mayor});
        const QFont eje = fuente(rampa::ejeGrafico);
        const auto g = graficos::geometria(b, 400, eje);
        // The column must be wider than its usual width exactly when the row says so: a highest
        // figure of 4100 keeps it, one above two million widens it.
        QCOMPARE(g.anchoEje > metrica::anchoEjeGrafico, mas_ancho);
        QCOMPARE(g.barras.area.left(), g.anchoEje);
        // Each label is measured in the same font that geometria received, since widths in another
        // font would prove nothing. It must fit with 6 pixels to spare.
        for (double m : graficos::marcasVerticales(g.barras.tope))
            QVERIFY(graficos::anchoTexto(eje, graficos::etiquetaVertical(m, g.barras.tope / 4)) + 6 <= g.anchoEje);
    }

    void galeria_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("oscuro");
        for (int ancho : {600, 300})
            for (bool oscuro : {false, true})
                QTest::addRow("%d %s", ancho, oscuro ? "oscuro" : "claro") << ancho << oscuro;
    }
    // Each chart as a widget (hovered where it has a bubble) and the same painter into a picture.
    void galeria()
    {
        QFETCH(int, ancho);
        QFETCH(bool, oscuro);
        // The theme is set before anything is built, because mensuales, semanales and the box's
        // palette read their colours from t() when they run.
        temaOscuro().fijar(oscuro);
        const QString sufijo = QStringLiteral("-%1-%2").arg(ancho).arg(oscuro ? "oscuro" : "claro");
        auto v = ventana(ancho + 40, 1500);
        auto* caja = new QWidget(v.get());
        caja->setAutoFillBackground(true);
        QPalette pal = caja->palette();
        pal.setColor(QPalette::Window, t().superficie);
        caja->setPalette(pal);
        auto* l = new QVBoxLayout(caja);
        std::vector<double> dias;
        std::vector<QString> fechas;
        for (int i = 0; i < 30; ++i) {
            dias.push_back(100 + 80 * std::sin(i / 3.0) + i * 5);
            fechas.push_back(QStringLiteral("%1 nov").arg(i + 1));
        }
        // The charts are created without a parent. Adding them to the layout makes them children
        // of caja, which belongs to the window, so they are all deleted with it.
        auto* linea = new GraficoVentas;
        linea->setSerie(dias, fechas, 30);
        l->addWidget(linea);
        auto* dona = new GraficoDona;
        dona->setEntradas({50, 30, 20}, {QColor("#0B97A9"), QColor("#F59E0B"), QColor("#8B5CF6")}, "$1.000");
        l->addWidget(dona);
        auto* mes = new GraficoBarras;
        mes->setBarras(mensuales({1200, 3400, 0, 2800, 999.6, 4100}, {800, 1000, 300, 0, 1500, 2000}));
        l->addWidget(mes);
        auto* semana = new GraficoBarras;
        semana->setBarras(semanales({120, 340, 90, 340, 0, 200, 50}));
        l->addWidget(semana);
        auto* pila = new GraficoBarras;
        auto apiladas = mensuales({1200, 3400, 500, 2800, 999.6, 4100}, {800, 1000, 300, 0, 1500, 2000});
        apiladas.medidas.apiladas = true;
        apiladas.medidas.anchoBarra = 22;
        pila->setBarras(apiladas);
        l->addWidget(pila);
        l->addStretch(1);
        caja->setGeometry(0, 0, ancho, 1400);
        caja->show();
        // The layout has to be applied before the points and bars are read below; positions taken
        // earlier would belong to other sizes.
        QCoreApplication::processEvents();
        QTest::mouseMove(linea, linea->puntosActuales()[20].toPoint());
        QTest::mouseMove(semana, semana->geometriaActual().barras.barras[3].caja.center().toPoint());
        guardarImagen(caja, QStringLiteral("graficos") + sufijo);

        // The same painter into a picture, with no widget: what a gallery or a PDF page gets.
        QImage imagen(ancho, 268, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is filled before painting.
        imagen.fill(t().superficie);
        {
            // The inner block ends the painter before the picture is saved and its pixels are
            // read.
            QPainter p(&imagen);
            const auto b = mensuales({1200, 3400, 0, 2800, 999.6, 4100}, {800, 1000, 300, 0, 1500, 2000});
            graficos::pintar(p, b, graficos::geometria(b, ancho, fuente(rampa::ejeGrafico)), estiloGrafico(t()), 3);
        }
        guardarImagen(imagen, QStringLiteral("graficos-imagen") + sufijo);
        // The bars were painted: the best month's sales bar is in the accent colour.
        const auto g = graficos::geometria(mensuales({1200, 3400, 0, 2800, 999.6, 4100},
                                                     {800, 1000, 300, 0, 1500, 2000}),
                                           ancho, fuente(rampa::ejeGrafico));
        // Bar 10 is December's sales of 4100, the highest figure. The geometry is computed again
        // from the same input and so gives the box that was painted.
        const QPoint centro = g.barras.barras[10].caja.center().toPoint();
        QCOMPARE(imagen.pixelColor(centro).rgb(), t().acento.rgb());
    }
};

TENDALIA_MAIN_FUENTES_PROPIAS(TstGraficosVista)
#include "tst_graficos_vista.moc"
