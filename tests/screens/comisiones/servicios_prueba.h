#pragma once

// The services a screen of the shell is handed, each a fresh one of the test's own: a Store without
// seed, no signed-in seller, sync without a backend, no rate and a clock whose ticks the test fires.

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "nube/sincronizador.h"
#include "base/reloj_app.h"
#include "shell/admin_shell.h"

#include <memory>

struct ServiciosPrueba {
    Store store{Store::Semilla::ninguna};
    CuentaService cuenta;
    Sincronizador sincronizador{store, []() -> ClienteNube* { return nullptr; }};
    Tasa tasa;
    RelojApp reloj;

    ServiciosPrueba()
    {
        Store::instalar(&store);
        CuentaService::instalar(&cuenta);
        Tasa::instalar(&tasa);
        RelojApp::instalar(&reloj);
    }
    ~ServiciosPrueba()
    {
        Store::instalar(nullptr);
        CuentaService::instalar(nullptr);
        Tasa::instalar(nullptr);
    }
    ServiciosShell servicios() { return ServiciosShell{store, cuenta, sincronizador, tasa, reloj}; }
};
