#pragma once

// How every count and quantity typed in a form is read (money has its own rule): digits, with one
// decimal comma or point where fractions make sense and a sign only where a negative means something.
// The fields refuse, while typing, what their reading would not take, and say why; the forms' logic
// reads the text with the same rule, so a value is never read one way in one form and another way in
// the next.

#include <QString>

#include <optional>

namespace numero {

struct Regla {
    bool decimales = true;
    bool signo = false;
    int cifrasEnteras = 9;
    int cifrasDecimales = 2;
};

// Stock, minimum, in transit, a movement's or a purchase line's quantity.
inline constexpr Regla kCantidad{};
// Days of credit, units per pack.
inline constexpr Regla kEntero{.decimales = false};

// Why `texto` is not a number under `regla`, or empty when it is one or could become one as it is typed
// (empty, "3," or "-" where a sign is allowed). Blanks around it are ignored.
QString motivoRechazo(const QString& texto, const Regla& regla);

// The number `texto` holds under `regla` ("," read as "."); none when it is empty, only a sign or
// refused by the rule. No exponent, no "inf" or "nan", no grouping.
std::optional<double> leer(const QString& texto, const Regla& regla = kCantidad);

} // namespace numero
