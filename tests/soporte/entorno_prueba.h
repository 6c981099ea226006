#pragma once

#include <QString>
#include <QTemporaryDir>

// Gives a test its own application-support folder (and with it its own preferences file) and a free
// clock; both are put back when it goes out of scope, so no test sees what another left behind.
class EntornoPrueba {
public:
    EntornoPrueba();
    ~EntornoPrueba();
    EntornoPrueba(const EntornoPrueba&) = delete;
    EntornoPrueba& operator=(const EntornoPrueba&) = delete;

    QString carpeta() const { return _dir.path(); }
    QString ruta(const QString& nombre) const { return _dir.filePath(nombre); }

private:
    QTemporaryDir _dir;
};
