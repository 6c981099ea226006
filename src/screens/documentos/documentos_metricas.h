#pragma once

// The share sheet's own type: an option's title over its explanation.

#include "theme/t_theme_metricas.h"

namespace rampa::documentos {

inline constexpr TipoTexto tituloOpcion = rampa::cuerpo.con(pesoNegrita);
inline constexpr TipoTexto subtituloOpcion = rampa::pequeno;

} // namespace rampa::documentos
