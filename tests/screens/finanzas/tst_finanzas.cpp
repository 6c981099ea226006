// The finances screen: every figure of its view data on small fixtures under a fixed clock (Saturday
// 15 March 2025: the month starts at local midnight of 1 March), the margin's text, the expense form's
// rules (silent check, amounts that are not numbers, dates, categories outside the seven, sorting,
// deletion) through the real form, the screen's layout rule and rows through real widgets, and pictures.

#include "data/formato.h"
#include "data/store.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "screens/finanzas/finanzas_formulario.h"
#include "screens/finanzas/finanzas_logica.h"
#include "screens/finanzas/finanzas_screen.h"
#include "data/reloj_app.h"
#include "vistas_prueba.h"
#include "widgets/desplegable.h"
#include "widgets/dialogos.h"
#include "widgets/pieza.h"
#include "widgets/elegir_fecha.h"
#include "widgets/grafico_vista.h"
#include "widgets/interruptor.h"
#include "widgets/monto.h"
#include "widgets/ui.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The hour matters as well as the day: a new expense takes 10:00 as its time, which puts it above
// one of 9:00 on the same day and above one dated at midnight.
const FechaHora kAhora = FechaHora::local(2025, 3, 15, 10, 0);

std::shared_ptr<Producto> producto(Store& s, const QString& id, double costo)
{
    // The id doubles as the name. The sale price is twice the cost, but the figures under test use
    // the price given to pedido(), so the two may differ.
    return agregar(s.productos, Producto{.id = id, .nombre = id, .costoBase = costo, .precioBase = costo * 2});
}

void pedido(Store& s, FechaHora fecha, const QString& producto, double cantidad, double precio,
            EstadoPedido estado = EstadoPedido::entregado)
{
    // The product is passed by id and need not exist in the store, which is how a deleted product
    // is set up. Ids come from the list's size: o1, o2 and so on, unique as long as nothing is
    // removed.
    agregarAlFrente(s.pedidos, Pedido{.id = QStringLiteral("o%1").arg(s.pedidos.size() + 1),
                                      .cliente = QStringLiteral("Cliente"),
                                      .fecha = fecha,
                                      .items = {ItemPedido{producto, cantidad, precio, QString(), 0}},
                                      .estado = estado});
}

std::shared_ptr<Gasto> gasto(Store& s, const QString& concepto, const QString& categoria, double monto, FechaHora fecha,
                             bool fijo = false)
{
    auto g = agregar(s.gastos, Gasto{.id = QStringLiteral("g%1").arg(s.gastos.size() + 1),
                                     .concepto = concepto,
                                     .categoria = categoria,
                                     .monto = monto,
                                     .fecha = fecha,
                                     .fijo = fijo});
    // Keeps the expenses newest first whatever order a test adds them in, because the tests read
    // front() and back() as newest and oldest. The sort is stable, so equal dates keep the order
    // they had.
    std::stable_sort(s.gastos.begin(), s.gastos.end(),
                     [](const auto& a, const auto& b) { return a->fecha > b->fecha; });
    return g;
}

// The whole view data as lines, for one comparison.
QStringList volcar(const finanzas::Contenido& c)
{
    // Flattening the data into text lets one comparison cover the figures, their order and their
    // signs, and a failed row shows the first line that differs.
    QStringList r;
    r << c.resultado.subtitulo;
    // Dividers are part of the same list but have no label or amount to compare.
    for (const auto& l : c.resultado.lineas)
        if (!l.divisor)
            r << l.etiqueta + QStringLiteral(": ") + l.monto;
    // The margin's text holds a line break between the figure and its caption; it becomes "|" so
    // that the result stays on one line.
    r << QStringLiteral("neta %1 %2 %3")
             .arg(c.resultado.neto, c.resultado.positiva ? "exito" : "peligro",
                  QString(c.resultado.margen).replace(u'\n', u'|'));
    QStringList meses;
    // The amounts go in as plain numbers, not as money text, so a month with sales of 500 and
    // expenses of 7 reads "feb 500/7".
    for (const auto& m : c.meses)
        meses << QStringLiteral("%1 %2/%3").arg(m.etiqueta).arg(m.ventas).arg(m.gastos);
    r << meses.join(QStringLiteral(", "));
    r << c.subtituloCategorias;
    // The three texts fill %1 to %3 in one call, and the two numbers then take %4 and %5. The
    // percentage already carries its own sign.
    for (const auto& e : c.categorias)
        r << QStringLiteral("%1 %2 %3 flex %4 color %5")
                 .arg(e.categoria, e.montoTexto, e.porcentaje)
                 .arg(e.flex)
                 .arg(e.color);
    r << c.subtituloRecientes;
    for (const auto& f : c.recientes)
        r << f.concepto + QStringLiteral(" | ") + f.detalle + QStringLiteral(" | ") + f.monto;
    return r;
}

// A closed form is deleted on the next turn: gone before the next one is looked for.
void olvidarCerrados() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QPushButton* boton(QWidget* v, const char* nombre) { return botonDelFormulario(v, QString::fromLatin1(nombre)); }

} // namespace

// The tests go from the inside out: contenido() and margenNeto() as plain functions, then the form
// opened by editarGasto() and driven with clicks and keys, then FinanzasScreen as a whole. They
// work on a store of their own, so a fixture holds just the records its test adds, except for the
// demo pictures.
class TstFinanzas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }
    // Runs before each data row too, so a test that builds no environment of its own still starts
    // from the fixed clock.
    void init() { EntornoPrueba::reiniciarGlobales(kAhora); }
    void cleanup() { limpiarVistas(); }

    void contenido_data()
    {
        // The number picks the fixture that contenido() builds; the strings are the lines volcar()
        // gives for it, in order.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QStringList>("esperado");
        // Six months ending with the current one, so in March the list begins in October of the
        // year before.
        const QString vacios = QStringLiteral("oct 0/0, nov 0/0, dic 0/0, ene 0/0, feb 0/0, mar 0/0");
        // With no records there are no category or expense lines at all, and a net result of zero
        // counts as "exito".
        QTest::newRow("negocio vacío") << 0
                                       << QStringList{"mar 2025",
                                                      "Ventas: $0,00",
                                                      "Costo de lo vendido: $0,00",
                                                      "Ganancia bruta: $0,00",
                                                      "Gastos operativos: $0,00",
                                                      "neta $0,00 exito 0.0%|margen neto",
                                                      vacios,
                                                      "Gastos de este mes · $0,00",
                                                      "0 registrados"};
        // Two ways of writing a minus meet here. An amount taken away in the table has a space
        // after the sign, while a negative result has none. The margin stays at 0.0% in spite of
        // the loss, because there are no sales to divide by.
        QTest::newRow("mes sin ventas con gastos")
            << 1
            << QStringList{"mar 2025",
                           "Ventas: $0,00",
                           "Costo de lo vendido: $0,00",
                           "Ganancia bruta: $0,00",
                           "Gastos operativos: − $80,00",
                           QString::fromUtf8("neta \u2212$80,00 peligro 0.0%|margen neto"),
                           "oct 0/0, nov 0/0, dic 0/0, ene 0/0, feb 0/0, mar 0/80",
                           "Gastos de este mes · $80,00",
                           "Local $80,00 100% flex 1000 color 0",
                           "1 registrados",
                           "Alquiler | Local · 1 mar 2025 · fijo | \u2212$80,00"};
        // Sales 100 at cost 50 (two units of 25), expenses 50: a net result of exactly 0 is a success.
        QTest::newRow("neta en cero") << 2
                                      << QStringList{"mar 2025",
                                                     "Ventas: $100,00",
                                                     "Costo de lo vendido: − $50,00",
                                                     "Ganancia bruta: $50,00",
                                                     "Gastos operativos: − $50,00",
                                                     "neta $0,00 exito 0.0%|margen neto",
                                                     "oct 0/0, nov 0/0, dic 0/0, ene 0/0, feb 0/0, mar 100/50",
                                                     "Gastos de este mes · $50,00",
                                                     "Luz $50,00 100% flex 1000 color 0",
                                                     "1 registrados",
                                                     "Pago de luz | Luz · 3 mar 2025 | \u2212$50,00"};
        // The last instant of February and a cancelled order stay out; a deleted product costs nothing.
        QTest::newRow("límite del mes, anulados y borrados")
            << 3
            << QStringList{"mar 2025",
                           "Ventas: $240,00",
                           "Costo de lo vendido: − $25,00",
                           "Ganancia bruta: $215,00",
                           "Gastos operativos: − $10,00",
                           "neta $205,00 exito 85.4%|margen neto",
                           "oct 0/0, nov 0/0, dic 0/0, ene 0/0, feb 500/7, mar 240/10",
                           "Gastos de este mes · $10,00",
                           "Otros $10,00 100% flex 1000 color 0",
                           "2 registrados",
                           "Caja | Otros · 1 mar 2025 | \u2212$10,00",
                           "Tarde | Otros · 28 feb 2025 | \u2212$7,00"};
    }
    // Every result is the lines above it as they read, each rounded to the cent first, and the expenses
    // are added as their rows show them: unrounded, $100,00 less $33,34 and $33,35 would read $33,32, and
    // "Local" would read $33,34 over rows of $16,67 and $16,68.
    void resultadoComoSeMuestra()
    {
        // Needed for gananciaNetaMes() below, which is given no time and has to find the same
        // month as the call that receives kAhora.
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        // The cost shows as 33.34, which leaves 66.66 of the 100 sold.
        producto(s, "arroz", 33.336);
        pedido(s, FechaHora::local(2025, 3, 2, 9), "arroz", 1, 100);
        // The two "Local" expenses show as 16.67 and 16.68, which add up to 33.35; the third
        // rounds to nothing. The net result is then 66.66 less 33.35, or 33.31.
        gasto(s, "Uno", "Local", 16.666, FechaHora::local(2025, 3, 3));
        gasto(s, "Dos", "Local", 16.676, FechaHora::local(2025, 3, 4));
        gasto(s, "Tres", "Luz", 0.004, FechaHora::local(2025, 3, 5));
        const finanzas::Contenido c = finanzas::contenido(s, kAhora);
        const QStringList r = volcar(c);
        // Only the lines that depend on rounding are looked for. On a failure the message carries
        // the missing line and the whole dump, since contains() alone would not say what was
        // there.
        for (const char* linea : {"Ventas: $100,00", "Costo de lo vendido: − $33,34", "Ganancia bruta: $66,66",
                                  "Gastos operativos: − $33,35", "Local $33,35 100% flex 1000 color 0"})
            QVERIFY2(r.contains(QString::fromUtf8(linea)),
                     qPrintable(QString::fromUtf8(linea) + u'\n' + r.join(u'\n')));
        QCOMPARE(c.resultado.neto, QStringLiteral("$33,31"));
        // The start screen's "Ganancia neta del mes" reads the same.
        QCOMPARE(fmtMoney(s.gananciaNetaMes()), c.resultado.neto);
        QCOMPARE(c.subtituloCategorias, QStringLiteral("Gastos de este mes · $33,35"));
        // The tiny one shows $0,00, without a minus, and adds nothing.
        QCOMPARE(c.categorias.back().montoTexto, QStringLiteral("$0,00"));
        // It comes first here because the list goes by date and it is the newest, while among the
        // categories it comes last because they go by amount.
        QCOMPARE(c.recientes.front().monto, QStringLiteral("$0,00"));
    }

    void contenido()
    {
        QFETCH(int, caso);
        QFETCH(QStringList, esperado);
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        // Case 0 matches none of these branches and leaves the store empty.
        if (caso == 1)
            gasto(s, "Alquiler", "Local", 80, FechaHora::local(2025, 3, 1), true);
        // Two units at 50 make sales of 100 and at a cost of 25 take 50 away; the expense of 50
        // takes the rest, so the net result is exactly 0.
        if (caso == 2) {
            producto(s, "arroz", 25);
            pedido(s, FechaHora::local(2025, 3, 2, 9), "arroz", 2, 50);
            gasto(s, "Pago de luz", "Luz", 50, FechaHora::local(2025, 3, 3, 8));
        }
        // March has one unit at 40 and two at 100, so 240 in sales. Only the rice has a known
        // cost, 25, which leaves 215; less the expense of 10, the net result is 205, and 205 / 240
        // is 85.4%. The order and the expense one second before midnight go to February's 500/7.
        if (caso == 3) {
            producto(s, "arroz", 25);
            pedido(s, FechaHora::local(2025, 2, 28, 23, 59, 59), "arroz", 1, 500);
            pedido(s, FechaHora::local(2025, 3, 1, 0, 0, 0), "arroz", 1, 40);
            pedido(s, FechaHora::local(2025, 3, 5), "arroz", 3, 90, EstadoPedido::cancelado);
            pedido(s, FechaHora::local(2025, 3, 6), "borrado", 2, 100);
            gasto(s, "Tarde", "Otros", 7, FechaHora::local(2025, 2, 28, 23, 59, 59));
            gasto(s, "Caja", "Otros", 10, FechaHora::local(2025, 3, 1));
        }
        QCOMPARE(volcar(finanzas::contenido(s, kAhora)), esperado);
    }

    // Eight categories: the eighth takes the first colour again; a tiny share still gets a segment; a
    // category outside the form's seven keeps its own text; last month's expenses only reach the list.
    void categorias()
    {
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        const QStringList nombres{"Local",         "Servicios", "Insumos", "Marketing",
                                  "Mantenimiento", "Nómina",    "Otros",   "Viajes"};
        // The amounts fall from 1000 to 300 in steps of 100, so the order by amount is the order
        // of the names, and an index below points to a known category.
        for (int i = 0; i < nombres.size(); ++i)
            gasto(s, QStringLiteral("g%1").arg(i), nombres[i], 1000 - i * 100, FechaHora::local(2025, 3, 2 + i));
        // Joins the "Local" already there instead of starting a category, which makes that total
        // 1000.01.
        gasto(s, "Chicle", "Local", 0.01, FechaHora::local(2025, 3, 10));
        gasto(s, "Mínimo", "Propinas", 0.01, FechaHora::local(2025, 3, 11));
        gasto(s, "Viejo", "Antiguo", 999, FechaHora::local(2025, 2, 10));
        const auto c = finanzas::contenido(s, kAhora);
        // The eight names plus "Propinas"; "Antiguo" belongs to February and is not counted.
        QCOMPARE(int(c.categorias.size()), 9);
        QCOMPARE(c.categorias[7].categoria, QStringLiteral("Viajes"));
        // The colours are numbered from 0 and there are seven, so index 7 starts again at 0.
        QCOMPARE(c.categorias[7].color, 0);
        QCOMPARE(c.categorias[8].categoria, QStringLiteral("Propinas"));
        // A full share is 1000, and 0.01 out of about 5200 would round to 0. The least value of 1
        // keeps the segment on the bar although its percentage reads 0%.
        QCOMPARE(c.categorias[8].flex, 1);
        QCOMPARE(c.categorias[8].porcentaje, QStringLiteral("0%"));
        QCOMPARE(c.categorias[0].monto, 1000.01);
        for (const auto& e : c.categorias)
            QVERIFY(e.categoria != QStringLiteral("Antiguo"));
        // Eleven expenses in all fit in the list, so the oldest one is still there, at the end.
        QCOMPARE(c.recientes.back().concepto, QStringLiteral("Viejo"));
    }

    void veinteGastos()
    {
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        // The dates run from 1 to 20 January, two months before the clock, so the list is not
        // limited to the current month.
        for (int i = 0; i < 20; ++i)
            gasto(s, QStringLiteral("g%1").arg(i), "Otros", 1, FechaHora::local(2025, 1, 1 + i));
        const auto c = finanzas::contenido(s, kAhora);
        // The list stops at the 15 newest, while the subtitle still counts all 20.
        QCOMPARE(int(c.recientes.size()), 15);
        QCOMPARE(c.subtituloRecientes, QStringLiteral("20 registrados"));
        QCOMPARE(c.recientes.front().concepto, QStringLiteral("g19"));
    }

    void margen_data()
    {
        QTest::addColumn<double>("neta");
        QTest::addColumn<double>("ventas");
        QTest::addColumn<QString>("esperado");
        // Without sales the margin is 0.0 whatever the loss, so nothing is divided by zero.
        QTest::newRow("sin ventas") << -50.0 << 0.0 << "0.0";
        QTest::newRow("positivo") << 12.5 << 100.0 << "12.5";
        // A margin of exactly 1.25 lies halfway between two results. It goes up to 1.3, where
        // rounding halves to the even digit would give 1.2.
        QTest::newRow("mitad sube") << 1.25 << 100.0 << "1.3";
        QTest::newRow("negativo") << -5.33 << 100.0 << "-5.3";
        // Rounding a small negative number to one decimal can leave "-0.0"; the text must drop
        // that sign.
        QTest::newRow("casi cero negativo, sin signo") << -0.04 << 100.0 << "0.0";
        // A figure that is not a number must not reach the screen as "nan".
        QTest::newRow("NaN") << qQNaN() << 100.0 << "0.0";
        QTest::newRow("ventas infinitas") << 1.0 << qInf() << "0.0";
    }
    void margen()
    {
        QFETCH(double, neta);
        QFETCH(double, ventas);
        QFETCH(QString, esperado);
        QCOMPARE(finanzas::margenNeto(neta, ventas), esperado);
    }

    // ---- The expense form's rules ----------------------------------------------------------------------

    void valido_data()
    {
        QTest::addColumn<QString>("concepto");
        QTest::addColumn<QString>("monto");
        QTest::addColumn<bool>("valido");
        QTest::newRow("bien") << "Luz"
                              << "12,50" << true;
        QTest::newRow("concepto en blanco") << "   "
                                            << "12,50" << false;
        QTest::newRow("monto en cero") << "Luz"
                                       << "0,00" << false;
        // 400 nines are all digits, but the value is beyond the largest double, about 1.8e308, so
        // it can't be read as a finite amount and has to be refused.
        QTest::newRow("monto que no es un número") << "Luz" << QString(400, u'9') << false;
        QTest::newRow("sin dígitos") << "Luz"
                                     << "abc" << false;
    }
    void valido()
    {
        QFETCH(QString, concepto);
        QFETCH(QString, monto);
        QFETCH(bool, valido);
        EntornoPrueba entorno;
        Store s{Store::Semilla::ninguna};
        // The amount goes in as the text of the field, because reading it is part of what is
        // tested.
        finanzas::Datos d{concepto, monto, QStringLiteral("Local"), kAhora, false};
        QCOMPARE(finanzas::valido(d), valido);
        // The null pointer stands for a new expense. guardar() is called even for bad data: it
        // must refuse by itself, giving back null and leaving the list empty, and not count on the
        // form having called valido() first.
        const auto g = finanzas::guardar(s, nullptr, d);
        QCOMPARE(bool(g), valido);
        QCOMPARE(s.gastos.size(), std::size_t(valido ? 1 : 0));
        for (const auto& x : s.gastos)
            QVERIFY(std::isfinite(x->monto) && x->monto > 0);
    }

    void fechas_data()
    {
        QTest::addColumn<QDate>("elegida");
        QTest::addColumn<QDate>("guardada");
        QTest::newRow("un día") << QDate(2025, 3, 9) << QDate(2025, 3, 9);
        // A date out of range is moved to the nearest limit instead of being refused: 1 May 1999
        // becomes 1 January 2020.
        QTest::newRow("antes de 2020") << QDate(1999, 5, 1) << QDate(2020, 1, 1);
        // The upper limit is the first day of 2100, not its last.
        QTest::newRow("después de 2100") << QDate(2200, 5, 1) << QDate(2100, 1, 1);
    }
    void fechas()
    {
        QFETCH(QDate, elegida);
        QFETCH(QDate, guardada);
        const FechaHora f = finanzas::fechaElegida(elegida);
        // A chosen day has no time of its own, so it becomes local midnight.
        QCOMPARE(f, FechaHora::local(guardada.year(), guardada.month(), guardada.day()));
        QCOMPARE(f.hora(), 0);
    }

    // ---- The form, through its widgets -----------------------------------------------------------------

    // A new expense keeps the time of day it was opened at; a picked day carries its midnight; both sort by
    // their whole date.
    void nuevoGasto()
    {
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        gasto(s, "Antes", "Local", 5, FechaHora::local(2025, 3, 15, 9));
        auto v = ventanaDePrueba(1280);
        // Counts the store's change signal: none may come from a refused save, and exactly one
        // from a good one.
        QSignalSpy avisos(&s, &Store::cambio);
        auto tarea = editarGasto(v.get(), s);
        // Two widgets are involved: the general frame with the title, and inside it the form with
        // the expense's own fields.
        auto* f = v->findChild<Formulario*>();
        QCOMPARE(f->titulo(), QStringLiteral("Registrar gasto"));
        auto* form = f->findChild<FormularioGasto*>();
        QCOMPARE(form->campoMonto()->text(), QStringLiteral("0,00"));
        QCOMPARE(form->categoria()->currentText(), QStringLiteral("Local"));
        QCOMPARE(form->botonFecha()->text(), QStringLiteral("15 mar 2025"));
        QVERIFY(!form->botonEliminar());
        QVERIFY(!form->interruptorFijo()->isChecked());

        // Blank concept, then no amount: nothing happens and nothing is said.
        QTest::keyClicks(form->campoConcepto(), QStringLiteral("   "));
        // The amount is valid here, so the blank concept is the only reason left for the refusal.
        QTest::keyClicks(form->campoMonto(), QStringLiteral("1250"));
        QTest::mouseClick(boton(v.get(), "formAccion"), Qt::LeftButton);
        QVERIFY(!tarea.isReady());
        // Now the other way round, a good concept with no amount. The spaces around the word must
        // be gone once it is saved.
        form->campoConcepto()->setText(QStringLiteral("  Pintura  "));
        form->campoMonto()->setText(QStringLiteral("0,00"));
        QTest::mouseClick(boton(v.get(), "formAccion"), Qt::LeftButton);
        QVERIFY(!tarea.isReady());
        QCOMPARE(avisos.size(), 0);
        QVERIFY(toastVisible(v.get()).isEmpty());

        // Digits fill the field from the cents upwards, so typing 1250 reads 12,50.
        QTest::keyClicks(form->campoMonto(), QStringLiteral("1250"));
        QCOMPARE(form->campoMonto()->text(), QStringLiteral("12,50"));
        form->categoria()->setCurrentIndex(3);
        // Qt sends activated() only when the user picks an entry, not when code sets the index, so
        // the test sends it itself. Index 3 is "Marketing".
        Q_EMIT form->categoria()->activated(3);
        form->interruptorFijo()->setChecked(true);
        QTest::mouseClick(boton(v.get(), "formAccion"), Qt::LeftButton);
        QVERIFY(tarea.isReady());
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(s.gastos.size(), std::size_t(2));
        // The new expense, at 10:00, sorts above the one of 9:00.
        const auto g = s.gastos.front();
        QCOMPARE(g->concepto, QStringLiteral("Pintura"));
        QCOMPARE(g->monto, 12.5);
        QCOMPARE(g->categoria, QStringLiteral("Marketing"));
        QCOMPARE(g->fecha, kAhora);
        QVERIFY(g->fijo);
        QVERIFY(!g->id.isEmpty());
        olvidarCerrados();

        // A picked day: its midnight, so it sorts below the expense of 9:00 that day.
        auto tarea2 = editarGasto(v.get(), s);
        auto* form2 = v->findChild<FormularioGasto*>();
        form2->campoConcepto()->setText(QStringLiteral("Medianoche"));
        form2->campoMonto()->setText(QStringLiteral("1,00"));
        // The same day the form already shows, picked anew: the button's text stays the same, but
        // the time goes from 10:00 to midnight.
        form2->setDia(QDate(2025, 3, 15));
        QCOMPARE(form2->botonFecha()->text(), QStringLiteral("15 mar 2025"));
        QTest::mouseClick(boton(form2, "formAccion"), Qt::LeftButton);
        QVERIFY(tarea2.isReady());
        QStringList orden;
        for (const auto& x : s.gastos)
            orden << x->concepto;
        QCOMPARE(orden, QStringList({"Pintura", "Antes", "Medianoche"}));
    }

    // The picker stays within 2020 to 2100; dismissing it changes nothing.
    void selectorDeFecha()
    {
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        auto v = ventanaDePrueba(1280);
        auto tarea = editarGasto(v.get(), s);
        auto* form = v->findChild<FormularioGasto*>();
        QTest::mouseClick(form->botonFecha(), Qt::LeftButton);
        // Searched from the window because the picker is a layer of its own; closing it must leave
        // the expense form underneath open.
        auto* selector = v->findChild<SelectorFecha*>();
        QVERIFY(selector);
        QCOMPARE(selector->calendario()->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(selector->calendario()->maximumDate(), QDate(2100, 1, 1));
        QCOMPARE(selector->calendario()->selectedDate(), QDate(2025, 3, 15));
        // Goes from the picker to the frame that holds it, so that the picker is dismissed and not
        // the expense form.
        Formulario::de(selector)->cerrar();
        QCoreApplication::processEvents();
        QCOMPARE(form->botonFecha()->text(), QStringLiteral("15 mar 2025"));
        // The button shows only the day, so this is the check that matters: the date still has its
        // 10:00, where a pick of the same day would have made it midnight.
        QCOMPARE(form->datos().fecha, kAhora);
        cerrarDialogos(v.get());
    }

    // A category outside the seven shows "Otros" and is kept on save; a changed date then cancelled leaves
    // the record as it was; an older date moves it down the list.
    void editarGastoExistente()
    {
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        // Added first, so its id is "g1"; the save is later checked to have kept it.
        auto viaje = gasto(s, "Viaje", "Viáticos", 30, FechaHora::local(2025, 3, 14, 18));
        gasto(s, "Otro", "Local", 5, FechaHora::local(2025, 3, 10));
        auto v = ventanaDePrueba(1280);

        auto cancelada = editarGasto(v.get(), s, viaje);
        auto* form = v->findChild<FormularioGasto*>();
        QCOMPARE(v->findChild<Formulario*>()->titulo(), QStringLiteral("Editar gasto"));
        QCOMPARE(form->categoria()->currentText(), QStringLiteral("Otros"));
        QCOMPARE(form->campoMonto()->text(), QStringLiteral("30,00"));
        // The new date lives in the form until it is saved. Closing the form drops it, and the
        // record keeps 14 March at 18:00.
        form->setDia(QDate(2025, 1, 2));
        cerrarDialogos(v.get());
        QVERIFY(cancelada.isReady());
        QCOMPARE(viaje->fecha, FechaHora::local(2025, 3, 14, 18));
        olvidarCerrados();

        auto tarea = editarGasto(v.get(), s, viaje);
        form = v->findChild<FormularioGasto*>();
        // 1 March is older than the other expense of 10 March, so after the save this one must be
        // last.
        form->setDia(QDate(2025, 3, 1));
        QTest::mouseClick(boton(v.get(), "formAccion"), Qt::LeftButton);
        QVERIFY(tarea.isReady());
        // The form showed "Otros", but nobody picked it, so the record's own text stays.
        QCOMPARE(viaje->categoria, QStringLiteral("Viáticos"));
        QCOMPARE(viaje->id, QStringLiteral("g1"));
        // Compares pointers: the record is edited in place and moved, not replaced by a copy.
        QCOMPARE(s.gastos.back(), viaje);
    }

    void eliminarSinPregunta()
    {
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        auto g = gasto(s, "Luz", "Servicios", 30, FechaHora::local(2025, 3, 14));
        auto v = ventanaDePrueba(1280);
        QSignalSpy avisos(&s, &Store::cambio);
        auto tarea = editarGasto(v.get(), s, g);
        QTest::mouseClick(v->findChild<FormularioGasto*>()->botonEliminar(), Qt::LeftButton);
        // A single click completes the task. No layer is open afterwards, neither the form nor a
        // question about deleting.
        QVERIFY(tarea.isReady());
        QVERIFY(s.gastos.empty());
        QCOMPARE(avisos.size(), 1);
        QVERIFY(capasAbiertas(v.get()).isEmpty());
    }

    // ---- The screen ------------------------------------------------------------------------------------

    void dosColumnas_data() { filasDeDosColumnas(); }
    void dosColumnas()
    {
        QFETCH(int, ancho);
        QFETCH(bool, dos);
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        gasto(s, "Luz", "Servicios", 30, FechaHora::local(2025, 3, 14));
        RelojApp reloj;
        auto v = ventanaConBarra(ancho, 1400);
        auto* f = new FinanzasScreen(s, reloj, v.get());
        v->layout()->addWidget(f);
        // The layout is applied when events run; before that the positions read below would mean
        // nothing.
        QCoreApplication::processEvents();
        QCOMPARE(f->dosColumnas(), dos);
        auto* resultado = f->findChild<QWidget*>(QStringLiteral("tarjetaResultado"));
        auto* barras = f->findChild<QWidget*>(QStringLiteral("tarjetaVentasGastos"));
        auto* lista = f->findChild<QWidget*>(QStringLiteral("tarjetaGastos"));
        auto* cats = f->findChild<QWidget*>(QStringLiteral("tarjetaCategorias"));
        // The two upper cards share a top edge exactly when the screen has two columns.
        QCOMPARE(resultado->y() == barras->y(), dos);
        if (dos) {
            QCOMPARE(resultado->height(), barras->height());
            QVERIFY(lista->x() < cats->x());
        } else {
            // Narrow: the categories come before the list.
            QVERIFY(cats->y() < lista->y());
            QVERIFY(barras->y() < cats->y());
        }
    }

    // What a user sees: the figures, the bars, the rows; a row opens its form, the header's button a new
    // one; a save refreshes the screen.
    void pantalla()
    {
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        // Makes this store the one Store::i() gives. It is a local variable, so the last line of
        // the test takes it out again before it is destroyed.
        Store::instalar(&s);
        producto(s, "arroz", 25);
        // March sells two units at 50, at a cost of 25 each: 100 less 50. The expenses of 80 and
        // 20 take 100 more, so the net result is -50 and the margin -50%. The January order only
        // shows in the bars.
        pedido(s, FechaHora::local(2025, 3, 2, 9), "arroz", 2, 50);
        pedido(s, FechaHora::local(2025, 1, 2, 9), "arroz", 1, 30);
        gasto(s, "Alquiler", "Local", 80, FechaHora::local(2025, 3, 1), true);
        gasto(s, "Luz", "Servicios", 20, FechaHora::local(2025, 3, 3));
        RelojApp reloj;
        auto v = ventanaDePrueba(1280, 1400);
        auto* f = new FinanzasScreen(s, reloj, v.get());
        v->layout()->addWidget(f);
        QCoreApplication::processEvents();
        // Finds the text again on each call, so it can also be used after a refresh has rebuilt
        // the rows.
        auto texto = [&](const char* nombre) {
            return buscarPieza<PiezaTexto>(f, QString::fromLatin1(nombre))->texto();
        };
        QCOMPARE(texto("linea0"), QStringLiteral("$100,00"));
        QCOMPARE(texto("linea1"), QString::fromUtf8("\u2212 $50,00"));
        QCOMPARE(texto("neto"), QString::fromUtf8("\u2212$50,00"));
        QCOMPARE(texto("margenNeto"), QStringLiteral("-50.0%\nmargen neto"));
        const auto barras = f->grafico()->geometriaActual().barras.barras;
        // Six months with two bars each, sales before expenses and the oldest month first. March
        // is therefore 10 and 11, and January's sales are 6.
        QCOMPARE(int(barras.size()), 12);
        QCOMPARE(barras[10].valor, 100.0);
        QCOMPARE(barras[11].valor, 100.0);
        QCOMPARE(barras[6].valor, 30.0);
        // The top of the scale stays above the tallest bar, which is 100.
        QCOMPARE(f->grafico()->geometriaActual().barras.tope, 116.0);
        auto filas = f->findChildren<QWidget*>(QStringLiteral("filaGasto"));
        QCOMPARE(filas.size(), 2);
        QCOMPARE(f->findChildren<QWidget*>(QStringLiteral("filaCategoria")).size(), 2);

        // The rows go newest first, so the second one is "Alquiler" of 1 March, below "Luz" of 3
        // March.
        QTest::mouseClick(filas[1], Qt::LeftButton);
        auto* form = v->findChild<FormularioGasto*>();
        QVERIFY(form);
        QCOMPARE(form->campoConcepto()->text(), QStringLiteral("Alquiler"));
        QVERIFY(form->interruptorFijo()->isChecked());
        cerrarDialogos(v.get());
        olvidarCerrados();

        QTest::mouseClick(boton(f, "registrarGasto"), Qt::LeftButton);
        form = v->findChild<FormularioGasto*>();
        QCOMPARE(v->findChild<Formulario*>()->titulo(), QStringLiteral("Registrar gasto"));
        form->campoConcepto()->setText(QStringLiteral("Internet"));
        form->campoMonto()->setText(QStringLiteral("10,00"));
        QTest::mouseClick(boton(form, "formAccion"), Qt::LeftButton);
        // A save does not rebuild the screen at once; it leaves a refresh pending on a timer.
        QVERIFY(f->refresco().pendiente());
        // Fires that timer by hand, so the refresh runs now and the test need not wait for it.
        QMetaObject::invokeMethod(&f->refresco().turno, "timeout");
        QCOMPARE(f->findChildren<QWidget*>(QStringLiteral("filaGasto")).size(), 3);
        // The expenses were 80 and 20; with the new 10 the line reads 110.
        QCOMPARE(texto("linea4"), QString::fromUtf8("\u2212 $110,00"));
        Store::instalar(nullptr);
    }

    // A business without sales or expenses reads no minus anywhere: nothing taken away is "$0,00".
    void vacioSinMenos()
    {
        EntornoPrueba entorno(kAhora);
        Store s{Store::Semilla::ninguna};
        RelojApp reloj;
        auto v = ventanaDePrueba(1280, 1300);
        auto* f = new FinanzasScreen(s, reloj, v.get());
        v->layout()->addWidget(f);
        QCoreApplication::processEvents();
        // The numbering counts the dividers as well, so the four amounts are 0, 1, 3 and 4.
        for (const char* nombre : {"linea0", "linea1", "linea3", "linea4", "neto"}) {
            const QString t = buscarPieza<PiezaTexto>(f, QString::fromLatin1(nombre))->texto();
            QCOMPARE(t, QStringLiteral("$0,00"));
        }
        QCOMPARE(buscarPieza<PiezaTexto>(f, QStringLiteral("margenNeto"))->texto(),
                 QStringLiteral("0.0%\nmargen neto"));
    }

    void galeria_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("alto");
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<QString>("datos");
        // Two sizes, two themes and three sets of data make twelve rows. The narrow window is
        // twice as tall because its cards stand in a single column.
        for (const auto& [ancho, alto] : {std::pair{1280, 1300}, std::pair{420, 2600}})
            for (bool oscuro : {false, true})
                for (const char* datos : {"demo", "vacio", "largo"})
                    QTest::addRow("%d %s %s", ancho, oscuro ? "oscuro" : "claro", datos)
                        << ancho << alto << oscuro << QString::fromLatin1(datos);
    }
    void galeria()
    {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        QFETCH(bool, oscuro);
        QFETCH(QString, datos);
        EntornoPrueba entorno(kAhora);
        Store s{datos == u"demo" ? Store::Semilla::demo : Store::Semilla::ninguna};
        // Text of 100 wide letters with no place to break, and amounts in the millions, put the
        // most strain on the rows.
        if (datos == u"largo") {
            producto(s, "arroz", 25);
            pedido(s, FechaHora::local(2025, 3, 2, 9), "arroz", 4, 50);
            const QString largo = QString(100, u'M');
            for (int i = 0; i < 3; ++i)
                gasto(s, largo, largo, 1234567.89 / (i + 1), FechaHora::local(2025, 3, 2 + i), i == 0);
        }
        // The theme is set before any widget is built and before t() is read for the background,
        // so the whole picture has the same colours.
        temaOscuro().fijar(oscuro);
        RelojApp reloj;
        auto v = ventanaDePrueba(ancho, alto);
        v->setAutoFillBackground(true);
        QPalette pal = v->palette();
        pal.setColor(QPalette::Window, t().fondo);
        v->setPalette(pal);
        auto* f = new FinanzasScreen(s, reloj, v.get());
        v->layout()->addWidget(f);
        QCoreApplication::processEvents();
        const auto barras = f->grafico()->geometriaActual().barras.barras;
        // Puts the pointer on the bar of March's sales, index 10 as in pantalla(), so the picture
        // is taken with the mouse over the chart.
        QTest::mouseMove(f->grafico(), barras[10].caja.center().toPoint());
        guardarImagen(v.get(), QStringLiteral("finanzas-%1-%2-%3").arg(ancho).arg(oscuro ? "oscuro" : "claro", datos));
        // The empty store has no expense to open, and front() on an empty list is undefined.
        if (datos != u"vacio") {
            auto tarea = editarGasto(v.get(), s, s.gastos.front());
            guardarImagen(v.get(),
                          QStringLiteral("finanzas-gasto-%1-%2-%3").arg(ancho).arg(oscuro ? "oscuro" : "claro", datos));
            cerrarDialogos(v.get());
            olvidarCerrados();
        }
    }
};

TENDALIA_MAIN_FUENTES_PROPIAS(TstFinanzas)
#include "tst_finanzas.moc"
