/*
 * Gathers the sizes, spacings and text styles of the team screen and its form as compile-time
 * constants, several of them derived from the theme's so that they follow it.
 */
#pragma once

// The team screen's own measures and type, named beside the theme's.

#include "theme/t_theme_metricas.h"

#include <QMargins>

namespace metrica::equipo {

inline constexpr double anchoTile = metrica::anchoMinimoCifra;
inline constexpr double anchoTarjeta = 300;
inline constexpr double espacioRejilla = 16;
inline constexpr double iniciales = 46;
// The gap between the initials and the texts beside them; whole pixels, as layout spacing takes an
// int.
inline constexpr int inicialesTexto = 12;
inline constexpr int entreFilas = 12;
inline constexpr double icono = 16;
inline constexpr double estrella = 16;
inline constexpr double radioCaja = 14;
inline constexpr QMargins rellenoCaja{12, 12, 12, 12};
inline constexpr QMargins rellenoBloque{14, 14, 14, 14};
inline constexpr double radioBloque = 14;
// A fraction from 0 to 1: an inactive card is drawn at 55% strength.
inline constexpr double opacidadInactivo = 0.55;

} // namespace metrica::equipo

namespace rampa::equipo {

inline constexpr TipoTexto nombre = rampa::destacado.con(pesoNegrita);
inline constexpr TipoTexto telefono = rampa::apoyo;
inline constexpr TipoTexto correo = rampa::apoyo;
inline constexpr TipoTexto etiquetaCifra = rampa::etiquetaCifraTarjeta;
inline constexpr TipoTexto valorCifra = rampa::valorCifraTarjeta;
inline constexpr TipoTexto tituloBloque = rampa::cuerpo.con(pesoNegrita);
inline constexpr TipoTexto textoBloque = rampa::detalle;
inline constexpr TipoTexto subtitulo = rampa::pequeno;

} // namespace rampa::equipo
