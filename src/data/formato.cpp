#include "data/formato.h"

#include <cmath>
#include <cstdint>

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
    // Beyond 2^52 cents every double is already a whole number of cents.
    if (!std::isfinite(a) || a >= 4503599627370496.0 / 100)
        return monto;
    // The product rounded to a double can land on a half that the value itself is not on; its exact
    // error tells which side the value lies, as the decimal text of fmtMoney would.
    const double p = a * 100;
    const double error = std::fma(a, 100, -p);
    double centavos = std::floor(p);
    const double resto = p - centavos;
    if (resto > 0.5 || (resto == 0.5 && error >= 0))
        centavos += 1;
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
