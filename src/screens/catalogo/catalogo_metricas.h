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
inline constexpr TipoTexto nombreTarjeta{14, pesoNegrita};
inline constexpr TipoTexto lineaTarjeta{12};
inline constexpr TipoTexto precioTarjeta{16, pesoExtra};
inline constexpr TipoTexto bolivaresTarjeta{11.5, pesoBolivares};
inline constexpr TipoTexto tachadoTarjeta{11.5};
inline constexpr TipoTexto insignia{11, pesoNegrita};
inline constexpr TipoTexto totalBarra{19, pesoExtra};
inline constexpr TipoTexto bsBarra{12, pesoSeminegrita};
inline constexpr TipoTexto pillBarra{13, pesoNegrita};
inline constexpr TipoTexto cifraStepper{14, pesoNegrita};
inline constexpr TipoTexto nombreLinea{14, pesoSeminegrita};
inline constexpr TipoTexto detalleLinea{12};
inline constexpr TipoTexto importeLinea{14, pesoNegrita};
inline constexpr TipoTexto etiquetaTotal{15, pesoNegrita};
inline constexpr TipoTexto comisionLinea{13, pesoSeminegrita};
} // namespace rampa::catalogo
