#pragma once
// What the gateway accepts of a request's head before it reads the rest. The HTTP server keeps every byte
// of an unfinished request line or header block in memory, without end; the hosted service's front door
// answers an over-long one at once. So every connection is watched as its bytes come in, before the server
// reads them: a request line longer than kLineaMaxima is answered 414, a header block (the header lines
// up to the blank line) longer than kCabecerasMaximas 431, and the connection is then closed without the
// server seeing any more of it. Both limits leave a wide margin over the app's largest request (a re-read
// of 200 ids in one query string, some 10 KiB).

#include <QByteArray>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

constexpr qint64 kLineaMaxima = 32 * 1024;
constexpr qint64 kCabecerasMaximas = 32 * 1024;

// Follows one connection's requests (line, headers, body by its length or in chunks) to know where each
// head begins and how long it has run.
class VigiaPeticion : public QObject {
    Q_OBJECT
public:
    // Watches `socket` and dies with it; must come before the HTTP server's own reader.
    explicit VigiaPeticion(QTcpSocket* socket);

private:
    enum class Parte { Linea, Cabeceras, Cuerpo, TamanoTrozo, Trozo, Remolque, Libre, Descarte };

    void alLlegar();
    // Reads one header or chunk-size line on from `datos[i]`; true when the line ended.
    bool lineaDe(const QByteArray& datos, qsizetype& i);
    void finDeCabecera();
    void rechazar(int estado, const QByteArray& razon);
    void cerrarEscritura();

    QTcpSocket* socket_;
    Parte parte_ = Parte::Linea;
    qint64 linea_ = 0; // bytes of the request line so far
    qint64 cabeceras_ = 0; // bytes of the header block (or the trailer) so far
    QByteArray actual_; // the header or chunk-size line being read
    qint64 quedan_ = 0; // body or chunk bytes still to come
    bool troceado_ = false;
};

// A listening socket whose connections are watched by a VigiaPeticion each.
class ServidorVigilado : public QTcpServer {
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override;
};
