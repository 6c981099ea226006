/*
 * Draws all the options inside one widget and tests clicks against the same rectangles it paints.
 * setValor changes the value, then either sets each option's strength at once or starts the
 * animation that blends it; paintEvent only reads those strengths. A click emits the signal and
 * calls the action but leaves the value alone, so the raised option moves only when setValor is
 * called.
 */
#include "widgets/ui_segmentado.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

#include <cmath>
#include <map>
#include <tuple>

// ---- Segmented -------------------------------------------------------------------------------------------

namespace {

QFont fuenteSegmento() { return fuente(rampa::segmento); }
// The outline and the box's inner spacing.
constexpr double kMargenSegmentos = metrica::grosorBorde + metrica::rellenoSegmentos;
double altoOpcion() { return altoLinea(fuenteSegmento()) + 2 * metrica::rellenoSegmentoV; }

} // namespace

Segmented::Segmented(const QVariant& valor, Opciones opciones, std::function<void(const QVariant&)> alCambiar,
                     QWidget* parent)
    : QWidget(parent), _valor(valor), _opciones(std::move(opciones)), _alCambiar(std::move(alCambiar)),
      _animacion(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // The first selection starts at full strength, so nothing animates when the control is
    // created.
    const int sel = indiceSeleccionado();
    for (int i = 0; i < _opciones.size(); ++i)
        _seleccion << (i == sel ? 1.0 : 0.0);
    _animacion->setDuration(180);
    _animacion->setStartValue(0.0);
    _animacion->setEndValue(1.0);
    _animacion->setEasingCurve(QEasingCurve::InOutCubic);
    connect(_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double f = v.toDouble();
        const int sel = indiceSeleccionado();
        for (int i = 0; i < _seleccion.size(); ++i) {
            const double destino = i == sel ? 1.0 : 0.0;
            // Linear blend from the strength at the start to the target: at f = 0.25 the old
            // option goes from 1 to 0.75 and the new one from 0 to 0.25.
            _seleccion[i] = _desde.value(i) + (destino - _desde.value(i)) * f;
        }
        update();
    });
    repintarConTema(this);
}

int Segmented::indiceSeleccionado() const
{
    for (int i = 0; i < _opciones.size(); ++i)
        if (_opciones.at(i).first == _valor)
            return i;
    return -1;
}

void Segmented::setValor(const QVariant& valor)
{
    _valor = valor;
    // Stopped first, so a run in progress cannot overwrite the strengths set directly below.
    _animacion->stop();
    const int sel = indiceSeleccionado();
    if (!isVisible() || !animarVistas) {
        for (int i = 0; i < _seleccion.size(); ++i)
            _seleccion[i] = i == sel ? 1.0 : 0.0;
        update();
        return;
    }
    // Starts from the strengths on screen, not from 0 and 1, so a change in the middle of an
    // animation continues without a jump.
    _desde = _seleccion;
    _animacion->start();
}

const QList<double>& Segmented::anchos() const
{
    // The count is enough to tell whether the widths were measured, because the options do not
    // change after construction.
    if (_anchos.size() != _opciones.size()) {
        const QFontMetricsF fm(fuenteSegmento());
        _anchos.clear();
        for (const auto& o : _opciones)
            _anchos << fm.horizontalAdvance(o.second) + 2 * metrica::rellenoSegmentoH;
    }
    return _anchos;
}

QRectF Segmented::rectOpcion(int i) const
{
    const QList<double>& a = anchos();
    if (i < 0 || i >= a.size())
        return {};
    // With widths 50, 60 and 70, option 2 starts at the margin plus 110.
    double x = kMargenSegmentos;
    for (int k = 0; k < i; ++k)
        x += a.at(k);
    return QRectF(x, kMargenSegmentos, a.at(i), altoOpcion());
}

QSize Segmented::sizeHint() const
{
    double ancho = 0;
    for (double a : anchos())
        ancho += a;
    return QSize(int(std::ceil(ancho + 2 * kMargenSegmentos)), enPixeles(altoOpcion() + 2 * kMargenSegmentos));
}

int Segmented::opcionEn(const QPointF& p) const
{
    for (int i = 0; i < _opciones.size(); ++i)
        if (rectOpcion(i).contains(p))
            return i;
    // Reached for points on the outline or the inner spacing, which belong to no option.
    return -1;
}

namespace {

// The chosen option's soft shadow at full strength, blurred once per size and kept: a blur on every
// paint was a large share of painting a page with a segmented control.
void pintarSombraOpcion(QPainter& g, const QRectF& r, double fuerza)
{
    constexpr double dy = 2;
    constexpr double difuminado = 6;
    // As pintarSombra lays out its image: the shape's box plus a margin for the blur.
    const double margen = difuminado * 1.5 + 1.0;
    const qreal dpr = g.device() ? g.device()->devicePixelRatioF() : 1.0;
    static std::map<std::tuple<long, long, long>, QImage> guardadas;
    // Sizes are rounded to hundredths so that tiny floating-point differences share an image:
    // widths 80 and 80.004 both give 8000. The pixel ratio is in the key because the image is made
    // in device pixels.
    const auto clave = std::make_tuple(std::lround(r.width() * 100), std::lround(r.height() * 100),
                                       std::lround(dpr * 100));
    auto it = guardadas.find(clave);
    if (it == guardadas.end()) {
        // Bounds the cache: it is emptied whole when a new size arrives and 33 images are held.
        if (guardadas.size() > 32)
            guardadas.clear();
        const QSizeF zona(r.width() + 2 * margen, r.height() + 2 * margen);
        QImage img((zona * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::transparent);
        QPainter p(&img);
        pintarSombra(p, QRectF(margen, margen - dy, r.width(), r.height()), metrica::radioSegmento,
                     QColor(0, 0, 0, int(std::lround(255 * 0.06))), dy, difuminado);
        p.end();
        it = guardadas.emplace(clave, std::move(img)).first;
    }
    // Fading is done through the painter's opacity, so one full-strength image serves every step
    // of the animation.
    const double antes = g.opacity();
    g.setOpacity(antes * fuerza);
    // The shape sits at (10, 8) inside the image, margin 10 less dy 2, so shifting by the same
    // amounts puts it exactly on the option.
    g.drawImage(r.topLeft() - QPointF(margen, margen - dy), it->second);
    g.setOpacity(antes);
}

} // namespace

void Segmented::paintEvent(QPaintEvent*)
{
    const TPalette& p = t(this);
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    // Uses the hint, not the widget's size, so the box always matches the option rectangles.
    const QSize tam = sizeHint();
    const QRectF caja = QRectF(0, 0, tam.width(), tam.height()).adjusted(0.5, 0.5, -0.5, -0.5);
    g.setPen(QPen(p.borde, 1));
    g.setBrush(p.fondo);
    g.drawRoundedRect(caja, metrica::radioSegmentos, metrica::radioSegmentos);

    g.setFont(fuenteSegmento());
    for (int i = 0; i < _opciones.size(); ++i) {
        const QRectF r = rectOpcion(i);
        const double s = _seleccion.value(i);
        if (s > 0.001) {
            pintarSombraOpcion(g, r, s);
            QColor sup = p.superficie;
            sup.setAlphaF(float(s));
            g.setPen(Qt::NoPen);
            g.setBrush(sup);
            g.drawRoundedRect(r, metrica::radioSegmento, metrica::radioSegmento);
        }
        g.setPen(mezclarColor(p.textoSuave, p.texto, s));
        pintarLinea(g, r, Qt::AlignCenter, _opciones.at(i).second);
    }
}

void Segmented::mousePressEvent(QMouseEvent* e)
{
    _pulsada = e->button() == Qt::LeftButton ? opcionEn(e->position()) : -1;
}

void Segmented::mouseReleaseEvent(QMouseEvent* e)
{
    const int i = opcionEn(e->position());
    // Cleared on every release, so a press counts once. Pressing one option and releasing on
    // another does nothing.
    const int pulsada = std::exchange(_pulsada, -1);
    if (e->button() != Qt::LeftButton || i < 0 || i != pulsada)
        return;
    const QVariant clave = _opciones.at(i).first;
    // A receiver of the signal may delete this widget. The guard then skips the action, and the
    // local copies of key and action stay valid.
    QPointer<Segmented> yo(this);
    auto accion = _alCambiar;
    Q_EMIT elegido(clave);
    if (yo && accion)
        accion(clave);
}
