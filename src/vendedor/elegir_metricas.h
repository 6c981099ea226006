#pragma once

// The choosers' own measures and type: the product sheet's rows with their pack buttons, and the size and
// pack sheet's quantity field and sections.

#include "theme/t_theme_metricas.h"

namespace metrica::elegir {

// A product row (photo, texts, price or pack buttons), the size sheet's sections and quantity buttons.
inline constexpr double fotoFila = 50;
inline constexpr double radioFotoFila = 12;
inline constexpr double letraFotoFila = 20;
inline constexpr int altoFilaProducto = 78;
inline constexpr int altoFilaConBultos = 128;
inline constexpr double altoBotonBulto = 40;
inline constexpr double radioBotonBulto = 12;
inline constexpr double insigniaMas = 30;
inline constexpr double iconoMas = 18;
inline constexpr int entreFotoYTexto = 12;
inline constexpr int entreTextoYPrecio = 12;
inline constexpr int entreBotonesBulto = 8;
inline constexpr int entreSecciones = 18;
inline constexpr double botonCantidad = 48;

} // namespace metrica::elegir

namespace rampa::elegir {

// Product rows, the quantity field and the unit price.
inline constexpr TipoTexto nombreFila = rampa::destacado.con(pesoNegrita);
inline constexpr TipoTexto lineaFila = rampa::detalle;
inline constexpr TipoTexto precioFila = rampa::destacado.con(pesoExtra);
inline constexpr TipoTexto bolivaresFila = rampa::ayuda.con(pesoBolivares);
inline constexpr TipoTexto botonBulto = rampa::detalle.con(pesoNegrita);
inline constexpr TipoTexto cantidadCampo = rampa::grande.con(pesoExtra);
inline constexpr TipoTexto precioUnitario = rampa::apoyo.con(pesoSeminegrita);

} // namespace rampa::elegir
