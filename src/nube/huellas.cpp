#include "nube/huellas.h"

#include <QCryptographicHash>

QString huella(QByteArrayView texto)
{
    return QString::fromLatin1(QCryptographicHash::hash(texto, QCryptographicHash::Md5).toHex());
}
