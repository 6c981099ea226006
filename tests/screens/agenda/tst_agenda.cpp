// The agenda: the week of a chosen day (Monday first, the month of its Monday, calendar days across a
// clock change), the dots and counts, the day's list and "Próximamente" (the start of tomorrow, at most
// six, done tasks never), a new task at 09:00 of a past chosen day, the silent blank title, ticking and
// deleting from a row; pictures of the screen and the form.

#include "data/reloj_app.h"
#include "data/store.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "screens/agenda/agenda_formulario.h"
#include "screens/agenda/agenda_logica.h"
#include "screens/agenda/agenda_screen.h"
#include "vistas_prueba.h"
#include "widgets/dialogos.h"
#include "widgets/ui.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// Lets QVariant carry FechaHora; QTest::addColumn and QFETCH need that for the date columns of
// semana_data().
Q_DECLARE_METATYPE(FechaHora)

namespace {

// The "now" of the whole suite: its week runs from Monday 9 to Sunday 15 March, so a Saturday
// leaves past days and one future day within it.
const FechaHora kAhora = FechaHora::local(2026, 3, 14, 10, 0); // a Saturday

// Builds a shared task record. The counter is static and never reset, so ids stay unique across
// the tests of one run; by default a task is pending with priority 1.
std::shared_ptr<Tarea> tarea(const QString& titulo, FechaHora fecha, bool hecha = false, std::int64_t prioridad = 1)
{
    static int n = 0;
    return registro(Tarea{.id = QStringLiteral("ta-%1").arg(++n),
                          .titulo = titulo,
                          .fecha = fecha,
                          .hecha = hecha,
                          .prioridad = prioridad});
}

// Reduces a list to its titles in order, so one QCOMPARE checks membership, sorting and length
// together.
QStringList titulos(const Lista<Tarea>& v)
{
    QStringList r;
    for (const auto& t : v)
        r << t->titulo;
    return r;
}

} // namespace

// QtTest runs each private slot as a test, except the set-up and clean-up slots and those ending
// in _data, which supply the rows. init() and cleanup() surround every data row too, so each one
// starts again with the clock at kAhora.
class TstAgenda : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }
    void init() { EntornoPrueba::reiniciarGlobales(kAhora); }
    void cleanup() { limpiarVistas(); }

    void semana_data()
    {
        QTest::addColumn<FechaHora>("dia");
        QTest::addColumn<FechaHora>("lunes");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("Saturday") << FechaHora::local(2026, 3, 14) << FechaHora::local(2026, 3, 9) << "MAR 2026";
        QTest::newRow("Monday") << FechaHora::local(2026, 3, 9) << FechaHora::local(2026, 3, 9) << "MAR 2026";
        QTest::newRow("Sunday") << FechaHora::local(2026, 3, 15) << FechaHora::local(2026, 3, 9) << "MAR 2026";
        // 2 April 2026 is a Thursday whose week starts on 30 March, so the label follows the
        // Monday and says MAR, not the chosen day's month.
        QTest::newRow("week across months")
            << FechaHora::local(2026, 4, 2) << FechaHora::local(2026, 3, 30) << "MAR 2026";
        QTest::newRow("across years") << FechaHora::local(2027, 1, 1) << FechaHora::local(2026, 12, 28) << "DIC 2026";
    }
    void semana()
    {
        QFETCH(FechaHora, dia);
        QFETCH(FechaHora, lunes);
        const auto s = agenda::semana(dia);
        QCOMPARE(s[0], lunes);
        // Checking hour 0 as well as the weekday (Monday is 1, Sunday 7) catches a day that
        // drifted off midnight.
        for (std::size_t i = 1; i < 7; ++i) {
            QCOMPARE(s[i].hora(), 0);
            QCOMPARE(s[i].campos().diaSemana, int(i) + 1);
        }
        QTEST(agenda::etiquetaSemana(dia), "etiqueta");
    }

    // Where the clocks change a day is 23 or 25 hours: counted in calendar days none is skipped or doubled.
    void diasDeCalendarioConCambioDeHora()
    {
        // TZ belongs to the process and the C library reads it again on tzset(), so both calls are
        // needed before any date is built.
        qputenv("TZ", "Europe/Madrid");
        tzset();
        const auto s = agenda::semana(FechaHora::local(2026, 3, 25)); // the week of 29 March, 23 hours long
        QCOMPARE(s[6], FechaHora::local(2026, 3, 29));
        // Adding 24 hours to midnight of the 23-hour day would give 01:00 on 30 March.
        QCOMPARE(agenda::masDias(FechaHora::local(2026, 3, 29), 1), FechaHora::local(2026, 3, 30));
        QCOMPARE(agenda::masDias(FechaHora::local(2026, 3, 23), 7), FechaHora::local(2026, 3, 30));
        // The opposite case: 25 October lasts 25 hours, so 24 hours after its midnight it is still
        // the 25th, at 23:00.
        QCOMPARE(agenda::masDias(FechaHora::local(2026, 10, 25), 1), FechaHora::local(2026, 10, 26));
        // Later tests build their dates in this zone, which has no clock changes.
        qputenv("TZ", "America/Caracas");
        tzset();
    }

    void listas()
    {
        Store s(Store::Semilla::ninguna);
        s.tareas = {tarea(QStringLiteral("tarde hoy"), FechaHora::local(2026, 3, 14, 18)),
                    tarea(QStringLiteral("medianoche"), FechaHora::local(2026, 3, 15)),
                    tarea(QStringLiteral("9 mañana"), FechaHora::local(2026, 3, 15, 9)),
                    tarea(QStringLiteral("hecha"), FechaHora::local(2026, 3, 16, 9), true),
                    tarea(QStringLiteral("vencida"), FechaHora::local(2026, 3, 10, 9)),
                    tarea(QStringLiteral("temprano hoy"), FechaHora::local(2026, 3, 14, 8), true)};
        for (int i = 0; i < 8; ++i)
            s.tareas.push_back(tarea(QStringLiteral("d%1").arg(i), FechaHora::local(2026, 3, 20 + i, 9)));
        // Seven pending tasks fall after the start of tomorrow ("9 mañana" and d0 to d7 make nine
        // before the cut), and the limit keeps six. "medianoche", exactly at 00:00 of the 15th, is
        // left out: the bound is strict.
        QCOMPARE(titulos(agenda::proximas(s, kAhora)), (QStringList{"9 mañana", "d0", "d1", "d2", "d3", "d4"}));
        // The day's list goes by time, not by insertion, and keeps done tasks: the 08:00 one was
        // added after the 18:00 one.
        QCOMPARE(titulos(agenda::delDia(s, kAhora)), (QStringList{"temprano hoy", "tarde hoy"}));
        // Counts every pending task whatever its date, overdue included: four of the first six
        // plus d0 to d7 make 12.
        QCOMPARE(agenda::subtitulo(s), QStringLiteral("12 pendientes en total"));
        const auto chips = agenda::chips(s, kAhora, kAhora);
        QVERIFY(chips[1].pendientes);  // Tuesday 10: the overdue task
        QVERIFY(!chips[0].pendientes); // Monday 9: nothing
        QVERIFY(chips[5].hoy && chips[5].elegido && chips[5].pendientes);
        QVERIFY(chips[6].pendientes);
        QCOMPARE(agenda::subtituloDia(1), QStringLiteral("1 tareas"));
        QCOMPARE(agenda::tituloDia(kAhora, kAhora), QStringLiteral("Hoy"));
        QCOMPARE(agenda::tituloDia(FechaHora::local(2026, 3, 13), kAhora), QStringLiteral("vie 13 de mar"));
    }

    void pantallaYFormulario()
    {
        Store s(Store::Semilla::ninguna);
        auto pasada = tarea(QStringLiteral("vencida"), FechaHora::local(2026, 3, 10, 9));
        s.tareas = {pasada};
        // Declared after the store, so the window and the screen it owns are destroyed first,
        // while the store they refer to still exists.
        auto v = ventanaDePrueba(1280);
        auto* a = new AgendaScreen(s, RelojApp::i(), v.get());
        v->layout()->addWidget(a);
        QCOMPARE(a->tituloDia()->texto(), QStringLiteral("Hoy"));
        QVERIFY(a->diaLibre());
        QVERIFY(a->sinProximas());
        a->semanaAnterior();
        QCOMPARE(a->dia(), FechaHora::local(2026, 3, 7)); // the same weekday a week back
        a->semanaSiguiente();
        QTest::mouseClick(a->chips()[1], Qt::LeftButton); // Tuesday 10
        QCOMPARE(a->dia(), FechaHora::local(2026, 3, 10));
        QCOMPARE(a->filasDia().size(), 1);

        // A new task while a past day is chosen starts at 09:00 of that day.
        auto crear = a->_editar();
        auto* f = v->findChild<FormularioTarea*>();
        QVERIFY(f);
        QCOMPARE(f->datos().fecha, FechaHora::local(2026, 3, 10, 9));
        // Only spaces counts as blank: guardar() must neither resolve the future nor add a task.
        f->campoTitulo()->setText(QStringLiteral("   "));
        f->guardar();
        QVERIFY(!crear.isReady());
        QCOMPARE(s.tareas.size(), std::size_t(1));
        f->campoTitulo()->setText(QStringLiteral(" Llamar al proveedor "));
        f->campoNota()->setPlainText(QStringLiteral(" pedir harina "));
        // conFecha() changes the date and conHora() then sets the time, turning 10 March 09:00
        // into 20 March 15:30.
        f->setFecha(agenda::conHora(agenda::conFecha(f->datos().fecha, QDate(2026, 3, 20)), 15, 30));
        f->prioridad()->setValor(0);
        QTest::mouseClick(f->prioridad(), Qt::LeftButton, {}, f->prioridad()->rectOpcion(0).center().toPoint());
        f->guardar();
        QVERIFY(crear.isReady());
        QCOMPARE(s.tareas.size(), std::size_t(2));
        const Tarea& nueva = *s.tareas.back();
        QCOMPARE(nueva.titulo, QStringLiteral("Llamar al proveedor"));
        QCOMPARE(nueva.nota, QStringLiteral("pedir harina"));
        QCOMPARE(nueva.fecha, FechaHora::local(2026, 3, 20, 15, 30));
        QCOMPARE(nueva.prioridad, std::int64_t(0));
        QVERIFY(!nueva.hecha);
        // Refreshes the rows now, so the checks below see the new task. The chosen day is still
        // the 10th, so filasDia() keeps holding the overdue one.
        a->recalcular();
        QCOMPARE(a->filasProximas().size(), 1);

        // Ticking and deleting act at once.
        TareaFila* fila = a->filasDia().at(0);
        QTest::mouseClick(fila->casilla(), Qt::LeftButton);
        // The tick reaches the very record the test shares with the store, not a copy.
        QVERIFY(pasada->hecha);
        a->recalcular();
        QCOMPARE(agenda::subtitulo(s), QStringLiteral("1 pendientes en total"));
        // The ticked task still has its row. It is fetched again rather than relying on fila
        // outliving recalcular().
        QTest::mouseClick(a->filasDia().at(0)->botonEliminar(), Qt::LeftButton);
        QCOMPARE(s.tareas.size(), std::size_t(1));
        a->recalcular();
        QVERIFY(a->diaLibre());
    }

    void galeria_data() { filasDeGaleria(); }
    void galeria()
    {
        const auto [ancho, alto, oscuro] = filaDeGaleria();
        // Takes each size and theme twice, filled and empty, to picture the empty states as well.
        for (bool vacio : {false, true}) {
            Store s(Store::Semilla::ninguna);
            if (!vacio) {
                // A hundred letters without a space give the layout no place to break the title.
                s.tareas = {tarea(QString(100, u'T'), FechaHora::local(2026, 3, 14, 9), false, 0),
                            tarea(QStringLiteral("Contar caja"), FechaHora::local(2026, 3, 14, 18), true, 1),
                            tarea(QStringLiteral("Pagar luz"), FechaHora::local(2026, 3, 16, 9), false, 2),
                            tarea(QStringLiteral("Inventario"), FechaHora::local(2026, 3, 19, 9), false, 1)};
                s.tareas[0]->nota = QStringLiteral("Con la nota de entrega");
            }
            auto v = ventanaDePrueba(ancho, alto);
            auto* a = new AgendaScreen(s, RelojApp::i(), v.get());
            v->layout()->addWidget(a);
            // Keeps the pictures apart: a width of 1280, dark and empty, gives
            // "agenda-1280-oscuro-vacio".
            const QString sufijo =
                QStringLiteral("%1-%2%3").arg(ancho).arg(oscuro ? "oscuro" : "claro").arg(vacio ? "-vacio" : "");
            guardarImagen(v.get(), QStringLiteral("agenda-") + sufijo);
            // The form edits an existing task, so it is pictured only in the filled pass, and
            // closed before the window goes.
            if (!vacio) {
                auto t = a->_editar(s.tareas[0]);
                guardarImagen(v.get(), QStringLiteral("tarea-formulario-") + sufijo);
                cerrarDialogos(v.get());
            }
        }
    }
};

TENDALIA_MAIN_FUENTES_PROPIAS(TstAgenda)
#include "tst_agenda.moc"
