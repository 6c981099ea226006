/*
 * Works out the data folder afresh on each call, from the folder set by fijarCarpetaDatos or else
 * Qt's standard location, and opens the preferences inside it.
 */
#include "base/rutas.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString g_carpeta;
}

namespace rutas {

QString carpetaDatos()
{
    QString carpeta = g_carpeta;
    if (carpeta.isEmpty())
        carpeta = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // mkpath also succeeds when the folder exists; a failure is only logged and the path still
    // returned.
    if (!QDir().mkpath(carpeta))
        qWarning("rutas.carpetaDatos: no se pudo crear %s", qPrintable(carpeta));
    return carpeta;
}

void fijarCarpetaDatos(const QString& carpeta) { g_carpeta = carpeta; }

std::unique_ptr<QSettings> preferencias()
{
    return std::make_unique<QSettings>(QDir(carpetaDatos()).filePath(QStringLiteral("preferencias.ini")),
                                       QSettings::IniFormat);
}

} // namespace rutas
