#pragma once

// The geometry of bar charts, kept apart from painting so that it can be checked with numbers: groups
// of bars of a fixed width side by side or stacked, the vertical range, which bars are the best, which
// bar the pointer is over, and one bar split into segments by weight.

#include <QPointF>
#include <QRectF>

#include <vector>

namespace graficos {

// Bars of a fixed width, `entreBarras` apart within a group, each group centred in its equal share of
// the width; stacked, a group is one bar of that width with its values one on top of the other. The
// range runs from 0 to the largest bar (at least 0) × factorTope + 1.
struct MedidasBarras {
    double anchoBarra = 14;
    double entreBarras = 5;
    double radio = 0;
    double factorTope = 1.15;
    bool apiladas = false;
};

struct Barra {
    int grupo = 0;
    int serie = 0;
    double valor = 0;
    // From the 0 line up to the value (for a stacked bar, its piece of the column).
    QRectF caja;
    // The bar (or stacked column) reaches the chart's largest value; with every value 0 all bars do.
    bool mejor = false;
};

struct GeometriaBarras {
    QRectF area;
    double tope = 1;
    std::vector<double> centros; // one per group
    std::vector<Barra> barras;   // group by group, series in order
};

// `grupos[g][s]` is the value of series s in group g. A value that is not a number, or below 0, is 0.
GeometriaBarras geometriaBarras(const std::vector<std::vector<double>>& grupos, const QRectF& area,
                                const MedidasBarras& medidas);

// The top of the range for those groups: the largest bar (a stacked column's sum) at least 0, × factor + 1.
double topeBarras(const std::vector<std::vector<double>>& grupos, const MedidasBarras& medidas);

// Which values equal the largest of them and 0: every one when all are 0.
std::vector<bool> mejores(const std::vector<double>& valores);

// The bar the pointer is over: the one whose group's share of the width holds `p.x()` and, of a
// group's bars, the nearest by x (for stacked bars the piece at that height, else the column's top
// piece); -1 outside the area or with no bars.
int barraBajo(const GeometriaBarras& g, const QPointF& p);

// The corner radius a bar can take: at most half its width and half its height.
double radioBarra(const QRectF& caja, double radio);

// One bar of length `largo` from `inicio` split into segments in proportion to `pesos`; a weight that
// is not a number or not above 0 gets no segment. The segments touch and fill the whole length.
struct Segmento {
    int indice = 0;
    double inicio = 0;
    double largo = 0;
};
std::vector<Segmento> apilar(const std::vector<double>& pesos, double inicio, double largo);

} // namespace graficos
