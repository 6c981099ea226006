// The workspace data file: where it lives, how it is written without ever leaving a half-written file
// in its place, and how it is read without ever losing one that cannot be read.

#include "data/json.h"
#include "data/lectura_espacio.h"
#include "data/persistencia.h"
#include "data/store.h"
#include "data/tabla_tipos.h"
#include "nucleo/rutas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// This id gets a fixed file name in _archivo(), and abrirEspacio() seeds its lists before its file
// is looked for.
const QString espacioDemo = QStringLiteral("demo");

// Swapped rather than assigned: the records that were held go away with `c`.
void tomar(Store& s, ContenidoEspacio&& c)
{
    // A missing seq, usuario or negocio leaves the store's own value in place, while nube and
    // every list are replaced whatever the content holds.
    if (c.seq)
        s.seq = *c.seq;
    s.nube = std::move(c.nube);
    if (c.usuario)
        s.usuario = std::move(*c.usuario);
    if (c.negocio)
        s.negocio = std::move(*c.negocio);
    paraCadaTipo([&](const auto& k) { (s.*k.lista).swap(c.*k.lista); });
}

// Going through UTF-16 keeps accented folder names intact on Windows, where a narrow string would
// be read in the system code page.
std::filesystem::path rutaNativa(const QString& ruta)
{
    return std::filesystem::path(ruta.toStdU16String());
}

// QFile::flush() only hands the bytes to the system; this waits until the system has pushed them
// to the device. On failure errno holds the reason, which escribirArchivo() reads for its message.
bool aDisco(QFile& f)
{
#ifdef Q_OS_WIN
    return ::_commit(f.handle()) == 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

// The rename itself is only durable once the folder's entry is on disk too.
void carpetaADisco(const QString& carpeta)
{
#ifndef Q_OS_WIN
    // Best effort: the rename has already happened by now, so a folder that cannot be opened or
    // synced does not turn the save into a failure.
    const int fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(carpeta);
#endif
}

// Writes `datos` to ruta + ".tmp", puts it on disk and renames it over `ruta`. The old file stays as
// it was unless the whole new content is on disk.
bool escribirArchivo(const QString& ruta, std::string_view datos, QString& error)
{
    const QString carpeta = QFileInfo(ruta).absolutePath();
    if (!QDir().mkpath(carpeta)) {
        error = QStringLiteral("no se pudo crear la carpeta ") + carpeta;
        return false;
    }
    const QString temporal = ruta + QStringLiteral(".tmp");
    QFile f(temporal);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("no se pudo abrir ") + temporal + QStringLiteral(": ") + f.errorString();
        return false;
    }
    const qint64 n = qint64(datos.size());
    // A short write counts as a failure. The flush must come before aDisco(), which works on the
    // file handle and knows nothing of bytes still in QFile's buffer.
    if (f.write(datos.data(), n) != n || !f.flush()) {
        error = QStringLiteral("no se pudo escribir ") + temporal + QStringLiteral(": ") + f.errorString();
        f.close();
        QFile::remove(temporal);
        return false;
    }
    // The sync has to precede the rename; otherwise a power cut could leave the final name
    // pointing at content that never reached the disk.
    if (!aDisco(f)) {
        error = QStringLiteral("no se pudo llevar al disco ") + temporal + QStringLiteral(": ")
            + QString::fromLocal8Bit(std::strerror(errno));
        f.close();
        QFile::remove(temporal);
        return false;
    }
    f.close();
    std::error_code ec;
    // Replaces an existing target, which QFile::rename() refuses to do. The file is closed first
    // because Windows does not normally rename an open one.
    std::filesystem::rename(rutaNativa(temporal), rutaNativa(ruta), ec);
    if (ec) {
        error = QStringLiteral("no se pudo reemplazar ") + ruta + QStringLiteral(": ")
            + QString::fromLocal8Bit(ec.message().c_str());
        QFile::remove(temporal);
        return false;
    }
    carpetaADisco(carpeta);
    return true;
}

} // namespace

// The id becomes part of a file name, so it must not be able to lead out of the data folder:
// "tienda-1" passes, while "", "a/b", "..x" and "c:x" are refused.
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

// "demo" gives tendalia_datos.json and "norte" gives tendalia_norte.json. An invalid id gives an
// empty path, which callers must check before touching the disk.
QString Store::_archivo() const
{
    if (!espacioValido(espacio))
        return {};
    const QString nombre = espacio == espacioDemo ? QStringLiteral("tendalia_datos.json")
                                                  : QStringLiteral("tendalia_") + espacio + QStringLiteral(".json");
    return rutas::carpetaDatos() + u'/' + nombre;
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
    // Without an exporter the "nube" key is left out altogether.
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
    // The content is built in full before tomar() runs, so an exception while reading leaves the
    // store untouched.
    tomar(*this, contenidoDe(objeto));
    ++_generacion;
}

// Empties the lists only; seq, usuario, negocio and nube stay. The new generation keeps look-ups
// built on the old records from being reused.
void Store::_vaciar()
{
    paraCadaTipo([this](const auto& k) { (this->*k.lista).clear(); });
    ++_generacion;
}

bool Store::guardar()
{
    temporizadorGuardado.stop();
    // Until a load has been attempted, memory says nothing about the file, and saving would
    // overwrite it.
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
    EscritorJson w;
    aJson(w);
    QString error;
    if (!escribirArchivo(ruta, w.vista(), error)) {
        qWarning("Store.guardar: %s", qUtf8Printable(error));
        return false;
    }
    // Reached only once the file is replaced, so a failed save leaves the flag as it was.
    _sinGuardar = false;
    return true;
}

bool Store::cargarGuardado()
{
    // What memory held before the load is replaced, not saved back over the file just read.
    temporizadorGuardado.stop();
    _sinGuardar = false;
    // Set before reading because guardar(), called below when there is no file yet, refuses to
    // write without it.
    cargado = true;
    bool leido = true;
    const QString ruta = _archivo();
    if (ruta.isEmpty()) {
        _errorDeCarga = QStringLiteral("el espacio de trabajo no tiene un nombre de archivo válido");
        qWarning("Store.cargarGuardado: %s", qUtf8Printable(_errorDeCarga));
        leido = false;
    } else if (QFileInfo::exists(ruta)) {
        try {
            // A read that throws does so before tomar() changes anything, so memory keeps what it
            // held. A successful read also lifts an earlier block on this path.
            tomar(*this, leerArchivoEspacio(ruta));
            _errorDeCarga.clear();
            _bloqueados.remove(ruta);
        } catch (const std::exception& e) {
            _errorDeCarga = QString::fromUtf8(e.what());
            // From here on guardar() refuses this path, which keeps the unreadable file as it is
            // until a later load succeeds.
            _bloqueados.insert(ruta);
            qWarning("Store.cargarGuardado: %s no se pudo leer y no se escribirá: %s", qUtf8Printable(ruta),
                qUtf8Printable(_errorDeCarga));
            leido = false;
        }
    } else {
        _errorDeCarga.clear();
        guardar();
    }
    _avisarReemplazo();
    return leido;
}

// False means only that the id was refused; a file that fails to load still returns true, with the
// reason in _errorDeCarga.
bool Store::abrirEspacio(const QString& nuevo)
{
    if (!espacioValido(nuevo)) {
        qWarning("Store.abrirEspacio: id de espacio de trabajo no válido");
        return false;
    }
    if (nuevo == espacio && cargado)
        return true;
    // Must run before espacio changes: _archivo() derives the path from it, and the old records
    // would otherwise land in the new space's file.
    guardar();
    espacio = nuevo;
    _vaciar();
    if (espacio == espacioDemo) {
        // The seeded lists last only if no file can be read: an existing one swaps them out, and a
        // missing one is created from them.
        _sembrar();
        esDemo = true;
    } else {
        esDemo = false;
    }
    cargado = false;
    cargarGuardado();
    return true;
}

void Store::reiniciarEspacio()
{
    _vaciar();
    nube.reset();
    guardar();
    _avisarReemplazo();
}
