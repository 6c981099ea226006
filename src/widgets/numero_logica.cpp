#include "widgets/numero_logica.h"

#include <cmath>

namespace numero {

QString motivoRechazo(const QString& texto, const Regla& regla)
{
    const QString s = texto.trimmed();
    int enteras = 0;
    int decimales = 0;
    bool separador = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            (separador ? decimales : enteras) += 1;
        } else if (c == u',' || c == u'.') {
            if (!regla.decimales)
                return QStringLiteral("Solo números enteros");
            if (separador)
                return QStringLiteral("Una sola coma decimal");
            separador = true;
        } else if ((c == u'-' || c == u'+') && i == 0 && regla.signo) {
            continue;
        } else if (c == u'-' || c == u'\u2212') {
            return QStringLiteral("No puede ser negativo");
        } else {
            return regla.decimales ? QStringLiteral("Solo números") : QStringLiteral("Solo números enteros");
        }
    }
    if (enteras > regla.cifrasEnteras)
        return QStringLiteral("Máximo %1 cifras").arg(regla.cifrasEnteras);
    if (decimales > regla.cifrasDecimales)
        return QStringLiteral("Máximo %1 decimales").arg(regla.cifrasDecimales);
    return {};
}

std::optional<double> leer(const QString& texto, const Regla& regla)
{
    if (!motivoRechazo(texto, regla).isEmpty())
        return std::nullopt;
    QString s = texto.trimmed();
    s.replace(u',', u'.');
    if (s.isEmpty() || s == u"." || s == u"-" || s == u"+" || s == u"-." || s == u"+.")
        return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v == 0 ? 0.0 : v; // "-0" is 0
}

} // namespace numero
