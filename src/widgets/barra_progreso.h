#pragma once

// How the progress bar is drawn, shared by the bar widget and the bars a list row paints itself.

#include "theme/t_theme.h"

#include <QRectF>

class QPainter;

// A rounded bar `alto` high, centred on the height of `area`, filled to `valor` (0…1) over a `borde` track.
void pintarBarraProgreso(QPainter& g, const QRectF& area, double valor, double alto, TColor color,
                         const TPalette& paleta);
