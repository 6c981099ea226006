#include "entrada.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

#include <algorithm>
#include <limits>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A chunk's size line (the size in hexadecimal and its extensions) is short; a longer one is left to the
// server's parser, which refuses it.
constexpr qsizetype kTamanoTrozoMaximo = 4096;

} // namespace

VigiaPeticion::VigiaPeticion(QTcpSocket* socket)
    : QObject(socket)
    , socket_(socket)
{
    connect(socket, &QTcpSocket::readyRead, this, &VigiaPeticion::alLlegar);
}

void VigiaPeticion::alLlegar()
{
    const qint64 nuevos = socket_->bytesAvailable();
    if (parte_ == Parte::Descarte) {
        socket_->skip(nuevos);
        return;
    }
    if (parte_ == Parte::Libre) {
        return;
    }
    // The body of a request is only counted, not looked at.
    if ((parte_ == Parte::Cuerpo || parte_ == Parte::Trozo) && quedan_ > nuevos) {
        quedan_ -= nuevos;
        return;
    }
    // The server reads all it is given each time, so what it has not read yet came since the last time.
    const QByteArray datos = socket_->peek(nuevos);
    qsizetype i = 0;
    while (i < datos.size() && parte_ != Parte::Libre && parte_ != Parte::Descarte) {
        switch (parte_) {
        case Parte::Linea: {
            const qsizetype fin = datos.indexOf('\n', i);
            linea_ += (fin < 0 ? datos.size() : fin) - i;
            if (linea_ > kLineaMaxima) {
                rechazar(414, "URI Too Long");
                return;
            }
            if (fin < 0) {
                i = datos.size();
                break;
            }
            i = fin + 1;
            // Blank lines before a request are let through, as the server's parser lets them.
            if (linea_ > 1) {
                parte_ = Parte::Cabeceras;
                cabeceras_ = 0;
                actual_.clear();
                quedan_ = 0;
                troceado_ = false;
            }
            linea_ = 0;
            break;
        }
        case Parte::Cabeceras:
        case Parte::Remolque: {
            const qsizetype antes = i;
            const bool entera = lineaDe(datos, i);
            cabeceras_ += i - antes;
            if (cabeceras_ > kCabecerasMaximas) {
                rechazar(431, "Request Header Fields Too Large");
                return;
            }
            if (!entera) {
                break;
            }
            if (actual_.isEmpty()) {
                if (parte_ == Parte::Remolque) {
                    parte_ = Parte::Linea;
                } else {
                    finDeCabecera();
                }
            } else if (parte_ == Parte::Cabeceras) {
                const qsizetype dos = actual_.indexOf(':');
                const QByteArray nombre = actual_.left(std::max<qsizetype>(dos, 0)).trimmed().toLower();
                const QByteArray valor = actual_.mid(dos + 1).trimmed();
                if (nombre == "content-length") {
                    bool ok = false;
                    quedan_ = valor.toLongLong(&ok);
                    if (!ok || quedan_ < 0) {
                        parte_ = Parte::Libre; // the server's parser refuses it
                    }
                } else if (nombre == "transfer-encoding" && valor.toLower().contains("chunked")) {
                    troceado_ = true;
                }
            }
            actual_.clear();
            break;
        }
        case Parte::Cuerpo:
        case Parte::Trozo: {
            const qint64 toma = std::min<qint64>(quedan_, datos.size() - i);
            quedan_ -= toma;
            i += toma;
            if (quedan_ == 0) {
                parte_ = parte_ == Parte::Cuerpo ? Parte::Linea : Parte::TamanoTrozo;
            }
            break;
        }
        case Parte::TamanoTrozo: {
            const bool entera = lineaDe(datos, i);
            if (actual_.size() > kTamanoTrozoMaximo) {
                parte_ = Parte::Libre;
                break;
            }
            if (!entera) {
                break;
            }
            const qsizetype extension = actual_.indexOf(';');
            bool ok = false;
            const qint64 tamano = actual_.left(extension < 0 ? actual_.size() : extension).trimmed().toLongLong(&ok, 16);
            actual_.clear();
            if (!ok || tamano < 0 || tamano > std::numeric_limits<qint64>::max() - 2) {
                parte_ = Parte::Libre;
            } else if (tamano == 0) {
                parte_ = Parte::Remolque;
                cabeceras_ = 0;
            } else {
                quedan_ = tamano + 2; // the data and its CRLF
                parte_ = Parte::Trozo;
            }
            break;
        }
        case Parte::Libre:
        case Parte::Descarte:
            break;
        }
    }
}

bool VigiaPeticion::lineaDe(const QByteArray& datos, qsizetype& i)
{
    const qsizetype fin = datos.indexOf('\n', i);
    const qsizetype hasta = fin < 0 ? datos.size() : fin;
    // Never more of an over-long line than the limit that refuses it.
    const qsizetype cabe = std::max<qsizetype>(0, kCabecerasMaximas + 1 - actual_.size());
    actual_.append(datos.constData() + i, std::min(hasta - i, cabe));
    if (fin < 0) {
        i = datos.size();
        return false;
    }
    i = fin + 1;
    if (actual_.endsWith('\r')) {
        actual_.chop(1);
    }
    return true;
}

void VigiaPeticion::finDeCabecera()
{
    if (troceado_) {
        parte_ = Parte::TamanoTrozo;
    } else if (quedan_ > 0) {
        parte_ = Parte::Cuerpo;
    } else {
        parte_ = Parte::Linea;
    }
}

void VigiaPeticion::rechazar(int estado, const QByteArray& razon)
{
    parte_ = Parte::Descarte;
    // The server hears no more of this connection and lets go of what it kept of the unfinished request.
    disconnect(socket_, &QTcpSocket::readyRead, nullptr, nullptr);
    connect(socket_, &QTcpSocket::readyRead, this, &VigiaPeticion::alLlegar);
    if (socket_->isTransactionStarted()) {
        socket_->commitTransaction();
    }
    socket_->skip(socket_->bytesAvailable());

    const QByteArray cuerpo
        = QJsonDocument(QJsonObject { { "message", QString::fromLatin1(razon) } }).toJson(QJsonDocument::Compact);
    socket_->write("HTTP/1.1 " + QByteArray::number(estado) + ' ' + razon
        + "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " + QByteArray::number(cuerpo.size())
        + "\r\nConnection: close\r\n\r\n" + cuerpo);
    // Closing while the client still sends would reset the connection, and the client could lose the
    // answer: the answer is followed by the end of our side only, and what the client sends meanwhile is
    // read and dropped until it closes.
    connect(socket_, &QTcpSocket::bytesWritten, this, &VigiaPeticion::cerrarEscritura);
}

void VigiaPeticion::cerrarEscritura()
{
    if (socket_->bytesToWrite() > 0) {
        return;
    }
    disconnect(socket_, &QTcpSocket::bytesWritten, this, &VigiaPeticion::cerrarEscritura);
    ::shutdown(int(socket_->socketDescriptor()), SHUT_WR);
}

void ServidorVigilado::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        return;
    }
    new VigiaPeticion(socket);
    addPendingConnection(socket);
}
