#pragma once

// The categories screen's own measures and type, named beside the theme's.

#include "theme/t_theme_metricas.h"

namespace metrica::categorias {

inline constexpr double anchoTarjeta = 280;
inline constexpr double espacioRejilla = 16;
inline constexpr double cajaIcono = 44;
inline constexpr double radioCajaIcono = 14;
inline constexpr double iconoEtiqueta = 22;
// The category's colour behind its icon.
inline constexpr double opacidadCajaIcono = 0.15;
inline constexpr int cajaTexto = 12;
inline constexpr int nombreLinea = 2;
inline constexpr int bajoCabecera = 16;
inline constexpr int margenBarra = 8;
inline constexpr double altoBarra = 8;

// The form's colour swatches.
inline constexpr double muestra = 34;
inline constexpr int entreMuestras = 10;
inline constexpr double anilloMuestra = 3;
inline constexpr int bajoEtiquetaColor = 10;
inline constexpr int sufijoCampo = 8;

} // namespace metrica::categorias

namespace rampa::categorias {

inline constexpr TipoTexto nombre = rampa::encabezado.con(pesoExtra);
inline constexpr TipoTexto linea = rampa::pequeno;
inline constexpr TipoTexto margen = rampa::detalle;
inline constexpr TipoTexto margenValor = rampa::cuerpo.con(pesoExtra);
inline constexpr TipoTexto etiquetaColor = rampa::detalle.con(pesoSeminegrita);

} // namespace rampa::categorias
