#pragma once

// The geometry of the line and donut charts, kept apart from painting so that it can be checked with
// numbers: the vertical range and its marks, where each day's point lies, the smooth line through the
// points, which labels fit side by side, which point the pointer is over, the donut's sections, where a
// figure's bubble sits, and the in-between values of a change of data.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace graficos {

// Top of the vertical range: the largest value (at least 0) × 1.2 + 1, so that a flat line at 0 still
// has a range (0…1) and the highest point never touches the top.
double tope(const std::vector<double>& valores);

// The grid and left labels: 0, tope/4, …, tope (five values, bottom first).
std::vector<double> marcasVerticales(double tope);

// The left labels, in the app's money format: "$1,2k" from 1000 up, else "$500" ("$1.000" for 999.6);
// with marks less than a dollar apart (the range 0…1 of a chart without sales) two decimals, "$0,25",
// so that no two marks read the same.
QString etiquetaVertical(double valor, double paso = 1);

// Point i at x = i across `area` (one point sits in the middle), y scaled over 0…tope upward. A value
// that is not a number counts as 0.
std::vector<QPointF> puntos(const std::vector<double>& valores, double tope, const QRectF& area);

// One cubic piece of the line, from the previous end to `fin`.
struct Tramo {
    QPointF c1;
    QPointF c2;
    QPointF fin;
};

// The smooth line through the points: control points along the neighbours' direction at `suavidad` of
// their distance, each kept within the vertical span of its piece's two ends, so that the curve never
// rises above a peak or sinks below a valley (nor below the 0 line). No pieces for fewer than 2 points.
std::vector<Tramo> curva(const std::vector<QPointF>& puntos, double suavidad = 0.3);

// Where a label of width `ancho` for the point at `x` starts: centred on it, pushed inward at the ends so
// that it stays within [izquierda, derecha].
double inicioEtiqueta(double x, double ancho, double izquierda, double derecha);

// Labels of width `ancho` centred at `centros` (left to right): every `paso`-th from the first, thinned
// further (every 2×, 3× … paso) until no two, placed by inicioEtiqueta, come closer than `separacion`.
// Returns the indices that carry a label; so labels never overlap, whatever the width.
std::vector<int> etiquetasSinSolape(const std::vector<double>& centros, int paso, double ancho, double separacion,
                                    double izquierda, double derecha);

// The points that carry a date label: every `paso`-th from the first (paso = ceil(dias / 6)), thinned
// further (every 2×, 3× … paso) until no two labels of width `anchoEtiqueta`, placed by inicioEtiqueta,
// come closer than `separacion`.
std::vector<int> etiquetasHorizontales(const std::vector<QPointF>& puntos, int dias, double anchoEtiqueta,
                                       double separacion, double izquierda, double derecha);

// The point the pointer at `x` is over: the nearest by x while `x` lies across `area` (the label strip
// beside it is not part of the chart); -1 outside it or when there are no points.
int puntoBajo(const std::vector<QPointF>& puntos, double x, const QRectF& area);

// A donut section in degrees, clockwise from 12 o'clock, `separacion` degrees between sections. A
// single section is a whole ring; zero or negative amounts get no section.
struct Seccion {
    int indice;
    double inicio;
    double barrido;
};
std::vector<Seccion> secciones(const std::vector<double>& montos, double separacion);

// The line chart as drawn at a width: the area of the line (the chart without its label strips), the
// range, each day's point and the days that carry a date label (`anchoEtiqueta` is the widest date).
struct GeometriaLinea {
    QRectF area;
    double tope = 1;
    std::vector<QPointF> puntos;
    std::vector<int> etiquetas;
    double anchoEtiqueta = 0;
    double izquierdaEtiquetas = 0;
    double ancho = 0;
};
GeometriaLinea geometriaLinea(const std::vector<double>& valores, int dias, double ancho, double alto,
                              double anchoEtiqueta);

// Where a figure's bubble of size `tam` sits for the point `punta`: centred above it, `distancia` away;
// below it when there is no room above; pushed sideways to stay within 0…`anchoLienzo`.
QRectF cajaGlobo(const QPointF& punta, const QSizeF& tam, double distancia, double anchoLienzo);

// The values a chart shows a fraction `f` (0…1) of the way through a change from `desde` to `hasta`:
// straight lines between the two; an entry one side lacks counts as 0 there.
std::vector<double> interpolar(const std::vector<double>& desde, const std::vector<double>& hasta, double f);

} // namespace graficos
