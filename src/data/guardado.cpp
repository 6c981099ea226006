/*
 * Turns the Store into one JSON text while encoding anew only the records found changed since the
 * last snapshot. For each record, TextosGuardados::tomar asks Busqueda for its former place and
 * mismoContenido whether it is unchanged; if so the old Pieza is kept, with any text it has
 * already made, and otherwise the record is copied into a new one. Instantanea::componer later
 * joins the header, the pieces and the nube part. It reads only the snapshot, so the Store may
 * change in between.
 */
#include "data/guardado.h"

#include "data/json.h"
#include "data/persistencia.h"
#include "data/store.h"
#include "data/tabla_tipos.h"

#include <bit>
#include <cstring>
#include <unordered_map>

namespace guardado {

// Encodes on the first call and hands back the stored text afterwards. The reference lasts no
// longer than the piece.
const QByteArray& Pieza::texto()
{
    if (!_codificada) {
        _texto = codificar();
        _codificada = true;
    }
    return _texto;
}

namespace {

// Holds its own copy of the record, const so that the text, made later, and the comparison in the
// next tomar both see the values as they were at the snapshot.
template<class T>
class PiezaDe final : public Pieza {
public:
    explicit PiezaDe(const T& r) : copia(r) {}
    const T copia;

protected:
    QByteArray codificar() const override { return toJson(copia); }
};

// Compares bits, not values: a NaN equals the same NaN, so such a field does not force a new copy
// at every save, while 0.0 and -0.0 count as different although == calls them equal.
bool igual(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
bool igual(std::int64_t a, std::int64_t b) { return a == b; }
bool igual(bool a, bool b) { return a == b; }
// A text kept unchanged is the same shared block as its copy's: equal without reading it.
bool igual(const QString& a, const QString& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}
// The ISO text depends on whether the date is UTC, which FechaHora's == does not look at.
bool igual(const FechaHora& a, const FechaHora& b) { return a == b && a.esUtc() == b.esUtc(); }
template<class E>
    requires std::is_enum_v<E>
bool igual(E a, E b)
{
    return a == b;
}
template<class T>
bool igual(const std::optional<T>& a, const std::optional<T>& b)
{
    return a.has_value() == b.has_value() && (!a || igual(*a, *b));
}
bool igual(const Tallas& a, const Tallas& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!igual(a[i].first, b[i].first) || !igual(a[i].second, b[i].second))
            return false;
    return true;
}
bool igual(const ItemPedido& a, const ItemPedido& b)
{
    return igual(a.productoId, b.productoId) && igual(a.cantidad, b.cantidad) && igual(a.precio, b.precio)
        && igual(a.talla, b.talla) && igual(a.unidadesBulto, b.unidadesBulto);
}
bool igual(const ItemCompra& a, const ItemCompra& b)
{
    return igual(a.productoId, b.productoId) && igual(a.talla, b.talla) && igual(a.cantidad, b.cantidad)
        && igual(a.costo, b.costo);
}

// Must stay below the item overloads: ordinary name lookup inside a template sees only what is
// declared above it. Elements are compared in order, so swapping two of them is a difference.
template<class T>
bool igual(const std::vector<T>& a, const std::vector<T>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!igual(a[i], b[i]))
            return false;
    return true;
}
// A field added to a record must be compared below, or its changes would not reach the file: on the
// 64-bit Linux build the sizes stop the build until it is.
#if defined(__LP64__) && defined(__GLIBCXX__)
static_assert(sizeof(Categoria) == 64);
static_assert(sizeof(Proveedor) == 136);
static_assert(sizeof(Producto) == 320);
static_assert(sizeof(Cliente) == 208);
static_assert(sizeof(ItemPedido) == 72);
static_assert(sizeof(Pedido) == 312);
static_assert(sizeof(Deuda) == 232);
static_assert(sizeof(Abono) == 168);
static_assert(sizeof(ItemCompra) == 64);
static_assert(sizeof(Compra) == 120);
static_assert(sizeof(Movimiento) == 128);
static_assert(sizeof(Gasto) == 104);
static_assert(sizeof(Tarea) == 104);
static_assert(sizeof(Meta) == 104);
static_assert(sizeof(Empleado) == 184);
static_assert(sizeof(Notificacion) == 152);
#endif

} // namespace

// True lets tomar keep the old text, so an overload has to look at whatever toJson writes for its
// type. A matching address is not enough: a record may be edited in place, or a new one may get
// the address of a deleted one.
bool mismoContenido(const Categoria& a, const Categoria& b)
{
    return igual(a.id, b.id) && igual(a.nombre, b.nombre) && igual(a.margen, b.margen) && igual(a.color, b.color);
}

bool mismoContenido(const Proveedor& a, const Proveedor& b)
{
    return igual(a.id, b.id) && igual(a.nombre, b.nombre) && igual(a.rif, b.rif) && igual(a.contacto, b.contacto)
        && igual(a.telefono, b.telefono) && igual(a.credito, b.credito) && igual(a.activo, b.activo);
}

bool mismoContenido(const Producto& a, const Producto& b)
{
    return igual(a.id, b.id) && igual(a.sku, b.sku) && igual(a.nombre, b.nombre) && igual(a.cat, b.cat)
        && igual(a.prov, b.prov) && igual(a.unidad, b.unidad) && igual(a.imagen, b.imagen)
        && igual(a.stock, b.stock) && igual(a.min, b.min) && igual(a.transito, b.transito)
        && igual(a.activo, b.activo) && igual(a.moneda, b.moneda) && igual(a.costoBase, b.costoBase)
        && igual(a.precioBase, b.precioBase) && igual(a.ofertaBase, b.ofertaBase)
        && igual(a.mayorBase, b.mayorBase) && igual(a.bultoBase, b.bultoBase)
        && igual(a.unidadesBulto, b.unidadesBulto) && igual(a.tallas, b.tallas);
}

bool mismoContenido(const Cliente& a, const Cliente& b)
{
    return igual(a.id, b.id) && igual(a.nombre, b.nombre) && igual(a.telefono, b.telefono)
        && igual(a.direccion, b.direccion) && igual(a.email, b.email) && igual(a.rif, b.rif)
        && igual(a.notas, b.notas) && igual(a.mayorista, b.mayorista) && igual(a.vendedor, b.vendedor)
        && igual(a.favor, b.favor);
}

bool mismoContenido(const Deuda& a, const Deuda& b)
{
    return igual(a.id, b.id) && igual(a.cliente, b.cliente) && igual(a.motivo, b.motivo)
        && igual(a.creadaPor, b.creadaPor) && igual(a.moneda, b.moneda) && igual(a.montoBase, b.montoBase)
        && igual(a.fecha, b.fecha) && igual(a.vence, b.vence) && igual(a.cobro, b.cobro)
        && igual(a.cobrada, b.cobrada) && igual(a.vendedor, b.vendedor) && igual(a.abonado, b.abonado);
}

bool mismoContenido(const Abono& a, const Abono& b)
{
    return igual(a.id, b.id) && igual(a.cliente, b.cliente) && igual(a.monto, b.monto) && igual(a.fecha, b.fecha)
        && igual(a.metodo, b.metodo) && igual(a.nota, b.nota) && igual(a.detalle, b.detalle)
        && igual(a.creadoPor, b.creadoPor);
}

// A change inside one element of items gives the whole order a new piece.
bool mismoContenido(const Pedido& a, const Pedido& b)
{
    return igual(a.id, b.id) && igual(a.numero, b.numero) && igual(a.clienteId, b.clienteId)
        && igual(a.cliente, b.cliente) && igual(a.telefono, b.telefono) && igual(a.direccion, b.direccion)
        && igual(a.pago, b.pago) && igual(a.nota, b.nota) && igual(a.creadaPor, b.creadaPor)
        && igual(a.fecha, b.fecha) && igual(a.items, b.items) && igual(a.estado, b.estado)
        && igual(a.envio, b.envio) && igual(a.abonado, b.abonado) && igual(a.pagada, b.pagada)
        && igual(a.vendedor, b.vendedor) && igual(a.comisionPct, b.comisionPct) && igual(a.tasa, b.tasa);
}

bool mismoContenido(const Notificacion& a, const Notificacion& b)
{
    return igual(a.id, b.id) && igual(a.titulo, b.titulo) && igual(a.detalle, b.detalle) && igual(a.fecha, b.fecha)
        && igual(a.pedido, b.pedido) && igual(a.vendedor, b.vendedor) && igual(a.leida, b.leida);
}

bool mismoContenido(const Compra& a, const Compra& b)
{
    return igual(a.id, b.id) && igual(a.numero, b.numero) && igual(a.prov, b.prov) && igual(a.fecha, b.fecha)
        && igual(a.items, b.items) && igual(a.estado, b.estado) && igual(a.pagada, b.pagada);
}

bool mismoContenido(const Movimiento& a, const Movimiento& b)
{
    return igual(a.productoId, b.productoId) && igual(a.talla, b.talla) && igual(a.tipo, b.tipo)
        && igual(a.cantidad, b.cantidad) && igual(a.motivo, b.motivo) && igual(a.usuario, b.usuario)
        && igual(a.fecha, b.fecha);
}

bool mismoContenido(const Gasto& a, const Gasto& b)
{
    return igual(a.id, b.id) && igual(a.concepto, b.concepto) && igual(a.categoria, b.categoria)
        && igual(a.monto, b.monto) && igual(a.fecha, b.fecha) && igual(a.fijo, b.fijo);
}

bool mismoContenido(const Tarea& a, const Tarea& b)
{
    return igual(a.id, b.id) && igual(a.titulo, b.titulo) && igual(a.nota, b.nota) && igual(a.fecha, b.fecha)
        && igual(a.hecha, b.hecha) && igual(a.prioridad, b.prioridad);
}

bool mismoContenido(const Meta& a, const Meta& b)
{
    return igual(a.id, b.id) && igual(a.titulo, b.titulo) && igual(a.unidad, b.unidad)
        && igual(a.objetivo, b.objetivo) && igual(a.actual, b.actual) && igual(a.vence, b.vence);
}

bool mismoContenido(const Empleado& a, const Empleado& b)
{
    return igual(a.id, b.id) && igual(a.nombre, b.nombre) && igual(a.rol, b.rol) && igual(a.telefono, b.telefono)
        && igual(a.sueldo, b.sueldo) && igual(a.activo, b.activo) && igual(a.pedidosMes, b.pedidosMes)
        && igual(a.calificacion, b.calificacion) && igual(a.email, b.email) && igual(a.claveHash, b.claveHash)
        && igual(a.comision, b.comision);
}

namespace {

constexpr std::size_t ninguna = std::size_t(-1);

// Where the record `r` (at `i` of the list) sat in the last snapshot, or ninguna for a new record. Lists
// mostly keep their order between saves, with records added at the head or the end and a few removed:
// the next place of the old list and a few after it are looked at first; only a list that was reordered
// pays for an index.
template<class T>
class Busqueda {
public:
    Busqueda(const std::vector<Instantanea::Celda>& antes, const Lista<T>& lista) : _antes(antes), _lista(lista) {}

    // Expects i to rise from 0, since _j follows the walk. Old A B C, new X A C: X is not among
    // the old places, but A comes right after it, so X is new and _j stays 0; A is found at 0 and
    // _j becomes 1; C is found at 2, past the removed B. A record that was moved may be taken for
    // new by this shortcut, which costs one more copy and leaves the text right.
    std::size_t buscar(std::size_t i)
    {
        constexpr std::size_t ventana = 8;
        const std::uintptr_t r = reinterpret_cast<std::uintptr_t>(_lista[i].get());
        const std::size_t n = _antes.size();
        // Nine places are tried, _j and the eight after it, so up to eight removed records in a
        // row are stepped over without the index.
        for (std::size_t m = 0; m <= ventana && _j + m < n; ++m)
            if (_antes[_j + m].origen == r)
                return _siguiente(_j + m);
        // The old list's next record comes a little later in the new one: `r` was added.
        if (_j < n)
            for (std::size_t m = 1; m <= ventana && i + m < _lista.size(); ++m)
                if (reinterpret_cast<std::uintptr_t>(_lista[i + m].get()) == _antes[_j].origen)
                    return ninguna;
        // Reached when neither look nearby settles it, and also once _j is at the end of the old
        // list, so a record added last is looked up here. The index is built at most once per
        // list.
        if (!_indexado) {
            _indice.reserve(n);
            for (std::size_t k = 0; k < n; ++k)
                _indice.emplace(_antes[k].origen, k);
            _indexado = true;
        }
        const auto it = _indice.find(r);
        return it == _indice.end() ? ninguna : _siguiente(it->second);
    }

private:
    std::size_t _siguiente(std::size_t k)
    {
        _j = k + 1;
        return k;
    }

    const std::vector<Instantanea::Celda>& _antes;
    const Lista<T>& _lista;
    std::size_t _j = 0;
    bool _indexado = false;
    std::unordered_map<std::uintptr_t, std::size_t> _indice;
};

} // namespace

std::shared_ptr<Instantanea> TextosGuardados::tomar(const Store& store, const QString& ruta)
{
    auto nueva = std::make_shared<Instantanea>();
    nueva->ruta = ruta;
    {
        // The object is left open on purpose: componer appends the lists, the nube part and the
        // closing brace. Those parts start with a comma, which is valid because the header already
        // has members.
        EscritorJson w;
        w.inicioObjeto();
        w.parEntero("version", 1);
        w.parEntero("seq", store.seq);
        w.par("usuario", store.usuario);
        w.par("negocio", store.negocio);
        nueva->cabecera = w.resultado();
    }
    // Nothing else holds the last snapshot once its save has ended: its pieces are moved, not copied.
    const bool propia = _ultima && _ultima.use_count() == 1;
    // Position in tipos. paraCadaTipo must visit the types in the same order at every call: the
    // old pieces at the same t are cast to PiezaDe<T>, which is valid only if they were made for
    // that T.
    std::size_t t = 0;
    paraCadaTipo([&](const auto& k) {
        using T = typename std::decay_t<decltype(k)>::Registro;
        const Lista<T>& lista = store.*k.lista;
        Instantanea::Tipo& tipo = nueva->tipos[t];
        tipo.clave = k.clave;
        tipo.celdas.reserve(lista.size());
        // Stands in for the old list at the first snapshot, when every record is copied and the
        // search is skipped.
        std::vector<Instantanea::Celda> ninguno;
        std::vector<Instantanea::Celda>& antes = _ultima ? _ultima->tipos[t].celdas : ninguno;
        Busqueda<T> busqueda(antes, lista);
        for (std::size_t i = 0; i < lista.size(); ++i) {
            const T& r = *lista[i];
            std::shared_ptr<Pieza> pieza;
            const std::size_t k2 = antes.empty() ? ninguna : busqueda.buscar(i);
            // The null check covers a place found twice in one walk, after its piece was moved
            // out. While the last snapshot is still held elsewhere its pieces are shared instead,
            // because componer on that snapshot reads the piece of every cell.
            if (k2 != ninguna && antes[k2].pieza
                && mismoContenido(static_cast<const PiezaDe<T>&>(*antes[k2].pieza).copia, r))
                pieza = propia ? std::move(antes[k2].pieza) : antes[k2].pieza;
            if (!pieza) {
                pieza = std::make_shared<PiezaDe<T>>(r);
                ++nueva->copiados;
            }
            // The address is kept as a number to compare with, not to read through: the record may
            // be gone by the next call.
            tipo.celdas.push_back({reinterpret_cast<std::uintptr_t>(&r), std::move(pieza)});
        }
        ++t;
    });
    // Exported anew at every snapshot, without the reuse the records have; without an exporter
    // conNube is not set here and componer leaves the key out.
    if (store.exportarNube) {
        EscritorJson w;
        store.exportarNube(w);
        nueva->nube = w.resultado();
        nueva->conNube = true;
    }
    _ultima = nueva;
    return nueva;
}

// Goes over the pieces twice: the first pass adds up the lengths, which also encodes whatever has
// no text yet, and the second appends the stored texts into memory reserved once.
std::string Instantanea::componer() const
{
    std::size_t largo = std::size_t(cabecera.size()) + 1;
    for (const Tipo& t : tipos) {
        // The 6 is the punctuation around a list: two characters before the key, three after it
        // and the closing bracket. One more per record allows for commas: a three-letter key with
        // two records of 10 bytes counts 3 + 6 + 2 + 20 = 31 and writes 30.
        largo += std::strlen(t.clave) + 6 + t.celdas.size();
        for (const Celda& c : t.celdas)
            largo += std::size_t(c.pieza->texto().size());
    }
    if (conNube)
        largo += 8 + std::size_t(nube.size());
    std::string s;
    s.reserve(largo);
    s.append(cabecera.constData(), std::size_t(cabecera.size()));
    for (const Tipo& t : tipos) {
        s += ",\"";
        // Written as it stands, so a key must hold nothing that JSON would escape.
        s += t.clave;
        s += "\":[";
        bool primero = true;
        for (const Celda& c : t.celdas) {
            if (!primero)
                s += ',';
            primero = false;
            const QByteArray& x = c.pieza->texto();
            s.append(x.constData(), std::size_t(x.size()));
        }
        s += ']';
    }
    if (conNube) {
        s += ",\"nube\":";
        s.append(nube.constData(), std::size_t(nube.size()));
    }
    s += '}';
    return s;
}

} // namespace guardado
