#pragma once

// The login and registration screen's own measures and type: the form column and the brand panel beside
// it.

#include "theme/t_theme_metricas.h"

namespace metrica::login {

inline constexpr int anchoFormulario = 380;
inline constexpr int altoBoton = 50;
inline constexpr double radioBoton = 14;
inline constexpr double spinner = 20;
inline constexpr double iconoCampo = 20;
inline constexpr int logoSobreTitulo = 36;
inline constexpr int tituloSubtitulo = 6;
inline constexpr int sobreCampos = 24;
// The fields sit closer than other forms' (the theme's metrica::entreCampos, 14).
inline constexpr int entreCampos = 6;
inline constexpr int sobreMensaje = 12;
// A field's own error line, right under it.
inline constexpr int sobreErrorCampo = 4;
inline constexpr int sobreBoton = 22;
inline constexpr int sobrePregunta = 14;
inline constexpr int margenFormulario = 24;
inline constexpr int margenPanel = 48;
inline constexpr int lemaTexto = 14;
inline constexpr int textoPildoras = 28;
inline constexpr int entrePildoras = 10;
inline constexpr double radioPildora = 30;
inline constexpr double rellenoPildoraH = 14;
inline constexpr double rellenoPildoraV = 8;
inline constexpr double opacidadPildora = 0.08;
inline constexpr double opacidadBordePildora = 0.12;
inline constexpr double opacidadCirculoGrande = 0.14;
inline constexpr double opacidadCirculoPequeno = 0.08;
// Diameters of the panel's two circles as fractions of the panel's width.
inline constexpr double circuloGrande = 0.9;
inline constexpr double circuloPequeno = 0.7;

} // namespace metrica::login

namespace rampa::login {

inline constexpr TipoTexto titulo = rampa::pagina.con(pesoExtra);
inline constexpr TipoTexto subtitulo = rampa::cuerpo;
inline constexpr TipoTexto campo = rampa::cuerpo;
inline constexpr TipoTexto etiquetaFlotante = rampa::pequeno.con(pesoMedio);
inline constexpr TipoTexto mensaje = rampa::apoyo;
inline constexpr TipoTexto pregunta = rampa::fila;
inline constexpr TipoTexto boton = rampa::destacado.con(pesoNegrita);
inline constexpr TipoTexto lemaPanel = rampa::gigante.con(pesoExtra, -0.8);
inline constexpr TipoTexto textoPanel = rampa::encabezado;
inline constexpr TipoTexto pildoraPanel = rampa::apoyo.con(pesoSeminegrita);

} // namespace rampa::login
