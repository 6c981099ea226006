/*
 * Gathers the compile-time measures and text styles of the finances section, sizes and gaps in
 * metrica::finanzas and type in rampa::finanzas. Some constants are aliases of theme values or
 * derived from them and so follow the theme, while the literal ones are set here alone.
 */
#pragma once

// The finances screen's and the expense form's own measures and type, named beside the theme's.

#include "theme/t_theme_metricas.h"

#include <QMargins>

namespace metrica::finanzas {

// The metrica:: prefix is required: without it the name would refer to the constant being
// declared.
inline constexpr double anchoDosColumnas = metrica::anchoDosColumnas;
inline constexpr int entreTarjetas = 16;
// The income statement.
inline constexpr int entreLineas = 12;
inline constexpr int sobreNeto = 16;
inline constexpr double radioNeto = 16;
// QMargins takes left, top, right, bottom: 16 at the sides, 14 above and below.
inline constexpr QMargins rellenoNeto{16, 14, 16, 14};
inline constexpr double iconoNeto = 28;
inline constexpr int iconoNetoTexto = 12;
inline constexpr int etiquetaNetoValor = 2;
// Sales against expenses.
inline constexpr double altoBarras = 240;
inline constexpr double anchoBarra = 14;
inline constexpr double entreBarras = 5;
// Below half of anchoBarra (7), so rounding both top corners still leaves a flat edge of 14 - 2 *
// 4 = 6.
inline constexpr double radioBarra = 4;
inline constexpr double sobreBanda = 6;
inline constexpr double altoBanda = 22;
// Follows the theme, as does the radius below, so changing the theme's legend square changes this
// one too.
inline constexpr double cuadroLeyenda = metrica::cuadroLeyenda;
inline constexpr double radioCuadroLeyenda = metrica::radioCuadroLeyenda;
inline constexpr int cuadroTexto = 6;
inline constexpr int entreLeyendas = 12;
// Expenses by category.
inline constexpr double altoBarraCategorias = 14;
inline constexpr double radioBarraCategorias = 8;
inline constexpr int sobreLeyendaCategorias = 16;
inline constexpr double puntoCategoria = 10;
inline constexpr int puntoTexto = 10;
inline constexpr int filaCategoria = 5;
inline constexpr int anchoPorcentaje = 50;
inline constexpr int entreColumnasCategoria = 10;
// Recent expenses.
inline constexpr double insigniaGasto = 38;
// Less than half of the 38 badge (19), so the shape stays a rounded square, not a circle.
inline constexpr double radioInsigniaGasto = 12;
// Centred in the 38 badge, it leaves (38 - 20) / 2 = 9 on each side.
inline constexpr double iconoGasto = 20;
inline constexpr int insigniaTexto = 12;
inline constexpr int filaGasto = 8;
inline constexpr int conceptoDetalle = 2;

} // namespace metrica::finanzas

namespace rampa::finanzas {

// con derives a style from the base with another weight, so later changes to the theme's cuerpo
// carry through to the styles built on it.
inline constexpr TipoTexto lineaFuerte = rampa::cuerpo.con(pesoNegrita);
inline constexpr TipoTexto montoFuerte = rampa::cuerpo.con(pesoExtra);
inline constexpr TipoTexto lineaSuave = rampa::cuerpo.con(pesoMedio);
inline constexpr TipoTexto montoSuave = rampa::cuerpo.con(pesoSeminegrita);
inline constexpr TipoTexto etiquetaNeto = rampa::detalle.con(pesoNegrita);
inline constexpr TipoTexto valorNeto = rampa::cifra.con(pesoExtra, -0.5);
// Shares its name with the function finanzas::margenNeto, so code that brings in both namespaces
// has to qualify it.
inline constexpr TipoTexto margenNeto = rampa::detalle.con(pesoSeminegrita);
inline constexpr TipoTexto ejeMes = rampa::menudo;
inline constexpr TipoTexto leyenda = rampa::detalle.con(pesoMedio);
inline constexpr TipoTexto categoria = rampa::fila;
inline constexpr TipoTexto montoCategoria = rampa::fila.con(pesoNegrita);
inline constexpr TipoTexto porcentaje = rampa::detalle;
inline constexpr TipoTexto concepto = rampa::fila.con(pesoSeminegrita);
inline constexpr TipoTexto detalle = rampa::pequeno;
inline constexpr TipoTexto montoGasto = rampa::cuerpo.con(pesoExtra);

} // namespace rampa::finanzas
