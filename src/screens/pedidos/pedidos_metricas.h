/*
 * Compile-time constants for the sizes, spacings, opacities and text styles of the orders views.
 * Plain numbers belong to this family alone, while the constants set from a theme name follow the
 * theme when it changes. The text styles either reuse a theme style as it is or derive one with
 * another weight through con.
 */
#pragma once

// The orders family's own measures and type: the order row, the sheet, the form and the board.

#include "theme/t_theme_metricas.h"

#include <QMargins>

namespace metrica::pedidos {

inline constexpr int arribaPantalla = metrica::panelArriba;
inline constexpr int abajoPantalla = metrica::panelAbajo;

// The order row.
inline constexpr double iniciales = 38;
inline constexpr int altoFila = 66;
inline constexpr int margenFila = 14;
inline constexpr int inicialesTexto = 12;
inline constexpr int entrePills = 8;
inline constexpr int textoPills = 12;
inline constexpr int pillsMonto = 14;
inline constexpr int nombreLinea = 2;
inline constexpr int entreMontos = 1;
inline constexpr double radioFila = 14;
// The rows inside the list's card.
inline constexpr QMargins rellenoLista{8, 8, 8, 8};

// The chips.
inline constexpr int entreChips = 8;
inline constexpr int bajoChips = 14;
inline constexpr double iconoChip = 16;
inline constexpr int anchoBuscador = 260;

// The sheet.
inline constexpr int entreBloques = 14;
inline constexpr int entreInfo = 8;
inline constexpr double iconoInfo = 18;
inline constexpr int iconoTexto = 10;
// QMargins takes left, top, right, bottom: 16 at the sides, 14 above and below.
inline constexpr QMargins rellenoCaja{16, 14, 16, 14};
inline constexpr double radioCaja = 16;
inline constexpr int entreLineas = 8;
inline constexpr int entreBotones = 8;

// The form.
inline constexpr int anchoMonto = 86;
inline constexpr double botonPaso = 34;
inline constexpr double iconoPaso = 18;
inline constexpr int anchoCantidad = 44;
// Opacities run from 0, invisible, to 1, solid, so this is a fraction and not a percentage.
inline constexpr double opacidadTope = 0.4;

// The board.
inline constexpr int entreColumnas = 12;
// A ratio to multiply by, not a length: 400 becomes 320.
inline constexpr double fraccionCompacta = 0.8;
inline constexpr double opacidadColumna = 0.55;
// Only the top differs, with 14 against 12 on the other three sides.
inline constexpr QMargins rellenoColumna{12, 14, 12, 12};
inline constexpr double radioColumna = 20;
inline constexpr double puntoColumna = 8;
inline constexpr int bajoCabecera = 12;
inline constexpr int entreTarjetas = 10;
inline constexpr QMargins rellenoTarjeta{14, 12, 14, 12};
inline constexpr double radioTarjeta = 14;
inline constexpr int entreRenglones = 4;

} // namespace metrica::pedidos

namespace rampa::pedidos {

inline constexpr TipoTexto nombre = nombreTabla;
inline constexpr TipoTexto linea = lineaTabla;
inline constexpr TipoTexto monto = montoLista;
// The weight goes into a new style; menudo itself stays as it is for its other users.
inline constexpr TipoTexto bolivares = rampa::menudo.con(pesoBolivares);
inline constexpr TipoTexto estadoBajo = rampa::menudo.con(pesoNegrita);
inline constexpr TipoTexto encabezado = encabezadoSeccion;
inline constexpr TipoTexto info = cuerpo;
inline constexpr TipoTexto cantidad = rampa::cuerpo.con(pesoNegrita);
inline constexpr TipoTexto totalCaja = tituloTarjeta;
inline constexpr TipoTexto pequeno = ayuda;
inline constexpr TipoTexto numeroTarjeta = rampa::cuerpo.con(pesoNegrita);
inline constexpr TipoTexto montoTarjeta = rampa::cuerpo.con(pesoExtra);
// Equal in value to cantidad, numeroTarjeta and nombreLineaForm, yet separate, so one can change
// without moving the others.
inline constexpr TipoTexto cabeceraColumna = rampa::cuerpo.con(pesoNegrita);
inline constexpr TipoTexto nombreLineaForm = rampa::cuerpo.con(pesoNegrita);
// The rampa:: prefix is needed here and on the next style: a bare pequeno would find the one
// declared above in this namespace, which is ayuda.
inline constexpr TipoTexto etiquetaLinea = rampa::pequeno.con(pesoSeminegrita);
inline constexpr TipoTexto detalleLinea = rampa::pequeno;
inline constexpr TipoTexto cantidadPaso = rampa::destacado.con(pesoNegrita);

} // namespace rampa::pedidos
