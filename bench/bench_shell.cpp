// The shell at 10 000 and 100 000 orders, section by section: opening each built section (its screen made
// and shown for the first time), showing it again after another section, and a Store notice of every kind
// while it shows (the sidebar's badges, the notifications count and the screen recomputed on the next
// turn). Each step is timed up to its painted frame: the events it leaves behind, layout and the paint
// of what it marked dirty, as the window would draw it. The budget is one frame (16 ms) of UI-thread work,
// counted as the UI thread's CPU time, so that other programs on the machine do not count.
// Floors in the same run: a bare QStackedWidget switching two plain pages of the same size, and the badge
// figures computed once with a plain repaint of a label that size.
//
// TENDALIA_PEDIDOS=10000 measures one size only, TENDALIA_SECCION=Inicio one section only. TENDALIA_FASES=1
// also prints, per step, where its time went: the step's own call, and each kind of event handled
// afterwards (layout, paint by widget class…).
//
// A first opening happens once a process, so one process gives one sample of it, and on a shared machine
// one sample can be twice another. The program therefore runs itself TENDALIA_PROCESOS times (5 unless
// told; 1 measures in this process only, with the phases if asked) and prints, per figure, the median of
// the fresh processes, floors included, CPU time and the clock's time of the same step.

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "data/reloj_app.h"
#include "generador.h"
#include "data/reloj_app.h"
#include "moneda/tasa.h"
#include "nube/sincronizador.h"
#include "shell/admin_shell.h"
#include "shell/secciones.h"
#include "theme/t_theme.h"
#include "vendedor/carrito_logica.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMetaEnum>
#include <QProcess>
#include <QStackedWidget>
#include <QStandardPaths>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace {

// The UI thread's own time: what it costs the thread, not what other programs on a shared machine take
// from it meanwhile.
double msCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Times what every event costs, counted at the outermost level only, by event type (and paint by the
// class of the widget painted), while `midiendo` holds.
class AppMedida : public QApplication {
public:
    using QApplication::QApplication;
    bool midiendo = false;
    std::map<QString, double> ms;

    bool notify(QObject* receptor, QEvent* evento) override
    {
        if (!midiendo)
            return QApplication::notify(receptor, evento);
        const bool fuera = _nivel == 0;
        const bool pintura = evento->type() == QEvent::Paint && !_enPintura;
        ++_nivel;
        if (pintura)
            _enPintura = true;
        const double t0 = msCpu();
        const bool r = QApplication::notify(receptor, evento);
        const double dt = msCpu() - t0;
        if (pintura) {
            _enPintura = false;
            ms[QStringLiteral("  pintar ") + QString::fromLatin1(receptor->metaObject()->className())] += dt;
        }
        --_nivel;
        if (fuera)
            ms[QString::fromLatin1(QMetaEnum::fromType<QEvent::Type>().valueToKey(evento->type()))] += dt;
        return r;
    }

private:
    int _nivel = 0;
    bool _enPintura = false;
};

AppMedida* app() { return static_cast<AppMedida*>(QCoreApplication::instance()); }

// What follows a step until its frame is painted: posted events (layout, polish, the refresh turns,
// the update request that paints the dirty region) and the ones they post in turn.
void hastaElCuadro()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

struct Medida {
    double mediana = 0;
    std::map<QString, double> fases; // of the median run
    double pared = 0;                // the clock's time of the median run
};

// Set in a process run by another one: it prints its figures as lines for that one to read.
bool hijo() { return qEnvironmentVariableIsSet("TENDALIA_BENCH_HIJO"); }

void anotar(int pedidos, const QString& clave, const Medida& m)
{
    if (hijo())
        std::printf("=cifra\t%d\t%s\t%.4f\t%.4f\n", pedidos, qPrintable(clave), m.mediana, m.pared);
}

// Runs `preparar` (untimed) and `paso` + its frame (timed) `veces` times.
Medida medir(int veces, const std::function<void()>& preparar, const std::function<void()>& paso)
{
    struct Corrida {
        double cpu;
        std::map<QString, double> fases;
        double pared;
    };
    std::vector<Corrida> corridas;
    for (int i = 0; i < veces; ++i) {
        if (preparar)
            preparar();
        hastaElCuadro();
        app()->ms.clear();
        QElapsedTimer reloj;
        reloj.start();
        const double t0 = msCpu();
        app()->midiendo = true;
        paso();
        const double propio = msCpu() - t0;
        hastaElCuadro();
        app()->midiendo = false;
        auto fases = app()->ms;
        fases[QStringLiteral("(el paso)")] = propio;
        const double cpu = msCpu() - t0;
        corridas.push_back({cpu, std::move(fases), reloj.nsecsElapsed() / 1e6});
    }
    std::sort(corridas.begin(), corridas.end(), [](const auto& a, const auto& b) { return a.cpu < b.cpu; });
    const auto& m = corridas[corridas.size() / 2];
    return {m.cpu, m.fases, m.pared};
}

void imprimirFases(const Medida& m)
{
    if (!qEnvironmentVariableIsSet("TENDALIA_FASES"))
        return;
    for (const auto& [que, ms] : m.fases)
        if (ms >= 0.05)
            std::printf("      %-40s %7.2f ms\n", qPrintable(que), ms);
}

struct Entorno {
    Store store;
    CuentaService cuenta;
    Sincronizador sync{store, [] { return nullptr; }};
    explicit Entorno(int pedidos)
    {
        escalarEspacio(store, pedidos);
        // Saving is measured elsewhere; here it would only add its own work to the notices.
        store.temporizadorGuardado.setInterval(24 * 3600 * 1000);
        Store::instalar(&store);
        CuentaService::instalar(&cuenta);
    }
    ~Entorno()
    {
        Store::instalar(nullptr);
        CuentaService::instalar(nullptr);
    }
};

void pisos(int veces, Medida& cambio, Medida& aviso, const Store& store)
{
    QStackedWidget pila;
    pila.resize(1280, 800);
    pila.addWidget(new QLabel(QStringLiteral("Órdenes")));
    pila.addWidget(new QLabel(QStringLiteral("Alertas")));
    pila.show();
    int i = 0;
    cambio = medir(veces, {}, [&] {
        i = 1 - i;
        pila.setCurrentIndex(i);
        pila.repaint();
    });
    QLabel etiqueta;
    etiqueta.resize(1280, 800);
    etiqueta.show();
    aviso = medir(veces, {}, [&] {
        const Insignias n = insigniasDe(store);
        etiqueta.setText(QString::number(n.pedidosPendientes + n.alertas + n.notificacionesNuevas));
        etiqueta.repaint();
    });
}

// Its own function, so that a profiler can be told to look at the first opening alone.
[[gnu::noinline]] void primeraApertura() { irA(seccionesDueno().front().titulo); }
[[gnu::noinline]] void primerCuadro() { hastaElCuadro(); }

void medirTamano(int pedidos)
{
    Entorno e(pedidos);
    const int veces = pedidos > 20000 ? 3 : 7;
    const QString otra = QStringLiteral("Órdenes"); // a section with a stand-in page: the shell alone
    Carrito carrito(e.store);
    const ServiciosShell servicios{e.store, e.cuenta, e.sync, Tasa::i(), RelojApp::i(), carrito, {}};
    const auto fabricas = pantallasDeSecciones(servicios);

    // The shell starts on the stand-in page, so that the first section opened is timed as well: the first
    // opening of a process also pays for what the type and the icons need the first time they are drawn.
    // Start-up makes the shell's and the home screen's type ready while the workspace is read; the bench
    // does the same, unless asked for a process where nothing was drawn before.
    if (!qEnvironmentVariableIsSet("TENDALIA_SIN_PREPARAR"))
        prepararPrimerCuadro([] { return true; });
    irA(otra);
    AdminShell shell(servicios);
    shell.duracionCambioMs = 0;
    shell.resize(1280, 800);
    shell.show();
    hastaElCuadro();
    const Medida primera = medir(1, {}, [&] {
        primeraApertura();
        primerCuadro();
    });

    Medida mPisoCambio, mPisoAviso;
    pisos(veces, mPisoCambio, mPisoAviso, e.store);
    const double pisoCambio = mPisoCambio.mediana, pisoAviso = mPisoAviso.mediana;
    anotar(pedidos, QStringLiteral("piso cambiar"), mPisoCambio);
    anotar(pedidos, QStringLiteral("piso aviso"), mPisoAviso);
    anotar(pedidos, QStringLiteral("primera"), primera);
    std::printf("\n%d órdenes, %zu alertas; pisos: cambiar %.2f ms, aviso %.2f ms\n", pedidos, e.store.alertas().size(),
                pisoCambio, pisoAviso);
    std::printf("  primera sección abierta en el proceso (%s): %.2f ms, %.1f× el piso\n",
                qPrintable(seccionesDueno().front().titulo), primera.mediana, primera.mediana / pisoCambio);
    imprimirFases(primera);
    std::printf("  %-20s %18s %18s %18s %18s\n", "sección", "abrir", "volver a mostrar", "ventana entera",
                "aviso del Store");

    auto celda = [](double ms, double piso) {
        static char b[64];
        std::snprintf(b, sizeof b, "%7.2f ms %6.1f×", ms, piso > 0 ? ms / piso : 0.0);
        return std::string(b);
    };
    for (const Seccion& s : seccionesDueno()) {
        const auto f = fabricas.find(s.id);
        if (f == fabricas.end())
            continue;
        if (qEnvironmentVariableIsSet("TENDALIA_SECCION") && qEnvironmentVariable("TENDALIA_SECCION") != s.titulo)
            continue;
        const Medida abrir = medir(
            veces,
            [&] {
                irA(otra);
                hastaElCuadro();
                // Drops the screen built last time: the next show builds it anew.
                shell.registrarPantalla(s.id, f->second);
            },
            [&] { irA(s.titulo); });
        const Medida volver = medir(
            veces,
            [&] {
                irA(otra);
                hastaElCuadro();
            },
            [&] { irA(s.titulo); });
        // Shown again, and the whole window drawn (sidebar and bars too), as when it is uncovered.
        const Medida entera = medir(
            veces,
            [&] {
                irA(otra);
                hastaElCuadro();
            },
            [&] {
                irA(s.titulo);
                shell.repaint();
            });
        const Medida aviso = medir(veces, {}, [&] { e.store.notifyListeners(kTodosLosTipos); });
        anotar(pedidos, s.titulo + QStringLiteral("\tabrir"), abrir);
        anotar(pedidos, s.titulo + QStringLiteral("\tvolver"), volver);
        anotar(pedidos, s.titulo + QStringLiteral("\tentera"), entera);
        anotar(pedidos, s.titulo + QStringLiteral("\taviso"), aviso);
        std::printf("  %-20s %s %s %s", qPrintable(s.titulo), celda(abrir.mediana, pisoCambio).c_str(),
                    celda(volver.mediana, pisoCambio).c_str(), celda(entera.mediana, pisoCambio).c_str());
        std::printf(" %s\n", celda(aviso.mediana, pisoAviso).c_str());
        if (qEnvironmentVariableIsSet("TENDALIA_FASES")) {
            std::printf("    abrir:\n");
            imprimirFases(abrir);
            std::printf("    volver a mostrar:\n");
            imprimirFases(volver);
            std::printf("    ventana entera:\n");
            imprimirFases(entera);
            std::printf("    aviso:\n");
            imprimirFases(aviso);
        }
    }
    irA(otra);
    hastaElCuadro();
    const Medida avisoOtra = medir(veces, {}, [&] { e.store.notifyListeners(kTodosLosTipos); });
    std::printf("  aviso del Store con la página provisional \"%s\" a la vista (el shell solo): %s\n", qPrintable(otra),
                celda(avisoOtra.mediana, pisoAviso).c_str());
    imprimirFases(avisoOtra);
    std::printf("  meta: < 16 ms cada paso\n");
}

// Runs this program `procesos` times afresh and prints the median of each figure over the runs.
int medianaDeProcesos(int procesos, const QString& programa)
{
    struct Muestras {
        std::vector<double> cpu, pared;
    };
    std::map<int, std::vector<QString>> orden; // the figures of each size, in the order printed
    std::map<std::pair<int, QString>, Muestras> muestras;
    for (int i = 0; i < procesos; ++i) {
        QProcess proceso;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("TENDALIA_BENCH_HIJO"), QStringLiteral("1"));
        entorno.remove(QStringLiteral("TENDALIA_FASES"));
        proceso.setProcessEnvironment(entorno);
        proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proceso.start(programa, {});
        if (!proceso.waitForFinished(-1) || proceso.exitCode() != 0) {
            std::fprintf(stderr, "la corrida %d falló\n", i + 1);
            return 1;
        }
        for (const QByteArray& linea : proceso.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> c = linea.split('\t');
            if (c.size() < 5 || c.front() != "=cifra")
                continue;
            const int pedidos = c[1].toInt();
            QStringList partes;
            for (qsizetype k = 2; k + 2 < c.size(); ++k)
                partes << QString::fromUtf8(c[k]);
            const QString clave = partes.join(u'\t');
            auto& m = muestras[{pedidos, clave}];
            if (m.cpu.empty() && i == 0)
                orden[pedidos].push_back(clave);
            m.cpu.push_back(c[c.size() - 2].toDouble());
            m.pared.push_back(c[c.size() - 1].toDouble());
        }
        std::fprintf(stderr, "corrida %d de %d hecha\n", i + 1, procesos);
    }
    auto mediana = [](std::vector<double> v) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    for (const auto& [pedidos, claves] : orden) {
        auto cifra = [&](const QString& clave) {
            const auto& m = muestras[{pedidos, clave}];
            return std::pair{mediana(m.cpu), mediana(m.pared)};
        };
        const auto [pisoCambio, pisoCambioPared] = cifra(QStringLiteral("piso cambiar"));
        const auto [pisoAviso, pisoAvisoPared] = cifra(QStringLiteral("piso aviso"));
        std::printf("\n%d órdenes, mediana de %d procesos (CPU del hilo de la interfaz / reloj, ms); pisos: cambiar "
                    "%.2f / %.2f, aviso %.2f / %.2f\n",
                    pedidos, procesos, pisoCambio, pisoCambioPared, pisoAviso, pisoAvisoPared);
        const auto [primera, primeraPared] = cifra(QStringLiteral("primera"));
        std::printf("  primera sección abierta en el proceso (%s): %.2f / %.2f ms, %.1f× el piso\n",
                    qPrintable(seccionesDueno().front().titulo), primera, primeraPared, primera / pisoCambio);
        std::printf("  %-20s %17s %17s %17s %17s\n", "sección", "abrir", "volver a mostrar", "ventana entera",
                    "aviso del Store");
        std::pair<QString, double> peorAbrir, peorEntera;
        for (const QString& clave : claves) {
            if (!clave.endsWith(QStringLiteral("\tabrir")))
                continue;
            const QString titulo = clave.chopped(6);
            std::printf("  %-20s", qPrintable(titulo));
            for (const char* paso : {"abrir", "volver", "entera", "aviso"}) {
                const auto [cpu, pared] = cifra(titulo + u'\t' + QLatin1StringView(paso));
                std::printf(" %7.2f / %7.2f", cpu, pared);
                if (paso == std::string_view("abrir") && cpu > peorAbrir.second)
                    peorAbrir = {titulo, cpu};
                if (paso == std::string_view("entera") && cpu > peorEntera.second)
                    peorEntera = {titulo, cpu};
            }
            std::printf("\n");
        }
        std::printf("  peor primera apertura: %s %.2f ms; peor ventana entera: %s %.2f ms; meta: < 16 ms cada paso\n",
                    qPrintable(peorAbrir.first), peorAbrir.second, qPrintable(peorEntera.first), peorEntera.second);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int procesos = qEnvironmentVariableIsSet("TENDALIA_PROCESOS")
                           ? qEnvironmentVariableIntValue("TENDALIA_PROCESOS")
                           : 5;
    if (procesos > 1 && !hijo()) {
        QCoreApplication a(argc, argv);
        return medianaDeProcesos(procesos, QCoreApplication::applicationFilePath());
    }

    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    AppMedida a(argc, argv);
    instalarTema(a);
    animarVistas = false;
    std::vector<int> tamanos{10000, 100000};
    if (qEnvironmentVariableIsSet("TENDALIA_PEDIDOS"))
        tamanos = {qEnvironmentVariableIntValue("TENDALIA_PEDIDOS")};
    for (int n : tamanos)
        medirTamano(n);
    return 0;
}
