// The shell at 10 000 orders: switching between two sections already built, and a Store notice while
// the alerts section shows (the sidebar's badges, the notifications count and the alerts screen
// recomputed on the next turn), each with the repaint it causes. The budget is one frame (16 ms) of
// UI-thread work; the floors, measured in the same run, are a bare QStackedWidget switching two plain
// pages of the same size, and the badge figures themselves computed once with a plain repaint.

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "generador.h"
#include "nube/sincronizador.h"
#include "shell/admin_shell.h"
#include "theme/t_theme.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

constexpr int kPedidos = 10000;

struct Entorno {
    Store store;
    CuentaService cuenta;
    Sincronizador sync{store, [] { return nullptr; }};
    Entorno()
    {
        escalarEspacio(store, kPedidos);
        Store::instalar(&store);
        CuentaService::instalar(&cuenta);
    }
};

Entorno* g = nullptr;

struct Shell {
    AdminShell shell{g->store, g->cuenta, g->sync};
    Shell()
    {
        shell.duracionCambioMs = 0;
        shell.resize(1280, 800);
        shell.show();
        irA(QStringLiteral("Órdenes"));
        irA(QStringLiteral("Alertas"));
        QCoreApplication::processEvents();
    }
};

void cambioSeccion(benchmark::State& estado)
{
    Shell s;
    bool alertas = true;
    for (auto _ : estado) {
        alertas = !alertas;
        irA(alertas ? QStringLiteral("Alertas") : QStringLiteral("Órdenes"));
        QCoreApplication::processEvents();
        s.shell.repaint();
    }
}

void pisoCambio(benchmark::State& estado)
{
    QStackedWidget pila;
    pila.resize(1280, 800);
    pila.addWidget(new QLabel(QStringLiteral("Órdenes")));
    pila.addWidget(new QLabel(QStringLiteral("Alertas")));
    pila.show();
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : estado) {
        i = 1 - i;
        pila.setCurrentIndex(i);
        QCoreApplication::processEvents();
        pila.repaint();
    }
}

void cambioStore(benchmark::State& estado)
{
    Shell s;
    for (auto _ : estado) {
        g->store.notifyListeners({TipoRegistro::pedidos});
        QCoreApplication::processEvents();
        s.shell.repaint();
        g->store.temporizadorGuardado.stop();
    }
}

// The same notice while a stand-in section shows: what the shell itself costs, the alerts screen being
// hidden and left stale.
void cambioStoreOtra(benchmark::State& estado)
{
    Shell s;
    irA(QStringLiteral("Órdenes"));
    QCoreApplication::processEvents();
    for (auto _ : estado) {
        g->store.notifyListeners({TipoRegistro::pedidos});
        QCoreApplication::processEvents();
        s.shell.repaint();
        g->store.temporizadorGuardado.stop();
    }
}

void pisoStore(benchmark::State& estado)
{
    QLabel etiqueta;
    etiqueta.resize(1280, 800);
    etiqueta.show();
    QCoreApplication::processEvents();
    for (auto _ : estado) {
        const Insignias n = insigniasDe(g->store);
        etiqueta.setText(QString::number(n.pedidosPendientes + n.alertas + n.notificacionesNuevas));
        QCoreApplication::processEvents();
        etiqueta.repaint();
    }
}

class Informe : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                ms[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    instalarTema(app);
    animarVistas = false;
    Entorno entorno;
    g = &entorno;
    std::printf("alertas del espacio: %d\n", int(entorno.store.alertas().size()));

    using Medida = void (*)(benchmark::State&);
    const std::pair<const char*, Medida> medidas[] = {{"cambio_seccion", cambioSeccion},
                                                      {"piso_cambio", pisoCambio},
                                                      {"cambio_store", cambioStore},
                                                      {"cambio_store_otra", cambioStoreOtra},
                                                      {"piso_store", pisoStore}};
    for (const auto& [nombre, f] : medidas)
        benchmark::RegisterBenchmark(nombre, f)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);

    auto linea = [&](const char* que, const char* medida, const char* piso) {
        const double m = informe.ms[medida];
        const double p = informe.ms[piso];
        std::printf("%s con %d órdenes: %.2f ms (meta < 16), piso %.2f ms, %.2f× el piso\n", que, kPedidos, m, p,
                    p > 0 ? m / p : 0.0);
    };
    std::printf("\n");
    linea("cambiar de sección", "cambio_seccion", "piso_cambio");
    linea("aviso del Store con Alertas a la vista", "cambio_store", "piso_store");
    linea("aviso del Store con otra sección a la vista", "cambio_store_otra", "piso_store");
    Store::instalar(nullptr);
    return 0;
}
