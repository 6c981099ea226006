/*
 * Builds public catalogue links from the configured base address and a slug.
 */
#include "config/sitio.h"

#include "config/ajustes.h"

QString enlaceCatalogo(const QString& slug)
{
    return QString::fromUtf8(ajustes::sitioUrl) + QStringLiteral("/c/") + slug;
}
