#pragma once

// What the engine's files share and nobody else needs: the picture of one kind's local list taken for
// a job, and the way pure work is sent to a pool thread and awaited.

#include "nube/sync_tipos.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <memory>
#include <utility>
#include <vector>

// Where an installation downloads rows from: the owner reads the table, a seller the view of what his
// screens use, each row as he may read it (backend/README.md).
inline QString tablaDeBajada(bool esDueno)
{
    return esDueno ? QStringLiteral("registros") : QStringLiteral("registros_vendedor");
}

// One kind's records as a job found them, with their sync ids and fingerprints (and texts, for an
// upload). The records are shared with the Store, not copied.
struct FotoTipo {
    std::vector<RegistroSync> registros;
    std::vector<QString> ids;
    std::vector<QString> huellas;
    std::vector<QByteArray> textos; // empty unless asked for
};

// Runs `f` on the global pool and gives its result; `f` must not touch the Store or any QObject of
// this thread. Its result type must be copyable (a shared pointer, typically); it must not throw.
template<class F>
auto enSegundoPlano(F f) -> QCoro::Task<decltype(f())>
{
    using R = decltype(f());
    auto promesa = std::make_shared<QPromise<R>>();
    QFuture<R> futuro = promesa->future();
    promesa->start();
    QThreadPool::globalInstance()->start([promesa, f = std::move(f)]() mutable {
        promesa->addResult(f());
        promesa->finish();
    });
    co_return co_await futuro;
}

// One kind's downloaded rows, read and written again (off the UI thread), in the order they came.
struct LeidosTipo {
    struct Fila {
        QString id;
        RegistroSync registro; // null when `datos` could not be read
        QString huella;
        QString error;
    };
    std::vector<Fila> filas;
};

// Reads every downloaded row of every kind into a record and fingerprints what this installation's own
// writer makes of it. Pure: runs on a pool thread.
std::shared_ptr<QHash<QString, LeidosTipo>> leerFilas(const FilasRemotas& filas);
