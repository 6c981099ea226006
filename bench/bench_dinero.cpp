// The money side at 10 000 orders and 500 expenses, and at 100 000 orders and 5 000 expenses: the view
// data of the finances screen and of the reports screen for each period, computed from the Store, and a
// Store notice while each screen shows (recomputed on the next turn and repainted; the reports screen
// follows the clock's minute instead, so its refresh is measured on that). The budgets are 16 ms at
// 10 000 orders and 100 ms at 100 000. The floor, measured in the same run, is one bare pass over the
// same lists: every order's total and every expense's amount summed.

#include "data/reloj_app.h"
#include "data/store.h"
#include "generador.h"
#include "informe.h"
#include "screens/finanzas/finanzas_logica.h"
#include "screens/finanzas/finanzas_screen.h"
#include "screens/reportes/reportes_logica.h"
#include "screens/reportes/reportes_screen.h"
#include "theme/t_theme.h"

#include <QApplication>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr std::pair<int, int> kTamanos[] = {{10000, 500}, {100000, 5000}};

struct Espacio {
    Store store;
    Espacio(int pedidos, int gastos)
    {
        escalarEspacio(store, pedidos);
        store.temporizadorGuardado.stop();
        // Exactly the number of expenses asked for, spread over the same two years as the orders.
        const FechaHora ahora = FechaHora::ahora();
        const auto modelo = store.gastos.empty() ? std::make_shared<Gasto>() : store.gastos.front();
        store.gastos.resize(std::min<std::size_t>(store.gastos.size(), std::size_t(gastos)));
        for (int i = int(store.gastos.size()); i < gastos; ++i) {
            auto g = std::make_shared<Gasto>(*modelo);
            g->id = QStringLiteral("gasto-%1").arg(i);
            g->categoria = QStringLiteral("Categoría %1").arg(i % 9);
            g->monto = 5 + i % 200;
            g->fecha = ahora.masHoras(-std::int64_t(i % (730 * 24)));
            store.gastos.push_back(g);
        }
        std::stable_sort(store.gastos.begin(), store.gastos.end(),
                         [](const auto& a, const auto& b) { return a->fecha > b->fecha; });
    }
};

std::map<int, std::unique_ptr<Espacio>> espacios;

void piso(benchmark::State& estado, int n)
{
    const Store& s = espacios.at(n)->store;
    for (auto _ : estado) {
        double suma = 0;
        for (const auto& p : s.pedidos)
            suma += p->total();
        for (const auto& g : s.gastos)
            suma += g->monto;
        benchmark::DoNotOptimize(suma);
    }
}

void datosFinanzas(benchmark::State& estado, int n)
{
    const Store& s = espacios.at(n)->store;
    for (auto _ : estado) {
        auto c = finanzas::contenido(s, FechaHora::ahora());
        benchmark::DoNotOptimize(c);
    }
}

void datosReportes(benchmark::State& estado, int n, int dias)
{
    const Store& s = espacios.at(n)->store;
    for (auto _ : estado) {
        auto c = reportes::contenido(s, dias, FechaHora::ahora());
        benchmark::DoNotOptimize(c);
    }
}

// A window with the shell's page margins around the screen, as the shell shows a section.
struct Ventana {
    QWidget ventana;
    explicit Ventana(QWidget* pantalla)
    {
        ventana.resize(1280, 800);
        auto* capa = new QVBoxLayout(&ventana);
        capa->setContentsMargins(28, 24, 28, 24);
        pantalla->setParent(&ventana);
        capa->addWidget(pantalla);
        ventana.show();
        QCoreApplication::processEvents();
        ventana.repaint();
    }
};

void avisoFinanzas(benchmark::State& estado, int n)
{
    Espacio& e = *espacios.at(n);
    RelojApp reloj;
    auto* pantalla = new FinanzasScreen(e.store, reloj);
    Ventana v(pantalla);
    for (auto _ : estado) {
        e.store.notifyListeners(TipoRegistro::gastos);
        QCoreApplication::processEvents();
        pantalla->repaint();
        e.store.temporizadorGuardado.stop();
    }
}

void minutoReportes(benchmark::State& estado, int n)
{
    Espacio& e = *espacios.at(n);
    RelojApp reloj;
    auto* pantalla = new ReportesScreen(e.store, reloj);
    Ventana v(pantalla);
    for (auto _ : estado) {
        Q_EMIT reloj.minuto();
        QCoreApplication::processEvents();
        pantalla->repaint();
    }
}

std::string nombre(const std::string& que, int pedidos) { return que + "/" + std::to_string(pedidos); }

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    instalarTema(app);
    animarVistas = false;

    auto registrar = [](const std::string& nombre, std::function<void(benchmark::State&)> f) {
        benchmark::RegisterBenchmark(nombre.c_str(), f)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    for (const auto& [n, gastos] : kTamanos) {
        espacios[n] = std::make_unique<Espacio>(n, gastos);
        std::printf("%d órdenes, %lld gastos\n", n, qlonglong(espacios[n]->store.gastos.size()));
        registrar(nombre("piso", n), [n = n](benchmark::State& s) { piso(s, n); });
        registrar(nombre("finanzas", n), [n = n](benchmark::State& s) { datosFinanzas(s, n); });
        for (int dias : reportes::kPeriodos)
            registrar(nombre("reportes_" + std::to_string(dias), n),
                      [n = n, dias](benchmark::State& s) { datosReportes(s, n, dias); });
        registrar(nombre("aviso_finanzas", n), [n = n](benchmark::State& s) { avisoFinanzas(s, n); });
        registrar(nombre("minuto_reportes", n), [n = n](benchmark::State& s) { minutoReportes(s, n); });
    }
    Informe informe;
    correr(argc, argv, informe);

    std::printf("\n");
    for (const auto& [n, gastos] : kTamanos) {
        const int meta = n <= 10000 ? 16 : 100;
        const double p = informe.ms[nombre("piso", n)];
        auto linea = [&](const std::string& que, const std::string& medida) {
            const double m = informe.ms[nombre(medida, n)];
            std::printf("%s con %d órdenes y %d gastos: %.2f ms (meta < %d), piso %.3f ms, %.1f× el piso\n",
                        que.c_str(), n, gastos, m, meta, p, p > 0 ? m / p : 0.0);
        };
        linea("datos de Finanzas", "finanzas");
        for (int dias : reportes::kPeriodos)
            linea("datos de Reportes a " + std::to_string(dias) + " días", "reportes_" + std::to_string(dias));
        linea("aviso del Store con Finanzas a la vista", "aviso_finanzas");
        linea("minuto del reloj con Reportes a la vista", "minuto_reportes");
    }
    espacios.clear();
    return 0;
}
