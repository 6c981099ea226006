#pragma once

// What a screen is handed by the shell that hosts it (or by a test): the app's services, and the way to
// ask for another section. References and a function, so it is passed by value.

#include "screens/navegacion.h"

class Carrito;
class CuentaService;
class RelojApp;
class Sincronizador;
class Store;
class Tasa;

struct ServiciosShell {
    Store& store;
    CuentaService& cuenta;
    Sincronizador& sincronizador;
    Tasa& tasa;
    RelojApp& reloj;
    // The sale being built: one for the app, so that its lines outlive the screens that show it.
    Carrito& carrito;
    Navegacion navegacion;
};
