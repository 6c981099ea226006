#pragma once

// The app's display texts for amounts, counts, dates and elapsed times. Every screen, notice and
// document formats through these; QLocale groups, rounds and names months differently.

#include "data/fecha.h"

#include <QString>
#include <QStringView>

// "$1.234,50"; a negative amount starts with U+2212, unless it rounds to nothing (−0.001 → "$0,00", never
// "−$0,00"). With `decimales` false the amount is rounded to whole dollars ("$1.235", −0.4 → "$0").
QString fmtMoney(double monto, bool decimales = true);

// `monto` rounded to the cent as it is written: a decimal half goes away from zero, also where the double
// nearest to it lies just below (5 % of $42,70 is $2,135 and so $2,14). Wherever the app rounds an amount
// computed from others to the cent (a line, a commission, a total shown beside its parts) it goes through
// this, and shows the result with fmtMoney; fmtMoney itself keeps its own rule for the value it is handed.
// A value that is not finite, or beyond 10^13, comes back as it is.
double alCentavo(double monto);

// What stands for an amount in bolívares while no rate is known: unknown, not $0,00.
inline const QString kSinTasa = QStringLiteral("Sin tasa");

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
