/*
 * Turns a picked picture into WebP bytes, stores them in the cloud bucket or in the local pictures
 * folder, and later reads or deletes them from the reference that storing gave back. elegir runs
 * tomarWebp and then guardar, while elegirBytes stops before storing. bytes and borrar split
 * references on a leading "http" and pass them through objetoPropio or archivoPropio before
 * touching anything. Picking, encoding and storing log the technical cause and throw ImagenError
 * with a fixed text for the user; reading and deleting log it and end quietly.
 */
#include "nube/imagenes.h"

#include "data/fecha.h"
#include "nube/cache_imagenes.h"
#include "nube/nube.h"
#include "base/lectura_imagen.h"
#include "base/rutas.h"
#include "base/sistema.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QUrl>

#include <algorithm>
#include <filesystem>

namespace {

const QString textoCamara = QStringLiteral("No se pudo abrir la cámara.");
const QString textoGaleria = QStringLiteral("No se pudo abrir la galería.");
const QString textoPreparar = QStringLiteral("No se pudo preparar la imagen. Prueba con otra foto.");
const QString textoSubir = QStringLiteral("No se pudo subir la imagen. Revisa tu internet e intenta de nuevo.");
const QString textoGuardar = QStringLiteral("No se pudo guardar la imagen.");

void registrar(const char* donde, const QString& error)
{
    qWarning().noquote() << QString::fromLatin1(donde) + QStringLiteral(": ") + error;
}

// ErrorNube carries its own QString, so that one is preferred; any other exception has its what()
// read as UTF-8.
QString textoDe(const std::exception& e)
{
    if (const auto* n = dynamic_cast<const ErrorNube*>(&e))
        return n->texto();
    return QString::fromUtf8(e.what());
}

// Written under a temporary name, flushed to disk, then renamed into place.
bool escribir(const QString& ruta, const QByteArray& bytes, QString& error)
{
    // The temporary file sits beside its target, so the rename stays in one folder, and a failure
    // before it leaves an existing file at `ruta` as it was.
    const QString tmp = ruta + QStringLiteral(".tmp");
    QFile f(tmp);
    // A short write counts as a failure. flush hands QFile's buffer to the system, which must
    // happen before aDisco works on the handle. The error text is taken before remove(), which may
    // reset it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        error = f.errorString();
        f.remove();
        return false;
    }
    // Needs the open handle, so it comes before close.
    if (!sistema::aDisco(f.handle())) {
        error = QStringLiteral("fsync falló");
        f.close();
        f.remove();
        return false;
    }
    f.close();
    std::error_code ec;
    // Unlike QFile::rename, this replaces a file already at the target. The UTF-16 path keeps
    // accented names intact.
    std::filesystem::rename(std::filesystem::path(tmp.toStdU16String()), std::filesystem::path(ruta.toStdU16String()),
                            ec);
    if (ec) {
        error = QString::fromStdString(ec.message());
        QFile::remove(tmp);
        return false;
    }
    return true;
}

} // namespace

QString Imagenes::nombreArchivo(const QString& prefijo, qint64 milisegundos)
{
    // Prefix "p1" at 1700000000000 gives "p1-1700000000000.webp".
    return prefijo + u'-' + QString::number(milisegundos) + QStringLiteral(".webp");
}

QString Imagenes::carpetaLocal() { return rutas::carpetaDatos() + QStringLiteral("/imagenes"); }

bool Imagenes::segmentoValido(const QString& s)
{
    // ".." is refused anywhere in the name, so "a..b" fails too. The colon is out because Windows
    // gives it a meaning in paths.
    if (s.isEmpty() || s == u"." || s == u".." || s.contains(u"..") || s.contains(u'/') || s.contains(u'\\')
        || s.contains(u':'))
        return false;
    return std::none_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

std::optional<QString> Imagenes::archivoPropio(const QString& ruta)
{
    // A relative path would depend on the process's current directory.
    if (ruta.isEmpty() || !QDir::isAbsolutePath(ruta))
        return std::nullopt;
    const QFileInfo info(ruta);
    const QString real = info.canonicalFilePath(); // empty when it does not exist
    const QString base = QFileInfo(carpetaLocal()).canonicalFilePath();
    // Both paths are canonical, so links and ".." are resolved before they are compared. The added
    // slash keeps a sibling such as "imagenes2" from matching "imagenes", and isFile leaves out
    // subfolders.
    if (real.isEmpty() || base.isEmpty() || !real.startsWith(base + u'/') || !QFileInfo(real).isFile())
        return std::nullopt;
    return real;
}

QString Imagenes::basePublica()
{
    // Asked first because Nube::db() throws while the backend is not ready.
    if (!Nube::lista())
        return {};
    return Nube::db().url(QString()).toString() + QStringLiteral("/storage/v1") + marcaPublica;
}

std::optional<QString> Imagenes::objetoPropio(const NegocioImagenes& negocio, const QString& ruta)
{
    // An empty base has to stop here: every text starts with the empty string, so the prefix test
    // alone would pass.
    const QString base = basePublica();
    if (base.isEmpty() || negocio.id.isEmpty() || !ruta.startsWith(base))
        return std::nullopt;
    const QString resto = ruta.mid(base.size());
    if (resto.contains(u'?') || resto.contains(u'#'))
        return std::nullopt;
    QStringList segmentos;
    // Split first, decoded after: "a%2Fb" stays one segment, becomes "a/b" and is refused for its
    // slash. Decoding first would turn it into two valid segments. A double slash yields an empty
    // segment, refused as well.
    for (const QString& s : resto.split(u'/')) {
        const QString claro = QUrl::fromPercentEncoding(s.toUtf8());
        if (!segmentoValido(claro))
            return std::nullopt;
        segmentos << claro;
    }
    // With id "n1", "n1/fotos/p1-5.webp" passes; "n1" alone names no object, and
    // "n2/fotos/p1-5.webp" belongs to another business.
    if (segmentos.size() < 2 || segmentos.first() != negocio.id)
        return std::nullopt;
    return segmentos.join(u'/');
}

QByteArray Imagenes::aWebp(const QByteArray& bytes, int lado)
{
    QString error;
    const QImage imagen = leerImagen(
        {.bytes = bytes, .maximo = QSize(lado, lado), .redondeo = RedondeoImagen::porFactor}, &error);
    if (imagen.isNull()) {
        registrar("Imagenes.aWebp", error);
        throw ImagenError(textoPreparar);
    }

    QByteArray salida;
    QBuffer buf(&salida);
    buf.open(QIODevice::WriteOnly);
    QImageWriter escritor(&buf, "webp");
    escritor.setQuality(82);
    // The writer fills `salida` through the buffer; a write that reports success but leaves no
    // bytes is still a failure.
    if (!escritor.write(imagen) || salida.isEmpty()) {
        registrar("Imagenes.aWebp", escritor.errorString());
        throw ImagenError(textoPreparar);
    }
    return salida;
}

namespace {

// The picture the user picks (asking camera or gallery first) as WebP fitted to `lado`; nothing when they
// back out. `donde` names the caller in the log.
QCoro::Task<std::optional<QByteArray>> tomarWebp(SelectorImagen& selector, int lado, const char* donde)
{
    const std::optional<SelectorImagen::Origen> origen = co_await selector.origen();
    if (!origen)
        co_return std::nullopt;
    std::optional<QByteArray> elegida;
    // Whatever the picker throws is replaced by the text for the chosen source; the real cause
    // goes only to the log.
    try {
        elegida = co_await selector.tomar(*origen, lado);
    } catch (const std::exception& e) {
        registrar(donde, textoDe(e));
        throw ImagenError(*origen == SelectorImagen::Origen::camara ? textoCamara : textoGaleria);
    }
    if (!elegida)
        co_return std::nullopt;
    // Outside the try, so that a picture that cannot be prepared keeps its own message instead of
    // the camera or gallery one.
    co_return Imagenes::aWebp(*elegida, lado);
}

} // namespace

// The business and the names are taken by value because they must outlast the waits. `selector` is
// a reference, so the caller keeps it alive until the task ends.
QCoro::Task<std::optional<QString>> Imagenes::elegir(NegocioImagenes negocio, SelectorImagen& selector, QString carpeta,
                                                     QString prefijo, int lado)
{
    const std::optional<QByteArray> webp = co_await tomarWebp(selector, lado, "Imagenes.elegir");
    if (!webp)
        co_return std::nullopt;
    co_return co_await guardar(std::move(negocio), *webp, std::move(carpeta), std::move(prefijo));
}

QCoro::Task<std::optional<QByteArray>> Imagenes::elegirBytes(SelectorImagen& selector)
{
    co_return co_await tomarWebp(selector, 1280, "Imagenes.elegirBytes");
}

QCoro::Task<QString> Imagenes::guardar(NegocioImagenes negocio, QByteArray bytes, QString carpeta, QString prefijo)
{
    // The prefix is a record id that may have come from another device's rows: it must stay one name.
    if (!segmentoValido(carpeta) || !segmentoValido(prefijo)) {
        registrar("Imagenes.guardar", QStringLiteral("nombre de carpeta o de archivo no válido"));
        throw ImagenError(textoGuardar);
    }
    // Microseconds are cut to whole milliseconds: 1700000000123456 becomes 1700000000123.
    const QString nombre = nombreArchivo(prefijo, FechaHora::ahora().micros() / 1000);
    // A cloud business without an id falls through to the local file. The object path starts with
    // the id because objetoPropio later demands it as the first segment.
    if (negocio.enNube && !negocio.id.isEmpty()) {
        const QString ruta = negocio.id + u'/' + carpeta + u'/' + nombre;
        QString publica;
        try {
            // Nube::db() is inside the try too, so a backend that is not ready also ends as
            // textoSubir. A failed upload is not stored locally instead.
            co_await Nube::db().subir(bucket, ruta, bytes, QStringLiteral("image/webp"));
            publica = Nube::db().urlPublica(bucket, ruta);
        } catch (const std::exception& e) {
            registrar("Imagenes.guardar", textoDe(e));
            throw ImagenError(textoSubir);
        }
        // What was just uploaded need not be downloaded again to be shown.
        CacheImagenes::guardar(publica, bytes);
        co_return publica;
    }

    const QString dir = carpetaLocal() + u'/' + carpeta;
    QString error;
    if (!QDir().mkpath(dir))
        error = QStringLiteral("no se pudo crear la carpeta ") + dir;
    const QString ruta = dir + u'/' + nombre;
    // escribir sets `error` whenever it returns false, so the test below covers both the folder
    // and the write.
    if (error.isEmpty())
        escribir(ruta, bytes, error);
    if (!error.isEmpty()) {
        registrar("Imagenes.guardar", error);
        throw ImagenError(textoGuardar);
    }
    co_return ruta;
}

QCoro::Task<std::optional<QByteArray>> Imagenes::bytes(NegocioImagenes negocio, QString ruta)
{
    if (ruta.isEmpty())
        co_return std::nullopt;
    if (ruta.startsWith(u"http")) {
        // Ownership is settled before the cache is asked, so a cached picture of another business
        // is not returned either.
        if (!objetoPropio(negocio, ruta)) {
            registrar("Imagenes.bytes", QStringLiteral("la dirección no es una imagen de este negocio"));
            co_return std::nullopt;
        }
        try {
            // Awaited inside the try: returning the task itself would let its failure escape the
            // catch.
            co_return co_await CacheImagenes::obtener(ruta);
        } catch (const std::exception& e) {
            registrar("Imagenes.bytes", textoDe(e));
            co_return std::nullopt;
        }
    }
    const std::optional<QString> archivo = archivoPropio(ruta);
    if (!archivo) {
        registrar("Imagenes.bytes", QStringLiteral("no hay imagen en ") + ruta);
        co_return std::nullopt;
    }
    // Opens the resolved path that was checked, not the text of the reference.
    QFile f(*archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        registrar("Imagenes.bytes", f.errorString());
        co_return std::nullopt;
    }
    co_return f.readAll();
}

QCoro::Task<> Imagenes::borrar(NegocioImagenes negocio, QString ruta)
{
    if (ruta.isEmpty())
        co_return;
    if (ruta.startsWith(u"http")) {
        // An address without the bucket's public marker is left alone without a log line; one that
        // has the marker but fails objetoPropio is logged.
        if (!ruta.contains(marcaPublica))
            co_return;
        const std::optional<QString> objeto = objetoPropio(negocio, ruta);
        if (!objeto) {
            registrar("Imagenes.borrar", QStringLiteral("la dirección no es una imagen de este negocio"));
            co_return;
        }
        const QStringList rutas{*objeto};
        try {
            co_await Nube::db().quitar(bucket, rutas);
        } catch (const std::exception& e) {
            registrar("Imagenes.borrar", textoDe(e));
        }
        co_return;
    }
    // exists() follows links, so a link whose target is gone looks missing. The second test sends
    // it on to be logged below; a plain missing file needs no work.
    if (!QFileInfo(ruta).exists() && !QFileInfo(ruta).isSymLink())
        co_return;
    const std::optional<QString> archivo = archivoPropio(ruta);
    // A link is refused even when it points inside the folder: archivoPropio gives its target, so
    // the removal would delete that file and leave the link behind.
    if (!archivo || QFileInfo(ruta).isSymLink()) {
        registrar("Imagenes.borrar", QStringLiteral("el archivo está fuera de la carpeta de imágenes: ") + ruta);
        co_return;
    }
    QFile f(*archivo);
    if (!f.remove())
        registrar("Imagenes.borrar", f.errorString());
}
