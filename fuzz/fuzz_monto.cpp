// Money texts: any double formats to a whole amount (grouped digits, a comma, two cents) and the
// display formatters answer without undefined behaviour; any edit of a money field leaves such a text.

#include "comun.h"

#include "data/formato.h"
#include "base/monto_logica.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

bool esMonto(const QString& t)
{
    static const QRegularExpression forma(QStringLiteral("^(0|[1-9][0-9]{0,2}(\\.[0-9]{3})*),[0-9]{2}$"));
    return forma.match(t).hasMatch();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepararEntorno();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n)
{
    if (n < 8)
        return 0;
    double x;
    std::memcpy(&x, datos, 8);
    const QString t = formatearMonto(x);
    COMPROBAR(esMonto(t));
    if (std::isfinite(x) && std::abs(x) < 1e12)
        COMPROBAR(std::abs(leerMonto(t) - std::abs(x)) <= 0.005 + 1e-9 * std::abs(x));
    for (const QString& s : {fmtMoney(x, true), fmtMoney(x, false), fmtNum(x), montoAgrupado(std::abs(x), 2)})
        COMPROBAR(!s.contains(QStringLiteral("inf")) && !s.contains(QStringLiteral("nan")));

    // The rest: the field's text before and after an edit, split at the first NUL byte.
    const char* resto = reinterpret_cast<const char*>(datos + 8);
    const std::size_t largo = n - 8;
    const void* corte = std::memchr(resto, 0, largo);
    const std::size_t a = corte ? std::size_t(static_cast<const char*>(corte) - resto) : largo;
    const QString anterior = QString::fromUtf8(resto, qsizetype(a));
    const QString nuevo = corte ? QString::fromUtf8(resto + a + 1, qsizetype(largo - a - 1)) : QString();
    const QString editado = MontoFormatter::formatEditUpdate(anterior, nuevo);
    COMPROBAR(esMonto(editado));
    leerMonto(editado);
    return 0;
}
