// The owner's commissions: the figures per seller and month, totals that add up the rows as shown, the
// months' arrows, and the percentage form with its refusals and their reasons.

#include "data/reloj_app.h"
#include "data/store.h"
#include "screens/comisiones/comisiones_formulario.h"
#include "screens/comisiones/comisiones_logica.h"
#include "screens/comisiones/comisiones_mes.h"
#include "screens/comisiones/comisiones_screen.h"
#include "ventas_prueba.h"
#include "vistas_prueba.h"
#include "widgets/campo.h"
#include "widgets/ui.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace ventas_prueba;

// Checks the commission figures as plain data from comisiones::contenido and again as the text a
// ComisionesScreen shows for the same store. Before each data row init builds and seeds a new
// store, so a test may rename, edit or clear the sellers without touching the next one. The
// expected figures take March 2026 as the current month, the date init hands to the globals.
// Screens live in a window local to the test, so they are gone before cleanup drops the store and
// the clock they were given.
class TstComisiones : public QObject {
    Q_OBJECT

    std::unique_ptr<Store> _store;
    std::unique_ptr<RelojApp> _reloj;

private Q_SLOTS:
    // Qt Test runs this once for the whole class, whereas init and cleanup run around each data
    // row.
    void initTestCase() { prepararVistas(); }
    void init()
    {
        // The globals are reset before the store and the clock are built, so both start under the
        // test's date. Moving this date to another month breaks the "mes en curso" row and the
        // checks on the forward arrow.
        EntornoPrueba::reiniciarGlobales(FechaHora::local(2026, 3, 10, 12));
        _store = std::make_unique<Store>(Store::Semilla::ninguna);
        _reloj = std::make_unique<RelojApp>();
        sembrar(*_store);
    }
    void cleanup()
    {
        // Released in the reverse of the order in which init made them, and before the shared view
        // state is cleared.
        _reloj.reset();
        _store.reset();
        limpiarVistas();
    }

    void meses_data()
    {
        QTest::addColumn<FechaHora>("fecha");
        QTest::addColumn<QString>("mes");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("despues");
        // The last minute of a 31-day month: February has no day 31, so the step forward only
        // works because the date is first brought back to 1 January. The step back also has to
        // change the year.
        QTest::newRow("enero") << FechaHora::local(2026, 1, 31, 23, 59) << "ENE 2026"
                               << "DIC 2025"
                               << "FEB 2026";
        QTest::newRow("diciembre") << FechaHora::local(2025, 12, 1) << "DIC 2025"
                                   << "NOV 2025"
                                   << "ENE 2026";
        QTest::newRow("marzo") << FechaHora::local(2026, 3, 10, 12) << "MAR 2026"
                               << "FEB 2026"
                               << "ABR 2026";
    }
    void meses()
    {
        QFETCH(FechaHora, fecha);
        QFETCH(QString, mes);
        QFETCH(QString, antes);
        QFETCH(QString, despues);
        // The arrows work on the first of the month, so the day and the hour must be dropped
        // before either neighbour is asked for. 31 January at 23:59 becomes 1 January at 00:00.
        const FechaHora m = comisiones::inicioMes(fecha);
        QCOMPARE(m, FechaHora::local(fecha.anio(), fecha.mes(), 1));
        QCOMPARE(comisiones::etiquetaMes(m), mes);
        QCOMPARE(comisiones::etiquetaMes(comisiones::mesAnterior(m)), antes);
        QCOMPARE(comisiones::etiquetaMes(comisiones::mesSiguiente(m)), despues);
    }

    void cifras_data()
    {
        QTest::addColumn<FechaHora>("mes");
        QTest::addColumn<QStringList>("filas");
        QTest::addColumn<QStringList>("totales"); // commission, sold, count, best, hint
        // Rows run from the most sold to the least, and the last figure is the seller's sales
        // against the top seller's: Ana's 100 / 200 gives 0.5. Commissions are 200 × 10% = 20 and
        // 100 × 5% = 5, hence the 25. An inactive seller keeps his row and can still be the best.
        QTest::newRow("mes en curso") << FechaHora::local(2026, 3, 1)
                                      << QStringList{"Luis | 1 venta · $200,00 vendido · inactivo | 10% | $20,00 | 1",
                                                     "Ana Pérez | 1 venta · $100,00 vendido | 5% | $5,00 | 0.5",
                                                     "Carla Ruiz | 0 ventas · $0,00 vendido | 3% | $0,00 | 0"}
                                      << QStringList{"25", "300", "2", "Luis", "49% de las ventas del mes"};
        // Luis and Carla tie at zero and keep the team's order. The best seller is named by the
        // first name alone, "Ana" for Ana Pérez, while the row shows the full name.
        QTest::newRow("mes pasado") << FechaHora::local(2026, 2, 1)
                                    << QStringList{"Ana Pérez | 1 venta · $40,00 vendido | 5% | $2,00 | 1",
                                                   "Luis | 0 ventas · $0,00 vendido · inactivo | 10% | $0,00 | 0",
                                                   "Carla Ruiz | 0 ventas · $0,00 vendido | 3% | $0,00 | 0"}
                                    << QStringList{"2", "40", "1", "Ana", ""};
        // With no sales there is no top amount to divide by, so progress has to come out as 0 and
        // not as the nan of 0 / 0. All three tie, so the rows stand in the team's order, and a
        // dash takes the best seller's place.
        QTest::newRow("nadie vendió") << FechaHora::local(2025, 12, 1)
                                      << QStringList{"Ana Pérez | 0 ventas · $0,00 vendido | 5% | $0,00 | 0",
                                                     "Luis | 0 ventas · $0,00 vendido · inactivo | 10% | $0,00 | 0",
                                                     "Carla Ruiz | 0 ventas · $0,00 vendido | 3% | $0,00 | 0"}
                                      << QStringList{"0", "0", "0", "—", ""};
    }
    void cifras()
    {
        QFETCH(FechaHora, mes);
        QFETCH(QStringList, filas);
        QFETCH(QStringList, totales);
        // The month shown and the present are separate arguments; the same store gives other rows
        // for each month asked.
        const comisiones::Contenido c = comisiones::contenido(*_store, mes, FechaHora::ahora());
        QStringList r;
        for (const auto& f : c.filas)
            r << QStringList{f.vendedor->nombre, f.detalle, f.chip, f.monto, QString::number(f.progreso)}.join(" | ");
        QCOMPARE(r, filas);
        // The hint is optional, and value_or turns a missing one into an empty text so that it
        // fits the list of strings.
        QCOMPARE((QStringList{QString::number(c.totalComision), QString::number(c.totalVendido),
                              QString::number(c.totalVentas), c.mejor, c.pistaVendido.value_or(QString())}),
                 totales);
    }

    // The totals beside the rows are the rows' sums as the rows read: each commission and each amount
    // sold is rounded to the cent before it is added (unrounded, these add up to $280,68 and $3.000,01).
    // A price converted from bolívares leaves an order's lines a fraction of a cent off.
    void totalesSumanLasFilas()
    {
        // A store of its own, since the seeded sellers would add to the sums. It is declared
        // before the window, so the screen that refers to it is destroyed first.
        Store s(Store::Semilla::ninguna);
        const FechaHora dia = FechaHora::local(2026, 3, 5, 10);
        // The sellers' own percentage is 0, so whatever commission appears below can only come
        // from the percentage saved in each order.
        miembro(s, QStringLiteral("a"), QStringLiteral("Ana"), 0);
        miembro(s, QStringLiteral("b"), QStringLiteral("Beto"), 0);
        miembro(s, QStringLiteral("c"), QStringLiteral("Caro"), 0);
        // 1000 × 14.18651% is 141.8651, shown as 141.87; the next two give 107.8657 and 30.9501,
        // shown as 107.87 and 30.95. The rounded rows add up to 280.69, while the raw sum is
        // 280.6809. The amounts sold behave alike: 1000.006 twice reads as 1000.01 twice, which
        // makes 3000.02.
        pedido(s, 1, QStringLiteral("a"), dia, 1000, 14.18651);
        pedido(s, 2, QStringLiteral("b"), dia, 1000.006, 10.78651);
        pedido(s, 3, QStringLiteral("c"), dia, 1000.006, 3.09499);
        const comisiones::Contenido c = comisiones::contenido(s, FechaHora::local(2026, 3, 1), FechaHora::ahora());
        QStringList montos;
        QStringList vendidos;
        for (const auto& f : c.filas) {
            montos << f.monto;
            vendidos << fmtMoney(f.vendido);
        }
        // Beto, Caro, Ana: the order follows the amount sold, not the commission, so the highest
        // commission comes last here.
        QCOMPARE(montos, (QStringList{"$107,87", "$30,95", "$141,87"}));
        QCOMPARE(fmtMoney(c.totalComision), QStringLiteral("$280,69"));
        QCOMPARE(vendidos, (QStringList{"$1.000,01", "$1.000,01", "$1.000,00"}));
        QCOMPARE(fmtMoney(c.totalVendido), QStringLiteral("$3.000,02"));

        auto v = ventanaDePrueba(1280);
        auto* pantalla = new ComisionesScreen(s, *_reloj, {}, v.get());
        v->layout()->addWidget(pantalla);
        // The total under the rows and the figure at the top are separate texts and must agree to
        // the cent.
        QCOMPARE(pantalla->textoTotal(), QStringLiteral("$280,69"));
        QCOMPARE(pantalla->cifras()[0]->etiquetaValor()->texto(), QStringLiteral("$280,69"));
        QCOMPARE(pantalla->cifras()[1]->etiquetaValor()->texto(), QStringLiteral("$3.000,02"));
    }

    // A later change of a seller's percentage changes only later orders.
    void porcentajeGuardadoEnLaOrden()
    {
        // v1 is Ana, whose March order was saved at 5%.
        _store->empleado(QStringLiteral("v1"))->comision = 10;
        const comisiones::Contenido c = comisiones::contenido(*_store, FechaHora::local(2026, 3, 1),
                                                              FechaHora::ahora());
        // 100 × 5% stays at 5; working from her new percentage would give 10. The chip, in
        // contrast, shows what she earns from now on.
        QCOMPARE(c.filas[1].comision, 5.0);
        QCOMPARE(c.filas[1].chip, QStringLiteral("10%"));
        // A whole percentage is written without decimals, as in the 10% above, and a fractional
        // one with two.
        QCOMPARE(comisiones::textoPorcentaje(7.5), QStringLiteral("7.50%"));
    }

    void leerComision_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<double>>("valor");
        QTest::newRow("coma") << "7,5" << std::optional<double>(7.5);
        QTest::newRow("entero") << "10" << std::optional<double>(10);
        // The shop's way: a point stands between thousands, so "7.5" is no percentage.
        QTest::newRow("punto decimal") << "7.5" << std::optional<double>();
        // Both ends of the range are accepted: 0 and 100 are valid commissions.
        QTest::newRow("cero") << "0" << std::optional<double>(0);
        QTest::newRow("cien") << "100" << std::optional<double>(100);
        QTest::newRow("más de cien") << "150" << std::optional<double>();
        QTest::newRow("negativo") << "-1" << std::optional<double>();
        QTest::newRow("texto") << "cinco" << std::optional<double>();
        QTest::newRow("vacío") << "" << std::optional<double>();
        QTest::newRow("no es un número") << "nan" << std::optional<double>();
        QTest::newRow("infinito") << "inf" << std::optional<double>();
    }
    void leerComision()
    {
        QFETCH(QString, texto);
        QFETCH(std::optional<double>, valor);
        QCOMPARE(comisiones::leerComision(texto), valor);
    }

    void pantallaYFormulario()
    {
        auto v = ventanaDePrueba(1280);
        auto* s = new ComisionesScreen(*_store, *_reloj, {}, v.get());
        v->layout()->addWidget(s);
        QCoreApplication::processEvents();
        QCOMPARE(s->textosFilas().size(), 3);
        // A row is one widget with its controls: its texts and initials are painted items.
        for (const QWidget* f : s->findChildren<QWidget*>(QStringLiteral("filaVendedor")))
            QVERIFY(f->findChildren<TEtiqueta*>().isEmpty() && f->findChildren<Initials*>().isEmpty());
        // The row's text on screen matches the one from contenido, without the progress, which is
        // not text.
        QCOMPARE(s->textosFilas().first(),
                 QStringLiteral("Luis | 1 venta · $200,00 vendido · inactivo | 10% | $20,00"));
        QCOMPARE(s->cifras()[0]->etiquetaValor()->texto(), QStringLiteral("$25,00"));
        QCOMPARE(s->cifras()[3]->etiquetaValor()->texto(), QStringLiteral("Luis"));
        QCOMPARE(s->textoTotal(), QStringLiteral("$25,00"));
        QVERIFY(s->findChild<QWidget*>(QStringLiteral("porVendedor"))
                    ->findChildren<TEtiqueta*>(QString(), Qt::FindDirectChildrenOnly)
                    .isEmpty());
        // The current month cannot go forward; one month back it can, once.
        QToolButton* siguiente = s->barraMes()->botonSiguiente();
        // March is the current month, so the forward arrow starts disabled; the clicks below go to
        // February and back and must leave it disabled again.
        QVERIFY(!siguiente->isEnabled());
        QTest::mouseClick(s->barraMes()->botonAnterior(), Qt::LeftButton);
        QCOMPARE(s->barraMes()->texto(), QStringLiteral("FEB 2026"));
        QCOMPARE(s->cifras()[3]->etiquetaValor()->texto(), QStringLiteral("Ana"));
        QVERIFY(siguiente->isEnabled());
        QTest::mouseClick(siguiente, Qt::LeftButton);
        QCOMPARE(s->barraMes()->texto(), QStringLiteral("MAR 2026"));
        QVERIFY(!siguiente->isEnabled());

        // Ana's chip opens her form; a refused text leaves it open and her percentage as it was.
        QPushButton* chip = s->chipsComision()[1];
        // The position depends on the month: Ana is second in March, behind Luis, but first in
        // February. The chip is therefore taken only once the screen is back on March.
        QTest::mouseClick(chip, Qt::LeftButton);
        auto capas = capasAbiertas(v.get());
        QCOMPARE(capas.size(), 1);
        auto* form = capas.last()->findChild<FormularioComision*>();
        QVERIFY(form);
        auto* f = qobject_cast<Formulario*>(capas.last()->panel());
        QVERIFY(f);
        QCOMPARE(f->titulo(), QStringLiteral("Comisión de Ana"));
        QCOMPARE(form->campo()->text(), QStringLiteral("5"));
        // Each refusal says why under the field.
        const std::pair<const char*, const char*> malos[] = {
            {"150", "La comisión va de 0 a 100%."},
            {"-1", "La comisión va de 0 a 100%."},
            {"nan", "Solo números"},
            {"7.5", "Usa el punto para los miles (9.000) y la coma para los decimales (12,5)"},
            {"", "Escribe la comisión."}};
        // The texts fail for different reasons, so each is checked with its own message: 150 and
        // -1 are numbers out of range, nan is no number, and 7.5 misuses the point for thousands.
        for (const auto& [malo, motivo] : malos) {
            form->campo()->setText(QString::fromUtf8(malo));
            // Saves by a direct call; a refusal must leave the layer open and the store untouched,
            // so the next text starts from the same state.
            form->guardar();
            QCOMPARE(capasAbiertas(v.get()).size(), 1);
            QCOMPARE(_store->empleado(QStringLiteral("v1"))->comision, 5.0);
            QCOMPARE(form->findChild<CampoEtiquetado*>()->error(), QString::fromUtf8(motivo));
        }
        // A quick chip only fills the field; nothing is stored until guardar runs, so the text can
        // still be changed to 7,5 afterwards.
        QTest::mouseClick(form->chips()[3], Qt::LeftButton);
        QCOMPARE(form->campo()->text(), QStringLiteral("7"));
        form->campo()->setText(QStringLiteral("7,5"));
        form->guardar();
        // Lets pending events run before the layer is expected to be gone.
        QCoreApplication::processEvents();
        QCOMPARE(_store->empleado(QStringLiteral("v1"))->comision, 7.5);
        QVERIFY(capasAbiertas(v.get()).isEmpty());
        s->recalcular();
        // The chip takes the new 7.50% but the commission stays at $5,00, since the order keeps
        // its 5%; at the new percentage it would read $7,50.
        QCOMPARE(s->textosFilas()[1], QStringLiteral("Ana Pérez | 1 venta · $100,00 vendido | 7.50% | $5,00"));
    }

    // The percentage chip speaks in the accent, in both themes.
    void chipEnAcento()
    {
        for (bool oscuro : {false, true}) {
            // The theme is set before the window is built, and the accent is read from t() under
            // that same theme, so each pass compares against its own colour.
            temaOscuro().fijar(oscuro);
            auto v = ventanaDePrueba(1280);
            auto* s = new ComisionesScreen(*_store, *_reloj, {}, v.get());
            v->layout()->addWidget(s);
            QCoreApplication::processEvents();
            const QImage img = s->chipsComision()[0]->grab().toImage();
            const QColor acento = t().acento;
            // The right half holds the label's figures only (the edit icon stands at the left).
            int cerca = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = img.width() / 2; x < img.width(); ++x) {
                    // Smoothed glyph edges blend with the background, so a pixel counts when its
                    // three channel differences add up to less than 30: 10 + 10 + 9 counts, 10 +
                    // 10 + 10 does not.
                    const QColor p = img.pixelColor(x, y);
                    if (std::abs(p.red() - acento.red()) + std::abs(p.green() - acento.green())
                            + std::abs(p.blue() - acento.blue())
                        < 30)
                        ++cerca;
                }
            QVERIFY2(cerca > 0, qPrintable(QString::number(cerca)));
        }
    }

    void sinVendedores()
    {
        // The team is emptied before the screen is built, so this covers the empty state at
        // opening, not a change while it is shown.
        _store->equipo.clear();
        auto v = ventanaDePrueba(800);
        auto* s = new ComisionesScreen(*_store, *_reloj, {}, v.get());
        v->layout()->addWidget(s);
        QVERIFY(s->muestraVacio());
        QCOMPARE(s->cifras()[3]->etiquetaValor()->texto(), QStringLiteral("—"));
    }

    void galeria_data() { filasDeGaleria(); }
    void galeria()
    {
        const auto [ancho, alto, oscuro] = filaDeGaleria();
        // One unbroken name of 100 letters shows in the images how a row copes with a text that
        // has no place to wrap.
        _store->empleado(QStringLiteral("v3"))->nombre = QString(100, u'C');
        auto v = ventanaDePrueba(ancho, alto);
        auto* s = new ComisionesScreen(*_store, *_reloj, {}, v.get());
        v->layout()->addWidget(s);
        guardarImagen(v.get(), QStringLiteral("comisiones-%1-%2").arg(ancho).arg(oscuro ? "oscuro" : "claro"));
        // The open form is pictured for a single combination, 800 wide in the light theme; the
        // dialog is closed again before the window goes.
        if (ancho == 800 && !oscuro) {
            QTest::mouseClick(s->chipsComision()[0], Qt::LeftButton);
            guardarImagen(v.get(), QStringLiteral("comisiones-formulario-%1").arg(ancho));
            cerrarDialogos(v.get());
        }
    }
};

// The class is declared in a .cpp file, so its meta-object code has to be included here, after the
// declaration.
TENDALIA_MAIN_FUENTES_PROPIAS(TstComisiones)
#include "tst_comisiones.moc"
