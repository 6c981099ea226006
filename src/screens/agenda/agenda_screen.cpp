/*
 * Draws the agenda page: a strip of seven days, the chosen day's tasks and the coming ones. What
 * it displays follows from the store, the chosen day _dia and the clock, and recalcular() is where
 * the three are turned into widget contents. Choosing a day calls it directly through setDia();
 * ticking, deleting or saving a task only changes the store, and the page follows because
 * _refresco listens to the store's tasks. Chips and rows receive their data through mostrar() and
 * paint it themselves, so a row never corrects its own look after a click.
 */
#include "screens/agenda/agenda_screen.h"

#include "data/store.h"
#include "screens/agenda/agenda_formulario.h"
#include "screens/agenda/agenda_metricas.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace m = metrica::agenda;
namespace r = rampa::agenda;

namespace {

// Returns a pointer to a palette member, not a colour, so the caller reads it from the palette in
// force when painting. A stored value out of range, such as 7, gets the colour of "Normal".
TRol colorPrioridad(std::int64_t p)
{
    switch (agenda::prioridadValida(p)) {
    case 0:
        return &TPalette::peligro;
    case 2:
        return &TPalette::textoSuave;
    default:
        return &TPalette::info;
    }
}

// The done box: a rounded square, filled in `exito` with a tick when checked.
class Casilla : public QAbstractButton {
public:
    explicit Casilla(QWidget* parent) : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // 20 plus 8 gives a 28 pixel widget, so clicks count up to 4 pixels outside the drawn box
        // on each side.
        setFixedSize(int(m::casilla) + 8, int(m::casilla) + 8);
        setObjectName(QStringLiteral("hecha"));
        setAccessibleName(QStringLiteral("Hecha"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const TPalette& p = t(this);
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        const QRectF caja((width() - m::casilla) / 2, (height() - m::casilla) / 2, m::casilla, m::casilla);
        if (isChecked()) {
            g.setPen(Qt::NoPen);
            g.setBrush(p.exito);
            g.drawRoundedRect(caja, m::radioCasilla, m::radioCasilla);
            g.drawPixmap(caja.toRect(),
                         pixmapIcono(QStringLiteral("check"), p.superficie, m::casilla, devicePixelRatioF()));
        } else {
            g.setPen(QPen(p.textoSuave, 2));
            g.setBrush(Qt::NoBrush);
            // The 2 pixel pen is centred on its path, so the path is drawn 1 pixel in: 18 plus 1
            // on each side gives the same 20 as the filled box.
            g.drawRoundedRect(caja.adjusted(1, 1, -1, -1), m::radioCasilla, m::radioCasilla);
        }
    }
};

} // namespace

// ---- DiaChip --------------------------------------------------------------------------------------------

DiaChip::DiaChip(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("diaChip"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(m::altoChip);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    repintarConTema(this);
    _animacion = new QVariantAnimation(this);
    _animacion->setDuration(m::duracionChipMs);
    _animacion->setEasingCurve(QEasingCurve::OutCubic);
    // _eleccion is how far the chip has moved to its chosen look, from 0 to 1; paintEvent mixes
    // its colours by it, so each step needs only a repaint.
    connect(_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _eleccion = v.toDouble();
        update();
    });
}

QSize DiaChip::sizeHint() const { return {44, m::altoChip}; }

void DiaChip::mostrar(const agenda::Chip& chip)
{
    const bool antes = _chip.elegido;
    // An empty number marks a chip that has not been filled yet, since agenda::chips writes a
    // number in each chip.
    const bool primera = _chip.numero.isEmpty();
    _chip = chip;
    setAccessibleName(chip.diaSemana + u' ' + chip.numero);
    const double destino = chip.elegido ? 1 : 0;
    // The first filling, disabled animations and an unchanged choice go straight to the final
    // look. The last case also ends a running animation early when a refresh arrives in the middle
    // of it.
    if (primera || !animarVistas || antes == chip.elegido) {
        _animacion->stop();
        _eleccion = destino;
    } else {
        _animacion->stop();
        // Starts from the present value and not from 0 or 1: a chip unchosen when it had reached
        // 0.4 fades back from 0.4 without a jump.
        _animacion->setStartValue(_eleccion);
        _animacion->setEndValue(destino);
        _animacion->start();
    }
    update();
}

void DiaChip::paintEvent(QPaintEvent*)
{
    const TPalette& p = t(this);
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The unchosen look: today on the soft accent, any other day bare.
    const QColor fondoBase = _chip.hoy ? p.acentoSuave : QColor(Qt::transparent);
    const QColor fondo = mezclarColor(fondoBase, p.resalte, _eleccion);
    // An ordinary day that is not chosen has a transparent background, and nothing is filled for
    // it.
    if (fondo.alpha() > 0) {
        g.setPen(Qt::NoPen);
        g.setBrush(fondo);
        g.drawRoundedRect(r, m::radioChip, m::radioChip);
    }
    QColor sobreSuave = p.sobreResalte;
    sobreSuave.setAlphaF(sobreSuave.alphaF() * m::opacidadDiaElegido);
    const QColor colorDia = mezclarColor(p.textoSuave, sobreSuave, _eleccion);
    const QColor colorNumero = mezclarColor(p.texto, p.sobreResalte, _eleccion);
    const QColor colorPunto = mezclarColor(p.acento, p.sobreResalte, _eleccion);

    // `r` is the rectangle in this function, but before :: only namespaces and types are looked
    // up, so r::diaSemana still means the text style.
    const QFont fDia = fuente(r::diaSemana);
    const QFont fNum = fuente(r::numeroDia);
    const double altoDia = QFontMetricsF(fDia).height();
    const double altoNum = QFontMetricsF(fNum).height();
    // Room for the dot (6 plus a gap of 4) is counted even when there is none, so the day and
    // number do not shift when the last pending task is ticked off.
    const double total = altoDia + altoNum + (m::punto + 4);
    double y = r.top() + (r.height() - total) / 2;
    g.setFont(fDia);
    g.setPen(colorDia);
    g.drawText(QRectF(r.left(), y, r.width(), altoDia), Qt::AlignCenter, _chip.diaSemana);
    y += altoDia;
    g.setFont(fNum);
    g.setPen(colorNumero);
    g.drawText(QRectF(r.left(), y, r.width(), altoNum), Qt::AlignCenter, _chip.numero);
    y += altoNum + 4;
    if (_chip.pendientes) {
        g.setPen(Qt::NoPen);
        g.setBrush(colorPunto);
        g.drawEllipse(QRectF(r.center().x() - m::punto / 2, y, m::punto, m::punto));
    }
}

// ---- TareaFila ------------------------------------------------------------------------------------------

TareaFila::TareaFila(Store& store, bool conFecha, std::function<void(const std::shared_ptr<Tarea>&)> alTocar,
                     QWidget* parent)
    : QWidget(parent), _store(store), _alTocar(std::move(alTocar)), _conFecha(conFecha)
{
    setObjectName(QStringLiteral("tareaFila"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(m::altoFila);
    repintarConTema(this);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 4, 0, 4);
    fila->setSpacing(8);
    _casilla = new Casilla(this);
    // Listens to clicked and not toggled: setChecked() in mostrar() emits toggled too, and a
    // refresh would then write to the store and notify again.
    connect(_casilla, &QAbstractButton::clicked, this, [this](bool marcado) {
        // The local copy keeps the task alive while the store notifies, since the refresh that
        // follows can give this row another task.
        if (const auto t = _tarea)
            agenda::marcar(_store, *t, marcado);
    });
    fila->addWidget(_casilla, 0, Qt::AlignVCenter);
    // Keeps the box and the button at the two ends; the space between them is where paintEvent
    // draws the texts, which are not widgets.
    fila->addStretch(1);
    auto* borrar = botonTexto(QString(), this, QStringLiteral("delete_outline"));
    borrar->setObjectName(QStringLiteral("eliminarTarea"));
    borrar->setToolTip(QStringLiteral("Eliminar"));
    borrar->setAccessibleName(QStringLiteral("Eliminar"));
    connect(borrar, &QPushButton::clicked, this, [this] {
        // The copy matters here: eliminar gets a reference to the id inside the task and takes
        // that task out of the list while still comparing ids.
        if (const auto t = _tarea)
            agenda::eliminar(_store, t->id);
    });
    _eliminar = borrar;
    fila->addWidget(borrar, 0, Qt::AlignVCenter);
}

// Needs a task, not null. The row keeps the shared pointer and reads title, note, date and
// priority from it at each paint.
void TareaFila::mostrar(const std::shared_ptr<Tarea>& tarea)
{
    _tarea = tarea;
    _casilla->setChecked(tarea->hecha);
    setAccessibleName(tarea->titulo);
    update();
}

void TareaFila::paintEvent(QPaintEvent*)
{
    if (!_tarea)
        return;
    const TPalette& p = t(this);
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const Tarea& tarea = *_tarea;
    const QString cuando = _conFecha ? QString::number(tarea.fecha.aLocal().dia()) + u' ' + fmtMes(tarea.fecha)
                                     : fmtHora(tarea.fecha);
    const QFont fHora = fuente(r::hora);
    const double anchoHora = QFontMetricsF(fHora).horizontalAdvance(cuando);
    // The row is laid out from the right: time, priority dot, then the title in what is left. With
    // the button at 400, a time 40 wide and the box ending at 27, the time starts at 352, the dot
    // at 334, and the title runs from 37 with a width of 334 - 10 - 37 = 287.
    const double derecha = _eliminar->geometry().left() - 8;
    const double izquierda = _casilla->geometry().right() + 10;
    g.setFont(fHora);
    g.setPen(p.textoSuave);
    const QRectF rHora(derecha - anchoHora, 0, anchoHora, height());
    g.drawText(rHora, Qt::AlignVCenter | Qt::AlignRight, cuando);
    const double xPunto = rHora.left() - 10 - m::puntoPrioridad;
    g.setPen(Qt::NoPen);
    g.setBrush(p.*colorPrioridad(tarea.prioridad));
    g.drawEllipse(QRectF(xPunto, (height() - m::puntoPrioridad) / 2, m::puntoPrioridad, m::puntoPrioridad));

    // In a very narrow row the difference goes below zero, and the texts then get no width instead
    // of a negative one.
    const double ancho = std::max(0.0, xPunto - 10 - izquierda);
    QFont fTitulo = fuente(r::tituloTarea);
    fTitulo.setStrikeOut(tarea.hecha);
    const QFont fNota = fuente(r::notaTarea);
    const QFontMetricsF mt(fTitulo), mn(fNota);
    const bool conNota = !tarea.nota.isEmpty();
    // Title and note are centred as one block, with 2 pixels between them; without a note the
    // title is centred alone.
    const double alto = mt.height() + (conNota ? mn.height() + 2 : 0);
    double y = (height() - alto) / 2;
    g.setFont(fTitulo);
    g.setPen(tarea.hecha ? p.textoSuave : p.texto);
    g.drawText(QRectF(izquierda, y, ancho, mt.height()), Qt::AlignLeft | Qt::AlignVCenter,
               _titulo.cortar(fTitulo, tarea.titulo, ancho));
    if (conNota) {
        y += mt.height() + 2;
        g.setFont(fNota);
        g.setPen(p.textoSuave);
        // The note has a single line, so its line breaks become spaces; replace() works in place,
        // hence the copy, which leaves the task's own note as it is.
        g.drawText(QRectF(izquierda, y, ancho, mn.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   _nota.cortar(fNota, QString(tarea.nota).replace(u'\n', u' '), ancho));
    }
}

void TareaFila::mouseReleaseEvent(QMouseEvent* e)
{
    // Letting go outside the row cancels the tap. The box and the delete button are child widgets
    // that take their own clicks, so using them does not open the form.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _tarea && _alTocar)
        _alTocar(_tarea);
}

// ---- AgendaScreen ---------------------------------------------------------------------------------------

AgendaScreen::AgendaScreen(Store& store, RelojApp& reloj, QWidget* parent)
    : QWidget(parent), _store(store), _dia(agenda::soloFecha(FechaHora::ahora()))
{
    setObjectName(QStringLiteral("agendaScreen"));
    const PaginaDesplazable pagina = paginaDesplazable(this, {0, metrica::panelArriba, 0, metrica::panelAbajo});
    QWidget* contenido = pagina.cuerpo;
    QVBoxLayout* col = pagina.columna;

    auto* nueva = botonLleno(QStringLiteral("Nueva tarea"), contenido, QStringLiteral("add"));
    nueva->setObjectName(QStringLiteral("nuevaTarea"));
    // Without a task, _editar opens an empty form that starts on the chosen day.
    connect(nueva, &QPushButton::clicked, this, [this] { _editar(); });
    _encabezado = new PageHeader(QStringLiteral("Agenda"), QString(), {nueva}, contenido);
    col->addWidget(_encabezado);

    auto* tiraCard = new TCard(nullptr, metrica::rellenoTarjeta, contenido);
    tiraCard->setObjectName(QStringLiteral("semana"));
    auto* barra = new QHBoxLayout;
    auto* atras = botonTexto(QString(), tiraCard, QStringLiteral("chevron_left"));
    atras->setObjectName(QStringLiteral("semanaAnterior"));
    atras->setAccessibleName(QStringLiteral("Semana anterior"));
    connect(atras, &QPushButton::clicked, this, &AgendaScreen::semanaAnterior);
    auto* adelante = botonTexto(QString(), tiraCard, QStringLiteral("chevron_right"));
    adelante->setObjectName(QStringLiteral("semanaSiguiente"));
    adelante->setAccessibleName(QStringLiteral("Semana siguiente"));
    connect(adelante, &QPushButton::clicked, this, &AgendaScreen::semanaSiguiente);
    _semana = new TEtiqueta(QString(), r::mes, &TPalette::texto, tiraCard);
    _semana->setObjectName(QStringLiteral("etiquetaSemana"));
    _semana->setAlineacion(Qt::AlignCenter);
    barra->addWidget(atras);
    barra->addWidget(_semana, 1);
    barra->addWidget(adelante);
    tiraCard->cuerpo()->addLayout(barra);
    auto* dias = new QHBoxLayout;
    dias->setSpacing(m::entreChips);
    // The seven chips are made once and refilled for each week. The click handler asks the chip
    // for its date when clicked, so the same connection serves whatever week is on display.
    for (std::size_t i = 0; i < 7; ++i) {
        auto* c = new DiaChip(tiraCard);
        connect(c, &QAbstractButton::clicked, this, [this, c] { setDia(c->datos().fecha); });
        dias->addWidget(c, 1);
        _chips[i] = c;
    }
    tiraCard->cuerpo()->addLayout(dias);
    col->addWidget(tiraCard);
    col->addSpacing(m::entreTarjetas);

    auto* diaCard = new TCard(nullptr, metrica::rellenoTarjeta, contenido);
    diaCard->setObjectName(QStringLiteral("tareasDia"));
    _tituloDia = new TEtiqueta(QString(), rampa::tituloTarjeta, &TPalette::texto, diaCard);
    _tituloDia->setObjectName(QStringLiteral("tituloDia"));
    _subtituloDia = new TEtiqueta(QString(), rampa::subtituloTarjeta, &TPalette::textoSuave, diaCard);
    _subtituloDia->setObjectName(QStringLiteral("subtituloDia"));
    diaCard->cuerpo()->addWidget(_tituloDia);
    diaCard->cuerpo()->addWidget(_subtituloDia);
    diaCard->cuerpo()->addSpacing(8);
    _columnaDia = new QVBoxLayout;
    _columnaDia->setSpacing(0);
    diaCard->cuerpo()->addLayout(_columnaDia);
    // The notice stays in the card for good, below the rows; recalcular() only shows or hides it,
    // as it does with _nadaProximo.
    _libre = new EmptyState(QStringLiteral("event_available"),
                            QStringLiteral("Día libre. Agrega una tarea si hace falta."), diaCard);
    _libre->setObjectName(QStringLiteral("diaLibre"));
    diaCard->cuerpo()->addWidget(_libre);
    col->addWidget(diaCard);
    col->addSpacing(m::entreTarjetas);

    auto* proxCard = new TCard(nullptr, metrica::rellenoTarjeta, contenido);
    proxCard->setObjectName(QStringLiteral("proximamente"));
    proxCard->cuerpo()->addWidget(new CardTitle(QStringLiteral("Próximamente"), {}, nullptr, proxCard));
    _columnaProximas = new QVBoxLayout;
    _columnaProximas->setSpacing(0);
    proxCard->cuerpo()->addLayout(_columnaProximas);
    _nadaProximo = new TEtiqueta(QStringLiteral("Nada programado más adelante."), rampa::cuerpo, &TPalette::textoSuave,
                                 proxCard);
    _nadaProximo->setObjectName(QStringLiteral("nadaProximo"));
    proxCard->cuerpo()->addWidget(_nadaProximo);
    col->addWidget(proxCard);
    col->addStretch(1);

    // "Hoy" and the start of tomorrow move with the clock.
    _refresco = new Refresco(this, [this] { recalcular(); });
    _refresco->seguir(_store, TipoRegistro::tareas);
    _refresco->seguirMinuto(reloj);
    // Must come after all the widgets above exist, because it writes to each part of the page;
    // until then the labels are empty.
    recalcular();
}

void AgendaScreen::setDia(const FechaHora& dia)
{
    // Reduced to local midnight, so _dia carries no time of day whether it comes from a chip, an
    // arrow or the clock.
    _dia = agenda::soloFecha(dia);
    recalcular();
}

void AgendaScreen::reiniciar() { setDia(FechaHora::ahora()); }

// Seven calendar days keep the weekday: from Wednesday 18 March the arrow back chooses Wednesday
// 11 March, not that week's Monday.
void AgendaScreen::semanaAnterior() { setDia(agenda::masDias(_dia, -7)); }
void AgendaScreen::semanaSiguiente() { setDia(agenda::masDias(_dia, 7)); }

// The vector may hold hidden rows, which are left out. isHidden() tells whether the row itself was
// hidden; isVisible() would also be false for every row while the page is not on screen.
QList<TareaFila*> AgendaScreen::filasDia() const
{
    QList<TareaFila*> r;
    for (TareaFila* f : _filasDia)
        if (!f->isHidden())
            r << f;
    return r;
}

QList<TareaFila*> AgendaScreen::filasProximas() const
{
    QList<TareaFila*> r;
    for (TareaFila* f : _filasProximas)
        if (!f->isHidden())
            r << f;
    return r;
}

// Reads the answer from the widget that recalcular() last set, so it tells what the page displays
// and not what the store holds now.
bool AgendaScreen::diaLibre() const { return !_libre->isHidden(); }
bool AgendaScreen::sinProximas() const { return !_nadaProximo->isHidden(); }

void AgendaScreen::llenar(std::vector<TareaFila*>& filas, QVBoxLayout* columna, const Lista<Tarea>& tareas,
                          bool conFecha)
{
    // The function passed makes one row. `conFecha` is fixed when the row is made, so the day's
    // rows, which give the time, and the coming ones, which give the date, need separate vectors.
    llenarColumna(columna, filas, tareas, [this, columna, conFecha] {
        return new TareaFila(
            _store, conFecha, [this](const std::shared_ptr<Tarea>& t) { _editar(t); }, columna->parentWidget());
    });
}

void AgendaScreen::recalcular()
{
    // Read once and used for the chips, the title and the coming tasks, so they agree on which day
    // is today even if midnight passes during the refresh.
    const FechaHora ahora = FechaHora::ahora();
    _encabezado->setSubtitulo(agenda::subtitulo(_store));
    _semana->setTexto(agenda::etiquetaSemana(_dia));
    const auto chips = agenda::chips(_store, _dia, ahora);
    for (std::size_t i = 0; i < 7; ++i)
        _chips[i]->mostrar(chips[i]);
    _tituloDia->setTexto(agenda::tituloDia(_dia, ahora));
    const Lista<Tarea> delDia = agenda::delDia(_store, _dia);
    // Counts done tasks as well, since delDia does not filter them, while the header's subtitle
    // counts only pending ones across the whole store.
    _subtituloDia->setTexto(agenda::subtituloDia(delDia.size()));
    llenar(_filasDia, _columnaDia, delDia, false);
    _libre->setVisible(delDia.empty());
    // Depends on the clock and not on _dia, so this list stays the same while other days are
    // browsed.
    const Lista<Tarea> proximas = agenda::proximas(_store, ahora);
    llenar(_filasProximas, _columnaProximas, proximas, true);
    _nadaProximo->setVisible(proximas.empty());
}

// Takes the pointer by value because the coroutine goes on after the caller has returned, and a
// reference to a row's _tarea could change by then.
QCoro::Task<> AgendaScreen::_editar(std::shared_ptr<Tarea> tarea)
{
    // The saved task is not used: saving notifies the store, and that refreshes the page. No
    // member is touched after the wait, so the screen may be gone when the form closes.
    co_await editarTarea(this, _store, std::move(tarea), _dia);
}
