// The lists that grow with the business, at 10 000 and 100 000 orders: opening "Alertas" and "Compras"
// (the screen built, shown and painted once in a window of the app's size), and a Store notice while each
// shows (recomputed on the next turn and repainted). The budgets are 100 ms for an opening at 100 000
// orders and one frame (16 ms) for a notice at 10 000. The floor, measured in the same run over the same
// rows, is a bare QListView over a QStringListModel of the cards' titles: built, shown and painted for an
// opening, its strings set again and repainted for a notice.

#include "cuenta/cuenta_service.h"
#include "data/reloj_app.h"
#include "data/store.h"
#include "generador.h"
#include "informe.h"
#include "moneda/tasa.h"
#include "screens/alertas/alertas_screen.h"
#include "screens/compras/compras_logica.h"
#include "screens/compras/compras_screen.h"
#include "theme/t_theme.h"

#include <QApplication>
#include <QListView>
#include <QStandardPaths>
#include <QStringListModel>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

// Times two screens against plain lists over the same rows. main builds one populated Store per
// size, registers each screen benchmark beside its floor, runs them together and prints the ratios
// from the collected times. Screens and floors go through the same window and the same show and
// paint steps, so the gap between them is the screen's own work. The screen benchmarks install
// their Store as the global one before building anything, and the registered functions refer to
// the populated Stores, which must therefore live until the run ends.
constexpr int kTamanos[] = {10000, 100000};

// The titles are taken once, at construction, so a floor has one row per alert or purchase card
// the Store gave then. Later notices do not change them.
struct Espacio {
    Store store;
    QStringList titulosAlertas;
    QStringList titulosCompras;
    explicit Espacio(int pedidos)
    {
        escalarEspacio(store, pedidos);
        // An autosave left pending would fire in some later processEvents() and be counted in that
        // benchmark's time.
        store.temporizadorGuardado.stop();
        for (const Alerta& a : store.alertas())
            titulosAlertas << a.titulo;
        for (const compras::Tarjeta& t : compras::contenido(store, FechaHora::ahora()).tarjetas)
            titulosCompras << t.titulo;
    }
};

std::map<int, std::unique_ptr<Espacio>> espacios;

// A window with the shell's page margins around the screen, as the shell shows a section.
struct Ventana {
    QWidget ventana;
    QVBoxLayout* capa;
    Ventana()
    {
        ventana.resize(1280, 800);
        capa = new QVBoxLayout(&ventana);
        capa->setContentsMargins(28, 24, 28, 24);
    }
    // Adding `w` to the layout makes it a child of the window, so callers hand over an unparented
    // widget and never delete it. The events are processed first to settle the layout; repaint()
    // then paints at once instead of queuing, which keeps a full paint inside the measured time.
    void mostrar(QWidget* w)
    {
        capa->addWidget(w);
        ventana.show();
        QCoreApplication::processEvents();
        ventana.repaint();
    }
};

using Hacer = std::function<QWidget*(Store&)>;

// `hacer` runs inside the timed part, so building the screen counts; tearing it down does not.
void abrir(benchmark::State& estado, int pedidos, const Hacer& hacer)
{
    Espacio& e = *espacios.at(pedidos);
    Store::instalar(&e.store);
    for (auto _ : estado) {
        auto v = std::make_unique<Ventana>();
        v->mostrar(hacer(e.store));
        estado.PauseTiming();
        v.reset();
        // processEvents() leaves deleteLater() objects alone when no event loop is running.
        // Without this call they would pile up from one opening to the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        estado.ResumeTiming();
    }
}

// Building and the first paint happen before the loop, so an iteration holds just the notice, the
// turn that handles it and a repaint.
void aviso(benchmark::State& estado, int pedidos, const Hacer& hacer, TiposRegistro tipos)
{
    Espacio& e = *espacios.at(pedidos);
    Store::instalar(&e.store);
    Ventana v;
    QWidget* pantalla = hacer(e.store);
    v.mostrar(pantalla);
    for (auto _ : estado) {
        e.store.notifyListeners(tipos);
        QCoreApplication::processEvents();
        pantalla->repaint();
        // Stopped in each iteration, so an autosave armed by this notice cannot fire during a
        // later one.
        e.store.temporizadorGuardado.stop();
    }
}

void pisoAbrir(benchmark::State& estado, const QStringList& filas)
{
    for (auto _ : estado) {
        auto v = std::make_unique<Ventana>();
        auto* vista = new QListView;
        auto* modelo = new QStringListModel(filas, vista);
        vista->setModel(modelo);
        // The view measures one item and reuses its size, which keeps the floor from paying for
        // measuring every title.
        vista->setUniformItemSizes(true);
        v->mostrar(vista);
        estado.PauseTiming();
        v.reset();
        estado.ResumeTiming();
    }
}

void pisoAviso(benchmark::State& estado, const QStringList& filas)
{
    Ventana v;
    auto* vista = new QListView;
    auto* modelo = new QStringListModel(filas, vista);
    vista->setModel(modelo);
    vista->setUniformItemSizes(true);
    v.mostrar(vista);
    for (auto _ : estado) {
        // The same strings still reset the model, so the view lays itself out anew each time.
        modelo->setStringList(filas);
        QCoreApplication::processEvents();
        vista->repaint();
    }
}

// Registration and the summary both build their keys here, so they must pass the same text:
// ("abrir_alertas", 10000) gives "abrir_alertas/10000".
std::string nombre(const char* que, int pedidos) { return std::string(que) + "/" + std::to_string(pedidos); }

} // namespace

int main(int argc, char** argv)
{
    // Has to precede QApplication, which picks its platform when constructed. A value already in
    // the environment wins over offscreen.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    // Sends the standard paths to test locations, away from the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    instalarTema(app);
    animarVistas = false;

    const Hacer alertas = [](Store& s) -> QWidget* { return new AlertasScreen(s, RelojApp::i()); };
    const Hacer comprasPantalla = [](Store& s) -> QWidget* {
        return new ComprasScreen(s, RelojApp::i(), Tasa::i(), CuentaService::i());
    };
    for (int n : kTamanos) {
        espacios[n] = std::make_unique<Espacio>(n);
        Espacio& e = *espacios[n];
        std::printf("%d órdenes: %lld alertas, %lld órdenes de compra\n", n, qlonglong(e.titulosAlertas.size()),
                    qlonglong(e.titulosCompras.size()));
        auto registrar = [](const std::string& nombre, std::function<void(benchmark::State&)> f) {
            benchmark::RegisterBenchmark(nombre.c_str(), f)->Unit(benchmark::kMillisecond)->UseRealTime();
        };
        registrar(nombre("abrir_alertas", n), [n, alertas](benchmark::State& s) { abrir(s, n, alertas); });
        // `&e` refers to the Espacio itself, which stays in the map after this loop turn ends; `n`
        // is copied in the other lambdas because it does not.
        registrar(nombre("piso_abrir_alertas", n), [&e](benchmark::State& s) { pisoAbrir(s, e.titulosAlertas); });
        registrar(nombre("abrir_compras", n),
                  [n, comprasPantalla](benchmark::State& s) { abrir(s, n, comprasPantalla); });
        registrar(nombre("piso_abrir_compras", n), [&e](benchmark::State& s) { pisoAbrir(s, e.titulosCompras); });
        registrar(nombre("aviso_alertas", n),
                  [n, alertas](benchmark::State& s) { aviso(s, n, alertas, TipoRegistro::pedidos); });
        registrar(nombre("piso_aviso_alertas", n), [&e](benchmark::State& s) { pisoAviso(s, e.titulosAlertas); });
        registrar(nombre("aviso_compras", n),
                  [n, comprasPantalla](benchmark::State& s) { aviso(s, n, comprasPantalla, TipoRegistro::compras); });
        registrar(nombre("piso_aviso_compras", n), [&e](benchmark::State& s) { pisoAviso(s, e.titulosCompras); });
    }
    Informe informe;
    correr(argc, argv, informe);

    std::printf("\n");
    for (int n : kTamanos) {
        auto linea = [&](const char* que, const char* medida, const char* piso, int meta) {
            // With 12 ms measured and a floor of 4 ms the line shows 3.0×. A floor of zero, as
            // when a filter left it out, prints 0.0 instead of dividing.
            const double m = informe.ms[nombre(medida, n)];
            const double p = informe.ms[nombre(piso, n)];
            std::printf("%s con %d órdenes: %.2f ms (meta < %d), piso %.2f ms, %.1f× el piso\n", que, n, m, meta, p,
                        p > 0 ? m / p : 0.0);
        };
        linea("abrir Alertas", "abrir_alertas", "piso_abrir_alertas", 100);
        linea("abrir Compras", "abrir_compras", "piso_abrir_compras", 100);
        linea("aviso del Store con Alertas a la vista", "aviso_alertas", "piso_aviso_alertas", 16);
        linea("aviso del Store con Compras a la vista", "aviso_compras", "piso_aviso_compras", 16);
    }
    // The global pointer is cleared before the Stores it may point to are destroyed, and they go
    // while QApplication still exists, not at static destruction.
    Store::instalar(nullptr);
    espacios.clear();
    return 0;
}
