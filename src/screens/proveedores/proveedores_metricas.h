/*
 * Holds compile-time constants for the suppliers screen: sizes and gaps in one namespace, text
 * styles in the other. The styles are taken from the theme's own, so a change there reaches this
 * screen too.
 */
#pragma once

// The suppliers screen's own measures and type, named beside the theme's.

#include "theme/t_theme_metricas.h"

#include <QMargins>

namespace metrica::proveedores {

inline constexpr double anchoTarjeta = 320;
inline constexpr double espacioRejilla = 16;
inline constexpr int bajoBuscador = 16;
inline constexpr double iniciales = 44;
// Used as the spacing of the card's header row, so it also separates the title from the "Inactivo"
// pill.
inline constexpr int inicialesTexto = 12;
inline constexpr int nombreRif = 2;
// Applied as the contact row's top margin, so it disappears with that row.
inline constexpr int bajoCabecera = 14;
inline constexpr double iconoContacto = 16;
inline constexpr int iconoContactoTexto = 6;
inline constexpr int sobreCaja = 14;
inline constexpr double radioCaja = 14;
inline constexpr QMargins rellenoCaja{12, 12, 12, 12};
inline constexpr int etiquetaValor = 3;
inline constexpr int entreColumnas = 8;

} // namespace metrica::proveedores

namespace rampa::proveedores {

inline constexpr TipoTexto nombre = rampa::destacado.con(pesoExtra);
inline constexpr TipoTexto rif = rampa::pequeno;
inline constexpr TipoTexto contacto = rampa::apoyo;
inline constexpr TipoTexto etiquetaCifra = rampa::etiquetaCifraTarjeta;
inline constexpr TipoTexto valorCifra = rampa::valorCifraTarjeta;

} // namespace rampa::proveedores
