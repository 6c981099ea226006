// Start, stop, the job chain and the change listener. The download is in sync_bajada.cpp, the upload and
// the sale notices in sync_subida.cpp.

#include "nube/sincronizador.h"

#include "data/archivo/guardado.h"
#include "data/archivo/json.h"
#include "data/store.h"
#include "nube/cliente.h"
#include "nube/nube.h"
#include "nube/sync_cambios.h"
#include "nube/sync_interno.h"

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <coroutine>
#include <deque>

using namespace std::chrono_literals;

namespace {
Sincronizador* g_instalado = nullptr;
}

// The chain: one job at a time, the others waiting in the order they were asked for.
struct Sincronizador::Cadena {
    bool ocupada = false;
    std::deque<std::coroutine_handle<>> esperando;
};

namespace {

struct Turno {
    bool* ocupada;
    std::deque<std::coroutine_handle<>>* esperando;
    bool await_ready() const noexcept
    {
        if (*ocupada)
            return false;
        *ocupada = true;
        return true;
    }
    void await_suspend(std::coroutine_handle<> h) const { esperando->push_back(h); }
    void await_resume() const noexcept {}
};

} // namespace

// What is left with the Store when sync stops while the business is still open: its fingerprints and
// pending notices, written with every save of that business until the Store leaves it.
struct Sincronizador::Despedida {
    QString negocio;
    std::shared_ptr<const rapidjson::Document> nube;
};

Sincronizador& Sincronizador::i()
{
    if (g_instalado == nullptr) {
        static Sincronizador* propio = new Sincronizador(Store::i(), []() -> ClienteNube* {
            return Nube::lista() ? &Nube::db() : nullptr;
        });
        g_instalado = propio;
    }
    return *g_instalado;
}

void Sincronizador::instalar(Sincronizador* s) { g_instalado = s; }

Sincronizador::Sincronizador(Store& store, std::function<ClienteNube*()> cliente, QObject* parent)
    : QObject(parent), _store(store), _cliente(std::move(cliente)), _cola(std::make_shared<Cadena>())
{
    _espera.setSingleShot(true);
    _espera.setInterval(900ms);
    _reloj.setInterval(30s);
    _tramoDesde.start();
    connect(&_espera, &QTimer::timeout, this, [this] { subir(); });
    connect(&_reloj, &QTimer::timeout, this, [this] { sincronizar(); });
}

Sincronizador::~Sincronizador()
{
    detener();
    if (g_instalado == this)
        g_instalado = nullptr;
}

// --- Start and stop ---------------------------------------------------------------------------------------

QCoro::Task<> Sincronizador::iniciar(bool esDueno, QString negocio)
{
    detener();
    const quint64 corrida = ++_corrida;
    _negocio = negocio;
    _esDueno = esDueno;
    EstadoGuardado guardado = leerNube(_store.nube.get(), negocio);
    _huellas = std::move(guardado.huellas);
    _porAvisar = std::move(guardado.porAvisar);
    _soltarGancho();
    // The autosave writes the fingerprints on its worker, from copies that share them with the engine.
    _store.exportarNube = guardado::NubeTomable{[this](EscritorJson& w) { _exportar(w); },
                                                [this]() -> std::function<void(EscritorJson&)> {
                                                    return [negocio = _negocio.value_or(QString()), huellas = _huellas,
                                                            porAvisar = _porAvisar](EscritorJson& w) {
                                                        escribirNube(w, negocio, huellas, porAvisar);
                                                    };
                                                }};
    _ganchoPuesto = true;
    _store.copiasAjenas = [this](TipoRegistro tipo, std::size_t posicion, const void* registro) {
        return _copiaEn(tipo, posicion, registro);
    };
    _escucha = connect(&_store, &Store::cambio, this, &Sincronizador::_alCambiar, Qt::DirectConnection);
    co_await bajar();
    if (corrida == _corrida && _negocio)
        _reloj.start();
}

void Sincronizador::detener()
{
    disconnect(_escucha);
    _store.copiasAjenas = nullptr;
    _espera.stop();
    _reloj.stop();
    if (_ganchoPuesto) {
        _ganchoPuesto = false;
        _store.exportarNube = nullptr;
        // Stopped while the business is open (a sign-out, before the switch to another workspace): what
        // sync knew stays with this business, so that the switch's save writes it into its file and the
        // next start merges instead of letting the backend overwrite unsent edits.
        if (_negocio && _store.espacio == *_negocio) {
            auto d = std::make_shared<Despedida>();
            d->negocio = *_negocio;
            d->nube = documentoNube(*_negocio, _huellas, _porAvisar);
            _store.nube = d->nube;
            Store* store = &_store;
            _store.exportarNube = [d, store](EscritorJson& w) {
                if (store->espacio == d->negocio)
                    d->nube->Accept(w.escritor());
                else
                    w.nulo(); // another workspace is being written before its load told us it left
            };
            _despedida = d;
            _escuchaDespedida = connect(&_store, &Store::cambio, this, [this] {
                if (_despedida && _store.espacio != _despedida->negocio)
                    _soltarGancho();
            });
        }
    }
    _negocio.reset();
    ++_corrida;
    _huellas.clear();
    _porAvisar.clear();
    _fotos.clear();
    // A copy of every record: let go of on a pool thread, not in one go on this one.
    if (!_memorias.isEmpty())
        QThreadPool::globalInstance()->start([memorias = std::move(_memorias)]() mutable { memorias.clear(); });
    _memorias.clear();
    _movimientosAlSubir.reset();
    _falloSubida.clear();
    _ilegibles.clear();
    _remoto.reset();
}

std::shared_ptr<const void> Sincronizador::_copiaEn(TipoRegistro tipo, std::size_t posicion, const void* registro) const
{
    for (const TipoSync* t : tiposSync()) {
        if (t->bandera != tipo)
            continue;
        const std::shared_ptr<MemoriaTipo> memoria = _memorias.value(t->tipo);
        if (!memoria || posicion >= memoria->origenes.size() || memoria->origenes[posicion] != registro)
            return nullptr;
        return memoria->nodos[posicion]->second.copia;
    }
    return nullptr;
}

void Sincronizador::_soltarGancho()
{
    if (_despedida) {
        _despedida.reset();
        _store.exportarNube = nullptr;
    }
    disconnect(_escuchaDespedida);
}

void Sincronizador::_exportar(EscritorJson& w) const
{
    escribirNube(w, _negocio.value_or(QString()), _huellas, _porAvisar);
}

// --- Chain, listener, status ------------------------------------------------------------------------------

QCoro::Task<> Sincronizador::subir()
{
    return _enCola([this] { return _subir(); }, QStringLiteral("subir"));
}

QCoro::Task<> Sincronizador::bajar()
{
    return _enCola([this] { return _bajar(); }, QStringLiteral("bajar"));
}

QCoro::Task<> Sincronizador::sincronizar()
{
    co_await subir();
    co_await bajar();
}

QCoro::Task<> Sincronizador::_enCola(std::function<QCoro::Task<>()> trabajo, QString nombre)
{
    const std::shared_ptr<Cadena> cadena = _cola;
    co_await Turno{&cadena->ocupada, &cadena->esperando};
    std::exception_ptr error;
    _tramoDesde.start();
    try {
        co_await trabajo();
    } catch (...) {
        error = std::current_exception();
    }
    // The next job starts on a fresh turn of the event loop, not inside this one's frame.
    if (cadena->esperando.empty()) {
        cadena->ocupada = false;
    } else {
        const std::coroutine_handle<> siguiente = cadena->esperando.front();
        cadena->esperando.pop_front();
        QTimer::singleShot(0, this, [siguiente] { siguiente.resume(); });
    }
    Q_EMIT trabajoTerminado(nombre);
    if (error)
        std::rethrow_exception(error);
}

bool Sincronizador::_enSuEspacio(quint64 corrida) const
{
    return corrida == _corrida && _negocio && _store.espacio == *_negocio;
}

void Sincronizador::_alCambiar()
{
    if (!_negocio || _aplicando)
        return;
    _espera.start();
}

void Sincronizador::olvidarEstado()
{
    if (!_estado.isEmpty())
        _fijarEstado(QString());
}

void Sincronizador::_fijarEstado(const QString& estado)
{
    _estado = estado;
    Q_EMIT estadoCambiado();
}

QString Sincronizador::_estadoTrasTrabajo() const
{
    QStringList problemas;
    if (!_falloSubida.isEmpty())
        problemas << _falloSubida;
    qsizetype ilegibles = 0;
    QString primera;
    for (auto it = _ilegibles.constBegin(); it != _ilegibles.constEnd(); ++it) {
        if (it->isEmpty())
            continue;
        if (primera.isEmpty()) {
            const QString id = *std::min_element(it->constBegin(), it->constEnd());
            primera = it.key().isEmpty() ? QStringLiteral("sin tipo") : it.key();
            if (!id.isEmpty())
                primera += u' ' + id;
        }
        ilegibles += it->size();
    }
    if (ilegibles == 1)
        problemas << QStringLiteral("1 fila de la nube no se pudo leer (%1)").arg(primera);
    else if (ilegibles > 1)
        problemas << QStringLiteral("%1 filas de la nube no se pudieron leer (%2, …)").arg(ilegibles).arg(primera);
    return problemas.isEmpty() ? QStringLiteral("ok")
                               : QStringLiteral("error: ") + problemas.join(QStringLiteral("; "));
}

QList<const TipoSync*> Sincronizador::_misTipos() const
{
    if (_esDueno)
        return tiposSync();
    return {tipoSync(QStringLiteral("cliente")), tipoSync(QStringLiteral("pedido"))};
}

ClienteNube& Sincronizador::_clienteConSesion() const
{
    ClienteNube* c = _cliente ? _cliente() : nullptr;
    if (c == nullptr)
        throw ErrorNube(QStringLiteral("la nube no está disponible"));
    if (!c->sesion())
        throw ErrorNube(QStringLiteral("no hay una sesión iniciada"));
    return *c;
}

QCoro::Task<> Sincronizador::_comprobarAcceso(QString negocio)
{
    // Queries are built apart from the co_await: GCC 12 may destroy the temporaries of a co_await
    // expression twice.
    ConsultaDb consulta = _clienteConSesion().desde(QStringLiteral("negocios"));
    consulta.select(QStringLiteral("id")).eq(QStringLiteral("id"), negocio);
    const std::optional<RespuestaDb> fila = co_await consulta.quizasUnaFila();
    if (!fila)
        throw ErrorNube(QStringLiteral("esta sesión ya no tiene acceso al negocio"));
}

QCoro::Task<> Sincronizador::_ceder(QElapsedTimer& reloj)
{
    if (!reloj.hasExpired(tramo.count()))
        co_return;
    co_await QCoro::sleepFor(0ms);
    reloj.restart();
}

void Sincronizador::_soltarFotos()
{
    // Pictures of a large business hold hundreds of thousands of texts: they are freed on a pool thread,
    // not in one go on this one. The records they share with the Store are plain data.
    if (_fotos.isEmpty())
        return;
    QThreadPool::globalInstance()->start([fotos = _fotos]() mutable { fotos.clear(); });
    _fotos.clear();
}

MemoriaTipo& Sincronizador::_memoria(const TipoSync& tipo)
{
    std::shared_ptr<MemoriaTipo>& m = _memorias[tipo.tipo];
    if (!m)
        m = std::make_shared<MemoriaTipo>();
    return *m;
}

QCoro::Task<std::shared_ptr<const FotoTipo>> Sincronizador::_foto(const TipoSync& tipo)
{
    const std::uint64_t generacion = _store.generacion();
    if (generacion != _generacionFotos) {
        _soltarFotos();
        _generacionFotos = generacion;
    }
    if (auto it = _fotos.constFind(tipo.tipo); it != _fotos.constEnd())
        co_return *it;

    _memoria(tipo);
    const std::shared_ptr<MemoriaTipo> memoria = _memorias.value(
        tipo.tipo); // kept while this waits, whatever stop comes
    const std::uint64_t pase = ++memoria->pase;
    auto foto = std::make_shared<FotoTipo>();
    foto->memoria = memoria;
    foto->pase = pase;
    QElapsedTimer& reloj = _tramoDesde; // the slice under way, shared by every step of the job
    // Sharing a record touches its count, a cache miss each across a large list: the list is shared a
    // stretch at a time, all of it again when a notice came in between (the Store's lists hold from one
    // generation to the next), and in one go on the last try.
    for (int intento = 0;; ++intento) {
        const std::uint64_t antes = _store.generacion();
        const std::size_t largo = tipo.largo(_store);
        foto->registros.clear();
        foto->registros.reserve(largo);
        constexpr std::size_t tramoLista = 2048;
        for (std::size_t desde = 0; desde < largo; desde += tramoLista) {
            if (intento < 3 && desde > 0 && reloj.hasExpired(tramo.count())) {
                co_await _ceder(reloj);
                if (_store.generacion() != antes)
                    break;
            }
            tipo.agregarTramo(_store, desde, std::min(largo, desde + tramoLista), foto->registros);
        }
        if (_store.generacion() == antes)
            break;
    }
    const std::size_t n = foto->registros.size();
    foto->ids.reserve(n);
    foto->huellas.reserve(n);
    foto->copias.reserve(n);
    foto->textos.resize(n);
    std::vector<const void*> origenes;
    std::vector<MemoriaTipo::Nodo*> nodos;
    origenes.reserve(n);
    nodos.reserve(n);
    EscritorJson w;
    const auto escribir = [&](std::size_t i) {
        ++registrosEscritos;
        w.reiniciar();
        tipo.escribir(w, foto->registros[i]);
        const std::string_view texto = w.vista();
        foto->textos[i] = QByteArray(texto.data(), qsizetype(texto.size()));
        return huella(QByteArrayView(texto.data(), qsizetype(texto.size())));
    };
    std::size_t vistas = 0; // entries of the memory this picture saw
    for (std::size_t i = 0; i < n; ++i) {
        if ((i & 31) == 31 && reloj.hasExpired(tramo.count()))
            co_await _ceder(reloj);
        const RegistroSync& r = foto->registros[i];
        if (memoria->pase != pase) {
            // A later picture of this kind began while this one waited: the memory is that one's now.
            foto->huellas.push_back(escribir(i));
            foto->copias.push_back(tipo.copia(r));
            foto->ids.push_back(tipo.id(r));
            continue;
        }
        // The comparison waits on memory far more than it computes: the blocks of the records some
        // places ahead, and of their copies, are asked for early.
        const bool enSuSitio = i < memoria->origenes.size();
        if (i + 8 < n && i + 8 < memoria->origenes.size()) {
            traerBloques(foto->registros[i + 8].get(), tipo.tamano);
            __builtin_prefetch(memoria->nodos[i + 8]);
        }
        if (i + 4 < memoria->origenes.size())
            traerBloques(memoria->nodos[i + 4]->second.copia.get(), tipo.tamano);
        MemoriaTipo::Nodo* nodo = enSuSitio && memoria->origenes[i] == r.get() ? memoria->nodos[i] : nullptr;
        if (nodo == nullptr || !tipo.mismoContenido(nodo->second.copia, r)) {
            const auto [it, nueva] = memoria->entradas.try_emplace(tipo.id(r));
            nodo = &*it;
            MemoriaTipo::Entrada& e = nodo->second;
            if (nueva || !tipo.mismoContenido(e.copia, r)) {
                e.huella = escribir(i);
                e.copia = tipo.copia(r);
            }
        }
        MemoriaTipo::Entrada& e = nodo->second;
        if (e.pase == pase)
            foto->duplicados = true;
        else
            ++vistas;
        e.pase = pase;
        e.posicion = i; // a later record with the same id takes the place
        foto->copias.push_back(e.copia);
        foto->huellas.push_back(e.huella);
        foto->ids.push_back(nodo->first);
        origenes.push_back(r.get());
        nodos.push_back(nodo);
    }
    if (memoria->pase != pase) {
        foto->memoria.reset();   // its places come from an index of its own
        foto->duplicados = true; // not known: an upload looks for removals the long way
    } else {
        // Records gone from the list since the last picture.
        if (vistas < memoria->entradas.size())
            std::erase_if(memoria->entradas, [pase](const MemoriaTipo::Nodo& e) { return e.second.pase != pase; });
        memoria->origenes = std::move(origenes);
        memoria->nodos = std::move(nodos);
    }
    // A picture taken across turns of the event loop is only reused if nothing changed meanwhile.
    if (_store.generacion() == generacion && _generacionFotos == generacion)
        _fotos.insert(tipo.tipo, foto);
    co_return foto;
}
