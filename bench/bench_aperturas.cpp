// The forms and sheets that open over a screen, in a business of 10 000 orders: "Nueva orden", an order's
// sheet as the board opens it, the detail of the client with the longest account, and the product chooser
// ("Agregar producto") over every product. Each is timed from the call that opens it to its first painted
// frame (the window drawn as the screen would show it), in the UI thread's CPU time so that other programs
// on the machine do not count; the median of several openings, each closed again untimed. The floor in the
// same run: a bare dialog of the same size over the same window (the board behind), a plain panel with a
// title and a column of labels, built, shown and painted.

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
#include <QLabel>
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
constexpr int kVeces = 9;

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

struct Medida {
    double mediana = 0;
    QSize tam;
};

// Opens with `abrir` `kVeces` times: each opening up to its first frame is timed, then everything it
// opened is closed (untimed).
Medida medir(QWidget& ventana, const std::function<void()>& abrir)
{
    std::vector<double> ms;
    Medida m;
    for (int i = 0; i < kVeces; ++i) {
        hastaElCuadro(ventana);
        const double t0 = msCpu();
        abrir();
        hastaElCuadro(ventana);
        ms.push_back(msCpu() - t0);
        if (QWidget* p = panelAbierto(ventana))
            m.tam = p->size();
        cerrarDialogos(&ventana);
        for (int k = 0; k < 5; ++k)
            QCoreApplication::processEvents();
    }
    std::sort(ms.begin(), ms.end());
    m.mediana = ms[ms.size() / 2];
    return m;
}

// A bare dialog of `tam` over the window: a panel with a title and `lineas` labels.
double piso(QWidget& ventana, QSize tam, int lineas)
{
    std::vector<double> ms;
    for (int i = 0; i < kVeces; ++i) {
        hastaElCuadro(ventana);
        const double t0 = msCpu();
        auto* panel = new QWidget(&ventana);
        panel->setAutoFillBackground(true);
        auto* col = new QVBoxLayout(panel);
        col->addWidget(new QLabel(QStringLiteral("Título del diálogo"), panel));
        for (int k = 0; k < lineas; ++k)
            col->addWidget(new QLabel(QStringLiteral("Línea %1 del cuerpo").arg(k), panel));
        panel->setGeometry(QRect(QPoint((ventana.width() - tam.width()) / 2, (ventana.height() - tam.height()) / 2),
                                 tam));
        panel->show();
        hastaElCuadro(ventana);
        ms.push_back(msCpu() - t0);
        delete panel;
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    instalarTema(app);
    animarVistas = false;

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

    // The board behind, as when "Nueva orden" or an order is tapped there: the dialog's scrim shows it.
    QWidget ventana;
    ventana.resize(1280, 800);
    auto* columna = new QVBoxLayout(&ventana);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(new TableroScreen(s));
    ventana.show();
    hastaElCuadro(ventana);

    const Medida nueva = medir(ventana, [&] {
        auto t = nuevaOrden(&ventana, s);
        Q_UNUSED(t);
    });
    const Medida hoja = medir(ventana, [&] { abrirPedido(&ventana, s, *pedido); });
    const Medida detalle = medir(ventana, [&] { abrirCliente(&ventana, s, cliente); });
    const Medida elegir = medir(ventana, [&] {
        auto t = elegirProducto(
            &ventana, store.productos,
            OpcionesElegirProducto{.cliente = {}, .paraCompra = false, .store = store, .tasa = tasa});
        Q_UNUSED(t);
    });

    std::printf("\n%d órdenes, %zu productos; el cliente de la cuenta más larga: %zu líneas\n", kPedidos,
                store.productos.size(), lineas);
    auto linea = [&](const char* que, const Medida& m, int lineasPiso) {
        const double p = piso(ventana, m.tam, lineasPiso);
        std::printf("%s: %.2f ms (meta < 16), piso %.2f ms (un diálogo de %d × %d), %.2f× el piso\n", que, m.mediana, p,
                    m.tam.width(), m.tam.height(), p > 0 ? m.mediana / p : 0.0);
    };
    linea("abrir \"Nueva orden\"", nueva, 12);
    linea("abrir la hoja de una orden", hoja, 12);
    linea("abrir el detalle del cliente", detalle, 12);
    linea("abrir \"Agregar producto\"", elegir, 12);

    Store::instalar(nullptr);
    CuentaService::instalar(nullptr);
    return 0;
}
