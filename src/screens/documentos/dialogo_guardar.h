#pragma once
// The desktop's save dialog for documents: Qt's own file dialog, with its sizes, dates and kinds written
// the shop's way, its columns wide enough for their headings, and a folder that is not there refused
// with a word instead of being made behind the user's back ("nota 3/4" would otherwise become a folder
// "nota 3" holding "4.pdf"). A new folder is made with the dialog's own "Nueva carpeta".

#include <QFileDialog>
#include <QString>

class DialogoGuardar : public QFileDialog {
    Q_OBJECT
public:
    // Opens in the folder of `propuesta` with its file name in the name field.
    DialogoGuardar(QWidget* parent, const QString& propuesta);

    // The first folder on the way to `ruta` that does not exist; empty when the file's folder is there.
    static QString carpetaQueFalta(const QString& ruta);
    // What the user is told when `carpeta` (as carpetaQueFalta gives it) is not there.
    static QString textoCarpetaQueFalta(const QString& carpeta);

public Q_SLOTS:
    void accept() override;
};

// A file's size and a date as the dialog shows them: "532 bytes", "12,5 KB"; "18 dic 2026 09:05".
QString textoTamanoArchivo(qint64 bytes);
