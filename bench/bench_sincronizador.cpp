// Cloud sync of a business of 10 000 and of 100 000 orders (the demo grown in its proportions) against
// the local backend, each size beside floors measured in the same run:
// - the first full upload and the first full download and merge, beside the REST server alone answering
//   the same requests (same pages, same bodies, through the same client, nothing parsed);
// - one periodic sync (upload, then download) with nothing changed on either side, one after another
//   device changed 10 orders, and one after this device changed 10 orders, each beside one REST request
//   for one page of 1000 rows, with the longest stretch the event loop stayed blocked during it, against
//   the 16 ms of one frame: by the clock, and in the UI thread's own CPU time (on a loaded machine the
//   clock also counts the time other programs took the thread's core; the ratio is the CPU time's).
//
// Sizes may be given as arguments (tendalia_bench_sync 10000). --sin-pisos leaves out the floors of the
// full upload and download: at 100 000 orders the database takes most of an hour over each full upload,
// and the floor is another one. --sin-compartir makes the first save of the second installation copy
// every record for itself instead of sharing the copies sync keeps (what it cost before they were shared).
//   cmake -S . -B build-bench -G Ninja -DTENDALIA_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target tendalia_bench_sync && build-bench/tendalia_bench_sync
//
// It starts the local backend with scripts/nube-local.sh (the gateway is built with the tests), or uses
// the one named by TENDALIA_NUBE_INI.
#include "generador.h"

#include "data/archivo/json.h"
#include "data/store.h"
#include "nube/cliente.h"
#include "nube/sincronizador.h"
#include "base/rutas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>
#include <limits>

#include <malloc.h>
#include <time.h>

namespace {

template<class T>
T esperar(QCoro::Task<T>&& t)
{
    return QCoro::waitFor(std::move(t));
}
void esperar(QCoro::Task<>&& t) { QCoro::waitFor(std::move(t)); }

// This thread's CPU time, in ns: what it spent itself, not what other programs of a loaded machine took.
qint64 cpuDelHilo()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The longest gap between two turns of the event loop while it runs, by the clock and in this thread's
// CPU time (the work that held the loop, without the waits a loaded machine adds to it).
class Vigia {
public:
    Vigia()
    {
        _t.setInterval(0);
        QObject::connect(&_t, &QTimer::timeout, [this] {
            const qint64 ahora = _reloj.nsecsElapsed();
            const qint64 cpu = cpuDelHilo();
            maximo = std::max(maximo, ahora - _ultimo);
            maximoCpu = std::max(maximoCpu, cpu - _ultimoCpu);
            _ultimo = ahora;
            _ultimoCpu = cpu;
        });
    }
    void empezar()
    {
        maximo = 0;
        maximoCpu = 0;
        _reloj.start();
        _ultimo = 0;
        _ultimoCpu = cpuDelHilo();
        _t.start();
    }
    void parar() { _t.stop(); }
    qint64 maximo = 0;
    qint64 maximoCpu = 0;

private:
    QTimer _t;
    QElapsedTimer _reloj;
    qint64 _ultimo = 0;
    qint64 _ultimoCpu = 0;
};

double ms(qint64 ns) { return double(ns) / 1e6; }

// Bytes the allocator has handed out and not taken back: what a step keeps, whatever it reused.
long enUsoKb()
{
    const struct mallinfo2 m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
}

// One periodic sync of `sync`, timed, with the longest block of the event loop during it.
struct Ciclo {
    qint64 ns = 0;
    qint64 bloqueo = 0;
    qint64 bloqueoCpu = 0;
    int avisos = 0;
};

Ciclo ciclo(Sincronizador& sync, Store& store)
{
    Vigia vigia;
    Ciclo c;
    const auto conexion = QObject::connect(&store, &Store::cambio, [&c] { ++c.avisos; });
    QElapsedTimer reloj;
    vigia.empezar();
    reloj.start();
    esperar(sync.sincronizar());
    c.ns = reloj.nsecsElapsed();
    vigia.parar();
    c.bloqueo = vigia.maximo;
    c.bloqueoCpu = vigia.maximoCpu;
    QObject::disconnect(conexion);
    return c;
}

// Ten orders changed on `store`, as the user would (with the Store's notice).
void cambiarPedidos(Store& store, const QString& marca)
{
    for (std::size_t i = 0; i < 10 && i < store.pedidos.size(); ++i)
        store.pedidos[i * (store.pedidos.size() / 10)]->nota = marca + QString::number(i);
    store.notifyListeners(TipoRegistro::pedidos);
}

bool tieneNota(const Store& store, const QString& marca)
{
    int n = 0;
    for (const auto& p : store.pedidos)
        n += p->nota.startsWith(marca) ? 1 : 0;
    return n == 10;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir datos;
    rutas::fijarCarpetaDatos(datos.path());
    QList<int> tamanos;
    bool conPisos = true;
    bool compartir = true;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--sin-pisos")
            conPisos = false;
        else if (QByteArray(argv[i]) == "--sin-compartir")
            compartir = false;
        else
            tamanos << QByteArray(argv[i]).toInt();
    }
    if (tamanos.isEmpty())
        tamanos = {10000, 100000};

    QString ini = qEnvironmentVariable("TENDALIA_NUBE_INI");
    QTemporaryDir carpetaNube;
    const bool propio = ini.isEmpty();
    const QString script = QStringLiteral(TENDALIA_FUENTES "/scripts/nube-local.sh");
    if (propio) {
        QStringList args{QStringLiteral("--fondo"), carpetaNube.path()};
        if (!QStringLiteral(TENDALIA_PASARELA).isEmpty())
            args << QStringLiteral("--pasarela") << QStringLiteral(TENDALIA_PASARELA);
        if (QProcess::execute(script, args) != 0) {
            std::fprintf(stderr, "no se pudo arrancar el backend local\n");
            return 1;
        }
        ini = carpetaNube.filePath(QStringLiteral("nube.ini"));
    }
    QSettings s(ini, QSettings::IniFormat);
    const QUrl url(s.value(QStringLiteral("nube/url")).toString());
    const QString clave = s.value(QStringLiteral("nube/clave")).toString();
    int fallo = 0;

    for (const int tamano : tamanos) {
        ClienteNube cliente(url, clave);
        const QString correo = QStringLiteral("bench-%1@prueba.test")
                                   .arg(QRandomGenerator::global()->generate(), 0, 16);
        esperar(cliente.registrarse(correo, QStringLiteral("clave-segura-9"), R"({"nombre":"Bench"})"));
        const RespuestaDb idNegocio = esperar(cliente.rpc(QStringLiteral("crear_negocio"),
                                                          R"({"p_negocio":"Bench","p_nombre":"B","p_telefono":""})"));
        const QString negocio = textoJson(idNegocio.json());

        // The owner's installation with the whole business.
        Store store;
        escalarEspacio(store, tamano);
        store.espacio = negocio;
        store.esDemo = false;
        qsizetype registros = 0;
        for (const TipoSync* t : tiposSync())
            registros += qsizetype(t->lista(store).size());
        Sincronizador sync(store, [&cliente] { return &cliente; });
        sync._espera.setInterval(std::chrono::hours(1));
        esperar(sync.iniciar(true, negocio));
        sync._reloj.stop();

        // Upload floor: the same bodies the upload sends, 200 rows each, built beforehand.
        std::vector<QByteArray> cuerpos;
        if (conPisos) {
            for (const TipoSync* t : tiposSync()) {
                const auto lista = t->lista(store);
                for (std::size_t i = 0; i < lista.size(); i += 200) {
                    EscritorJson w;
                    w.inicioLista();
                    for (std::size_t k = i; k < std::min(lista.size(), i + 200); ++k) {
                        const QByteArray texto = t->texto(lista[k]);
                        w.inicioObjeto();
                        w.par("negocio_id", negocio);
                        w.par("tipo", t->tipo);
                        w.par("id", t->id(lista[k]));
                        w.clave("datos");
                        w.escritor().RawValue(texto.constData(), std::size_t(texto.size()), rapidjson::kObjectType);
                        w.clave("vendedor_id");
                        w.nulo();
                        w.finObjeto();
                    }
                    w.finLista();
                    cuerpos.push_back(w.resultado());
                }
            }
        }

        QElapsedTimer reloj;
        reloj.start();
        esperar(sync.subir());
        const qint64 subida = reloj.nsecsElapsed();
        if (sync.estado() != u"ok") {
            std::fprintf(stderr, "subida: %s\n", qPrintable(sync.estado()));
            return 1;
        }

        QUrl urlUpsert = cliente.url(QStringLiteral("/rest/v1/registros"));
        urlUpsert.setQuery(QStringLiteral("on_conflict=negocio_id,tipo,id"));
        reloj.restart();
        for (const QByteArray& c : cuerpos) {
            ClienteNube::Peticion p;
            p.metodo = "POST";
            p.url = urlUpsert;
            p.cabeceras << std::pair<QByteArray, QByteArray>("Content-Profile", "public")
                        << std::pair<QByteArray, QByteArray>("Content-Type", "application/json")
                        << std::pair<QByteArray, QByteArray>("Prefer", "resolution=merge-duplicates,return=minimal");
            p.cuerpo = c;
            esperar(cliente.enviar(std::move(p)));
        }
        const qint64 pisoSubida = reloj.nsecsElapsed();
        // The floor rewrote every row: this installation reads them back once, so that the cycles below
        // start from a quiet backend.
        esperar(sync.bajar());

        // A second installation downloads and merges the whole business for the first time.
        Store otra(Store::Semilla::ninguna);
        otra.espacio = negocio;
        otra.esDemo = false;
        Sincronizador sync2(otra, [&cliente] { return &cliente; });
        sync2._espera.setInterval(std::chrono::hours(1));
        reloj.restart();
        esperar(sync2.iniciar(true, negocio));
        const qint64 bajada = reloj.nsecsElapsed();
        sync2._reloj.stop();
        if (sync2.estado() != u"ok" || otra.pedidos.size() != store.pedidos.size()) {
            std::fprintf(stderr, "bajada: %s\n", qPrintable(sync2.estado()));
            return 1;
        }

        const auto pagina = [&](qint64 desde) {
            ConsultaDb c = cliente.desde(QStringLiteral("registros"));
            c.select(QStringLiteral("tipo, id, datos"))
                .eq(QStringLiteral("negocio_id"), negocio)
                .orden(QStringLiteral("tipo"), false)
                .orden(QStringLiteral("id"), false)
                .rango(desde, desde + 999)
                .contar();
            ClienteNube::Peticion p;
            p.url = c.direccion();
            p.cabeceras << std::pair<QByteArray, QByteArray>("Accept-Profile", "public")
                        << std::pair<QByteArray, QByteArray>("Accept", "application/json")
                        << std::pair<QByteArray, QByteArray>("Prefer", "count=exact");
            return esperar(cliente.enviar(std::move(p)));
        };
        reloj.restart();
        for (qint64 desde = 0; conPisos; desde += 1000) {
            const ClienteNube::RespuestaHttp r = pagina(desde);
            if (r.estado == 416 || desde + 1000 > registros)
                break;
        }
        const qint64 pisoBajada = reloj.nsecsElapsed();

        // Floor of a periodic sync: one REST request for one page of 1000 rows (the best of five).
        qint64 pisoPagina = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 5; ++i) {
            reloj.restart();
            pagina(0);
            pisoPagina = std::min(pisoPagina, reloj.nsecsElapsed());
        }

        // Periodic syncs of the second installation: nothing changed; 10 orders changed by the first
        // installation; 10 orders changed here.
        const Ciclo quieto = ciclo(sync2, otra);
        // The first save of that installation, once a sync pass has looked at its lists: what the
        // autosave's copies of its records add to memory (the cycles run without saves, as before).
        const auto gancho = otra.copiasAjenas;
        if (!compartir)
            otra.copiasAjenas = nullptr;
        otra.cargado = true;
        const long enUsoAntes = enUsoKb();
        otra.guardar();
        const long memoriaGuardado = enUsoKb() - enUsoAntes;
        otra.cargado = false;
        otra.copiasAjenas = gancho;
        cambiarPedidos(store, QStringLiteral("allá "));
        esperar(sync.subir());
        const Ciclo remotos = ciclo(sync2, otra);
        const bool vistos = tieneNota(otra, QStringLiteral("allá "));
        cambiarPedidos(otra, QStringLiteral("aquí "));
        const Ciclo locales = ciclo(sync2, otra);
        esperar(sync.bajar());
        const bool llegaron = tieneNota(store, QStringLiteral("aquí "));
        const Ciclo quieto2 = ciclo(sync2, otra);
        if (!vistos || !llegaron || sync2.estado() != u"ok") {
            std::fprintf(stderr, "ciclos: cambios %s / %s, %s\n", vistos ? "vistos" : "NO vistos",
                         llegaron ? "subidos" : "NO subidos", qPrintable(sync2.estado()));
            fallo = 1;
        }

        std::printf("\n%d pedidos, %lld registros\n", tamano, (long long)registros);
        if (conPisos) {
            std::printf("subida completa:            %9.1f ms   piso REST %9.1f ms   razón %.2f\n", ms(subida),
                        ms(pisoSubida), double(subida) / double(pisoSubida));
            std::printf("bajada y mezcla completas:  %9.1f ms   piso REST %9.1f ms   razón %.2f\n", ms(bajada),
                        ms(pisoBajada), double(bajada) / double(pisoBajada));
        } else {
            std::printf("subida completa:            %9.1f ms   (sin piso)\n", ms(subida));
            std::printf("bajada y mezcla completas:  %9.1f ms   (sin piso)\n", ms(bajada));
        }
        std::printf("memoria que añadió el primer guardado tras la bajada: %.1f MB (%s)\n",
                    double(memoriaGuardado) / 1024.0,
                    compartir ? "copias compartidas con la sincronización" : "copias propias");
        std::printf("piso de un ciclo: una petición REST de una página de 1000 filas: %.1f ms\n", ms(pisoPagina));
        const auto linea = [&](const char* nombre, const Ciclo& c) {
            std::printf(
                "%-27s %9.1f ms   razón al piso %6.2f   bloqueo más largo %5.1f ms, CPU %5.1f ms (razón a 16 ms %.2f)%s\n",
                nombre, ms(c.ns), double(c.ns) / double(pisoPagina), ms(c.bloqueo), ms(c.bloqueoCpu),
                ms(c.bloqueoCpu) / 16.0, c.avisos && &c != &remotos && &c != &locales ? "  ¡avisó cambios!" : "");
        };
        linea("ciclo sin cambios:", quieto);
        linea("ciclo, 10 cambios allá:", remotos);
        linea("ciclo, 10 cambios aquí:", locales);
        linea("ciclo sin cambios, otra vez:", quieto2);

        sync.detener();
        sync2.detener();
    }
    if (propio)
        QProcess::execute(script, {QStringLiteral("--parar"), carpetaNube.path()});
    return fallo;
}
