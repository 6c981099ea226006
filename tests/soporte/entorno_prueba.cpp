/*
 * Points the app's data folder at a temporary one and resets process-wide state on both
 * construction and destruction, through the same function.
 */
#include "entorno_prueba.h"

#include "data/store.h"
#include "data/tasa_vigente.h"
#include "moneda/tasa.h"
#include "data/reloj_app.h"
#include "base/rutas.h"

#include <QStandardPaths>

EntornoPrueba::EntornoPrueba(std::optional<FechaHora> ahora)
{
    QStandardPaths::setTestModeEnabled(true);
    rutas::fijarCarpetaDatos(_dir.path());
    reiniciarGlobales(ahora);
}

EntornoPrueba::~EntornoPrueba()
{
    rutas::fijarCarpetaDatos(QString());
    // Called without a time, so a clock the test fixed is released too.
    reiniciarGlobales();
}

void EntornoPrueba::reiniciarGlobales(std::optional<FechaHora> ahora)
{
    if (ahora)
        fecha::fijar(*ahora);
    else
        fecha::soltar();
    TasaVigente::actual = 0;
    Store::instalar(nullptr);
    Tasa::instalar(nullptr);
    RelojApp::instalar(nullptr);
}
