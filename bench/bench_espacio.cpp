// Workspace load, save and dashboard figures at 1k, 10k and 100k orders, each against the floor of
// what RapidJSON alone costs for the same bytes, plus peak memory of a 100k load against the file size.
// At 10k and 100k also the Store queries of one window build (the sidebar's badges and the home screen),
// cold and after a notice that changes one order, beside one bare pass over the orders.
//
//   cmake -S . -B build-bench -G Ninja -DTENDALIA_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target tendalia_bench && build-bench/tendalia_bench
// The loads: --benchmark_filter='^carga(_piso)?/', then --benchmark_filter='^carga_fria' in a run of its own.
#include "generador.h"

#include "data/store.h"
#include "screens/dashboard/dashboard_logica.h"
#include "base/rutas.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "informe.h"
#include "piso_json.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

const int tamanos[] = {1000, 10000, 100000};

QString espacioDe(int n) { return QStringLiteral("bench%1").arg(n); }

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

long vmHwmKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

struct Fixture {
    QTemporaryDir dir;
    std::map<int, qint64> bytes;
};
Fixture* g_fx = nullptr;

void prepararArchivos()
{
    for (int n : tamanos)
        g_fx->bytes[n] = escribirEspacio(espacioDe(n), n);
}

// The pages a start's load writes are fresh: the process has just begun. Between two loads in one
// process, the allocator keeps some of the pages the last one let go and hands them out again, so much
// as the last load happened to leave, and the floor's parse gets the same from the runs before it (read
// warm at 100 000 orders, from 124 to 152 ms in three runs). A read on two threads gets none for its
// second part: that thread's heap gives its pages back as the records are let go. Handed back before
// each iteration ("carga_fria" and its floor), both the load and its floor start as a start does. A
// warm run after a cold one starts from handed-back pages too, so the two are run apart.
void devolverPaginas()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Each load goes into an emptied Store, as the app's does (at start-up nothing is loaded yet, and a
// switch of workspace empties the Store before it loads): letting go of the records of the load before
// is not among what a load costs there.
void cargarCon(benchmark::State& st, int n, bool fria)
{
    Store s;
    Store::instalar(&s);
    s.espacio = espacioDe(n);
    for (auto _ : st) {
        st.PauseTiming();
        s._vaciar();
        s.cargado = false;
        if (fria)
            devolverPaginas();
        st.ResumeTiming();
        s.cargarGuardado();
        benchmark::DoNotOptimize(s.pedidos.size());
    }
    if (s.pedidos.size() != std::size_t(n))
        st.SkipWithError("the workspace did not load");
    Store::instalar(nullptr);
}

void cargar(benchmark::State& st, int n) { cargarCon(st, n, false); }
void cargarFria(benchmark::State& st, int n) { cargarCon(st, n, true); }

void cargarPisoCon(benchmark::State& st, int n, bool fria)
{
    Store s;
    s.espacio = espacioDe(n);
    const QString ruta = s._archivo();
    for (auto _ : st) {
        if (fria) {
            st.PauseTiming();
            devolverPaginas();
            st.ResumeTiming();
        }
        const QByteArray datos = leer(ruta);
        rapidjson::Document d;
        benchmark::DoNotOptimize(analizarPiso(d, datos.constData(), std::size_t(datos.size())));
    }
}

void cargarPiso(benchmark::State& st, int n) { cargarPisoCon(st, n, false); }
void cargarPisoFria(benchmark::State& st, int n) { cargarPisoCon(st, n, true); }

void guardar(benchmark::State& st, int n)
{
    Store s;
    Store::instalar(&s);
    s.espacio = espacioDe(n);
    s.cargarGuardado();
    for (auto _ : st)
        benchmark::DoNotOptimize(s.guardar());
    Store::instalar(nullptr);
}

void guardarPiso(benchmark::State& st, int n)
{
    Store s;
    s.espacio = espacioDe(n);
    const std::string ruta = (s._archivo() + QStringLiteral(".piso")).toStdString();
    const QByteArray datos = leer(s._archivo());
    rapidjson::Document d;
    analizarPiso(d, datos.constData(), std::size_t(datos.size()));
    for (auto _ : st) {
        rapidjson::StringBuffer buf;
        rapidjson::Writer<rapidjson::StringBuffer> w(buf);
        d.Accept(w);
        escribirComoGuardar(ruta, buf.GetString(), buf.GetSize());
    }
}

void cifrasBasicas(const Store& s)
{
    benchmark::DoNotOptimize(s.ventasHoy());
    benchmark::DoNotOptimize(s.ventasMes());
    benchmark::DoNotOptimize(s.ventasPorDia(30));
    benchmark::DoNotOptimize(s.alertas());
    benchmark::DoNotOptimize(s.stockBajo());
    benchmark::DoNotOptimize(s.porCobrar());
}

void cifras(benchmark::State& st, int n)
{
    Store s;
    Store::instalar(&s);
    s.espacio = espacioDe(n);
    s.cargarGuardado();
    for (auto _ : st)
        cifrasBasicas(s);
    Store::instalar(nullptr);
}

// The dashboard's whole set, incl. the figures that look products and categories up by id, called
// again and again on data that does not change between calls: what a screen's refreshes cost.
void panel(benchmark::State& st, int n)
{
    Store s;
    Store::instalar(&s);
    s.espacio = espacioDe(n);
    s.cargarGuardado();
    for (auto _ : st) {
        cifrasBasicas(s);
        benchmark::DoNotOptimize(s.gananciaNetaMes());
        benchmark::DoNotOptimize(s.ventasPorCategoria());
        benchmark::DoNotOptimize(s.masVendidos());
    }
    Store::instalar(nullptr);
}

// The home dashboard's whole view data (every text, tile, series, donut entry and list row), at its
// widest chart of 90 days; its floor is `panel`, the Store's queries it is made from.
void vistaPanel(benchmark::State& st, int n)
{
    Store s;
    Store::instalar(&s);
    s.espacio = espacioDe(n);
    s.cargarGuardado();
    const FechaHora ahora = FechaHora::ahora();
    for (auto _ : st)
        benchmark::DoNotOptimize(contenidoDashboard(s, ahora, 90));
    Store::instalar(nullptr);
}

// The Store's queries of one window build, in the order the window asks for them: the sidebar's badges,
// then the home screen's figures (its 30-day chart, and the 14 days its weekly comparison reads).
void consultasVentana(const Store& s)
{
    benchmark::DoNotOptimize(s.pedidosPendientes());
    benchmark::DoNotOptimize(s.alertas().size());
    benchmark::DoNotOptimize(s.notificacionesNuevas());
    benchmark::DoNotOptimize(s.ventasHoy());
    benchmark::DoNotOptimize(s.pedidosHoy());
    benchmark::DoNotOptimize(s.pedidosPendientes());
    benchmark::DoNotOptimize(s.porCobrar());
    benchmark::DoNotOptimize(s.alertas().size());
    benchmark::DoNotOptimize(s.porPagar());
    benchmark::DoNotOptimize(s.valorTransito());
    benchmark::DoNotOptimize(s.ventasMes());
    benchmark::DoNotOptimize(s.ventasPorDia(14));
    benchmark::DoNotOptimize(s.gananciaNetaMes());
    benchmark::DoNotOptimize(s.ticketPromedio());
    benchmark::DoNotOptimize(s.valorInventario());
    benchmark::DoNotOptimize(s.ventasPorDia(30));
    benchmark::DoNotOptimize(s.ventasPorCategoria());
    benchmark::DoNotOptimize(s.stockBajo());
    benchmark::DoNotOptimize(s.masVendidos());
}

// A window built right after a notice of every kind: nothing asked before counts.
void ventanaFria(benchmark::State& st, int n)
{
    Store s;
    Store::instalar(&s);
    s.espacio = espacioDe(n);
    s.cargarGuardado();
    for (auto _ : st) {
        st.PauseTiming();
        s.notifyListeners(kTodosLosTipos);
        st.ResumeTiming();
        consultasVentana(s);
    }
    Store::instalar(nullptr);
}

// The badges and the home screen recomputed after one order is paid or unpaid, with its notice.
void ventanaTrasCambio(benchmark::State& st, int n)
{
    Store s;
    Store::instalar(&s);
    s.espacio = espacioDe(n);
    s.cargarGuardado();
    consultasVentana(s);
    for (auto _ : st) {
        s.pedidos.front()->pagada = !s.pedidos.front()->pagada;
        s.notifyListeners(TipoRegistro::pedidos);
        consultasVentana(s);
    }
    Store::instalar(nullptr);
}

// The floor of the two above: one bare pass summing the totals of every order.
void pasadaPiso(benchmark::State& st, int n)
{
    Store s;
    Store::instalar(&s);
    s.espacio = espacioDe(n);
    s.cargarGuardado();
    for (auto _ : st) {
        double suma = 0;
        for (const auto& p : s.pedidos)
            suma += p->total();
        benchmark::DoNotOptimize(suma);
    }
    Store::instalar(nullptr);
}


int memoria(const QString& carpeta, int n)
{
    rutas::fijarCarpetaDatos(carpeta);
    Store s;
    Store::instalar(&s);
    s.espacio = espacioDe(n);
    s._vaciar();
    const long antes = vmHwmKb();
    s.cargarGuardado();
    const long despues = vmHwmKb();
    std::printf("%ld %ld\n", antes, despues);
    return s.pedidos.size() == std::size_t(n) ? 0 : 1;
}

constexpr int repeticionesCarga = 9;

// The summary's figure of a benchmark run several times is its fastest repetition; the CPU time of
// each is kept beside it.
class InformeMasRapida : public Informe {
public:
    std::map<std::string, double> cpu;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        Informe::ReportRuns(runs);
        for (const Run& r : runs) {
            const bool minima = r.run_type == Run::RT_Aggregate && r.aggregate_name == "min";
            if (minima)
                ms[r.run_name.function_name] = r.GetAdjustedRealTime();
            if (minima || r.run_type == Run::RT_Iteration)
                cpu[r.run_name.function_name] = r.GetAdjustedCPUTime();
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--memoria")
        return memoria(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));

    Fixture fx;
    g_fx = &fx;
    rutas::fijarCarpetaDatos(fx.dir.path());
    std::printf("Generando espacios de prueba…\n");
    prepararArchivos();

    for (int n : tamanos) {
        const std::string sn = std::to_string(n);
        auto reg = [&](const std::string& nombre, void (*f)(benchmark::State&, int)) {
            auto* b = benchmark::RegisterBenchmark((nombre + "/" + sn).c_str(), f, n);
            b->Unit(benchmark::kMillisecond)->UseRealTime();
            if (n >= 100000)
                b->Iterations(3);
            return b;
        };
        // A load and its floor are compared by the fastest of several repetitions: on a shared machine a
        // single one of three iterations at 100 000 orders spreads by a third, and the slow repetitions
        // are the ones other programs got in the way of.
        const auto masRapida = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
        // A large file's load reads on two threads: its CPU time is that of every thread of the
        // process, so that the ratio to the floor's stays a measure of the work done.
        const auto regCarga = [&](const std::string& nombre, void (*f)(benchmark::State&, int)) {
            reg(nombre, f)
                ->Repetitions(repeticionesCarga)
                ->ComputeStatistics("min", masRapida)
                ->MeasureProcessCPUTime();
        };
        regCarga("carga", cargar);
        regCarga("carga_piso", cargarPiso);
        regCarga("carga_fria", cargarFria);
        regCarga("carga_fria_piso", cargarPisoFria);
        reg("guardado", guardar);
        reg("guardado_piso", guardarPiso);
        reg("cifras", cifras);
        reg("panel", panel);
        reg("vista_panel", vistaPanel);
        // Three iterations of a few milliseconds each would read mostly the machine's noise.
        if (n >= 10000) {
            reg("ventana_fria", ventanaFria)->Iterations(n >= 100000 ? 60 : 600);
            reg("ventana_tras_cambio", ventanaTrasCambio)->Iterations(n >= 100000 ? 60 : 600);
            reg("pasada_piso", pasadaPiso)->Iterations(n >= 100000 ? 60 : 600);
        }
    }

    InformeMasRapida informe;
    correr(argc, argv, informe);

    std::printf("\n%-8s %10s %9s %10s %9s %12s %12s %16s\n", "pedidos", "MB", "carga/piso", "guardado/piso", "",
                "cifras ms", "panel ms", "vista ms (/panel)");
    for (int n : tamanos) {
        const std::string sn = std::string("/").append(std::to_string(n)); // "/" + … trips GCC 12's -Wrestrict
        auto v = [&](const char* k) { return informe.ms[std::string(k) + sn]; };
        std::printf("%-8d %10.1f %9.2f× %12.2f× %9s %12.3f %12.3f %9.3f (%.2f×)\n", n, double(fx.bytes[n]) / 1e6,
                    v("carga") / v("carga_piso"), v("guardado") / v("guardado_piso"), "", v("cifras"), v("panel"),
                    v("vista_panel"), v("vista_panel") / v("panel"));
    }
    std::printf("\n%-8s %22s %22s %10s\n", "pedidos", "ventana fría ms (/piso)", "tras un cambio (/piso)", "piso ms");
    for (int n : tamanos) {
        if (n < 10000)
            continue;
        const std::string sn = std::string("/").append(std::to_string(n));
        auto c = [&](const char* k) { return informe.cpu[std::string(k) + sn]; };
        std::printf("%-8d %13.3f (%5.2f×) %13.3f (%5.2f×) %10.3f   (tiempo de CPU)\n", n, c("ventana_fria"),
                    c("ventana_fria") / c("pasada_piso"), c("ventana_tras_cambio"),
                    c("ventana_tras_cambio") / c("pasada_piso"), c("pasada_piso"));
    }
    for (const char* k : {"carga", "carga_fria"}) {
        if (!informe.cpu.count(std::string(k) + "/1000"))
            continue; // the run's filter left this pair out
        std::printf("%s/piso en tiempo de CPU:", k);
        for (int n : tamanos) {
            const std::string sn = std::string("/").append(std::to_string(n));
            const std::string c = std::string(k) + sn;
            const std::string p = std::string(k) + "_piso" + sn;
            std::printf(" %d %.2f× (%.1f / %.1f ms)", n, informe.cpu[c] / informe.cpu[p], informe.cpu[c],
                        informe.cpu[p]);
        }
        std::printf("\n");
    }
    auto crec = [&](const char* k) {
        return informe.ms[std::string(k) + "/100000"] / informe.ms[std::string(k) + "/10000"];
    };
    // The floors' own growth shows what the machine adds: where touching fresh memory is dear, a
    // 44 MB file costs more per byte than a 4 MB one to parse at all.
    std::printf("crecimiento 100k/10k: carga %.1f (piso %.1f), guardado %.1f (piso %.1f), cifras %.1f (lineal ≈ 10)\n",
                crec("carga"), crec("carga_piso"), crec("guardado"), crec("guardado_piso"), crec("cifras"));

    QProcess hijo;
    hijo.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--memoria"), fx.dir.path(), QStringLiteral("100000")});
    hijo.waitForFinished(-1);
    const QList<QByteArray> kb = hijo.readAllStandardOutput().trimmed().split(' ');
    if (kb.size() == 2) {
        const double pico = (kb[1].toDouble() - kb[0].toDouble()) * 1024.0;
        std::printf("memoria pico de la carga de 100k: %.1f MB sobre un archivo de %.1f MB (%.2f×)\n", pico / 1e6,
                    double(fx.bytes[100000]) / 1e6, pico / double(fx.bytes[100000]));
    } else {
        std::printf("no se pudo medir la memoria\n");
    }
    benchmark::Shutdown();
    return 0;
}
