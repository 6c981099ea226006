/*
 * Answers questions about record kinds by walking the table of kinds; a value matching no entry,
 * such as `espacio`, gets an empty key from claveDe.
 */
#include "data/listas.h"

#include "data/archivo/tabla_tipos.h"

QLatin1StringView claveDe(TipoRegistro tipo)
{
    QLatin1StringView r;
    paraCadaTipo([&](const auto& k) {
        if (k.tipo == tipo)
            r = QLatin1StringView(k.clave);
    });
    return r;
}

QStringList clavesDe(TiposRegistro tipos)
{
    QStringList r;
    paraCadaTipo([&](const auto& k) {
        if (tipos.testFlag(k.tipo))
            r << QLatin1StringView(k.clave);
    });
    if (tipos.testFlag(TipoRegistro::espacio))
        r << QStringLiteral("espacio");
    return r;
}
