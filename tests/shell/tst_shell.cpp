// The admin shell: the owner's and the seller's sidebar rows and badges, "Catálogo en línea" left out
// without moving the other indexes, the 899/900 switch, irA with known and unknown titles, the drawer,
// the cloud notice's reading of the sync status, the notifications sheet (summary, marking read,
// opening an order, the alerts button), the alerts screen's levels and the sections its cards lead to,
// the alerts that the app clock's minute alone brings, and pictures of all of it on the demo workspace.

#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "servicios_prueba.h"
#include "vistas_prueba.h"
#include "volcado.h"
#include "screens/agenda/agenda_screen.h"
#include "screens/ajustes/ajustes_screen.h"
#include "screens/alertas/alertas_screen.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/movimientos/movimientos_screen.h"
#include "screens/productos/productos_modelo.h"
#include "screens/productos/productos_screen.h"
#include "screens/proveedores/proveedores_screen.h"
#include "widgets/ui_segmentado.h"
#include "shell/admin_shell.h"
#include "shell/admin_shell_partes.h"
#include "shell/notificaciones_pintor.h"
#include "shell/notificaciones_hoja.h"
#include "shell/notificaciones_modelo.h"
#include "widgets/columna_tarjetas.h"
#include "widgets/dialogos.h"
#include "widgets/interruptor.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>

namespace {

// The fixed time that `Negocio` and the gallery tests start from. Ages are made by subtracting
// from it, and a notice dated with it reads "ahora" in the sheet.
const FechaHora kAhora = FechaHora::local(2026, 3, 10, 11, 0);

// A paid order dated now, so that only id, number and state vary. With these values the four
// orders of `Negocio` add nothing to its alerts, which come from its five tasks alone.
std::shared_ptr<Pedido> pedido(const char* id, std::int64_t numero, EstadoPedido estado)
{
    return registro(Pedido{.id = QString::fromLatin1(id),
                           .numero = numero,
                           .cliente = QStringLiteral("Bodega Rosa"),
                           .fecha = kAhora,
                           .estado = estado,
                           .pagada = true});
}

// A task dated now and not done. Each one counts as one alert: with five of them the badge reads
// 5, and marking one done takes it to 4.
std::shared_ptr<Tarea> tarea(int i)
{
    return registro(Tarea{.id = QStringLiteral("t%1").arg(i),
                          .titulo = QStringLiteral("Llamar al proveedor %1").arg(i),
                          .fecha = kAhora});
}

// `vendedor` is the id of a team member, which the sheet's model turns into a name, so an id that
// is not in `store.equipo` shows as "?". `pedidoId` is empty for a notice that leads to no order.
std::shared_ptr<Notificacion> aviso(int i, const QString& vendedor, std::optional<QString> pedidoId, bool leida)
{
    return registro(Notificacion{.id = QStringLiteral("n%1").arg(i),
                                 .titulo = QStringLiteral("Luis registró una venta"),
                                 .detalle = QStringLiteral("Orden #%1 para Bodega Rosa · $10,00").arg(i),
                                 .fecha = kAhora,
                                 .pedido = std::move(pedidoId),
                                 .vendedor = vendedor,
                                 .leida = leida});
}

// The name is read as UTF-8 because it carries accents; the id is plain ASCII.
std::shared_ptr<Empleado> vendedor(const char* id, const char* nombre)
{
    return registro(Empleado{
        .id = QString::fromLatin1(id), .nombre = QString::fromUtf8(nombre), .rol = QStringLiteral("Vendedor")});
}

// A business with known badges: 3 orders in progress (and one delivered), 5 tasks for today.
struct Negocio : EntornoPrueba, ServiciosPrueba {
    // The bases are built in the order they are declared, so the clock is set to `kAhora` before
    // the Store and the services exist. With `conDatos` false the Store keeps no orders, tasks or
    // team from here.
    explicit Negocio(bool conDatos = true) : EntornoPrueba(kAhora)
    {
        if (!conDatos)
            return;
        store.equipo = {vendedor("v1", "Luis Pérez")};
        // p1, p2 and p3 are the three that the "Órdenes" badge counts; p4 is delivered and stays
        // out of it.
        store.pedidos = {pedido("p1", 1, EstadoPedido::preparando), pedido("p2", 2, EstadoPedido::enCamino),
                         pedido("p3", 3, EstadoPedido::preparando), pedido("p4", 4, EstadoPedido::entregado)};
        for (int i = 0; i < 5; ++i)
            store.tareas.push_back(tarea(i));
    }
};

// Writes each row as one line of text so that a whole sidebar can be compared at once: "OPERACIÓN
// / Vender" for a row that opens a group, "Órdenes (3)" for a badge, "Inicio *" for the selected
// row. A badge of 0 and an empty heading write nothing.
QStringList titulos(const std::vector<FilaSidebar>& filas)
{
    QStringList r;
    for (const auto& f : filas)
        r << (f.encabezado.isEmpty() ? QString() : f.encabezado + QStringLiteral(" / ")) + f.titulo
                 + (f.insignia ? QStringLiteral(" (%1)").arg(f.insignia) : QString())
                 + (f.seleccionada ? QStringLiteral(" *") : QString());
    return r;
}

// Looks only in the layer on top. The result is null when no layer is open or when the top one
// holds no notices, which is how the tests tell that the sheet has closed.
NotificacionesLista* listaAbierta(QWidget* contexto)
{
    const auto capas = capasAbiertas(contexto);
    return capas.isEmpty() ? nullptr : capas.last()->findChild<NotificacionesLista*>();
}

// The shell shown at 1280 × 800 with the notifications sheet open, and the sheet's scroll.
NotificacionesLista* abrirHojaNotificaciones(AdminShell& shell)
{
    shell.resize(1280, 800);
    shell.show();
    shell.abrirNotificaciones();
    // The sheet gets its size in this turn; callers read row rectangles and scroll ranges right
    // after.
    QCoreApplication::processEvents();
    return listaAbierta(&shell);
}

// Starts at `w` itself and climbs through its parents to the nearest scroll area, or gives null
// when there is none above it.
QScrollArea* scrollDe(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            return area;
    return nullptr;
}

// The row counts in the filtered list that the sheet shows, not in the Store's own list.
QModelIndex notificacion(NotificacionesLista* l, int fila) { return l->filas()->index(fila, 0); }

// A click on the painted notice, as the user taps it.
void tocarNotificacion(NotificacionesLista* l, int fila)
{
    // The rows are painted on one widget and are not widgets themselves, so the click goes to the
    // column, at the centre of the row's rectangle.
    QTest::mouseClick(l->columna(), Qt::LeftButton, {}, l->columna()->rectFila(fila).center());
}

} // namespace

// Each test builds its own business and shell, but the current section and the theme are objects
// shared by the whole program. They carry over from one test to the next unless `init` puts them
// back.
class TstShell : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }

    void prepararPrimerCuadro_data()
    {
        // How many times the callback answers "yes" before its first "no".
        QTest::addColumn<int>("pasos");
        QTest::newRow("sin tiempo") << 0;
        QTest::newRow("un paso") << 1;
        QTest::newRow("varios") << 5;
        QTest::newRow("todo") << 100000;
    }

    // Asks before every step and stops at the first "no": it runs while something else is still
    // under way and must not outlast it.
    void prepararPrimerCuadro()
    {
        QFETCH(int, pasos);
        // The callback counts its own call before it answers. With 5 steps allowed, calls 1 to 5
        // say yes and the sixth says no, so the total is 6, which is `pasos + 1`. The leading `::`
        // below is needed because this method hides the function of the same name.
        int preguntas = 0;
        ::prepararPrimerCuadro([&] { return ++preguntas <= pasos; });
        QVERIFY(preguntas >= 1);
        // A total within the limit means that no call was ever refused. Only the row of 100000 may
        // end that way; the small rows must reach their "no" and stop there.
        if (preguntas <= pasos)
            QVERIFY(pasos > 1000); // it ran out of work first
        else
            QCOMPARE(preguntas, pasos + 1);
    }

    void init()
    {
        // QtTest runs `init` before each test and each data row, so a section or theme left by the
        // row before cannot decide the next result.
        seccionActual().fijar(0);
        temaOscuro().fijar(false);
    }

    void listasFijas()
    {
        // Other tests in this class compare plain section numbers such as 3, 8 and 18, so adding,
        // removing or moving a section means going through those numbers too.
        QCOMPARE(int(seccionesDueno().size()), 19);
        QCOMPARE(int(seccionesVendedor().size()), 3);
        QCOMPARE(seccionesDueno()[kIndiceCatalogoEnLinea].titulo, QStringLiteral("Catálogo en línea"));
        QCOMPARE(seccionesDueno()[18].titulo, QStringLiteral("Ajustes"));
        // "Inicio" belongs to no group, so its trail starts with the application's name. The
        // others start with the name of their group.
        QCOMPARE(migas(seccionesDueno()[0]), (QStringList{QStringLiteral("Tendalia"), QStringLiteral("Inicio")}));
        QCOMPARE(migas(seccionesDueno()[3]), (QStringList{QStringLiteral("Operación"), QStringLiteral("Órdenes")}));
    }

    void catalogoEnLinea_data()
    {
        QTest::addColumn<bool>("conCuenta");
        QTest::addColumn<bool>("conVendedor");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<bool>("nubeLista");
        QTest::addColumn<bool>("esperado");
        // This row meets the four conditions. Each row below breaks exactly one of them, so a
        // failing row points at the condition that was not honoured.
        QTest::newRow("dueño en la nube") << true << false << false << true << true;
        QTest::newRow("sin cuenta") << false << false << false << true << false;
        QTest::newRow("vendedor") << true << true << false << true << false;
        QTest::newRow("demo") << true << false << true << true << false;
        QTest::newRow("sin cliente de la nube") << true << false << false << false << false;
    }

    void catalogoEnLinea()
    {
        QFETCH(bool, conCuenta);
        QFETCH(bool, conVendedor);
        QFETCH(bool, demo);
        QFETCH(bool, nubeLista);
        QFETCH(bool, esperado);
        EntornoPrueba entorno;
        CuentaService cuenta;
        // An account with default values is enough: the row turns on whether there is one, not on
        // what it holds.
        if (conCuenta)
            cuenta.cuenta = Cuenta{};
        if (conVendedor)
            cuenta.vendedor = vendedor("v1", "Luis");
        cuenta.enDemo = demo;
        QCOMPARE(mostrarCatalogoEnLinea(cuenta, nubeLista), esperado);
    }

    void sidebarDueno_data()
    {
        QTest::addColumn<bool>("catalogo");
        QTest::addColumn<int>("pendientes");
        QTest::addColumn<int>("alertas");
        QTest::addColumn<QStringList>("esperado");
        const QStringList resto = {QStringLiteral("Tablero"), QStringLiteral("Clientes")};
        // The heading appears only on the first row of each group, in capitals. These 18 rows and
        // "Ajustes" in the footer make up the owner's 19 sections.
        QTest::newRow("con catálogo, con insignias") << true << 3 << 5
                                                     << QStringList{QStringLiteral("Inicio *"),
                                                                    QStringLiteral("OPERACIÓN / Vender"),
                                                                    QStringLiteral("Catálogo en línea"),
                                                                    QStringLiteral("Órdenes (3)"),
                                                                    QStringLiteral("Tablero"),
                                                                    QStringLiteral("Clientes"),
                                                                    QStringLiteral("Alertas (5)"),
                                                                    QStringLiteral("Agenda"),
                                                                    QStringLiteral("INVENTARIO / Productos"),
                                                                    QStringLiteral("Categorías"),
                                                                    QStringLiteral("Movimientos"),
                                                                    QStringLiteral("Compras"),
                                                                    QStringLiteral("Proveedores"),
                                                                    QStringLiteral("ADMINISTRACIÓN / Finanzas"),
                                                                    QStringLiteral("Reportes"),
                                                                    QStringLiteral("Metas"),
                                                                    QStringLiteral("Comisiones"),
                                                                    QStringLiteral("Equipo")};
        // The same order as above with one row less, and counts of 0 that leave no "(0)" behind.
        QTest::newRow("sin catálogo, sin insignias") << false << 0 << 0
                                                     << QStringList{QStringLiteral("Inicio *"),
                                                                    QStringLiteral("OPERACIÓN / Vender"),
                                                                    QStringLiteral("Órdenes"),
                                                                    QStringLiteral("Tablero"),
                                                                    QStringLiteral("Clientes"),
                                                                    QStringLiteral("Alertas"),
                                                                    QStringLiteral("Agenda"),
                                                                    QStringLiteral("INVENTARIO / Productos"),
                                                                    QStringLiteral("Categorías"),
                                                                    QStringLiteral("Movimientos"),
                                                                    QStringLiteral("Compras"),
                                                                    QStringLiteral("Proveedores"),
                                                                    QStringLiteral("ADMINISTRACIÓN / Finanzas"),
                                                                    QStringLiteral("Reportes"),
                                                                    QStringLiteral("Metas"),
                                                                    QStringLiteral("Comisiones"),
                                                                    QStringLiteral("Equipo")};
    }

    void sidebarDueno()
    {
        QFETCH(bool, catalogo);
        QFETCH(int, pendientes);
        QFETCH(int, alertas);
        QFETCH(QStringList, esperado);
        DatosSidebar d;
        d.mostrarCatalogo = catalogo;
        d.pedidosPendientes = pendientes;
        d.alertas = alertas;
        // This is what puts "Reportar un problema" in the footer. The seller's test leaves it
        // unset and expects "Cerrar sesión" alone.
        d.puedeReportar = true;
        const ContenidoSidebar c = contenidoSidebar(d);
        QCOMPARE(titulos(c.filas), esperado);
        QCOMPARE(titulos(c.pie), (QStringList{QStringLiteral("Ajustes"), QStringLiteral("Reportar un problema"),
                                              QStringLiteral("Cerrar sesión")}));
        QVERIFY(c.lineaVendedor.isEmpty());
        // Indexes never shift: "Órdenes" is 3 and "Ajustes" 18 whether the catalogue is listed or not.
        for (const auto& f : c.filas)
            QCOMPARE(seccionesDueno()[std::size_t(f.indice)].titulo, f.titulo);
        // "Ajustes" sits in the footer, outside the loop above, so its index is checked by itself.
        QCOMPARE(c.pie[0].indice, 18);
    }

    void sidebarVendedor()
    {
        DatosSidebar d;
        d.vendedor = true;
        d.nombreVendedor = QStringLiteral("Luis Pérez");
        // Counts in the seller's list of three, where 1 is "Mis ventas"; hence the star on that
        // row.
        d.indice = 1;
        d.pedidosPendientes = 3; // never a badge on a seller's rows
        d.alertas = 5;
        const ContenidoSidebar c = contenidoSidebar(d);
        QCOMPARE(titulos(c.filas), (QStringList{QStringLiteral("Catálogo"), QStringLiteral("Mis ventas *"),
                                                QStringLiteral("Mis clientes")}));
        QCOMPARE(titulos(c.pie), QStringList{QStringLiteral("Cerrar sesión")});
        QCOMPARE(c.lineaVendedor, QStringLiteral("Luis Pérez · vendedor"));
        // The icon depends on the selection: the selected row takes the rounded drawing and the
        // unselected one below the outlined drawing.
        QCOMPARE(c.filas[1].icono, QStringLiteral("receipt_long_rounded"));
        QCOMPARE(c.filas[0].icono, QStringLiteral("grid_view_outlined"));
    }

    void avisoDeNube_data()
    {
        QTest::addColumn<QString>("estado");
        // The type travels as an int so that the column needs no metatype of its own.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("detalle");
        QTest::newRow("vacío") << QString() << int(AvisoNube::Tipo::ninguno) << QString();
        QTest::newRow("ok") << QStringLiteral("ok") << int(AvisoNube::Tipo::ninguno) << QString();
        QTest::newRow("host lookup") << QStringLiteral("error: host lookup failed") << int(AvisoNube::Tipo::sinConexion)
                                     << QString();
        // In capitals to hold the rule that the words of a connection failure are found whatever
        // their case.
        QTest::newRow("TIMED OUT") << QStringLiteral("error: TIMED OUT") << int(AvisoNube::Tipo::sinConexion)
                                   << QString();
        // An error that is not about the connection keeps its text for the user, without the
        // "error: " in front.
        QTest::newRow("rechazo") << QStringLiteral("error: 403 permiso denegado") << int(AvisoNube::Tipo::rechazado)
                                 << QStringLiteral("403 permiso denegado");
    }

    void avisoDeNube()
    {
        QFETCH(QString, estado);
        QFETCH(int, tipo);
        QFETCH(QString, detalle);
        const AvisoNube a = avisoNube(estado);
        QCOMPARE(int(a.tipo), tipo);
        QCOMPARE(a.detalle, detalle);
        // The title is checked only for the two kinds that show a notice; "ninguno" has none to
        // compare.
        if (a.tipo == AvisoNube::Tipo::sinConexion)
            QCOMPARE(a.titulo, QStringLiteral("Sin conexión"));
        if (a.tipo == AvisoNube::Tipo::rechazado)
            QCOMPARE(a.titulo, QStringLiteral("No se pudo guardar en la nube"));
    }

    void filasYInsigniasEnPantalla()
    {
        Negocio n;
        // The hook answers no, so the sidebar is built without "Catálogo en línea", and asking for
        // that row further down gives null.
        AdminShell shell(n.servicios(), {.mostrarCatalogoEnLinea = [] { return false; }});
        shell.resize(1280, 800);
        shell.show();
        ShellSidebar* s = shell.sidebar();
        QVERIFY(s->isVisible());
        QCOMPARE(s->fila(QStringLiteral("Órdenes"))->fila().insignia, 3);
        QCOMPARE(s->fila(QStringLiteral("Alertas"))->fila().insignia, 5);
        QVERIFY(!s->fila(QStringLiteral("Catálogo en línea")));
        // Operación, Inventario and Administración. "Inicio" stands above them without a heading.
        QCOMPARE(s->findChildren<TEtiqueta*>(QStringLiteral("encabezadoGrupo")).size(), 3);

        // A Store change while a section shows: the badges follow on the next turn.
        n.store.pedidos[0]->estado = EstadoPedido::entregado;
        // Changing a record through its pointer tells nobody, so the badges move only after the
        // notice that follows. One order delivered takes 3 to 2, and one task done takes 5 to 4.
        n.store.tareas[0]->hecha = true;
        n.store.notifyListeners({TipoRegistro::pedidos, TipoRegistro::tareas});
        QCoreApplication::processEvents();
        QCOMPARE(s->fila(QStringLiteral("Órdenes"))->fila().insignia, 2);
        QCOMPARE(s->fila(QStringLiteral("Alertas"))->fila().insignia, 4);

        // A tap on a row switches the section; the selected row follows.
        QTest::mouseClick(s->fila(QStringLiteral("Productos")), Qt::LeftButton);
        // The shared index changes during the click itself. The row's selection and the trail are
        // read after a turn of the event loop.
        QCOMPARE(seccionActual().valor(), 8);
        QCoreApplication::processEvents();
        QVERIFY(s->fila(QStringLiteral("Productos"))->fila().seleccionada);
        QCOMPARE(shell.findChild<ShellBarra*>()->migas(),
                 (QStringList{QStringLiteral("Inventario"), QStringLiteral("Productos")}));
        QVERIFY(shell.pantallaActual()->findChild<PageHeader*>());
    }

    void vendedorEnPantalla()
    {
        Negocio n;
        // Set before the shell is built, so that it starts with the seller's list and not the
        // owner's.
        n.cuenta.vendedor = n.store.equipo[0];
        AdminShell shell(n.servicios());
        shell.resize(1280, 800);
        shell.show();
        QCOMPARE(shell.sidebar()->filas().size(), 4); // three sections and "Cerrar sesión"
        QCOMPARE(shell.findChild<TEtiqueta*>(QStringLiteral("lineaVendedor"))->texto(),
                 QStringLiteral("Luis Pérez · vendedor"));
        QCOMPARE(shell.findChild<TEtiqueta*>(QStringLiteral("avatarLinea"))->texto(),
                 QStringLiteral("Vendedor · ") + n.store.negocio);
        // The wide bar and the phone bar may each have a bell, so the search goes through the
        // whole shell and not one bar.
        for (auto* b : shell.findChildren<BotonIcono*>(QStringLiteral("botonNotificaciones")))
            QVERIFY(!b->isVisible());
        // The index is a place in the list in force: 2 is "Mis clientes" for a seller and
        // "Catálogo en línea" for the owner.
        irA(QStringLiteral("Mis clientes"));
        QCOMPARE(seccionActual().valor(), 2);
        irA(QStringLiteral("Órdenes")); // not a seller's section
        QCOMPARE(seccionActual().valor(), 2);
    }

    // A new name for the user or the business is the workspace's own notice: the shell's avatar and the
    // home greeting follow it, and the screens that only show records are not woken.
    void nombresDelEspacioSinDespertarListas()
    {
        Negocio n;
        AdminShell shell(n.servicios(), {.mostrarCatalogoEnLinea = [] { return false; }});
        shell.resize(1280, 800);
        shell.show();
        // Screens are built on their first visit, so each one is visited here to have something to
        // check. "Compras" comes last and stays in sight while the other four are hidden.
        for (const char* t : {"Productos", "Alertas", "Proveedores", "Inicio"})
            irA(QString::fromUtf8(t));
        QCoreApplication::processEvents();
        irA(QStringLiteral("Compras"));
        QCoreApplication::processEvents();
        // A hidden screen does not redo its work when told of a change, it only marks its
        // `Refresco` as pending. A screen counts as woken when at least one of its own is pending.
        const auto despierta = [&shell](IdSeccion id) {
            const auto refrescos = shell.pantallaConstruida(id)->findChildren<Refresco*>();
            return std::any_of(refrescos.begin(), refrescos.end(), [](Refresco* r) { return r->pendiente(); });
        };
        // Nothing may be pending beforehand, or the checks after the notice could not tell what
        // caused it.
        QVERIFY(!despierta(IdSeccion::productos) && !despierta(IdSeccion::alertas) && !despierta(IdSeccion::proveedores)
                && !despierta(IdSeccion::inicio));

        n.store.usuario = QStringLiteral("Ana Rivas");
        n.store.negocio = QStringLiteral("Kiosco Sol");
        // Only the kind `espacio` is announced. Announcing the record kinds as well would wake the
        // lists and defeat the test.
        n.store.notifyListeners(TipoRegistro::espacio);
        QCoreApplication::processEvents();
        QVERIFY(despierta(IdSeccion::inicio)); // "Buenos días, Ana" when it shows again
        QVERIFY(!despierta(IdSeccion::productos));
        QVERIFY(!despierta(IdSeccion::alertas));
        QVERIFY(!despierta(IdSeccion::proveedores));
        QVERIFY(!despierta(IdSeccion::compras));
        // The avatar is part of the shell, which is in sight, so it changes within the turn. For
        // the owner the line is the business name alone, without the "Vendedor · " that a seller
        // sees.
        QCOMPARE(shell.findChild<TEtiqueta*>(QStringLiteral("avatarLinea"))->texto(), QStringLiteral("Kiosco Sol"));
    }

    // A business named in 100 characters: the names beside the avatar end in "…" and the bell and theme
    // buttons stay at the bar's right end.
    void nombreLargoEnLaBarra()
    {
        Negocio n;
        n.store.usuario = QStringLiteral("María Alejandra");
        // The phrase has 28 characters, so four of them make 112 and the cut leaves exactly 100.
        n.store.negocio = QStringLiteral("Inversiones y Distribuidora ").repeated(4).left(100);
        AdminShell shell(n.servicios());
        shell.resize(1280, 800);
        shell.show();
        QCoreApplication::processEvents();
        auto* barra = shell.findChild<ShellBarra*>();
        auto* linea = barra->findChild<TEtiqueta*>(QStringLiteral("avatarLinea"));
        // `texto` keeps the full name while `textoVisible` is what fits on screen, so the cut is a
        // matter of painting and the name itself is not lost.
        QCOMPARE(linea->texto(), n.store.negocio);
        QVERIFY(linea->textoVisible().endsWith(QChar(0x2026)));
        QVERIFY(linea->textoVisible().size() < n.store.negocio.size());
        // What is left of the buttons: the avatar and its names, never most of the bar.
        const int derecha = barra->botones.tema->geometry().right();
        QVERIFY2(barra->width() - derecha < 340, qPrintable(QString::number(barra->width() - derecha)));
        guardarImagen(&shell, QStringLiteral("shell-nombre-largo-claro-1280"));
    }

    void cambioA900_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("compacto");
        QTest::newRow("899") << 899 << true;
        QTest::newRow("900") << 900 << false;
    }

    void cambioA900()
    {
        QFETCH(int, ancho);
        QFETCH(bool, compacto);
        Negocio n;
        AdminShell shell(n.servicios());
        // Starts on the other side of the limit, at 900 for the row 899 and at 899 for the row
        // 900, so that the resize below really crosses it and the switch is tested in both
        // directions.
        shell.resize(ancho == 899 ? 900 : 899, 700);
        shell.show();
        shell.resize(ancho, 700);
        QCoreApplication::processEvents();
        QCOMPARE(shell.compacto(), compacto);
        // The sidebar and the wide bar go together, and the phone bar takes their place: the two
        // sets never show at once.
        QCOMPARE(shell.sidebar()->isVisible(), !compacto);
        QCOMPARE(shell.findChild<ShellBarra*>()->isVisible(), !compacto);
        QCOMPARE(shell.findChild<ShellBarraMovil*>()->isVisible(), compacto);
    }

    void irAConocidoYDesconocido_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("indice");
        QTest::newRow("Compras") << QStringLiteral("Compras") << 11;
        QTest::newRow("Catálogo en línea, aunque no se liste") << QStringLiteral("Catálogo en línea") << 2;
        // The name of a group, not of a section. The index 4 in this row and the two below is
        // "Tablero", where the test starts, so 4 stands for "did not move".
        QTest::newRow("desconocido") << QStringLiteral("Inventario") << 4;
        // Titles have to match exactly: a missing accent here, and a small first letter in the
        // next row, make them unknown.
        QTest::newRow("sin acento") << QStringLiteral("Ordenes") << 4;
        QTest::newRow("minúsculas") << QStringLiteral("compras") << 4;
    }

    void irAConocidoYDesconocido()
    {
        QFETCH(QString, titulo);
        QFETCH(int, indice);
        Negocio n;
        AdminShell shell(n.servicios(), {.mostrarCatalogoEnLinea = [] { return false; }});
        shell.resize(1280, 800);
        shell.show();
        // A starting point other than 0, so that staying put cannot be taken for a fall back to
        // "Inicio".
        irA(QStringLiteral("Tablero"));
        // Created after the first move, so it counts only the signal of the move under test: one
        // for a known title, none for an unknown one.
        QSignalSpy cambios(&seccionActual(), &SeccionActual::cambio);
        irA(titulo);
        QCOMPARE(seccionActual().valor(), indice);
        QCOMPARE(cambios.size(), indice == 4 ? 0 : 1);
        QCOMPARE(shell.findChild<ShellBarra*>()->migas().at(1), seccionesDueno()[std::size_t(indice)].titulo);
    }

    // Every section of both lists, reached by the title the user reads: the title names one id, the shell
    // shows that id's own screen, and the row carries that id's badge (3 orders waiting, 5 alerts).
    void seccionPorId_data()
    {
        // The section's title is the row's tag, which the test reads back with `currentDataTag`.
        // The tag therefore has to be the exact title, accents included.
        QTest::addColumn<bool>("vendedor");
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("pantalla");
        QTest::addColumn<int>("insignia");
        // The badge defaults to 0, so only "Órdenes" and "Alertas" give a number.
        const auto fila = [](const char* titulo, bool vendedor, IdSeccion id, const char* pantalla, int insignia = 0) {
            QTest::newRow(titulo) << vendedor << int(id) << QByteArray(pantalla) << insignia;
        };
        fila("Inicio", false, IdSeccion::inicio, "DashboardScreen");
        fila("Vender", false, IdSeccion::vender, "CatalogoScreen");
        fila("Catálogo en línea", false, IdSeccion::catalogoEnLinea, "CatalogoEnLineaScreen");
        fila("Órdenes", false, IdSeccion::ordenes, "PedidosScreen", 3);
        fila("Tablero", false, IdSeccion::tablero, "TableroScreen");
        fila("Clientes", false, IdSeccion::clientes, "ClientesScreen");
        fila("Alertas", false, IdSeccion::alertas, "AlertasScreen", 5);
        fila("Agenda", false, IdSeccion::agenda, "AgendaScreen");
        fila("Productos", false, IdSeccion::productos, "ProductosScreen");
        fila("Categorías", false, IdSeccion::categorias, "CategoriasScreen");
        fila("Movimientos", false, IdSeccion::movimientos, "MovimientosScreen");
        fila("Compras", false, IdSeccion::compras, "ComprasScreen");
        fila("Proveedores", false, IdSeccion::proveedores, "ProveedoresScreen");
        fila("Finanzas", false, IdSeccion::finanzas, "FinanzasScreen");
        fila("Reportes", false, IdSeccion::reportes, "ReportesScreen");
        fila("Metas", false, IdSeccion::metas, "MetasScreen");
        fila("Comisiones", false, IdSeccion::comisiones, "ComisionesScreen");
        fila("Equipo", false, IdSeccion::equipo, "EquipoScreen");
        fila("Ajustes", false, IdSeccion::ajustes, "AjustesScreen");
        // Several ids can share a class: this one and "Vender" both show `CatalogoScreen`, and
        // "Clientes" and "Mis clientes" both show `ClientesScreen`. That is why the test compares
        // the id as well as the class name.
        fila("Catálogo", true, IdSeccion::catalogo, "CatalogoScreen");
        fila("Mis ventas", true, IdSeccion::misVentas, "MisVentasScreen");
        fila("Mis clientes", true, IdSeccion::misClientes, "ClientesScreen");
    }

    void seccionPorId()
    {
        QFETCH(bool, vendedor);
        QFETCH(int, id);
        QFETCH(QByteArray, pantalla);
        QFETCH(int, insignia);
        const QString titulo = QString::fromUtf8(QTest::currentDataTag());
        Negocio n;
        if (vendedor)
            n.cuenta.vendedor = n.store.equipo[0];
        // Answers yes so that "Catálogo en línea" has a row. Otherwise the search for its badge at
        // the end would find none.
        AdminShell shell(n.servicios(), {.mostrarCatalogoEnLinea = [] { return true; }});
        QCOMPARE(idDeTitulo(titulo), std::optional<IdSeccion>(IdSeccion(id)));
        irA(titulo);
        // The id and the index are different things: the index is a position in the owner's or the
        // seller's list, and the id is read from the entry found there.
        const int indice = shell.indiceEnVigor();
        QCOMPARE(int(shell.seccionesEnVigor()[std::size_t(indice)].id), id);
        QCOMPARE(shell.seccionesEnVigor()[std::size_t(indice)].titulo, titulo);
        QWidget* w = shell.pantallaActual();
        QCOMPARE(shell.pantallaConstruida(IdSeccion(id)), w);
        QCOMPARE(QByteArray(w->metaObject()->className()), pantalla);
        const ContenidoSidebar c = shell.contenidoSidebar();
        // Stays empty until a row for the section is found, so a section missing from the sidebar
        // fails the comparison even when the badge expected is 0.
        std::optional<int> enFila;
        // The footer is searched too because "Ajustes" lives there. Its other rows are actions and
        // not sections, and the check on the type leaves them out.
        for (const auto* filas : {&c.filas, &c.pie})
            for (const FilaSidebar& f : *filas)
                if (f.tipo == FilaSidebar::Tipo::seccion && f.indice == indice)
                    enFila = f.insignia;
        QCOMPARE(enFila, std::optional<int>(insignia));
    }

    // A screen asks for a section by its constant; the shell that hosts it goes there in the list in force.
    void pantallaPideOtraSeccion_data()
    {
        QTest::addColumn<bool>("vendedor");
        QTest::addColumn<QString>("desde");
        // The object name of the button on the starting screen that asks for the other section.
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("llega");
        QTest::newRow("Comisiones → Equipo")
            << false << QStringLiteral("Comisiones") << QStringLiteral("agregarVendedor") << QStringLiteral("Equipo");
        QTest::newRow("Mis ventas → Catálogo")
            << true << QStringLiteral("Mis ventas") << QStringLiteral("nuevaVenta") << QStringLiteral("Catálogo");
    }

    void pantallaPideOtraSeccion()
    {
        QFETCH(bool, vendedor);
        QFETCH(QString, desde);
        QFETCH(QString, boton);
        QFETCH(QString, llega);
        Negocio n;
        if (vendedor)
            n.cuenta.vendedor = n.store.equipo[0];
        AdminShell shell(n.servicios());
        // No time for the change of screen, so that the button can be clicked right after
        // arriving.
        shell.duracionCambioMs = 0;
        shell.resize(1280, 800);
        shell.show();
        irA(desde);
        QApplication::processEvents();
        auto* b = shell.pantallaActual()->findChild<QPushButton*>(boton);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        // Read from the list in force, since the same number names another section for the owner
        // than for a seller.
        QCOMPARE(shell.seccionesEnVigor()[std::size_t(shell.indiceEnVigor())].titulo, llega);
    }

    void indiceFueraDeLista()
    {
        Negocio n;
        n.cuenta.vendedor = n.store.equipo[0];
        // 8 is "Productos" for the owner, but a seller has only the indexes 0 to 2.
        seccionActual().fijar(8);
        AdminShell shell(n.servicios());
        // The shell falls back to its first section for what it shows, and the shared value stays
        // at 8: being built does not rewrite it.
        QCOMPARE(shell.indiceEnVigor(), 0);
        QCOMPARE(seccionActual().valor(), 8);
        QCOMPARE(shell.findChild<ShellBarraMovil*>()->titulo(), QStringLiteral("Catálogo"));
    }

    void shellQueReemplazaAOtro()
    {
        Negocio n;
        n.cuenta.vendedor = n.store.equipo[0];
        // The new shell exists before the old one goes, as in a replacement on screen. The old
        // one's destruction must not take with it the new one's hold on `irA`; if it did, the
        // section below would stay at 0.
        auto viejo = std::make_unique<AdminShell>(n.servicios());
        AdminShell nuevo(n.servicios());
        viejo.reset();
        irA(QStringLiteral("Mis ventas"));
        QCOMPARE(seccionActual().valor(), 1);
    }

    void dialogoNube_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<bool>("conDetalle");
        // A refused connection counts as being offline, with no detail to show. The other row
        // carries an answer to be read, so it has one.
        QTest::newRow("sin conexión") << QStringLiteral("error: Connection refused") << QStringLiteral("Sin conexión")
                                      << false;
        QTest::newRow("rechazo") << QStringLiteral("error: 401 sesión vencida")
                                 << QStringLiteral("No se pudo guardar en la nube") << true;
    }

    void dialogoNube()
    {
        QFETCH(QString, estado);
        QFETCH(QString, titulo);
        QFETCH(bool, conDetalle);
        QWidget ventana;
        ventana.resize(1280, 800);
        ventana.show();
        int reintentos = 0;
        abrirAvisoNube(&ventana, avisoNube(estado), [&reintentos] { ++reintentos; });
        // Kept in a variable because the form is looked up inside this layer, the only one open.
        auto capas = capasAbiertas(&ventana);
        QCOMPARE(capas.size(), 1);
        auto* f = capas[0]->findChild<Formulario*>();
        QCOMPARE(f->titulo(), titulo);
        // The label exists only when there is a detail, so its presence is compared as a bool
        // before its text is read.
        auto* detalle = f->findChild<QLabel*>(QStringLiteral("detalleNube"));
        QCOMPARE(bool(detalle), conDetalle);
        if (detalle)
            QCOMPARE(detalle->text(), QStringLiteral("401 sesión vencida"));
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("nubeReintentar")), Qt::LeftButton);
        // One click asks for one retry. The notice closes by itself, and its layer is gone after
        // the next turn.
        QCOMPARE(reintentos, 1);
        QCoreApplication::processEvents();
        QVERIFY(capasAbiertas(&ventana).isEmpty());
    }

    void pantallasPerezosasYRegistro()
    {
        Negocio n;
        AdminShell shell(n.servicios());
        int hechas = 0;
        // Replaces the screen of "Productos" with a plain widget and counts how often the shell
        // asks for it. The factory receives the parent and creates the widget under it.
        shell.registrarPantalla(IdSeccion::productos, [&hechas](QWidget* p) {
            ++hechas;
            auto* w = new QWidget(p);
            w->setObjectName(QStringLiteral("productosDePrueba"));
            return w;
        });
        shell.resize(1280, 800);
        shell.show();
        QCOMPARE(hechas, 0);
        // Asking for the built screen gives null and does not build it, so this check leaves the
        // count at 0.
        QVERIFY(!shell.pantallaConstruida(IdSeccion::productos));
        irA(QStringLiteral("Productos"));
        QCOMPARE(hechas, 1);
        QCOMPARE(shell.pantallaActual()->objectName(), QStringLiteral("productosDePrueba"));
        irA(QStringLiteral("Inicio"));
        irA(QStringLiteral("Productos"));
        // Still 1 after leaving and coming back: the shell keeps the screen it built and shows the
        // same one.
        QCOMPARE(hechas, 1);
        QCOMPARE(shell.pantallaActual()->objectName(), QStringLiteral("productosDePrueba"));

        // A factory registered while its screen shows replaces it at once.
        shell.registrarPantalla(IdSeccion::productos, [](QWidget* p) {
            auto* w = new QWidget(p);
            w->setObjectName(QStringLiteral("productosNuevos"));
            return w;
        });
        // Read from the stack itself to show that the new widget is the page in view. The old one
        // must already be gone here, with no turn of the event loop in between.
        QCOMPARE(shell.findChild<QStackedWidget*>(QStringLiteral("pantallas"))->currentWidget()->objectName(),
                 QStringLiteral("productosNuevos"));
        QVERIFY(!shell.findChild<QWidget*>(QStringLiteral("productosDePrueba")));
    }

    // A section chosen again shows its screen as new, though the screen is kept: no search, filter, sort
    // or chart range of the last visit, the list at its top.
    void seccionDeNuevoEnSuInicio()
    {
        Negocio n;
        // Sixty products make a list longer than the window, so it can be scrolled. The price
        // follows the number, from 0 for "Pan 0" to 59 for "Pan 59". They are added before the
        // shell exists, so no notice is needed.
        for (int i = 0; i < 60; ++i) {
            auto p = std::make_shared<Producto>();
            p->id = QStringLiteral("pr%1").arg(i);
            p->nombre = QStringLiteral("Pan %1").arg(i);
            p->precioBase = i;
            n.store.productos.push_back(p);
        }
        AdminShell shell(n.servicios());
        shell.resize(1280, 800);
        shell.show();
        irA(QStringLiteral("Productos"));
        auto* productos = qobject_cast<ProductosScreen*>(shell.pantallaActual());
        QVERIFY(productos);
        QTest::keyClicks(productos->buscador(), QStringLiteral("PAN"));
        for (QAction* a : productos->menuOrden()->actions())
            if (a->text() == u"Mayor precio")
                a->trigger();
        productos->chips().front()->click(); // "Stock bajo"
        QCoreApplication::processEvents();
        productos->lista()->verticalScrollBar()->setValue(200);
        // Makes sure that the order and the filter were really changed; otherwise the return to
        // the defaults below would prove nothing.
        QCOMPARE(productos->filtro()->filtros().orden, productos::Orden::precio);
        QVERIFY(productos->filtro()->filtros().stockBajo);

        irA(QStringLiteral("Inicio"));
        auto* inicio = qobject_cast<DashboardScreen*>(shell.pantallaActual());
        QVERIFY(inicio);
        // Differs from the 30 days the screen must show when it is chosen again.
        inicio->setDias(7);
        irA(QStringLiteral("Alertas"));

        irA(QStringLiteral("Productos"));
        // The same object as before: the screen is reset and not rebuilt, so the pointers taken on
        // the first visit still hold.
        QCOMPARE(shell.pantallaActual(), productos);
        const productos::Filtros& f = productos->filtro()->filtros();
        QCOMPARE(productos->buscador()->text(), QString());
        QCOMPARE(f.busqueda, QString());
        QCOMPARE(f.orden, productos::Orden::nombre);
        QVERIFY(!f.stockBajo);
        QVERIFY(!f.transito);
        QVERIFY(!f.categoria);
        // Collects the orders that are ticked, to show that "Nombre" is ticked again and that
        // "Mayor precio" did not stay ticked beside it.
        QStringList marcadas;
        for (QAction* a : productos->menuOrden()->actions())
            if (a->isChecked())
                marcadas << a->text();
        QCOMPARE(marcadas, QStringList{QStringLiteral("Nombre")});
        QVERIFY(!productos->chips().front()->isChecked());
        // All sixty rows are back, so neither the search nor "Stock bajo" still filters the list.
        QCOMPARE(productos->filtro()->rowCount(), 60);
        QCOMPARE(productos->lista()->verticalScrollBar()->value(), 0);

        irA(QStringLiteral("Inicio"));
        QCOMPARE(shell.pantallaActual(), inicio);
        QCOMPARE(inicio->dias(), 30);

        irA(QStringLiteral("Proveedores"));
        auto* proveedores = qobject_cast<ProveedoresScreen*>(shell.pantallaActual());
        QTest::keyClicks(proveedores->buscador(), QStringLiteral("Dist"));
        irA(QStringLiteral("Movimientos"));
        auto* movimientos = qobject_cast<MovimientosScreen*>(shell.pantallaActual());
        movimientos->setFiltro(TipoMovimiento::salida);
        irA(QStringLiteral("Proveedores"));
        QCOMPARE(proveedores->buscador()->text(), QString());
        irA(QStringLiteral("Movimientos"));
        // An invalid value stands for no filter by type; a valid one would mean that the choice of
        // `salida` survived.
        QVERIFY(!movimientos->segmentos()->valor().isValid());

        // The agenda opens on today's week, whatever week was picked on the last visit.
        irA(QStringLiteral("Agenda"));
        auto* agenda = qobject_cast<AgendaScreen*>(shell.pantallaActual());
        QVERIFY(agenda);
        // Taken from the agenda before moving, so that the day it must return to is the one it
        // opened on.
        const FechaHora hoy = agenda->dia();
        agenda->semanaSiguiente();
        agenda->semanaSiguiente();
        QVERIFY(agenda->dia() != hoy);
        irA(QStringLiteral("Inicio"));
        irA(QStringLiteral("Agenda"));
        QCOMPARE(shell.pantallaActual(), agenda);
        QCOMPARE(agenda->dia(), hoy);
        QCOMPARE(agenda->tituloDia()->texto(), QStringLiteral("Hoy"));

        // The settings: what was typed and never saved, and the switches flipped, are gone; the fields
        // read the business again and the online catalogue's card asks for its link again.
        int enlaces = 0;
        // The real settings screen, with a stand-alone card for the catalogue that counts how
        // often it is created. That count shows how many times the card is made afresh.
        shell.registrarPantalla(IdSeccion::ajustes, [&n, &enlaces](QWidget* p) {
            auto catalogo = [&enlaces](QWidget* padre) -> QWidget* {
                ++enlaces;
                return new QWidget(padre);
            };
            return new AjustesScreen(n.store, n.cuenta, n.tasa, temaOscuro(), catalogo, p);
        });
        // Looks the field up on the current screen at each call, because the settings screen may
        // be another object after a second visit.
        const auto campo = [&shell](const char* nombre) {
            return shell.pantallaActual()->findChild<QLineEdit*>(QString::fromLatin1(nombre));
        };
        n.store.negocio = QStringLiteral("Abasto Rosa");
        irA(QStringLiteral("Ajustes"));
        QVERIFY(qobject_cast<AjustesScreen*>(shell.pantallaActual()));
        QCOMPARE(campo("negocio")->text(), QStringLiteral("Abasto Rosa"));
        // Typed over the name and never saved, so neither the Store nor the next visit may show
        // it.
        campo("negocio")->clear();
        QTest::keyClicks(campo("negocio"), QStringLiteral("Nombre sin guardar"));
        shell.pantallaActual()->findChild<TInterruptor*>(QStringLiteral("notificacion0"))->click();
        QVERIFY(!qobject_cast<AjustesScreen*>(shell.pantallaActual())->notificacion(0));
        irA(QStringLiteral("Inicio"));
        // Changed while the settings are hidden and without any notice, so the field can show it
        // only by reading the Store again on arrival.
        n.store.negocio = QStringLiteral("Abasto Rosa y Luis");
        irA(QStringLiteral("Ajustes"));
        auto* ajustes = qobject_cast<AjustesScreen*>(shell.pantallaActual());
        QVERIFY(ajustes);
        QCOMPARE(campo("negocio")->text(), QStringLiteral("Abasto Rosa y Luis"));
        QVERIFY(ajustes->notificacion(0));
        QVERIFY(ajustes->findChild<TInterruptor*>(QStringLiteral("notificacion0"))->isChecked());
        // One for each of the two visits to "Ajustes".
        QCOMPARE(enlaces, 2);
    }

    // Every section is as wide as the others: the board, whose columns scroll by themselves, keeps the
    // room the other sections' scroll bar takes, so its header ends where theirs does.
    void tableroTanAnchoComoLasDemas()
    {
        Negocio n;
        // Forty more orders, numbered 100 to 139, make "Órdenes" long enough to need its scroll
        // bar, the case in which the two widths could differ.
        for (int i = 0; i < 40; ++i)
            n.store.pedidos.push_back(pedido(qPrintable(QStringLiteral("x%1").arg(i)), 100 + i, EstadoPedido::nuevo));
        AdminShell shell(n.servicios());
        shell.resize(1280, 800);
        shell.show();
        // The right end of the current screen's header in the shell's coordinates, so that two
        // screens with different layouts inside can be compared.
        auto derecha = [&shell] {
            auto* h = shell.pantallaActual()->findChild<PageHeader*>();
            return h->mapTo(&shell, QPoint(h->width(), 0)).x();
        };
        irA(QStringLiteral("Órdenes"));
        QCoreApplication::processEvents();
        const int ordenes = derecha();
        irA(QStringLiteral("Tablero"));
        QCoreApplication::processEvents();
        QCOMPARE(derecha(), ordenes);
    }

    // The figures of one row of any section are as tall as each other, whether or not each has a hint
    // under its value.
    void cifrasDeUnaFilaIgualDeAltas_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::newRow("1280") << 1280;
        QTest::newRow("420") << 420;
    }
    void cifrasDeUnaFilaIgualDeAltas()
    {
        QFETCH(int, ancho);
        EntornoPrueba entorno(kAhora);
        // The demo data fills the sections, so their figures are measured with values and hints in
        // place.
        ServiciosPrueba s({.semilla = Store::Semilla::demo});
        AdminShell shell(s.servicios());
        shell.resize(ancho, 820);
        shell.show();
        for (const auto& seccion : seccionesDueno()) {
            irA(seccion.titulo);
            QCoreApplication::processEvents();
            // Tiles with the same parent and the same y are taken as one row. The first one met
            // sets the height, and the others of that row must equal it.
            QMap<std::pair<QWidget*, int>, int> altoDeFila;
            for (StatTile* t : shell.pantallaActual()->findChildren<StatTile*>()) {
                // A hidden tile has no place in a row, and its old position could pair it with the
                // wrong one.
                if (!t->isVisible())
                    continue;
                const std::pair<QWidget*, int> fila{t->parentWidget(), t->y()};
                if (!altoDeFila.contains(fila))
                    altoDeFila.insert(fila, t->height());
                QVERIFY2(altoDeFila.value(fila) == t->height(),
                         qPrintable(seccion.titulo + QStringLiteral(": ") + t->objectName()));
            }
        }
    }

    // Switching again, or closing the shell, while a screen is still fading in.
    void cambioDuranteLaTransicion()
    {
        Negocio n;
        // Turned on only for this test, which needs a fade that is still running. It is shared by
        // the whole program, so it is turned off again at the end.
        animarVistas = true;
        {
            // The inner block destroys the shell while the last fade may still be running, which
            // is the second half of what is tested.
            AdminShell shell(n.servicios());
            shell.resize(1280, 800);
            shell.show();
            irA(QStringLiteral("Alertas"));
            // The fade works through a graphics effect on the screen, so having one shows that the
            // transition has begun and not ended.
            QVERIFY(shell.pantallaActual()->graphicsEffect());
            // Leaves and returns before the first fade of "Alertas" is over, so the same screen
            // gets a second fade on top of an unfinished one.
            irA(QStringLiteral("Órdenes"));
            irA(QStringLiteral("Alertas"));
            QCoreApplication::processEvents();
        }
        animarVistas = false;
    }

    void cajon()
    {
        Negocio n;
        bool salio = false;
        AdminShell shell(n.servicios(), {.cerrarSesion = [&salio] { salio = true; }});
        // 800 lies under the limit of 900, so the sidebar is hidden and the menu button is the way
        // to the sections.
        shell.resize(800, 700);
        shell.show();
        QVERIFY(shell.compacto());
        QTest::mouseClick(shell.findChild<BotonIcono*>(QStringLiteral("botonMenu")), Qt::LeftButton);
        // Not null only while the drawer is open, which is what the checks after each tap rely on.
        QVERIFY(shell.sidebarCajon());
        QTest::mouseClick(shell.sidebarCajon()->fila(QStringLiteral("Clientes")), Qt::LeftButton);
        QVERIFY(!shell.sidebarCajon());
        QCOMPARE(seccionActual().valor(), 5);
        QCOMPARE(shell.findChild<ShellBarraMovil*>()->titulo(), QStringLiteral("Clientes"));
        shell.abrirCajon();
        // An action and not a section: it calls the hook given to the shell and closes the drawer
        // as a section does.
        QTest::mouseClick(shell.sidebarCajon()->fila(QStringLiteral("Cerrar sesión")), Qt::LeftButton);
        QVERIFY(salio);
        QVERIFY(!shell.sidebarCajon());
        QCoreApplication::processEvents();
    }

    void botonTema()
    {
        Negocio n;
        AdminShell shell(n.servicios());
        shell.resize(1280, 800);
        shell.show();
        auto* tema = shell.findChild<ShellBarra*>()->botones.tema;
        // The tip names the mode that a click leads to, not the one in force. In the light theme
        // it says "Modo oscuro", and after the click "Modo claro" with a sun.
        QCOMPARE(tema->toolTip(), QStringLiteral("Modo oscuro"));
        QTest::mouseClick(tema, Qt::LeftButton);
        QVERIFY(temaOscuro().valor());
        QCOMPARE(tema->toolTip(), QStringLiteral("Modo claro"));
        QCOMPARE(tema->icono(), QStringLiteral("wb_sunny_outlined"));
    }

    // ---- Notifications sheet ------------------------------------------------------------------------

    void resumen_data()
    {
        QTest::addColumn<int>("nuevas");
        QTest::addColumn<QString>("texto");
        // One sale has its own wording in the singular, and zero replaces the sentence altogether
        // instead of saying "0 ventas".
        QTest::newRow("0") << 0 << QStringLiteral("Estás al día");
        QTest::newRow("1") << 1 << QStringLiteral("1 venta nueva de tus vendedores");
        QTest::newRow("3") << 3 << QStringLiteral("3 ventas nuevas de tus vendedores");
    }

    void resumen()
    {
        QFETCH(int, nuevas);
        QFETCH(QString, texto);
        QCOMPARE(resumenNotificaciones(nuevas), texto);
    }

    void notificacionesVacias()
    {
        Negocio n(false);
        AdminShell shell(n.servicios());
        shell.resize(1280, 800);
        shell.show();
        shell.abrirNotificaciones();
        NotificacionesLista* l = listaAbierta(&shell);
        QVERIFY(l);
        QCOMPARE(l->findChild<TEtiqueta*>(QStringLiteral("resumenNotificaciones"))->texto(),
                 QStringLiteral("Estás al día"));
        // `isHidden` reads the button's own state, so the answer does not depend on whether the
        // sheet around it is on screen.
        QVERIFY(l->botonMarcarTodas()->isHidden());
        QVERIFY(l->findChild<EmptyState*>(QStringLiteral("notificacionesVacio")));
        // Without alerts the text carries no number; with five it ends in "(5)", as the next test
        // shows.
        QCOMPARE(l->botonAlertas()->text(), QStringLiteral("Alertas del negocio"));
        cerrarDialogos(&shell);
    }

    void notificacionesMarcarYAbrir()
    {
        Negocio n;
        // The first three are unread and each is a case: 0 leads to an order that exists, 1 comes
        // from a seller who is not in the team, and 2 leads to an order that is not in the Store.
        // The rest are read and lead nowhere.
        for (int i = 0; i < 45; ++i)
            n.store.notificaciones.push_back(aviso(i, i == 1 ? QStringLiteral("v9") : QStringLiteral("v1"),
                                                   i == 0   ? std::optional<QString>(QStringLiteral("p2"))
                                                   : i == 2 ? std::optional<QString>(QStringLiteral("borrado"))
                                                            : std::nullopt,
                                                   i >= 3));
        QString abierto;
        AdminShell shell(n.servicios(), {.abrirPedido = [&abierto](QWidget*, const Pedido& p) { abierto = p.id; }});
        shell.resize(1280, 800);
        shell.show();
        auto* boton = shell.findChild<ShellBarra*>()->botones.alertas;
        QCOMPARE(boton->insignia(), 3);
        QTest::mouseClick(boton, Qt::LeftButton);
        NotificacionesLista* l = listaAbierta(&shell);
        QVERIFY(l);
        // The sheet lists 30 of the 45 notices, while the badge and the summary count the unread
        // ones in the whole Store.
        QCOMPARE(l->filas()->rowCount(), 30);
        QCOMPARE(l->findChild<TEtiqueta*>(QStringLiteral("resumenNotificaciones"))->texto(),
                 QStringLiteral("3 ventas nuevas de tus vendedores"));
        QCOMPARE(l->botonAlertas()->text(), QStringLiteral("Alertas del negocio (5)"));
        // The seller v9 has no name to take initials from, so "?" stands in their place. "Luis
        // Pérez" gives "LP".
        QCOMPARE(letrasIniciales(notificacion(l, 1).data(NotificacionesRasgos::rolVendedor).toString()),
                 QStringLiteral("?"));
        QCOMPARE(letrasIniciales(notificacion(l, 0).data(NotificacionesRasgos::rolVendedor).toString()),
                 QStringLiteral("LP"));

        // An order that was deleted: read, and the form stays open, the row shown read.
        tocarNotificacion(l, 2);
        // The record is marked during the click. The row and the badge follow after a turn of the
        // event loop.
        QVERIFY(n.store.notificaciones[2]->leida);
        QCoreApplication::processEvents();
        QCOMPARE(listaAbierta(&shell), l);
        QVERIFY(notificacion(l, 2).data(NotificacionesRasgos::rolLeida).toBool());
        // The dot of an unread notice has an empty rectangle once the notice is read, so nothing
        // is painted there.
        QVERIFY(NotificacionesPintor::geometria(l->columna()->width(), notificacion(l, 2)).punto.isEmpty());
        QCOMPARE(boton->insignia(), 2);
        QVERIFY(abierto.isEmpty());

        // An order that exists: read, the form closes and the order opens.
        tocarNotificacion(l, 0);
        QVERIFY(n.store.notificaciones[0]->leida);
        QCOMPARE(abierto, QStringLiteral("p2"));
        QCoreApplication::processEvents();
        QVERIFY(!listaAbierta(&shell));

        // "Marcar todas como leídas" marks all 45, not only the 30 shown.
        n.store.notificaciones[40]->leida = false;
        shell.abrirNotificaciones();
        // The earlier sheet has closed, so the old pointer may not be used; this is the list of
        // the new one.
        l = listaAbierta(&shell);
        QTest::mouseClick(l->botonMarcarTodas(), Qt::LeftButton);
        QCOMPARE(n.store.notificacionesNuevas(), 0);
        QCoreApplication::processEvents();
        QVERIFY(l->botonMarcarTodas()->isHidden());

        // The alerts button closes the form and goes to "Alertas".
        QTest::mouseClick(l->botonAlertas(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!listaAbierta(&shell));
        QCOMPARE(seccionActual().valor(), 6);
        QVERIFY(qobject_cast<AlertasScreen*>(shell.pantallaActual()));
    }

    // The sheet's list: the first 30 of the Store's notices, in its order, following it.
    void notificacionesModelo()
    {
        Negocio n;
        // One notice more than the sheet shows, so that removing rows has something to bring in.
        for (int i = 0; i < 31; ++i)
            n.store.notificaciones.push_back(aviso(i, i == 1 ? QStringLiteral("v9") : QStringLiteral("v1"),
                                                   i == 0 ? std::optional<QString>(QStringLiteral("p2")) : std::nullopt,
                                                   i >= 2));
        NotificacionesModel modelo(n.store);
        NotificacionesFiltro filtro;
        filtro.setSourceModel(&modelo);
        // Watches the filter from here on and reports as a test failure each signal or index that
        // breaks the rules of Qt's item models, during the insertion and the removal too.
        QAbstractItemModelTester probador(&filtro, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<int> roles{rolId, NotificacionesRasgos::rolVendedor, NotificacionesRasgos::rolLeida,
                               NotificacionesRasgos::rolHace, NotificacionesRasgos::rolPedido};
        // One line per row, with the roles in the order given above. Row 0 reads "n0 | Luis Pérez
        // | false | ahora | p2", and row 1 has "?" for its seller and nothing after the last bar.
        QStringList esperadas;
        for (int i = 0; i < 30; ++i)
            esperadas << QStringLiteral("n%1 | %2 | %3 | ahora | %4")
                             .arg(i)
                             .arg(i == 1 ? QStringLiteral("?") : QStringLiteral("Luis Pérez"))
                             .arg(i >= 2 ? QStringLiteral("true") : QStringLiteral("false"))
                             .arg(i == 0 ? QStringLiteral("p2") : QString());
        QCOMPARE(volcarModelo(filtro, roles), esperadas);

        // A new notice at the head pushes the last one shown out; two gone let the next ones in.
        n.store.notificaciones.insert(n.store.notificaciones.begin(),
                                      aviso(99, QStringLiteral("v1"), std::nullopt, false));
        n.store.notifyListeners(TipoRegistro::notificaciones);
        QCOMPARE(filtro.rowCount(), 30);
        QCOMPARE(filtro.index(0, 0).data(rolId).toString(), QStringLiteral("n99"));
        // n99 takes row 0 and n0 to n28 fill rows 1 to 29, so n29 drops out.
        QCOMPARE(filtro.index(29, 0).data(rolId).toString(), QStringLiteral("n28"));
        // Takes out n99 and n0. What is left runs from n1 to n30, exactly 30 notices, so both n29
        // and n30 come into the list.
        n.store.notificaciones.erase(n.store.notificaciones.begin(), n.store.notificaciones.begin() + 2);
        n.store.notifyListeners(TipoRegistro::notificaciones);
        QCOMPARE(filtro.rowCount(), 30);
        QCOMPARE(filtro.index(0, 0).data(rolId).toString(), QStringLiteral("n1"));
        QCOMPARE(filtro.index(29, 0).data(rolId).toString(), QStringLiteral("n30"));
    }

    // Marking every notice read, or one whose order is gone, leaves the sheet where the user was.
    void marcarNoMueveLaHoja_data()
    {
        QTest::addColumn<int>("fila"); // -1: "Marcar todas como leídas"
        QTest::newRow("marcar todas") << -1;
        QTest::newRow("una fila") << 12;
    }
    void marcarNoMueveLaHoja()
    {
        QFETCH(int, fila);
        Negocio n;
        // Notices with no order, so a tap marks them read and the sheet stays open.
        for (int i = 0; i < 30; ++i)
            n.store.notificaciones.push_back(aviso(i, QStringLiteral("v1"), std::nullopt, false));
        AdminShell shell(n.servicios());
        NotificacionesLista* l = abrirHojaNotificaciones(shell);
        QVERIFY(l);
        QScrollArea* area = scrollDe(l);
        QVERIFY(area);
        QScrollBar* barra = area->verticalScrollBar();
        QVERIFY(barra->maximum() > 0);
        // Puts the row 100 pixels below the top of the view, where it can be clicked, and leaves
        // the sheet scrolled away from its start.
        if (fila >= 0)
            barra->setValue(l->columna()->mapTo(area->widget(), l->columna()->rectFila(fila).topLeft()).y() - 100);
        // Read back and not assumed, because the scroll bar limits the value to its own range.
        const int antes = barra->value();
        if (fila < 0)
            QTest::mouseClick(l->botonMarcarTodas(), Qt::LeftButton);
        else
            tocarNotificacion(l, fila);
        // Two turns, so that what the first one queues has also run before the position is
        // compared.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Marking all leaves none unread; tapping one row leaves 29 of the 30.
        QCOMPARE(n.store.notificacionesNuevas(), fila < 0 ? 0 : 29);
        QCOMPARE(barra->value(), antes);
        cerrarDialogos(&shell);
    }

    // The notices from the keyboard: the down arrow walks them and brings the focused one into the
    // sheet's sight; Enter, Return or Space taps it, as a click does.
    void notificacionesConTeclas_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("toca");
        QTest::newRow("return") << int(Qt::Key_Return) << true;
        QTest::newRow("enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("espacio") << int(Qt::Key_Space) << true;
        QTest::newRow("otra tecla") << int(Qt::Key_A) << false;
    }
    void notificacionesConTeclas()
    {
        QFETCH(int, tecla);
        QFETCH(bool, toca);
        // Row 25 of 30 lies far down the list, and it is the only one with an order, so the order
        // that opens also tells which row was tapped.
        constexpr int kFila = 25;
        Negocio n;
        for (int i = 0; i < 30; ++i)
            n.store.notificaciones.push_back(
                aviso(i, QStringLiteral("v1"), i == kFila ? std::optional<QString>(QStringLiteral("p2")) : std::nullopt,
                      false));
        QString abierto;
        AdminShell shell(n.servicios(), {.abrirPedido = [&abierto](QWidget*, const Pedido& p) { abierto = p.id; }});
        NotificacionesLista* l = abrirHojaNotificaciones(shell);
        QVERIFY(l);
        QScrollArea* area = scrollDe(l);
        QVERIFY(area);
        // Focus that arrives by Tab starts on row 0, so 25 presses of Down end on row 25.
        l->columna()->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < kFila; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(l->columna()->filaFoco(), kFila);
        // The row's rectangle in the coordinates of the visible area. Containing it whole means
        // that the sheet scrolled along with the focus.
        const QRect enHoja(l->columna()->mapTo(area->viewport(), l->columna()->rectFila(kFila).topLeft()),
                           l->columna()->rectFila(kFila).size());
        QVERIFY(area->viewport()->rect().contains(enHoja));
        // Sent to whichever widget has the focus, as a real key would be. The letter A must
        // neither mark the notice nor open its order.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla));
        QCOMPARE(n.store.notificaciones[kFila]->leida, toca);
        QCOMPARE(abierto, toca ? QStringLiteral("p2") : QString());
        cerrarDialogos(&shell);
    }

    // ---- Alerts screen ------------------------------------------------------------------------------

    void alertasNiveles()
    {
        // Only the level and the section vary; the texts and the icon play no part in the counts.
        const auto a = [](NivelAlerta nivel, const char* seccion) {
            return Alerta{QStringLiteral("t"), QStringLiteral("d"), nivel, QStringLiteral("inventory_2"),
                          QString::fromUtf8(seccion)};
        };
        const ContenidoAlertas c = contenidoAlertas(
            {a(NivelAlerta::critica, "Productos"), a(NivelAlerta::critica, "Órdenes"), a(NivelAlerta::aviso, "Compras"),
             a(NivelAlerta::info, "Agenda"), a(NivelAlerta::info, "Agenda"), a(NivelAlerta::info, "Agenda")});
        // In the order critical, notice, reminder: two, one and three of the six alerts.
        QCOMPARE(c.cuentas, (std::array<int, 3>{2, 1, 3}));
        QCOMPARE(aspectoNivel(NivelAlerta::critica).etiqueta, QStringLiteral("Crítica"));
        QCOMPARE(aspectoNivel(NivelAlerta::aviso).tituloCuenta, QStringLiteral("Avisos"));
        QCOMPARE(aspectoNivel(NivelAlerta::info).tituloCuenta, QStringLiteral("Recordatorios"));
        // A level names entries of the palette and not fixed colours, so it can follow the theme.
        QCOMPARE(aspectoNivel(NivelAlerta::info).colores, (TPar{&TPalette::info, &TPalette::infoSuave}));
    }

    void alertasPantalla()
    {
        Negocio n;
        // An order still new after an hour (critical, "Órdenes") and a product out of stock ("Productos").
        n.store.pedidos[0]->estado = EstadoPedido::nuevo;
        // One hour in microseconds is 3,600,000,000, more than a 32-bit int can hold, hence the
        // `LL`.
        n.store.pedidos[0]->fecha = FechaHora::desdeMicros(kAhora.micros() - 60LL * 60 * 1000000);
        auto prod = std::make_shared<Producto>();
        prod->id = QStringLiteral("x");
        prod->nombre = QStringLiteral("Harina");
        prod->stock = 0;
        prod->min = 5;
        n.store.productos.push_back(prod);
        AdminShell shell(n.servicios());
        shell.resize(1280, 900);
        shell.show();
        irA(QStringLiteral("Alertas"));
        auto* pantalla = qobject_cast<AlertasScreen*>(shell.pantallaActual());
        QVERIFY(pantalla);
        const auto alertas = n.store.alertas();
        QCOMPARE(pantalla->columna()->cantidad(), int(alertas.size()));
        // Counted from the Store's own alerts so that the tile is compared with the data. At least
        // two are expected: the late order and the product without stock.
        int criticas = 0;
        for (const auto& a : alertas)
            criticas += a.nivel == NivelAlerta::critica;
        QVERIFY(criticas >= 2);
        QCOMPARE(pantalla->tile(NivelAlerta::critica)->etiquetaValor()->texto(), QString::number(criticas));
        // The five tasks for today; the order and the product do not count as reminders.
        QCOMPARE(pantalla->tile(NivelAlerta::info)->etiquetaValor()->texto(), QStringLiteral("5"));
        const auto pill = [pantalla] { return pantalla->conNivel(); };
        QVERIFY(pill());
        QCOMPARE(shell.sidebar()->fila(QStringLiteral("Alertas"))->fila().insignia, int(alertas.size()));

        // Each card taps where it is painted.
        int stock = -1;
        int orden = -1;
        // Finds the two cards by the section they lead to, so the test does not depend on how the
        // alerts are sorted. An index still at -1 means that the card is missing.
        for (std::size_t i = 0; i < pantalla->contenido().alertas.size(); ++i) {
            if (pantalla->contenido().alertas[i].seccion == QStringLiteral("Productos"))
                stock = int(i);
            if (pantalla->contenido().alertas[i].seccion == QStringLiteral("Órdenes"))
                orden = int(i);
        }
        QVERIFY(stock >= 0 && orden >= 0);
        ColumnaTarjetas* columna = pantalla->columna();
        // The click lands in the middle of the painted card, and the section it leads to is the
        // order's, 3. The product's card leads to 8.
        QTest::mouseClick(columna, Qt::LeftButton, {}, columna->rectFila(orden).center());
        QCOMPARE(seccionActual().valor(), 3);
        irA(QStringLiteral("Alertas"));
        QTest::mouseClick(columna, Qt::LeftButton, {}, columna->rectFila(stock).center());
        QCOMPARE(seccionActual().valor(), 8);
        // From the keyboard as a focused card: Tab reaches the first card, Down the next, Enter taps.
        irA(QStringLiteral("Alertas"));
        shell.activateWindow();
        // Keyboard focus needs an active window, and activation may take a moment on some
        // platforms, so the test waits for it.
        QVERIFY(QTest::qWaitForWindowActive(&shell));
        columna->setFocus(Qt::TabFocusReason);
        QCOMPARE(columna->filaFoco(), 0);
        // Down moves one card at a time from card 0, so `orden` presses end on the order's card.
        for (int i = 0; i < orden; ++i)
            QTest::keyClick(columna, Qt::Key_Down);
        QCOMPARE(columna->filaFoco(), orden);
        QTest::keyClick(columna, Qt::Key_Return);
        QCOMPARE(seccionActual().valor(), 3);

        // Narrow: no level pill.
        irA(QStringLiteral("Alertas"));
        shell.resize(800, 900);
        QCoreApplication::processEvents();
        QVERIFY(!pill());
    }

    // The sidebar is in sight and keeps its badge up to date, while a hidden screen puts off its
    // work until it shows again. The test follows both through the same change.
    void pantallaOcultaNoRecalcula()
    {
        Negocio n;
        AdminShell shell(n.servicios());
        shell.resize(1280, 800);
        shell.show();
        irA(QStringLiteral("Alertas"));
        auto* pantalla = qobject_cast<AlertasScreen*>(shell.pantallaActual());
        QCOMPARE(pantalla->columna()->cantidad(), 5);
        irA(QStringLiteral("Órdenes"));
        n.store.tareas[0]->hecha = true;
        n.store.tareas[1]->hecha = true;
        n.store.notifyListeners({TipoRegistro::tareas});
        QCoreApplication::processEvents();
        // The badge follows at once; the hidden screen only remembers that it is stale.
        QCOMPARE(shell.sidebar()->fila(QStringLiteral("Alertas"))->fila().insignia, 3);
        QVERIFY(pantalla->refresco()->pendiente());
        // The hidden screen still holds the five old alerts, while the Store has three by now.
        QCOMPARE(int(pantalla->contenido().alertas.size()), 5);
        irA(QStringLiteral("Alertas"));
        QCoreApplication::processEvents();
        QCOMPARE(shell.pantallaActual(), pantalla);
        // Coming back clears the pending work: two tasks done, so 5 - 2 = 3 cards.
        QCOMPARE(pantalla->columna()->cantidad(), 3);
        QCOMPARE(pantalla->tile(NivelAlerta::info)->etiquetaValor()->texto(), QStringLiteral("3"));
        // And back to five: the kept cards are filled again.
        n.store.tareas[0]->hecha = false;
        n.store.tareas[1]->hecha = false;
        n.store.notifyListeners({TipoRegistro::tareas});
        QCoreApplication::processEvents();
        QCOMPARE(pantalla->columna()->cantidad(), 5);
    }

    // The alerts that the clock alone brings: an order 40 minutes old passes the 45-minute mark while
    // nothing in the Store changes. The screen, the sidebar's badge and the notifications sheet all
    // show it at the app clock's next minute.
    void alertasSiguenAlMinuto()
    {
        Negocio n(false);
        n.store.pedidos = {pedido("p1", 1001, EstadoPedido::nuevo)};
        // Five minutes short of the mark, so there is no alert yet and the three counts start at
        // zero.
        n.store.pedidos[0]->fecha = FechaHora::desdeMicros(kAhora.micros() - 40LL * FechaHora::microsPorMinuto);
        AdminShell shell(n.servicios());
        shell.resize(1280, 800);
        shell.show();
        irA(QStringLiteral("Alertas"));
        auto* pantalla = qobject_cast<AlertasScreen*>(shell.pantallaActual());
        QVERIFY(pantalla);
        shell.abrirNotificaciones();
        NotificacionesLista* hoja = listaAbierta(&shell);
        QVERIFY(hoja);
        QCoreApplication::processEvents();
        QCOMPARE(pantalla->tile(NivelAlerta::critica)->etiquetaValor()->texto(), QStringLiteral("0"));
        QCOMPARE(shell.sidebar()->fila(QStringLiteral("Alertas"))->fila().insignia, 0);
        QCOMPARE(hoja->botonAlertas()->text(), QStringLiteral("Alertas del negocio"));

        // 40 + 6 = 46 minutes, just past the 45. Only the application's clock moves, and no record
        // is touched or announced.
        fecha::avanzar(6 * FechaHora::microsPorMinuto);
        // Fires the minute timer by hand, so the test does not wait for a real minute. Without it
        // nothing would tell the screen, the badge and the sheet that time has passed.
        QMetaObject::invokeMethod(&n.reloj.temporizador, "timeout");
        QCoreApplication::processEvents();
        QCOMPARE(n.store.alertas().size(), std::size_t(1));
        QCOMPARE(pantalla->tile(NivelAlerta::critica)->etiquetaValor()->texto(), QStringLiteral("1"));
        QCOMPARE(pantalla->columna()->cantidad(), 1);
        QCOMPARE(pantalla->contenido().alertas.front().titulo, QStringLiteral("Orden #1001 sin preparar"));
        QCOMPARE(shell.sidebar()->fila(QStringLiteral("Alertas"))->fila().insignia, 1);
        QCOMPARE(hoja->botonAlertas()->text(), QStringLiteral("Alertas del negocio (1)"));
        cerrarDialogos(&shell);
    }

    void alertasVacias()
    {
        Negocio n(false);
        // The screen alone, without a shell and never shown, which is why the checks use
        // `isHidden` and not `isVisible`.
        AlertasScreen pantalla(n.store, n.reloj);
        QVERIFY(!pantalla.vacio()->isHidden());
        QVERIFY(pantalla.columna()->isHidden());
        QCOMPARE(pantalla.vacio()->objectName(), QStringLiteral("alertasVacio"));
        for (NivelAlerta nivel : {NivelAlerta::critica, NivelAlerta::aviso, NivelAlerta::info})
            QCOMPARE(pantalla.tile(nivel)->etiquetaValor()->texto(), QStringLiteral("0"));
    }

    // ---- Pictures -----------------------------------------------------------------------------------

    // Alertas, Compras and the notifications sheet with names of 100 characters, light and dark, wide
    // and narrow.
    void galeriaNombresLargos_data() { filasDeGaleria(); }
    // The columns `ancho`, `alto` and `oscuro` that are fetched here come from `filasDeGaleria`.
    void galeriaNombresLargos()
    {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        QFETCH(bool, oscuro);
        EntornoPrueba entorno(kAhora);
        ServiciosPrueba s({.semilla = Store::Semilla::demo});
        Store& store = s.store;
        const QString largo = QStringLiteral("Distribuidora de Víveres y Productos de Limpieza Hermanos Rodríguez "
                                             "del Centro de Caracas y Miranda, C.A.")
                                  .left(100);
        // Shows that the phrase was long enough to fill the 100 characters after the cut; a
        // shorter one would pass through `left` unchanged.
        QCOMPARE(largo.size(), 100);
        // The names change before the shell is built, so its screens read them from the start and
        // no notice is needed.
        for (const auto& p : store.stockBajo())
            p->nombre = largo;
        for (const auto& p : store.proveedores)
            p->nombre = largo;
        for (const auto& n : store.notificaciones) {
            n->titulo = largo;
            n->detalle = largo;
        }
        temaOscuro().fijar(oscuro);
        AdminShell shell(s.servicios());
        shell.resize(ancho, alto);
        shell.show();
        const QString sufijo = sufijoGaleria(ancho, oscuro);
        irA(QStringLiteral("Alertas"));
        guardarImagen(&shell, QStringLiteral("largos-alertas-") + sufijo);
        irA(QStringLiteral("Compras"));
        guardarImagen(&shell, QStringLiteral("largos-compras-") + sufijo);
        // Opens over "Compras", the last section visited, which is therefore what lies behind the
        // sheet in the picture.
        shell.abrirNotificaciones();
        guardarImagen(&shell, QStringLiteral("largos-notificaciones-") + sufijo);
        cerrarDialogos(&shell);
        QCoreApplication::processEvents();
    }

    void galeria_data()
    {
        // Two themes, two widths and two kinds of user give eight rows. The tag, such as
        // "shell-claro-800-dueno", is also the name of the picture.
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("esVendedor");
        for (bool oscuro : {false, true})
            for (int ancho : {1280, 800})
                for (bool v : {false, true})
                    QTest::addRow("shell-%s-%d-%s", oscuro ? "oscuro" : "claro", ancho, v ? "vendedor" : "dueno")
                        << oscuro << ancho << v;
    }

    void galeria()
    {
        QFETCH(bool, oscuro);
        QFETCH(int, ancho);
        QFETCH(bool, esVendedor);
        EntornoPrueba entorno(kAhora);
        ServiciosPrueba s({.semilla = Store::Semilla::demo});
        Store& store = s.store;
        // For the seller's pictures the first seller of the demo data becomes the one signed in,
        // and the workspace's user takes the same name so that the two agree.
        if (esVendedor) {
            s.cuenta.vendedor = store.vendedores().front();
            store.usuario = s.cuenta.vendedor->nombre;
        }
        temaOscuro().fijar(oscuro);
        AdminShell shell(s.servicios(), {.puedeReportar = [] { return true; }});
        shell.resize(ancho, 820);
        shell.show();
        irA(esVendedor ? QStringLiteral("Mis ventas") : QStringLiteral("Alertas"));
        const QString nombre = QString::fromLatin1(QTest::currentDataTag());
        guardarImagen(&shell, nombre);
        // The drawer belongs to the narrow layout, so it is pictured only at 800, and it is closed
        // before the next picture is taken.
        if (ancho == 800 && !esVendedor) {
            shell.abrirCajon();
            guardarImagen(&shell, nombre + QStringLiteral("-cajon"));
            shell.cerrarCajon();
        }
        // The sheet and the sections below belong to the owner; a seller has no bell and no such
        // sections.
        if (!esVendedor) {
            shell.abrirNotificaciones();
            guardarImagen(&shell, QStringLiteral("notificaciones-%1-%2").arg(oscuro ? "oscuro" : "claro").arg(ancho));
            cerrarDialogos(&shell);
            QCoreApplication::processEvents();
            // The inventory sections inside the shell, on the demo workspace.
            const std::pair<const char*, QString> secciones[] = {{"compras", QStringLiteral("Compras")},
                                                                 {"proveedores", QStringLiteral("Proveedores")},
                                                                 {"categorias", QStringLiteral("Categorías")}};
            // The first of each pair goes into the picture's name, without accents, and the second
            // is the exact title that `irA` needs.
            for (const auto& [archivo, titulo] : secciones) {
                irA(titulo);
                guardarImagen(&shell, QStringLiteral("seccion-%1-%2-%3")
                                          .arg(QLatin1String(archivo))
                                          .arg(oscuro ? "oscuro" : "claro")
                                          .arg(ancho));
            }
        }
    }
};

// The test class is declared in this .cpp, so the output of moc has to be included here, after the
// class, for its slots to be found and run.
QTEST_MAIN(TstShell)
#include "tst_shell.moc"
