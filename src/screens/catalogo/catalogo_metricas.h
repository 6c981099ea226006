#pragma once

// The selling catalogue's and the cart form's own measures and type, named in one place like the theme's.

#include "theme/t_theme_metricas.h"

#include <QMargins>

namespace metrica::catalogo {

// The card grid.
inline constexpr double anchoMinimoTarjeta = 160;
inline constexpr int espacioTarjetas = 12;
inline constexpr double rellenoTarjeta = 12;
inline constexpr double radioTarjeta = 18;
inline constexpr double proporcionFoto = 1.5; // width : height
inline constexpr double radioFoto = 12;
inline constexpr double letraFoto = 30;
inline constexpr int fotoDecodificada = 360;
inline constexpr double bajoFoto = 10;
inline constexpr double entreLineasTarjeta = 4;
inline constexpr double botonAgregar = 40;
inline constexpr double iconoAgregar = 20;
inline constexpr double insignia = 20;
inline constexpr double entrePrecioYControl = 6;
// Room the list leaves under its last row for the cart bar.
inline constexpr int bajoLista = 110;
// Between the header, the search, the chips and the cards.
inline constexpr int entreBloques = 14;

// The cart bar.
inline constexpr int anchoMaximoBarra = 520;
inline constexpr int altoBarra = 64;
inline constexpr int sobreBorde = 12;
inline constexpr double radioBarra = 18;
inline constexpr double iconoBarra = 26;
inline constexpr QMargins rellenoBarra{18, 10, 14, 10};

// The stepper.
inline constexpr double botonStepper = 28;
inline constexpr double iconoStepper = 16;
inline constexpr double cifraStepper = 24;
inline constexpr double radioStepper = 10;
inline constexpr double opacidadMasAlLimite = 0.35;
inline constexpr double anchoStepper = 2 + botonStepper + cifraStepper + botonStepper + 2;
inline constexpr double altoStepper = 2 + botonStepper + 2;

// The cart form.
inline constexpr int anchoImporte = 76;
inline constexpr int anchoEnvio = 110;
inline constexpr int entreLineas = 12;
inline constexpr int entreColumnasLinea = 10;

} // namespace metrica::catalogo

namespace rampa::catalogo {
inline constexpr TipoTexto nombreTarjeta = rampa::cuerpo.con(pesoNegrita);
inline constexpr TipoTexto lineaTarjeta = rampa::pequeno;
inline constexpr TipoTexto precioTarjeta = rampa::encabezado.con(pesoExtra);
inline constexpr TipoTexto bolivaresTarjeta = rampa::menudo.con(pesoBolivares);
inline constexpr TipoTexto tachadoTarjeta = rampa::menudo;
inline constexpr TipoTexto insignia = rampa::diminuto.con(pesoNegrita);
inline constexpr TipoTexto totalBarra = rampa::dialogo.con(pesoExtra);
inline constexpr TipoTexto bsBarra = rampa::pequeno.con(pesoSeminegrita);
inline constexpr TipoTexto pillBarra = rampa::apoyo.con(pesoNegrita);
inline constexpr TipoTexto cifraStepper = rampa::cuerpo.con(pesoNegrita);
inline constexpr TipoTexto nombreLinea = rampa::cuerpo.con(pesoSeminegrita);
inline constexpr TipoTexto detalleLinea = rampa::pequeno;
inline constexpr TipoTexto importeLinea = rampa::cuerpo.con(pesoNegrita);
inline constexpr TipoTexto etiquetaTotal = rampa::destacado.con(pesoNegrita);
inline constexpr TipoTexto comisionLinea = rampa::apoyo.con(pesoSeminegrita);
} // namespace rampa::catalogo
