#pragma once

// The purchases screen's own measures and type, named in one place like the theme's.

#include "theme/t_theme_metricas.h"

#include <QMargins>

namespace metrica::compras {

inline constexpr int arribaPantalla = metrica::panelArriba;
inline constexpr int abajoPantalla = metrica::panelAbajo;
inline constexpr double anchoCifra = metrica::anchoMinimoCifra;
inline constexpr double espacioCifras = metrica::entreBloques;
inline constexpr int bajoCifras = 16;
inline constexpr int entreTarjetas = 12;

// The order card.
inline constexpr QMargins rellenoTarjeta = metrica::rellenoTarjeta;
inline constexpr double iniciales = 42;
inline constexpr int inicialesTexto = 12;
inline constexpr int tituloDetalle = 2;
inline constexpr int textoTotal = 12;
inline constexpr int entreFilas = 12;
inline constexpr int entrePills = 8;
inline constexpr int entreAcciones = 8;
inline constexpr int lineasMaximas = 2;
// How much of its text colour a drawn button takes on under the pointer and while pressed.
inline constexpr double botonEncima = 0.08;
inline constexpr double botonPulsado = 0.16;

// The order form: a line's quantity and amount columns, its remove button, the empty box.
inline constexpr int anchoCantidad = 70;
inline constexpr int anchoImporte = 80;
inline constexpr int entreColumnas = 10;
inline constexpr int entreLineas = 8;
inline constexpr double iconoQuitar = 20;
inline constexpr QMargins rellenoVacio{16, 22, 16, 22};
inline constexpr int sobreTotal = 4;

} // namespace metrica::compras

namespace rampa::compras {

inline constexpr TipoTexto tituloOrden = rampa::destacado.con(pesoExtra);
inline constexpr TipoTexto detalleOrden = rampa::detalle;
inline constexpr TipoTexto totalOrden = rampa::realce.con(pesoNegrita);
inline constexpr TipoTexto lineasOrden = rampa::detalle;
inline constexpr TipoTexto pista = rampa::detalle;
inline constexpr TipoTexto nombreLinea = rampa::cuerpo.con(pesoSeminegrita);
inline constexpr TipoTexto importeLinea = rampa::cuerpo.con(pesoNegrita);
inline constexpr TipoTexto etiquetaTotal = rampa::encabezado.con(pesoNegrita);
inline constexpr TipoTexto total = rampa::titular.con(pesoNegrita);

} // namespace rampa::compras
