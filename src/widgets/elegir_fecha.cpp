/*
 * Lets the user pick a day from a month calendar bounded by a first and last date, and gives it
 * back as an awaited result. elegirFecha passes the dialog a builder for the selector; confirming
 * a day emits elegida, which closes the form with that date and so completes the await. The theme
 * is applied by one routine that runs at construction, on a palette change and on each show, so it
 * must stay repeatable.
 */
#include "widgets/elegir_fecha.h"

#include "theme/t_theme.h"
#include "widgets/dialogos.h"
#include "widgets/ui.h"

#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

SelectorFecha::SelectorFecha(QDate inicial, QDate primero, QDate ultimo, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("selectorFecha"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _calendario = new QCalendarWidget(this);
    _calendario->setObjectName(QStringLiteral("calendario"));
    _calendario->setLocale(QLocale(QLocale::Spanish));
    _calendario->setFirstDayOfWeek(Qt::Monday);
    _calendario->setGridVisible(false);
    _calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    _calendario->setDateRange(primero, ultimo);
    // A start outside the range moves to the nearer end: with a range of 10 to 20 May, 5 May
    // selects the 10th. std::clamp requires `primero` not to be later than `ultimo`.
    _calendario->setSelectedDate(std::clamp(inicial, primero, ultimo));
    col->addWidget(_calendario);
    pintarCalendario();
    connect(&TemaOscuro::i(), &TemaOscuro::paletaCambio, this, &SelectorFecha::pintarCalendario);
    // Double-clicking a day or pressing Enter on it confirms at once; a single click only moves
    // the selection, which "Aceptar" then reads.
    connect(_calendario, &QCalendarWidget::activated, this, [this](QDate d) { Q_EMIT elegida(d); });
    auto* acciones = new FormActions(
        QStringLiteral("Aceptar"), [this] { Q_EMIT elegida(_calendario->selectedDate()); }, this);
    col->addWidget(acciones);
}

// The stock calendar paints its month bar and selection in the highlight colours, weekends in red and
// its arrows as stock pictures: all of them taken from the theme instead.
void SelectorFecha::pintarCalendario()
{
    const TPalette& pal = TemaOscuro::i().paleta();
    QPalette qp = _calendario->palette();
    for (auto grupo : {QPalette::Active, QPalette::Inactive}) {
        qp.setColor(grupo, QPalette::Highlight, pal.acentoSuave);
        qp.setColor(grupo, QPalette::HighlightedText, pal.acento);
        qp.setColor(grupo, QPalette::Base, pal.superficie);
        qp.setColor(grupo, QPalette::AlternateBase, pal.superficie);
        qp.setColor(grupo, QPalette::Text, pal.texto);
        qp.setColor(grupo, QPalette::WindowText, pal.texto);
        qp.setColor(grupo, QPalette::ButtonText, pal.texto);
    }
    // Days outside the range are disabled, so this softer tone sets them apart from those that can
    // be picked.
    qp.setColor(QPalette::Disabled, QPalette::Text, pal.textoSuave);
    // Under the app's stylesheet each inner part is polished with the app's palette, so each gets it.
    _calendario->setPalette(qp);
    for (QWidget* w : _calendario->findChildren<QWidget*>())
        if (!qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QLineEdit*>(w))
            w->setPalette(qp);
    QTextCharFormat dia;
    dia.setForeground(pal.texto);
    // Weekend colours come from per-weekday text formats, which override the palette, so setting
    // the palette alone would leave them red.
    for (auto d : {Qt::Saturday, Qt::Sunday})
        _calendario->setWeekdayTextFormat(d, dia);
    QTextCharFormat cabecera;
    cabecera.setForeground(pal.textoSuave);
    cabecera.setFont(fuente(rampa::etiquetaCampo));
    _calendario->setHeaderTextFormat(cabecera);
    const struct {
        const char* boton;
        const char* icono;
    } flechas[] = {{"qt_calendar_prevmonth", "chevron_left"}, {"qt_calendar_nextmonth", "chevron_right"}};
    // The arrows are reached by the object names Qt gives them inside the calendar; if one is not
    // found, its stock icon stays.
    for (const auto& f : flechas)
        if (auto* b = _calendario->findChild<QToolButton*>(QString::fromLatin1(f.boton)))
            b->setIcon(icono(QString::fromLatin1(f.icono), pal.acento, metrica::iconoBuscador));
}

void SelectorFecha::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Polishing on show can replace the palettes set in the constructor, so they are applied again
    // here.
    pintarCalendario();
}

QCoro::Task<std::optional<QDate>> elegirFecha(QWidget* contexto, QDate inicial, QDate primero, QDate ultimo,
                                              QString ayuda)
{
    // The dates are captured by value, so the builder holds its own copies whenever it runs.
    auto constructor = [inicial, primero, ultimo](Formulario* f) -> QWidget* {
        auto* s = new SelectorFecha(inicial, primero, ultimo);
        // With `f` as context, the connection ends with the form and cannot call into a destroyed
        // one.
        QObject::connect(s, &SelectorFecha::elegida, f, [f](const QDate& d) { f->cerrar(d); });
        return s;
    };
    co_return co_await abrirFormulario<QDate>(contexto, std::move(constructor), ayuda);
}
