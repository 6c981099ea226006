#pragma once

// What the engine's files share and nobody else needs: the picture of one kind's local list taken for
// a job, and the way pure work is sent to a pool thread and awaited.

#include "nube/sync_tipos.h"

#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QThreadPool>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// Where an installation downloads rows from: the owner reads the table, a seller the view of what his
// screens use, each row as he may read it (backend/README.md).
inline QString tablaDeBajada(bool esDueno)
{
    return esDueno ? QStringLiteral("registros") : QStringLiteral("registros_vendedor");
}

// Asks for the cache blocks of an object of `tamano` bytes ahead of its use.
inline void traerBloques(const void* p, std::size_t tamano)
{
    if (p == nullptr)
        return;
    const char* c = static_cast<const char*>(p);
    for (std::size_t b = 0; b < tamano; b += 64)
        __builtin_prefetch(c + b);
}

// What the engine keeps of one kind's records from one picture to the next: each record, by sync id,
// as a copy of what its fingerprint was made from. A record that still compares equal to its copy is
// not written and fingerprinted again, so a picture of lists that did not change costs a comparison per
// record. Only the user-interface thread touches it.
struct MemoriaTipo {
    struct Entrada {
        RegistroSync copia;
        QString huella;
        std::uint64_t pase = 0;   // the picture that last saw the record
        std::size_t posicion = 0; // its place in that picture
    };
    using Nodo = std::pair<const QString, Entrada>;
    // Node by node: an entry stays where it is until it is erased, so the last picture may point at it.
    std::unordered_map<QString, Entrada> entradas;
    std::uint64_t pase = 0; // the last picture taken
    // The last complete picture, place by place: the record it found there and its entry. A record
    // found again at its place is compared with its copy without its id being made and looked up.
    std::vector<const void*> origenes;
    std::vector<Nodo*> nodos;
};

// One kind's records as a job found them, with their sync ids and fingerprints. The records are shared
// with the Store, not copied; `copias` are what each fingerprint was made from, which later edits of the
// records leave alone.
struct FotoTipo {
    std::vector<RegistroSync> registros;
    std::vector<QString> ids;
    std::vector<QString> huellas;
    std::vector<RegistroSync> copias;
    std::vector<QByteArray> textos; // the record's text when this picture wrote it, else empty

    // The record's JSON text, as fingerprinted.
    QByteArray texto(const TipoSync& tipo, std::size_t i) const
    {
        return textos[i].isEmpty() ? tipo.texto(copias[i]) : textos[i];
    }
    // The place of the record with this sync id (the later one when two share it), or none. Read off the
    // kind's memory while no later picture of the kind was taken, else from an index built once.
    std::optional<std::size_t> posicion(const QString& id) const
    {
        if (memoria && memoria->pase == pase) {
            const auto e = memoria->entradas.find(id);
            if (e == memoria->entradas.end() || e->second.pase != pase)
                return std::nullopt;
            return e->second.posicion;
        }
        if (!indice) {
            indice = std::make_unique<QHash<QString, std::size_t>>();
            indice->reserve(qsizetype(ids.size()));
            for (std::size_t i = 0; i < ids.size(); ++i)
                indice->insert(ids[i], i);
        }
        const auto it = indice->constFind(id);
        return it == indice->constEnd() ? std::nullopt : std::optional<std::size_t>(*it);
    }

    std::shared_ptr<const MemoriaTipo> memoria;
    std::uint64_t pase = 0;
    bool duplicados = false; // two records share a sync id
    mutable std::unique_ptr<QHash<QString, std::size_t>> indice;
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
        RegistroSync copia;    // of the record as read, for the memory of the pictures when it is kept
        QString huella;
        QString error;
    };
    std::vector<Fila> filas;
};

// The records a merge took from the backend as read: the next picture finds them with their fingerprints
// already made (they were read and written again off this thread). An entry keeps the place a picture
// gave it; only its copy and fingerprint become the row's.
inline void recordarLeidas(MemoriaTipo& memoria, const std::vector<const LeidosTipo::Fila*>& filas)
{
    for (const LeidosTipo::Fila* f : filas) {
        MemoriaTipo::Entrada& e = memoria.entradas[f->id];
        e.copia = f->copia;
        e.huella = f->huella;
    }
}

// Reads every downloaded row of every kind into a record and fingerprints what this installation's own
// writer makes of it. Pure: runs on a pool thread.
std::shared_ptr<QHash<QString, LeidosTipo>> leerFilas(const FilasRemotas& filas);
