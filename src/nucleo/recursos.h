#pragma once

#include <QString>

namespace recursos {

inline const QString fuenteRegular = QStringLiteral(":/assets/fonts/Roboto-Regular.ttf");
inline const QString fuenteMedia = QStringLiteral(":/assets/fonts/Roboto-Medium.ttf");
inline const QString fuenteNegrita = QStringLiteral(":/assets/fonts/Roboto-Bold.ttf");
inline const QString fuenteNegra = QStringLiteral(":/assets/fonts/Roboto-Black.ttf");
inline const QString fuenteIconos = QStringLiteral(":/assets/fonts/MaterialIcons-Regular.ttf");

// Adds the bundled fonts to the application's font database once; true when all of them are usable.
// Needs a QGuiApplication.
bool registrarFuentes();

} // namespace recursos
