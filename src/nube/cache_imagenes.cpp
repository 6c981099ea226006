/*
 * Serves picture bytes by address from disk, falling back to one network request shared by
 * concurrent askers. obtener tries leer first, then joins a matching entry in enCurso, and
 * otherwise downloads, stores through guardar and wakes the waiters. guardar finishes by calling
 * recortar, which evicts by modification time, the same time that leer renews on a hit. The table
 * of downloads and the counter live in memory for the whole process.
 */
#include "nube/cache_imagenes.h"

#include "nube/nube.h"
#include "base/rutas.h"
#include "base/sistema.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QObject>

#include <QCoro/QCoroSignal>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// One download in flight; whoever asks for the same address meanwhile waits for it.
class DescargaImagen : public QObject {
    Q_OBJECT
public:
    // Checked before waiting on lista, since a signal already emitted would not come again.
    bool terminada = false;
    // Empty after a failure, in which case error holds the text that each waiter throws.
    std::optional<QByteArray> bytes;
    QString error;
Q_SIGNALS:
    void lista();
};

QHash<QString, std::shared_ptr<DescargaImagen>>& enCurso()
{
    static QHash<QString, std::shared_ptr<DescargaImagen>> h;
    return h;
}

int g_descargas = 0;

QString archivoDe(const QString& url)
{
    // The hash gives 64 hex digits whatever the address holds, so its slashes, query or length
    // never reach the file name.
    return CacheImagenes::carpeta() + u'/'
         + QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void recortar()
{
    QDir dir(CacheImagenes::carpeta());
    QFileInfoList todos = dir.entryInfoList(QDir::Files, QDir::Time | QDir::Reversed); // oldest first
    qint64 total = 0;
    for (const QFileInfo& f : std::as_const(todos))
        total += f.size();
    if (total <= CacheImagenes::limiteBytes)
        return;
    // Down to four fifths, so that the next few pictures do not each trigger another pass.
    const qint64 meta = CacheImagenes::limiteBytes * 8 / 10;
    // With the default limit of 200 MiB, a total of 201 MiB loses its oldest files until at most
    // 160 MiB remain.
    for (const QFileInfo& f : std::as_const(todos)) {
        if (total <= meta)
            break;
        total -= f.size();
        QFile::remove(f.filePath());
    }
}

} // namespace

QString CacheImagenes::carpeta()
{
    const QString c = rutas::carpetaDatos() + QStringLiteral("/cache/imagenes");
    QDir().mkpath(c);
    return c;
}

std::optional<QByteArray> CacheImagenes::leer(const QString& url)
{
    QFile f(archivoDe(url));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray b = f.readAll();
    f.close();
    // An empty file counts as a miss, so obtener downloads the picture again.
    if (b.isEmpty())
        return std::nullopt;
    // Most recently used last in the eviction order.
    if (f.open(QIODevice::ReadWrite)) {
        f.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
        f.close();
    }
    return b;
}

void CacheImagenes::guardar(const QString& url, const QByteArray& bytes)
{
    const QString destino = archivoDe(url);
    // Written beside its destination so that the rename stays within one folder and readers never
    // open a half-written picture under the final name.
    const QString tmp = destino + QStringLiteral(".tmp");
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        // A failed write is only logged: obtener still hands over the bytes it downloaded.
        qWarning().noquote() << QStringLiteral("CacheImagenes.guardar: ") + f.errorString();
        f.remove();
        return;
    }
    sistema::aDisco(f.handle());
    f.close();
    std::error_code ec;
    std::filesystem::rename(tmp.toStdString(), destino.toStdString(), ec);
    if (ec) {
        qWarning().noquote() << QStringLiteral("CacheImagenes.guardar: ") + QString::fromStdString(ec.message());
        QFile::remove(tmp);
        return;
    }
    recortar();
}

int CacheImagenes::descargas() { return g_descargas; }

QCoro::Task<QByteArray> CacheImagenes::obtener(QString url)
{
    if (auto b = leer(url))
        co_return *b;

    // The copied pointer keeps the download alive after its owner takes it out of the table.
    if (const std::shared_ptr<DescargaImagen> otra = enCurso().value(url)) {
        if (!otra->terminada)
            co_await qCoro(otra.get(), &DescargaImagen::lista);
        if (!otra->bytes)
            throw ErrorNube(otra->error);
        QByteArray compartidos = *otra->bytes;
        co_return compartidos;
    }

    auto d = std::make_shared<DescargaImagen>();
    enCurso().insert(url, d);
    // Counted before the request leaves, so failed downloads count too, while cache hits and
    // waiters do not.
    ++g_descargas;
    try {
        ClienteNube::Peticion p;
        p.servicio = ClienteNube::Servicio::Storage;
        p.metodo = "GET";
        p.url = QUrl(url, QUrl::StrictMode);
        const ClienteNube::RespuestaHttp r = co_await Nube::db().enviar(std::move(p));
        if (r.estado != 200)
            throw ErrorNube(QStringLiteral("HTTP %1").arg(r.estado));
        if (r.cuerpo.isEmpty())
            throw ErrorNube(QStringLiteral("la imagen llegó vacía"));
        if (r.cuerpo.size() > maximoPorImagen)
            throw ErrorNube(QStringLiteral("la imagen es demasiado grande"));
        guardar(url, r.cuerpo);
        d->bytes = r.cuerpo;
    } catch (const std::exception& e) {
        // Kept rather than thrown at once, because the steps below must also run after a failure
        // or the waiters would never wake.
        d->error = QString::fromUtf8(e.what());
    }
    d->terminada = true;
    // Removed before the signal, so a later request reads the stored file or, after a failure,
    // starts a new download.
    enCurso().remove(url);
    Q_EMIT d->lista();
    if (!d->bytes)
        throw ErrorNube(d->error);
    QByteArray propios = *d->bytes;
    co_return propios;
}

#include "cache_imagenes.moc"
