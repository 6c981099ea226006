#pragma once

#include <QString>

// How money is typed: like a cash register, digits fill the cents from the right and the text always
// holds a whole amount ("1.234,50": points between thousands, a comma before two cents, no sign and no
// currency; the field shows "$ " or "Bs " beside it).

// The largest amount a money field holds (MontoFormatter::maxDigitos digits): no amount the app stores
// from what was typed, converted or not, goes past it.
inline constexpr double montoMaximo = 999'999'999.99;

// The field text of an amount: its absolute value rounded to the cent (halves up). Zero reads 0,00.
QString formatearMonto(double valor);

// Reads a field back: the digits 0-9 of the text, taken as a whole number of cents. No digits give 0.
double leerMonto(const QString& texto);

// The edit rule every money field applies to each change (typing, deleting, pasting). Given the text
// before and after the edit, gives the text the field takes; the caret then goes after its last
// character. An edit that would leave more than `maxDigitos` significant digits is refused and the
// old amount stays.
class MontoFormatter {
public:
    static constexpr int maxDigitos = 11;

    static QString formatEditUpdate(const QString& anterior, const QString& nuevo);
};
