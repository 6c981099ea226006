#pragma once

// The workspace file without encoding it whole on the user-interface thread. Each record's text is kept
// together with a copy of the record it was made from. A save walks the lists and compares every record
// with its copy: an unchanged record costs a comparison (its texts are the very same shared strings as
// the copy's, so even they are not read), a changed or new one a copy. Whoever writes the file (a worker)
// encodes the new copies and puts the text together: byte for byte what Store::aJson() writes.
//
// Nothing here trusts the kinds a change notice names, nor that a screen notified at all: the
// comparison of every record is what tells a change, so no edit in place can reach the file late.
// The comparison waits on memory far more than it computes (a large workspace is hundreds of thousands
// of records in blocks of their own): the blocks of the records a few places ahead are asked for early,
// and the autosave of a large workspace compares a slice per turn of the event loop, given up and begun
// again when a notice moves the Store's generation, so that the snapshot is still one state of the Store.

#include "data/listas.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class EscritorJson;
class Store;

namespace guardado {

// One record's text and the copy it is made from. The copy never changes. The text is filled once, by
// whoever puts a file together first; the Store runs one of those at a time, and hands a snapshot to
// the next one only after the last has ended.
class Pieza {
public:
    virtual ~Pieza() = default;
    // The record's compact JSON, encoded on first use.
    const QByteArray& texto();

protected:
    virtual QByteArray codificar() const = 0;

private:
    QByteArray _texto;
    bool _codificada = false;
};

// Everything one save writes, taken on the user-interface thread in one step (so the file holds one
// consistent state) and independent of the Store afterwards.
class Instantanea {
public:
    QString ruta;
    // {"version":1,"seq":…,"usuario":…,"negocio":… (the object left open)
    QByteArray cabecera;
    struct Celda {
        std::uintptr_t origen; // the record's address: only compared, never followed
        std::shared_ptr<Pieza> pieza;
    };
    struct Tipo {
        const char* clave = nullptr;
        std::vector<Celda> celdas;
    };
    std::array<Tipo, kTiposDeRegistro> tipos;
    // The "nube" value when one is written, else empty; or the writer that makes it, run (and let go
    // of) by the first componer(), so that what it holds is not kept with the texts.
    mutable QByteArray nube;
    mutable std::function<void(EscritorJson&)> escribirNube;
    bool conNube = false;
    // How many records had to be copied (changed or new) for this snapshot.
    std::size_t copiados = 0;
    // The snapshot this one was made from, when it still holds pieces (one taken a slice at a time shares
    // them): let go of by componer(), on the worker, not all at once on the user-interface thread.
    mutable std::shared_ptr<const Instantanea> anterior;

    // Encodes the copies that have no text yet and gives the whole file. Any thread, one at a time.
    std::string componer() const;
};

// What cloud sync puts in Store::exportarNube: besides writing the "nube" value at once, it can take
// what that value holds now (cheap copies that share it, on the user-interface thread) and give a writer
// of it, which the autosave runs on its worker instead of writing it on that thread.
struct NubeTomable {
    std::function<void(EscritorJson&)> escribir;
    std::function<std::function<void(EscritorJson&)>()> tomar;
    void operator()(EscritorJson& w) const { escribir(w); }
};

// The texts of the last save of one Store.
class TextosGuardados {
public:
    TextosGuardados();
    ~TextosGuardados();
    TextosGuardados(const TextosGuardados&) = delete;
    TextosGuardados& operator=(const TextosGuardados&) = delete;

    // User-interface thread. What `store` holds now, for the file `ruta`, reusing every piece of the
    // last snapshot whose record still compares equal to its copy. Ends a snapshot begun with empezar().
    std::shared_ptr<Instantanea> tomar(const Store& store, const QString& ruta);

    // The same snapshot a slice at a time, for a workspace whose comparison would hold the event loop
    // for more than a frame: empezar() notes the Store's generation, each seguir() goes on for about
    // `tramo` and gives the snapshot once every record was looked at. The Store must not change in
    // between (a notice moves its generation: the snapshot is then given up and begun again).
    void empezar(const Store& store, const QString& ruta);
    std::shared_ptr<Instantanea> seguir(const Store& store, std::chrono::nanoseconds tramo);
    bool tomando() const { return _toma != nullptr; }
    // The Store's generation when the snapshot under way began.
    std::uint64_t generacionDeLaToma() const;
    const QString& rutaDeLaToma() const;
    // Gives up the snapshot under way; the last one stays the base of the next.
    void abandonar();

    // Forgets every text (memory only; the next save copies every record again).
    void olvidar();

private:
    struct Toma;
    std::unique_ptr<Toma> _toma;
    std::shared_ptr<Instantanea> _ultima;
};

// True when `a` and `b` write the same JSON. Numbers are compared bit for bit (0.0 and -0.0 are
// written differently), texts by content.
bool mismoContenido(const Categoria& a, const Categoria& b);
bool mismoContenido(const Proveedor& a, const Proveedor& b);
bool mismoContenido(const Producto& a, const Producto& b);
bool mismoContenido(const Cliente& a, const Cliente& b);
bool mismoContenido(const Deuda& a, const Deuda& b);
bool mismoContenido(const Abono& a, const Abono& b);
bool mismoContenido(const Pedido& a, const Pedido& b);
bool mismoContenido(const Notificacion& a, const Notificacion& b);
bool mismoContenido(const Compra& a, const Compra& b);
bool mismoContenido(const Movimiento& a, const Movimiento& b);
bool mismoContenido(const Gasto& a, const Gasto& b);
bool mismoContenido(const Tarea& a, const Tarea& b);
bool mismoContenido(const Meta& a, const Meta& b);
bool mismoContenido(const Empleado& a, const Empleado& b);

} // namespace guardado
