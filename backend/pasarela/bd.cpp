#include "bd.h"

#include <libpq-fe.h>
#include <vector>

QString ResultadoBd::valor(int fila, int columna) const
{
    if (fila >= filas.size() || columna >= filas[fila].size() || !filas[fila][columna]) {
        return {};
    }
    return *filas[fila][columna];
}

bool ResultadoBd::nulo(int fila, int columna) const
{
    return fila >= filas.size() || columna >= filas[fila].size() || !filas[fila][columna];
}

Bd::~Bd()
{
    if (conexion_) {
        PQfinish(conexion_);
    }
}

bool Bd::conectar(const QString& carpetaSocket, int puerto, QString* error)
{
    const QByteArray host = carpetaSocket.toUtf8();
    const QByteArray port = QByteArray::number(puerto);
    const char* claves[] = { "host", "port", "user", "dbname", "application_name", nullptr };
    const char* valores[]
        = { host.constData(), port.constData(), "postgres", "postgres", "tendalia_pasarela", nullptr };
    conexion_ = PQconnectdbParams(claves, valores, 0);
    if (PQstatus(conexion_) != CONNECTION_OK) {
        if (error) {
            *error = QString::fromUtf8(PQerrorMessage(conexion_)).trimmed();
        }
        return false;
    }
    return true;
}

ResultadoBd Bd::q(const char* sql, const QList<ParamBd>& parametros)
{
    ResultadoBd r;
    if (!conexion_) {
        r.mensaje = QStringLiteral("sin conexión");
        return r;
    }
    if (PQstatus(conexion_) != CONNECTION_OK) {
        PQreset(conexion_);
    }
    std::vector<const char*> valores;
    valores.reserve(parametros.size());
    for (const ParamBd& p : parametros) {
        valores.push_back(p ? p->constData() : nullptr);
    }
    auto ejecutar = [&]() {
        return PQexecParams(conexion_, sql, int(valores.size()), nullptr, valores.data(), nullptr, nullptr, 0);
    };
    // A connection that Postgres dropped (a restart) shows only when the next statement fails. Outside a
    // transaction that statement is sent once more on a new connection; inside one the transaction is
    // gone with the connection, so the failure is reported and the next statement reconnects.
    const bool suelta = PQtransactionStatus(conexion_) == PQTRANS_IDLE;
    PGresult* res = ejecutar();
    if (PQresultStatus(res) != PGRES_COMMAND_OK && PQresultStatus(res) != PGRES_TUPLES_OK
        && PQstatus(conexion_) == CONNECTION_BAD && suelta) {
        PQclear(res);
        PQreset(conexion_);
        res = ejecutar();
    }
    const ExecStatusType estado = PQresultStatus(res);
    if (estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK) {
        r.ok = true;
        const int nf = PQntuples(res);
        const int nc = PQnfields(res);
        for (int f = 0; f < nf; ++f) {
            QList<std::optional<QString>> fila;
            for (int c = 0; c < nc; ++c) {
                if (PQgetisnull(res, f, c)) {
                    fila.append(std::nullopt);
                } else {
                    fila.append(QString::fromUtf8(PQgetvalue(res, f, c), PQgetlength(res, f, c)));
                }
            }
            r.filas.append(fila);
        }
    } else {
        const char* estadoSql = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        const char* primario = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
        r.sqlstate = estadoSql ? QString::fromLatin1(estadoSql) : QString();
        r.mensaje = QString::fromUtf8(primario ? primario : PQerrorMessage(conexion_)).trimmed();
    }
    PQclear(res);
    return r;
}

TransaccionBd::TransaccionBd(Bd& bd)
    : bd_(bd)
{
    abierta_ = bd_.q("begin").ok;
}

TransaccionBd::~TransaccionBd()
{
    if (abierta_) {
        bd_.q("rollback");
    }
}

bool TransaccionBd::confirmar()
{
    if (!abierta_) {
        return false;
    }
    abierta_ = false;
    return bd_.q("commit").ok;
}
