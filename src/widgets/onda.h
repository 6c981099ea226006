#pragma once

// The tap ripple of a card, shared by widget cards and the painted card column: it runs `onda::duracion` ms,
// spreads from the press to the farthest corner of `tamano`, holds while the button is down and fades over
// the last part of its run.

#include <QPointF>
#include <QSizeF>

namespace onda {

inline constexpr int duracion = 450;
double radio(QPointF origen, QSizeF tamano, double progreso);
double opacidad(bool pulsado, double progreso);

} // namespace onda
