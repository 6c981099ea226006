#include "raiz/raiz_pantallas.h"

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "nube/sincronizador.h"
#include "data/reloj_app.h"
#include "soporte/actualizacion.h"
#include "soporte/reportar.h"
#include "raiz/reporte_formulario.h"
#include "vendedor/carrito_logica.h"
#include "widgets/dialogos.h"

#include "shell/admin_shell.h"
#include "shell/shell_logica.h"

#include <QCoreApplication>

namespace raiz {

namespace {

// The app's cart is made once, over the app's Store, so that a sale being built survives a new shell;
// a test that installed its own keeps it.
Carrito& carritoDeLaApp()
{
    if (!Carrito::instalado())
        Carrito::instalar(new Carrito(Store::i(), QCoreApplication::instance()));
    return Carrito::i();
}

} // namespace

QWidget* crearShell(std::function<void()> salir, QWidget* parent)
{
    AccionesShell acciones;
    acciones.cerrarSesion = std::move(salir);
    acciones.puedeReportar = [] { return reportar::puedeReportar(); };
    acciones.reportarProblema = [](QWidget* contexto) { reportarProblema(contexto); };
    const ServiciosShell servicios{Store::i(), CuentaService::i(), Sincronizador::i(),
                                   Tasa::i(),  RelojApp::i(),      carritoDeLaApp(),
                                   {}};
    return new AdminShell(servicios, std::move(acciones), parent);
}

void irAlInicio() { seccionActual().fijar(0); }

void vaciarCarrito()
{
    Carrito* carrito = Carrito::instalado();
    if (carrito && (!carrito->vacio() || carrito->cliente))
        carrito->vaciar();
}

void abrirNotificaciones(QWidget* contexto)
{
    if (!contexto)
        return;
    if (auto* shell = contexto->window()->findChild<AdminShell*>())
        shell->abrirNotificaciones();
}

void mostrarAvisoActualizacion(QWidget* contexto, int duracionMs)
{
    // The snack bar stays after its time until the user takes the action or a new one replaces it.
    (void)duracionMs;
    toast(contexto, kTituloActualizacion + QLatin1Char('\n') + kTextoActualizacion,
          AccionToast{kActualizar, [] { Actualizacion::irATienda(); }}, std::numeric_limits<int>::max());
}

} // namespace raiz
