#pragma once

// The products screen's own measures and type: the table's rows and header, the compact card, the
// thumbnail and the stock bar.

#include "theme/t_theme_metricas.h"

namespace metrica::productos {

// The thumbnail, the table's rows and last column, the compact card and the stock bar.
inline constexpr double miniatura = 40;
inline constexpr double radioMiniatura = 12;
inline constexpr double letraMiniatura = 16;
inline constexpr int anchoFotoMiniatura = 120;
inline constexpr int altoFilaTabla = 66;
inline constexpr int altoTarjetaProducto = 134;
inline constexpr double anchoMenuFila = 48;
inline constexpr double altoBarraStock = 5;

} // namespace metrica::productos

namespace rampa::productos {

// The table's header, the card's price and the stock cells.
inline constexpr TipoTexto encabezadoTabla = rampa::menudo.con(pesoNegrita, 0.6);
inline constexpr TipoTexto precioTachado = rampa::menudo;
inline constexpr TipoTexto bolivaresTabla = rampa::lineaTabla.con(pesoBolivares);
inline constexpr TipoTexto precioTarjeta = rampa::dialogo.con(pesoExtra);
inline constexpr TipoTexto stockCelda = rampa::apoyo.con(pesoNegrita);
inline constexpr TipoTexto transitoCelda = rampa::menudo.con(pesoNegrita);

} // namespace rampa::productos
