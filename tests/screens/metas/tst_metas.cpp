// Goals: the value texts, the ring's colour and centre at the 60 % and 99.6 % edges, the status line's
// days (due today, overdue, reached after the due date), the first goal following the month's sales
// whatever its unit, the header's count, the form's validation and its reading of numbers the shop's way, the
// proposed due date, editing, deleting; pictures of the screen and the form.

#include "data/reloj_app.h"
#include "data/store.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "screens/metas/metas_formulario.h"
#include "screens/metas/metas_logica.h"
#include "screens/metas/metas_screen.h"
#include "vistas_prueba.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/ui.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Checks the goals at two levels: the functions that turn a Store into cards, texts and stored
// goals, and the real screen and form driven through their fields and buttons. Each test fills an
// unseeded Store by hand, so the goals and sales in it are the ones its expectations name. The
// clock is put back to kAhora before each test; the date the form proposes and the month whose
// sales count follow from it. Methods ending in _data supply the rows for the test of the same
// name, and FechaHora is declared as a metatype so that rows can carry dates.
Q_DECLARE_METATYPE(FechaHora)

namespace {

// The id is made from the title, so two goals in one Store need different titles to stay distinct.
// Mind the order of the two doubles, target first and current value second: swapped, they still
// compile.
std::shared_ptr<Meta> meta(const QString& titulo, const QString& unidad, double objetivo, double actual,
                           FechaHora vence)
{
    return registro(Meta{.id = QStringLiteral("me-") + titulo,
                         .titulo = titulo,
                         .unidad = unidad,
                         .objetivo = objetivo,
                         .actual = actual,
                         .vence = vence});
}

// A sale with a single item of quantity 1, so that it adds exactly monto to the sales. The id
// comes from the amount (6000 gives pe-6000), so two sales in one Store need different amounts;
// numero is 1 for all of them.
std::shared_ptr<Pedido> venta(double monto, FechaHora fecha)
{
    auto p = std::make_shared<Pedido>();
    p->id = QStringLiteral("pe-%1").arg(monto);
    p->numero = 1;
    p->fecha = fecha;
    p->items.push_back({QStringLiteral("x"), 1, monto});
    return p;
}

// The hour matters as well as the day: the days left in the expected texts are whole 24-hour spans
// counted from 10:00. To 31 March at midnight there are 16 days and 14 hours, which reads "16
// días" although the calendar dates are 17 apart.
const FechaHora kAhora = FechaHora::local(2026, 3, 14, 10, 0);

} // namespace

// Holds no fields: each test builds its own Store and window, so a test can be run alone or moved
// without changing its result.
class TstMetas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }
    // Runs before each test and each data row, so no row sees the clock another one left. The form
    // is given no time: the 31 March it proposes comes from the clock set here.
    void init() { EntornoPrueba::reiniciarGlobales(kAhora); }
    // QtTest calls this after a failed check too, when the test function has returned early,
    // perhaps with its form still open.
    void cleanup() { limpiarVistas(); }

    void tarjeta_data()
    {
        QTest::addColumn<double>("objetivo");
        QTest::addColumn<double>("actual");
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<FechaHora>("vence");
        // The tone travels as int, so that the enum needs no metatype of its own; tarjeta() casts
        // the card's tone the same way before comparing.
        QTest::addColumn<int>("tono");
        QTest::addColumn<QString>("centro");
        QTest::addColumn<QString>("avance");
        QTest::addColumn<QString>("estado");
        const auto t = [](Tono x) { return int(x); };
        // Exactly 60 % still has the warning tone; the next row, one point higher, has the accent.
        // What is missing is target minus current, 100 - 60 = 40.
        QTest::newRow("60 %: aviso") << 100.0 << 60.0 << "órdenes" << FechaHora::local(2026, 3, 31) << t(Tono::aviso)
                                     << "60%"
                                     << "60 órdenes de 100 órdenes"
                                     << "Faltan 40 órdenes · 16 días";
        QTest::newRow("61 %: acento") << 100.0 << 61.0 << "órdenes" << FechaHora::local(2026, 3, 31) << t(Tono::acento)
                                      << "61%"
                                      << "61 órdenes de 100 órdenes"
                                      << "Faltan 39 órdenes · 16 días";
        // 996 of 1000 is 99.6 %, which the centre rounds to "100%", yet the goal is $4 short.
        // Reaching a goal has to be decided on the amounts, since the rounded percentage would
        // give this one the trophy. The due date is 26 hours ahead, one whole day.
        QTest::newRow("99.6 %: not reached")
            << 1000.0 << 996.0 << "$" << FechaHora::local(2026, 3, 15, 12) << t(Tono::acento) << "100%"
            << "$996 de $1.000"
            << "Faltan $4 · 1 días";
        // Midnight of today is already 10 hours past at 10:00. That is less than a whole day, so
        // the card counts 0 days and does not call the goal overdue. The empty unit still leaves
        // its separating blank, hence the double space in the expected text.
        QTest::newRow("due today at midnight")
            << 10.0 << 1.0 << "" << FechaHora::local(2026, 3, 14) << t(Tono::aviso) << "10%"
            << "1  de 10 "
            << "Faltan 9  · 0 días";
        // 13 March at 9:00 lies 25 hours back, more than one whole day, and that is what turns the
        // status to overdue.
        QTest::newRow("overdue") << 10.0 << 1.0 << "u" << FechaHora::local(2026, 3, 13, 9) << t(Tono::aviso) << "10%"
                                 << "1 u de 10 u"
                                 << "Venció";
        // Being reached goes before being overdue: the date is over two months past and the status
        // still celebrates. The centre is empty because a reached ring has no percentage text.
        QTest::newRow("reached after due")
            << 10.0 << 12.0 << "u" << FechaHora::local(2026, 1, 1) << t(Tono::exito) << ""
            << "12 u de 10 u"
            << "¡Cumplida! 🎉";
        // A target of 0 gives no ratio to divide, so the ring stays at 0% and the goal is not
        // reached although 5 is more than 0.
        QTest::newRow("target 0 from data")
            << 0.0 << 5.0 << "u" << FechaHora::local(2026, 3, 31) << t(Tono::aviso) << "0%"
            << "5 u de 0 u"
            << "Faltan -5 u · 16 días";
    }
    void tarjeta()
    {
        QFETCH(double, objetivo);
        QFETCH(double, actual);
        QFETCH(QString, unidad);
        QFETCH(FechaHora, vence);
        Store s(Store::Semilla::ninguna);
        // The first goal follows the sales: the case under test is the second.
        s.metas = {meta(QStringLiteral("Ventas"), QStringLiteral("$"), 9000, 0, vence),
                   meta(QStringLiteral("Caso"), unidad, objetivo, actual, vence)};
        const auto v = metas::tarjetas(s, kAhora);
        QCOMPARE(v.size(), std::size_t(2));
        const metas::Tarjeta& t = v[1];
        QTEST(int(t.tonoAnillo), "tono");
        QTEST(t.centro, "centro");
        QTEST(t.avance, "avance");
        QTEST(t.estado, "estado");
        // This short formula holds for the rows above, whose targets are 0 or well over one
        // displayed unit. A target between the two, such as $0,40, follows the stricter rule
        // tested in objetivoQueSeMuestraComoCero().
        QCOMPARE(t.cumplida, objetivo > 0 && actual >= objetivo);
    }

    // A target that its own texts show as nothing ("$0", "0.00") is no target: the card neither reads
    // "$50 de $0 · ¡Cumplida!" nor counts it reached, and the form does not store one.
    void objetivoQueSeMuestraComoCero_data()
    {
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<double>("objetivo");
        QTest::addColumn<double>("actual");
        QTest::addColumn<bool>("cumplida");
        QTest::addColumn<QString>("centro");
        QTest::newRow("$0,001") << "$" << 0.001 << 50.0 << false << "0%";
        QTest::newRow("$0,40 se ve $0") << "$" << 0.4 << 50.0 << false << "0%";
        // Rounding the text is not the test: 0.99 is displayed as "$1" and is still refused,
        // because the limit is one whole unit of what the card can show, 1 for dollars and 0.01
        // for other units.
        QTest::newRow("$0,99 se ve $1") << "$" << 0.99 << 50.0 << false << "0%";
        QTest::newRow("$1") << "$" << 1.0 << 50.0 << true << "";
        QTest::newRow("0.004 kg se ve 0.00") << "kg" << 0.004 << 50.0 << false << "0%";
        QTest::newRow("0.01 kg") << "kg" << 0.01 << 50.0 << true << "";
        // From the smallest accepted target on, the percentage is worked out as usual: 0.005 of
        // 0.01 is 50%.
        QTest::newRow("0.01 kg a medias") << "kg" << 0.01 << 0.005 << false << "50%";
    }
    void objetivoQueSeMuestraComoCero()
    {
        QFETCH(QString, unidad);
        QFETCH(double, objetivo);
        QFETCH(double, actual);
        QFETCH(bool, cumplida);
        Store s(Store::Semilla::ninguna);
        s.metas = {meta(QStringLiteral("Ventas"), QStringLiteral("$"), 9000, 0, FechaHora::local(2026, 3, 31)),
                   meta(QStringLiteral("Caso"), unidad, objetivo, actual, FechaHora::local(2026, 3, 31))};
        const auto v = metas::tarjetas(s, kAhora);
        QCOMPARE(v[1].cumplida, cumplida);
        QTEST(v[1].centro, "centro");
        QCOMPARE(v[1].estado == QStringLiteral("¡Cumplida! 🎉"), cumplida);
        // The first goal stands at 0 of 9000 and adds nothing, so the count is 1 or 0 by the
        // second goal alone.
        QCOMPARE(metas::subtitulo(s),
                 cumplida ? QStringLiteral("1 de 2 cumplidas") : QStringLiteral("0 de 2 cumplidas"));

        // The form: refused below one unit of what the card shows, as a target of 0 is.
        // Typed with whichever decimal sign the form reads.
        const QString punto = QString::number(objetivo, 'g', QLocale::FloatingPointShortest);
        // The reader takes a point as a thousands mark, so 0.4 has to be typed as "0,4". The
        // pointed text is kept when it already reads back as the same number, as "1" does.
        QString texto = punto;
        texto.replace(u'.', u',');
        if (metas::leerNumero(punto) == objetivo)
            texto = punto;
        // Makes sure the number is readable first; otherwise a refusal below could come from the
        // text and would prove nothing about the limit.
        QCOMPARE(metas::leerNumero(texto), objetivo);
        // The unit is padded with blanks on purpose. It has to be trimmed before the limit is
        // chosen: " $ " taken for some other unit would get the 0.01 limit and let a target of
        // $0,40 through.
        const metas::Datos d{.titulo = QStringLiteral("Meta"),
                             .objetivo = texto,
                             .actual = QStringLiteral("0"),
                             .unidad = QStringLiteral(" %1 ").arg(unidad),
                             .vence = FechaHora::local(2026, 3, 31)};
        // A null goal means a new one, so success shows twice: in the returned value and in the
        // list growing from two goals to three.
        const auto guardada = metas::guardar(s, nullptr, d);
        QCOMPARE(bool(guardada), objetivo >= (unidad == u"$" ? 1.0 : 0.01));
        QCOMPARE(s.metas.size(), guardada ? std::size_t(3) : std::size_t(2));
    }

    // The month's sales goal with a target of $0,001 and sales of $50 this month.
    void metaDeVentasDeCasiNada()
    {
        Store s(Store::Semilla::ninguna);
        s.pedidos = {venta(50, FechaHora::local(2026, 3, 2))};
        s.metas = {
            meta(QStringLiteral("Ventas del mes"), QStringLiteral("$"), 0.001, 0, FechaHora::local(2026, 3, 31))};
        // Writes the month's sales into the first goal, replacing its current value of 0 with 50.
        // It has to come before tarjetas(), which reads the goal as it stands in the Store.
        metas::fijarVentasDelMes(s);
        const auto v = metas::tarjetas(s, kAhora);
        QCOMPARE(v[0].avance, QStringLiteral("$50 de $0"));
        QVERIFY(!v[0].cumplida);
        QCOMPARE(v[0].tonoAnillo, Tono::aviso);
        QVERIFY(v[0].estado != QStringLiteral("¡Cumplida! 🎉"));
        QCOMPARE(metas::subtitulo(s), QStringLiteral("0 de 1 cumplidas"));
    }

    // Building the screen is enough to bring the first goal up to date; nothing here calls
    // fijarVentasDelMes().
    void primeraMetaSigueLasVentas()
    {
        Store s(Store::Semilla::ninguna);
        // March adds up to 6000 + 3500 = 9500; the 800 of 27 February must stay out. Since 9500
        // passes the target of 9000, the first goal is the one reached of the three.
        s.pedidos = {venta(6000, FechaHora::local(2026, 3, 2)), venta(3500, FechaHora::local(2026, 3, 10)),
                     venta(800, FechaHora::local(2026, 2, 27))};
        // Its unit says orders, yet it gets the month's sales in dollars.
        s.metas = {meta(QStringLiteral("Pedidos"), QStringLiteral("órdenes"), 9000, 3, FechaHora::local(2026, 3, 31)),
                   meta(QStringLiteral("Clientes"), QStringLiteral("clientes"), 20, 4, FechaHora::local(2026, 3, 31)),
                   meta(QStringLiteral("Otra"), QStringLiteral("$"), 500, 100, FechaHora::local(2026, 3, 31))};
        auto v = ventanaDePrueba(1280);
        auto* pantalla = new MetasScreen(s, RelojApp::i(), v.get());
        v->layout()->addWidget(pantalla);
        // The 3 the goal was created with is gone: sales replace the value and are not added to
        // it.
        QCOMPARE(s.metas[0]->actual, 9500.0);
        QCOMPARE(pantalla->encabezado()->etiquetaSubtitulo()->texto(), QStringLiteral("1 de 3 cumplidas"));
        QCOMPARE(pantalla->tarjetas().size(), 3);
        QCOMPARE(pantalla->tarjetas()[0]->estado()->texto(), QStringLiteral("¡Cumplida! 🎉"));
        // A card is one widget with its ring: its texts are painted items.
        for (const MetaCard* c : pantalla->tarjetas())
            QVERIFY(c->findChildren<TEtiqueta*>().isEmpty());
        QVERIFY(pantalla->tarjetas()[0]->anillo()->centro().isEmpty()); // the trophy
        QVERIFY(!pantalla->muestraVacio());
    }

    // An empty optional means the text is refused, which callers must tell apart from a valid 0.
    void leerNumero_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<double>>("valor");
        QTest::newRow("thousands point") << "9.000" << std::optional<double>(9000);
        QTest::newRow("blanks") << "  120 " << std::optional<double>(120);
        QTest::newRow("decimal comma") << "12,5" << std::optional<double>(12.5);
        QTest::newRow("both") << "1.234,5" << std::optional<double>(1234.5);
        // Refused and not guessed at: the point groups thousands and needs three digits after it,
        // so "12.5" could be meant as 12,5 or as a mistyped larger number.
        QTest::newRow("decimal point") << "12.5" << std::optional<double>();
        QTest::newRow("infinite") << "inf" << std::optional<double>();
        // Too large for a double. It must come out as no number, like "inf", because an infinite
        // target could not be reached.
        QTest::newRow("exponent overflow") << "1e999" << std::optional<double>();
        QTest::newRow("text") << "mil" << std::optional<double>();
        QTest::newRow("empty") << "" << std::optional<double>();
    }
    void leerNumero()
    {
        QFETCH(QString, texto);
        QTEST(metas::leerNumero(texto), "valor");
    }

    // Typed into the form as the shop writes numbers, key by key: what is stored, or why nothing is.
    void numerosDelFormulario_data()
    {
        QTest::addColumn<QString>("objetivo");
        QTest::addColumn<double>("guardado"); // -1: nothing stored
        QTest::addColumn<QString>("motivo");
        const QString miles = QStringLiteral("Usa el punto para los miles (9.000) y la coma para los decimales (12,5)");
        QTest::newRow("9.000") << "9.000" << 9000.0 << "";
        QTest::newRow("12,5") << "12,5" << 12.5 << "";
        QTest::newRow("1.234,5") << "1.234,5" << 1234.5 << "";
        QTest::newRow("abc") << "abc" << -1.0 << "Solo números";
        // An empty target is refused without a reason under the field, unlike text that cannot be
        // read.
        QTest::newRow("vacío") << "" << -1.0 << "";
        QTest::newRow("12.5") << "12.5" << -1.0 << miles;
        QTest::newRow("1234.5") << "1234.5" << -1.0 << miles;
    }
    void numerosDelFormulario()
    {
        QFETCH(QString, objetivo);
        QFETCH(double, guardado);
        QFETCH(QString, motivo);
        // Declared before the window, so it is destroyed after it; the open form works on this
        // Store.
        Store s(Store::Semilla::ninguna);
        auto v = ventana(1280);
        auto tarea = editarMeta(v.get(), s);
        auto* f = v->findChild<FormularioMeta*>();
        QVERIFY(f);
        f->campoTitulo()->setText(QStringLiteral("Ventas"));
        // Typed keys are added to what the field already holds, so it has to start empty.
        f->campoObjetivo()->clear();
        // Real key events pass through the field's own key handling, which setText() would skip.
        QTest::keyClicks(f->campoObjetivo(), objetivo);
        f->guardar();
        CampoEtiquetado* campo = nullptr;
        // The reason belongs to the labelled wrapper and not to the line edit, so look for the
        // wrapper that holds this very field.
        for (auto* c : f->findChildren<CampoEtiquetado*>())
            if (c->campo() == f->campoObjetivo())
                campo = c;
        QVERIFY(campo);
        QCOMPARE(campo->error(), motivo);
        // Refused rows: the task stays pending because the form is still open, and it is closed
        // here before the test's locals go.
        if (guardado < 0) {
            QVERIFY(!tarea.isReady());
            QVERIFY(s.metas.empty());
            cerrarDialogos(v.get());
            return;
        }
        QVERIFY(tarea.isReady());
        QCOMPARE(s.metas.size(), std::size_t(1));
        QCOMPARE(s.metas[0]->objetivo, guardado);
    }

    // The proposal is midnight of the current month's last day, whatever the day and hour now.
    void venceInicial_data()
    {
        QTest::addColumn<FechaHora>("ahora");
        QTest::addColumn<FechaHora>("vence");
        // Already on the last day at 18:00: the proposal stays on that day, even though its
        // midnight has passed, and does not jump to February.
        QTest::newRow("31 January") << FechaHora::local(2026, 1, 31, 18) << FechaHora::local(2026, 1, 31);
        QTest::newRow("leap February") << FechaHora::local(2028, 2, 10) << FechaHora::local(2028, 2, 29);
        // December must end in its own year, with no slip in the step from month 12 to the next.
        QTest::newRow("December") << FechaHora::local(2026, 12, 16) << FechaHora::local(2026, 12, 31);
    }
    void venceInicial()
    {
        QFETCH(FechaHora, ahora);
        QTEST(metas::venceInicial(ahora), "vence");
    }

    // Follows one new goal through a single open form: the proposed values, a series of refusals,
    // then the corrected fields being stored.
    void formulario()
    {
        Store s(Store::Semilla::ninguna);
        auto v = ventana(1280);
        auto tarea = editarMeta(v.get(), s);
        auto* f = v->findChild<FormularioMeta*>();
        QVERIFY(f);
        QCOMPARE(f->campoActual()->text(), QStringLiteral("0"));
        QCOMPARE(f->campoUnidad()->text(), QStringLiteral("$"));
        // The expected text is built with the same fmtFecha(), so this checks which date is
        // proposed and not how dates are written.
        QCOMPARE(f->botonVence()->text(), QStringLiteral("Vence el ") + fmtFecha(FechaHora::local(2026, 3, 31)));
        QVERIFY(!f->botonEliminar());
        // Refusals: the form stays and nothing is stored (an empty title or a target of 0 silently, a
        // number not written the shop's way with its reason under the field).
        for (const auto& [titulo, objetivo] :
             {std::pair{"  ", "100"}, std::pair{"Meta", "0"}, std::pair{"Meta", "12.5"}, std::pair{"Meta", "-3"}}) {
            f->campoTitulo()->setText(QString::fromUtf8(titulo));
            f->campoObjetivo()->setText(QString::fromUtf8(objetivo));
            // Called again and again on the same form: a refusal must leave it usable, with its
            // task pending, for the save that succeeds further down.
            f->guardar();
            QVERIFY(!tarea.isReady());
            QVERIFY(s.metas.empty());
        }
        // The last refusal left "Meta" and "-3" in the fields, so both are overwritten. The blanks
        // around title and unit must be gone once stored.
        f->campoTitulo()->setText(QStringLiteral("  Clientes nuevos "));
        f->campoObjetivo()->setText(QStringLiteral("9.000"));
        f->campoUnidad()->setText(QStringLiteral(" clientes "));
        // A current value typed as a word is not taken for 0.
        f->campoActual()->setText(QStringLiteral("dos"));
        f->guardar();
        QVERIFY(!tarea.isReady());
        // An empty current value does count as 0, unlike the word before it, and the same form now
        // saves.
        f->campoActual()->clear();
        f->guardar();
        QVERIFY(tarea.isReady());
        QCOMPARE(s.metas.size(), std::size_t(1));
        const Meta& m = *s.metas[0];
        QCOMPARE(m.titulo, QStringLiteral("Clientes nuevos"));
        QCOMPARE(m.objetivo, 9000.0);
        QCOMPARE(m.actual, 0.0);
        QCOMPARE(m.unidad, QStringLiteral("clientes"));
        QCOMPARE(m.vence, FechaHora::local(2026, 3, 31));
    }

    // Changes one goal and removes another through two forms opened in turn on the same window.
    void editarYEliminar()
    {
        Store s(Store::Semilla::ninguna);
        s.metas = {meta(QStringLiteral("A"), QStringLiteral("$"), 100, 0, FechaHora::local(2026, 3, 31)),
                   meta(QStringLiteral("B"), QStringLiteral("u"), 7.5, 2, FechaHora::local(2026, 4, 30))};
        auto v = ventana(1280);
        auto editar = editarMeta(v.get(), s, s.metas[1]);
        auto* f = v->findChild<FormularioMeta*>();
        // Stored as 7.5 and shown with a comma. With a point, leerNumero() would refuse the form's
        // own text and an untouched goal could not be saved again.
        QCOMPARE(f->campoObjetivo()->text(), QStringLiteral("7,5"));
        f->setVence(FechaHora::local(2026, 5, 1));
        f->campoObjetivo()->setText(QStringLiteral("8"));
        f->guardar();
        QVERIFY(editar.isReady());
        // The edited goal keeps its place in the list. Position matters here, because the first
        // goal is the one that follows the sales.
        QCOMPARE(s.metas[1]->objetivo, 8.0);
        QCOMPARE(s.metas[1]->vence, FechaHora::local(2026, 5, 1));
        // Deletes the closed form now. Deferred deletions wait for the event loop, and without
        // this the findChild() below could return the first form again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        auto borrar = editarMeta(v.get(), s, s.metas[0]);
        f = v->findChild<FormularioMeta*>();
        QVERIFY(f->botonEliminar());
        // One click removes the goal and finishes the task, with no confirmation in between.
        QTest::mouseClick(f->botonEliminar(), Qt::LeftButton);
        QVERIFY(borrar.isReady());
        QCOMPARE(s.metas.size(), std::size_t(1));
        QCOMPARE(s.metas[0]->titulo, QStringLiteral("B")); // now the month's sales goal
    }

    void metaBorradaMientrasSeEdita()
    {
        Store s(Store::Semilla::ninguna);
        s.metas = {meta(QStringLiteral("A"), QStringLiteral("$"), 100, 0, FechaHora::local(2026, 3, 31))};
        auto v = ventana(1280);
        auto tarea = editarMeta(v.get(), s, s.metas[0]);
        // The goal vanishes while its form is open. Saving must neither put it back nor finish the
        // task; the form stays and a message tells why.
        s.metas.clear();
        v->findChild<FormularioMeta*>()->guardar();
        QVERIFY(!tarea.isReady());
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Esta meta ya no está en la lista."));
        QVERIFY(s.metas.empty());
        cerrarDialogos(v.get());
    }

    void galeria_data() { filasDeGaleria(); }
    // Saves pictures for people to look at and compares nothing, so a changed layout does not fail
    // here.
    void galeria()
    {
        const auto [ancho, alto, oscuro] = filaDeGaleria();
        // Each size and theme is pictured twice, with goals and with the empty page; the suffix
        // keeps the file names apart.
        for (bool vacio : {false, true}) {
            Store s(Store::Semilla::ninguna);
            if (!vacio) {
                // Sales of 9400 against a target of 9000 put a reached card in the picture, next
                // to a title of 100 wide letters and a goal that was due on 1 March.
                s.pedidos = {venta(9400, FechaHora::local(2026, 3, 5))};
                s.metas = {meta(QStringLiteral("Ventas del mes"), QStringLiteral("$"), 9000, 0,
                                FechaHora::local(2026, 3, 31)),
                           meta(QString(100, u'M'), QStringLiteral("órdenes"), 220, 150, FechaHora::local(2026, 3, 31)),
                           meta(QStringLiteral("Clientes nuevos"), QStringLiteral("clientes"), 30, 9,
                                FechaHora::local(2026, 3, 1))};
            }
            auto v = ventanaDePrueba(ancho, alto);
            auto* pantalla = new MetasScreen(s, RelojApp::i(), v.get());
            v->layout()->addWidget(pantalla);
            const QString sufijo =
                QStringLiteral("%1-%2%3").arg(ancho).arg(oscuro ? "oscuro" : "claro").arg(vacio ? "-vacio" : "");
            guardarImagen(v.get(), QStringLiteral("metas-") + sufijo);
            if (!vacio) {
                // Opens the goal with the very long title, the hardest one for the form's title
                // field.
                auto tarea = editarMeta(v.get(), s, s.metas[1]);
                guardarImagen(v.get(), QStringLiteral("meta-formulario-") + sufijo);
                cerrarDialogos(v.get());
            }
        }
    }
};

// The .moc include that follows is required because the Q_OBJECT class is defined in a .cpp.
TENDALIA_MAIN_FUENTES_PROPIAS(TstMetas)
#include "tst_metas.moc"
