// Cloud sync of a 10 000-order business (the demo grown in its proportions) against the local backend:
// the first full upload and the first full download and merge, each beside the floor of the REST server
// alone answering the same requests (same pages, same bodies, through the same client, nothing parsed),
// and the longest stretch the event loop stays blocked during one quiet 30 s cycle (upload, then download
// and merge of every row, with nothing changed), against the 16 ms of one frame.
//
//   cmake -S . -B build-bench -G Ninja -DTENDALIA_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target tendalia_bench_sync && build-bench/tendalia_bench_sync
//
// It starts the local backend with scripts/nube-local.sh (the gateway is built with the tests), or uses
// the one named by TENDALIA_NUBE_INI.
#include "generador.h"

#include "data/json.h"
#include "data/store.h"
#include "nube/cliente.h"
#include "nube/sincronizador.h"
#include "nucleo/rutas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>

namespace {

template<class T>
T esperar(QCoro::Task<T>&& t)
{
    return QCoro::waitFor(std::move(t));
}
void esperar(QCoro::Task<>&& t) { QCoro::waitFor(std::move(t)); }

// The longest gap between two turns of the event loop while it runs.
class Vigia {
public:
    Vigia()
    {
        _t.setInterval(0);
        QObject::connect(&_t, &QTimer::timeout, [this] {
            const qint64 ahora = _reloj.nsecsElapsed();
            maximo = std::max(maximo, ahora - _ultimo);
            _ultimo = ahora;
        });
    }
    void empezar()
    {
        maximo = 0;
        _reloj.start();
        _ultimo = 0;
        _t.start();
    }
    void parar() { _t.stop(); }
    qint64 maximo = 0;

private:
    QTimer _t;
    QElapsedTimer _reloj;
    qint64 _ultimo = 0;
};

double ms(qint64 ns) { return double(ns) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir datos;
    rutas::fijarCarpetaDatos(datos.path());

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

    ClienteNube cliente(url, clave);
    const QString correo = QStringLiteral("bench-%1@prueba.test").arg(QRandomGenerator::global()->generate(), 0, 16);
    esperar(cliente.registrarse(correo, QStringLiteral("clave-segura-9"), R"({"nombre":"Bench"})"));
    const RespuestaDb idNegocio = esperar(
        cliente.rpc(QStringLiteral("crear_negocio"), R"({"p_negocio":"Bench","p_nombre":"B","p_telefono":""})"));
    const QString negocio = textoJson(idNegocio.json());

    // The owner's installation with the whole business.
    Store store;
    escalarEspacio(store, 10000);
    store.espacio = negocio;
    store.esDemo = false;
    qsizetype registros = 0;
    for (const TipoSync* t : tiposSync())
        registros += qsizetype(t->lista(store).size());
    Sincronizador sync(store, [&cliente] { return &cliente; });
    esperar(sync.iniciar(true, negocio));
    sync._reloj.stop();

    // Upload floor: the same bodies the upload sends, 200 rows each, built beforehand.
    std::vector<QByteArray> cuerpos;
    {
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

    // A second installation downloads and merges the whole business for the first time.
    Store otra(Store::Semilla::ninguna);
    otra.espacio = negocio;
    otra.esDemo = false;
    Sincronizador sync2(otra, [&cliente] { return &cliente; });
    reloj.restart();
    esperar(sync2.iniciar(true, negocio));
    const qint64 bajada = reloj.nsecsElapsed();
    sync2._reloj.stop();
    if (sync2.estado() != u"ok" || otra.pedidos.size() != store.pedidos.size()) {
        std::fprintf(stderr, "bajada: %s\n", qPrintable(sync2.estado()));
        return 1;
    }

    reloj.restart();
    for (qint64 desde = 0;; desde += 1000) {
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
        const ClienteNube::RespuestaHttp r = esperar(cliente.enviar(std::move(p)));
        if (r.estado == 416 || desde + 1000 > registros)
            break;
    }
    const qint64 pisoBajada = reloj.nsecsElapsed();

    // One quiet cycle of the periodic sync on the second installation.
    Vigia vigia;
    int cambios = 0;
    QObject::connect(&otra, &Store::cambio, [&cambios] { ++cambios; });
    vigia.empezar();
    reloj.restart();
    esperar(sync2.sincronizar());
    const qint64 ciclo = reloj.nsecsElapsed();
    vigia.parar();

    std::printf("registros: %lld (pedidos %zu)\n", (long long)registros, store.pedidos.size());
    std::printf("subida completa:            %8.1f ms   piso REST %8.1f ms   razón %.2f\n", ms(subida),
        ms(pisoSubida), double(subida) / double(pisoSubida));
    std::printf("bajada y mezcla completas:  %8.1f ms   piso REST %8.1f ms   razón %.2f\n", ms(bajada),
        ms(pisoBajada), double(bajada) / double(pisoBajada));
    std::printf("ciclo sin cambios:          %8.1f ms   bloqueo más largo del hilo %.1f ms (límite 16 ms, razón %.2f)%s\n",
        ms(ciclo), ms(vigia.maximo), ms(vigia.maximo) / 16.0, cambios ? "  ¡avisó cambios!" : "");

    sync.detener();
    sync2.detener();
    if (propio)
        QProcess::execute(script, {QStringLiteral("--parar"), carpetaNube.path()});
    return 0;
}
