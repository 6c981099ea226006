/*
 * Works out a ripple's radius and opacity from a progress of 0 to 1, and builds the animation that
 * feeds that progress to a callback.
 */
#include "widgets/onda.h"

#include <QEasingCurve>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

double onda::radio(QPointF origen, QSizeF tamano, double progreso)
{
    // From (10, 20) in a 100 by 50 card the farthest corner is 90 across and 30 down, about 94.9
    // away.
    const double lejos = std::hypot(std::max(origen.x(), tamano.width() - origen.x()),
                                    std::max(origen.y(), tamano.height() - origen.y()));
    return lejos * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progreso);
}

double onda::opacidad(bool pulsado, double progreso)
{
    // Once released, it stays at 1 up to progress 0.6, then falls evenly: 0.8 gives 0.5.
    return pulsado ? 1.0 : std::clamp((1.0 - progreso) / 0.4, 0.0, 1.0);
}

QVariantAnimation* onda::animacion(QObject* dueno, std::function<void(double)> paso, std::function<void()> fin)
{
    auto* a = new QVariantAnimation(dueno);
    a->setStartValue(0.0);
    a->setEndValue(1.0);
    a->setDuration(duracion);
    QObject::connect(a, &QVariantAnimation::valueChanged, dueno,
                     [paso = std::move(paso)](const QVariant& v) { paso(v.toDouble()); });
    QObject::connect(a, &QVariantAnimation::finished, dueno, std::move(fin));
    return a;
}
