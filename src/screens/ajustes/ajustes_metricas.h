#pragma once

// The settings screen's own measures and type: the column, the section headers, the logo box, the rate box
// and the theme previews.

#include "theme/t_theme_metricas.h"

#include <QMargins>

namespace metrica::ajustes {

inline constexpr int anchoColumna = 720;
inline constexpr double cajaIconoSeccion = 34;
inline constexpr double iconoSeccion = 19;
inline constexpr double cajaLogo = 72;
inline constexpr int logoDecodificado = 220;
inline constexpr int ladoLogo = 512;
inline constexpr double radioCajaLogo = 16;
inline constexpr double radioCajaTasa = 14;
inline constexpr QMargins rellenoCajaTasa{16, 14, 16, 14};
inline constexpr double altoMiniatura = 84;
inline constexpr double radioMiniaturaTema = 10;
inline constexpr double bordeTemaElegido = 2;

} // namespace metrica::ajustes

namespace rampa::ajustes {

inline constexpr TipoTexto tasa = rampa::formulario.con(pesoExtra);
// The logo's title, the version line and a theme preview's name.
inline constexpr TipoTexto tituloDato = rampa::cuerpo.con(pesoNegrita);

} // namespace rampa::ajustes
