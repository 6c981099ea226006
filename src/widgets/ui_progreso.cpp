/*
 * Paints a bar filled by a fraction and an arc that a timer turns. The bar's widget stores its
 * value already limited by valorProgreso, while pintarBarraProgreso is a free function that uses
 * the value as it is given.
 */
#include "widgets/ui_progreso.h"

#include "widgets/barra_progreso.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// NaN would pass through std::clamp, since its comparisons are all false. Infinities become 0 too,
// so they draw empty, not full.
double finito(double x) { return std::isfinite(x) ? x : 0.0; }

} // namespace

double valorProgreso(double valor) { return std::clamp(finito(valor), 0.0, 1.0); }

// ---- TProgress -------------------------------------------------------------------------------------------

TProgress::TProgress(double valor, TColor color, double alto, QWidget* parent)
    : QWidget(parent), _valor(valorProgreso(valor)), _color(color), _alto(std::max(1.0, finito(alto)))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    repintarConTema(this);
}

void TProgress::setValor(double valor)
{
    // Compares the limited value, so 1.5 on a bar already at 1.0 repaints nothing.
    if (valorProgreso(valor) == _valor)
        return;
    _valor = valorProgreso(valor);
    update();
}

void TProgress::setColor(TColor color)
{
    _color = color;
    update();
}

QSize TProgress::sizeHint() const { return QSize(120, int(std::ceil(_alto))); }

void pintarBarraProgreso(QPainter& g, const QRectF& area, double valor, double alto, TColor color, const TPalette& p)
{
    g.setRenderHint(QPainter::Antialiasing);
    QRectF pista(area.left(), area.top() + (area.height() - alto) / 2.0, area.width(), alto);
    const double radio = std::min(alto, pista.height() / 2);
    QPainterPath forma;
    forma.addRoundedRect(pista, radio, radio);
    g.fillPath(forma, p.borde);
    if (valor > 0) {
        // The clip gives the fill the track's round left end; its right edge stays straight. At
        // 0.25 a 120-wide track is filled for 30.
        g.setClipPath(forma);
        g.fillRect(QRectF(pista.left(), pista.top(), pista.width() * valor, pista.height()),
                   color.en(p, &TPalette::acento));
    }
}

void TProgress::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    pintarBarraProgreso(g, QRectF(0, 0, width(), height()), _valor, _alto, _color, t(this));
}


// ---- CirculoProgreso ---------------------------------------------------------------------------------------

CirculoProgreso::CirculoProgreso(double lado, QWidget* parent) : QWidget(parent)
{
    setFixedSize(int(lado), int(lado));
    _giro.setInterval(16);
    connect(&_giro, &QTimer::timeout, this, [this] {
        // Eight degrees every 16 ms makes a full turn in 45 steps, about 720 ms.
        _angulo = (_angulo + 8) % 360;
        update();
    });
    if (animarVistas)
        _giro.start();
    repintarConTema(this);
}

void CirculoProgreso::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t(this).acento, metrica::grosorLinea, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise, so the minus sign turns
    // the arc clockwise.
    p.drawArc(QRectF(rect()).adjusted(3, 3, -3, -3), -_angulo * 16, 270 * 16);
}
