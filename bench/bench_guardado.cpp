// The autosave at 10 000 and 100 000 orders: the longest block of the event loop in the second after a
// change (a new order, as the order form makes it), with the autosave on, against its floor in the same
// run: the same bytes written, put on disk and renamed by a worker started from the event loop at the
// same moment; and the same block in the UI thread's own CPU time, which other programs of a loaded
// machine do not lengthen. Also the UI thread's own share of one save (the snapshot; by the clock and in
// CPU time), and of the first save after a load, which has no kept texts yet.
//
//   cmake -S . -B build-bench -G Ninja -DTENDALIA_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target tendalia_bench_guardado && build-bench/tendalia_bench_guardado
#include "generador.h"

#include "data/store.h"
#include "base/rutas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "informe.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <string>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

const int tamanos[] = {10000, 100000};

QString espacioDe(int n) { return QStringLiteral("guardado%1").arg(n); }

// This thread's CPU time, in ns.
qint64 cpuDelHilo()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The longest block of this thread's CPU time between two turns of the last bloqueMasLargo(), in ms:
// the work that held the loop, without the waits that other programs of a loaded machine add.
double g_ultimoBloqueCpu = 0;

// Runs the event loop for `ms` and gives the longest time it spent away from its turns (in ms): a
// zero-interval timer notes every turn.
double bloqueMasLargo(int ms)
{
    QElapsedTimer reloj;
    reloj.start();
    qint64 anterior = reloj.nsecsElapsed();
    qint64 anteriorCpu = cpuDelHilo();
    qint64 peor = 0;
    qint64 peorCpu = 0;
    QTimer vuelta;
    vuelta.setInterval(0);
    QObject::connect(&vuelta, &QTimer::timeout, [&] {
        const qint64 ahora = reloj.nsecsElapsed();
        const qint64 cpu = cpuDelHilo();
        peor = std::max(peor, ahora - anterior);
        peorCpu = std::max(peorCpu, cpu - anteriorCpu);
        anterior = ahora;
        anteriorCpu = cpu;
    });
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    vuelta.start();
    bucle.exec();
    g_ultimoBloqueCpu = double(peorCpu) / 1e6;
    return double(peor) / 1e6;
}

std::map<int, double> g_parteHilo;
std::map<int, double> g_bloqueCpu;
std::map<int, double> g_parteHiloCpu;
std::map<int, int> g_tardios; // saves whose worker ended after the second
std::map<int, double> g_primerGuardado;
std::map<int, double> g_megas;

void prepararArchivo(int n) { g_megas[n] = double(escribirEspacio(espacioDe(n), n)) / 1e6; }

// A new order for the first client, of the first product: what the order form does.
void nuevaOrden(Store& s)
{
    s.crearOrden(*s.clientes.front(), {ItemPedido{.productoId = s.productos.front()->id, .cantidad = 1, .precio = 2.5}},
                 QStringLiteral("Efectivo"), {}, true, 0);
}

void autoguardado(benchmark::State& st, int n)
{
    Store s;
    Store::instalar(&s);
    s.espacio = espacioDe(n);
    s.cargarGuardado();
    {
        // The first save after the load copies every record: on this thread (CPU time, every slice),
        // once per load.
        const qint64 cpu = cpuDelHilo();
        s.guardarEnSegundoPlano();
        while (!s.guardandoEnSegundoPlano())
            QCoreApplication::processEvents();
        g_primerGuardado[n] = double(cpuDelHilo() - cpu) / 1e6;
        s.esperarGuardado();
    }
    double parte = 0;
    double parteCpu = 0;
    int veces = 0;
    for (auto _ : st) {
        nuevaOrden(s);
        const double bloque = bloqueMasLargo(1000);
        st.SetIterationTime(bloque / 1000.0);
        g_bloqueCpu[n] = std::max(g_bloqueCpu[n], g_ultimoBloqueCpu);
        if (s.guardandoEnSegundoPlano()) {
            // On a loaded machine the worker may take longer: the block is still what was measured.
            s.esperarGuardado();
            ++g_tardios[n];
        }
        // The same step again, timed from outside: what starting the save costs this thread.
        nuevaOrden(s);
        s.temporizadorGuardado.stop();
        // A large workspace is compared a slice per turn of the event loop: every slice counts, up to
        // the start of the worker.
        QElapsedTimer t;
        t.start();
        const qint64 cpu = cpuDelHilo();
        s.guardarEnSegundoPlano();
        while (!s.guardandoEnSegundoPlano())
            QCoreApplication::processEvents();
        parte += double(t.nsecsElapsed()) / 1e6;
        parteCpu += double(cpuDelHilo() - cpu) / 1e6;
        ++veces;
        s.esperarGuardado();
    }
    g_parteHilo[n] = parte / std::max(1, veces);
    g_parteHiloCpu[n] = parteCpu / std::max(1, veces);
    Store::instalar(nullptr);
}

// The floor: the same moment, the same bytes, a worker that only writes them.
void autoguardadoPiso(benchmark::State& st, int n)
{
    Store s;
    s.espacio = espacioDe(n);
    const QString ruta = s._archivo();
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    const QByteArray datos = f.readAll();
    const std::string destino = (ruta + QStringLiteral(".piso")).toStdString();
    for (auto _ : st) {
        std::future<void> escritura;
        QTimer::singleShot(400, [&] {
            escritura = std::async(std::launch::async,
                                   [&] { escribirComoGuardar(destino, datos.constData(), std::size_t(datos.size())); });
        });
        st.SetIterationTime(bloqueMasLargo(1000) / 1000.0);
        escritura.wait();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    rutas::fijarCarpetaDatos(dir.path());
    std::printf("Generando espacios de prueba…\n");
    for (int n : tamanos)
        prepararArchivo(n);

    for (int n : tamanos) {
        const std::string sn = std::to_string(n);
        auto reg = [&](const std::string& nombre, void (*f)(benchmark::State&, int)) {
            auto* b = benchmark::RegisterBenchmark((nombre + "/" + sn).c_str(), f, n);
            b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(n >= 100000 ? 3 : 5);
        };
        reg("autoguardado", autoguardado);
        reg("autoguardado_piso", autoguardadoPiso);
    }

    Informe informe;
    correr(argc, argv, informe);

    std::printf("\n%-8s %8s %16s %12s %14s %22s %18s\n", "pedidos", "MB", "bloque ms (piso)", "bloque/piso",
                "bloque CPU ms", "hilo de la UI ms/guardado (CPU)", "primer guardado ms");
    for (int n : tamanos) {
        const std::string sn = std::string("/").append(std::to_string(n));
        const double b = informe.ms["autoguardado" + sn];
        const double p = informe.ms["autoguardado_piso" + sn];
        std::printf("%-8d %8.1f %9.1f (%4.1f) %11.2f× %14.1f %15.2f (%5.2f) %18.1f\n", n, g_megas[n], b, p, b / p,
                    g_bloqueCpu[n], g_parteHilo[n], g_parteHiloCpu[n], g_primerGuardado[n]);
        if (g_tardios[n] > 0)
            std::printf("         (%d guardados de %d pedidos terminaron después del segundo)\n", g_tardios[n], n);
    }
    benchmark::Shutdown();
    return 0;
}
