/*
 * Computes where the parts of line and donut charts go, as plain functions that keep no state
 * between calls. geometriaLinea joins the line chart's steps in order: the drawing area, the range
 * from tope, the points scaled to that range, and then the date labels, which need the points' x.
 * curva and puntoBajo work on such a list of points, while secciones, cajaGlobo and interpolar
 * each stand alone. Values go through finito first, so one bad number cannot spread into the
 * coordinates.
 */
#include "graficos/graficos_geometria.h"

#include "data/formato.h"
#include "graficos/graficos_metricas.h"

#include <algorithm>
#include <cmath>

namespace graficos {

namespace {
// Negative values pass through unchanged; each caller limits them in its own way.
double finito(double v) { return std::isfinite(v) ? v : 0.0; }
} // namespace

double tope(const std::vector<double>& valores)
{
    double mayor = 0;
    for (double v : valores)
        mayor = std::max(mayor, finito(v));
    return mayor * 1.2 + 1;
}

std::vector<double> marcasVerticales(double tope)
{
    std::vector<double> r;
    // Multiplying before dividing makes the last mark land on tope itself; a range of 121 gives 0,
    // 30.25, 60.5, 90.75 and 121.
    for (int i = 0; i <= 4; ++i)
        r.push_back(tope * i / 4);
    return r;
}

QString etiquetaVertical(double valor, double paso)
{
    // In the app's money format: points between thousands, a decimal comma.
    valor = finito(valor);
    // The test uses the unrounded amount, so 999.6 takes the branch below and 1234 becomes
    // "$1,2k".
    if (valor >= 1000)
        return QStringLiteral("$") + montoAgrupado(valor / 1000, 1) + QStringLiteral("k");
    return QStringLiteral("$") + montoAgrupado(std::max(0.0, valor), paso < 1 ? 2 : 0);
}

std::vector<QPointF> puntos(const std::vector<double>& valores, double tope, const QRectF& area)
{
    std::vector<QPointF> r;
    const int n = int(valores.size());
    r.reserve(n);
    const double t = tope > 0 ? tope : 1;
    for (int i = 0; i < n; ++i) {
        // A single point is handled apart because n - 1 would be a division by zero; three points
        // across a width of 200 fall at 0, 100 and 200 from the left.
        const double x = n == 1 ? area.center().x() : area.left() + area.width() * i / (n - 1);
        // The clamp keeps a value below 0 or above the given range on the area's edge instead of
        // outside it.
        const double y = area.bottom() - area.height() * std::clamp(finito(valores[i]) / t, 0.0, 1.0);
        r.emplace_back(x, y);
    }
    return r;
}

// The points must run left to right: the x clamps below need p[i].x() to be no greater than p[i +
// 1].x(). The result leaves out the first point, so a path has to start at p[0] before adding the
// pieces.
std::vector<Tramo> curva(const std::vector<QPointF>& p, double suavidad)
{
    std::vector<Tramo> r;
    const int n = int(p.size());
    if (n < 2)
        return r;
    // For (0,100), (100,0), (200,100) at 0.3 the middle tangent is (60, 0), so the curve passes
    // the peak level. At either end the missing neighbour is replaced by the point itself, which
    // gives a one-sided direction.
    auto tangente = [&](int i) {
        const QPointF& antes = p[std::max(0, i - 1)];
        const QPointF& despues = p[std::min(n - 1, i + 1)];
        return (despues - antes) * suavidad;
    };
    r.reserve(n - 1);
    for (int i = 0; i + 1 < n; ++i) {
        QPointF c1 = p[i] + tangente(i);
        QPointF c2 = p[i + 1] - tangente(i + 1);
        const double bajo = std::min(p[i].y(), p[i + 1].y());
        const double alto = std::max(p[i].y(), p[i + 1].y());
        // Inside the piece's own vertical span the cubic stays between its ends (convex hull).
        c1.setY(std::clamp(c1.y(), bajo, alto));
        c2.setY(std::clamp(c2.y(), bajo, alto));
        c1.setX(std::clamp(c1.x(), p[i].x(), p[i + 1].x()));
        c2.setX(std::clamp(c2.x(), p[i].x(), p[i + 1].x()));
        r.push_back({c1, c2, p[i + 1]});
    }
    return r;
}

double inicioEtiqueta(double x, double ancho, double izquierda, double derecha)
{
    // The left limit is applied last, so a label wider than the whole range starts at izquierda
    // and runs over on the right.
    return std::max(izquierda, std::min(x - ancho / 2, derecha - ancho));
}

// With centres 20 apart, width 30 and separation 5, a step of 1 fails (20 is less than 35) and a
// step of 2 fits, giving indices 0, 2, 4 and so on, away from the limits.
std::vector<int> etiquetasSinSolape(const std::vector<double>& centros, int paso, double ancho, double separacion,
                                    double izquierda, double derecha)
{
    const int n = int(centros.size());
    // A step of 0 would keep the inner loop on the same index forever.
    const int base = std::max(1, paso);
    // At factor n the step passes the last index, so a single label remains and has nothing to
    // collide with; this bounds the search.
    for (int factor = 1; factor <= std::max(1, n); ++factor) {
        std::vector<int> r;
        const int salto = base * factor;
        double finPrevio = -1e300;
        bool cabe = true;
        for (int i = 0; i < n; i += salto) {
            // The check uses the position after pushing inward, since a label moved in from the
            // right limit can hit its neighbour even when their centres are far enough apart.
            const double desde = inicioEtiqueta(centros[i], ancho, izquierda, derecha);
            if (desde < finPrevio + separacion) {
                cabe = false;
                break;
            }
            finPrevio = desde + ancho;
            r.push_back(i);
        }
        if (cabe)
            return r;
    }
    return {};
}

std::vector<int> etiquetasHorizontales(const std::vector<QPointF>& p, int dias, double ancho, double separacion,
                                       double izquierda, double derecha)
{
    std::vector<double> centros;
    centros.reserve(p.size());
    for (const QPointF& q : p)
        centros.push_back(q.x());
    // Dividing by 6.0 keeps the fraction for ceil: 30 days give a step of 5, and 7 days a step of
    // 2.
    return etiquetasSinSolape(centros, int(std::ceil(dias / 6.0)), ancho, separacion, izquierda, derecha);
}

int puntoBajo(const std::vector<QPointF>& p, double x, const QRectF& area)
{
    const int n = int(p.size());
    if (n == 0)
        return -1;
    if (x < area.left() || x > area.right())
        return -1;
    int mejor = 0;
    // The strict comparison leaves a pointer halfway between two points on the earlier one.
    for (int i = 1; i < n; ++i)
        if (std::abs(p[i].x() - x) < std::abs(p[mejor].x() - x))
            mejor = i;
    return mejor;
}

std::vector<Seccion> secciones(const std::vector<double>& montos, double separacion)
{
    std::vector<Seccion> r;
    double total = 0;
    int conMonto = 0;
    for (double m : montos)
        if (finito(m) > 0) {
            total += m;
            ++conMonto;
        }
    if (conMonto == 0)
        return r;
    // A lone section skips the gap arithmetic, which would otherwise leave a cut in the ring.
    if (conMonto == 1) {
        for (int i = 0; i < int(montos.size()); ++i)
            if (finito(montos[i]) > 0)
                r.push_back({i, 0, 360});
        return r;
    }
    // Gaps come off the circle before it is shared out. Amounts {30, 0, 10} with a gap of 4 leave
    // 352 degrees: index 0 sweeps 264 from 2, and index 2 sweeps 88 from 270, ending at 358. If
    // the gaps alone exceed 360, the sweeps become 0 rather than negative.
    const double disponible = std::max(0.0, 360.0 - separacion * conMonto);
    double inicio = 0;
    for (int i = 0; i < int(montos.size()); ++i) {
        const double m = finito(montos[i]);
        if (m <= 0)
            continue;
        const double barrido = disponible * m / total;
        r.push_back({i, inicio + separacion / 2, barrido});
        inicio += barrido + separacion;
    }
    return r;
}

GeometriaLinea geometriaLinea(const std::vector<double>& valores, int dias, double ancho, double alto,
                              double anchoEtiqueta)
{
    GeometriaLinea g;
    g.ancho = ancho;
    // Half the line's width kept inside so that a peak at the top is not cut.
    const double medio = metrica::graficos::grosorLinea / 2;
    // The minimum width of 1 keeps the points in left-to-right order when the chart is narrower
    // than its label strip.
    g.area = QRectF(metrica::graficos::anchoEje, medio, std::max(1.0, ancho - metrica::graficos::anchoEje - medio),
                    alto - 2 * medio);
    g.tope = tope(valores);
    g.puntos = puntos(valores, g.tope, g.area);
    g.anchoEtiqueta = anchoEtiqueta;
    // The first date may reach into the half of the left label strip nearest the chart.
    g.izquierdaEtiquetas = metrica::graficos::anchoEje / 2;
    g.etiquetas = etiquetasHorizontales(g.puntos, dias, anchoEtiqueta, metrica::graficos::separacionEtiquetas,
                                        g.izquierdaEtiquetas, ancho);
    return g;
}

QRectF cajaGlobo(const QPointF& punta, const QSizeF& tam, double distancia, double anchoLienzo)
{
    QRectF globo(punta.x() - tam.width() / 2, punta.y() - tam.height() - distancia, tam.width(), tam.height());
    // With the point at y 20, a height of 30 and a distance of 8, the top would be -18, so the
    // bubble moves to start at 28.
    if (globo.top() < 0)
        globo.moveTop(punta.y() + distancia);
    // The inner max keeps the clamp's limits in order when the bubble is wider than the canvas; it
    // then starts at 0.
    globo.moveLeft(std::clamp(globo.left(), 0.0, std::max(0.0, anchoLienzo - globo.width())));
    return globo;
}

std::vector<double> interpolar(const std::vector<double>& desde, const std::vector<double>& hasta, double f)
{
    f = std::clamp(finito(f), 0.0, 1.0);
    // At the end only what the new data has is left.
    const size_t n = f >= 1 ? hasta.size() : std::max(desde.size(), hasta.size());
    std::vector<double> r(n);
    for (size_t i = 0; i < n; ++i) {
        const double a = i < desde.size() ? finito(desde[i]) : 0.0;
        const double b = i < hasta.size() ? finito(hasta[i]) : 0.0;
        // Taking b directly at the end avoids the rounding of a + (b - a), so the final values
        // match hasta exactly, apart from non-finite ones, which become 0.
        r[i] = f >= 1 ? b : a + (b - a) * f;
    }
    return r;
}

} // namespace graficos
