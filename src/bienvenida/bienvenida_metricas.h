#pragma once

// The welcome carousel's own measures and type: the top bar, the pages with their tip, the page dots, the
// buttons at the foot and the phone frame around each sample screen.

#include "theme/t_theme_metricas.h"

#include <QMargins>

namespace metrica::bienvenida {

inline constexpr int anchoColumna = 520;
inline constexpr double marca = 30;
inline constexpr int marcaPalabra = 10;
inline constexpr QMargins margenBarra{20, 12, 12, 4};
inline constexpr int margenPagina = 24;
inline constexpr int sobreTelefono = 12;
inline constexpr int telefonoTitulo = 22;
inline constexpr int tituloTexto = 8;
inline constexpr int sobreConsejo = 14;
inline constexpr int sinConsejo = 40;
inline constexpr int bajoPagina = 16;
inline constexpr double radioConsejo = 14;
inline constexpr double rellenoConsejoH = 14;
inline constexpr double rellenoConsejoV = 10;
inline constexpr double iconoConsejo = 18;
inline constexpr int iconoConsejoTexto = 8;
inline constexpr double altoPunto = 7;
inline constexpr double radioPunto = 4;
inline constexpr double margenPunto = 3;
inline constexpr double anchoPuntoActual = 22;
inline constexpr int animacionPuntosMs = 250;
inline constexpr int sobreBotones = 18;
inline constexpr int altoBoton = 54;
inline constexpr QMargins margenPie{24, 0, 24, 20};
// The phone frame, in its own 250 × 400 coordinates.
inline constexpr double radioTelefono = 36;
inline constexpr double bordeTelefono = 7;
inline constexpr double radioPantalla = 29;
inline constexpr double sobreAuricular = 8;
inline constexpr double anchoAuricular = 60;
inline constexpr double altoAuricular = 6;
inline constexpr double radioAuricular = 3;
inline constexpr double bajoAuricular = 8;
inline constexpr double margenCaptura = 12;

} // namespace metrica::bienvenida

namespace rampa::bienvenida {

inline constexpr TipoTexto palabra = rampa::titular.con(pesoExtra, -0.4);
inline constexpr TipoTexto saltar = rampa::cuerpo.con(pesoNegrita);
inline constexpr TipoTexto titulo = rampa::cifra.con(pesoExtra, -0.6);
// Line heights as multiples of the size.
inline constexpr double lineaTitulo = 1.15;
inline constexpr TipoTexto texto = rampa::destacado;
inline constexpr double lineaTexto = 1.4;
inline constexpr TipoTexto consejo = rampa::apoyo.con(pesoSeminegrita);
inline constexpr TipoTexto botonCrearCuenta = rampa::encabezado.con(pesoNegrita);

} // namespace rampa::bienvenida
