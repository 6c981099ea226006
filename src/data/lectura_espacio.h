#pragma once

// What a workspace data file holds, read into records before the Store takes any of it.

#include "data/json.h"
#include "data/listas.h"
#include "data/models.h"

#include <QString>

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
