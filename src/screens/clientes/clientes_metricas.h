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
inline constexpr QMargins rellenoCaja{16, 14, 16, 14};
inline constexpr double iconoCaja = 26;
inline constexpr double circuloMovimiento = 34;
inline constexpr double iconoMovimiento = 18;
inline constexpr double radioFila = 14;
inline constexpr QMargins rellenoFila{14, 10, 10, 10};
inline constexpr double iconoDescarga = 20;

// The money forms.
inline constexpr double radioPrevia = 12;
inline constexpr QMargins rellenoPrevia{14, 12, 14, 12};

// The receivables sheet.
inline constexpr double chevron = 20;

} // namespace metrica::clientes

namespace rampa::clientes {

inline constexpr TipoTexto nombre{15, pesoExtra};
inline constexpr TipoTexto linea{12.5};
inline constexpr TipoTexto etiquetaCifra{11.5};
inline constexpr TipoTexto valorCifra{14, pesoExtra};

inline constexpr TipoTexto contacto{13.5};
inline constexpr TipoTexto saldo{22, pesoExtra, -0.4};
inline constexpr TipoTexto partesSaldo{12.5, pesoMedio};
inline constexpr TipoTexto favor{14, pesoNegrita};
inline constexpr TipoTexto encabezado{14, pesoNegrita};
inline constexpr TipoTexto tituloFila{13.5, pesoNegrita};
inline constexpr TipoTexto detalleFila{12};
inline constexpr TipoTexto montoFila{14, pesoExtra};
inline constexpr TipoTexto bajoMonto{11.5, pesoSeminegrita};
inline constexpr TipoTexto nota{12};
inline constexpr TipoTexto montoGrande{24, pesoExtra, -0.4};
inline constexpr TipoTexto previa{14, pesoNegrita};
inline constexpr TipoTexto tituloReasignar{19, pesoExtra};

} // namespace rampa::clientes
