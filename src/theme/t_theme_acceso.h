#pragma once

// The measures of the two screens at the door of the app, the login form and the welcome carousel, and
// the miniature type of the carousel's sample screens. They stand beside the theme's shared measures
// because no other screen uses them.

#include "theme/t_theme_metricas.h"

namespace rampa {

// Login and registration.
inline constexpr TipoTexto tituloLogin = rampa::pagina.con(pesoExtra);
inline constexpr TipoTexto subtituloLogin = rampa::cuerpo;
inline constexpr TipoTexto campoLogin = rampa::cuerpo;
inline constexpr TipoTexto etiquetaFlotante = rampa::pequeno.con(pesoMedio);
inline constexpr TipoTexto mensajeLogin = rampa::apoyo;
inline constexpr TipoTexto preguntaLogin = rampa::fila;
inline constexpr TipoTexto botonLogin = rampa::destacado.con(pesoNegrita);
inline constexpr TipoTexto lemaPanel = rampa::gigante.con(pesoExtra, -0.8);
inline constexpr TipoTexto textoPanel = rampa::encabezado;
inline constexpr TipoTexto pildoraPanel = rampa::apoyo.con(pesoSeminegrita);

// The welcome carousel.
inline constexpr TipoTexto palabraBienvenida = rampa::titular.con(pesoExtra, -0.4);
inline constexpr TipoTexto saltar = rampa::cuerpo.con(pesoNegrita);
inline constexpr TipoTexto tituloBienvenida = rampa::cifra.con(pesoExtra, -0.6);
inline constexpr double lineaTituloBienvenida = 1.15;
inline constexpr TipoTexto textoBienvenida = rampa::destacado;
inline constexpr double lineaTextoBienvenida = 1.4;
inline constexpr TipoTexto consejoBienvenida = rampa::apoyo.con(pesoSeminegrita);
inline constexpr TipoTexto botonCrearCuenta = rampa::encabezado.con(pesoNegrita);

} // namespace rampa

namespace metrica {

// Login and registration.
inline constexpr int anchoFormularioLogin = 380;
inline constexpr int altoBotonLogin = 50;
inline constexpr double radioBotonLogin = 14;
inline constexpr double spinnerLogin = 20;
inline constexpr double iconoCampoLogin = 20;
inline constexpr int logoSobreTitulo = 36;
inline constexpr int tituloSubtitulo = 6;
inline constexpr int sobreCampos = 24;
// The login form's fields sit closer than other forms' (metrica::entreCampos, 14).
inline constexpr int entreCamposLogin = 6;
inline constexpr int sobreMensaje = 12;
inline constexpr int sobreBotonLogin = 22;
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

// The welcome carousel.
inline constexpr int anchoBienvenida = 520;
inline constexpr double marcaBienvenida = 30;
inline constexpr int marcaPalabra = 10;
inline constexpr QMargins margenBarraBienvenida{20, 12, 12, 4};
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
inline constexpr int sobreBotonesBienvenida = 18;
inline constexpr int altoBotonBienvenida = 54;
inline constexpr QMargins margenPieBienvenida{24, 0, 24, 20};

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

} // namespace metrica
