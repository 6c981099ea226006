#pragma once

// The commissions family's own type: the month between its two arrows (the seller's sales show the same bar).

#include "theme/t_theme_metricas.h"

namespace rampa::comisiones {

inline constexpr TipoTexto mes = rampa::destacado.con(pesoExtra, 1.2);

} // namespace rampa::comisiones
