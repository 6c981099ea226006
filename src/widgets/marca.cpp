/*
 * Draws the brand in layers, all with painter calls. The glyph painter fills a rectangle; the mark
 * paints its rounded square and then the glyph over it; the logo calls the mark's static painting
 * and adds two lines of text beside it. The logo measures itself with the same fonts, gap and line
 * heights that it paints with, so a change to one of them reaches both its size hint and its
 * drawing.
 */
#include "widgets/marca.h"

#include "theme/t_theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMarcaLogo = 38;
constexpr double kHueco = 11;
const QString kPalabra = QStringLiteral("tendalia");
const QString kLema = QStringLiteral("Tu negocio en orden");

QFont fuentePalabra() { return fuente(rampa::palabraMarca); }
QFont fuenteLema() { return fuente(rampa::lemaMarca); }

// The two lines stacked on their natural line boxes.
double altoTextos() { return altoLinea(fuentePalabra()) + altoLinea(fuenteLema()); }

} // namespace

void TCarritoPainter::paint(QPainter& p, const QRectF& area) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(area.topLeft());
    // The pen is scaled along with the points: in an area of 38 pixels the stroke of 9 units comes
    // out about 3.1 pixels wide.
    p.scale(area.width() / 110.0, area.height() / 110.0);

    QPainterPath trazos;
    // The T: its bar and its stem, standing on the cart's base.
    trazos.moveTo(38, 22);
    trazos.lineTo(70, 22);
    trazos.moveTo(54, 22);
    trazos.lineTo(54, 70);
    trazos.moveTo(30, 70);
    trazos.lineTo(76, 70);
    // Round caps reach half the pen's width past each end, so the bar from 38 to 70 covers 33.5 to
    // 74.5.
    QPen pluma(_color, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pluma);
    p.setBrush(Qt::NoBrush);
    p.drawPath(trazos);

    p.setPen(Qt::NoPen);
    p.setBrush(_color);
    p.drawEllipse(QPointF(42, 85), 6.5, 6.5);
    p.drawEllipse(QPointF(66, 85), 6.5, 6.5);
    p.restore();
}

// A negative size becomes 0. A fractional size is kept for painting while the widget takes the
// next whole pixel: 37.5 is painted as 37.5 in a widget 38 wide.
MarcaIcono::MarcaIcono(double size, QWidget* parent) : QWidget(parent), _size(std::max(0.0, size))
{
    setObjectName(QStringLiteral("marcaIcono"));
    const int lado = static_cast<int>(std::ceil(_size));
    setFixedSize(lado, lado);
}

QSize MarcaIcono::sizeHint() const
{
    const int lado = static_cast<int>(std::ceil(_size));
    return {lado, lado};
}

void MarcaIcono::pintar(QPainter& p, const QRectF& cuadro)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double radio = metrica::radioMarca * cuadro.width();
    p.setPen(Qt::NoPen);
    p.setBrush(kMarcaFondo);
    p.drawRoundedRect(cuadro, radio, radio);
    p.setPen(QPen(QColor(255, 255, 255, 36), 1));
    p.setBrush(Qt::NoBrush);
    // Moved in by half a pixel, the outline of 1 pixel lies wholly inside the square; the radius
    // loses the same half so that both curves share a centre.
    p.drawRoundedRect(cuadro.adjusted(0.5, 0.5, -0.5, -0.5), radio - 0.5, radio - 0.5);
    p.restore();
    TCarritoPainter(kMarcaTrazo).paint(p, cuadro);
}

void MarcaIcono::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    pintar(p, QRectF(0, 0, _size, _size));
}

TendaliaLogo::TendaliaLogo(bool onDark, QWidget* parent) : QWidget(parent), _onDark(onDark)
{
    setObjectName(QStringLiteral("tendaliaLogo"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repintarConTema(this);
}

QSize TendaliaLogo::sizeHint() const
{
    const QFontMetricsF palabra(fuentePalabra()), lema(fuenteLema());
    const double ancho = kMarcaLogo + kHueco
                       + std::max(palabra.horizontalAdvance(kPalabra), lema.horizontalAdvance(kLema));
    const double alto = std::max(kMarcaLogo, altoTextos());
    // Rounded up, as text widths are fractional, with one pixel to spare at the right.
    return {static_cast<int>(std::ceil(ancho)) + 1, static_cast<int>(std::ceil(alto))};
}

void TendaliaLogo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double arriba = (height() - kMarcaLogo) / 2.0;
    MarcaIcono::pintar(p, QRectF(0, arriba, kMarcaLogo, kMarcaLogo));

    const TPalette& pal = t(this);
    const QFont fp = fuentePalabra(), fl = fuenteLema();
    const double x = kMarcaLogo + kHueco;
    // The two lines sit together as one block, centred on the mark.
    double y = (height() - altoTextos()) / 2.0;
    p.setFont(fp);
    p.setPen(_onDark ? pal.barraTexto : pal.texto);
    // Text drawn at a point stands on its baseline, so the ascent is added to `y`, which itself
    // stays at the top of the line box and moves down by whole lines.
    p.drawText(QPointF(x, y + ascensoLinea(fp)), kPalabra);
    y += altoLinea(fp);
    p.setFont(fl);
    p.setPen(pal.barraSuave);
    p.drawText(QPointF(x, y + ascensoLinea(fl)), kLema);
}
