/*
 * Builds the task form and the small time picker it opens, and hands what was entered to
 * agenda::guardar. The form edits its own copy, _datos, filled once from the task or the chosen
 * day; date, time and priority go into that copy as they are picked, while title and note stay in
 * their fields until guardar() reads them. The store is not written before guardar(), so closing
 * without saving leaves the task as it was. The pickers are coroutines that can finish after the
 * form is gone, so they come back to it through a QPointer.
 */
#include "screens/agenda/agenda_formulario.h"

#include "data/store.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/elegir_fecha.h"
#include "widgets/formulario_registro.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A time of day, chosen with the hours and minutes of a spin field.
class SelectorHora : public QWidget {
    Q_OBJECT
public:
    SelectorHora(QTime inicial, std::function<void(QTime)> alElegir, QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("selectorHora"));
        auto* col = columnaFormulario(this);
        auto* hora = new QTimeEdit(inicial, this);
        hora->setObjectName(QStringLiteral("hora"));
        hora->setDisplayFormat(QStringLiteral("HH:mm"));
        col->addWidget(hora);
        // The callback moves into the button's lambda, which outlives this constructor; the time
        // is read when the button is pressed, not when the picker is built.
        col->addWidget(new FormActions(
            QStringLiteral("Aceptar"), [hora, f = std::move(alElegir)] { f(hora->time()); }, this));
    }
};

Registros<Tarea> registrosTarea(Store& store) { return registrosEn(store.tareas, QStringLiteral("Esta tarea")); }

} // namespace

QCoro::Task<std::optional<QTime>> elegirHora(QWidget* contexto, QTime inicial)
{
    auto constructor = [inicial](Formulario* f) -> QWidget* {
        return new SelectorHora(inicial, [f](QTime h) { f->cerrar(h); });
    };
    co_return co_await abrirFormulario<QTime>(contexto, std::move(constructor), QStringLiteral("Seleccionar hora"));
}

// _datos is built from _tarea and not from the parameter, which has been moved from by then; this
// needs _tarea declared before _datos in the class.
FormularioTarea::FormularioTarea(Store& store, std::shared_ptr<Tarea> tarea, const FechaHora& dia, QWidget* parent)
    : QWidget(parent), _store(store), _tarea(std::move(tarea)), _datos(agenda::datosIniciales(_tarea.get(), dia))
{
    setObjectName(QStringLiteral("formularioTarea"));
    auto* col = columnaFormulario(this);

    _titulo = lineaDeCampo(QStringLiteral("titulo"), _datos.titulo, this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("¿Qué hay que hacer?"), _titulo, this));
    _nota = new QPlainTextEdit(_datos.nota, this);
    _nota->setObjectName(QStringLiteral("nota"));
    _nota->setTabChangesFocus(true);
    const int linea = _nota->fontMetrics().lineSpacing();
    // Two lines of text plus 24 pixels: with a line spacing of 18 the field is 60 high.
    _nota->setFixedHeight(2 * linea + 24);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Nota (opcional)"), _nota, this));

    auto* fila = new QHBoxLayout;
    fila->setSpacing(metrica::entreCampos);
    _botonFecha = botonContorno(fmtFecha(_datos.fecha), this, QStringLiteral("calendar_today"));
    _botonFecha->setObjectName(QStringLiteral("fecha"));
    connect(_botonFecha, &QPushButton::clicked, this, [this] { elegirDia(); });
    _botonHora = botonContorno(fmtHora(_datos.fecha), this, QStringLiteral("schedule"));
    _botonHora->setObjectName(QStringLiteral("hora"));
    connect(_botonHora, &QPushButton::clicked, this, [this] { elegirHoraTarea(); });
    fila->addWidget(_botonFecha, 1);
    fila->addWidget(_botonHora, 1);
    col->addLayout(fila);

    col->addWidget(new TEtiqueta(QStringLiteral("Prioridad"), rampa::etiquetaCampo, &TPalette::textoSuave, this));
    // The callback captures `this` and reads _prioridad when it runs, because the pointer is not
    // yet assigned while its own constructor arguments are evaluated.
    _prioridad = new Segmented(
        _datos.prioridad, {{0, QStringLiteral("Alta")}, {1, QStringLiteral("Normal")}, {2, QStringLiteral("Baja")}},
        [this](const QVariant& v) {
            _datos.prioridad = v.toInt();
            _prioridad->setValor(v);
        },
        this);
    _prioridad->setObjectName(QStringLiteral("prioridad"));
    col->addWidget(_prioridad);

    _acciones = new FormActions(
        QStringLiteral("Guardar"), [this] { guardar(); }, this);
    col->addWidget(_acciones);
    // Focused at opening, once the form is on screen.
    QTimer::singleShot(0, _titulo, [t = QPointer<QLineEdit>(_titulo)] {
        if (t)
            t->setFocus(Qt::OtherFocusReason);
    });
}

void FormularioTarea::setFecha(const FechaHora& fecha)
{
    _datos.fecha = fecha;
    _botonFecha->setText(fmtFecha(fecha));
    _botonHora->setText(fmtHora(fecha));
}

QCoro::Task<> FormularioTarea::elegirDia()
{
    QPointer<FormularioTarea> yo(this);
    const auto dia = co_await elegirFecha(this, _datos.fecha.aLocal().fecha(), QDate(2020, 1, 1), QDate(2100, 1, 1));
    // The date is read again after the wait and keeps its time: 14 March 09:30 with the 20th
    // picked becomes 20 March 09:30.
    if (yo && dia)
        yo->setFecha(agenda::conFecha(yo->_datos.fecha, *dia));
}

QCoro::Task<> FormularioTarea::elegirHoraTarea()
{
    QPointer<FormularioTarea> yo(this);
    const FechaHora f = _datos.fecha.aLocal();
    const auto hora = co_await elegirHora(this, QTime(f.hora(), f.minuto()));
    if (yo && hora)
        yo->setFecha(agenda::conHora(yo->_datos.fecha, hora->hour(), hora->minute()));
}

void FormularioTarea::guardar()
{
    agenda::Datos d = _datos;
    d.titulo = _titulo->text();
    d.nota = _nota->toPlainText();
    std::shared_ptr<Tarea> destino;
    // An edited task is looked up again by id, and if none comes back the save stops. For a new
    // task `destino` stays null, which tells agenda::guardar to create one.
    if (_tarea && !(destino = registrosTarea(_store).vigente(this, _tarea->id)))
        return;
    if (auto guardada = agenda::guardar(_store, destino, d))
        cerrarConRegistro(this, guardada);
}

QCoro::Task<std::shared_ptr<Tarea>> editarTarea(QWidget* contexto, Store& store, std::shared_ptr<Tarea> tarea,
                                                FechaHora dia)
{
    const QString titulo = tarea ? QStringLiteral("Editar tarea") : QStringLiteral("Nueva tarea");
    // `tarea` and `dia` are captured by value so that the builder does not depend on this call
    // still running; the store is held by reference and must outlive the form.
    return editarRegistro(contexto, registrosTarea(store), titulo, [&store, tarea, dia](Formulario*) -> QWidget* {
        return new FormularioTarea(store, tarea, dia);
    });
}

#include "agenda_formulario.moc"
