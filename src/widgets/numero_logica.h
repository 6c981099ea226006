#pragma once

// How every count, quantity and percentage typed in a form is read (money has its own rule): the shop
// writes numbers as the app shows amounts, a point between thousands and a comma before the decimals
// ("9.000" is nine thousand, "12,5" twelve and a half, "1.234,5"), with a sign only where a negative
// means something. The fields refuse, while typing, what could never be a number (letters, a second
// comma, too many digits) and say why; a text that is typed out but not written the shop's way ("12.5",
// "1234.5") is told apart at the save, never read as something else. The forms' logic reads the text
// with the same rule, so a value is never read one way in one form and another way in the next, and the
// forms write their starting texts with `texto`, which this rule reads back as the same value.

#include <QString>

#include <optional>

namespace numero {

struct Regla {
    bool decimales = true;
    bool signo = false;
    int cifrasEnteras = 9;
    // Three, for the grams of a kilo.
    int cifrasDecimales = 3;
};

// Stock, minimum, in transit, units per pack (a sack of 2,5 kg), a movement's, a purchase line's or a
// sale's quantity, a goal, a margin, a commission.
inline constexpr Regla kCantidad{};
// Days of credit.
inline constexpr Regla kEntero{.decimales = false};

// Why `texto` can never be a number under `regla` as it is typed, or empty when it is one or could still
// become one (empty, "3,", "1.2" on its way to "1.234", "-" where a sign is allowed). Blanks around it
// are ignored.
QString motivoRechazo(const QString& texto, const Regla& regla);

// The number `texto` holds under `regla`; none when it is empty, only a sign, or not a number written
// the shop's way. No exponent, no "inf" or "nan".
std::optional<double> leer(const QString& texto, const Regla& regla = kCantidad);

// Why a typed-out `texto` is not a number under `regla` (what a form says at its save), or empty when
// `leer` reads it or when it is empty.
QString motivoLectura(const QString& texto, const Regla& regla = kCantidad);

// `valor` as a field's text that `leer` reads back: points between thousands, a comma before its decimals,
// rounded to the rule's three (a stock of 0.1 + 0.2 reads 0,3, not its binary tail) and without trailing
// zeros ("9.000", "12,5", "0,001"); a negative starts with "-". Empty for a value that is not finite.
QString texto(double valor);

} // namespace numero
