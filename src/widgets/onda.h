#pragma once

// The tap ripple of a card, shared by widget cards and the painted card column: it runs `onda::duracion` ms,
// spreads from the press to the farthest corner of `tamano`, holds while the button is down and fades over
// the last part of its run.

#include <QPointF>
#include <QSizeF>

#include <functional>

class QObject;
class QVariantAnimation;

namespace onda {

inline constexpr int duracion = 450;
double radio(QPointF origen, QSizeF tamano, double progreso);
double opacidad(bool pulsado, double progreso);
// The ripple's run, owned by `dueno`: its progress, 0 to 1 over `duracion`, goes to `paso`, and `fin`
// follows its end. Not started.
QVariantAnimation* animacion(QObject* dueno, std::function<void(double)> paso, std::function<void()> fin);

} // namespace onda
