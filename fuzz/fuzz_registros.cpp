// One record of any kind (the first byte picks it): a reader either refuses the text with ErrorLectura
// or gives a record whose text reads back to the same text.

#include "comun.h"

#include "data/archivo/json.h"
#include "data/archivo/persistencia.h"

#include <cstdint>
#include <functional>

namespace {

// R is deduced from the reader passed in, so one template serves each kind of record; an
// ErrorLectura thrown by the reader passes through to the caller.
template<class R>
QByteArray reescribir(std::shared_ptr<R> (*lector)(const JsonValor&), const JsonValor& v)
{
    return toJson(*lector(v));
}

using Reescritor = std::function<QByteArray(const JsonValor&)>;

// The order is part of the input format: with 14 entries, a first byte of 16 picks index 2,
// productoDe. Inserting or moving an entry changes what saved inputs exercise.
const Reescritor tipos[] = {
    [](const JsonValor& v) { return reescribir(categoriaDe, v); },
    [](const JsonValor& v) { return reescribir(proveedorDe, v); },
    [](const JsonValor& v) { return reescribir(productoDe, v); },
    [](const JsonValor& v) { return reescribir(clienteDe, v); },
    [](const JsonValor& v) { return reescribir(deudaDe, v); },
    [](const JsonValor& v) { return reescribir(abonoDe, v); },
    [](const JsonValor& v) { return reescribir(pedidoDe, v); },
    [](const JsonValor& v) { return reescribir(compraDe, v); },
    [](const JsonValor& v) { return reescribir(movimientoDe, v); },
    [](const JsonValor& v) { return reescribir(gastoDe, v); },
    [](const JsonValor& v) { return reescribir(tareaDe, v); },
    [](const JsonValor& v) { return reescribir(metaDe, v); },
    [](const JsonValor& v) { return reescribir(empleadoDe, v); },
    [](const JsonValor& v) { return reescribir(notificacionDe, v); },
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepararEntorno();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n)
{
    // Without a first byte there is no kind to pick, and n - 1 below would wrap around.
    if (n == 0)
        return 0;
    const Reescritor& tipo = tipos[datos[0] % std::size(tipos)];
    const QByteArray texto(reinterpret_cast<const char*>(datos + 1), qsizetype(n - 1));
    QByteArray escrito;
    // Only ErrorLectura counts as a refusal; another exception type escapes and ends the run.
    try {
        JsonDocumento doc;
        parsearJson(doc, texto);
        escrito = tipo(doc);
    } catch (const ErrorLectura&) {
        return 0;
    }
    // Outside the try on purpose: a refusal of the writer's own output must stop the run.
    JsonDocumento doc;
    parsearJson(doc, escrito); // what the writer wrote always parses
    // Compared with the first rewrite, not with the input, whose spacing may differ.
    COMPROBAR(tipo(doc) == escrito);
    return 0;
}
