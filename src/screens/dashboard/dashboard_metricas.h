#pragma once

// The home dashboard's own measures and type: the greeting card's circle and chips, the donut's legend and
// the ranked lists under the charts.

#include "theme/t_theme_metricas.h"

#include <QMargins>

namespace metrica::dashboard {

// The greeting card: its padding when compact, the circle behind it and the chips along its foot.
inline constexpr int rellenoHeroCompacto = 20;
inline constexpr double circuloHero = 180;
inline constexpr double circuloHeroArriba = 60;
inline constexpr double circuloHeroDerecha = 40;
inline constexpr double opacidadCirculoHero = 0.14;
inline constexpr int bajoSaludo = 6;
inline constexpr int sobreChips = 18;
inline constexpr int entreChips = 10;
inline constexpr double radioChipHero = 16;
inline constexpr QMargins rellenoChipHero{14, 12, 14, 12};
inline constexpr double iconoChipHero = 20;
inline constexpr int chipIconoTexto = 10;
inline constexpr double flechaChipHero = 18;
inline constexpr int chipTextoFlecha = 4;
// The donut's legend.
inline constexpr int donaLeyenda = 20;
inline constexpr int filaLeyenda = 5;
inline constexpr int cuadroTexto = 8;
// The products to restock, the best sellers with their place, the latest orders' foot.
inline constexpr int bajoFilaStock = 14;
inline constexpr int bajoFilaTop = 12;
inline constexpr int sobreBarra = 6;
inline constexpr int bajoBarra = 4;
inline constexpr double altoBarraLista = 6;
inline constexpr double insigniaPuesto = 30;
inline constexpr double radioPuesto = 9;
inline constexpr int puestoTexto = 12;
inline constexpr int rellenoPieRecientes = 8;

} // namespace metrica::dashboard

namespace rampa::dashboard {

inline constexpr TipoTexto ventasHeroCompacto = rampa::enorme.con(pesoExtra, -1);
inline constexpr TipoTexto valorChip = rampa::realce.con(pesoExtra);
inline constexpr TipoTexto etiquetaChip = rampa::menudo;
inline constexpr TipoTexto leyenda = rampa::apoyo;
inline constexpr TipoTexto leyendaParte = rampa::apoyo.con(pesoNegrita);
inline constexpr TipoTexto cifraLista = rampa::detalle.con(pesoNegrita);
inline constexpr TipoTexto puesto = rampa::apoyo.con(pesoExtra);

} // namespace rampa::dashboard
