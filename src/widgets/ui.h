#pragma once

// The small views every screen is built from: cards, headers, figure tiles, coloured labels, initials,
// empty-list messages, the search field, the responsive grid, the progress bar, the segmented choice and
// the button row at the foot of forms. They paint from the palette and the measures of the current theme
// and repaint when it changes. Each family has its own header; this one brings them all.

#include "theme/t_theme.h"
#include "widgets/etiqueta.h"
#include "widgets/flujo.h"
#include "widgets/pieza.h"
#include "widgets/ui_botones.h"
#include "widgets/ui_busqueda.h"
#include "widgets/ui_encabezado.h"
#include "widgets/ui_insignias.h"
#include "widgets/ui_pagina.h"
#include "widgets/ui_progreso.h"
#include "widgets/ui_rejilla.h"
#include "widgets/ui_segmentado.h"
#include "widgets/ui_tarjeta.h"
