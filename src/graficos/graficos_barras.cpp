/*
 * Turns groups of values into bar rectangles, and finds the bar under a pointer. geometriaBarras
 * takes the range from topeBarras and the best flags from mejores, then places the groups from
 * left to right; barraBajo later reads that same result. Values pass through valorBarra before
 * they are measured, so range, flags and boxes agree on what counts as 0. apilar and radioBarra
 * stand apart and share no state with the rest.
 */
#include "graficos/graficos_barras.h"

#include <algorithm>
#include <cmath>

namespace graficos {

namespace {
double valorBarra(double v) { return std::isfinite(v) && v > 0 ? v : 0.0; }

// With {30, -5, 20} the stacked height is 50 and the side-by-side height is 30.
double alturaDe(const std::vector<double>& grupo, bool apiladas)
{
    double r = 0;
    for (double v : grupo)
        r = apiladas ? r + valorBarra(v) : std::max(r, valorBarra(v));
    return r;
}
} // namespace

double topeBarras(const std::vector<std::vector<double>>& grupos, const MedidasBarras& medidas)
{
    double mayor = 0;
    for (const auto& g : grupos)
        mayor = std::max(mayor, alturaDe(g, medidas.apiladas));
    // A largest bar of 100 gives about 116; with no bars the result is 1, so the scale in
    // geometriaBarras has no zero to divide by.
    return mayor * medidas.factorTope + 1;
}

std::vector<bool> mejores(const std::vector<double>& valores)
{
    double mayor = 0;
    for (double v : valores)
        mayor = std::max(mayor, valorBarra(v));
    std::vector<bool> r;
    r.reserve(valores.size());
    // Exact equality works because mayor is a copy of one of these same cleaned values, or 0; ties
    // are all marked, so {3, 7, 7} gives false, true, true.
    for (double v : valores)
        r.push_back(valorBarra(v) == mayor);
    return r;
}

GeometriaBarras geometriaBarras(const std::vector<std::vector<double>>& grupos, const QRectF& area,
                                const MedidasBarras& m)
{
    GeometriaBarras g;
    g.area = area;
    g.tope = topeBarras(grupos, m);
    const int n = int(grupos.size());
    if (n == 0)
        return g;
    std::vector<double> alturas;
    for (const auto& grupo : grupos)
        alturas.push_back(alturaDe(grupo, m.apiladas));
    const std::vector<bool> mejor = mejores(alturas);
    // Pixels per unit: an area 232 high with a range of 116 gives 2, so a value of 100 stands 200
    // high.
    const double escala = area.height() / g.tope;
    const double paso = area.width() / n;
    for (int i = 0; i < n; ++i) {
        const double centro = area.left() + paso * (i + 0.5);
        // Pushed even for a group without series, because barraBajo takes the number of groups
        // from centros.
        g.centros.push_back(centro);
        const auto& grupo = grupos[i];
        const int series = int(grupo.size());
        if (m.apiladas) {
            double base = area.bottom();
            for (int s = 0; s < series; ++s) {
                const double v = valorBarra(grupo[s]);
                const double alto = v * escala;
                g.barras.push_back({i, s, v, QRectF(centro - m.anchoBarra / 2, base - alto, m.anchoBarra, alto),
                                    mejor[i]});
                // y grows downward, so the next piece starts where this one's top ends.
                base -= alto;
            }
            continue;
        }
        // Three bars of 14 with gaps of 5 take 52, so the first starts 26 left of the centre.
        const double anchoGrupo = series * m.anchoBarra + std::max(0, series - 1) * m.entreBarras;
        double x = centro - anchoGrupo / 2;
        for (int s = 0; s < series; ++s) {
            const double v = valorBarra(grupo[s]);
            const double alto = v * escala;
            g.barras.push_back({i, s, v, QRectF(x, area.bottom() - alto, m.anchoBarra, alto), mejor[i]});
            x += m.anchoBarra + m.entreBarras;
        }
    }
    return g;
}

int barraBajo(const GeometriaBarras& g, const QPointF& p)
{
    const int n = int(g.centros.size());
    if (n == 0 || g.barras.empty() || !g.area.contains(p))
        return -1;
    // The area's right edge counts as inside and would give index n; the clamp hands it to the
    // last group.
    const int grupo = std::clamp(int((p.x() - g.area.left()) / (g.area.width() / n)), 0, n - 1);
    int mejor = -1;
    double distancia = 0;
    for (int i = 0; i < int(g.barras.size()); ++i) {
        const Barra& b = g.barras[i];
        if (b.grupo != grupo)
            continue;
        const QRectF& c = b.caja;
        // Stacked pieces share their x: the one at the pointer's height wins, else the top one.
        double d = std::abs(c.center().x() - p.x());
        // Pieces of a column tie on x distance, so this half unit is enough to decide for the one
        // at the pointer's height.
        if (p.y() >= c.top() && p.y() <= c.bottom() && c.height() > 0)
            d -= 0.5;
        // With <= a later bar wins a tie, which in a column is the higher piece.
        if (mejor < 0 || d <= distancia) {
            mejor = i;
            distancia = d;
        }
    }
    return mejor;
}

double radioBarra(const QRectF& caja, double radio)
{
    return std::max(0.0, std::min({radio, caja.width() / 2, caja.height() / 2}));
}

// Weights {1, 0, 3} over 80 from 10 give index 0 from 10 to 30 and index 2 from 30 to 90; indice
// refers to pesos, not to the position in the result.
std::vector<Segmento> apilar(const std::vector<double>& pesos, double inicio, double largo)
{
    std::vector<Segmento> r;
    double total = 0;
    for (double p : pesos)
        total += valorBarra(p);
    if (total <= 0)
        return r;
    double acumulado = 0;
    for (int i = 0; i < int(pesos.size()); ++i) {
        const double p = valorBarra(pesos[i]);
        if (p <= 0)
            continue;
        // Each end from the running sum, so that rounding never leaves a gap or runs past the end.
        const double desde = inicio + largo * acumulado / total;
        acumulado += p;
        const double hasta = inicio + largo * acumulado / total;
        r.push_back({i, desde, hasta - desde});
    }
    return r;
}

} // namespace graficos
