#pragma once

#include "data/fecha.h"

#include <QString>
#include <QTemporaryDir>

#include <optional>

// Gives a test its own application-support folder (and with it its own preferences file), the clock
// fixed at `ahora` (free without it), no exchange rate and no installed Store, rate service or app clock;
// all are put back when it goes out of scope, so no test sees what another left behind.
class EntornoPrueba {
public:
    explicit EntornoPrueba(std::optional<FechaHora> ahora = std::nullopt);
    ~EntornoPrueba();
    EntornoPrueba(const EntornoPrueba&) = delete;
    EntornoPrueba& operator=(const EntornoPrueba&) = delete;

    QString carpeta() const { return _dir.path(); }
    QString ruta(const QString& nombre) const { return _dir.filePath(nombre); }

    // The globals alone, for a test class's init() and cleanup(): the clock fixed at `ahora` (free
    // without it), the rate 0, and no singleton installed.
    static void reiniciarGlobales(std::optional<FechaHora> ahora = std::nullopt);

private:
    QTemporaryDir _dir;
};
