#pragma once

// The agenda's own measures and type, named beside the theme's.

#include "theme/t_theme_metricas.h"

namespace metrica::agenda {

inline constexpr int altoChip = 64;
inline constexpr double radioChip = 14;
inline constexpr int entreChips = 6;
inline constexpr double punto = 6;
inline constexpr double puntoPrioridad = 8;
inline constexpr int altoFila = 52;
inline constexpr double casilla = 20;
inline constexpr double radioCasilla = 6;
inline constexpr int duracionChipMs = 180;
inline constexpr double opacidadDiaElegido = 0.7;
inline constexpr int entreTarjetas = 16;

} // namespace metrica::agenda

namespace rampa::agenda {

inline constexpr TipoTexto mes{13, pesoNegrita};
inline constexpr TipoTexto diaSemana{11.5, pesoMedio};
inline constexpr TipoTexto numeroDia{17, pesoNegrita};
inline constexpr TipoTexto tituloTarea{14, pesoSeminegrita};
inline constexpr TipoTexto notaTarea{12.5};
inline constexpr TipoTexto hora{12.5, pesoMedio};

} // namespace rampa::agenda
