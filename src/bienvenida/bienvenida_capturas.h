#pragma once

// The welcome carousel's sample screens and the phone frame around them: drawings only, in the frame's
// own coordinates, in the palette they are given, without data or input.

#include "bienvenida/bienvenida_logica.h"

#include <QRectF>

class QPainter;
struct TPalette;

// The area the frame leaves a sample screen, before the frame is scaled.
inline constexpr double kAnchoCaptura = 212;
inline constexpr double kAltoCaptura = 352;

// One sample screen in (0, 0, 212, 352).
void pintarCaptura(QPainter& p, bienvenida::Captura captura, const TPalette& pal);

// The phone frame with its sample screen, scaled to fill `caja` (which keeps the 250 × 400 proportions).
void pintarTelefono(QPainter& p, const QRectF& caja, bienvenida::Captura captura, const TPalette& pal);
