#pragma once

// The desktop's file dialogs (the system's own where the platform offers one, Qt's otherwise), awaited
// without a nested event loop. Every picker and save of the app opens its dialog through here, so that
// none of them reads a dialog that is already gone.

#include <QStandardPaths>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class QDialog;
class QFileDialog;

// Waits for a dialog shown with open(): its result code, or Rejected when it is destroyed before it
// answered (its window went away). It resumes from the application's event queue, never from inside
// the dialog's own close, whose caller still uses the dialog.
QCoro::Task<int> esperarDialogo(QDialog* dialogo);

// The user's folder of that kind (Documents, Pictures) when it exists, else the home folder: a fresh
// account may have neither yet, and a dialog should not open in a folder that is not there.
QString carpetaDelUsuario(QStandardPaths::StandardLocation tipo);

// Opens `dialogo` over its window and waits for it: the first file chosen, or none when the user
// cancelled or the dialog went away. The dialog is the caller's until then (it must not delete itself
// on close) and is deleted afterwards. While it is open it stays above the window it covers; once it
// closes, that window gets the keyboard back.
QCoro::Task<std::optional<QString>> elegirArchivo(QFileDialog* dialogo);
