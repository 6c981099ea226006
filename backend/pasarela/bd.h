#pragma once
// The gateway's one connection to Postgres, over libpq. Every value travels as a query parameter; no text
// from a request is ever spliced into SQL.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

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
    pg_conn* conexion_ = nullptr;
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
