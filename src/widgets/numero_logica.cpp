/*
 * Turns typed text into a number, or into the reason it is not one, and a number back into text.
 * One pass over the characters separates faults that more typing cannot mend from groupings that
 * are only wrong as they stand. The public readers share that result, so the check while typing
 * and the one at the save cannot disagree about a character.
 */
#include "widgets/numero_logica.h"

#include <QLocale>

#include <cmath>

namespace numero {

namespace {

const QString& textoMiles()
{
    static const QString t = QStringLiteral("Usa el punto para los miles (9.000) y la coma para los decimales (12,5)");
    return t;
}

struct Analisis {
    QString rechazo;   // can never become a number by typing on
    QString lectura;   // typed out, but not written the shop's way
    bool vacio = true; // no digit at all
    QString enC;       // the number in the C locale's writing ("1234.5")
};

// "1.234,5" leaves entero "1234", decimales "5" and enC "1234.5". A refusal returns at once with
// the other fields at their defaults, so callers test `rechazo` before they use them.
Analisis analizar(const QString& texto, const Regla& regla)
{
    Analisis a;
    const QString s = texto.trimmed();
    QString entero;
    QString decimales;
    bool coma = false;
    bool negativo = false;
    bool agrupado = false;
    bool gruposMal = false;
    int grupo = 0; // digits since the last point (or the start)
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            if (coma) {
                decimales += c;
            } else {
                entero += c;
                ++grupo;
            }
        } else if (c == u',') {
            if (!regla.decimales) {
                a.rechazo = QStringLiteral("Solo números enteros");
                return a;
            }
            if (coma) {
                a.rechazo = QStringLiteral("Una sola coma decimal");
                return a;
            }
            coma = true;
        } else if (c == u'.') {
            // A point only ever stands between thousands, so none can follow the decimal comma.
            if (coma) {
                a.rechazo = textoMiles();
                return a;
            }
            // The first group has one to three digits, every later one exactly three.
            if (agrupado ? grupo != 3 : (grupo == 0 || grupo > 3))
                gruposMal = true;
            agrupado = true;
            grupo = 0;
        } else if ((c == u'-' || c == u'+') && i == 0 && regla.signo) {
            // Taken only at the start of the trimmed text; a "+" leaves no trace in enC.
            negativo = c == u'-';
        } else if (c == u'-' || c == u'\u2212') {
            a.rechazo = QStringLiteral("No puede ser negativo");
            return a;
        } else {
            a.rechazo = regla.decimales ? QStringLiteral("Solo números") : QStringLiteral("Solo números enteros");
            return a;
        }
    }
    if (entero.size() > regla.cifrasEnteras) {
        a.rechazo = QStringLiteral("Máximo %1 cifras").arg(regla.cifrasEnteras);
        return a;
    }
    if (decimales.size() > regla.cifrasDecimales) {
        a.rechazo = QStringLiteral("Máximo %1 decimales").arg(regla.cifrasDecimales);
        return a;
    }
    // No point follows the last group to check it, so it is checked here: "12.5" ends with grupo 1
    // and is marked. Decimals do not count, so "1.234,5" ends with 3 and passes.
    if (agrupado && grupo != 3)
        gruposMal = true;
    if (gruposMal)
        a.lectura = textoMiles();
    a.vacio = entero.isEmpty() && decimales.isEmpty();
    // ",5" has no whole digits and becomes "0.5"; "3," has no decimals and becomes "3".
    a.enC = (negativo ? QStringLiteral("-") : QString()) + (entero.isEmpty() ? QStringLiteral("0") : entero);
    if (!decimales.isEmpty())
        a.enC += u'.' + decimales;
    return a;
}

QString agrupar(QStringView entero)
{
    QString r;
    const qsizetype n = entero.size();
    r.reserve(n + n / 3);
    for (qsizetype i = 0; i < n; ++i) {
        // A point goes in where the digits left are a multiple of three: "1234567" gets one at i =
        // 1 and i = 4, giving "1.234.567". The test on i keeps "123" from starting with one.
        if (i > 0 && (n - i) % 3 == 0)
            r += u'.';
        r += entero[i];
    }
    return r;
}

} // namespace

QString motivoRechazo(const QString& texto, const Regla& regla) { return analizar(texto, regla).rechazo; }

std::optional<double> leer(const QString& texto, const Regla& regla)
{
    const Analisis a = analizar(texto, regla);
    // `lectura` must stop the reading too: enC for "12.5" is "125", which would pass as a number.
    if (!a.rechazo.isEmpty() || !a.lectura.isEmpty() || a.vacio)
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(a.enC, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v == 0 ? 0.0 : v; // "-0" is 0
}

QString motivoLectura(const QString& texto, const Regla& regla)
{
    if (texto.trimmed().isEmpty())
        return {};
    const Analisis a = analizar(texto, regla);
    if (!a.rechazo.isEmpty())
        return a.rechazo;
    if (!a.lectura.isEmpty())
        return a.lectura;
    if (a.vacio)
        return QStringLiteral("Escribe un número");
    return {};
}

QString texto(double valor)
{
    if (!std::isfinite(valor))
        return {};
    QString fijo = QString::number(std::fabs(valor), 'f', kCantidad.cifrasDecimales);
    // "9000.000" is cut back to "9000.", where the loop stops, so the zeros of the whole part
    // stay.
    while (fijo.endsWith(u'0') && fijo.contains(u'.'))
        fijo.chop(1);
    if (fijo.endsWith(u'.'))
        fijo.chop(1);
    // -0.0001 rounds to "0.000" and is cut to "0", so it leaves here before a sign is added.
    if (fijo == u"0")
        return fijo;
    const qsizetype punto = fijo.indexOf(u'.');
    QString r = valor < 0 ? QStringLiteral("-") : QString();
    r += agrupar(punto < 0 ? QStringView(fijo) : QStringView(fijo).left(punto));
    if (punto >= 0)
        r += u',' + fijo.mid(punto + 1);
    return r;
}

} // namespace numero
