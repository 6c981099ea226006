/*
 * Holds compile-time constants only: measures in `metrica::clientes` and text styles in
 * `rampa::clientes`. The styles are all derived from the shared `rampa` entries, so a change to
 * the theme's ramp reaches them without edits here. Being `inline constexpr`, they can be included
 * from many sources without duplicate definitions.
 */
#pragma once

// The clients screen's, detail's and money forms' own measures and type, named beside the theme's.

#include "theme/t_theme_metricas.h"

#include <QMargins>

namespace metrica::clientes {

inline constexpr double anchoTarjeta = 300;
inline constexpr int espacioRejilla = 16;
inline constexpr int bajoBuscador = 12;
inline constexpr int entreChips = 8;
inline constexpr int bajoChips = 16;
inline constexpr int barraChips = 12; // the stylesheet's horizontal scroll bar
inline constexpr int relleno = 20;
inline constexpr double iniciales = 44;
inline constexpr int inicialesTexto = 12;
inline constexpr int nombreLinea = 2;
inline constexpr int antesPill = 8;
inline constexpr int sobreCifras = 14;
inline constexpr double radioCifras = 14;
inline constexpr int rellenoCifras = 12;
inline constexpr int etiquetaValor = 3;
inline constexpr int entreCifras = 8;

// The detail sheet.
inline constexpr int entreBloques = 16;
inline constexpr int entreFilas = 8;
inline constexpr double iconoContacto = 16;
inline constexpr int iconoTexto = 8;
inline constexpr double radioCaja = 16;
// QMargins takes left, top, right, bottom: 16 at the sides, 14 above and below.
inline constexpr QMargins rellenoCaja{16, 14, 16, 14};
inline constexpr double iconoCaja = 26;
inline constexpr double circuloMovimiento = 34;
// Centred in the 34 circle, an icon of 18 leaves 8 on each side; change the two together to keep
// that ring.
inline constexpr double iconoMovimiento = 18;
// The muted line under an account line's headline takes at most this many lines.
inline constexpr int lineasMovimiento = 2;
inline constexpr double radioFila = 14;
// Uneven on purpose of the values given: 14 on the left, 10 on the other three sides.
inline constexpr QMargins rellenoFila{14, 10, 10, 10};
inline constexpr double iconoDescarga = 20;

// The money forms.
inline constexpr double radioPrevia = 12;
inline constexpr QMargins rellenoPrevia{14, 12, 14, 12};

// The receivables sheet.
inline constexpr double chevron = 20;

} // namespace metrica::clientes

namespace rampa::clientes {

// `con` takes a ramp entry and gives a variant with another weight, leaving the shared entry as it
// was.
inline constexpr TipoTexto nombre = rampa::destacado.con(pesoExtra);
inline constexpr TipoTexto linea = rampa::detalle;
// This and the next style are plain aliases of the theme's card figures, so restyling them there
// changes these cards too.
inline constexpr TipoTexto etiquetaCifra = rampa::etiquetaCifraTarjeta;
inline constexpr TipoTexto valorCifra = rampa::valorCifraTarjeta;

inline constexpr TipoTexto contacto = rampa::fila;
inline constexpr TipoTexto saldo = rampa::grande.con(pesoExtra, -0.4);
inline constexpr TipoTexto partesSaldo = rampa::detalle.con(pesoMedio);
// `favor`, `encabezado` and `previa` have the same value today but separate names, so one can
// change without moving the others.
inline constexpr TipoTexto favor = rampa::cuerpo.con(pesoNegrita);
inline constexpr TipoTexto encabezado = rampa::cuerpo.con(pesoNegrita);
// Shares its base with `contacto` and differs from it by weight alone.
inline constexpr TipoTexto tituloFila = rampa::fila.con(pesoNegrita);
inline constexpr TipoTexto detalleFila = rampa::pequeno;
inline constexpr TipoTexto montoFila = rampa::cuerpo.con(pesoExtra);
inline constexpr TipoTexto bajoMonto = rampa::menudo.con(pesoSeminegrita);
inline constexpr TipoTexto nota = rampa::pequeno;
inline constexpr TipoTexto montoGrande = rampa::cifra.con(pesoExtra, -0.4);
inline constexpr TipoTexto previa = rampa::cuerpo.con(pesoNegrita);
inline constexpr TipoTexto tituloReasignar = rampa::dialogo.con(pesoExtra);

} // namespace rampa::clientes
