#include "entorno_prueba.h"

#include "data/fecha.h"
#include "nucleo/rutas.h"

#include <QStandardPaths>

EntornoPrueba::EntornoPrueba()
{
    QStandardPaths::setTestModeEnabled(true);
    rutas::fijarCarpetaDatos(_dir.path());
    reloj::soltar();
}

EntornoPrueba::~EntornoPrueba()
{
    rutas::fijarCarpetaDatos(QString());
    reloj::soltar();
}
