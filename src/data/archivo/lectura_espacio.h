#pragma once

// What a workspace data file holds, read into records before the Store takes any of it.

#include "data/archivo/json.h"
#include "data/listas.h"
#include "data/models.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

// The lists the Store will take, and the loose values beside them.
struct ContenidoEspacio : ListasEspacio {
    std::optional<std::int64_t> seq;
    std::optional<QString> usuario;
    std::optional<QString> negocio;
    std::shared_ptr<const rapidjson::Document> nube;
};

// From a data-file object already parsed. All or nothing: throws ErrorLectura on the first value it
// cannot accept (in a fixed order: seq, usuario, negocio, then the lists in the order they are
// written). Of a repeated key of the file's object the first counts; inside a record, the last.
ContenidoEspacio contenidoDe(const JsonValor& objeto);

// From the file at `ruta`: the same content and the same errors as parsing it whole and calling
// contenidoDe, and before them an unreadable file, a NUL byte and a JSON syntax error. Each record is
// built from a small JSON value of its own that is dropped at once: a DOM of the whole file took three
// and a half times the file's size, more than the records themselves.
ContenidoEspacio leerArchivoEspacio(const QString& ruta);
// The same from the file's text (parsed in place, so taken by value).
ContenidoEspacio leerTextoEspacio(QByteArray texto);

// How a long list of a file is read: past `desde` bytes of text from the list on, and with `hilos`
// above one, another thread reads the list from about `parte` of that text on (from the first element
// there) to the list's end while the reading one reads up to there, and then takes the other's records
// after its own. The same records, in the same order, with the same shared texts and the same errors as
// on one thread: a part that the other thread could not read without a fault is read again in turn.
struct RepartoLectura {
    int hilos = 1; // at most one other thread is used
    std::size_t desde = 0;
    double parte = 0.5;
    // When set, gets the count of the elements that the other thread's reading gave.
    std::size_t* aparte = nullptr;
};
// What leerTextoEspacio uses: two threads where there are two cores, for a list of more than 16 MB of
// text (some 35 000 orders). Below that, a start's main thread spends longer building and painting the
// window than the load takes, so a second reader gains nothing there, and on a two-core laptop it would
// only take time from the main thread.
RepartoLectura repartoPorDefecto();
// About how many of a file's `bytes` the thread that starts its reading reads itself under `reparto`:
// what its heap is made ready for.
std::size_t bytesDelQueLee(std::size_t bytes, const RepartoLectura& reparto);
ContenidoEspacio leerTextoEspacio(QByteArray texto, const RepartoLectura& reparto);
