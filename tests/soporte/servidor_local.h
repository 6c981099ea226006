#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

// One request as a stand-in server read it.
struct PeticionVista {
    QByteArray linea; // the request line, as sent
    QByteArray metodo;
    QByteArray destino;                      // path and query, as sent
    QHash<QByteArray, QByteArray> cabeceras; // lower-case names
    QByteArray cuerpo;
};

// An HTTP stand-in on a free loopback port. Each request is read whole (its head and the body its
// Content-Length announces) and handed to atender(), which answers with responder() now, later or never.
class ServidorLocal : public QObject {
public:
    ServidorLocal()
    {
        _servidor.listen(QHostAddress::LocalHost, 0);
        connect(&_servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = _servidor.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { alLeer(s); });
                connect(s, &QTcpSocket::disconnected, this, [this, s] {
                    _entradas.remove(s);
                    s->deleteLater();
                });
            }
        });
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(_servidor.serverPort()); }

    // A whole JSON answer, after which the connection closes.
    static void responder(QTcpSocket* s, int estado, const QByteArray& cuerpo, const QByteArray& razon = "X")
    {
        s->write("HTTP/1.1 " + QByteArray::number(estado) + ' ' + razon
                 + "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                 + QByteArray::number(cuerpo.size()) + "\r\n\r\n" + cuerpo);
        s->disconnectFromHost();
    }

protected:
    virtual void atender(QTcpSocket* s, const PeticionVista& p) = 0;

private:
    void alLeer(QTcpSocket* s)
    {
        QByteArray& entrada = _entradas[s];
        entrada += s->readAll();
        const qsizetype fin = entrada.indexOf("\r\n\r\n");
        if (fin < 0)
            return;
        PeticionVista p;
        const QList<QByteArray> lineas = entrada.left(fin).split('\n');
        p.linea = lineas.first().trimmed();
        const QList<QByteArray> primera = p.linea.split(' ');
        p.metodo = primera.value(0);
        p.destino = primera.value(1);
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            const qsizetype dp = lineas[i].indexOf(':');
            if (dp > 0)
                p.cabeceras.insert(lineas[i].left(dp).trimmed().toLower(), lineas[i].mid(dp + 1).trimmed());
        }
        const qsizetype largo = p.cabeceras.value("content-length").toLongLong();
        if (entrada.size() < fin + 4 + largo)
            return;
        p.cuerpo = entrada.mid(fin + 4, largo);
        entrada.clear();
        atender(s, p);
    }

    // Before the server, so that it still stands while the server's sockets close on destruction.
    QHash<QTcpSocket*, QByteArray> _entradas;
    QTcpServer _servidor;
};
