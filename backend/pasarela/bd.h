#pragma once
// The gateway's one connection to Postgres, over libpq. Every value travels as a query parameter; no text
// from a request is ever spliced into SQL.
//
// Postgres may end the connection under the gateway (a restart, an administrator ending the session, an
// idle timeout). A statement is sent again on a new connection only when it is known that nothing of it
// was applied, never merely because the connection is gone afterwards:
// - before a statement goes out, whatever the server sent the idle connection is read; a connection the
//   server has ended is replaced first, so the statement has never reached the old one;
// - a statement whose only answer is the server's own word that it is ending the session (SQLSTATE class
//   57P: shutdown, terminated, starting up), with no result before it, is sent once more: outside a
//   transaction a statement commits only after its result is written, and the server flushes what it has
//   written before that word, so the statement's work went with the session;
// - nothing else is sent again: a statement that failed on its own, one that gave a result and then lost
//   the connection, one whose connection vanished without a word from the server (a crash, a broken
//   socket: it may have committed just before), and every statement inside a transaction.
// A transaction that loses its connection (or never opened) fails every statement until it ends, and its
// commit fails: what it did before is gone with the connection, and nothing of it runs on a new one.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

struct pg_conn;

using ParamBd = std::optional<QByteArray>;

struct ResultadoBd {
    bool ok = false;
    QString sqlstate; // five characters on a database error, empty when the connection itself failed
    QString mensaje;
    QList<QList<std::optional<QString>>> filas;

    bool vacio() const { return filas.isEmpty(); }
    QString valor(int fila = 0, int columna = 0) const;
    bool nulo(int fila = 0, int columna = 0) const;
};

class Bd {
public:
    Bd() = default;
    ~Bd();
    Bd(const Bd&) = delete;
    Bd& operator=(const Bd&) = delete;

    bool conectar(const QString& carpetaSocket, int puerto, QString* error);
    ResultadoBd q(const char* sql, const QList<ParamBd>& parametros = {});

private:
    friend class TransaccionBd;
    bool empezar();
    bool confirmar();
    void deshacer();

    // False when the server has ended the connection while it sat idle.
    bool sigueViva();
    bool reconectar(ResultadoBd& r);
    // One send of the statement; `reenviable` tells whether it is known that nothing of it was applied.
    ResultadoBd enviar(const char* sql, const std::vector<const char*>& valores, bool& reenviable);

    pg_conn* conexion_ = nullptr;
    bool enTransaccion_ = false;
    bool transaccionRota_ = false;
};

// Rolls back unless confirmar() was called and succeeded.
class TransaccionBd {
public:
    explicit TransaccionBd(Bd& bd);
    ~TransaccionBd();
    bool abierta() const { return abierta_; }
    bool confirmar();

private:
    Bd& bd_;
    bool abierta_ = false;
};
