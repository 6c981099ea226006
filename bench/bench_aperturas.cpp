// The forms and sheets that open over a screen, in a business of 10 000 orders: "Nueva orden", an order's
// sheet as the board opens it, the detail of the client with the longest account, and the product chooser
// ("Agregar producto") over every product. Each is timed from the call that opens it to its first painted
// frame (the window drawn as the screen would show it), by the clock and in the UI thread's CPU time (so
// that other programs on the machine do not count); the median of several openings, each closed again
// untimed. The floor in the same run: a bare dialog of the same size over the same window (the board
// behind), a plain panel with a title and a column of labels, built, shown and painted.
//
// Then one quantity step in an order form of 100 lines, the window painted whole after it, beside a bare
// QSortFilterProxyModel substring filter in a plain QListView over the orders' texts taking one keystroke.
//
// TENDALIA_APERTURA=nueva|hoja|detalle|elegir|paso measures that one only, TENDALIA_VECES times (for a
// profiler).

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "documentos/movimientos_cuenta.h"
#include "generador.h"
#include "moneda/tasa.h"
#include "nube/sincronizador.h"
#include "data/reloj_app.h"
#include "screens/clientes/clientes_detalle.h"
#include "screens/pedidos/pedido_detalle.h"
#include "screens/pedidos/pedido_formulario.h"
#include "screens/tablero/tablero_screen.h"
#include "shell/admin_shell.h"
#include "theme/t_theme.h"
#include "vendedor/carrito_logica.h"
#include "vendedor/elegir_producto.h"
#include "widgets/dialogos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QToolButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

constexpr int kPedidos = 10000;
constexpr int kLineas = 100;
int veces = 9;

double msCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void hastaElCuadro(QWidget& ventana)
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    ventana.repaint();
}

// The dialog or sheet an opening put over the window.
QWidget* panelAbierto(QWidget& ventana)
{
    const auto capas = ventana.findChildren<CapaModal*>();
    return capas.isEmpty() ? nullptr : capas.back()->panel();
}

// The medians of several steps, by the clock and in the UI thread's CPU time.
struct Medida {
    double cpu = 0;
    double reloj = 0;
    QSize tam;
};

// Times `paso` `veces` times (after `antes`, untimed, each time), `despues` untimed after each.
Medida cronometrar(const std::function<void()>& antes, const std::function<void()>& paso,
                   const std::function<void()>& despues)
{
    std::vector<double> cpu, reloj;
    for (int i = 0; i < veces; ++i) {
        antes();
        QElapsedTimer r;
        r.start();
        const double t0 = msCpu();
        paso();
        cpu.push_back(msCpu() - t0);
        reloj.push_back(double(r.nsecsElapsed()) / 1e6);
        despues();
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(reloj.begin(), reloj.end());
    return {cpu[cpu.size() / 2], reloj[reloj.size() / 2], {}};
}

// Opens with `abrir`: each opening up to its first frame is timed, then everything it opened is closed
// (untimed).
Medida medir(QWidget& ventana, const std::function<void()>& abrir)
{
    QSize tam;
    Medida m = cronometrar([&] { hastaElCuadro(ventana); },
                           [&] {
                               abrir();
                               hastaElCuadro(ventana);
                           },
                           [&] {
                               if (QWidget* p = panelAbierto(ventana))
                                   tam = p->size();
                               cerrarDialogos(&ventana);
                               for (int k = 0; k < 5; ++k)
                                   QCoreApplication::processEvents();
                           });
    m.tam = tam;
    return m;
}

// A bare dialog of `tam` over the window: a panel with a title and `lineas` labels.
Medida piso(QWidget& ventana, QSize tam, int lineas)
{
    QWidget* panel = nullptr;
    return cronometrar([&] { hastaElCuadro(ventana); },
                       [&] {
                           panel = new QWidget(&ventana);
                           panel->setAutoFillBackground(true);
                           auto* col = new QVBoxLayout(panel);
                           col->addWidget(new QLabel(QStringLiteral("Título del diálogo"), panel));
                           for (int k = 0; k < lineas; ++k)
                               col->addWidget(new QLabel(QStringLiteral("Línea %1 del cuerpo").arg(k), panel));
                           panel->setGeometry(QRect(QPoint((ventana.width() - tam.width()) / 2,
                                                           (ventana.height() - tam.height()) / 2),
                                                    tam));
                           panel->show();
                           hastaElCuadro(ventana);
                       },
                       [&] { delete panel; });
}

// A quantity step in an order form of `kLineas` lines in the app's window, painted whole after it: up
// on every line in turn, then down again, so the lines never reach their cap.
Medida pasoFormulario(ServiciosShell& s)
{
    Store& store = s.store;
    pedido_formulario::Estado e = pedido_formulario::inicial(store, store.clientes.front().get(), nullptr);
    for (int i = 0; i < kLineas && i < int(store.productos.size()); ++i)
        e.lineas.fijar(Presentacion{store.productos[std::size_t(i)]->id, {}, false}.clave(), 1);
    QWidget ventana;
    ventana.resize(1280, 800);
    auto* columna = new QVBoxLayout(&ventana);
    auto* f = new FormularioPedido(s, e);
    columna->addWidget(f);
    ventana.show();
    hastaElCuadro(ventana);
    int k = 0;
    return cronometrar([&] { hastaElCuadro(ventana); },
                       [&] {
                           const auto cantidades = f->cantidades();
                           CantidadPedido* c = cantidades[k % cantidades.size()];
                           (k / cantidades.size()) % 2 == 0 ? c->mas()->click() : c->menos()->click();
                           hastaElCuadro(ventana);
                           ++k;
                       },
                       [] {});
}

// Its floor: one keystroke a step in a bare filter and list over the orders' texts, painted whole.
Medida pasoPiso(const Store& store)
{
    QStringList textos;
    for (const auto& p : store.pedidos)
        textos << QStringLiteral("#%1 · %2").arg(p->numero).arg(p->cliente);
    QWidget ventana;
    ventana.resize(1280, 800);
    QStringListModel modelo(textos);
    QSortFilterProxyModel filtro;
    filtro.setSourceModel(&modelo);
    filtro.setFilterCaseSensitivity(Qt::CaseInsensitive);
    auto* l = new QVBoxLayout(&ventana);
    auto* campo = new QLineEdit(&ventana);
    l->addWidget(campo);
    auto* vista = new QListView(&ventana);
    vista->setModel(&filtro);
    vista->setUniformItemSizes(true);
    l->addWidget(vista, 1);
    QObject::connect(campo, &QLineEdit::textChanged, &filtro, &QSortFilterProxyModel::setFilterFixedString);
    ventana.show();
    hastaElCuadro(ventana);
    const QStringList teclas = {"m", "ma", "mar", "mari", "maria", "mari", "mar", "ma", "m",
                                "",  "1",  "10",  "100",  "1000",  "100",  "10",  "1",  ""};
    int k = 0;
    return cronometrar([&] { hastaElCuadro(ventana); },
                       [&] {
                           campo->setText(teclas[k % teclas.size()]);
                           hastaElCuadro(ventana);
                           ++k;
                       },
                       [] {});
}

void imprimir(const char* que, const Medida& m, const Medida& p)
{
    std::printf("%s: %.2f ms de CPU, %.2f ms de reloj (meta < 16); piso %.2f ms de CPU, %.2f ms de reloj", que, m.cpu,
                m.reloj, p.cpu, p.reloj);
    if (m.tam.isValid())
        std::printf(" (un diálogo de %d × %d)", m.tam.width(), m.tam.height());
    std::printf("; %.2f× el piso (CPU)\n", p.cpu > 0 ? m.cpu / p.cpu : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    instalarTema(app);
    animarVistas = false;
    const QString sola = qEnvironmentVariable("TENDALIA_APERTURA");
    if (const int n = qEnvironmentVariableIntValue("TENDALIA_VECES"); n > 0)
        veces = n;

    Store store;
    CuentaService cuenta;
    Sincronizador sync{store, [] { return nullptr; }};
    Tasa tasa;
    RelojApp reloj;
    escalarEspacio(store, kPedidos);
    store.temporizadorGuardado.setInterval(24 * 3600 * 1000);
    Store::instalar(&store);
    CuentaService::instalar(&cuenta);
    tasa.setValor(36.5);
    Carrito carrito(store);
    ServiciosShell s{store, cuenta, sync, tasa, reloj, carrito, {}};

    // The client with the longest account, and an order in progress.
    std::shared_ptr<Cliente> cliente;
    std::size_t lineas = 0;
    const QDateTime ahora = FechaHora::ahora().aQDateTime();
    for (const auto& c : store.clientes) {
        const std::size_t n = movimientosCuenta(store, *c, ahora).size();
        if (n > lineas) {
            lineas = n;
            cliente = c;
        }
    }
    std::shared_ptr<Pedido> pedido = store.pedidos.front();
    for (const auto& p : store.pedidos)
        if (p->estado == EstadoPedido::preparando && p->items.size() > 2) {
            pedido = p;
            break;
        }

    std::printf("\n%d órdenes, %zu productos; el cliente de la cuenta más larga: %zu líneas\n", kPedidos,
                store.productos.size(), lineas);

    // The board behind, as when "Nueva orden" or an order is tapped there: the dialog's scrim shows it.
    {
        QWidget ventana;
        ventana.resize(1280, 800);
        auto* columna = new QVBoxLayout(&ventana);
        columna->setContentsMargins(0, 0, 0, 0);
        columna->addWidget(new TableroScreen(s));
        ventana.show();
        hastaElCuadro(ventana);

        const std::pair<const char*, std::function<void()>> aperturas[] = {
            {"nueva",
             [&] {
                 auto t = nuevaOrden(&ventana, s);
                 Q_UNUSED(t);
             }},
            {"hoja", [&] { abrirPedido(&ventana, s, *pedido); }},
            {"detalle", [&] { abrirCliente(&ventana, s, cliente); }},
            {"elegir",
             [&] {
                 auto t = elegirProducto(
                     &ventana, store.productos,
                     OpcionesElegirProducto{.cliente = {}, .paraCompra = false, .store = store, .tasa = tasa});
                 Q_UNUSED(t);
             }},
        };
        const char* const titulos[] = {"abrir \"Nueva orden\"", "abrir la hoja de una orden",
                                       "abrir el detalle del cliente", "abrir \"Agregar producto\""};
        std::vector<std::pair<const char*, Medida>> medidas;
        for (std::size_t i = 0; i < std::size(aperturas); ++i)
            if (sola.isEmpty() || sola == QLatin1String(aperturas[i].first))
                medidas.emplace_back(titulos[i], medir(ventana, aperturas[i].second));
        for (const auto& [que, m] : medidas)
            imprimir(que, m, piso(ventana, m.tam, 12));
    }

    if (sola.isEmpty() || sola == u"paso") {
        const Medida paso = pasoFormulario(s);
        imprimir("paso de cantidad, 100 líneas", paso, pasoPiso(store));
    }

    Store::instalar(nullptr);
    CuentaService::instalar(nullptr);
    return 0;
}
