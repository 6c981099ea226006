#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace rutas {

// The application-support folder: workspace files, preferences and cached pictures. Created when
// missing. Tests point it at a temporary folder of their own.
QString carpetaDatos();
void fijarCarpetaDatos(const QString& carpeta);

// The preferences store: an INI file inside the application-support folder.
std::unique_ptr<QSettings> preferencias();

} // namespace rutas
