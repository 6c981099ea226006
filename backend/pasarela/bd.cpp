/*
 * Runs SQL over one libpq connection and copies each answer into a ResultadoBd, so that no
 * PGresult outlives a call. Statements go through q(), which first checks the idle connection,
 * reconnects if that is allowed, and leaves the exchange itself to enviar(). Two flags steer it:
 * while enTransaccion_ is set nothing is reconnected, and once transaccionRota_ is set q() refuses
 * statements until confirmar() or deshacer() clears both. TransaccionBd ties such a transaction to
 * a scope.
 */
#include "bd.h"

#include <QtGlobal>

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>

QString ResultadoBd::valor(int fila, int columna) const
{
    // A row or column past the end and an SQL NULL all give a null QString; nulo() tells them from
    // a stored empty text.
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
    // libpq reads both arrays in step up to the null keyword, so a new setting goes at the same
    // position in each. A host that begins with a slash is the directory of a Unix socket.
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

bool Bd::sigueViva()
{
    if (PQstatus(conexion_) != CONNECTION_OK) {
        return false;
    }
    // An idle connection has nothing to read unless the server said something on its own: a notice, or
    // its goodbye followed by the end of the stream, which may take a second read to show.
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        pollfd p { PQsocket(conexion_), POLLIN, 0 };
        // The zero timeout makes this a look, not a wait: with nothing to read the connection
        // counts as alive.
        const int n = ::poll(&p, 1, 0);
        if (n == 0 || (n < 0 && errno == EINTR)) {
            return true;
        }
        if (n < 0 || PQconsumeInput(conexion_) == 0) {
            return false;
        }
        PQisBusy(conexion_); // hands the notices read to the notice processor
        while (PGnotify* aviso = PQnotifies(conexion_)) {
            PQfreemem(aviso);
        }
    }
    return PQstatus(conexion_) == CONNECTION_OK;
}

bool Bd::reconectar(ResultadoBd& r)
{
    qWarning("pasarela: PostgreSQL cerró la conexión; se abre otra");
    PQreset(conexion_);
    if (PQstatus(conexion_) == CONNECTION_OK) {
        return true;
    }
    r.mensaje = QString::fromUtf8(PQerrorMessage(conexion_)).trimmed();
    return false;
}

ResultadoBd Bd::enviar(const char* sql, const std::vector<const char*>& valores, bool& reenviable)
{
    ResultadoBd r;
    reenviable = false;
    // The null type list leaves the server to infer parameter types, hence casts such as $1::uuid
    // in the statements. The final 0 asks for results as text, so a boolean arrives as "t" or "f".
    if (!PQsendQueryParams(conexion_, sql, int(valores.size()), nullptr, valores.data(), nullptr, nullptr, 0)) {
        r.mensaje = QString::fromUtf8(PQerrorMessage(conexion_)).trimmed();
        return r;
    }
    // Every result is read, so that the connection is ready for the next statement. The first error is
    // the server's own; libpq may add its own one when the stream then ends.
    PGresult* bueno = nullptr;
    PGresult* error = nullptr;
    while (PGresult* res = PQgetResult(conexion_)) {
        const ExecStatusType estado = PQresultStatus(res);
        const bool ok = estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK;
        if (ok && !bueno && !error) {
            bueno = res;
        } else if (!ok && !error) {
            error = res;
        } else {
            PQclear(res);
        }
    }
    if (error) {
        const char* estadoSql = PQresultErrorField(error, PG_DIAG_SQLSTATE);
        const char* primario = PQresultErrorField(error, PG_DIAG_MESSAGE_PRIMARY);
        r.sqlstate = estadoSql ? QString::fromLatin1(estadoSql) : QString();
        r.mensaje = QString::fromUtf8(primario ? primario : PQerrorMessage(conexion_)).trimmed();
        // 57P01 as the only answer on a dead connection gives true; the same code after a good
        // result, or with the connection still up, gives false.
        reenviable = !bueno && r.sqlstate.startsWith(QLatin1String("57P")) && PQstatus(conexion_) == CONNECTION_BAD;
        PQclear(error);
        if (bueno) {
            PQclear(bueno);
        }
        return r;
    }
    if (!bueno) {
        r.mensaje = QString::fromUtf8(PQerrorMessage(conexion_)).trimmed();
        return r;
    }
    r.ok = true;
    const int nf = PQntuples(bueno);
    const int nc = PQnfields(bueno);
    r.filas.reserve(nf);
    for (int f = 0; f < nf; ++f) {
        QList<std::optional<QString>> fila;
        fila.reserve(nc);
        for (int c = 0; c < nc; ++c) {
            if (PQgetisnull(bueno, f, c)) {
                fila.append(std::nullopt);
            } else {
                fila.append(QString::fromUtf8(PQgetvalue(bueno, f, c), PQgetlength(bueno, f, c)));
            }
        }
        r.filas.append(fila);
    }
    PQclear(bueno);
    return r;
}

ResultadoBd Bd::q(const char* sql, const QList<ParamBd>& parametros)
{
    ResultadoBd r;
    if (!conexion_) {
        r.mensaje = QStringLiteral("sin conexión");
        return r;
    }
    if (transaccionRota_) {
        r.mensaje = QStringLiteral("la transacción se perdió con la conexión");
        return r;
    }
    if (!sigueViva()) {
        if (enTransaccion_) {
            transaccionRota_ = true;
            r.mensaje = QStringLiteral("la transacción se perdió con la conexión");
            return r;
        }
        if (!reconectar(r)) {
            return r;
        }
    }
    // These pointers borrow from parametros, which outlives both sends. An absent parameter
    // becomes a null pointer, which is SQL NULL, while an empty QByteArray stays an empty text.
    std::vector<const char*> valores;
    valores.reserve(parametros.size());
    for (const ParamBd& p : parametros) {
        valores.push_back(p ? p->constData() : nullptr);
    }
    bool reenviable = false;
    r = enviar(sql, valores, reenviable);
    if (reenviable && !enTransaccion_) {
        ResultadoBd otra;
        if (!reconectar(otra)) {
            return otra;
        }
        r = enviar(sql, valores, reenviable);
    }
    if (enTransaccion_ && PQstatus(conexion_) != CONNECTION_OK) {
        transaccionRota_ = true;
    }
    return r;
}

bool Bd::empezar()
{
    const bool ok = q("begin").ok;
    // Set only after q() has run, so that "begin" itself may still be sent on a new connection. It
    // is set on failure too: the statements that follow are then refused instead of running
    // outside a transaction.
    enTransaccion_ = true;
    transaccionRota_ = !ok;
    return ok;
}

bool Bd::confirmar()
{
    if (!enTransaccion_) {
        return false;
    }
    bool ok = false;
    if (!transaccionRota_ && PQtransactionStatus(conexion_) == PQTRANS_INTRANS) {
        ok = q("commit").ok;
    } else if (!transaccionRota_) {
        q("rollback"); // a statement of it failed: "commit" would only roll it back
    }
    // Cleared whatever the outcome, so that a failed commit does not block the statements that
    // come after this transaction.
    enTransaccion_ = false;
    transaccionRota_ = false;
    return ok;
}

void Bd::deshacer()
{
    if (!enTransaccion_) {
        return;
    }
    if (!transaccionRota_) {
        q("rollback");
    }
    enTransaccion_ = false;
    transaccionRota_ = false;
}

TransaccionBd::TransaccionBd(Bd& bd)
    : bd_(bd)
{
    abierta_ = bd_.empezar();
}

TransaccionBd::~TransaccionBd()
{
    // After confirmar() enTransaccion_ is already false and this does nothing; on an early return
    // it rolls back.
    bd_.deshacer();
}

bool TransaccionBd::confirmar()
{
    abierta_ = false;
    return bd_.confirmar();
}
