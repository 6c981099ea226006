#pragma once

// The online catalogue card's own measures and type: the explanation, the link's box, the price choice and
// the waiting state.

#include "theme/t_theme_metricas.h"

#include <QMargins>

namespace metrica::catalogo_en_linea {

inline constexpr double radioCajaEnlace = 12;
inline constexpr QMargins rellenoCajaEnlace{14, 12, 14, 12};
inline constexpr double iconoEnlace = 18;
inline constexpr int entreIconoYEnlace = 10;
inline constexpr int entrePartes = 14;
inline constexpr int bajoTitulo = 10;
inline constexpr int sobreBotones = 18;
inline constexpr int ladoProgreso = 28;
inline constexpr int altoPendiente = 120;
inline constexpr int anchoMaximo = 720;

} // namespace metrica::catalogo_en_linea

namespace rampa::catalogo_en_linea {

inline constexpr TipoTexto explicacion = rampa::apoyo;
inline constexpr TipoTexto enlace = rampa::cuerpo.con(pesoNegrita);
inline constexpr TipoTexto titulo = rampa::cuerpo.con(pesoNegrita);
inline constexpr TipoTexto explicacionMoneda = rampa::detalle;

} // namespace rampa::catalogo_en_linea
