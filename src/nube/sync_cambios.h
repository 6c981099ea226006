#pragma once

// What this installation knows of the backend's rows between two downloads: for each kind, the ids in
// the backend's order with the change stamp each row had when it was last read, and the digest of them
// all. The backend keeps the same digest per kind (backend/esquema.sql, `registros_resumen`), so that a
// download first asks for the digests and reads only what changed since the highest stamp it saw.

#include "data/archivo/json.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

// The digest of one row: the first 8 bytes of md5(id + "/" + stamp), big-endian, as the backend's
// `privado.huella_fila` makes it. A kind's digest is the exclusive-or over its rows.
quint64 huellaFila(const QString& id, qint64 cambio);

// True when `a` comes before `b` in the backend's order of ids (descending, as bytes).
bool antesEnLaNube(const QString& a, const QString& b);

struct RemotoTipo {
    std::vector<QString> orden;     // the kind's ids in the backend's order (id descending)
    QHash<QString, qint64> cambios; // id → change stamp
    quint64 huella = 0;

    // A row read by a full download, which brings them in the backend's order.
    void agregar(const QString& id, qint64 cambio);
    // The row is now at stamp `cambio` (new or changed).
    void poner(const QString& id, qint64 cambio);
    void quitar(const QString& id);
};

struct EstadoRemoto {
    QHash<QString, RemotoTipo> tipos;
    qint64 hasta = 0; // the highest stamp seen, of a row or of a deletion
    // False when a row came without a stamp that could be read: the next download then reads everything.
    bool completo = true;

    // A row read by a full download (a stamp below 0: none could be read).
    void agregar(const QString& tipo, const QString& id, qint64 cambio);
};

// The stamp of a row, sent as text ("cambio::text") so that a row whose `datos` cannot be read still
// carries it; -1 when there is none.
qint64 selloDeTexto(const QString& texto);
qint64 selloDe(const JsonValor& fila);

// What the backend says of one kind.
struct ResumenTipo {
    qint64 filas = 0;
    quint64 huella = 0;
    qint64 cambio = 0;
};
