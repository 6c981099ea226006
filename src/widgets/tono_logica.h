#pragma once

// The state tones: which colour pair a pill, a dot or a badge takes. Screen logic picks a tone without a
// widget; the views map it to the palette (widgets/tono.h).

#include "data/models.h"

enum class Tono { neutro, info, acento, exito, aviso, peligro };

// New orders in `info`, being prepared `aviso`, on the way `acento`, delivered `exito`, cancelled `peligro`.
Tono tonoEstadoPedido(EstadoPedido estado);
