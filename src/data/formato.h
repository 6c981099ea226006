#pragma once

// The app's display texts for amounts, counts, dates and elapsed times. Every screen, notice and
// document formats through these; QLocale groups, rounds and names months differently.

#include "data/fecha.h"

#include <QString>
#include <QStringView>

// "$1.234,50"; a negative amount starts with U+2212, unless it rounds to nothing (−0.001 → "$0,00", never
// "−$0,00"). With `decimales` false the amount is rounded to whole dollars ("$1.235", −0.4 → "$0").
QString fmtMoney(double monto, bool decimales = true);

// `monto` rounded to the cent exactly as fmtMoney shows it (halves away from zero, on the value the double
// really holds). A total shown beside its parts adds its parts through this, so that it is their sum as
// they are shown; a value that is not finite comes back as it is.
double alCentavo(double monto);

// "12", "12.50", "-2": whole numbers without decimals, else two after a point; no grouping.
QString fmtNum(double x);

// "5 ene 2025"
QString fmtFecha(const FechaHora& f);
// "09:05"
QString fmtHora(const FechaHora& f);
// "lun" … "dom"
QString fmtDia(const FechaHora& f);
// "ene" … "dic"
QString fmtMes(const FechaHora& f);
// "ahora", "hace 5 min", "hace 3 h", "ayer", "hace 4 días", then fmtFecha. Elapsed time against the
// app clock, not calendar days.
QString haceCuanto(const FechaHora& f);

// The number part of money texts, for callers that put their own sign and symbol ("Bs "): the value
// (expected ≥ 0) rounded to `decimales` places, halves away from zero, "." every three digits of the
// whole part and "," before the decimals: montoAgrupado(1234.5, 2) == "1.234,50".
QString montoAgrupado(double valorAbsoluto, int decimales);

// Whether a money text of `monto` whose number part is `numero` (as montoAgrupado writes it) starts with
// the minus: `monto` is below 0 and the number is not all zeros.
bool muestraSigno(double monto, QStringView numero);

// The U+2212 minus that money texts start with.
inline constexpr char16_t signoMenos = u'\u2212';
