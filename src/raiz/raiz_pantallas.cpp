#include "raiz/raiz_pantallas.h"

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "nube/sincronizador.h"
#include "data/reloj_app.h"
#include "soporte/actualizacion.h"
#include "soporte/reportar.h"
#include "raiz/reporte_formulario.h"
#include "widgets/dialogos.h"

#include "shell/admin_shell.h"
#include "shell/shell_logica.h"

namespace raiz {

QWidget* crearShell(std::function<void()> salir, QWidget* parent)
{
    AccionesShell acciones;
    acciones.cerrarSesion = std::move(salir);
    acciones.puedeReportar = [] { return reportar::puedeReportar(); };
    acciones.reportarProblema = [](QWidget* contexto) { reportarProblema(contexto); };
    const ServiciosShell servicios{Store::i(), CuentaService::i(), Sincronizador::i(), Tasa::i(), RelojApp::i()};
    return new AdminShell(servicios, std::move(acciones), parent);
}

void irAlInicio()
{
    seccionActual().fijar(0);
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
          AccionToast{ kActualizar, [] { Actualizacion::irATienda(); } }, std::numeric_limits<int>::max());
}

} // namespace raiz
