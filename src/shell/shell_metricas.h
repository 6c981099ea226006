/*
 * Holds the shell's fixed sizes, paddings, opacities and text types as compile-time constants,
 * with no logic. The first namespace carries the measures; the second derives its text types from
 * the app's shared ramp, so a change to the ramp reaches the shell without edits here. Both
 * namespaces define `insigniaBoton`, a size in one and a text type in the other, so code that
 * opens both with `using namespace` has to qualify that name.
 */
#pragma once

// The shell's own measures and type, named in one place like the theme's.

#include "theme/t_theme_metricas.h"

#include <QMargins>

namespace metrica::shell {

inline constexpr int anchoSidebar = 248;
inline constexpr int anchoCajon = 280;
inline constexpr double radioCajon = 24;
// QMargins takes left, top, right, bottom: 14 at either side, 22 above and 16 below. The other
// paddings here read the same way.
inline constexpr QMargins rellenoSidebar{14, 22, 14, 16};
inline constexpr int margenLogo = 6;
inline constexpr int bajoLogo = 10;
// 20 above against 8 below sets a header nearer to the rows it names than to those before it;
// nothing is kept free at the right.
inline constexpr QMargins rellenoEncabezadoGrupo{14, 20, 0, 8};
inline constexpr QMargins rellenoLineaVendedor{12, 4, 12, 10};
inline constexpr int bajoDivisor = 8;
inline constexpr double opacidadDivisor = 0.2;

// A side row.
inline constexpr double radioFila = 12;
inline constexpr QMargins rellenoFila{12, 10, 12, 10};
inline constexpr int bajoFila = 2;
inline constexpr double iconoFila = 20;
inline constexpr int iconoTitulo = 12;
// A fraction of 1, not an eight-bit alpha: 0.07 corresponds to about 18 of 255.
inline constexpr double opacidadEncima = 0.07;
inline constexpr double opacidadTituloFila = 0.85;
inline constexpr double radioInsigniaFila = 10;
inline constexpr double rellenoInsigniaFilaH = 7;
inline constexpr double rellenoInsigniaFilaV = 2;

// Top bar and content.
inline constexpr QMargins rellenoBarra{32, 20, 24, 12};
inline constexpr double iconoMiga = 18;
inline constexpr int anchoContenido = 1240;
inline constexpr QMargins rellenoContenido{32, 8, 32, 0};
inline constexpr int rellenoContenidoCompacto = 16;
inline constexpr int antesDeTema = 6;
inline constexpr int alrededorRegla = 12;
inline constexpr int altoRegla = 28;
inline constexpr int botonIcono = 40;
inline constexpr double iconoAlertas = 22;
inline constexpr double iconoNube = 21;
inline constexpr double iconoTema = 21;
inline constexpr double insigniaBoton = 16;
inline constexpr int ladoAvatar = 36;
inline constexpr int avatarTexto = 10;
// The user and business names beside the avatar stop here and end in "…", so a long business name never
// pushes the bar's buttons away from its right end.
inline constexpr int anchoMaximoTextoAvatar = 220;
inline constexpr int altoBarraMovil = 56;
inline constexpr int huecoFinBarraMovil = 6;
inline constexpr int huecoDetalleNube = 10;

} // namespace metrica::shell

namespace rampa::shell {

inline constexpr TipoTexto encabezadoGrupo = rampa::rotulo.con(pesoNegrita, 1.2);
inline constexpr TipoTexto lineaVendedor = rampa::pequeno;
inline constexpr TipoTexto filaIdle = rampa::cuerpo.con(pesoMedio);
inline constexpr TipoTexto filaActiva = rampa::cuerpo.con(pesoNegrita);
inline constexpr TipoTexto insigniaFila = rampa::diminuto.con(pesoExtra);
inline constexpr TipoTexto migaGrupo = rampa::apoyo.con(pesoSeminegrita);
inline constexpr TipoTexto migaTitulo = rampa::apoyo.con(pesoNegrita);
inline constexpr TipoTexto tituloBarraMovil = rampa::titular.con(pesoExtra);
inline constexpr TipoTexto nombreAvatar = rampa::apoyo.con(pesoNegrita);
inline constexpr TipoTexto lineaAvatar = rampa::menudo;
// shell_logica.h declares a global function of this name, so opening this namespace beside it
// makes the bare name ambiguous.
inline constexpr TipoTexto letraAvatar = rampa::destacado.con(pesoExtra);
inline constexpr TipoTexto insigniaBoton = rampa::contador.con(pesoExtra);
inline constexpr TipoTexto detalleNube = rampa::detalle;

} // namespace rampa::shell
