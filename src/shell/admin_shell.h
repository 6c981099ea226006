#pragma once

// The shell a signed-in user works in: one section at a time, with the sidebar (groups and badges),
// the top bar (breadcrumb, notifications, cloud notice, theme switch, avatar) in a window 900 or wider,
// and an app bar with the sidebar in a drawer below that.
//
// Each section's screen comes from a factory kept by the section's id. The table every shell starts from
// is in shell/secciones.cpp: a screen that is ready gets one line there,
//
//     {IdSeccion::productos, [&s](QWidget* p) { return new ProductosScreen(s.store, s.tasa, s.cuenta, p); }},
//
// and `registrarPantalla` replaces one factory of a single shell (tests, or a root view that wires a
// screen itself). A section without a factory shows its page header and an empty state.
//
// A screen is built the first time its section is shown and kept while the shell lives; screens follow
// the Store through Refresco, so the hidden ones recompute nothing until they are shown again. Coming
// back to a section shows its screen as if new: a `PantallaReiniciable` resets its own state, and the
// scroll areas in it go back to the top; a `PantallaDeUnaVisita` is built anew.

#include "screens/servicios_shell.h"
#include "shell/shell_logica.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CuentaService;
class QStackedWidget;
class Sincronizador;
class Tasa;
class RelojApp;
class Store;
class ShellSidebar;
class ShellBarra;
class ShellBarraMovil;
class ShellCajon;
class Refresco;
struct Pedido;

// What the shell asks of its surroundings. Every member may be left empty.
struct AccionesShell {
    // "Cerrar sesión". Runs at once.
    std::function<void()> cerrarSesion{};
    // The row "Reportar un problema" is listed while this holds (none: never).
    std::function<bool()> puedeReportar{};
    std::function<void(QWidget* contexto)> reportarProblema{};
    // Whether the online catalogue is offered (none: worked out from the account and the backend client).
    std::function<bool()> mostrarCatalogoEnLinea{};
    // Opens an order's detail (none: the order's sheet).
    std::function<void(QWidget* contexto, const Pedido& pedido)> abrirPedido{};
};

// Makes ready, one at a time and for as long as `seguir` answers true, the type and the icons that the
// shell and its first screen are drawn with, so that the first frame does not wait for them. Start-up
// calls it while the workspace file is still being read.
void prepararPrimerCuadro(const std::function<bool()>& seguir);

class AdminShell : public QWidget {
    Q_OBJECT
public:
    using Fabrica = std::function<QWidget*(QWidget* parent)>;

    // The services are the caller's (the root view hands in the app's own); the screens get them from
    // the shell, with the shell's own navigation where the caller gave none.
    explicit AdminShell(const ServiciosShell& servicios, AccionesShell acciones = {}, QWidget* parent = nullptr);
    ~AdminShell() override;

    // Replaces the factory of the section `id` (in either list). A screen already built for it is dropped
    // and built again from the new factory when next shown.
    void registrarPantalla(IdSeccion id, Fabrica fabrica);

    // The list in force and the index shown (seccionActual, or 0 when it is beyond the list).
    const std::vector<Seccion>& seccionesEnVigor() const;
    int indiceEnVigor() const;
    // The screen of the section shown (built on demand).
    QWidget* pantallaActual();
    // The screen built for the section `id`, or null while it was never shown.
    QWidget* pantallaConstruida(IdSeccion id) const;

    // The narrow layout (window narrower than 900) is in force.
    bool compacto() const { return _compacto; }

    // The sidebar of the wide layout, and the drawer's (null while closed).
    ShellSidebar* sidebar() const { return _sidebar; }
    ShellSidebar* sidebarCajon() const;
    void abrirCajon();
    void cerrarCajon();

    // The view data the sidebar shows now, with the badges counted at the last Store notice.
    ContenidoSidebar contenidoSidebar() const;
    // The badges counted now.
    Insignias insignias() const;

    // Opens the notifications sheet (the shell's button, and the greeting's "Ver").
    void abrirNotificaciones();

    // Length of the section change's fade; tests use 0.
    int duracionCambioMs = 220;

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void _mostrarSeccion();
    void _volverAlInicio(QWidget* pantalla);
    void _aplicarCompacto(bool compacto);
    void _refrescarBarras();
    void _refrescarBotones();
    QWidget* _construir(const Seccion& seccion);
    bool _esVendedor() const;
    bool _mostrarCatalogo() const;
    bool _puedeReportar() const;
    void _tocarFila(const FilaSidebar& fila);

    Store& _store;
    CuentaService& _cuenta;
    Sincronizador& _sincronizador;
    AccionesShell _acciones;
    ServiciosShell _servicios;
    std::map<IdSeccion, Fabrica> _fabricas;
    std::map<IdSeccion, QPointer<QWidget>> _pantallas;

    bool _compacto = false;
    ShellSidebar* _sidebar = nullptr;
    ShellBarra* _barra = nullptr;
    ShellBarraMovil* _barraMovil = nullptr;
    QPointer<ShellCajon> _cajon;
    QWidget* _marco = nullptr;
    QStackedWidget* _pila = nullptr;
    Refresco* _refresco = nullptr;
    // Counting them goes over every order and alert: done once per Store notice, not on every switch.
    Insignias _insignias;
};
