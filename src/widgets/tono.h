#pragma once

// A state tone as its (strong, soft) palette pair.

#include "theme/t_theme.h"
#include "widgets/tono_logica.h"

// `neutro` is muted text on the page's background; the others their state colour on its soft partner.
TPar colorTono(Tono tono);

// The colour pair of an order state, shared by every order view.
TPar colorEstadoPedido(EstadoPedido estado);
