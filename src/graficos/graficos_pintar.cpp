/*
 * Draws line, donut, bar and stacked-bar charts with a QPainter, turning values into pixels inside
 * a plot rectangle. Line and bar charts arrive with their geometry already worked out, while the
 * donut and the stacked bar derive theirs as they paint. Text goes through one pair of helpers,
 * which use the style's hooks when set and plain font metrics otherwise. The writing helper takes
 * font and pen from the painter, so both must be set before it is called. Hover bubbles are
 * painted last, over everything else.
 */
#include "graficos/graficos_pintar.h"

#include "data/formato.h"
#include "graficos/graficos_metricas.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace graficos {

double anchoTexto(const QFont& f, const QString& texto) { return QFontMetricsF(f).horizontalAdvance(texto); }

double altoTexto(const Estilo& e, const QFont& f)
{
    // The two hooks are tested separately, so a style that sets only one mixes its own measure
    // with the font's.
    return e.letras.alto ? e.letras.alto(f) : QFontMetricsF(f).height();
}

void escribir(QPainter& p, const Estilo& e, const QRectF& caja, Qt::Alignment alineacion, const QString& texto)
{
    if (e.letras.linea) {
        e.letras.linea(p, caja, alineacion, texto);
        return;
    }
    // Measured from the painter's current font on its own device, so the alignment matches what
    // that device draws.
    const QFontMetricsF m(p.font(), p.device());
    const double ancho = m.horizontalAdvance(texto);
    double x = caja.left();
    // A 40-wide text in a 100-wide box starts 30 in when centred and 60 in when right-aligned.
    // With neither flag it stays at the left, and text wider than the box spills out, since
    // nothing clips it.
    if (alineacion & Qt::AlignHCenter)
        x += (caja.width() - ancho) / 2;
    else if (alineacion & Qt::AlignRight)
        x += caja.width() - ancho;
    double y = caja.top();
    if (alineacion & Qt::AlignVCenter)
        y += (caja.height() - m.height()) / 2;
    else if (alineacion & Qt::AlignBottom)
        y += caja.height() - m.height();
    // drawText takes the baseline, not the top of the line, hence the added ascent.
    p.drawText(QPointF(x, y + m.ascent()), texto);
}

void pintarGlobo(QPainter& p, const Estilo& e, const QPointF& punta, const QString& texto, double anchoLienzo)
{
    // The padding counts on both sides: a text of 40 by 14 gets a bubble of 60 by 26.
    const QSizeF tam(anchoTexto(e.globo, texto) + 2 * metrica::graficos::rellenoGloboH,
                     altoTexto(e, e.globo) + 2 * metrica::graficos::rellenoGloboV);
    const QRectF globo = cajaGlobo(punta, tam, 10, anchoLienzo);
    p.setPen(Qt::NoPen);
    p.setBrush(e.barra);
    p.drawRoundedRect(globo, metrica::graficos::radioGlobo, metrica::graficos::radioGlobo);
    p.setPen(Qt::white);
    // Must be the font the bubble was sized with, because escribir measures with whatever font the
    // painter holds.
    p.setFont(e.globo);
    escribir(p, e, globo, Qt::AlignCenter, texto);
}

// ---- Line ----------------------------------------------------------------------------------------------

void pintarCapaLinea(QPainter& p, const GeometriaLinea& g, const Estilo& e)
{
    // Neither this function nor pintarRotulosLinea saves the painter: whoever calls them directly
    // gets back a changed pen, brush and hints.
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF& area = g.area;
    QPen grilla(e.borde, 1);
    grilla.setDashPattern({metrica::graficos::guionGrilla, metrica::graficos::guionGrilla});
    p.setPen(grilla);
    for (double m : marcasVerticales(g.tope)) {
        // Values grow upwards and y grows downwards: in an area 200 high, a mark at a quarter of
        // the top value lies 50 above the bottom.
        const double y = area.bottom() - area.height() * (m / g.tope);
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    const auto& pts = g.puntos;
    if (pts.empty())
        return;
    QPainterPath linea(pts.front());
    // A path that only moves to a point strokes nothing. This tiny segment, with the pen's round
    // caps, makes a single day show as a dot.
    if (pts.size() == 1)
        linea.lineTo(pts.front() + QPointF(0.01, 0));
    for (const auto& tr : curva(pts))
        linea.cubicTo(tr.c1, tr.c2, tr.fin);

    // The fill closes down to the base on a copy, so the stroke painted later follows the curve
    // alone, without sides or bottom edge.
    QPainterPath relleno = linea;
    relleno.lineTo(pts.back().x(), area.bottom());
    relleno.lineTo(pts.front().x(), area.bottom());
    relleno.closeSubpath();
    // The gradient spans the whole area rather than the curve's own height, so low stretches of
    // the line get a fainter tint than peaks.
    QLinearGradient degradado(0, area.top(), 0, area.bottom());
    QColor arriba = e.acento;
    arriba.setAlphaF(metrica::graficos::opacidadArea);
    QColor abajo = e.acento;
    abajo.setAlphaF(0);
    degradado.setColorAt(0, arriba);
    degradado.setColorAt(1, abajo);
    p.fillPath(relleno, degradado);

    p.setPen(QPen(e.acento, metrica::graficos::grosorLinea, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(linea);
}

void pintarRotulosLinea(QPainter& p, const GeometriaLinea& g, const std::vector<QString>& fechas,
                        const std::vector<double>& valores, const Estilo& e, int bajo)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF& area = g.area;
    const auto& pts = g.puntos;

    p.setFont(e.eje);
    const double alto = altoTexto(e, e.eje);
    p.setPen(e.textoSuave);
    for (double m : marcasVerticales(g.tope)) {
        const double y = area.bottom() - area.height() * (m / g.tope);
        // Text ends 6 short of the column's edge, at x = 38 for a column of 44.
        QRectF caja(0, y - alto / 2, metrica::graficos::anchoEje - 6, alto);
        // A label centred on a mark at y = 0 would start above the canvas; it slides down whole
        // instead of being cut.
        if (caja.top() < 0)
            caja.moveTop(0);
        escribir(p, e, caja, Qt::AlignRight | Qt::AlignVCenter, etiquetaVertical(m, g.tope / 4));
    }

    // Half the stroke hangs below the area when the line runs along the base, so labels start 1.5
    // + 6 = 7.5 under it.
    const double yEje = area.bottom() + metrica::graficos::grosorLinea / 2 + metrica::graficos::ejeBajo;
    for (int i : g.etiquetas) {
        // Dates come separately from the geometry and may be fewer than the points; an index
        // lacking either is skipped.
        if (i < 0 || i >= int(pts.size()) || i >= int(fechas.size()))
            continue;
        const double x = inicioEtiqueta(pts[i].x(), g.anchoEtiqueta, g.izquierdaEtiquetas, g.ancho);
        escribir(p, e, QRectF(x, yEje, g.anchoEtiqueta, metrica::graficos::altoEje), Qt::AlignCenter, fechas[i]);
    }

    // Any index outside the points, -1 included, draws no guide, dot or bubble.
    if (bajo >= 0 && bajo < int(pts.size())) {
        const QPointF punto = pts[bajo];
        QPen guia(e.textoSuave, 1);
        guia.setDashPattern({metrica::graficos::guionGrilla, metrica::graficos::guionGrilla});
        p.setPen(guia);
        p.drawLine(QPointF(punto.x(), area.top()), QPointF(punto.x(), area.bottom()));
        p.setPen(QPen(e.superficie, 2));
        p.setBrush(e.acento);
        p.drawEllipse(punto, 5, 5);
        // A day without a value still gets its bubble, with empty text.
        pintarGlobo(p, e, punto, bajo < int(valores.size()) ? fmtMoney(valores[bajo]) : QString(), g.ancho);
    }
}

void pintar(QPainter& p, const GeometriaLinea& g, const std::vector<QString>& fechas,
            const std::vector<double>& valores, const Estilo& e, int bajo)
{
    // Each layer gets its own save and restore, so the labels don't inherit the line's pen or
    // brush and the caller's painter comes back as it was.
    p.save();
    pintarCapaLinea(p, g, e);
    p.restore();
    p.save();
    pintarRotulosLinea(p, g, fechas, valores, e, bajo);
    p.restore();
}

// ---- Donut ---------------------------------------------------------------------------------------------

void pintar(QPainter& p, const QRectF& caja, const Dona& d, const Estilo& e)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centro = caja.center();
    // The ring lies between the hole and the hole plus its thickness, centred in the box.
    const double radio = d.hueco + d.grosor / 2;
    // The arc runs along the middle of the ring: with a hole of 48 and a thickness of 22 the
    // radius is 59, and the pen covers 48 to 70.
    const QRectF anillo(centro.x() - radio, centro.y() - radio, 2 * radio, 2 * radio);
    const double circunferencia = 2 * M_PI * radio;
    // Turns the gap from pixels into degrees: 3 pixels on a radius of 59 are about 2.9 degrees.
    const double separacion = d.separacion / circunferencia * 360;
    for (const auto& s : secciones(d.montos, separacion)) {
        // A section without a colour is left blank.
        if (s.indice >= int(d.colores.size()))
            continue;
        // Flat caps end exactly at the section's angles; round or square ones would reach 11
        // pixels further with a 22-wide pen and cover the gap.
        p.setPen(QPen(d.colores[s.indice], d.grosor, Qt::SolidLine, Qt::FlatCap));
        // Qt counts from 3 o'clock anticlockwise in 1/16 degrees.
        p.drawArc(anillo, int(std::lround((90 - s.inicio) * 16)), -int(std::lround(s.barrido * 16)));
    }
    const double altoTotal = altoTexto(e, e.total);
    const double altoPie = altoTexto(e, e.pie);
    // The total and the word under it are centred as one block, not each by itself.
    const double y = centro.y() - (altoTotal + altoPie) / 2;
    const QRectF hueco(centro.x() - d.hueco, y, 2 * d.hueco, altoTotal);
    p.setPen(e.texto);
    p.setFont(e.total);
    escribir(p, e, hueco, Qt::AlignCenter, QFontMetricsF(e.total).elidedText(d.total, Qt::ElideRight, hueco.width()));
    p.setPen(e.textoSuave);
    p.setFont(e.pie);
    // Moves the box below the total and then trims it to the word's height: with heights 30 and 14
    // it goes down 30 and loses 16 at the bottom.
    escribir(p, e, hueco.translated(0, altoTotal).adjusted(0, 0, 0, altoPie - altoTotal), Qt::AlignCenter,
             QStringLiteral("total"));
    p.restore();
}

// ---- Bars ----------------------------------------------------------------------------------------------

GeometriaBarrasVista geometria(const Barras& b, double ancho, const QFont& eje)
{
    GeometriaBarrasVista g;
    // The column keeps its measure unless a label ("$2602.9k") would not fit in it: then it widens, so
    // that no label is cut at the left edge.
    g.anchoEje = b.anchoEje;
    if (b.anchoEje > 0) {
        const double tope = topeBarras(b.grupos, b.medidas);
        // The extra 6 is the margin that pintar takes off the column again when it places these
        // labels.
        for (double m : marcasVerticales(tope))
            g.anchoEje = std::max(g.anchoEje, anchoTexto(eje, etiquetaVertical(m, tope / 4)) + 6);
    }
    // At least 1 wide, even when the label column takes up the whole width.
    const QRectF area(g.anchoEje, 0, std::max(1.0, ancho - g.anchoEje), b.alto);
    g.barras = geometriaBarras(b.grupos, area, b.medidas);
    for (const QString& s : b.etiquetas)
        g.anchoEtiqueta = std::max(g.anchoEtiqueta, anchoTexto(b.fuenteEtiquetas, s));
    std::vector<double> centros = g.barras.centros;
    // Cutting the centres to the number of labels keeps the chosen indexes valid for both lists,
    // which pintar reads without checking.
    centros.resize(std::min(centros.size(), b.etiquetas.size()));
    g.etiquetas = etiquetasSinSolape(centros, 1, g.anchoEtiqueta, metrica::graficos::separacionEtiquetas, 0, ancho);
    g.alto = b.alto + b.sobreBanda + b.altoBanda;
    return g;
}

void pintar(QPainter& p, const Barras& b, const GeometriaBarrasVista& g, const Estilo& e, int bajo)
{
    // The geometry must have been computed from this same `b`, since its label indexes are used
    // directly on b.etiquetas.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF& area = g.barras.area;
    const double tope = g.barras.tope;
    if (b.rejilla) {
        QPen grilla(e.borde, 1);
        grilla.setDashPattern({metrica::graficos::guionGrilla, metrica::graficos::guionGrilla});
        p.setPen(grilla);
        for (double m : marcasVerticales(tope)) {
            const double y = area.bottom() - area.height() * (m / tope);
            p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        }
    }
    if (g.anchoEje > 0) {
        p.setFont(e.eje);
        p.setPen(e.textoSuave);
        const double alto = altoTexto(e, e.eje);
        for (double m : marcasVerticales(tope)) {
            const double y = area.bottom() - area.height() * (m / tope);
            QRectF caja(0, y - alto / 2, g.anchoEje - 6, alto);
            if (caja.top() < 0)
                caja.moveTop(0);
            escribir(p, e, caja, Qt::AlignRight | Qt::AlignVCenter, etiquetaVertical(m, tope / 4));
        }
    }
    p.setPen(Qt::NoPen);
    for (const Barra& barra : g.barras.barras) {
        // Bars without height are not drawn, but they keep their place in the list, so `bajo`
        // still counts them.
        if (barra.caja.height() <= 0)
            continue;
        if (b.resaltarMejor && barra.mejor) {
            // Spans this bar's own height, so a best bar shows both end colours however short it
            // is.
            QLinearGradient degradado(0, barra.caja.bottom(), 0, barra.caja.top());
            degradado.setColorAt(0, b.mejorAbajo);
            degradado.setColorAt(1, b.mejorArriba);
            p.setBrush(degradado);
        } else if (b.resaltarMejor) {
            p.setBrush(b.comun);
        } else {
            // A series beyond the given colours falls back to the accent.
            p.setBrush(barra.serie < int(b.colores.size()) ? b.colores[barra.serie] : e.acento);
        }
        const double r = radioBarra(barra.caja, b.medidas.radio);
        p.drawRoundedRect(barra.caja, r, r);
    }
    p.setFont(b.fuenteEtiquetas);
    p.setPen(e.textoSuave);
    const double yBanda = area.bottom() + b.sobreBanda;
    for (int i : g.etiquetas) {
        const double x = inicioEtiqueta(g.barras.centros[i], g.anchoEtiqueta, 0, area.right());
        escribir(p, e, QRectF(x, yBanda, g.anchoEtiqueta, b.altoBanda), Qt::AlignCenter, b.etiquetas[i]);
    }
    if (bajo >= 0 && bajo < int(g.barras.barras.size())) {
        const Barra& barra = g.barras.barras[bajo];
        pintarGlobo(p, e, QPointF(barra.caja.center().x(), barra.caja.top()), fmtMoney(barra.valor), area.right());
    }
    p.restore();
}

void pintarBarraApilada(QPainter& p, const QRectF& caja, const std::vector<double>& pesos,
                        const std::vector<QColor>& colores, double radio)
{
    // Also keeps the modulo below from dividing by zero.
    if (colores.empty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    const double r = radioBarra(caja, radio);
    forma.addRoundedRect(caja, r, r);
    // Segments are plain rectangles; the clip rounds only the outer ends and leaves the inner
    // joins straight. It lasts until the restore.
    p.setClipPath(forma);
    p.setPen(Qt::NoPen);
    for (const Segmento& s : apilar(pesos, caja.left(), caja.width())) {
        // Colours repeat by segment index: with three of them, index 4 takes colores[1].
        p.setBrush(colores[std::size_t(s.indice) % colores.size()]);
        p.drawRect(QRectF(s.inicio, caja.top(), s.largo, caja.height()));
    }
    p.restore();
}

} // namespace graficos
