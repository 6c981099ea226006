#pragma once

// What the root view needs of the admin shell and of the snack bars it shows outside any screen.

#include <QWidget>

#include <functional>

namespace raiz {

// The admin shell on the app's services, with `salir` as its sign-out.
QWidget* crearShell(std::function<void()> salir, QWidget* parent = nullptr);
// The shell opens at its first section.
void irAlInicio();
// The app's cart forgets its lines and its client: a sale being built is the person's who built it.
void vaciarCarrito();
// Opens the notifications sheet of the shell shown in the window of `contexto`; nothing without one.
void abrirNotificaciones(QWidget* contexto);
// The update notice's snack bar with "Actualizar", over the window of `contexto`.
void mostrarAvisoActualizacion(QWidget* contexto, int duracionMs);

inline const QString kTituloActualizacion = QStringLiteral("¡Llegó una nueva actualización!");
inline const QString kTextoActualizacion = QStringLiteral("Prueba las nuevas características de Tendalia.");
inline const QString kActualizar = QStringLiteral("Actualizar");

} // namespace raiz
