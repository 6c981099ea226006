#include "base/monto_logica.h"

#include <QLocale>

#include <cmath>

namespace {

QString agrupar(const QString& entero)
{
    QString r;
    r.reserve(entero.size() + entero.size() / 3);
    const qsizetype n = entero.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            r += u'.';
        r += entero[i];
    }
    return r;
}

QString texto(double entero, int centavos)
{
    return agrupar(QString::number(entero, 'f', 0)) + u',' + QString::number(centavos).rightJustified(2, u'0');
}

// A double holds every whole number of cents below 2^53 exactly.
constexpr double centavosExactos = 9007199254740992.0;

// `centavos` is a whole, non-negative number of cents below centavosExactos.
QString deCentavos(double centavos)
{
    const double entero = std::floor(centavos / 100);
    return texto(entero, static_cast<int>(centavos - entero * 100));
}

QString digitos(const QString& texto)
{
    QString r;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

} // namespace

QString formatearMonto(double valor)
{
    if (!std::isfinite(valor))
        valor = 0;
    const double a = std::abs(valor);
    if (a * 100 < centavosExactos)
        return deCentavos(std::floor(a * 100 + 0.5));
    // A file may hold any finite amount. Here the product would lose the cents (or overflow), so the
    // whole part and the fraction, both exact, are rounded apart.
    double entero = std::floor(a);
    int centavos = static_cast<int>(std::floor((a - entero) * 100 + 0.5));
    if (centavos == 100) {
        entero += 1;
        centavos = 0;
    }
    return texto(entero, centavos);
}

double leerMonto(const QString& texto)
{
    const QString d = digitos(texto);
    if (d.isEmpty())
        return 0;
    bool ok = false;
    const double centavos = QLocale::c().toDouble(d, &ok);
    if (!ok || !std::isfinite(centavos))
        return 0;
    return centavos / 100;
}

QString MontoFormatter::formatEditUpdate(const QString& anterior, const QString& nuevo)
{
    // Leading zeros are not part of the amount: "0,00" plus a pasted 11-digit amount is still 11 digits.
    auto significativos = [](const QString& t) {
        QString d = digitos(t);
        qsizetype i = 0;
        while (i < d.size() && d[i] == u'0')
            ++i;
        return d.mid(i);
    };
    QString d = significativos(nuevo);
    // An amount that came in longer than the limit (from stored data) may still be shortened.
    if (d.size() > maxDigitos) {
        const QString previo = significativos(anterior);
        if (d.size() >= previo.size())
            d = previo;
    }
    // From the digits themselves: an amount read from the data may be longer than a double holds
    // exactly.
    if (d.size() < 3)
        d = d.rightJustified(3, u'0');
    return agrupar(d.left(d.size() - 2)) + u',' + d.right(2);
}
