#pragma once

// The services the app runs on, each a fresh one of the test's own and installed as the app's: a Store,
// no signed-in account, a sync engine, no rate, a clock whose ticks the test fires and an empty cart.
// All are uninstalled and gone when the fixture goes.

#include "config/seguridad.h"
#include "cuenta/cuenta_service.h"
#include "data/reloj_app.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "nube/nube.h"
#include "nube/sincronizador.h"
#include "vendedor/carrito_logica.h"

#include <QCoro/QCoroTask>

#include <functional>

struct ServiciosShell;

// Stops `sync` for good before it goes: an upload the debounce started during the test may still wait
// on the backend, and must end before the engine does, or its frames outlive it.
inline void detenerSync(Sincronizador& sync)
{
    sync.detener();
    QCoro::waitFor(sync.subir());
}

struct OpcionesServicios {
    // An empty Store, or the demo data of a first start.
    Store::Semilla semilla = Store::Semilla::ninguna;
    // The Store reads its saved file first, as the app does when it starts.
    bool cargarGuardado = false;
    // The sync works on the app's backend client once Nube is started (on none without it), and the
    // client is forgotten with the fixture.
    bool nube = false;
};

class ServiciosPrueba {
    // First, so that it goes last: the backend client outlives every service that may still use it.
    struct OlvidoNube {
        bool nube;
        ~OlvidoNube()
        {
            if (nube)
                Nube::olvidar();
        }
    } _olvido;

    static std::function<ClienteNube*()> clienteDeSync(bool nube)
    {
        if (!nube)
            return [] { return nullptr; };
        return [] { return Nube::lista() ? &Nube::db() : nullptr; };
    }

public:
    Store store;
    Tasa tasa;
    Sincronizador sincronizador;
    CuentaService cuenta;
    RelojApp reloj;
    Carrito carrito{store};

    explicit ServiciosPrueba(OpcionesServicios o = {})
        : _olvido{o.nube}, store(o.semilla), sincronizador(store, clienteDeSync(o.nube))
    {
        Store::instalar(&store);
        if (o.cargarGuardado)
            store.cargarGuardado();
        Tasa::instalar(&tasa);
        Sincronizador::instalar(&sincronizador);
        CuentaService::instalar(&cuenta);
        RelojApp::instalar(&reloj);
        Carrito::instalar(&carrito);
    }

    ~ServiciosPrueba()
    {
        detenerSync(sincronizador);
        Carrito::instalar(nullptr);
        RelojApp::instalar(nullptr);
        CuentaService::instalar(nullptr);
        Sincronizador::instalar(nullptr);
        Tasa::instalar(nullptr);
        Store::instalar(nullptr);
    }

    ServiciosPrueba(const ServiciosPrueba&) = delete;
    ServiciosPrueba& operator=(const ServiciosPrueba&) = delete;

    // What a screen of the shell is handed. A template so that a test without the views need not know
    // the shell: it is only built where a test asks for it, with "shell/admin_shell.h" included.
    template<class S = ServiciosShell>
    S servicios()
    {
        return S{store, cuenta, sincronizador, tasa, reloj, carrito, {}};
    }
};

// The local account of Ana's grocery (password " mi clave "), as a sign-up on this machine leaves it.
inline Cuenta cuentaLocal()
{
    Cuenta c;
    c.negocio = QStringLiteral("Abasto Ana");
    c.nombre = QStringLiteral("Ana");
    c.email = QStringLiteral("ana@abasto.test");
    c.claveHash = hashClave(c.email, QStringLiteral(" mi clave "));
    c.registro = FechaHora::local(2024, 3, 1, 9, 30);
    return c;
}
