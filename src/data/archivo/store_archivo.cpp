// The workspace data file: where it lives, how it is written without ever leaving a half-written file
// in its place, and how it is read without ever losing one that cannot be read.

#include "data/archivo/archivo_seguro.h"
#include "data/archivo/guardado.h"
#include "data/archivo/json.h"
#include "data/archivo/lectura_espacio.h"
#include "data/archivo/monton_hilo.h"
#include "data/archivo/persistencia.h"
#include "data/store.h"
#include "data/archivo/tabla_tipos.h"
#include "base/rutas.h"
#include "base/sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <utility>

namespace {

const QString espacioDemo = QStringLiteral("demo");

// A file being read ahead, and what it looked like when the reading started: a file written since
// then is read again.
struct Precarga {
    QString ruta;
    qint64 tamano = -1;
    QDateTime modificado;
    std::future<ContenidoEspacio> lectura;
};

std::mutex g_mutexPrecarga;
std::optional<Precarga> g_precarga;

std::optional<Precarga> tomarPrecarga()
{
    const std::lock_guard<std::mutex> cerrojo(g_mutexPrecarga);
    std::optional<Precarga> p = std::move(g_precarga);
    g_precarga.reset();
    return p;
}

ContenidoEspacio leerEspacio(const QString& ruta, std::optional<Precarga>& p)
{
    if (p && p->ruta == ruta) {
        p->lectura.wait();
        const QFileInfo ahora(ruta);
        if (ahora.size() == p->tamano && ahora.lastModified() == p->modificado)
            return p->lectura.get();
    }
    return leerArchivoEspacio(ruta);
}

// Swapped rather than assigned: the records that were held go away with `c`.
void tomar(Store& s, ContenidoEspacio&& c)
{
    if (c.seq)
        s.seq = *c.seq;
    s.nube = std::move(c.nube);
    if (c.usuario)
        s.usuario = std::move(*c.usuario);
    if (c.negocio)
        s.negocio = std::move(*c.negocio);
    paraCadaTipo([&](const auto& k) { (s.*k.lista).swap(c.*k.lista); });
}

// The path as the system names it. Valid UTF-16 only: the standard library's conversion throws on a
// lone half of a pair, and Qt's would write a file under a name with U+FFFD in its place.
std::filesystem::path rutaNativa(const QString& ruta) { return std::filesystem::path(ruta.toStdU16String()); }

QString verbo(sistema::Paso paso)
{
    switch (paso) {
    case sistema::Paso::abrir:
        return QStringLiteral("no se pudo abrir ");
    case sistema::Paso::escribir:
        return QStringLiteral("no se pudo escribir ");
    case sistema::Paso::aDisco:
        return QStringLiteral("no se pudo llevar al disco ");
    case sistema::Paso::reemplazar:
        break;
    }
    return QStringLiteral("no se pudo reemplazar ");
}

bool escribirArchivoSinExcepciones(const QString& ruta, std::string_view datos, QString& error)
{
    // Checked before anything reaches the disk, the folder included.
    if (!QStringView(ruta).isValidUtf16()) {
        error = QStringLiteral("el nombre del archivo no es un texto válido");
        return false;
    }
    const QString carpeta = QFileInfo(ruta).absolutePath();
    if (!QDir().mkpath(carpeta)) {
        error = QStringLiteral("no se pudo crear la carpeta ") + carpeta;
        return false;
    }
    if (const std::optional<sistema::Fallo> f = sistema::escribirYReemplazar(rutaNativa(ruta), datos)) {
        const QString temporal = f->temporal.empty() ? ruta : QString::fromStdU16String(f->temporal.u16string());
        error = verbo(f->paso) + (f->paso == sistema::Paso::reemplazar ? ruta : temporal) + QStringLiteral(": ")
              + QString::fromStdString(f->motivo);
        return false;
    }
    return true;
}

} // namespace

// Writes `datos` to a temporary file of its own beside `ruta`, puts it on disk and renames it over
// `ruta`. The old file stays as it was unless the whole new content is on disk.
bool escribirArchivo(const QString& ruta, std::string_view datos, QString& error)
{
    // Called from the saving worker too, where an exception would end the app. Whatever threw, the
    // system layer has taken the temporary away.
    try {
        return escribirArchivoSinExcepciones(ruta, datos, error);
    } catch (const std::exception& e) {
        error = QStringLiteral("no se pudo escribir ") + ruta + QStringLiteral(": ") + QString::fromLocal8Bit(e.what());
    }
    return false;
}

namespace {

// Deletes the temporaries that writes of `ruta` left behind when they were cut short (a crash, a power
// cut). Only while no other process writes that file: one that does may be writing one of them.
void borrarTemporalesDe(const QString& ruta)
{
    if (!QStringView(ruta).isValidUtf16())
        return;
    const QFileInfo archivo(ruta);
    const std::filesystem::path nativo = rutaNativa(archivo.fileName());
    // The single ".tmp" of the versions that wrote every save through one name.
    QFile::remove(ruta + QStringLiteral(".tmp"));
    for (const QFileInfo& f : archivo.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (sistema::esTemporalDe(rutaNativa(f.fileName()), nativo))
            QFile::remove(f.filePath());
}

struct Resultado {
    bool escrito = false;
    QString error;
};

Resultado escribirInstantanea(const guardado::Instantanea& instantanea)
{
    Resultado r;
    const std::string datos = instantanea.componer();
    r.escrito = escribirArchivo(instantanea.ruta, datos, r.error);
    return r;
}

} // namespace

namespace {

// Below this many records the comparison of a save takes a few milliseconds and is made in one go; above
// it the autosave compares a slice of about `tramoGuardado` per turn of the event loop.
constexpr std::size_t registrosEnUnaVez = 50000;
constexpr std::chrono::milliseconds tramoGuardado{4};

// Set while esperarGuardado() ends a snapshot being taken a slice at a time.
thread_local bool terminarDeUnaVez = false;

std::size_t registrosDe(const Store& s)
{
    std::size_t n = 0;
    paraCadaTipo([&](const auto& k) { n += (s.*k.lista).size(); });
    return n;
}

} // namespace

struct Store::GuardadoEnCurso {
    std::uint64_t serie;
    std::future<Resultado> fin;
};

bool Store::espacioValido(QStringView espacio)
{
    if (espacio.isEmpty() || espacio.contains(u".."))
        return false;
    for (const QChar c : espacio)
        // ':' names a drive or a file stream on Windows.
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString Store::_archivo() const { return archivoDe(espacio); }

QString Store::archivoDe(const QString& espacio)
{
    if (!espacioValido(espacio))
        return {};
    const QString nombre = espacio == espacioDemo ? QStringLiteral("tendalia_datos.json")
                                                  : QStringLiteral("tendalia_") + espacio + QStringLiteral(".json");
    return rutas::carpetaDatos() + u'/' + nombre;
}

void Store::borrarTemporalesSobrantes()
{
    // The folder is listed once. A temporary is a workspace file's whether or not that file is there: a
    // first save cut short leaves one beside no file at all.
    const QDir carpeta(rutas::carpetaDatos());
    const QRegularExpression espacio(QStringLiteral("^tendalia_.*\\.json$"));
    const QFileInfoList archivos = carpeta.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    QStringList principales;
    for (const QFileInfo& f : archivos)
        if (espacio.match(f.fileName()).hasMatch())
            principales << f.fileName();
    for (const QFileInfo& f : archivos) {
        const QString nombre = f.fileName();
        if (!nombre.startsWith(u"tendalia_") || !nombre.endsWith(u".tmp") || !QStringView(nombre).isValidUtf16())
            continue;
        // The single ".tmp" of the versions that wrote every save through one name.
        const QString sinTmp = nombre.chopped(4);
        if (espacio.match(sinTmp).hasMatch()) {
            QFile::remove(f.filePath());
            continue;
        }
        QStringList candidatos = principales;
        if (const qsizetype punto = sinTmp.lastIndexOf(u'.'); punto > 0 && espacio.match(sinTmp.left(punto)).hasMatch())
            candidatos << sinTmp.left(punto);
        const std::filesystem::path nativo = rutaNativa(nombre);
        for (const QString& c : std::as_const(candidatos))
            if (sistema::esTemporalDe(nativo, rutaNativa(c))) {
                QFile::remove(f.filePath());
                break;
            }
    }
}

void Store::aJson(EscritorJson& w) const
{
    w.inicioObjeto();
    w.parEntero("version", 1);
    w.parEntero("seq", seq);
    w.par("usuario", usuario);
    w.par("negocio", negocio);
    paraCadaTipo([&](const auto& k) {
        w.clave(k.clave);
        w.inicioLista();
        for (const auto& r : this->*k.lista)
            k.escribir(w, *r);
        w.finLista();
    });
    if (exportarNube) {
        w.clave("nube");
        exportarNube(w);
    }
    w.finObjeto();
}

QByteArray Store::aJson() const
{
    EscritorJson w;
    aJson(w);
    return w.resultado();
}

void Store::desdeJson(const rapidjson::Value& objeto)
{
    tomar(*this, contenidoDe(objeto));
    ++_generacion;
}

void Store::_vaciar()
{
    paraCadaTipo([this](const auto& k) { (this->*k.lista).clear(); });
    _sembrarSiNoSeLee = false;
    ++_generacion;
}

void Store::_guardarApartados()
{
    for (auto it = _apartados.begin(); it != _apartados.end();) {
        QString error;
        if (escribirArchivo(it.key(), std::string_view(it.value().constData(), std::size_t(it.value().size())),
                            error)) {
            qInfo("Store.guardar: %s guardado con los cambios que esperaban", qUtf8Printable(it.key()));
            it = _apartados.erase(it);
        } else {
            qWarning("Store.guardar: %s", qUtf8Printable(error));
            ++it;
        }
    }
}

bool Store::guardar()
{
    temporizadorGuardado.stop();
    // A snapshot being taken a slice at a time is older than this save.
    _textos->abandonar();
    // What the save under way holds is older than what this one writes; one asked for after it is
    // this one.
    esperarGuardado();
    _guardarDespues = false;
    _guardarApartados();
    if (!cargado)
        return false;
    const QString ruta = _archivo();
    if (ruta.isEmpty()) {
        qWarning("Store.guardar: el espacio de trabajo no tiene un nombre de archivo válido");
        return false;
    }
    // Its content never reached memory: writing would destroy it.
    if (_bloqueados.contains(ruta))
        return false;
    const Resultado r = escribirInstantanea(*_textos->tomar(*this, ruta));
    if (!r.escrito) {
        qWarning("Store.guardar: %s", qUtf8Printable(r.error));
        _sinGuardar = true;
        return false;
    }
    _sinGuardar = false;
    return true;
}

void Store::guardarEnSegundoPlano()
{
    temporizadorGuardado.stop();
    if (_enCurso) {
        // Taken when the one under way ends, so that what lands last is the latest state.
        _guardarDespues = true;
        return;
    }
    // A snapshot being taken a slice at a time goes on where it stopped, unless the Store changed since.
    if (_textos->tomando() && (_textos->generacionDeLaToma() != generacion() || _textos->rutaDeLaToma() != _archivo()))
        _textos->abandonar();
    std::shared_ptr<const guardado::Instantanea> instantanea;
    if (!_textos->tomando()) {
        _guardarDespues = false;
        _guardarApartados();
        if (!cargado)
            return;
        const QString ruta = _archivo();
        if (ruta.isEmpty()) {
            qWarning("Store.guardar: el espacio de trabajo no tiene un nombre de archivo válido");
            return;
        }
        if (_bloqueados.contains(ruta))
            return;
        if (registrosDe(*this) <= registrosEnUnaVez)
            instantanea = _textos->tomar(*this, ruta);
        else
            _textos->empezar(*this, ruta);
    }
    if (!instantanea) {
        instantanea = _textos->seguir(*this, terminarDeUnaVez ? std::chrono::nanoseconds::max()
                                                              : std::chrono::nanoseconds(tramoGuardado));
        if (!instantanea) {
            // The rest on the next turns. A notice meanwhile gives it up: its own autosave comes later.
            QTimer::singleShot(0, this, [this] {
                if (!_textos->tomando())
                    return;
                if (_textos->generacionDeLaToma() != generacion())
                    _textos->abandonar();
                else
                    guardarEnSegundoPlano();
            });
            return;
        }
    }
    // Set again by the next notice, or by a failure of this save.
    _sinGuardar = false;
    const std::uint64_t serie = ++_serieGuardado;
    auto fin = std::async(std::launch::async, [this, instantanea = std::move(instantanea), serie]() mutable {
        if (antesDeEscribirEnSegundoPlano)
            antesDeEscribirEnSegundoPlano();
        const Resultado r = escribirInstantanea(*instantanea);
        // The next snapshot may then take this one's pieces instead of sharing them.
        instantanea.reset();
        // The Store waits for this worker before it goes, so it is still there to receive the call.
        QMetaObject::invokeMethod(
            this, [this, serie] { _alTerminarGuardado(serie); }, Qt::QueuedConnection);
        return r;
    });
    _enCurso = std::make_shared<GuardadoEnCurso>(GuardadoEnCurso{serie, std::move(fin)});
}

void Store::_alTerminarGuardado(std::uint64_t serie)
{
    if (_enCurso && _enCurso->serie == serie)
        esperarGuardado();
    else if (_enCurso)
        return; // a later save is under way: it reports itself
    // Also when this one was already waited for: the save asked for meanwhile still has to run.
    if (_guardarDespues)
        guardarEnSegundoPlano();
}

void Store::esperarGuardado()
{
    // A snapshot being taken a slice at a time is ended now and written, unless the Store changed since.
    if (_textos->tomando() && !_enCurso) {
        if (_textos->generacionDeLaToma() == generacion()) {
            terminarDeUnaVez = true;
            guardarEnSegundoPlano();
            terminarDeUnaVez = false;
        } else {
            _textos->abandonar();
        }
    }
    if (!_enCurso)
        return;
    const Resultado r = _enCurso->fin.get();
    _enCurso.reset();
    if (!r.escrito) {
        qWarning("Store.guardar: %s", qUtf8Printable(r.error));
        _sinGuardar = true;
    }
}

bool Store::cargarGuardado()
{
    // What memory held before the load is replaced, not saved back over the file just read; a save
    // of it still under way ends before the file is read.
    temporizadorGuardado.stop();
    _textos->abandonar();
    esperarGuardado();
    _guardarDespues = false;
    _sinGuardar = false;
    cargado = true;
    bool leido = true;
    const QString ruta = _archivo();
    // Taken whatever this load does, and waited for when it goes: a reading dropped here must not
    // outlive the load that replaced it.
    std::optional<Precarga> precargada = tomarPrecarga();
    // Whatever the Store is left holding when no file gives the lists, it holds before anyone is told.
    const bool sembrar = std::exchange(_sembrarSiNoSeLee, false);
    if (ruta.isEmpty()) {
        _errorDeCarga = QStringLiteral("el espacio de trabajo no tiene un nombre de archivo válido");
        qWarning("Store.cargarGuardado: %s", qUtf8Printable(_errorDeCarga));
        leido = false;
        if (sembrar)
            _sembrar();
    } else if (_tomarApartado(ruta)) {
        _errorDeCarga.clear();
        _bloqueados.remove(ruta);
    } else if (QFileInfo::exists(ruta)) {
        try {
            tomar(*this, leerEspacio(ruta, precargada));
            _errorDeCarga.clear();
            _bloqueados.remove(ruta);
        } catch (const std::exception& e) {
            _errorDeCarga = QString::fromUtf8(e.what());
            _bloqueados.insert(ruta);
            qWarning("Store.cargarGuardado: %s no se pudo leer y no se escribirá: %s", qUtf8Printable(ruta),
                     qUtf8Printable(_errorDeCarga));
            leido = false;
            if (sembrar)
                _sembrar();
        }
    } else {
        _errorDeCarga.clear();
        if (sembrar)
            _sembrar();
        guardar();
    }
    _avisarReemplazo();
    return leido;
}

void Store::precargar(const QString& espacio)
{
    const QString ruta = archivoDe(espacio);
    const QFileInfo archivo(ruta);
    if (ruta.isEmpty() || !archivo.exists())
        return;
    // The reader's files are Qt objects: the first Qt object of a process marks its thread as the main
    // one, and that must not be the worker when this runs before the application object exists.
    (void)QThread::currentThread();
    Precarga p{ruta, archivo.size(), archivo.lastModified(), {}};
    // Of a file that the load shares out, this thread reads about the part the other one does not.
    const std::size_t propios = bytesDelQueLee(std::size_t(std::max<qint64>(p.tamano, 0)), repartoPorDefecto());
    p.lectura = std::async(std::launch::async, [ruta, propios] {
        ensancharMontonDelHilo(montonParaLeer(propios));
        return leerArchivoEspacio(ruta);
    });
    std::optional<Precarga> anterior;
    {
        const std::lock_guard<std::mutex> cerrojo(g_mutexPrecarga);
        anterior = std::move(g_precarga);
        g_precarga = std::move(p);
    }
}

bool Store::leyendoAdelantado()
{
    const std::lock_guard<std::mutex> cerrojo(g_mutexPrecarga);
    return g_precarga && g_precarga->lectura.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

bool Store::abrirEspacio(const QString& nuevo)
{
    if (!espacioValido(nuevo)) {
        qWarning("Store.abrirEspacio: id de espacio de trabajo no válido");
        return false;
    }
    if (nuevo == espacio && cargado)
        return true;
    esperarGuardado();
    // The switch always happens (signing in and out depend on it); changes that cannot be written
    // now wait in memory for their own file.
    if (cargado && !guardar() && _sinGuardar) {
        const QString ruta = _archivo();
        if (!ruta.isEmpty() && !_bloqueados.contains(ruta)) {
            _apartados.insert(ruta, aJson());
            qWarning("Store.abrirEspacio: los cambios de %s no se pudieron guardar; se guardarán en cuanto se pueda",
                     qUtf8Printable(ruta));
        }
    }
    espacio = nuevo;
    _vaciar();
    if (espacio == espacioDemo) {
        _sembrar();
        esDemo = true;
    } else {
        esDemo = false;
    }
    cargado = false;
    cargarGuardado();
    return true;
}

bool Store::_tomarApartado(const QString& ruta)
{
    const auto it = _apartados.find(ruta);
    if (it == _apartados.end())
        return false;
    // Newer than the file: written there first, or taken from memory while the file cannot be written.
    QString error;
    if (escribirArchivo(ruta, std::string_view(it.value().constData(), std::size_t(it.value().size())), error)) {
        _apartados.erase(it);
        return false;
    }
    qWarning("Store.guardar: %s", qUtf8Printable(error));
    try {
        tomar(*this, leerTextoEspacio(it.value()));
    } catch (const std::exception& e) {
        // Our own text always reads; should it not, it stays kept and the file is read instead.
        qWarning("Store.cargarGuardado: los cambios apartados de %s no se pudieron leer: %s", qUtf8Printable(ruta),
                 e.what());
        return false;
    }
    _apartados.erase(it);
    _sinGuardar = true;
    return true;
}

void Store::reiniciarEspacio()
{
    _vaciar();
    nube.reset();
    guardar();
    _avisarReemplazo();
}

bool Store::borrarArchivo(const QString& ruta)
{
    // A save under way would bring it back.
    esperarGuardado();
    _apartados.remove(ruta);
    borrarTemporalesDe(ruta);
    return !QFile::exists(ruta) || QFile::remove(ruta);
}
