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

// One line per section whose screen exists; a title missing here shows `pantallaPendiente`. The
// factories capture the services by reference: the shell that calls them holds them for its lifetime.
// One screen may serve two titles (the owner's "Vender" and the seller's "Catálogo", "Clientes" and
// "Mis clientes"): each title gets its line.
std::map<QString, AdminShell::Fabrica> pantallasDeSecciones(const ServiciosShell& s)
{
    return {
        {QStringLiteral("Inicio"),
         [s](QWidget* p) {
             DashboardScreen::Acciones acciones;
             acciones.irA = s.navegacion.ir;
             acciones.servicios.emplace(s);
             // The sheet opens on the dashboard, which exists only once the factory returns.
             auto pantalla = std::make_shared<QPointer<QWidget>>();
             acciones.abrirPorCobrar = [s, pantalla] {
                 if (*pantalla)
                     abrirPorCobrar(*pantalla, s);
             };
             auto* d = new DashboardScreen(s.store, s.reloj, std::move(acciones), p);
             *pantalla = d;
             return d;
         }},
        {QStringLiteral("Órdenes"), [s](QWidget* p) { return new PedidosScreen(s, p); }},
        {QStringLiteral("Tablero"), [s](QWidget* p) { return new TableroScreen(s, p); }},
        {QStringLiteral("Alertas"), [s](QWidget* p) { return new AlertasScreen(s.store, s.reloj, s.navegacion, p); }},
        {QStringLiteral("Productos"), [&store = s.store, &tasa = s.tasa, &cuenta = s.cuenta](
                                          QWidget* p) { return new ProductosScreen(store, tasa, cuenta, p); }},
        {QStringLiteral("Movimientos"),
         [&store = s.store, &reloj = s.reloj](QWidget* p) { return new MovimientosScreen(store, reloj, p); }},
        {QStringLiteral("Catálogo en línea"),
         [&cuenta = s.cuenta](QWidget* p) { return new CatalogoEnLineaScreen(cuenta, p); }},
        {QStringLiteral("Proveedores"), [&store = s.store](QWidget* p) { return new ProveedoresScreen(store, p); }},
        {QStringLiteral("Categorías"), [&store = s.store](QWidget* p) { return new CategoriasScreen(store, p); }},
        {QStringLiteral("Compras"),
         [s](QWidget* p) { return new ComprasScreen(s.store, s.reloj, s.tasa, s.cuenta, p); }},
        {QStringLiteral("Metas"),
         [&store = s.store, &reloj = s.reloj](QWidget* p) { return new MetasScreen(store, reloj, p); }},
        {QStringLiteral("Equipo"), [&store = s.store, &cuenta = s.cuenta, &reloj = s.reloj](
                                       QWidget* p) { return new EquipoScreen(store, cuenta, reloj, p); }},
        {QStringLiteral("Agenda"),
         [&store = s.store, &reloj = s.reloj](QWidget* p) { return new AgendaScreen(store, reloj, p); }},
        {QStringLiteral("Clientes"), [s](QWidget* p) { return new ClientesScreen(s, p); }},
        {QStringLiteral("Mis clientes"), [s](QWidget* p) { return new ClientesScreen(s, p); }},
        {QStringLiteral("Finanzas"),
         [&store = s.store, &reloj = s.reloj](QWidget* p) { return new FinanzasScreen(store, reloj, p); }},
        {QStringLiteral("Reportes"),
         [&store = s.store, &reloj = s.reloj](QWidget* p) { return new ReportesScreen(store, reloj, p); }},
        {QStringLiteral("Vender"), [s](QWidget* p) { return new CatalogoScreen(s, p); }},
        {QStringLiteral("Catálogo"), [s](QWidget* p) { return new CatalogoScreen(s, p); }},
        {QStringLiteral("Mis ventas"), [s](QWidget* p) { return new MisVentasScreen(s, p); }},
        {QStringLiteral("Comisiones"),
         [s](QWidget* p) { return new ComisionesScreen(s.store, s.reloj, s.navegacion, p); }},
        {QStringLiteral("Ajustes"),
         [&store = s.store, &cuenta = s.cuenta, &tasa = s.tasa](QWidget* p) {
             // The settings hold the same card, under the same test as the sidebar's row.
             AjustesScreen::FabricaVista catalogo = [&cuenta](QWidget* padre) -> QWidget* {
                 if (!mostrarCatalogoEnLinea(cuenta, Nube::lista()))
                     return nullptr;
                 return new CatalogoEnLinea(cuenta, padre);
             };
             return new AjustesScreen(store, cuenta, tasa, temaOscuro(), std::move(catalogo), p);
         }},
    };
}

namespace {

// The subtitles that do not depend on the data; the others stay empty until their screen computes them.
QString subtituloFijo(const QString& titulo)
{
    static const std::map<QString, QString> fijos = {
        {QStringLiteral("Catálogo en línea"), QStringLiteral("Tus productos en un enlace para compartir")},
        {QStringLiteral("Categorías"),
         QStringLiteral("Agrupa tus productos y define el margen que buscas en cada una")},
        {QStringLiteral("Movimientos"), QStringLiteral("Entradas, salidas y ajustes de inventario")},
        {QStringLiteral("Compras"), QStringLiteral("Órdenes a proveedores y cuentas por pagar")},
        {QStringLiteral("Comisiones"), QStringLiteral("Lo que vendió cada vendedor y lo que le toca")},
        {QStringLiteral("Finanzas"), QStringLiteral("Cuánto entra, cuánto sale y cuánto queda")},
        {QStringLiteral("Equipo"), QStringLiteral("Personas, roles y nómina")},
    };
    const auto it = fijos.find(titulo);
    return it == fijos.end() ? QString() : it->second;
}

// The owner's "Vender" and the seller's "Catálogo" are one screen, titled "Catálogo".
QString tituloDePagina(const QString& titulo)
{
    return titulo == QStringLiteral("Vender") ? QStringLiteral("Catálogo") : titulo;
}

} // namespace

QWidget* pantallaPendiente(const Seccion& seccion, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("pantallaPendiente"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 4, 0, 32);
    col->setSpacing(0);
    col->addWidget(new PageHeader(tituloDePagina(seccion.titulo), subtituloFijo(seccion.titulo)));
    auto* tarjeta = new TCard(new EmptyState(seccion.icono, QStringLiteral("Esta sección estará disponible pronto.")));
    col->addWidget(tarjeta);
    col->addStretch(1);
    return w;
}
