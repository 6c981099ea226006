#pragma once

// The goals screen's own measures and type, named beside the theme's.

#include "theme/t_theme_metricas.h"

namespace metrica::metas {

inline constexpr double anchoTarjeta = 300;
inline constexpr double espacioRejilla = 16;
inline constexpr double anillo = 86;
inline constexpr double grosorAnillo = 9;
inline constexpr double trofeo = 34;
inline constexpr int anilloTextos = 16;
inline constexpr int entreLineas = 4;
inline constexpr int anchoUnidad = 100;

} // namespace metrica::metas

namespace rampa::metas {

inline constexpr TipoTexto centro = rampa::titular.con(pesoExtra);
inline constexpr TipoTexto titulo = rampa::destacado.con(pesoExtra);
inline constexpr TipoTexto avance = rampa::cuerpo.con(pesoSeminegrita);
inline constexpr TipoTexto estado = rampa::detalle;

} // namespace rampa::metas
