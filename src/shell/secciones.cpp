#include "shell/secciones.h"

#include "data/reloj_app.h"
#include "nube/nube.h"
#include "screens/agenda/agenda_screen.h"
#include "screens/ajustes/ajustes_screen.h"
#include "screens/alertas/alertas_screen.h"
#include "screens/catalogo/catalogo_screen.h"
#include "screens/catalogo_en_linea/catalogo_en_linea_screen.h"
#include "screens/categorias/categorias_screen.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/comisiones/comisiones_screen.h"
#include "screens/compras/compras_screen.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/equipo/equipo_screen.h"
#include "screens/finanzas/finanzas_screen.h"
#include "screens/metas/metas_screen.h"
#include "screens/mis_ventas/mis_ventas_screen.h"
#include "screens/movimientos/movimientos_screen.h"
#include "screens/pedidos/pedidos_screen.h"
#include "screens/por_cobrar/por_cobrar_hoja.h"
#include "screens/productos/productos_screen.h"
#include "screens/proveedores/proveedores_screen.h"
#include "screens/reportes/reportes_screen.h"
#include "screens/tablero/tablero_screen.h"
#include "shell/shell_logica.h"
#include "theme/t_theme.h"
#include "vendedor/carrito_logica.h"
#include "widgets/ui.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

// One line per section whose screen exists; a section missing here shows `pantallaPendiente`. The
// factories capture the services by reference: the shell that calls them holds them for its lifetime.
// One screen may serve two sections (the owner's "Vender" and the seller's "Catálogo", "Clientes" and
// "Mis clientes"): each section gets its line.
std::map<IdSeccion, AdminShell::Fabrica> pantallasDeSecciones(const ServiciosShell& s)
{
    // `s` is captured by copy because the parameter is only a reference, and the factory runs
    // after this call has ended. The two sections that use this factory share the recipe, not the
    // widget: each call makes its own screen.
    const AdminShell::Fabrica catalogo = [s](QWidget* p) { return new CatalogoScreen(s, p); };
    const AdminShell::Fabrica clientes = [s](QWidget* p) { return new ClientesScreen(s, p); };
    // The ids must be distinct: of two lines with the same id the map would keep just one, with no
    // error to show for it.
    return {
        {IdSeccion::inicio,
         [s](QWidget* p) {
             // The sheet opens on the dashboard, which exists only once the factory returns.
             auto pantalla = std::make_shared<QPointer<QWidget>>();
             // The callback is needed to construct the dashboard, yet has to point at that
             // dashboard. Both sides share one heap cell, empty for now, so the callback sees
             // whatever is put in it later; capturing a plain pointer here would freeze it at
             // null.
             auto porCobrar = [s, pantalla] {
                 // Empty while the dashboard's constructor is still running, and empty again once
                 // the dashboard is destroyed, since QPointer clears itself. In both cases the
                 // call does nothing.
                 if (*pantalla)
                     abrirPorCobrar(*pantalla, s);
             };
             // Moving the callback away does not cut it off from the cell: it holds its own share
             // of the shared_ptr, so the assignment below still reaches it.
             auto* d = new DashboardScreen(s, std::move(porCobrar), p);
             *pantalla = d;
             return d;
         }},
        {IdSeccion::ordenes, [s](QWidget* p) { return new PedidosScreen(s, p); }},
        {IdSeccion::tablero, [s](QWidget* p) { return new TableroScreen(s, p); }},
        {IdSeccion::alertas, [s](QWidget* p) { return new AlertasScreen(s.store, s.reloj, s.navegacion, p); }},
        {IdSeccion::productos, [&store = s.store, &tasa = s.tasa, &cuenta = s.cuenta](
                                   QWidget* p) { return new ProductosScreen(store, tasa, cuenta, p); }},
        {IdSeccion::movimientos,
         [&store = s.store, &reloj = s.reloj](QWidget* p) { return new MovimientosScreen(store, reloj, p); }},
        {IdSeccion::catalogoEnLinea, [&cuenta = s.cuenta](QWidget* p) { return new CatalogoEnLineaScreen(cuenta, p); }},
        {IdSeccion::proveedores, [&store = s.store](QWidget* p) { return new ProveedoresScreen(store, p); }},
        {IdSeccion::categorias, [&store = s.store](QWidget* p) { return new CategoriasScreen(store, p); }},
        {IdSeccion::compras, [s](QWidget* p) { return new ComprasScreen(s.store, s.reloj, s.tasa, s.cuenta, p); }},
        {IdSeccion::metas,
         [&store = s.store, &reloj = s.reloj](QWidget* p) { return new MetasScreen(store, reloj, p); }},
        {IdSeccion::equipo, [&store = s.store, &cuenta = s.cuenta,
                             &reloj = s.reloj](QWidget* p) { return new EquipoScreen(store, cuenta, reloj, p); }},
        {IdSeccion::agenda,
         [&store = s.store, &reloj = s.reloj](QWidget* p) { return new AgendaScreen(store, reloj, p); }},
        {IdSeccion::clientes, clientes},
        {IdSeccion::misClientes, clientes},
        {IdSeccion::finanzas,
         [&store = s.store, &reloj = s.reloj](QWidget* p) { return new FinanzasScreen(store, reloj, p); }},
        {IdSeccion::reportes,
         [&store = s.store, &reloj = s.reloj](QWidget* p) { return new ReportesScreen(store, reloj, p); }},
        {IdSeccion::vender, catalogo},
        {IdSeccion::catalogo, catalogo},
        {IdSeccion::misVentas, [s](QWidget* p) { return new MisVentasScreen(s, p); }},
        {IdSeccion::comisiones, [s](QWidget* p) { return new ComisionesScreen(s.store, s.reloj, s.navegacion, p); }},
        {IdSeccion::ajustes,
         [&store = s.store, &cuenta = s.cuenta, &tasa = s.tasa](QWidget* p) {
             // The settings hold the same card, under the same test as the sidebar's row.
             AjustesScreen::FabricaVista catalogo = [&cuenta](QWidget* padre) -> QWidget* {
                 // Tested each time the view is asked for, on the live account, and not when the
                 // table is built: someone who signs in meanwhile gets the current answer. Null
                 // stands for no view, so whoever calls this factory has to expect it.
                 if (!mostrarCatalogoEnLinea(cuenta, Nube::lista()))
                     return nullptr;
                 // The bare view, not the CatalogoEnLineaScreen that the section of its own gets
                 // above.
                 return new CatalogoEnLinea(cuenta, padre);
             };
             // The `catalogo` moved in is the local view factory, which hides the screen factory
             // of the same name at the top of the function.
             return new AjustesScreen(store, cuenta, tasa, temaOscuro(), std::move(catalogo), p);
         }},
    };
}

namespace {

// The subtitles that do not depend on the data; the others stay empty until their screen computes them.
QString subtituloFijo(IdSeccion id)
{
    // Built on the first call and kept. The key is the id and not the title, so rewording a
    // section's title does not lose its subtitle.
    static const std::map<IdSeccion, QString> fijos = {
        {IdSeccion::catalogoEnLinea, QStringLiteral("Tus productos en un enlace para compartir")},
        {IdSeccion::categorias, QStringLiteral("Agrupa tus productos y define el margen que buscas en cada una")},
        {IdSeccion::movimientos, QStringLiteral("Entradas, salidas y ajustes de inventario")},
        {IdSeccion::compras, QStringLiteral("Órdenes a proveedores y cuentas por pagar")},
        {IdSeccion::comisiones, QStringLiteral("Lo que vendió cada vendedor y lo que le toca")},
        {IdSeccion::finanzas, QStringLiteral("Cuánto entra, cuánto sale y cuánto queda")},
        {IdSeccion::equipo, QStringLiteral("Personas, roles y nómina")},
    };
    // An id that is not in the table is an ordinary case and gives an empty subtitle, so a new
    // section needs no entry here.
    const auto it = fijos.find(id);
    return it == fijos.end() ? QString() : it->second;
}

// The owner's "Vender" and the seller's "Catálogo" are one screen, titled "Catálogo".
QString tituloDePagina(const Seccion& seccion)
{
    // Only the page header changes: the section keeps "Vender" as its own title, which the sidebar
    // and the search by title go on using.
    return seccion.id == IdSeccion::vender ? QStringLiteral("Catálogo") : seccion.titulo;
}

} // namespace

// Builds the page from widgets made without a parent: `col` is already the layout of `w`, so
// adding them hands them to `w`, and they are deleted with it. The page itself belongs to
// `parent`; with a null parent the caller has to own it.
QWidget* pantallaPendiente(const Seccion& seccion, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("pantallaPendiente"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 4, 0, 32);
    col->setSpacing(0);
    col->addWidget(new PageHeader(tituloDePagina(seccion), subtituloFijo(seccion.id)));
    auto* tarjeta = new TCard(new EmptyState(seccion.icono, QStringLiteral("Esta sección estará disponible pronto.")));
    col->addWidget(tarjeta);
    // Takes up the height left over, so the header and the card stay at the top instead of
    // spreading down the page.
    col->addStretch(1);
    return w;
}
