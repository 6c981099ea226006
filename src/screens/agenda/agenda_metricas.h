/*
 * Compile-time sizes, timing and text styles for the agenda's strip, chips and rows, with the text
 * styles taken from the theme's own.
 */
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
// Side of the drawn box; the widget around it adds 8, which makes a click area of 28 by 28.
inline constexpr double casilla = 20;
inline constexpr double radioCasilla = 6;
inline constexpr int duracionChipMs = 180;
// A factor on the colour's own alpha, not a replacement: an opaque colour ends at 0.7.
inline constexpr double opacidadDiaElegido = 0.7;
inline constexpr int entreTarjetas = 16;

} // namespace metrica::agenda

namespace rampa::agenda {

inline constexpr TipoTexto mes = rampa::apoyo.con(pesoNegrita);
inline constexpr TipoTexto diaSemana = rampa::menudo.con(pesoMedio);
inline constexpr TipoTexto numeroDia = rampa::realce.con(pesoNegrita);
inline constexpr TipoTexto tituloTarea = rampa::cuerpo.con(pesoSeminegrita);
inline constexpr TipoTexto notaTarea = rampa::detalle;
inline constexpr TipoTexto hora = rampa::detalle.con(pesoMedio);

} // namespace rampa::agenda
