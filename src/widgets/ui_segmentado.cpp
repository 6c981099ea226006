#include "widgets/ui_segmentado.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

#include <cmath>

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
    _animacion->stop();
    const int sel = indiceSeleccionado();
    if (!isVisible() || !animarVistas) {
        for (int i = 0; i < _seleccion.size(); ++i)
            _seleccion[i] = i == sel ? 1.0 : 0.0;
        update();
        return;
    }
    _desde = _seleccion;
    _animacion->start();
}

QList<double> Segmented::anchos() const
{
    const QFontMetricsF fm(fuenteSegmento());
    QList<double> r;
    for (const auto& o : _opciones)
        r << fm.horizontalAdvance(o.second) + 2 * metrica::rellenoSegmentoH;
    return r;
}

QRectF Segmented::rectOpcion(int i) const
{
    const QList<double> a = anchos();
    if (i < 0 || i >= a.size())
        return {};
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
    return -1;
}

void Segmented::paintEvent(QPaintEvent*)
{
    const TPalette& p = t(this);
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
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
            pintarSombra(g, r, metrica::radioSegmento, QColor(0, 0, 0, int(std::lround(255 * 0.06 * s))), 2, 6);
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
    const int pulsada = std::exchange(_pulsada, -1);
    if (e->button() != Qt::LeftButton || i < 0 || i != pulsada)
        return;
    const QVariant clave = _opciones.at(i).first;
    QPointer<Segmented> yo(this);
    auto accion = _alCambiar;
    Q_EMIT elegido(clave);
    if (yo && accion)
        accion(clave);
}

