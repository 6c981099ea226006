#pragma once

// The fourteen kinds of record as cloud sync sees them, built from the one table of record kinds
// (data/archivo/tabla_tipos.h): each kind's row name, sync id, seller id, how its records are written and read
// again, and the merge hook of products. The engine handles records through this interface without
// knowing their types.

#include "data/archivo/json.h"
#include "data/listas.h"
#include "nube/huellas.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstddef>
#include <memory>
#include <tuple>
#include <vector>

class Store;
class EscritorJson;

// Sync id of a stock movement, which has no id of its own: product id, "-", date in microseconds since
// the epoch.
QString idMovimiento(const Movimiento& m);

// Downloaded rows: kind name → (sync id, `datos`), in the order they arrived. The documents the values
// live in are kept alive by it.
class FilasRemotas {
public:
    struct Fila {
        QString id;
        const JsonValor* datos = nullptr; // null for a row whose text could not be read
        QString error;                    // why not
    };
    // `dueno` (when given) is kept alive with the rows.
    void agregar(const QString& tipo, QString id, const JsonValor& datos, std::shared_ptr<const JsonDocumento> dueno);
    // Parses `datosJson` (tests); throws ErrorLectura when it is not JSON.
    void agregar(const QString& tipo, QString id, const QByteArray& datosJson);
    // A row whose text could not be read. One of a kind that is not among the fourteen goes to
    // ilegiblesDeOtrosTipos().
    void agregarIlegible(const QString& tipo, QString id, QString error);
    // Keeps the documents that rows added with no `dueno` live in.
    void conservar(const std::vector<std::shared_ptr<const JsonDocumento>>& docs);
    const std::vector<Fila>& de(const QString& tipo) const;
    // Unreadable rows of no known kind: kind, id, error.
    const std::vector<std::tuple<QString, QString, QString>>& ilegiblesDeOtrosTipos() const { return _otras; }
    qsizetype cantidad() const { return _cantidad; }

private:
    QHash<QString, std::vector<Fila>> _porTipo;
    std::vector<std::shared_ptr<const JsonDocumento>> _docs;
    std::vector<std::tuple<QString, QString, QString>> _otras;
    qsizetype _cantidad = 0;
};

// One record, whatever its type.
using RegistroSync = std::shared_ptr<void>;

// One kind. Immutable; one instance per kind.
class TipoSync {
public:
    virtual ~TipoSync() = default;

    QString tipo;           // the row's `tipo`: "categoria", "producto", …
    TipoRegistro bandera{}; // its Store change flag
    bool conVendedor = false;
    bool porFecha = false;  // "pedido" and "notificacion" are kept newest first after a merge
    std::size_t tamano = 0; // of one record, in bytes

    // The kind's list in `store`, as it is now (the records are shared, not copied).
    virtual std::vector<RegistroSync> lista(const Store& store) const = 0;
    virtual std::size_t largo(const Store& store) const = 0;
    // Places [desde, hasta) of the list, added to `destino`.
    virtual void agregarTramo(const Store& store, std::size_t desde, std::size_t hasta,
                              std::vector<RegistroSync>& destino) const = 0;
    // Replaces the content of the kind's list in `store` with `registros`, moved in. Sharing a record
    // touches its count, a cache miss each across a large list: the list held until now is let go of
    // on a pool thread, and the new one takes the records without touching them.
    virtual void reemplazar(Store& store, std::vector<RegistroSync>&& registros) const = 0;
    virtual QString id(const RegistroSync& r) const = 0;
    // The seller id ("" for kinds without one).
    virtual QString vendedor(const RegistroSync& r) const = 0;
    virtual void escribir(EscritorJson& w, const RegistroSync& r) const = 0;
    // A copy of the record that later edits of it leave as it is.
    virtual RegistroSync copia(const RegistroSync& r) const = 0;
    // True when `a` and `b` write the same JSON (data/archivo/guardado.h).
    virtual bool mismoContenido(const RegistroSync& a, const RegistroSync& b) const = 0;
    // The compact JSON text of the record's writer.
    QByteArray texto(const RegistroSync& r) const;
    // Reads a row's `datos`; throws ErrorLectura when it cannot. Pure: may run off the UI thread.
    virtual RegistroSync leer(const JsonValor& datos) const = 0;
    // Microseconds of the record's date, for the kinds kept by date.
    virtual qint64 fecha(const RegistroSync& r) const = 0;
};

// The fourteen kinds, in sync order (products before movements), built once.
const QList<const TipoSync*>& tiposSync();
// The kind with that row name, or null.
const TipoSync* tipoSync(const QString& tipo);

// Merge hook of products changed on both sides: the local product with the backend's stock and sizes
// plus the stock movements of `movimientos` that `yaSubidos` does not know (pending), oldest first.
// Changes `local` in place and returns it.
std::shared_ptr<Producto> juntarProducto(const std::shared_ptr<Producto>& local, const Producto& remoto,
                                         const Lista<Movimiento>& movimientos, const MapaHuellas& yaSubidos);

// The backend gives an order its number when its row is first written (another one than the proposal
// when that is taken, always for a seller) and a seller's order his commission: a row that differs from
// the one last seen (fingerprint `base`) in nothing but those was edited by nobody. Then gives a copy of
// the local order with the backend's number and commission, its own edits kept; else null.
std::shared_ptr<Pedido> conNumeroDelBackend(const Pedido& local, const Pedido& remoto, const QString& base);
