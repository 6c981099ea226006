#include "base/instancia.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace {

const QByteArray kAlFrente = QByteArrayLiteral("al-frente");
const QByteArray kHecho = QByteArrayLiteral("ok");
// A request is one short line; anything longer is not one.
constexpr qint64 kLargoPedido = 64;

QString carpetaReal(const QString& carpeta)
{
    const QString canonica = QFileInfo(carpeta).canonicalFilePath();
    return canonica.isEmpty() ? QFileInfo(carpeta).absoluteFilePath() : canonica;
}

// The user's runtime folder (only the user can reach it) when the system gives one; otherwise the bare
// name, which Qt puts in the temporary folder.
QString nombreDelServidor(const QString& carpeta)
{
    const QByteArray huella = QCryptographicHash::hash(carpetaReal(carpeta).toUtf8(), QCryptographicHash::Sha256);
    const QString nombre = QStringLiteral("tendalia-") + QString::fromLatin1(huella.toHex().left(24));
    const QString propia = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!propia.isEmpty() && QFileInfo(propia).isDir())
        return QDir(propia).filePath(nombre);
    return nombre;
}

} // namespace

InstanciaUnica::InstanciaUnica(const QString& carpeta, QObject* parent)
    : QObject(parent), _cerrojo(QDir(carpeta).filePath(QStringLiteral("tendalia.lock"))),
      _servidorNombre(nombreDelServidor(carpeta))
{
    // Held for as long as the app runs: never taken as stale for its age, only when the process that
    // wrote it is gone.
    _cerrojo.setStaleLockTime(0);
}

InstanciaUnica::~InstanciaUnica() = default;

InstanciaUnica::Estado InstanciaUnica::tomar()
{
    if (_cerrojo.isLocked() || _cerrojo.tryLock(0))
        return Estado::propia;
    if (_cerrojo.error() == QLockFile::LockFailedError)
        return Estado::otra;
    qWarning("InstanciaUnica.tomar: no se pudo crear %s", qUtf8Printable(_cerrojo.fileName()));
    return Estado::sinCerrojo;
}

bool InstanciaUnica::escuchar()
{
    delete _servidor;
    _servidor = new QLocalServer(QCoreApplication::instance());
    _servidor->setSocketOptions(QLocalServer::UserAccessOption);
    connect(_servidor, &QLocalServer::newConnection, this, &InstanciaUnica::_alConectar);
    if (_servidor->listen(_servidorNombre))
        return true;
    // The socket of a run that ended without closing it: this process holds the folder, so it is
    // nobody's any more.
    if (_servidor->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(_servidorNombre);
        if (_servidor->listen(_servidorNombre))
            return true;
    }
    qWarning("InstanciaUnica.escuchar: %s", qUtf8Printable(_servidor->errorString()));
    return false;
}

void InstanciaUnica::_alConectar()
{
    while (QLocalSocket* s = _servidor ? _servidor->nextPendingConnection() : nullptr) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            if (!s->canReadLine()) {
                if (s->bytesAvailable() > kLargoPedido)
                    s->abort();
                return;
            }
            const bool alFrente = s->readLine(kLargoPedido).trimmed() == kAlFrente;
            if (alFrente) {
                s->write(kHecho + '\n');
                s->flush();
            }
            s->disconnectFromServer();
            if (alFrente)
                Q_EMIT llamada();
        });
    }
}

bool InstanciaUnica::llamarALaOtra(std::chrono::milliseconds espera)
{
    const QDeadlineTimer fin(espera);
    while (true) {
        QLocalSocket s;
        s.connectToServer(_servidorNombre);
        if (s.waitForConnected(int(std::max<qint64>(fin.remainingTime(), 1)))) {
            s.write(kAlFrente + '\n');
            while (s.waitForBytesWritten(int(std::max<qint64>(fin.remainingTime(), 1))) && s.bytesToWrite() > 0) {
            }
            while (!s.canReadLine() && s.waitForReadyRead(int(std::max<qint64>(fin.remainingTime(), 1)))) {
            }
            if (s.canReadLine() && s.readLine(kLargoPedido).trimmed() == kHecho)
                return true;
        }
        // The process that holds the folder may not be listening yet: it took the lock a moment ago.
        if (fin.hasExpired())
            return false;
        QThread::msleep(100);
    }
}
