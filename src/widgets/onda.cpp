#include "widgets/onda.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

double onda::radio(QPointF origen, QSizeF tamano, double progreso)
{
    const double lejos = std::hypot(std::max(origen.x(), tamano.width() - origen.x()),
                                    std::max(origen.y(), tamano.height() - origen.y()));
    return lejos * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progreso);
}

double onda::opacidad(bool pulsado, double progreso)
{
    return pulsado ? 1.0 : std::clamp((1.0 - progreso) / 0.4, 0.0, 1.0);
}
