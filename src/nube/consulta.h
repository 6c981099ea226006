#pragma once

// The database half of the backend client: one request to a table of the REST query interface, built
// step by step (columns, filters, order, range, count) and sent through a ClienteNube, and the replies
// it gives, read whole or row by row.

#include "data/archivo/json.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A database reply: the parsed body (a list of rows, one row, or a procedure's value) and, when the
// count was asked for, the exact number of rows that match regardless of paging.
struct RespuestaDb {
    std::shared_ptr<JsonDocumento> doc;
    const JsonValor* valor = nullptr;
    std::optional<qint64> total;

    // A null value when the body was empty.
    const JsonValor& json() const;
    // The number of rows of a list reply; 0 for anything else.
    rapidjson::SizeType cantidad() const;
    // The row at `i` of a list reply.
    const JsonValor& operator[](rapidjson::SizeType i) const { return json()[i]; }
};

// A list reply read row by row. A body that parses as a whole gives its rows from that one parse; only
// one that does not is split into its rows, each read on its own, so that a row that cannot be read
// (nested too deep, a number beyond a double) does not take the other rows with it.
struct FilasDb {
    struct Fila {
        const JsonValor* valor = nullptr; // null when the row could not be read
        QString error;                    // why not
        // Of a row that could not be read: its text columns in front of the first column that is not a
        // text ("tipo" and "id" before "datos"), by which it can still be named.
        QList<std::pair<QString, QString>> textos;
        QString texto(QStringView columna) const;
    };
    std::vector<std::shared_ptr<const JsonDocumento>> docs; // where the values live
    std::vector<Fila> filas;
    std::optional<qint64> total;
};

class ClienteNube;

// One request to a table, built step by step and sent by one of the calls after contar(). It is a value:
// the sending calls copy it, so a query may be sent, changed and sent again.
class ConsultaDb {
public:
    ConsultaDb(ClienteNube* cliente, QString tabla);

    // Named columns, "tipo, id, datos"; the blanks are dropped. All columns when never called.
    ConsultaDb& select(const QString& columnas);
    ConsultaDb& eq(const QString& columna, const QString& valor);
    ConsultaDb& in(const QString& columna, const QStringList& valores);
    // Rows whose number in `columna` is greater than `valor`.
    ConsultaDb& gt(const QString& columna, qint64 valor);
    // Adds one more sort key after the ones given before.
    ConsultaDb& orden(const QString& columna, bool ascendente = true);
    // Rows `desde` to `hasta`, both counted from 0 and included.
    ConsultaDb& rango(qint64 desde, qint64 hasta);
    // Asks for the exact count of matching rows (RespuestaDb::total).
    ConsultaDb& contar();

    // The matching rows, as a list.
    QCoro::Task<RespuestaDb> filas() const;
    // The same, read row by row (FilasDb).
    QCoro::Task<FilasDb> filasSueltas() const;
    // Exactly one row. No row, or more than one, fails with ErrorHttp (code "PGRST116").
    QCoro::Task<RespuestaDb> unaFila() const;
    // At most one row: none when nothing matches; more than one fails with ErrorHttp ("PGRST116").
    QCoro::Task<std::optional<RespuestaDb>> quizasUnaFila() const;
    // Sets the columns of `cambiosJson` (a JSON object) in every matching row and gives the rows as they
    // are now: an empty list means that no row was changed.
    QCoro::Task<RespuestaDb> actualizar(QByteArray cambiosJson) const;
    // Inserts the rows of `filasJson` (a JSON list of objects, key order kept), replacing those that
    // clash on the columns of `enConflicto` ("negocio_id,tipo,id").
    QCoro::Task<> upsert(QByteArray filasJson, QString enConflicto) const;
    // Deletes every matching row.
    QCoro::Task<> borrar() const;
    // The same, and gives the rows it deleted (the columns of select()).
    QCoro::Task<RespuestaDb> borrarYDevolver() const;

    // The address as it goes out (tests look at how the values were written).
    QUrl direccion() const;

private:
    static QCoro::Task<RespuestaDb> _filas(ConsultaDb c, bool una);
    static QCoro::Task<FilasDb> _sueltas(ConsultaDb c);
    struct Cruda; // an answer as it came, before it is parsed
    static QCoro::Task<Cruda> _leer(ConsultaDb c, bool una);
    static QCoro::Task<std::optional<RespuestaDb>> _quizas(ConsultaDb c);
    static QCoro::Task<RespuestaDb> _actualizar(ConsultaDb c, QByteArray cuerpo);
    static QCoro::Task<> _upsert(ConsultaDb c, QByteArray cuerpo, QString enConflicto);
    static QCoro::Task<Cruda> _borrar(ConsultaDb c, bool devolver);
    static QCoro::Task<> _borrarSinRespuesta(ConsultaDb c);
    static QCoro::Task<RespuestaDb> _borrarYDevolver(ConsultaDb c);
    QByteArray _consulta(bool conOrdenYRango) const;

    QPointer<ClienteNube> _cliente;
    QString _tabla;
    QString _select;
    QList<std::pair<QString, QString>> _filtros; // column, "op.value" unencoded
    QStringList _orden;
    std::optional<std::pair<qint64, qint64>> _rango;
    bool _contar = false;
};
