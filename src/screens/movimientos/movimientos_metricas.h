#pragma once

// The stock movements screen's and form's own measures and type: a movement row and the form's preview.

#include "theme/t_theme_metricas.h"

namespace metrica::movimientos {

inline constexpr double cajaIcono = 38;
inline constexpr double radioIcono = 11;
inline constexpr double icono = 19;
inline constexpr int altoFila = 66;

} // namespace metrica::movimientos

namespace rampa::movimientos {

inline constexpr TipoTexto nombre = rampa::fila.con(pesoNegrita);
inline constexpr TipoTexto detalle = rampa::pequeno;
inline constexpr TipoTexto cantidad = rampa::destacado.con(pesoExtra);
inline constexpr TipoTexto resultadoPrevia = rampa::destacado.con(pesoExtra);

} // namespace rampa::movimientos
