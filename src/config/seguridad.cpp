/*
 * Turns an e-mail and password into the one-way text that logins are compared by.
 */
#include "config/seguridad.h"

#include <QCryptographicHash>

QString hashClave(const QString& email, const QString& clave)
{
    const QString texto = email.trimmed().toLower() + u':' + clave;
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha256).toHex());
}
