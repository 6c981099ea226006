/*
 * Holds the common pieces screens are built from: functions that turn a number or a name into text
 * and palette roles, and the widgets that paint them. Painted widgets store roles and resolve them
 * in `paintEvent` through `t(this)`, so a repaint is enough to take on another palette, while
 * button icons have to be made again. Widgets that size themselves to text measure and draw with
 * one shared font helper. A tap or a choice emits its signal first and then runs the stored
 * callback, if the widget still exists.
 */
#include "widgets/ui.h"

#include "data/formato.h"
#include "widgets/dialogos.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

// ---- Decisions -------------------------------------------------------------------------------------------

namespace {

// NaN and the infinities become 0, so the rounding and clamping that follow have a defined result.
double finito(double x) { return std::isfinite(x) ? x : 0.0; }

// Names reach these pairs by position through `indiceColorIniciales`, so reordering, adding or
// removing a pair changes the colour of existing names.
constexpr TPar kParesIniciales[] = {
    {&TPalette::acento, &TPalette::acentoSuave}, {&TPalette::exito, &TPalette::exitoSuave},
    {&TPalette::aviso, &TPalette::avisoSuave},   {&TPalette::peligro, &TPalette::peligroSuave},
    {&TPalette::info, &TPalette::infoSuave},
};

// Cuts at a grapheme boundary, so a letter with a combining accent or an emoji made of several
// code units stays whole. For an empty word the finder gives no positive boundary, and `left(1)`
// returns an empty string.
QString primerCaracter(const QString& palabra)
{
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, palabra);
    const qsizetype fin = f.toNextBoundary();
    return palabra.left(fin > 0 ? fin : 1);
}

} // namespace

// The text carries no sign; the arrow and the colour tell the direction. For -3.6 the number
// rounds to 4, with the danger pair and the arrow pointing down. Zero counts as a rise, and so
// does a value that is not finite, because it becomes 0 first.
AspectoDelta aspectoDelta(double delta)
{
    const double d = finito(delta);
    const bool sube = d >= 0;
    return AspectoDelta{
        sube,
        textoPorcentaje(std::abs(d)),
        sube ? TPar{&TPalette::exito, &TPalette::exitoSuave} : TPar{&TPalette::peligro, &TPalette::peligroSuave},
        sube ? QStringLiteral("north_east") : QStringLiteral("south_east"),
    };
}

// The limits apply to the unrounded value, and each one belongs to the better band: 12 is already
// `aviso` and 25 is already `exito`. A margin of 11.6 is therefore `peligro`, although
// `textoPorcentaje` rounds it to 12.
TPar colorMargen(double porcentaje)
{
    // A margin that cannot be computed shows as the worst case rather than as healthy.
    if (!std::isfinite(porcentaje) || porcentaje < 12)
        return {&TPalette::peligro, &TPalette::peligroSuave};
    if (porcentaje < 25)
        return {&TPalette::aviso, &TPalette::avisoSuave};
    return {&TPalette::exito, &TPalette::exitoSuave};
}

QString textoPorcentaje(double porcentaje)
{
    // `std::round` takes halves away from zero, so 12.5 becomes 13 and -12.5 becomes -13.
    return fmtNum(std::round(finito(porcentaje))) + u'%';
}

QString letrasIniciales(const QString& nombre)
{
    // Built once and kept between calls. With the Unicode option `\s` also matches spaces outside
    // ASCII, such as a non-breaking space between two names.
    static const QRegularExpression blancos(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList palabras = nombre.trimmed().split(blancos, Qt::SkipEmptyParts);
    QString r;
    // Takes the first two words and ignores the rest: "maría del carmen" gives "MD". One word
    // gives its single initial, and a blank name gives an empty string.
    for (qsizetype i = 0; i < std::min<qsizetype>(2, palabras.size()); ++i)
        r += primerCaracter(palabras.at(i)).toUpper();
    return r;
}

// The text is hashed as it comes, with no trimming or change of case, so "Ana" and "ana" can get
// different colours. An empty name skips the loop and keeps the starting value, which modulo 5 is
// index 1.
int indiceColorIniciales(const QString& nombre)
{
    // FNV-1a over the UTF-16 text: the same name gets the same colour on every screen and every run.
    quint32 h = 2166136261u;
    for (QChar c : nombre) {
        h ^= c.unicode();
        // The product is meant to overflow: unsigned arithmetic wraps modulo 2^32, which is part
        // of the hash.
        h *= 16777619u;
    }
    return int(h % std::size(kParesIniciales));
}

TPar colorIniciales(const QString& nombre)
{
    return kParesIniciales[indiceColorIniciales(nombre)];
}

double valorProgreso(double valor)
{
    return std::clamp(finito(valor), 0.0, 1.0);
}

// ---- Buttons ---------------------------------------------------------------------------------------------

namespace {

QPushButton* boton(const QString& texto, const char* tipo, TRol colorIcono, QWidget* padre, const QString& nombre)
{
    auto* b = new QPushButton(texto, padre);
    b->setProperty(kPropTipoBoton, QString::fromLatin1(tipo));
    b->setCursor(Qt::PointingHandCursor);
    // Otherwise a push button inside a dialog becomes an auto-default one, and Enter in a field
    // could press it.
    b->setAutoDefault(false);
    if (!nombre.isEmpty()) {
        b->setIconSize(QSize(18, 18));
        // The icon is made with a fixed colour, so it is built again on each `cambio` of the
        // theme. Passing `b` as the context of the connection ends it with the button, which keeps
        // the captured pointer from being used after that.
        auto pintar = [b, nombre, colorIcono] {
            b->setIcon(icono(nombre, TemaOscuro::i().destino().*colorIcono, 18));
        };
        pintar();
        QObject::connect(&TemaOscuro::i(), &TemaOscuro::cambio, b, pintar);
    }
    return b;
}

} // namespace

QPushButton* botonLleno(const QString& texto, QWidget* padre, const QString& icono)
{
    return boton(texto, "lleno", &TPalette::sobreResalte, padre, icono);
}

QPushButton* botonContorno(const QString& texto, QWidget* padre, const QString& icono)
{
    return boton(texto, "contorno", &TPalette::texto, padre, icono);
}

QPushButton* botonTexto(const QString& texto, QWidget* padre, const QString& icono)
{
    return boton(texto, "texto", &TPalette::acento, padre, icono);
}

// The only one of these buttons that holds a checked state. `marcado` sets where it starts, and
// later clicks toggle it.
QPushButton* botonChip(const QString& texto, bool marcado, QWidget* padre)
{
    auto* b = boton(texto, "chip", &TPalette::texto, padre, {});
    b->setCheckable(true);
    b->setChecked(marcado);
    return b;
}

// ---- TDivider --------------------------------------------------------------------------------------------

TDivider::TDivider(QWidget* padre) : QWidget(padre)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
    repintarConTema(this);
}

void TDivider::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), t(this).borde);
}

// ---- TIcono ----------------------------------------------------------------------------------------------

TIcono::TIcono(const QString& nombre, double px, TColor color, TColor fondo, double lado, double radio,
               QWidget* padre)
    : QWidget(padre), _nombre(nombre), _px(px), _color(color), _fondo(fondo), _lado(lado), _radio(radio)
{
    // Lets clicks and hover through to the widget underneath, so a tappable card also reacts where
    // its icon is.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repintarConTema(this);
}

void TIcono::setIcono(const QString& nombre)
{
    _nombre = nombre;
    update();
}

void TIcono::setColores(TColor color, TColor fondo)
{
    _color = color;
    _fondo = fondo;
    update();
}

QSize TIcono::sizeHint() const
{
    // The larger of the box and the glyph: a 21 px glyph in a box of 40 asks for 40, and with a
    // `lado` of 0 the glyph alone sets the size.
    const int l = int(std::ceil(std::max(_lado, _px)));
    return {l, l};
}

void TIcono::paintEvent(QPaintEvent*)
{
    const TPalette& p = t(this);
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    QRectF caja(0, 0, std::max(_lado, _px), std::max(_lado, _px));
    // The layout may give a different size than the hint, so the box keeps its own size and is
    // centred.
    caja.moveCenter(QRectF(rect()).center());
    if (!_fondo.vacio()) {
        g.setPen(Qt::NoPen);
        g.setBrush(_fondo.en(p));
        g.drawRoundedRect(caja, _radio, _radio);
    }
    pintarIcono(g, caja, _nombre, _color.en(p, &TPalette::texto), _px);
}

// ---- TCard -----------------------------------------------------------------------------------------------

namespace {
constexpr double kRadioTarjeta = 20.0;
}

// The layout takes `hijo` in and makes it a child of the card. With a null `hijo` the card starts
// empty, which is how StatTile uses it before filling the layout itself.
TCard::TCard(QWidget* hijo, QMargins padding, QWidget* padre) : QWidget(padre), _cuerpo(new QVBoxLayout(this))
{
    _cuerpo->setContentsMargins(padding);
    _cuerpo->setSpacing(0);
    if (hijo)
        _cuerpo->addWidget(hijo);
    repintarConTema(this);
}

void TCard::setPadding(QMargins padding)
{
    _cuerpo->setContentsMargins(padding);
}

void TCard::setColor(TColor color)
{
    _color = color;
    update();
}

// Swaps the action and everything that announces it together. An empty function takes the pointing
// cursor, the keyboard focus and the hover tracking away again.
void TCard::setOnTap(std::function<void()> alTocar)
{
    _alTocar = std::move(alTocar);
    setCursor(_alTocar ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // `TabFocus` lets the keyboard reach the card, while a mouse click does not move the focus to
    // it.
    setFocusPolicy(_alTocar ? Qt::TabFocus : Qt::NoFocus);
    setAttribute(Qt::WA_Hover, bool(_alTocar));
    update();
}

void TCard::paintEvent(QPaintEvent*)
{
    const TPalette& p = t(this);
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so that the 1 px outline falls on whole pixels instead of blurring
    // over two.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath forma;
    forma.addRoundedRect(r, kRadioTarjeta, kRadioTarjeta);
    g.fillPath(forma, _color.en(p, &TPalette::superficie));

    if (tocable()) {
        // The shade and the wave are clipped to the rounded shape so they don't spill over the
        // corners. The clip is undone before the outline, since it would cut off the outer half of
        // that line.
        g.save();
        g.setClipPath(forma);
        if (_encima || _pulsado) {
            QColor sombra = p.texto;
            sombra.setAlphaF(_pulsado ? 0.06f : 0.035f);
            g.fillPath(forma, sombra);
        }
        if (_opacidadOnda > 0.0) {
            QColor onda = p.texto;
            onda.setAlphaF(float(0.08 * _opacidadOnda));
            // Distance from the press to the farthest corner, so the finished wave covers the card
            // from wherever it began. On a 200 by 100 card pressed at (50, 50) the reaches are 150
            // and 50, which gives a radius of about 158.
            const double lejos = std::hypot(std::max(_origenOnda.x(), width() - _origenOnda.x()),
                                            std::max(_origenOnda.y(), height() - _origenOnda.y()));
            const double radio = lejos * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(_progresoOnda);
            g.setPen(Qt::NoPen);
            g.setBrush(onda);
            g.drawEllipse(_origenOnda, radio, radio);
        }
        g.restore();
    }
    const bool foco = tocable() && hasFocus();
    g.setPen(QPen(foco ? p.acento : p.borde, foco ? 2.0 : 1.0));
    g.setBrush(Qt::NoBrush);
    g.drawPath(forma);
}

void TCard::mousePressEvent(QMouseEvent* e)
{
    // What the card does not handle goes to the base class, which leaves the event ignored so that
    // a parent can take it.
    if (!tocable() || e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    _pulsado = true;
    _origenOnda = e->position();
    // Created on the first press and reused afterwards, so cards that are not pressed carry no
    // animation.
    if (!_onda) {
        _onda = new QVariantAnimation(this);
        _onda->setStartValue(0.0);
        _onda->setEndValue(1.0);
        _onda->setDuration(450);
        connect(_onda, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _progresoOnda = v.toDouble();
            // Holds while the button is down, then fades over the last part of its run.
            _opacidadOnda = _pulsado ? 1.0 : std::clamp((1.0 - _progresoOnda) / 0.4, 0.0, 1.0);
            update();
        });
        connect(_onda, &QVariantAnimation::finished, this, [this] {
            // If the button is still down when the run ends, the full wave stays on the card and
            // `mouseReleaseEvent` clears it.
            if (!_pulsado)
                _opacidadOnda = 0.0;
            update();
        });
    }
    // A second press may come while the last wave is still running, so that run stops before the
    // values go back to their start.
    _onda->stop();
    _opacidadOnda = 1.0;
    _progresoOnda = 0.0;
    // Without animations there is no wave, but the pressed shade still shows, since it depends on
    // `_pulsado` alone.
    if (animarVistas)
        _onda->start();
    else
        _opacidadOnda = 0.0;
    update();
}

void TCard::mouseReleaseEvent(QMouseEvent* e)
{
    if (!_pulsado) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    _pulsado = false;
    // A run still in progress is left to fade by itself. One that has ended will send no more
    // values, so the wave has to be removed here.
    if (_onda && _onda->state() != QAbstractAnimation::Running)
        _opacidadOnda = 0.0;
    update();
    // Releasing outside the card cancels the tap. `tocar` comes last because its action may
    // destroy the card, and no member may be used after it.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        tocar();
}

void TCard::keyPressEvent(QKeyEvent* e)
{
    if (tocable() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        tocar();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TCard::enterEvent(QEnterEvent* e)
{
    // Kept up to date even while the card is not tappable, so an action set with the pointer
    // already inside shows the hover shade at once.
    _encima = true;
    if (tocable())
        update();
    QWidget::enterEvent(e);
}

void TCard::leaveEvent(QEvent* e)
{
    _encima = false;
    if (tocable())
        update();
    QWidget::leaveEvent(e);
}

void TCard::tocar()
{
    // The action may close the screen that holds this card: keep a copy and stop touching `this` after it.
    QPointer<TCard> yo(this);
    // The copy also keeps the callable alive if a listener of `tocado` replaces the action. A
    // listener that destroys the card stops the callback, because `yo` is then null.
    auto accion = _alTocar;
    Q_EMIT tocado();
    if (yo && accion)
        accion();
}

// ---- PageHeader ------------------------------------------------------------------------------------------

PageHeader::PageHeader(const QString& titulo, const QString& subtitulo, QList<QWidget*> acciones, QWidget* padre)
    : QWidget(padre)
{
    auto* exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 20);
    exterior->setSpacing(0);
    _fila = new QBoxLayout(QBoxLayout::LeftToRight);
    _fila->setContentsMargins(0, 0, 0, 0);
    exterior->addLayout(_fila);

    // The titles share one container, so `disponer` can move them as a single item.
    _bloque = new QWidget(this);
    auto* columna = new QVBoxLayout(_bloque);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);
    _titulo = new TEtiqueta(titulo, 26, 800, &TPalette::texto, _bloque);
    _titulo->setObjectName(QStringLiteral("tituloPagina"));
    _subtitulo = new TEtiqueta(subtitulo, 14, 400, &TPalette::textoSuave, _bloque);
    _subtitulo->setObjectName(QStringLiteral("subtituloPagina"));
    _subtitulo->setVisible(!subtitulo.isEmpty());
    columna->addWidget(_titulo);
    columna->addWidget(_subtitulo);

    // With no actions this container is not created, and `disponer` then places the titles alone.
    if (!acciones.isEmpty()) {
        _acciones = new QWidget(this);
        _acciones->setObjectName(QStringLiteral("accionesPagina"));
        auto* flujo = new FlujoLayout(_acciones, 10, 10);
        for (QWidget* a : acciones)
            flujo->addWidget(a);
    }
    // Laid out once for the present width class, and again when that class changes.
    disponer(compacto(this));
    alCambiarCompacto(this, [this](bool c) { disponer(c); });
}

void PageHeader::setSubtitulo(const QString& subtitulo)
{
    _subtitulo->setTexto(subtitulo);
    // Hiding an empty subtitle also removes the space the layout would keep for it.
    _subtitulo->setVisible(!subtitulo.isEmpty());
}

void PageHeader::disponer(bool esCompacto)
{
    _titulo->setFuente(esCompacto ? 22 : 26, 800, -0.6);
    while (_fila->takeAt(0)) {
    }
    if (!_acciones) {
        _fila->addWidget(_bloque);
        return;
    }
    // Compact stacks the actions under the titles. Otherwise they share a row, where the stretch
    // of 1 gives the spare width to the titles and the actions line up with their bottom edge.
    if (esCompacto) {
        _fila->setDirection(QBoxLayout::TopToBottom);
        _fila->setSpacing(14);
        _fila->addWidget(_bloque);
        _fila->addWidget(_acciones);
    } else {
        _fila->setDirection(QBoxLayout::LeftToRight);
        _fila->setSpacing(16);
        _fila->addWidget(_bloque, 1);
        _fila->addWidget(_acciones, 0, Qt::AlignBottom);
    }
}

// ---- CardTitle -------------------------------------------------------------------------------------------

CardTitle::CardTitle(const QString& titulo, const QString& subtitulo, QWidget* trailing, QWidget* padre)
    : QWidget(padre)
{
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 16);
    fila->setSpacing(12);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    columna->setContentsMargins(0, 0, 0, 0);
    auto* t1 = new TEtiqueta(titulo, 16, 700, &TPalette::texto, this);
    t1->setObjectName(QStringLiteral("tituloTarjeta"));
    columna->addWidget(t1);
    // An empty subtitle gets no label at all, so the title stands alone in its column.
    if (!subtitulo.isEmpty())
        columna->addWidget(new TEtiqueta(subtitulo, 12.5, 400, &TPalette::textoSuave, this));
    // The stretch gives the texts the spare width and so pushes `trailing` to the right edge.
    fila->addLayout(columna, 1);
    if (trailing)
        fila->addWidget(trailing, 0, Qt::AlignVCenter);
}

// ---- DeltaBadge ------------------------------------------------------------------------------------------

namespace {

// Shared by DeltaBadge and Pill for both measuring and painting. If the two used different fonts,
// the text would no longer fit the size asked for.
QFont fuenteInsignia() { return fuente(12, 700); }

} // namespace

DeltaBadge::DeltaBadge(double delta, QWidget* padre) : QWidget(padre), _delta(delta)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repintarConTema(this);
}

void DeltaBadge::setDelta(double delta)
{
    _delta = delta;
    // The width follows the text, so the layout has to ask for the size hint again; a repaint
    // alone would keep the old width.
    updateGeometry();
    update();
}

QSize DeltaBadge::sizeHint() const
{
    const QFontMetricsF fm(fuenteInsignia());
    // Padding 8, icon 13, gap 3, text, padding 8: a text 30 wide asks for 62. `paintEvent` repeats
    // these numbers, so the two must change together.
    const double ancho = 8 + 13 + 3 + fm.horizontalAdvance(aspecto().texto) + 8;
    const double alto = 4 + std::max(13.0, fm.height()) + 4;
    return QSize(int(std::ceil(ancho)), int(std::ceil(alto)));
}

void DeltaBadge::paintEvent(QPaintEvent*)
{
    const TPalette& p = t(this);
    const AspectoDelta a = aspecto();
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // Half the height makes the ends fully round, up to a radius of 20.
    const double radio = std::min(20.0, r.height() / 2);
    g.setPen(Qt::NoPen);
    g.setBrush(p.*a.colores.suave);
    g.drawRoundedRect(r, radio, radio);
    const QColor fuerte = p.*a.colores.fuerte;
    pintarIcono(g, QRectF(8, (r.height() - 13) / 2, 13, 13), a.icono, fuerte, 13);
    g.setFont(fuenteInsignia());
    g.setPen(fuerte);
    g.drawText(QRectF(8 + 13 + 3, 0, r.width() - 24 - 8, r.height()), Qt::AlignLeft | Qt::AlignVCenter, a.texto);
}

// ---- Pill ------------------------------------------------------------------------------------------------

Pill::Pill(const QString& texto, TColor color, TColor fondo, bool punto, QWidget* padre)
    : QWidget(padre), _texto(texto), _color(color), _fondo(fondo), _punto(punto)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repintarConTema(this);
}

void Pill::setTexto(const QString& texto)
{
    _texto = texto;
    updateGeometry();
    update();
}

void Pill::setColores(TColor color, TColor fondo)
{
    _color = color;
    _fondo = fondo;
    // Colours do not affect the size, so a repaint is enough here, unlike in `setTexto`.
    update();
}

QSize Pill::sizeHint() const
{
    const QFontMetricsF fm(fuenteInsignia());
    // Padding of 10 at each end, plus 12 for the dot when there is one: a text 40 wide asks for
    // 60, or 72 with the dot. `paintEvent` advances by the same amounts.
    const double ancho = 10 + (_punto ? 12 : 0) + fm.horizontalAdvance(_texto) + 10;
    return QSize(int(std::ceil(ancho)), int(std::ceil(5 + fm.height() + 5)));
}

void Pill::paintEvent(QPaintEvent*)
{
    const TPalette& p = t(this);
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const double radio = std::min(20.0, r.height() / 2);
    g.setPen(Qt::NoPen);
    g.setBrush(_fondo.en(p, &TPalette::fondo));
    g.drawRoundedRect(r, radio, radio);
    const QColor color = _color.en(p, &TPalette::texto);
    double x = 10;
    if (_punto) {
        g.setBrush(color);
        // The dot is 6 wide and runs from 10 to 16. The text then starts at 22, leaving a gap of
        // 6.
        g.drawEllipse(QPointF(x + 3, r.center().y()), 3.0, 3.0);
        x += 12;
    }
    g.setFont(fuenteInsignia());
    g.setPen(color);
    // The extra 1 gives the text a pixel of slack on the right, taken from the padding.
    g.drawText(QRectF(x, 0, r.width() - x - 10 + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, _texto);
}

// Text and colours are worked out once from the percentage. A later `setTexto` changes the text
// alone and leaves the colours of the first value.
MargenPill::MargenPill(double porcentaje, QWidget* padre)
    : Pill(textoPorcentaje(porcentaje), colorMargen(porcentaje).fuerte, colorMargen(porcentaje).suave, false, padre)
{
}

// ---- StatTile --------------------------------------------------------------------------------------------

StatTile::StatTile(const QString& label, const QString& valor, const QString& icono, TColor colorIcono,
                   TColor fondoIcono, const QString& hint, std::optional<double> delta, QWidget* padre)
    : TCard(nullptr, QMargins(18, 18, 18, 18), padre)
{
    auto* arriba = new QHBoxLayout;
    arriba->setContentsMargins(0, 0, 0, 0);
    arriba->addWidget(new TIcono(icono, 21, colorIcono, fondoIcono, 40, 12, this));
    arriba->addStretch(1);
    // A delta of 0 still gets its badge; what leaves it out is an optional with no value.
    if (delta)
        arriba->addWidget(new DeltaBadge(*delta, this), 0, Qt::AlignVCenter);
    cuerpo()->addLayout(arriba);
    cuerpo()->addSpacing(16);

    auto* l = new TEtiqueta(label, 13, 500, &TPalette::textoSuave, this);
    l->setObjectName(QStringLiteral("etiquetaCifra"));
    cuerpo()->addWidget(l);
    cuerpo()->addSpacing(4);
    _valor = new TEtiqueta(valor, 24, 800, &TPalette::texto, this);
    _valor->setFuente(24, 800, -0.5);
    _valor->setModo(TEtiqueta::Modo::encoger);
    _valor->setObjectName(QStringLiteral("valorCifra"));
    cuerpo()->addWidget(_valor);
    _hint = new TEtiqueta(hint, 12, 400, &TPalette::textoSuave, this);
    _hint->setModo(TEtiqueta::Modo::elidir);
    _hint->setObjectName(QStringLiteral("pistaCifra"));
    cuerpo()->addSpacing(4);
    cuerpo()->addWidget(_hint);
    // The label is created even for an empty hint, just hidden, so that `setHint` can bring it in
    // later.
    _hint->setVisible(!hint.isEmpty());
    // Takes up the extra height when a layout makes the tile taller than its content, which keeps
    // the content at the top.
    cuerpo()->addStretch(1);
}

void StatTile::setValor(const QString& valor)
{
    _valor->setTexto(valor);
}

void StatTile::setHint(const QString& hint)
{
    _hint->setTexto(hint);
    _hint->setVisible(!hint.isEmpty());
}

// ---- Initials --------------------------------------------------------------------------------------------

Initials::Initials(const QString& nombre, double lado, QWidget* padre) : QWidget(padre), _nombre(nombre), _lado(lado)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repintarConTema(this);
}

void Initials::setNombre(const QString& nombre)
{
    _nombre = nombre;
    // The size depends on `_lado` and not on the name, so no new layout is needed.
    update();
}

QSize Initials::sizeHint() const
{
    const int l = int(std::ceil(_lado));
    return {l, l};
}

void Initials::paintEvent(QPaintEvent*)
{
    const TPalette& p = t(this);
    // The colour comes from the whole name, so two people with the same initials can still look
    // different.
    const TPar par = colorIniciales(_nombre);
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    QRectF caja(0, 0, _lado, _lado);
    caja.moveCenter(QRectF(rect()).center());
    g.setPen(Qt::NoPen);
    g.setBrush(p.*par.suave);
    // Corner and letters scale with the side: a side of 40 gives a radius of 12.8 and a font size
    // of 14.4.
    g.drawRoundedRect(caja, 0.32 * _lado, 0.32 * _lado);
    g.setFont(fuente(0.36 * _lado, 800));
    g.setPen(p.*par.fuerte);
    g.drawText(caja, Qt::AlignCenter, letras());
}

// ---- EmptyState ------------------------------------------------------------------------------------------

EmptyState::EmptyState(const QString& icono, const QString& mensaje, QWidget* padre) : QWidget(padre)
{
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 36, 0, 36);
    columna->setSpacing(0);
    // A radius of 28 is half of the 56 px box, so the background is a circle.
    columna->addWidget(new TIcono(icono, 26, &TPalette::acento, &TPalette::acentoSuave, 56, 28, this), 0,
                       Qt::AlignHCenter);
    columna->addSpacing(12);
    auto* texto = new TEtiqueta(mensaje, 14, 400, &TPalette::textoSuave, this);
    texto->setAlineacion(Qt::AlignHCenter | Qt::AlignTop);
    texto->setObjectName(QStringLiteral("mensajeVacio"));
    columna->addWidget(texto);
}

// ---- SearchBox -------------------------------------------------------------------------------------------

SearchBox::SearchBox(const QString& hint, std::function<void(const QString&)> alCambiar, QWidget* padre)
    : QLineEdit(padre)
{
    setProperty("buscador", true);
    setPlaceholderText(hint);
    // Keeps the text clear of the icon that `paintEvent` draws at the left.
    setTextMargins(30, 0, 0, 0);
    setClearButtonEnabled(false);
    // `textChanged` also fires when code sets the text, so clearing the box that way runs the
    // callback too. An empty function is not connected, because calling it would throw.
    if (alCambiar)
        connect(this, &QLineEdit::textChanged, this, [f = std::move(alCambiar)](const QString& s) { f(s); });
    repintarConTema(this);
}

void SearchBox::paintEvent(QPaintEvent* e)
{
    // The field paints itself first; the other way round its background would cover the icon.
    QLineEdit::paintEvent(e);
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    // 1 px of border and 14 of padding before the text area; the icon sits there, 10 before the text.
    pintarIcono(g, QRectF(15, (height() - 20) / 2.0, 20, 20), QStringLiteral("search"), t(this).textoSuave, 20);
}

// ---- ResponsiveGrid --------------------------------------------------------------------------------------

ResponsiveGrid::ResponsiveGrid(QList<QWidget*> hijos, double anchoMinimo, double espacio, QWidget* padre)
    : QWidget(padre), _rejilla(new RejillaLayout(anchoMinimo, espacio, this))
{
    // Adding to the layout also makes the grid the parent of these widgets.
    for (QWidget* h : hijos)
        _rejilla->addWidget(h);
}

void ResponsiveGrid::agregar(QWidget* hijo)
{
    _rejilla->addWidget(hijo);
}

// ---- TProgress -------------------------------------------------------------------------------------------

TProgress::TProgress(double valor, TColor color, double alto, QWidget* padre)
    : QWidget(padre), _valor(valorProgreso(valor)), _color(color), _alto(std::max(1.0, finito(alto)))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    repintarConTema(this);
}

void TProgress::setValor(double valor)
{
    _valor = valorProgreso(valor);
    update();
}

QSize TProgress::sizeHint() const
{
    // `_alto` is at least 1 since the constructor, so the bar keeps a visible height even when
    // given 0 or a NaN.
    return QSize(120, int(std::ceil(_alto)));
}

void TProgress::paintEvent(QPaintEvent*)
{
    const TPalette& p = t(this);
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    QRectF pista(0, (height() - _alto) / 2.0, width(), _alto);
    const double radio = std::min(_alto, pista.height() / 2);
    QPainterPath forma;
    forma.addRoundedRect(pista, radio, radio);
    g.fillPath(forma, p.borde);
    if (_valor > 0) {
        // The fill is a plain rectangle cut by the track's shape, so its left end is rounded and
        // its advancing edge is straight. At 0.25 a track 120 wide is filled up to 30.
        g.setClipPath(forma);
        g.fillRect(QRectF(pista.left(), pista.top(), pista.width() * _valor, pista.height()),
                   _color.en(p, &TPalette::acento));
    }
}

// ---- Segmented -------------------------------------------------------------------------------------------

namespace {

// Used for measuring, painting and finding the option under the pointer, which have to agree on
// the widths.
QFont fuenteSegmento() { return fuente(12.5, 700); }
// The outline and the box's inner spacing.
constexpr double kMargenSegmentos = 1 + 4;

} // namespace

Segmented::Segmented(const QVariant& valor, Opciones opciones, std::function<void(const QVariant&)> alCambiar,
                     QWidget* padre)
    : QWidget(padre), _valor(valor), _opciones(std::move(opciones)), _alCambiar(std::move(alCambiar)),
      _animacion(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // The starting choice is in place from the first paint, without animation. If the value
    // matches no option the index is -1 and nothing is highlighted.
    const int sel = indiceSeleccionado();
    for (int i = 0; i < _opciones.size(); ++i)
        _seleccion << (i == sel ? 1.0 : 0.0);
    _animacion->setDuration(180);
    _animacion->setStartValue(0.0);
    _animacion->setEndValue(1.0);
    _animacion->setEasingCurve(QEasingCurve::InOutCubic);
    connect(_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double f = v.toDouble();
        const int sel = indiceSeleccionado();
        for (int i = 0; i < _seleccion.size(); ++i) {
            const double destino = i == sel ? 1.0 : 0.0;
            // Goes from the strength each option had when the change began to 1 for the chosen one
            // and 0 for the rest. An option at 0.3 that becomes the chosen one is at 0.65 halfway.
            _seleccion[i] = _desde.value(i) + (destino - _desde.value(i)) * f;
        }
        update();
    });
    repintarConTema(this);
}

int Segmented::indiceSeleccionado() const
{
    // When two options hold equal values the first one counts as selected.
    for (int i = 0; i < _opciones.size(); ++i)
        if (_opciones.at(i).first == _valor)
            return i;
    return -1;
}

// Moves the highlight without emitting `elegido` or running the callback, so an owner can call it
// from either one without a loop.
void Segmented::setValor(const QVariant& valor)
{
    _valor = valor;
    _animacion->stop();
    const int sel = indiceSeleccionado();
    // A hidden control has nobody to show the movement to, so it jumps to its final state, as it
    // does when animations are off.
    if (!isVisible() || !animarVistas) {
        for (int i = 0; i < _seleccion.size(); ++i)
            _seleccion[i] = i == sel ? 1.0 : 0.0;
        update();
        return;
    }
    // The snapshot is of what is on screen now, so a change in the middle of an animation goes on
    // from there instead of jumping back.
    _desde = _seleccion;
    _animacion->start();
}

QList<double> Segmented::anchos() const
{
    const QFontMetricsF fm(fuenteSegmento());
    QList<double> r;
    // The text is centred in its option, so the 24 leaves 12 on each side.
    for (const auto& o : _opciones)
        r << fm.horizontalAdvance(o.second) + 24;
    return r;
}

QRectF Segmented::rectOpcion(int i) const
{
    const QList<double> a = anchos();
    if (i < 0 || i >= a.size())
        return {};
    // Options sit side by side after the margin of 5. With widths 60 and 80, the second starts at
    // 65 and is 80 wide. An index out of range gives an empty rectangle.
    double x = kMargenSegmentos;
    for (int k = 0; k < i; ++k)
        x += a.at(k);
    const double alto = QFontMetricsF(fuenteSegmento()).height() + 14;
    return QRectF(x, kMargenSegmentos, a.at(i), alto);
}

QSize Segmented::sizeHint() const
{
    double ancho = 0;
    for (double a : anchos())
        ancho += a;
    // The same height as in `rectOpcion`, which must stay equal. For widths 60 and 80 the total
    // width is 140 + 10 = 150.
    const double alto = QFontMetricsF(fuenteSegmento()).height() + 14;
    return QSize(int(std::ceil(ancho + 2 * kMargenSegmentos)), int(std::ceil(alto + 2 * kMargenSegmentos)));
}

int Segmented::opcionEn(const QPointF& p) const
{
    for (int i = 0; i < _opciones.size(); ++i)
        if (rectOpcion(i).contains(p))
            return i;
    // A point on the margin or outside the box belongs to no option.
    return -1;
}

void Segmented::paintEvent(QPaintEvent*)
{
    const TPalette& p = t(this);
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    // Draws the box at the hinted size, not at `rect()`, because the options are placed from the
    // top left corner by the same measures.
    const QSize tam = sizeHint();
    const QRectF caja = QRectF(0, 0, tam.width(), tam.height()).adjusted(0.5, 0.5, -0.5, -0.5);
    g.setPen(QPen(p.borde, 1));
    g.setBrush(p.fondo);
    g.drawRoundedRect(caja, 12, 12);

    g.setFont(fuenteSegmento());
    for (int i = 0; i < _opciones.size(); ++i) {
        const QRectF r = rectOpcion(i);
        const double s = _seleccion.value(i);
        // Shadow, surface and text colour all follow the strength `s`, so during a change the old
        // option fades out while the new one fades in. At full strength the shadow's alpha is 15
        // of 255.
        if (s > 0.001) {
            pintarSombra(g, r, 9, QColor(0, 0, 0, int(std::lround(255 * 0.06 * s))), 2, 6);
            QColor sup = p.superficie;
            sup.setAlphaF(float(s));
            g.setPen(Qt::NoPen);
            g.setBrush(sup);
            g.drawRoundedRect(r, 9, 9);
        }
        g.setPen(mezclarColor(p.textoSuave, p.texto, s));
        g.drawText(r, Qt::AlignCenter, _opciones.at(i).second);
    }
}

void Segmented::mousePressEvent(QMouseEvent* e)
{
    // Remembers where the press began; another button or the margin stores -1, which no release
    // can match.
    _pulsada = e->button() == Qt::LeftButton ? opcionEn(e->position()) : -1;
}

void Segmented::mouseReleaseEvent(QMouseEvent* e)
{
    const int i = opcionEn(e->position());
    // Read and reset before the early return, so a cancelled click leaves nothing behind for the
    // next one. Sliding to another option before letting go chooses nothing.
    const int pulsada = std::exchange(_pulsada, -1);
    if (e->button() != Qt::LeftButton || i < 0 || i != pulsada)
        return;
    // Copied because a listener may destroy the control, and its options with it. `_valor` is not
    // touched here: the highlight moves when `setValor` is called with the choice.
    const QVariant clave = _opciones.at(i).first;
    QPointer<Segmented> yo(this);
    auto accion = _alCambiar;
    Q_EMIT elegido(clave);
    if (yo && accion)
        accion(clave);
}

// ---- FormActions -----------------------------------------------------------------------------------------

FormActions::FormActions(const QString& label, std::function<void()> alPulsar, QWidget* padre) : QWidget(padre)
{
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 22, 0, 0);
    fila->setSpacing(8);
    fila->addStretch(1);
    _cancelar = botonTexto(QStringLiteral("Cancelar"), this);
    _cancelar->setObjectName(QStringLiteral("formCancelar"));
    _accion = botonLleno(label, this);
    _accion->setObjectName(QStringLiteral("formAccion"));
    fila->addWidget(_cancelar);
    fila->addWidget(_accion);
    connect(_cancelar, &QPushButton::clicked, this, [this] {
        // A listener of `cancelado` may already have destroyed the form, so it is closed here only
        // if this row still exists.
        QPointer<FormActions> yo(this);
        Q_EMIT cancelado();
        if (yo)
            cerrarFormulario(this);
    });
    // Unlike cancelling, this does not close the form; that is left to `alPulsar`. With an empty
    // function the click does nothing.
    connect(_accion, &QPushButton::clicked, this, [f = std::move(alPulsar)] {
        if (f)
            f();
    });
}
