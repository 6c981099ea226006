/*
 * Compile-time sizes and text styles from which the reports screen is laid out. Those set equal to
 * a theme value follow the theme when it changes; the plain numbers belong to this screen alone.
 */
#pragma once

// The reports screen's own measures and type, named beside the theme's.

#include "theme/t_theme_metricas.h"

namespace metrica::reportes {

// The full qualification is needed: inside its own initializer the bare name would already mean
// this new constant.
inline constexpr double anchoDosColumnas = metrica::anchoDosColumnas;
inline constexpr int entreBloques = metrica::entreBloques;
inline constexpr double anchoMinimoCifra = metrica::anchoMinimoCifra;
inline constexpr double anchoMinimoInventario = 200;
// The weekday chart.
inline constexpr double altoBarras = 200;
inline constexpr double anchoBarra = 26;
inline constexpr double radioBarra = 8;
inline constexpr double sobreBanda = 6;
inline constexpr double altoBanda = 22;
// Payment methods.
inline constexpr int pagoMonto = 12;
inline constexpr int montoPorcentaje = 8;
inline constexpr int sobreBarraPago = 6;
inline constexpr double altoBarraPago = 6;
inline constexpr int bajoPago = 14;
// Best clients.
inline constexpr double iniciales = 38;
inline constexpr int inicialesTexto = 12;
// Used both above and below a row, so the contents of two neighbours stand 16 apart in a column
// without spacing.
inline constexpr int filaCliente = 8;
inline constexpr int nombreDetalle = 2;

} // namespace metrica::reportes

namespace rampa::reportes {

inline constexpr TipoTexto letraDia = rampa::menudo.con(pesoNegrita);
inline constexpr TipoTexto pago = rampa::fila.con(pesoSeminegrita);
inline constexpr TipoTexto montoPago = rampa::fila.con(pesoNegrita);
inline constexpr TipoTexto porcentajePago = rampa::pequeno;
inline constexpr TipoTexto nombreCliente = rampa::fila.con(pesoNegrita);
inline constexpr TipoTexto detalleCliente = rampa::pequeno;
inline constexpr TipoTexto sumaCliente = rampa::cuerpo.con(pesoExtra);

} // namespace rampa::reportes
