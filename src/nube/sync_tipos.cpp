/*
 * Gives the sync engine one interface over the Store's differently typed lists, and holds the
 * rules for merging a product or an order that changed on both sides. A table built on first use
 * wraps each registered kind in an adapter that casts the type-erased records back to their own
 * type, so that callers can find a kind by name or go through them in `ordenNube` order.
 * Downloaded rows are gathered per kind as pointers into parsed documents, which the same
 * container keeps alive. The two merge functions work only on the records they are given.
 */
#include "nube/sync_tipos.h"

#include "data/archivo/guardado.h"
#include "data/archivo/persistencia.h"
#include "data/store.h"
#include "data/archivo/tabla_tipos.h"

#include <QThreadPool>

#include <algorithm>
#include <type_traits>

// A movement's id is derived, not stored: product "p7" at 1500 microseconds gives "p7-1500".
// Changing either part makes it another row, and two movements of one product in the same
// microsecond share an id.
QString idMovimiento(const Movimiento& m) { return m.productoId + u'-' + QString::number(m.fecha.micros()); }

// --- Downloaded rows ------------------------------------------------------------------------------------

void FilasRemotas::agregar(const QString& tipo, QString id, const JsonValor& datos,
                           std::shared_ptr<const JsonDocumento> dueno)
{
    // Only the last document kept is compared, which is enough to hold it once when its rows
    // arrive one after another.
    if (dueno && (_docs.empty() || _docs.back() != dueno))
        _docs.push_back(std::move(dueno));
    // The row stores the address of `datos`, not a copy, so its document must outlive this
    // container's use.
    _porTipo[tipo].push_back(Fila{std::move(id), &datos, {}});
    ++_cantidad;
}

void FilasRemotas::agregar(const QString& tipo, QString id, const QByteArray& datosJson)
{
    auto doc = std::make_shared<JsonDocumento>();
    parsearJson(*doc, datosJson);
    const JsonValor& v = *doc;
    // `v` refers to the document on the heap, not to `doc`, so it stays valid when the pointer is
    // moved in the same call.
    agregar(tipo, std::move(id), v, std::move(doc));
}

void FilasRemotas::agregarIlegible(const QString& tipo, QString id, QString error)
{
    ++_cantidad;
    // A row of an unknown kind is set apart in `_otras` but still counted; one of a known kind
    // goes among its rows with a null value, which marks it as unreadable.
    if (tipoSync(tipo) == nullptr)
        _otras.emplace_back(tipo, std::move(id), std::move(error));
    else
        _porTipo[tipo].push_back(Fila{std::move(id), nullptr, std::move(error)});
}

void FilasRemotas::conservar(const std::vector<std::shared_ptr<const JsonDocumento>>& docs)
{
    _docs.insert(_docs.end(), docs.begin(), docs.end());
}

const std::vector<FilasRemotas::Fila>& FilasRemotas::de(const QString& tipo) const
{
    // Static, so that the reference returned for a kind without rows outlives the call.
    static const std::vector<Fila> ninguna;
    const auto it = _porTipo.constFind(tipo);
    return it == _porTipo.constEnd() ? ninguna : it.value();
}

// --- Kinds ------------------------------------------------------------------------------------------------

QByteArray TipoSync::texto(const RegistroSync& r) const
{
    // Fingerprints are made from this text, so a change in what a kind's writer produces makes its
    // unchanged records look changed.
    EscritorJson w;
    escribir(w, r);
    return w.resultado();
}

namespace {

template<class T>
class TipoSyncDe final : public TipoSync {
public:
    explicit TipoSyncDe(const TipoDeRegistro<T>& k) : _k(k)
    {
        tipo = QString::fromLatin1(k.tipoNube);
        bandera = k.tipo;
        conVendedor = k.vendedor != nullptr;
        porFecha = std::is_same_v<T, Pedido> || std::is_same_v<T, Notificacion>;
        tamano = sizeof(T);
    }

    std::vector<RegistroSync> lista(const Store& store) const override
    {
        const Lista<T>& l = store.*_k.lista;
        return std::vector<RegistroSync>(l.begin(), l.end());
    }
    std::size_t largo(const Store& store) const override { return (store.*_k.lista).size(); }
    void agregarTramo(const Store& store, std::size_t desde, std::size_t hasta,
                      std::vector<RegistroSync>& destino) const override
    {
        const Lista<T>& l = store.*_k.lista;
        // The range is half open and unchecked: `hasta` must not exceed `largo`.
        destino.insert(destino.end(), l.begin() + std::ptrdiff_t(desde), l.begin() + std::ptrdiff_t(hasta));
    }
    void reemplazar(Store& store, std::vector<RegistroSync>&& registros) const override
    {
        Lista<T> nueva;
        nueva.reserve(registros.size());
        // The cast is unchecked: every record handed in must be of this kind.
        for (RegistroSync& r : registros)
            nueva.push_back(std::static_pointer_cast<T>(std::move(r)));
        registros.clear();
        (store.*_k.lista).swap(nueva);
        // After the swap `nueva` holds the old list. Its records are released on a pool thread, so
        // that freeing a long list does not hold up the caller.
        if (!nueva.empty())
            QThreadPool::globalInstance()->start([vieja = std::move(nueva)]() mutable { vieja.clear(); });
    }
    QString id(const RegistroSync& r) const override
    {
        if constexpr (std::is_same_v<T, Movimiento>)
            return idMovimiento(*de(r));
        else
            return de(r)->id;
    }
    QString vendedor(const RegistroSync& r) const override { return _k.vendedor ? _k.vendedor(*de(r)) : QString(); }
    void escribir(EscritorJson& w, const RegistroSync& r) const override { _k.escribir(w, *de(r)); }
    RegistroSync copia(const RegistroSync& r) const override { return std::make_shared<T>(*de(r)); }
    bool mismoContenido(const RegistroSync& a, const RegistroSync& b) const override
    {
        return guardado::mismoContenido(*de(a), *de(b));
    }
    RegistroSync leer(const JsonValor& datos) const override { return _k.leer(datos); }
    qint64 fecha(const RegistroSync& r) const override
    {
        // Kinds without a `fecha` in microseconds give 0.
        if constexpr (requires(const T& t) { t.fecha.micros(); })
            return de(r)->fecha.micros();
        else
            return 0;
    }

private:
    static T* de(const RegistroSync& r) { return static_cast<T*>(r.get()); }
    TipoDeRegistro<T> _k;
};

// `propios` owns the adapters; the list and the hash only borrow them.
struct Tabla {
    std::vector<std::unique_ptr<TipoSync>> propios;
    QList<const TipoSync*> tipos;
    QHash<QString, const TipoSync*> porNombre;

    Tabla()
    {
        std::vector<std::pair<int, std::unique_ptr<TipoSync>>> ordenados;
        paraCadaTipo([&](const auto& k) {
            using T = typename std::decay_t<decltype(k)>::Registro;
            ordenados.emplace_back(k.ordenNube, std::make_unique<TipoSyncDe<T>>(k));
        });
        std::sort(ordenados.begin(), ordenados.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [orden, t] : ordenados) {
            // The raw pointers stay good after the move below, which hands over ownership without
            // moving the adapter itself.
            tipos.push_back(t.get());
            porNombre.insert(t->tipo, t.get());
            propios.push_back(std::move(t));
        }
    }
};

const Tabla& tabla()
{
    static const Tabla t;
    return t;
}

} // namespace

const QList<const TipoSync*>& tiposSync() { return tabla().tipos; }

const TipoSync* tipoSync(const QString& tipo) { return tabla().porNombre.value(tipo, nullptr); }

// --- Product merge ----------------------------------------------------------------------------------------

std::shared_ptr<Producto> juntarProducto(const std::shared_ptr<Producto>& local, const Producto& remoto,
                                         const Lista<Movimiento>& movimientos, const MapaHuellas& yaSubidos)
{
    // Movements already uploaded are taken as counted in the remote stock; only the others are
    // applied on top of it.
    std::vector<const Movimiento*> pendientes;
    for (const auto& m : movimientos)
        if (m->productoId == local->id && !yaSubidos.contains(idMovimiento(*m)))
            pendientes.push_back(m.get());
    // Order matters because an exit stops at zero and an adjustment overwrites: from 5, an exit of
    // 8 and then an entry of 3 leave 3, while the reverse leaves 0. Movements of the same instant
    // keep their list order.
    std::stable_sort(pendientes.begin(), pendientes.end(),
                     [](const Movimiento* a, const Movimiento* b) { return a->fecha.micros() < b->fecha.micros(); });

    Tallas tallas = remoto.tallas;
    double stock = remoto.stock;
    for (const Movimiento* m : pendientes) {
        double* valor = tallas.empty() ? nullptr : tallas.buscar(m->talla);
        if (valor == nullptr)
            valor = &stock;
        switch (m->tipo) {
        case TipoMovimiento::entrada:
            *valor += m->cantidad;
            break;
        case TipoMovimiento::salida:
            *valor = std::max(0.0, *valor - m->cantidad);
            break;
        case TipoMovimiento::ajuste:
            *valor = m->cantidad;
            break;
        }
    }
    // With sizes the total is always their sum, so sizes of 2 and 3 give 5. It is taken before
    // `tallas` is moved away.
    local->stock = tallas.empty() ? stock : tallas.suma();
    local->tallas = std::move(tallas);
    // The local product is edited in place, so whoever shares it sees the new stock; its other
    // fields keep their local values.
    return local;
}

// --- Orders the backend numbered -----------------------------------------------------------------------

std::shared_ptr<Pedido> conNumeroDelBackend(const Pedido& local, const Pedido& remoto, const QString& base)
{
    // The backend's row read with this installation's number and commission: when that is the row last
    // seen, the backend changed those two alone (the local order kept them as they were then).
    Pedido comoAntes = remoto;
    comoAntes.numero = local.numero;
    comoAntes.comisionPct = local.comisionPct;
    // Any other difference from the row last seen gives null, and the caller has to settle the
    // conflict another way.
    if (huella(toJson(comoAntes)) != base)
        return nullptr;
    // A copy carries the result, leaving `local` untouched: an order edited here with number 0 and
    // numbered 57 by the backend keeps its edits and takes 57.
    auto p = std::make_shared<Pedido>(local);
    p->numero = remoto.numero;
    p->comisionPct = remoto.comisionPct;
    return p;
}
