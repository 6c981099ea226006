/*
 * Paints the card surface and the small widgets used with it, and builds the figure tile and the
 * empty state from pieces. TCard's event handlers only change flags and ripple values and ask for
 * a repaint; paintEvent gathers them into an AspectoTarjeta, paints the background from it and
 * then the pieces on top. Mouse and keyboard taps both end in tocar(), which emits the signal
 * before running the action.
 */
#include "widgets/ui_tarjeta.h"

#include "widgets/onda.h"
#include "widgets/pieza.h"
#include "widgets/ui_insignias.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSpacerItem>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

// ---- TDivider --------------------------------------------------------------------------------------------

TDivider::TDivider(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
    repintarConTema(this);
}

void TDivider::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), t(this).borde); }

// ---- TIcono ----------------------------------------------------------------------------------------------

void pintarOnda(QPainter& p, const QPainterPath& forma, const TPalette& paleta, QPointF origen, double radio,
                double opacidad)
{
    if (opacidad <= 0)
        return;
    p.save();
    // Keeps the circle inside the rounded corners; the restore below lifts the clip again before
    // the caller draws its outline.
    p.setClipPath(forma);
    QColor c = paleta.texto;
    // The ripple is faint even at its strongest: opacity 0.5 gives an alpha of 0.04.
    c.setAlphaF(float(0.08 * opacidad));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(origen, radio, radio);
    p.restore();
}

void pintarFondoTarjeta(QPainter& p, const QRectF& caja, const TPalette& paleta, const AspectoTarjeta& a,
                        const QColor& relleno, double radio)
{
    QPainterPath forma;
    // The outline is stroked along this same path, half of it outside, so the half-pixel inset
    // leaves room for it within the box.
    forma.addRoundedRect(caja.adjusted(0.5, 0.5, -0.5, -0.5), radio, radio);
    p.fillPath(forma, relleno);
    if (a.encima || a.pulsada) {
        p.save();
        p.setClipPath(forma);
        QColor sombra = paleta.texto;
        // Pressed replaces hover instead of adding to it: a card both hovered and pressed is
        // tinted at 0.06.
        sombra.setAlphaF(a.pulsada ? 0.06f : 0.035f);
        p.fillPath(forma, sombra);
        p.restore();
    }
    // The ripple's origin is relative to the card, hence the shift by the box's corner. It goes
    // before the outline so that the border or focus ring stays on top.
    pintarOnda(p, forma, paleta, caja.topLeft() + a.origenOnda, a.radioOnda, a.opacidadOnda);
    p.setPen(QPen(a.foco ? paleta.acento : paleta.borde, a.foco ? metrica::grosorFoco : metrica::grosorBorde));
    p.setBrush(Qt::NoBrush);
    p.drawPath(forma);
}

QSize DibujoIcono::medida() const
{
    // The square holds the background and the icon, whichever is larger, rounded up: lado 0 with
    // px 19.2 gives 20.
    const int l = int(std::ceil(std::max(lado, px)));
    return {l, l};
}

void DibujoIcono::pintar(QPainter& g, const QRectF& area, const TPalette& p) const
{
    g.setRenderHint(QPainter::Antialiasing);
    QRectF caja(0, 0, std::max(lado, px), std::max(lado, px));
    caja.moveCenter(area.center());
    if (!fondo.vacio()) {
        g.setPen(Qt::NoPen);
        g.setBrush(fondo.en(p));
        g.drawRoundedRect(caja, radio, radio);
    }
    pintarIcono(g, caja, nombre, color.en(p, &TPalette::texto), px);
}

TIcono::TIcono(const QString& nombre, double px, TColor color, TColor fondo, double lado, double radio, QWidget* parent)
    : QWidget(parent), _d{nombre, px, color, fondo, lado, radio}
{
    // Clicks pass through to the widget below, so an icon inside a tappable card does not swallow
    // the tap.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repintarConTema(this);
}

void TIcono::setIcono(const QString& nombre)
{
    if (nombre == _d.nombre)
        return;
    _d.nombre = nombre;
    update();
}

void TIcono::setColores(TColor color, TColor fondo)
{
    _d.color = color;
    _d.fondo = fondo;
    update();
}

void TIcono::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    _d.pintar(g, QRectF(rect()), t(this));
}

// ---- TCard -----------------------------------------------------------------------------------------------

TCard::TCard(QWidget* hijo, QMargins padding, QWidget* parent) : QWidget(parent), _cuerpo(new QVBoxLayout(this))
{
    _cuerpo->setContentsMargins(padding);
    _cuerpo->setSpacing(0);
    // The child may be null: StatTile passes none and fills the column itself.
    if (hijo)
        _cuerpo->addWidget(hijo);
    repintarConTema(this);
}

void TCard::setPadding(QMargins padding) { _cuerpo->setContentsMargins(padding); }

void TCard::setColor(TColor color)
{
    _color = color;
    update();
}

void TCard::setOnTap(std::function<void()> alTocar)
{
    _alTocar = std::move(alTocar);
    // An empty function turns the card back into a plain one, without hand cursor, focus or hover.
    // Tab focus lets the keyboard reach a tappable card while a click does not take the focus.
    setCursor(_alTocar ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(_alTocar ? Qt::TabFocus : Qt::NoFocus);
    setAttribute(Qt::WA_Hover, bool(_alTocar));
    update();
}

void TCard::paintEvent(QPaintEvent* e)
{
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    AspectoTarjeta a;
    // A card without an action keeps the default look, even though _encima is still tracked for
    // it.
    if (tocable()) {
        a.encima = _encima;
        a.pulsada = _pulsado;
        a.foco = hasFocus();
        a.origenOnda = _origenOnda;
        a.radioOnda = onda::radio(_origenOnda, size(), _progresoOnda);
        a.opacidadOnda = _opacidadOnda;
    }
    const TPalette& p = t(this);
    pintarFondoTarjeta(g, QRectF(rect()), p, a, _color.en(p, &TPalette::superficie));
    // A widget takes one active painter at a time, so this one ends before the pieces are painted.
    g.end();
    pintarPiezas(this, e->rect());
}

void TCard::mousePressEvent(QMouseEvent* e)
{
    if (!tocable() || e->button() != Qt::LeftButton) {
        // The base class ignores the press, which lets it travel on to the parent.
        QWidget::mousePressEvent(e);
        return;
    }
    _pulsado = true;
    _origenOnda = e->position();
    // Created at the first press and reused by later ones, so a card that is never pressed carries
    // no animation.
    if (!_onda)
        _onda = onda::animacion(
            this,
            [this](double progreso) {
                _progresoOnda = progreso;
                _opacidadOnda = onda::opacidad(_pulsado, _progresoOnda);
                update();
            },
            [this] {
                // While the button is still held the ripple stays; mouseReleaseEvent then removes
                // it, as the animation is no longer running.
                if (!_pulsado)
                    _opacidadOnda = 0.0;
                update();
            });
    // Stopped before the values are reset, so a quick second press starts again from progress 0 at
    // the new point.
    _onda->stop();
    _opacidadOnda = 1.0;
    _progresoOnda = 0.0;
    // Without animations there is no ripple, and the pressed tint alone answers the press.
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
    // A ripple still running is left to finish: its steps now compute the opacity with _pulsado
    // false.
    if (_onda && _onda->state() != QAbstractAnimation::Running)
        _opacidadOnda = 0.0;
    update();
    // Releasing outside the card cancels the tap. tocar() comes last because the action may
    // destroy the card.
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
    // Recorded even without an action, so a card that gets one while the pointer is over it shows
    // the hover at once.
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
    auto accion = _alTocar;
    // If a receiver of the signal destroys the card, the guard becomes null and the action is not
    // run.
    Q_EMIT tocado();
    if (yo && accion)
        accion();
}

// ---- StatTile --------------------------------------------------------------------------------------------

StatTile::StatTile(const QString& label, const QString& valor, const QString& icono, TColor colorIcono,
                   TColor fondoIcono, const QString& hint, std::optional<double> delta, QWidget* parent)
    : TCard(nullptr, metrica::rellenoCifra, parent)
{
    using namespace metrica;
    _arriba = new QHBoxLayout;
    _arriba->setContentsMargins(0, 0, 0, 0);
    poner(_arriba, new PiezaIcono(this, icono, iconoCifra, colorIcono, fondoIcono, cajaIconoCifra, radioCajaIcono));
    _arriba->addStretch(1);
    // Needs _arriba to exist already; the stretch before it pushes the badge to the right edge.
    // Without a change no badge is made.
    setCambio(delta);
    cuerpo()->addLayout(_arriba);
    cuerpo()->addSpacing(cifraEtiqueta);

    auto* l = poner(cuerpo(), new PiezaTexto(this, label, rampa::etiquetaCifra, &TPalette::textoSuave));
    l->setNombre(QStringLiteral("etiquetaCifra"));
    cuerpo()->addSpacing(cifraValor);
    _valor = poner(cuerpo(), new PiezaTexto(this, valor, rampa::valorCifra, &TPalette::texto));
    _valor->setModo(PiezaTexto::Modo::encoger);
    _valor->setNombre(QStringLiteral("valorCifra"));
    _espacioHint = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    cuerpo()->addItem(_espacioHint);
    _hint = poner(cuerpo(), new PiezaTexto(this, hint, rampa::pistaCifra, &TPalette::textoSuave));
    _hint->setModo(PiezaTexto::Modo::elidir);
    _hint->setNombre(QStringLiteral("pistaCifra"));
    cuerpo()->addStretch(1);
    // The text is already in place, but this first call also sets the hint's visibility and gap;
    // _hintPuesto is what lets it past the equality check.
    setHint(hint);
}

void StatTile::setValor(const QString& valor) { _valor->setTexto(valor); }

void StatTile::setCambio(std::optional<double> delta)
{
    // An equal value is skipped only when the badge exists or none is wanted.
    if (delta == _delta && (_cambio || !delta))
        return;
    _delta = delta;
    if (delta && !_cambio) {
        _cambio = new DeltaBadge(*delta, this);
        _arriba->addWidget(_cambio, 0, Qt::AlignVCenter);
    } else if (delta) {
        _cambio->setDelta(*delta);
    }
    // The badge is hidden, not deleted, when the change goes away, so a later value reuses it.
    if (_cambio)
        _cambio->setVisible(bool(delta));
}

void StatTile::setHint(const QString& hint)
{
    if (_hintPuesto && hint == _hint->texto())
        return;
    _hintPuesto = true;
    _hint->setTexto(hint);
    _hint->setVisible(!hint.isEmpty());
    _espacioHint->changeSize(0, hint.isEmpty() ? 0 : metrica::cifraPista, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A spacer's new size takes effect only once its layout is invalidated. An empty hint leaves
    // neither text nor gap.
    cuerpo()->invalidate();
}

// ---- EmptyState ------------------------------------------------------------------------------------------

EmptyState::EmptyState(const QString& icono, const QString& mensaje, QWidget* parent) : QWidget(parent)
{
    using namespace metrica;
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, vacioMargen, 0, vacioMargen);
    columna->setSpacing(0);
    // A corner radius of half the side makes the background a circle.
    _icono = poner(columna,
                   new PiezaIcono(this, icono, iconoVacio, &TPalette::acento, &TPalette::acentoSuave, circuloVacio,
                                  circuloVacio / 2),
                   0, Qt::AlignHCenter);
    columna->addSpacing(vacioHueco);
    _mensaje = poner(columna, new PiezaTexto(this, mensaje, rampa::mensajeVacio, &TPalette::textoSuave));
    _mensaje->setAlineacion(Qt::AlignHCenter | Qt::AlignTop);
    _mensaje->setNombre(QStringLiteral("mensajeVacio"));
    repintarConTema(this);
}

void EmptyState::setMensaje(const QString& icono, const QString& mensaje)
{
    _icono->setIcono(icono);
    _mensaje->setTexto(mensaje);
}

// There is no surface of its own to paint, only the icon and the message.
void EmptyState::paintEvent(QPaintEvent* e) { pintarPiezas(this, e->rect()); }
