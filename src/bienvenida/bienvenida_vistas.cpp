/*
 * Lays out and paints the carousel's pages, and runs the dots, the skip button and the foot that
 * go with them. The pages hang on one fractional position: drags, jumps and animation frames all
 * go through `fijarPosicion`, which repaints and announces the nearest page when it changes.
 * Layout and painting wrap the texts with the same fonts and widths, so the boxes match the lines
 * drawn in them. The other parts don't follow the position: they are told the new state and run
 * their own transition, or jump to its end when `animarVistas` is off.
 */
#include "bienvenida/bienvenida_vistas.h"

#include "bienvenida/bienvenida_capturas.h"
#include "theme/t_theme.h"
#include "bienvenida/bienvenida_metricas.h"
#include "widgets/ui_botones.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using bienvenida::Pagina;

namespace {

// Word-wrapped lines of `texto` in `ancho`.
QStringList partir(const QFont& f, const QString& texto, double ancho)
{
    QTextLayout disposicion(texto, f);
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WordWrap);
    disposicion.setTextOption(opcion);
    QStringList lineas;
    disposicion.beginLayout();
    for (;;) {
        QTextLine linea = disposicion.createLine();
        if (!linea.isValid())
            break;
        // The width decides how much text the line takes, so it must be set before the line's
        // length is read. The floor of 1 covers a page too narrow for its margins, where `ancho`
        // can be zero or negative.
        linea.setLineWidth(std::max(1.0, ancho));
        // The space left at a wrap would count in the line's width and push centred text off its
        // middle.
        lineas << texto.mid(linea.textStart(), linea.textLength()).trimmed();
    }
    disposicion.endLayout();
    return lineas;
}

// Gives 0 for an empty list. The tip's box is sized with it, so that it hugs its text.
double anchoMayor(const QFont& f, const QStringList& lineas)
{
    const QFontMetricsF m(f);
    double mayor = 0;
    for (const QString& l : lineas)
        mayor = std::max(mayor, m.horizontalAdvance(l));
    return mayor;
}

// Lines at `alto` each, the natural line box centred in each, aligned as asked.
void pintarLineas(QPainter& p, const QFont& f, const QStringList& lineas, const QRectF& caja, double alto,
                  Qt::Alignment h)
{
    p.setFont(f);
    const QFontMetricsF m(f);
    const double caida = (alto - altoLinea(f)) / 2 + ascensoLinea(f);
    double y = caja.top();
    for (const QString& l : lineas) {
        const double ancho = m.horizontalAdvance(l);
        // Only horizontal centring is looked at; any other alignment starts at the left edge.
        const double x = (h & Qt::AlignHCenter) ? caja.left() + (caja.width() - ancho) / 2 : caja.left();
        p.drawText(QPointF(x, y + caida), l);
        y += alto;
    }
}

QFont fuenteTitulo() { return fuente(rampa::bienvenida::titulo); }
QFont fuenteTexto() { return fuente(rampa::bienvenida::texto); }
QFont fuenteConsejo() { return fuente(rampa::bienvenida::consejo); }
double lineaTitulo() { return rampa::bienvenida::titulo.px * rampa::bienvenida::lineaTitulo; }
double lineaTexto() { return rampa::bienvenida::texto.px * rampa::bienvenida::lineaTexto; }

// The room for the tip's words beside its icon: a page width of 472 leaves 472 - 28 - 18 - 8 =
// 418. Layout and painting both wrap with this figure; if they differed, the lines could outgrow
// the box.
double anchoTextoConsejo(double anchoPagina)
{
    using namespace metrica::bienvenida;
    return anchoPagina - 2 * rellenoConsejoH - iconoConsejo - iconoConsejoTexto;
}

} // namespace

// Measures the texts first and gives the phone what height is left, so a long text shrinks the
// phone and not the other way round. The optional rectangles are set only for the texts the page
// has, and pintarPagina relies on that when it reads those texts.
DisposicionPagina disponerPagina(const Pagina& pagina, const QSizeF& tamano)
{
    using namespace metrica::bienvenida;
    const double ancho = std::max(0.0, tamano.width() - 2 * margenPagina);
    const double x = margenPagina;

    const double altoTitulo = partir(fuenteTitulo(), pagina.titulo, ancho).size() * lineaTitulo();
    double altoTexto = 0;
    if (pagina.texto)
        altoTexto = partir(fuenteTexto(), *pagina.texto, ancho).size() * lineaTexto();
    QSizeF consejo;
    if (pagina.consejo) {
        const QStringList lineas = partir(fuenteConsejo(), *pagina.consejo, anchoTextoConsejo(ancho));
        const QFont f = fuenteConsejo();
        // The box is as wide as its longest wrapped line needs, not as the page, and is centred
        // further down.
        consejo.setWidth(2 * rellenoConsejoH + iconoConsejo + iconoConsejoTexto + anchoMayor(f, lineas));
        consejo.setHeight(2 * rellenoConsejoV + std::max(iconoConsejo, lineas.size() * altoLinea(f)));
    }
    // Everything below the phone, gaps included. A page without a tip keeps 40 free instead, so
    // its text doesn't sink to the foot.
    const double resto = telefonoTitulo + altoTitulo + (pagina.texto ? tituloTexto + altoTexto : 0)
                       + (pagina.consejo ? sobreConsejo + consejo.height() : sinConsejo) + bajoPagina;
    // Can be negative on a low window. tamanoTelefono then gives an empty size, and the uses below
    // take it as 0.
    const double espacio = tamano.height() - sobreTelefono - resto;
    const QSizeF tel = bienvenida::tamanoTelefono(QSizeF(ancho, espacio));

    DisposicionPagina d;
    // Centred both ways in its room. With 472 × 300 free the phone is 187.5 × 300, so it starts at
    // x = 24 + (472 - 187.5) / 2 = 166.25.
    d.telefono = QRectF(x + (ancho - tel.width()) / 2, sobreTelefono + (std::max(0.0, espacio) - tel.height()) / 2,
                        tel.width(), tel.height());
    // Counted from the end of the phone's room, not from the phone itself, so a phone limited by
    // the width doesn't pull the title up.
    double y = sobreTelefono + std::max(0.0, espacio) + telefonoTitulo;
    d.titulo = QRectF(x, y, ancho, altoTitulo);
    y += altoTitulo;
    if (pagina.texto) {
        y += tituloTexto;
        d.texto = QRectF(x, y, ancho, altoTexto);
        y += altoTexto;
    }
    if (pagina.consejo) {
        y += sobreConsejo;
        d.consejo = QRectF(x + (ancho - consejo.width()) / 2, y, consejo.width(), consejo.height());
    }
    return d;
}

// ---- Page view -------------------------------------------------------------------------------------------

VistaPaginas::VistaPaginas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("vistaPaginas"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _animacion = new QVariantAnimation(this);
    _animacion->setDuration(bienvenida::kAnimacionPaginaMs);
    _animacion->setEasingCurve(QEasingCurve::OutCubic);
    connect(_animacion, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { fijarPosicion(v.toDouble()); });
    repintarConTema(this);
}

bool VistaPaginas::animando() const { return _animacion->state() == QAbstractAnimation::Running; }

// Takes any page number and clamps it. The slide starts from the present position, even between
// two pages, so a jump during another slide or after a drag carries on without a leap.
void VistaPaginas::irA(int pagina)
{
    pagina = std::clamp(pagina, 0, cuantas() - 1);
    // A running slide would go on writing its own positions over the one set below.
    _animacion->stop();
    if (!animarVistas || pagina == _posicion) {
        fijarPosicion(pagina);
        return;
    }
    _animacion->setStartValue(_posicion);
    _animacion->setEndValue(double(pagina));
    _animacion->start();
}

// The one place where the position changes after construction. The signal comes only when the
// nearest page changes, so most frames of a slide just repaint.
void VistaPaginas::fijarPosicion(double posicion)
{
    _posicion = std::clamp(posicion, 0.0, double(cuantas() - 1));
    update();
    // Halves round up here: 1.49 is still page 1, 1.5 is page 2.
    const int actual = int(std::lround(_posicion));
    if (actual != _actual) {
        _actual = actual;
        Q_EMIT paginaCambiada(actual);
    }
}

// Together with showEvent this marks the view as ready once it is both visible and has a width,
// whichever comes last. Neither handler clears the mark again.
void VistaPaginas::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (isVisible() && width() > 0)
        _adjunta = true;
}

void VistaPaginas::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (width() > 0)
        _adjunta = true;
}

void VistaPaginas::mousePressEvent(QMouseEvent* e)
{
    // Sent before the button is checked, so a press with any button holds the auto-advance while
    // only the left one drags.
    Q_EMIT pulsado();
    if (e->button() != Qt::LeftButton)
        return;
    // The press catches a moving page where it is; the drag then counts from that fractional
    // position.
    _animacion->stop();
    _arrastreX = e->position().x();
    _arrastreDesde = _posicion;
    _ultimaX = e->position().x();
    _ultimoMs = e->timestamp();
    _velocidad = 0;
}

void VistaPaginas::mouseMoveEvent(QMouseEvent* e)
{
    // `_arrastreX` doubles as the sign that a drag is under way. The width is a divisor below.
    if (!_arrastreX || width() <= 0)
        return;
    const double x = e->position().x();
    const quint64 ms = e->timestamp();
    // Pages per second, positive when the pointer moves left, that is forwards: 20 px in 20 ms on
    // a view 400 wide is 0.05 / 0.02 = 2.5. Two events with the same timestamp keep the former
    // speed, as the division would be by zero.
    if (ms > _ultimoMs)
        _velocidad = (_ultimaX - x) / width() / ((ms - _ultimoMs) / 1000.0);
    _ultimaX = x;
    _ultimoMs = ms;
    // One page at most per drag, as a finger would.
    const double desplazado = std::clamp((*_arrastreX - x) / width(), -1.0, 1.0);
    fijarPosicion(_arrastreDesde + desplazado);
}

// Hands the drag's length and last speed to paginaTrasArrastre and slides from wherever the pages
// are now. A plain click is a drag of 0, which also settles a slide caught midway: caught at 1.4,
// it goes to page 1.
void VistaPaginas::mouseReleaseEvent(QMouseEvent* e)
{
    if (!_arrastreX)
        return;
    const double arrastre = width() > 0 ? (*_arrastreX - e->position().x()) / width() : 0;
    _arrastreX.reset();
    const int desde = int(std::lround(_arrastreDesde));
    irA(bienvenida::paginaTrasArrastre(desde, arrastre, _velocidad, cuantas()));
}

void VistaPaginas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setClipRect(rect());
    const auto& lista = bienvenida::paginas();
    for (int i = 0; i < int(lista.size()); ++i) {
        const double dx = (i - _posicion) * width();
        // At position 2.25 and width 400, page 2 is drawn at -100 and page 3 at 300. At rest the
        // neighbours lie exactly one width away and are skipped, and so is everything when the
        // width is 0.
        if (std::abs(dx) >= width())
            continue;
        p.save();
        p.translate(dx, 0);
        pintarPagina(p, lista[size_t(i)], QSizeF(size()));
        p.restore();
    }
}

// Works out the layout anew for each paint, so nothing has to be refreshed when the size changes.
// The caller has already moved the painter to the page's left edge.
void VistaPaginas::pintarPagina(QPainter& p, const Pagina& pagina, const QSizeF& tamano) const
{
    using namespace metrica::bienvenida;
    const TPalette& pal = t(this);
    const DisposicionPagina d = disponerPagina(pagina, tamano);
    // On a window too low for the texts the phone is left out altogether.
    if (!d.telefono.isEmpty())
        pintarTelefono(p, d.telefono, pagina.captura, pal);

    p.setPen(pal.texto);
    pintarLineas(p, fuenteTitulo(), partir(fuenteTitulo(), pagina.titulo, d.titulo.width()), d.titulo, lineaTitulo(),
                 Qt::AlignHCenter);
    if (d.texto) {
        p.setPen(pal.textoSuave);
        pintarLineas(p, fuenteTexto(), partir(fuenteTexto(), *pagina.texto, d.texto->width()), *d.texto, lineaTexto(),
                     Qt::AlignHCenter);
    }
    if (d.consejo) {
        const QRectF c = *d.consejo;
        p.setPen(Qt::NoPen);
        p.setBrush(pal.acentoSuave);
        p.drawRoundedRect(c, radioConsejo, radioConsejo);
        const QFont f = fuenteConsejo();
        // The title's box spans the full page width, the same width disponerPagina wrapped the tip
        // with.
        const QStringList lineas = partir(f, *pagina.consejo, anchoTextoConsejo(d.titulo.width()));
        const double altoTexto = lineas.size() * altoLinea(f);
        const double medio = c.center().y();
        pintarIcono(p, QRectF(c.left() + rellenoConsejoH, medio - iconoConsejo / 2, iconoConsejo, iconoConsejo),
                    QStringLiteral("lightbulb_outline"), pal.acento, iconoConsejo);
        p.setPen(pal.texto);
        const double x = c.left() + rellenoConsejoH + iconoConsejo + iconoConsejoTexto;
        // Icon and text are both centred on the box's middle, so a single line sits level with the
        // icon although the icon may be the taller one.
        pintarLineas(p, f, lineas, QRectF(x, medio - altoTexto / 2, c.right() - rellenoConsejoH - x, altoTexto),
                     altoLinea(f), Qt::AlignLeft);
    }
}

// ---- Dots ------------------------------------------------------------------------------------------------

PuntosPagina::PuntosPagina(int cuantas, QWidget* parent) : QWidget(parent), _cuantas(cuantas)
{
    setObjectName(QStringLiteral("puntosPagina"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    _animacion = new QVariantAnimation(this);
    _animacion->setStartValue(0.0);
    _animacion->setEndValue(1.0);
    _animacion->setDuration(metrica::bienvenida::animacionPuntosMs);
    connect(_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _avance = v.toDouble();
        update();
    });
    repintarConTema(this);
}

// Remembers the dot that was current, as the transition needs both: the old one shrinks while the
// new one grows. `_avance` runs from 0 to 1, and 1 is the state at rest.
void PuntosPagina::setActual(int actual)
{
    if (actual == _actual)
        return;
    _anterior = _actual;
    _actual = actual;
    _animacion->stop();
    _avance = 1;
    if (animarVistas) {
        _avance = 0;
        _animacion->start();
    }
    update();
}

// Moving from dot 1 to dot 4, halfway through, dot 1 has shrunk from 22 to 14.5 and dot 4 has
// grown from 7 to 14.5. The sum stays the same, so the row doesn't shift while it animates.
double PuntosPagina::anchoPunto(int i) const
{
    using namespace metrica::bienvenida;
    const double desde = i == _anterior ? anchoPuntoActual : altoPunto;
    const double hasta = i == _actual ? anchoPuntoActual : altoPunto;
    return desde + (hasta - desde) * _avance;
}

// Adds up the widths of the dots before this one, since they vary during a transition. Painting
// and clicks both use it, so a click lands on the dot as drawn.
QRectF PuntosPagina::rectPunto(int i) const
{
    using namespace metrica::bienvenida;
    double total = 0;
    for (int k = 0; k < _cuantas; ++k)
        total += anchoPunto(k) + 2 * margenPunto;
    double x = (width() - total) / 2;
    for (int k = 0; k < i; ++k)
        x += anchoPunto(k) + 2 * margenPunto;
    return {x + margenPunto, (height() - altoPunto) / 2, anchoPunto(i), altoPunto};
}

QSize PuntosPagina::sizeHint() const
{
    using namespace metrica::bienvenida;
    // One wide dot and the rest narrow, each with its margins: six dots need 5 × 13 + 28 = 93.
    const double ancho = (_cuantas - 1) * (altoPunto + 2 * margenPunto) + anchoPuntoActual + 2 * margenPunto;
    return {enPixeles(ancho), enPixeles(altoPunto)};
}

void PuntosPagina::paintEvent(QPaintEvent*)
{
    using namespace metrica::bienvenida;
    const TPalette& pal = t(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < _cuantas; ++i) {
        const QRectF r = rectPunto(i);
        // The colour follows the width: 7 gives the border colour, 22 the accent, and 14.5 an even
        // mix.
        const double f = (r.width() - altoPunto) / (anchoPuntoActual - altoPunto);
        p.setBrush(mezclarColor(pal.borde, pal.acento, std::clamp(f, 0.0, 1.0)));
        p.drawRoundedRect(r, radioPunto, radioPunto);
    }
}

void PuntosPagina::mouseReleaseEvent(QMouseEvent* e)
{
    const double x = e->position().x();
    const double margen = metrica::bienvenida::margenPunto;
    for (int i = 0; i < _cuantas; ++i) {
        // Widened by its margins, each dot's area meets the next without a gap; the half-open test
        // gives the shared edge to just one of them. The height isn't checked.
        const QRectF r = rectPunto(i).adjusted(-margen, 0, margen, 0);
        if (x >= r.left() && x < r.right()) {
            Q_EMIT puntoTocado(i);
            return;
        }
    }
}

// ---- Fading button ---------------------------------------------------------------------------------------

BotonDesvanecible::BotonDesvanecible(const QString& texto, QWidget* parent) : QAbstractButton(parent)
{
    setText(texto);
    setCursor(Qt::PointingHandCursor);
    setFont(fuente(rampa::bienvenida::saltar));
    _animacion = new QVariantAnimation(this);
    _animacion->setDuration(bienvenida::kFundidoSaltarMs);
    connect(_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _opacidad = v.toDouble();
        update();
    });
    repintarConTema(this);
}

// The button fades but is not hidden here, so it keeps its place in the bar and the layout stays
// still. It stops taking clicks at once, before the fade has ended.
void BotonDesvanecible::setMostrado(bool mostrado)
{
    if (mostrado == _mostrado)
        return;
    _mostrado = mostrado;
    setEnabled(mostrado);
    setCursor(mostrado ? Qt::PointingHandCursor : Qt::ArrowCursor);
    _animacion->stop();
    const double fin = mostrado ? 1.0 : 0.0;
    if (!animarVistas) {
        _opacidad = fin;
        update();
        return;
    }
    // Starting from the present opacity lets a change of mind midway turn back without a flash.
    _animacion->setStartValue(_opacidad);
    _animacion->setEndValue(fin);
    _animacion->start();
}

QSize BotonDesvanecible::sizeHint() const
{
    const double ancho = QFontMetricsF(font()).horizontalAdvance(text()) + 2 * metrica::rellenoBotonTextoH;
    return {enPixeles(ancho), int(metrica::altoControl) - 8};
}

void BotonDesvanecible::paintEvent(QPaintEvent*)
{
    if (_opacidad <= 0)
        return;
    const TPalette& pal = t(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(_opacidad);
    if (isDown() || underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(mezclarColor(pal.fondo, pal.texto, isDown() ? 0.10 : 0.05));
        p.drawRoundedRect(QRectF(rect()), metrica::radioBoton, metrica::radioBoton);
    }
    p.setFont(font());
    p.setPen(pal.textoSuave);
    pintarLinea(p, QRectF(rect()), Qt::AlignCenter, text());
}

// ---- Bottom area -----------------------------------------------------------------------------------------

namespace {

// Pins the height and lets the width grow, then returns the same button so that it can wrap a
// creating call.
QPushButton* alto(QPushButton* b, int px)
{
    // Polished first: the stylesheet's sizes would otherwise replace this height when it is shown.
    b->ensurePolished();
    b->setMinimumHeight(px);
    b->setMaximumHeight(px);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

} // namespace

// Both forms are children placed by hand over each other, not in a layout, so that they can
// overlap during a cross-fade. At the start the next button is shown and the final form is hidden.
PieBienvenida::PieBienvenida(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pieBienvenida"));
    _formaSiguiente = new QWidget(this);
    auto* a = new QVBoxLayout(_formaSiguiente);
    a->setContentsMargins(0, 0, 0, 0);
    _siguiente = alto(botonContorno(QStringLiteral("Siguiente"), _formaSiguiente, QStringLiteral("arrow_forward")),
                      metrica::bienvenida::altoBoton);
    _siguiente->setObjectName(QStringLiteral("botonSiguiente"));
    // The arrow follows the word.
    _siguiente->setLayoutDirection(Qt::RightToLeft);
    a->addWidget(_siguiente);

    _formaFinal = new QWidget(this);
    auto* b = new QVBoxLayout(_formaFinal);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(metrica::entreBotones);
    auto* crear = botonLleno(QStringLiteral("Crear mi cuenta gratis"), _formaFinal);
    crear->setFont(fuente(rampa::bienvenida::botonCrearCuenta));
    _crear = alto(crear, metrica::bienvenida::altoBoton);
    _crear->setObjectName(QStringLiteral("botonCrear"));
    b->addWidget(_crear);
    _yaTengo = botonTexto(QStringLiteral("Ya tengo cuenta"), _formaFinal);
    _yaTengo->setObjectName(QStringLiteral("botonYaTengo"));
    b->addWidget(_yaTengo, 0, Qt::AlignHCenter);

    _opSiguiente = new QGraphicsOpacityEffect(_formaSiguiente);
    _opSiguiente->setOpacity(1);
    _formaSiguiente->setGraphicsEffect(_opSiguiente);
    _opFinal = new QGraphicsOpacityEffect(_formaFinal);
    _opFinal->setOpacity(0);
    _formaFinal->setGraphicsEffect(_opFinal);
    _formaFinal->hide();
    // Only a cross-fade uses the effects (see fundir).
    _opSiguiente->setEnabled(false);
    _opFinal->setEnabled(false);

    _animacion = new QVariantAnimation(this);
    _animacion->setStartValue(0.0);
    _animacion->setEndValue(1.0);
    _animacion->setDuration(bienvenida::kFundidoMs);
    connect(_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { fundir(v.toDouble()); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PieBienvenida::setUltima(bool ultima)
{
    if (ultima == _ultima)
        return;
    // Set before the calls below, because sizeHint and fundir read it to tell which form is coming
    // in.
    _ultima = ultima;
    QWidget* entra = ultima ? _formaFinal : _formaSiguiente;
    QWidget* sale = ultima ? _formaSiguiente : _formaFinal;
    entra->show();
    entra->raise();
    // Only the form shown takes clicks, also while the other fades out.
    entra->setEnabled(true);
    sale->setEnabled(false);
    colocar();
    // The height is fixed to the hint, which now belongs to the other form, so the surrounding
    // layout has to ask for it again.
    updateGeometry();
    _animacion->stop();
    if (animarVistas) {
        // The effects are off at rest; without them the opacities set by fundir would have no
        // visible result.
        _opFinal->setEnabled(true);
        _opSiguiente->setEnabled(true);
        _animacion->start();
    } else {
        fundir(1);
    }
}

// `f` is the progress of the form coming in, whichever way the change goes: at 0.25 it has a
// quarter of its opacity and the other has 0.75. Called with 1, it alone brings about the final
// state, which is how the change works without animation.
void PieBienvenida::fundir(double f)
{
    QGraphicsOpacityEffect* entra = _ultima ? _opFinal : _opSiguiente;
    QGraphicsOpacityEffect* sale = _ultima ? _opSiguiente : _opFinal;
    entra->setOpacity(f);
    sale->setOpacity(1 - f);
    if (f >= 1) {
        (_ultima ? _formaSiguiente : _formaFinal)->hide();
        // At rest the form paints without the effect: a widget under an opacity effect is left unpainted
        // after its window is resized (it stays clickable), which once hid the last page's buttons.
        entra->setEnabled(false);
        sale->setEnabled(false);
    }
}

// The width of 0 leaves the horizontal size to the layout; the height is that of the form being
// shown or coming in, also during the fade.
QSize PieBienvenida::sizeHint() const
{
    const QWidget* actual = _ultima ? _formaFinal : _formaSiguiente;
    return {0, actual->sizeHint().height()};
}

void PieBienvenida::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    colocar();
}

// Each form gets the full width but its own height from the top, the hidden one too, so that it
// already has its place when it is shown.
void PieBienvenida::colocar()
{
    for (QWidget* w : {_formaSiguiente, _formaFinal})
        w->setGeometry(0, 0, width(), w->sizeHint().height());
}
