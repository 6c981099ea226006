#pragma once

// The charts' own measures: the line chart's axes, the line and its shaded area, the grid's dashes, the
// hover bubble and the least gap between two axis labels. A chart is the same on a view, a picture or a
// PDF page, so they belong to the charts; the theme takes from here the ones its views line up with.

namespace metrica::graficos {

inline constexpr double anchoEje = 44;
inline constexpr double altoEje = 26;
inline constexpr double ejeBajo = 6;
inline constexpr double grosorLinea = 3;
inline constexpr double opacidadArea = 0.28;
inline constexpr double guionGrilla = 4;
inline constexpr double radioGlobo = 8;
inline constexpr double rellenoGloboH = 10;
inline constexpr double rellenoGloboV = 6;
inline constexpr double separacionEtiquetas = 6;

} // namespace metrica::graficos
