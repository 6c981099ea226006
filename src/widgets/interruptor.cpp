/*
 * Paints the switch from one number, `_posicion`, which runs from 0 (off) to 1 (on): the thumb's
 * place, its size and the colours are computed from it. A toggle sets the destination, the
 * animation carries the number there, and its steps ask for repaints. Hover is a separate flag,
 * set by the enter and leave events.
 */
#include "widgets/interruptor.h"

#include "theme/t_theme.h"

#include <QPainter>
#include <QVariantAnimation>

TInterruptor::TInterruptor(QWidget* parent) : QAbstractButton(parent), _animacion(new QVariantAnimation(this))
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _animacion->setDuration(150);
    connect(_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _posicion = v.toDouble();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool activo) {
        const double destino = activo ? 1.0 : 0.0;
        _animacion->stop();
        // A switch that is out of sight, or with animations turned off, goes straight to its end.
        if (!isVisible() || !animarVistas) {
            _posicion = destino;
            update();
            return;
        }
        // Starts from where the thumb is now: switched off again at 0.6, it slides from 0.6 to 0
        // without a jump.
        _animacion->setStartValue(_posicion);
        _animacion->setEndValue(destino);
        _animacion->start();
    });
    repintarConTema(this);
}

void TInterruptor::enterEvent(QEnterEvent* e)
{
    _encima = true;
    update();
    QAbstractButton::enterEvent(e);
}

void TInterruptor::leaveEvent(QEvent* e)
{
    _encima = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void TInterruptor::paintEvent(QPaintEvent*)
{
    const TPalette& p = t(this);
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF pista = QRectF(0, 0, 52, 32).translated((width() - 52) / 2.0, (height() - 32) / 2.0);
    const double s = _posicion;
    const bool activo = isEnabled();

    QColor fondoPista = mezclarColor(p.fondo, p.acento, s);
    QColor bordePista = mezclarColor(p.textoSuave, p.acento, s);
    if (!activo) {
        fondoPista = p.borde;
        bordePista = p.borde;
    }
    g.setPen(QPen(bordePista, 2));
    g.setBrush(fondoPista);
    g.drawRoundedRect(pista.adjusted(1, 1, -1, -1), 15, 15);

    // The thumb grows when on, as Material switches do, and slides between the two ends.
    const double radio = 8 + 4 * s + (isDown() ? 2 : 0);
    // In a widget 60 wide the track starts at 4, so the centre runs from 20 (off) to 40 (on).
    const double cx = pista.left() + 16 + (pista.width() - 32) * s;
    const QPointF centro(cx, pista.center().y());
    if ((_encima || hasFocus()) && activo) {
        g.setPen(Qt::NoPen);
        QColor halo = s > 0.5 ? p.acento : p.texto;
        halo.setAlphaF(0.10f);
        g.setBrush(halo);
        // Radius 20 just fits the 60 × 40 size hint: it spans 0 to 40 when off and 20 to 60 when
        // on.
        g.drawEllipse(centro, 20.0, 20.0);
    }
    g.setPen(Qt::NoPen);
    g.setBrush(activo ? mezclarColor(p.textoSuave, p.superficie, s) : p.textoSuave);
    g.drawEllipse(centro, radio, radio);
}
