#include "data/formato.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <system_error>

namespace {

constexpr const char16_t* meses[12] = {u"ene", u"feb", u"mar", u"abr", u"may", u"jun",
                                       u"jul", u"ago", u"sep", u"oct", u"nov", u"dic"};
constexpr const char16_t* dias[7] = {u"lun", u"mar", u"mié", u"jue", u"vie", u"sáb", u"dom"};

// Texts for values the data never holds; the formatters must still answer something.
const QString noFinito = QStringLiteral("—");

} // namespace

QString montoAgrupado(double valorAbsoluto, int decimales)
{
    if (!std::isfinite(valorAbsoluto))
        return noFinito;
    // QString::number with 'f' rounds halves away from zero, as these texts need (printf would not).
    const QString fijo = QString::number(std::fabs(valorAbsoluto), 'f', decimales);
    const qsizetype punto = fijo.indexOf(u'.');
    const QStringView entera = punto < 0 ? QStringView(fijo) : QStringView(fijo).left(punto);
    QString r;
    r.reserve(fijo.size() + fijo.size() / 3 + 1);
    const qsizetype n = entera.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            r += u'.';
        r += entera[i];
    }
    if (punto >= 0) {
        r += u',';
        r += QStringView(fijo).mid(punto + 1);
    }
    return r;
}

double alCentavo(double monto)
{
    const double a = std::fabs(monto);
    // From here on 15 significant digits no longer reach the cent.
    if (!std::isfinite(a) || a >= 1e13)
        return monto;
    // Below ten million the amount as written is within 10^-8 of the double, so its cents come out of a
    // plain rounding unless the double stands within a hundred-thousandth of a half cent: only there can
    // the written amount fall on the other side of the half.
    if (a < 1e7) {
        const double centavos = a * 100;
        const double resto = centavos - std::floor(centavos);
        if (std::fabs(resto - 0.5) > 1e-5) {
            const double r = std::round(centavos) / 100;
            if (r == 0)
                return 0.0;
            return monto < 0 ? -r : r;
        }
    }
    // The amount as it is written: 15 significant digits take away the binary tail of a computed value
    // (42,70 × 5 % is 2.13499999999999979 as a double, 2,135 as written) and keep every digit a money
    // figure can hold.
    char texto[32];
    const auto [fin, ec] = std::to_chars(std::begin(texto), std::end(texto), a, std::chars_format::scientific, 14);
    if (ec != std::errc())
        return monto;
    // "d.dddddddddddddde±x": the 15 digits as one whole number, worth 10^(x − 14).
    std::int64_t cifras = 0;
    const char* c = texto;
    for (; c != fin && *c != 'e'; ++c)
        if (*c != '.')
            cifras = cifras * 10 + (*c - '0');
    int exponente = 0;
    if (c != fin)
        std::from_chars(c + (c[1] == '+' ? 2 : 1), fin, exponente);
    // Cents = cifras × 10^(x − 12); a fraction of a cent from a half upward is a cent more.
    const int corrimiento = exponente - 12;
    double centavos;
    if (corrimiento >= 0) {
        centavos = double(cifras) * std::pow(10.0, corrimiento);
    } else if (corrimiento < -18) {
        centavos = 0;
    } else {
        std::int64_t divisor = 1;
        for (int i = 0; i < -corrimiento; ++i)
            divisor *= 10;
        const std::int64_t enteros = cifras / divisor;
        centavos = double(enteros + (2 * (cifras % divisor) >= divisor ? 1 : 0));
    }
    const double r = centavos / 100;
    if (r == 0)
        return 0.0;
    return monto < 0 ? -r : r;
}

bool muestraSigno(double monto, QStringView numero)
{
    if (!(monto < 0))
        return false;
    // An amount that rounds to nothing has no sign: no "−$0,00".
    for (QChar c : numero)
        if (c >= u'1' && c <= u'9')
            return true;
    return false;
}

QString fmtMoney(double monto, bool decimales)
{
    const QString numero = montoAgrupado(std::fabs(monto), decimales ? 2 : 0);
    QString r;
    if (muestraSigno(monto, numero))
        r += QChar(signoMenos);
    r += u'$';
    r += numero;
    return r;
}

QString fmtNum(double x)
{
    if (!std::isfinite(x))
        return noFinito;
    if (x == std::round(x)) {
        // -0 and values that round to a whole -0 have no sign to show.
        if (x == 0)
            return QStringLiteral("0");
        return QString::number(x, 'f', 0);
    }
    return QString::number(x, 'f', 2);
}

QString fmtFecha(const FechaHora& f)
{
    const FechaHora::Campos c = f.campos();
    return QString::number(c.dia) + u' ' + QString::fromUtf16(meses[c.mes - 1]) + u' ' + QString::number(c.anio);
}

QString fmtHora(const FechaHora& f)
{
    const FechaHora::Campos c = f.campos();
    QString r;
    r.reserve(5);
    r += QChar(u'0' + c.hora / 10);
    r += QChar(u'0' + c.hora % 10);
    r += u':';
    r += QChar(u'0' + c.minuto / 10);
    r += QChar(u'0' + c.minuto % 10);
    return r;
}

QString fmtDia(const FechaHora& f) { return QString::fromUtf16(dias[f.campos().diaSemana - 1]); }

QString fmtMes(const FechaHora& f) { return QString::fromUtf16(meses[f.campos().mes - 1]); }

QString haceCuanto(const FechaHora& f)
{
    const std::int64_t transcurrido = FechaHora::ahora().diferencia(f);
    const std::int64_t minutos = transcurrido / FechaHora::microsPorMinuto;
    if (minutos < 1)
        return QStringLiteral("ahora");
    if (minutos < 60)
        return QStringLiteral("hace ") + QString::number(minutos) + QStringLiteral(" min");
    const std::int64_t horas = transcurrido / FechaHora::microsPorHora;
    if (horas < 24)
        return QStringLiteral("hace ") + QString::number(horas) + QStringLiteral(" h");
    const std::int64_t dias = transcurrido / FechaHora::microsPorDia;
    if (dias == 1)
        return QStringLiteral("ayer");
    if (dias < 7)
        return QStringLiteral("hace ") + QString::number(dias) + QStringLiteral(" días");
    return fmtFecha(f);
}
