/*
 * Relays TCP bytes between a loopback port of its own and the port named in the destination URL.
 * Each accepted connection is paired with an outgoing socket, and signals on the two carry data
 * and closing across. Unplugging closes the listener and aborts the recorded sockets; plugging in
 * listens again on the remembered port.
 */
#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A plug between the app and the gateway: bytes pass both ways while it is in; pulled out, its port
// refuses connections and the open ones are cut, as when the machine loses its network.
class Enchufe : public QObject {
public:
    explicit Enchufe(const QString& destino) : _destino(destino)
    {
        connect(&_servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* entrada = _servidor.nextPendingConnection())
                unir(entrada);
        });
        enchufar();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(_puerto); }

    bool enchufar()
    {
        // The first call passes port 0, so the system picks a free one; later calls ask for that
        // same port, which keeps url() valid.
        const bool ok = _servidor.listen(QHostAddress::LocalHost, _puerto);
        _puerto = _servidor.serverPort();
        return ok;
    }
    void desenchufar()
    {
        _servidor.close();
        // Sockets of a pair that already ended were deleted, so their pointers read null here.
        for (const QPointer<QTcpSocket>& s : std::as_const(_sockets)) {
            if (s)
                s->abort();
        }
        _sockets.clear();
    }

private:
    void unir(QTcpSocket* entrada)
    {
        // As a child of the incoming socket, it is deleted along with it.
        auto* salida = new QTcpSocket(entrada);
        _sockets << entrada << salida;
        // Bytes that arrive before the outgoing side connects stay buffered in the incoming socket
        // until the connected handler forwards them.
        connect(entrada, &QTcpSocket::readyRead, salida, [entrada, salida] {
            if (salida->state() == QAbstractSocket::ConnectedState)
                salida->write(entrada->readAll());
        });
        connect(salida, &QTcpSocket::connected, entrada, [entrada, salida] { salida->write(entrada->readAll()); });
        connect(salida, &QTcpSocket::readyRead, entrada, [entrada, salida] { entrada->write(salida->readAll()); });
        connect(salida, &QTcpSocket::disconnected, entrada, [entrada] { entrada->disconnectFromHost(); });
        connect(entrada, &QTcpSocket::disconnected, entrada, [entrada, salida] {
            salida->abort();
            entrada->deleteLater();
        });
        salida->connectToHost(QHostAddress::LocalHost, _destino.port());
    }

    QUrl _destino;
    QTcpServer _servidor;
    quint16 _puerto = 0;
    QList<QPointer<QTcpSocket>> _sockets;
};
