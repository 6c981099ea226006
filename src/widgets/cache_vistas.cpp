/*
 * Keeps decoded pictures in one process-wide `QCache`, made on first use, with bytes as cost.
 */
#include "widgets/cache_vistas.h"

#include <QCache>

#include <algorithm>

namespace {

QCache<QString, QImage>& cache()
{
    static QCache<QString, QImage> c(CacheVistas::presupuestoBytes);
    return c;
}

} // namespace

QString CacheVistas::clave(const QString& fuente, int ancho) { return fuente + u'|' + QString::number(ancho); }

QImage CacheVistas::buscar(const QString& clave)
{
    if (const QImage* guardada = cache().object(clave))
        return *guardada;
    return {};
}

void CacheVistas::guardar(const QString& clave, const QImage& imagen)
{
    // The cache owns the new copy and deletes it at once if it exceeds the whole budget. The limit
    // keeps the cost within an int.
    cache().insert(clave, new QImage(imagen), int(std::min<qsizetype>(imagen.sizeInBytes(), 1 << 30)));
}
