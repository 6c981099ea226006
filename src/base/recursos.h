#pragma once

#include <QString>

namespace recursos {

inline const QString fuenteRegular = QStringLiteral(":/assets/fonts/Roboto-Regular.ttf");
inline const QString fuenteMedia = QStringLiteral(":/assets/fonts/Roboto-Medium.ttf");
inline const QString fuenteNegrita = QStringLiteral(":/assets/fonts/Roboto-Bold.ttf");
inline const QString fuenteNegra = QStringLiteral(":/assets/fonts/Roboto-Black.ttf");
inline const QString fuenteIconos = QStringLiteral(":/assets/fonts/MaterialIcons-Regular.ttf");

// Starts the system's font configuration (on Linux, fontconfig reading its settings and font lists) on a
// worker thread, so that it overlaps the toolkit's own start; registrarFuentes waits for it. Callable
// before the application object exists; does nothing where there is nothing to start.
void adelantarFuentes();

// Adds the bundled fonts to the application's font database once; true when all of them are usable.
// Needs a QGuiApplication.
bool registrarFuentes();

} // namespace recursos
