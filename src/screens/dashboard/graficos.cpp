/*
 * Draws two charts by hand with QPainter: a line of daily amounts and a ring of coloured shares
 * with a total in its middle. The setters store the data and ask for a repaint only when it
 * changed. Points, scale and labels are not stored but worked out from that data on each use, so
 * the pointer tracking and the painting agree. The line chart keeps its grid, area and curve in a
 * pixmap, which paintEvent renews when needed before it draws labels and the hover mark on top.
 */
#include "screens/dashboard/graficos.h"

#include "data/formato.h"
#include "screens/dashboard/graficos_logica.h"
#include "theme/t_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
double anchoTexto(const QFont& f, const QString& s) { return QFontMetricsF(f).horizontalAdvance(s); }
} // namespace

GraficoVentas::GraficoVentas(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the figure would not
    // follow a hovering pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    repintarConTema(this);
}

// The two vectors run in parallel: an index found among the points is also used to read the date
// and the amount, so they need the same length.
void GraficoVentas::setSerie(std::vector<double> valores, std::vector<QString> fechas, int dias)
{
    // A refresh hands the same series again more often than not.
    if (valores == _valores && fechas == _fechas && dias == _dias)
        return;
    // A null pixmap has no size, so the comparison in paintEvent fails and the layer is drawn
    // again. With size and colours unchanged, nothing else there would notice the new series.
    _lineas = QPixmap();
    _valores = std::move(valores);
    _fechas = std::move(fechas);
    _dias = dias;
    // Going from 90 values to 30, a hovered index of 40 is dropped, while 12 is kept and marks the
    // new series' day 12 until the pointer moves.
    if (_bajo >= int(_valores.size()))
        _bajo = -1;
    update();
}

QSize GraficoVentas::sizeHint() const
{
    return {400, enPixeles(metrica::altoGrafico + metrica::ejeBajoGrafico + metrica::altoEjeGrafico)};
}

QSize GraficoVentas::minimumSizeHint() const { return {160, sizeHint().height()}; }

QRectF GraficoVentas::areaLinea() const
{
    // Half the line's width kept inside so that a peak at the top is not cut.
    const double medio = metrica::grosorLinea / 2;
    // The width never falls below 1, so a widget narrower than its label strip still gets a usable
    // rectangle.
    return QRectF(metrica::anchoEjeGrafico, medio, std::max(1.0, width() - metrica::anchoEjeGrafico - medio),
                  metrica::altoGrafico - 2 * medio);
}

double GraficoVentas::topeActual() const { return graficos::tope(_valores); }

std::vector<QPointF> GraficoVentas::puntosActuales() const
{
    return graficos::puntos(_valores, topeActual(), areaLinea());
}

std::vector<int> GraficoVentas::etiquetasActuales() const
{
    // The widest date stands for all of them when deciding which fit. The result holds indexes
    // into the series, not positions.
    const auto p = puntosActuales();
    const QFont f = fuente(rampa::ejeGrafico);
    double ancho = 0;
    for (const QString& s : _fechas)
        ancho = std::max(ancho, anchoTexto(f, s));
    return graficos::etiquetasHorizontales(p, _dias, ancho, metrica::separacionEtiquetas, _izquierdaEtiquetas(),
                                           width());
}

// The first date may reach into the half of the left label strip nearest the chart.
double GraficoVentas::_izquierdaEtiquetas() const { return metrica::anchoEjeGrafico / 2; }

QString GraficoVentas::textoGlobo() const
{
    // An empty text covers both the -1 of no hover and an index outside the series.
    return _bajo >= 0 && _bajo < int(_valores.size()) ? fmtMoney(_valores[_bajo]) : QString();
}

void GraficoVentas::_seguir(const QPointF& p)
{
    const int antes = _bajo;
    // Only the height of the chart itself counts: over the date labels below it the index becomes
    // -1 and the mark goes away.
    _bajo = p.y() >= 0 && p.y() <= metrica::altoGrafico ? graficos::puntoBajo(puntosActuales(), p.x(), areaLinea()) : -1;
    if (_bajo != antes)
        update();
}

void GraficoVentas::mouseMoveEvent(QMouseEvent* e) { _seguir(e->position()); }
// A press picks a day too, for input that arrives without a move before it.
void GraficoVentas::mousePressEvent(QMouseEvent* e) { _seguir(e->position()); }

void GraficoVentas::leaveEvent(QEvent*)
{
    if (_bajo != -1) {
        _bajo = -1;
        update();
    }
}

// Draws the cached layer, back to front: grid, filled area, curve. With no points only the grid is
// left. A colour used here must also be among those paintEvent compares, or a theme change would
// leave the old one in the pixmap.
void GraficoVentas::_pintarLineas(QPainter& p, const TPalette& pal, const std::vector<QPointF>& pts) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = areaLinea();
    const double tope = topeActual();
    QPen grilla(pal.borde, 1);
    grilla.setDashPattern({metrica::guionGrilla, metrica::guionGrilla});
    p.setPen(grilla);
    for (double m : graficos::marcasVerticales(tope)) {
        // Marks are placed in proportion to the top of the scale, which must not be zero: with a
        // top of 400, the mark 100 lies a quarter of the height above the bottom.
        const double y = area.bottom() - area.height() * (m / tope);
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    if (pts.empty())
        return;
    QPainterPath linea(pts.front());
    // A path with a lone starting point strokes nothing. This tiny segment lets the round caps
    // show a single day as a dot.
    if (pts.size() == 1)
        linea.lineTo(pts.front() + QPointF(0.01, 0));
    for (const auto& tr : graficos::curva(pts))
        linea.cubicTo(tr.c1, tr.c2, tr.fin);

    // The area is a copy of the curve closed along the bottom. The curve itself stays open, so the
    // stroke does not outline the sides and the base.
    QPainterPath relleno = linea;
    relleno.lineTo(pts.back().x(), area.bottom());
    relleno.lineTo(pts.front().x(), area.bottom());
    relleno.closeSubpath();
    QLinearGradient degradado(0, area.top(), 0, area.bottom());
    QColor arriba = pal.acento;
    arriba.setAlphaF(metrica::opacidadArea);
    QColor abajo = pal.acento;
    abajo.setAlphaF(0);
    degradado.setColorAt(0, arriba);
    degradado.setColorAt(1, abajo);
    p.fillPath(relleno, degradado);

    p.setPen(QPen(pal.acento, metrica::grosorLinea, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(linea);
}

void GraficoVentas::paintEvent(QPaintEvent*)
{
    const TPalette& pal = t(this);
    const auto pts = puntosActuales();
    // The lines lie inside the chart's area and the labels outside it, so the lines can be kept as one
    // layer under labels drawn each time.
    const qreal dpr = devicePixelRatioF();
    // The pixmap is measured in device pixels: a widget of 600 by 240 at a ratio of 1.5 needs 900
    // by 360.
    const QSize px = (QSizeF(size()) * dpr).toSize();
    const std::array<QRgb, 2> colores{pal.borde.rgba(), pal.acento.rgba()};
    if (_lineas.size() != px || _lineas.devicePixelRatio() != dpr || _coloresLineas != colores) {
        _lineas = QPixmap(px);
        // Set before the painter opens, so that the layer is painted in the widget's own
        // coordinates.
        _lineas.setDevicePixelRatio(dpr);
        // A new pixmap starts with undefined content, so it has to be cleared.
        _lineas.fill(Qt::transparent);
        QPainter capa(&_lineas);
        _pintarLineas(capa, pal, pts);
        _coloresLineas = colores;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, _lineas);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = areaLinea();
    const double tope = topeActual();

    // Left labels.
    const QFont fEje = fuente(rampa::ejeGrafico);
    p.setFont(fEje);
    const double alto = altoLinea(fEje);
    p.setPen(pal.textoSuave);
    for (double m : graficos::marcasVerticales(tope)) {
        const double y = area.bottom() - area.height() * (m / tope);
        // Each label is centred on its grid line, 6 pixels short of the chart. The topmost would
        // rise above the widget, so it is pushed down to the edge.
        QRectF caja(0, y - alto / 2, metrica::anchoEjeGrafico - 6, alto);
        if (caja.top() < 0)
            caja.moveTop(0);
        pintarLinea(p, caja, Qt::AlignRight | Qt::AlignVCenter, graficos::etiquetaVertical(m, tope / 4));
    }

    // Bottom labels.
    const double yEje = metrica::altoGrafico + metrica::ejeBajoGrafico;
    double anchoEtiqueta = 0;
    for (const QString& s : _fechas)
        anchoEtiqueta = std::max(anchoEtiqueta, anchoTexto(fEje, s));
    for (int i : etiquetasActuales()) {
        // Uses the same label width and limits as etiquetasActuales, so the dates are placed under
        // the terms they were chosen by.
        const double x = graficos::inicioEtiqueta(pts[i].x(), anchoEtiqueta, _izquierdaEtiquetas(), width());
        pintarLinea(p, QRectF(x, yEje, anchoEtiqueta, metrica::altoEjeGrafico), Qt::AlignCenter, _fechas[i]);
    }

    if (_bajo >= 0 && _bajo < int(pts.size())) {
        const QPointF punto = pts[_bajo];
        QPen guia(pal.textoSuave, 1);
        guia.setDashPattern({metrica::guionGrilla, metrica::guionGrilla});
        p.setPen(guia);
        p.drawLine(QPointF(punto.x(), area.top()), QPointF(punto.x(), area.bottom()));
        p.setPen(QPen(pal.superficie, 2));
        p.setBrush(pal.acento);
        p.drawEllipse(punto, 5, 5);

        const QFont fGlobo = fuente(rampa::globoGrafico);
        const QString texto = textoGlobo();
        const QSizeF tam(anchoTexto(fGlobo, texto) + 2 * metrica::rellenoGloboH,
                         altoLinea(fGlobo) + 2 * metrica::rellenoGloboV);
        // The figure floats 10 pixels above the point, or below it when there is no room: for a
        // point at 20 and a box 28 high the top would be -18, so it moves to 30.
        QRectF globo(punto.x() - tam.width() / 2, punto.y() - tam.height() - 10, tam.width(), tam.height());
        if (globo.top() < 0)
            globo.moveTop(punto.y() + 10);
        // Kept inside the widget: 300 wide with a box of 80 allows a left edge from 0 to 220. The
        // inner max keeps the upper limit from dropping below the lower one, which std::clamp does
        // not allow.
        globo.moveLeft(std::clamp(globo.left(), 0.0, std::max(0.0, width() - globo.width())));
        p.setPen(Qt::NoPen);
        p.setBrush(pal.barra);
        p.drawRoundedRect(globo, metrica::radioGlobo, metrica::radioGlobo);
        p.setPen(Qt::white);
        p.setFont(fGlobo);
        pintarLinea(p, globo, Qt::AlignCenter, texto);
    }
}

// ---- Donut -------------------------------------------------------------------------------------------

GraficoDona::GraficoDona(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repintarConTema(this);
}

// Each amount takes the colour at its own index, so colores needs an entry for each of the montos.
void GraficoDona::setEntradas(std::vector<double> montos, std::vector<QColor> colores, QString total)
{
    if (montos == _montos && colores == _colores && total == _total)
        return;
    _montos = std::move(montos);
    _colores = std::move(colores);
    _total = std::move(total);
    update();
}

QSize GraficoDona::sizeHint() const { return {int(metrica::dona), int(metrica::dona)}; }

void GraficoDona::paintEvent(QPaintEvent*)
{
    const TPalette& pal = t(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centro = QRectF(rect()).center();
    // The ring lies between the hole and the hole plus its thickness, centred in the box.
    const double radio = metrica::huecoDona + metrica::grosorDona / 2;
    const QRectF caja(centro.x() - radio, centro.y() - radio, 2 * radio, 2 * radio);
    const double circunferencia = 2 * M_PI * radio;
    // Turns the gap from a length along the ring into degrees: 2 pixels on a radius of 50 are 2 /
    // 314 of the turn, about 2.3 degrees.
    const double separacion = metrica::separacionDona / circunferencia * 360;
    // Sections are measured clockwise from 12 o'clock, hence the 90 minus the start and the
    // negative sweep: a start of 90 with a sweep of 30 is drawn from 0 over -480 sixteenths. Flat
    // caps keep the ends from reaching into the gaps.
    for (const auto& s : graficos::secciones(_montos, separacion)) {
        p.setPen(QPen(_colores[s.indice], metrica::grosorDona, Qt::SolidLine, Qt::FlatCap));
        // Qt counts from 3 o'clock anticlockwise in 1/16 degrees.
        p.drawArc(caja, int(std::lround((90 - s.inicio) * 16)), -int(std::lround(s.barrido * 16)));
    }
    const QFont fTotal = fuente(rampa::totalDona);
    const QFont fPie = fuente(rampa::pieDona);
    const double altoTotal = altoLinea(fTotal);
    const double altoPie = altoLinea(fPie);
    // The total and the word under it are centred as one block, so the total sits a little above
    // the middle.
    const double y = centro.y() - (altoTotal + altoPie) / 2;
    const QRectF hueco(centro.x() - metrica::huecoDona, y, 2 * metrica::huecoDona, altoTotal);
    p.setPen(pal.texto);
    p.setFont(fTotal);
    pintarLinea(p, hueco, Qt::AlignCenter, QFontMetricsF(fTotal).elidedText(_total, Qt::ElideRight, hueco.width()));
    p.setPen(pal.textoSuave);
    p.setFont(fPie);
    // The second box starts where the first ends and is resized from the total's line height to
    // its own.
    pintarLinea(p, hueco.translated(0, altoTotal).adjusted(0, 0, 0, altoPie - altoTotal), Qt::AlignCenter,
                QStringLiteral("total"));
}
