/*
 * Hosts for a line chart, a donut and a bar chart: they hold the data, while functions in graficos
 * work out the geometry and paint it. A setter keeps the figures drawn at that moment as the start
 * and the new ones as the target, then _animarCambio takes the progress from 0 to 1 and each step
 * calls _alAvanzar. Painting and hit testing both use the figures interpolated at that progress,
 * so they agree mid-change. The line chart also reuses its drawn lines from three places: its own
 * image, one shared by the class, and one started ahead on a pool thread.
 */
#include "widgets/grafico_vista.h"

#include "data/formato.h"
#include "theme/t_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPromise>
#include <QThreadPool>
#include <QVariantAnimation>

#include <cmath>

graficos::Estilo estiloGrafico(const TPalette& pal)
{
    graficos::Estilo e;
    e.texto = pal.texto;
    e.textoSuave = pal.textoSuave;
    e.borde = pal.borde;
    e.superficie = pal.superficie;
    e.acento = pal.acento;
    e.barra = pal.barra;
    e.eje = fuente(rampa::ejeGrafico);
    e.globo = fuente(rampa::globoGrafico);
    e.total = fuente(rampa::totalDona);
    e.pie = fuente(rampa::pieDona);
    e.letras = {&altoLinea, &pintarLinea};
    return e;
}

// ---- Base ----------------------------------------------------------------------------------------------

GraficoVista::GraficoVista(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would pick
    // nothing.
    setMouseTracking(true);
    repintarConTema(this);
    _animacion = new QVariantAnimation(this);
    _animacion->setObjectName(QStringLiteral("cambioGrafico"));
    _animacion->setDuration(kDuracionCambioMs);
    // Both ends are doubles on purpose: between two ints the animation would deliver whole
    // numbers, so no in-between steps.
    _animacion->setStartValue(0.0);
    _animacion->setEndValue(1.0);
    _animacion->setEasingCurve(QEasingCurve::Linear);
    connect(_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _progreso = v.toDouble();
        _alAvanzar();
    });
    // Pins the progress at exactly 1, because _adelantarCapa and geometriaActual compare it with 1
    // to tell a still chart from a moving one.
    connect(_animacion, &QVariantAnimation::finished, this, [this] {
        _progreso = 1;
        _alAvanzar();
    });
}

// Callers store both the start and the target figures first: _alAvanzar runs inside this call,
// whichever branch is taken. Stopping a running change does not emit finished, so the old one
// cannot set the progress to 1 behind the new one.
void GraficoVista::_animarCambio(bool animar)
{
    _animacion->stop();
    if (!animar || !animarVistas || !isVisible()) {
        _progreso = 1;
        _alAvanzar();
        return;
    }
    _progreso = 0;
    _alAvanzar();
    _animacion->start();
}

int GraficoVista::_indiceEn(const QPointF&) const { return -1; }

// Repaints only when the index changes, so moving about within one bar or near one point costs no
// paint.
void GraficoVista::_seguir(const QPointF& p)
{
    const int antes = _bajo;
    _bajo = _indiceEn(p);
    if (_bajo != antes)
        update();
}

void GraficoVista::mouseMoveEvent(QMouseEvent* e) { _seguir(e->position()); }
void GraficoVista::mousePressEvent(QMouseEvent* e) { _seguir(e->position()); }

void GraficoVista::leaveEvent(QEvent*)
{
    if (_bajo != -1) {
        _bajo = -1;
        update();
    }
}

// ---- Line ----------------------------------------------------------------------------------------------

GraficoVentas::GraficoVentas(QWidget* parent) : GraficoVista(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GraficoVentas::setSerie(std::vector<double> valores, std::vector<QString> fechas, int dias)
{
    // A refresh hands the same series again more often than not.
    if (valores == _valores && fechas == _fechas && dias == _dias)
        return;
    // Another number of days moves every point sideways: that change shows at once.
    const bool mismosDias = valores.size() == _valores.size() && !_valores.empty();
    // Has to come before _valores is replaced, since it interpolates towards the old target. If a
    // value on its way from 100 to 200 is interrupted at progress 0.5, the next change starts from
    // 150 and does not jump.
    _desde = valoresActuales();
    _valores = std::move(valores);
    _fechas = std::move(fechas);
    // Marks the label width as unmeasured; _geometria measures the new labels when it is next
    // asked.
    _anchoFechas = -1;
    _dias = dias;
    // Going from 30 values to 7 drops a hovered index of 12, while an index of 3 stays and now
    // refers to the new series.
    if (_bajo >= int(_valores.size()))
        _bajo = -1;
    // False also for the first series, which has no earlier figures to start from.
    _animarCambio(mismosDias);
}

void GraficoVentas::_alAvanzar()
{
    // The image must be dropped here: paintEvent checks it only by size, pixel ratio and colours,
    // so changed points alone would leave the old curve on screen.
    _lineas = QImage();
    update();
}

QSize GraficoVentas::sizeHint() const
{
    return {400, enPixeles(metrica::altoGrafico + metrica::ejeBajoGrafico + metrica::altoEjeGrafico)};
}

QSize GraficoVentas::minimumSizeHint() const { return {160, sizeHint().height()}; }

std::vector<double> GraficoVentas::valoresActuales() const
{
    return graficos::interpolar(_desde, _valores, progreso());
}

graficos::GeometriaLinea GraficoVentas::_geometria() const
{
    // Negative means not measured yet. A series without labels gives 0, which counts as measured
    // and is not worked out again.
    if (_anchoFechas < 0) {
        const QFont f = fuente(rampa::ejeGrafico);
        double ancho = 0;
        for (const QString& s : _fechas)
            ancho = std::max(ancho, graficos::anchoTexto(f, s));
        _anchoFechas = ancho;
    }
    return graficos::geometriaLinea(valoresActuales(), _dias, width(), metrica::altoGrafico, _anchoFechas);
}

QRectF GraficoVentas::areaLinea() const { return _geometria().area; }
double GraficoVentas::topeActual() const { return _geometria().tope; }
std::vector<QPointF> GraficoVentas::puntosActuales() const { return _geometria().puntos; }
std::vector<int> GraficoVentas::etiquetasActuales() const { return _geometria().etiquetas; }

QString GraficoVentas::textoGlobo() const
{
    // Reads the target figures, not the interpolated ones, so the bubble shows the final amount
    // even while the line is still moving.
    return _bajo >= 0 && _bajo < int(_valores.size()) ? fmtMoney(_valores[_bajo]) : QString();
}

int GraficoVentas::_indiceEn(const QPointF& p) const
{
    if (p.y() < 0 || p.y() > metrica::altoGrafico)
        return -1;
    const auto g = _geometria();
    return graficos::puntoBajo(g.puntos, p.x(), g.area);
}

namespace {
// Called on the user-interface thread and on pool threads, so it takes all it needs as arguments
// and touches no widget. `px` is in device pixels, while the painter works in logical ones: a 400
// × 200 chart at ratio 2 gets an 800 × 400 image.
QImage dibujarCapa(QSize px, qreal dpr, const graficos::GeometriaLinea& g, const graficos::Estilo& estilo)
{
    QImage capa(px, QImage::Format_ARGB32_Premultiplied);
    capa.setDevicePixelRatio(dpr);
    // A new QImage holds uninitialised memory, and the layer is later drawn over the widget's
    // background.
    capa.fill(Qt::transparent);
    QPainter p(&capa);
    graficos::pintarCapaLinea(p, g, estilo);
    p.end();
    return capa;
}
} // namespace

// One entry for all line charts, overwritten by the latest layer drawn for a paint. Only resize
// and paint handling reach it, both on the user-interface thread, so it needs no lock; the pool
// task must not touch it.
GraficoVentas::UltimaCapa& GraficoVentas::_ultimaCapa()
{
    static UltimaCapa u;
    return u;
}

// Whatever the look of the layer depends on has to be part of this key. If the layer's painter
// starts using another colour of the style, add it here, or a layer in the old colour will be
// reused.
GraficoVentas::ClaveCapa GraficoVentas::_claveCapa(const graficos::Estilo& estilo,
                                                   const graficos::GeometriaLinea& g) const
{
    const qreal dpr = devicePixelRatioF();
    return {
        (QSizeF(size()) * dpr).toSize(), dpr, {estilo.borde.rgba(), estilo.acento.rgba()}, g.area, g.tope, g.puntos};
}

void GraficoVentas::resizeEvent(QResizeEvent* e)
{
    GraficoVista::resizeEvent(e);
    _adelantarCapa();
}

void GraficoVentas::_adelantarCapa()
{
    // A played change draws a new layer every frame: only the still chart is worth starting early. The
    // size arrives while the chart is being shown, before it counts as visible, so a hidden ancestor is
    // what tells a chart that will not be painted.
    if (progreso() < 1 || width() <= 0 || height() <= 0)
        return;
    for (const QWidget* w = this; w; w = w->parentWidget())
        if (w->isHidden())
            return;
    const graficos::Estilo estilo = estiloGrafico(t(this));
    const auto g = _geometria();
    ClaveCapa clave = _claveCapa(estilo, g);
    if (_lineas.size() == clave.px && _lineas.devicePixelRatio() == clave.dpr && _coloresLineas == clave.colores)
        return;
    // The same layer is already stored or under way, so a second task would only repeat the work.
    if (_ultimaCapa().clave == clave || (_adelantada.imagen.isValid() && _adelantada.clave == clave))
        return;
    // QPromise can be moved but not copied; the shared pointer lets the task's lambda be copyable
    // and keep the promise alive after this method returns.
    auto promesa = std::make_shared<QPromise<QImage>>();
    // Copied out before `clave` is moved from on the way into _adelantada.
    const QSize px = clave.px;
    const qreal dpr = clave.dpr;
    _adelantada = {std::move(clave), promesa->future()};
    // Started here and not inside the task, so that a paint that asks for the result before the
    // pool gets to it finds a running computation to wait for.
    promesa->start();
    // Captures values only, no `this`: the chart may change or be destroyed while the task runs.
    QThreadPool::globalInstance()->start([promesa, px, dpr, g, estilo] {
        promesa->addResult(dibujarCapa(px, dpr, g, estilo));
        promesa->finish();
    });
}

void GraficoVentas::paintEvent(QPaintEvent*)
{
    const graficos::Estilo estilo = estiloGrafico(t(this));
    const auto g = _geometria();
    // The lines lie inside the chart's area and the labels outside it, so the lines can be kept as one
    // layer under labels drawn each time.
    const ClaveCapa clave = _claveCapa(estilo, g);
    if (_lineas.size() != clave.px || _lineas.devicePixelRatio() != clave.dpr || _coloresLineas != clave.colores) {
        UltimaCapa& ultima = _ultimaCapa();
        if (ultima.clave != clave) {
            // result() blocks until the pool task ends. An early layer made for another key is
            // passed over and the layer is drawn here.
            ultima.capa = _adelantada.imagen.isValid() && _adelantada.clave == clave
                            ? _adelantada.imagen.result()
                            : dibujarCapa(clave.px, clave.dpr, g, estilo);
            ultima.clave = clave;
        }
        _lineas = ultima.capa;
        // Released whether it was used or not: the chart now has its layer, and an outdated one
        // would only hold memory.
        _adelantada = {};
        _coloresLineas = clave.colores;
    }
    QPainter p(this);
    p.drawImage(0, 0, _lineas);
    graficos::pintarRotulosLinea(p, g, _fechas, _valores, estilo, _bajo);
}

// ---- Donut ---------------------------------------------------------------------------------------------

GraficoDona::GraficoDona(QWidget* parent) : GraficoVista(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GraficoDona::setEntradas(std::vector<double> montos, std::vector<QColor> colores, QString total)
{
    if (montos == _montos && colores == _colores && total == _total)
        return;
    // Taken before _montos is replaced. Only the amounts are played; the new colours and total
    // show from the first step.
    _desde = montosActuales();
    _montos = std::move(montos);
    _colores = std::move(colores);
    _total = std::move(total);
    _animarCambio(true);
}

std::vector<double> GraficoDona::montosActuales() const { return graficos::interpolar(_desde, _montos, progreso()); }

QSize GraficoDona::sizeHint() const { return {int(metrica::dona), int(metrica::dona)}; }

void GraficoDona::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    graficos::Dona d{montosActuales(),       _colores, _total, metrica::huecoDona, metrica::grosorDona,
                     metrica::separacionDona};
    graficos::pintar(p, QRectF(rect()), d, estiloGrafico(t(this)));
}

// ---- Bars ----------------------------------------------------------------------------------------------

namespace {
// The group-by-group order is also the numbering of the bars: with {{1, 2}, {3}}, index 2 is the
// only bar of the second group.
std::vector<double> aplanar(const std::vector<std::vector<double>>& grupos)
{
    std::vector<double> r;
    for (const auto& g : grupos)
        r.insert(r.end(), g.begin(), g.end());
    return r;
}

// Comparing flat lengths would not do: {{1, 2}, {3}} and {{1}, {2, 3}} both hold three figures,
// yet their bars stand in different groups.
bool mismaForma(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].size() != b[i].size())
            return false;
    return true;
}
} // namespace

GraficoBarras::GraficoBarras(QWidget* parent) : GraficoVista(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GraficoBarras::setBarras(graficos::Barras barras)
{
    // The comparisons and the figures drawn now all need the old _barras, so they come before the
    // move.
    const bool forma = mismaForma(barras.grupos, _barras.grupos) && !_barras.grupos.empty();
    const bool mismasCifras = forma && barras.grupos == _barras.grupos;
    std::vector<double> actuales = _valoresActuales();
    _barras = std::move(barras);
    if (_bajo >= int(aplanar(_barras.grupos).size()))
        _bajo = -1;
    // The height hint comes from the measures inside _barras, so the layout has to ask for it
    // again.
    updateGeometry();
    if (mismasCifras) {
        // Only the look may differ: nothing to play.
        update();
        return;
    }
    // Another shape leaves no bar-to-bar match, so the start is emptied and the new bars show at
    // once.
    _desde = forma ? std::move(actuales) : std::vector<double>{};
    _animarCambio(forma);
}

std::vector<double> GraficoBarras::_valoresActuales() const
{
    return graficos::interpolar(_desde, aplanar(_barras.grupos), progreso());
}

graficos::GeometriaBarrasVista GraficoBarras::geometriaActual() const
{
    const QFont eje = fuente(rampa::ejeGrafico);
    if (progreso() >= 1)
        return graficos::geometria(_barras, width(), eje);
    graficos::Barras b = _barras;
    const std::vector<double> v = _valoresActuales();
    size_t k = 0;
    // Walks the groups in the order aplanar used, so that each interpolated figure returns to its
    // own bar. A bar without one keeps its target value.
    for (auto& g : b.grupos)
        for (double& x : g)
            x = k < v.size() ? v[k++] : x;
    return graficos::geometria(b, width(), eje);
}

QString GraficoBarras::textoGlobo() const
{
    const auto v = aplanar(_barras.grupos);
    return _bajo >= 0 && _bajo < int(v.size()) ? fmtMoney(v[_bajo]) : QString();
}

QSize GraficoBarras::sizeHint() const
{
    return {300, enPixeles(_barras.alto + _barras.sobreBanda + _barras.altoBanda)};
}

QSize GraficoBarras::minimumSizeHint() const { return {120, sizeHint().height()}; }

int GraficoBarras::_indiceEn(const QPointF& p) const { return graficos::barraBajo(geometriaActual().barras, p); }

// A role is a pointer to a member of TPalette. Leaving `series` empty and `mejorAbajo` null makes
// paintEvent use the colours that came with setBarras.
void GraficoBarras::setRoles(std::vector<TRol> series, TRol mejorAbajo, TRol mejorArriba, TRol comun)
{
    _roles = std::move(series);
    _rolesMejor = {mejorAbajo, mejorArriba, comun};
    update();
}

void GraficoBarras::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const TPalette& pal = t(this);
    const auto g = geometriaActual();
    if (_roles.empty() && !_rolesMejor[0]) {
        graficos::pintar(p, _barras, g, estiloGrafico(pal), _bajo);
        return;
    }
    // The roles are resolved into a copy, so _barras keeps its own colours.
    graficos::Barras b = _barras;
    if (!_roles.empty()) {
        b.colores.clear();
        for (TRol r : _roles)
            b.colores.push_back(pal.*r);
    }
    // The highlight needs its three roles together; with one missing, the three colours from
    // setBarras stay.
    if (_rolesMejor[0] && _rolesMejor[1] && _rolesMejor[2]) {
        b.mejorAbajo = pal.*_rolesMejor[0];
        b.mejorArriba = pal.*_rolesMejor[1];
        b.comun = pal.*_rolesMejor[2];
    }
    graficos::pintar(p, b, g, estiloGrafico(pal), _bajo);
}
