#include "data/archivo/guardado.h"

#include "data/archivo/json.h"
#include "data/archivo/persistencia.h"
#include "data/store.h"
#include "data/archivo/tabla_tipos.h"

#include <QElapsedTimer>

#include <bit>
#include <cstring>
#include <unordered_map>

namespace guardado {

const QByteArray& Pieza::texto()
{
    if (!_codificada) {
        _texto = codificar();
        _codificada = true;
    }
    return _texto;
}

namespace {

// One record's piece: its copy is the piece's own, or one that cloud sync keeps of the same content.
template<class T>
class PiezaDe : public Pieza {
public:
    const T& copia() const { return *_copia; }

protected:
    explicit PiezaDe(const T* copia) : _copia(copia) {}
    QByteArray codificar() const override { return toJson(*_copia); }

private:
    const T* _copia;
};

template<class T>
class PiezaPropia final : public PiezaDe<T> {
public:
    explicit PiezaPropia(const T& r) : PiezaDe<T>(&_valor), _valor(r) {}

private:
    const T _valor;
};

template<class T>
class PiezaAjena final : public PiezaDe<T> {
public:
    explicit PiezaAjena(std::shared_ptr<const T> copia) : PiezaDe<T>(copia.get()), _dueno(std::move(copia)) {}

private:
    std::shared_ptr<const T> _dueno;
};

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
bool igual(E a, E b) { return a == b; }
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
        && igual(a.prov, b.prov) && igual(a.unidad, b.unidad) && igual(a.imagen, b.imagen) && igual(a.stock, b.stock)
        && igual(a.min, b.min) && igual(a.transito, b.transito) && igual(a.activo, b.activo)
        && igual(a.moneda, b.moneda) && igual(a.costoBase, b.costoBase) && igual(a.precioBase, b.precioBase)
        && igual(a.ofertaBase, b.ofertaBase) && igual(a.mayorBase, b.mayorBase) && igual(a.bultoBase, b.bultoBase)
        && igual(a.unidadesBulto, b.unidadesBulto) && igual(a.tallas, b.tallas);
}

bool mismoContenido(const Cliente& a, const Cliente& b)
{
    return igual(a.id, b.id) && igual(a.nombre, b.nombre) && igual(a.telefono, b.telefono)
        && igual(a.direccion, b.direccion) && igual(a.email, b.email) && igual(a.rif, b.rif) && igual(a.notas, b.notas)
        && igual(a.mayorista, b.mayorista) && igual(a.vendedor, b.vendedor) && igual(a.favor, b.favor);
}

bool mismoContenido(const Deuda& a, const Deuda& b)
{
    return igual(a.id, b.id) && igual(a.cliente, b.cliente) && igual(a.motivo, b.motivo)
        && igual(a.creadaPor, b.creadaPor) && igual(a.moneda, b.moneda) && igual(a.montoBase, b.montoBase)
        && igual(a.fecha, b.fecha) && igual(a.vence, b.vence) && igual(a.cobro, b.cobro) && igual(a.cobrada, b.cobrada)
        && igual(a.vendedor, b.vendedor) && igual(a.abonado, b.abonado);
}

bool mismoContenido(const Abono& a, const Abono& b)
{
    return igual(a.id, b.id) && igual(a.cliente, b.cliente) && igual(a.monto, b.monto) && igual(a.fecha, b.fecha)
        && igual(a.metodo, b.metodo) && igual(a.nota, b.nota) && igual(a.detalle, b.detalle)
        && igual(a.creadoPor, b.creadoPor);
}

bool mismoContenido(const Pedido& a, const Pedido& b)
{
    return igual(a.id, b.id) && igual(a.numero, b.numero) && igual(a.clienteId, b.clienteId)
        && igual(a.cliente, b.cliente) && igual(a.telefono, b.telefono) && igual(a.direccion, b.direccion)
        && igual(a.pago, b.pago) && igual(a.nota, b.nota) && igual(a.creadaPor, b.creadaPor) && igual(a.fecha, b.fecha)
        && igual(a.items, b.items) && igual(a.estado, b.estado) && igual(a.envio, b.envio)
        && igual(a.abonado, b.abonado) && igual(a.pagada, b.pagada) && igual(a.vendedor, b.vendedor)
        && igual(a.comisionPct, b.comisionPct) && igual(a.tasa, b.tasa);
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
    return igual(a.id, b.id) && igual(a.titulo, b.titulo) && igual(a.unidad, b.unidad) && igual(a.objetivo, b.objetivo)
        && igual(a.actual, b.actual) && igual(a.vence, b.vence);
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

// The comparison of a large workspace waits on memory far more than it computes: each record, its copy
// and their item lists sit in blocks of their own. Asking for the blocks of a record some places ahead
// lets those waits overlap instead of following one another.
void traerBytes(const void* p, std::size_t n)
{
    const char* c = static_cast<const char*>(p);
    for (std::size_t b = 0; b < n; b += 64)
        __builtin_prefetch(c + b);
}
template<class T>
void traer(const T* p)
{
    traerBytes(p, sizeof(T));
}
template<class T>
void traerHijos(const T&)
{
}
template<class I>
void traerLista(const std::vector<I>& v)
{
    if (!v.empty())
        traer(v.data()); // the first block; the comparison of the rest is rarely reached
}
void traerHijos(const Pedido& p) { traerLista(p.items); }
void traerHijos(const Compra& c) { traerLista(c.items); }

// Where the record `r` (at `i` of the list) sat in the last snapshot, or ninguna for a new record. Lists
// mostly keep their order between saves, with records added at the head or the end and a few removed:
// the next place of the old list and a few after it are looked at first; only a list that was reordered
// pays for an index.
template<class T>
class Busqueda {
public:
    Busqueda(const std::vector<Instantanea::Celda>& antes, const Lista<T>& lista) : _antes(antes), _lista(lista) {}

    std::size_t buscar(std::size_t i)
    {
        constexpr std::size_t ventana = 8;
        const std::uintptr_t r = reinterpret_cast<std::uintptr_t>(_lista[i].get());
        const std::size_t n = _antes.size();
        for (std::size_t m = 0; m <= ventana && _j + m < n; ++m)
            if (_antes[_j + m].origen == r)
                return _siguiente(_j + m);
        // The old list's next record comes a little later in the new one: `r` was added.
        if (_j < n)
            for (std::size_t m = 1; m <= ventana && i + m < _lista.size(); ++m)
                if (reinterpret_cast<std::uintptr_t>(_lista[i + m].get()) == _antes[_j].origen)
                    return ninguna;
        if (!_indexado) {
            _indice.reserve(n);
            for (std::size_t k = 0; k < n; ++k)
                _indice.emplace(_antes[k].origen, k);
            _indexado = true;
        }
        const auto it = _indice.find(r);
        return it == _indice.end() ? ninguna : _siguiente(it->second);
    }

    // Where the next record's copy is looked for first.
    std::size_t siguiente() const { return _j; }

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

struct TextosGuardados::Toma {
    std::shared_ptr<Instantanea> nueva;
    // The last snapshot, whose pieces are reused: moved out of it when nothing else holds it and the
    // snapshot is taken in one go, shared otherwise (a snapshot given up leaves it whole).
    std::shared_ptr<Instantanea> antes;
    bool propia = false;
    std::uint64_t generacion = 0;
    int tipo = 0;                   // the kind being compared
    std::size_t i = 0;              // its next record
    std::shared_ptr<void> busqueda; // its Busqueda
};

TextosGuardados::TextosGuardados() = default;
TextosGuardados::~TextosGuardados() = default;

std::uint64_t TextosGuardados::generacionDeLaToma() const { return _toma ? _toma->generacion : 0; }

const QString& TextosGuardados::rutaDeLaToma() const
{
    static const QString ninguna;
    return _toma ? _toma->nueva->ruta : ninguna;
}

void TextosGuardados::abandonar()
{
    if (!_toma)
        return;
    if (!_ultima)
        _ultima = std::move(_toma->antes);
    _toma.reset();
}

void TextosGuardados::olvidar()
{
    _toma.reset();
    _ultima.reset();
}

void TextosGuardados::empezar(const Store& store, const QString& ruta)
{
    abandonar();
    auto toma = std::make_unique<Toma>();
    toma->generacion = store.generacion();
    toma->nueva = std::make_shared<Instantanea>();
    Instantanea& nueva = *toma->nueva;
    nueva.ruta = ruta;
    {
        EscritorJson w;
        w.inicioObjeto();
        w.parEntero("version", 1);
        w.parEntero("seq", store.seq);
        w.par("usuario", store.usuario);
        w.par("negocio", store.negocio);
        nueva.cabecera = w.resultado();
    }
    // Nothing else holds the last snapshot once its save has ended: its pieces may be moved, not copied.
    toma->propia = _ultima && _ultima.use_count() == 1;
    toma->antes = std::move(_ultima);
    if (const NubeTomable* tomable = store.exportarNube.target<NubeTomable>()) {
        nueva.escribirNube = tomable->tomar();
        nueva.conNube = true;
    } else if (store.exportarNube) {
        EscritorJson w;
        store.exportarNube(w);
        nueva.nube = w.resultado();
        nueva.conNube = true;
    }
    _toma = std::move(toma);
}

std::shared_ptr<Instantanea> TextosGuardados::tomar(const Store& store, const QString& ruta)
{
    if (!_toma || _toma->nueva->ruta != ruta || _toma->generacion != store.generacion())
        empezar(store, ruta);
    return seguir(store, std::chrono::nanoseconds::max());
}

std::shared_ptr<Instantanea> TextosGuardados::seguir(const Store& store, std::chrono::nanoseconds tramo)
{
    if (!_toma)
        return nullptr;
    Toma& toma = *_toma;
    const bool sinLimite = tramo == std::chrono::nanoseconds::max();
    // Taken in one go, the pieces of the last snapshot move; across turns they are shared, so that a
    // snapshot given up leaves the last one whole.
    const bool mover = toma.propia && sinLimite && toma.tipo == 0 && toma.i == 0;
    if (!sinLimite)
        toma.propia = false;
    QElapsedTimer reloj;
    reloj.start();
    const qint64 limite = sinLimite ? 0 : qint64(tramo.count());
    bool agotado = false;
    std::size_t hechos = 0;
    int t = 0;
    paraCadaTipo([&](const auto& k) {
        using T = typename std::decay_t<decltype(k)>::Registro;
        const int este = t++;
        if (agotado || este < toma.tipo)
            return;
        const Lista<T>& lista = store.*k.lista;
        Instantanea::Tipo& tipo = toma.nueva->tipos[std::size_t(este)];
        std::vector<Instantanea::Celda> ninguno;
        std::vector<Instantanea::Celda>& antes = toma.antes ? toma.antes->tipos[std::size_t(este)].celdas : ninguno;
        if (toma.i == 0) {
            tipo.clave = k.clave;
            tipo.celdas.reserve(lista.size());
            toma.busqueda = std::make_shared<Busqueda<T>>(antes, lista);
        }
        Busqueda<T>& busqueda = *std::static_pointer_cast<Busqueda<T>>(toma.busqueda);
        // Records are asked for `lejos` places ahead; the item lists they point to, read from the
        // blocks that have arrived by then, `cerca` places ahead. A list that mostly kept its order finds
        // a record's copy at the same offset from where the last one was found.
        constexpr std::size_t lejos = 16;
        constexpr std::size_t cerca = 8;
        const auto copiaEn = [&](std::size_t k) -> const PiezaDe<T>* {
            return k < antes.size() ? static_cast<const PiezaDe<T>*>(antes[k].pieza.get()) : nullptr;
        };
        // A piece of its own holds its copy right after it; one that shares sync's copy points elsewhere.
        constexpr std::size_t muyCerca = 4;
        for (std::size_t& i = toma.i; i < lista.size(); ++i) {
            // Every slice goes at least 64 records further than the last.
            if (!sinLimite && (++hechos & 63) == 0 && reloj.nsecsElapsed() >= limite) {
                agotado = true;
                return;
            }
            if (!antes.empty()) {
                const std::size_t j = busqueda.siguiente();
                if (i + lejos < lista.size()) {
                    traer(lista[i + lejos].get());
                    if (const PiezaDe<T>* c = copiaEn(j + lejos))
                        traerBytes(c, sizeof(PiezaPropia<T>));
                }
                if (i + cerca < lista.size()) {
                    traerHijos(*lista[i + cerca]);
                    if (const PiezaDe<T>* c = copiaEn(j + cerca))
                        traer(&c->copia());
                }
                if (i + muyCerca < lista.size())
                    if (const PiezaDe<T>* c = copiaEn(j + muyCerca))
                        traerHijos(c->copia());
            }
            const T& r = *lista[i];
            std::shared_ptr<Pieza> pieza;
            const std::size_t k2 = antes.empty() ? ninguna : busqueda.buscar(i);
            if (k2 != ninguna && antes[k2].pieza
                && mismoContenido(static_cast<const PiezaDe<T>&>(*antes[k2].pieza).copia(), r))
                pieza = mover ? std::move(antes[k2].pieza) : antes[k2].pieza;
            if (!pieza && store.copiasAjenas) {
                if (auto ajena = std::static_pointer_cast<const T>(store.copiasAjenas(k.tipo, i, &r));
                    ajena && mismoContenido(*ajena, r))
                    pieza = std::make_shared<PiezaAjena<T>>(std::move(ajena));
            }
            if (!pieza) {
                pieza = std::make_shared<PiezaPropia<T>>(r);
                ++toma.nueva->copiados;
            }
            tipo.celdas.push_back({reinterpret_cast<std::uintptr_t>(&r), std::move(pieza)});
        }
        toma.busqueda.reset();
        toma.i = 0;
        toma.tipo = este + 1;
    });
    if (agotado)
        return nullptr;
    std::shared_ptr<Instantanea> nueva = std::move(toma.nueva);
    // One taken across turns shares every piece with the last: that one is let go of by the worker.
    if (!mover && toma.antes)
        nueva->anterior = std::move(toma.antes);
    _toma.reset();
    _ultima = nueva;
    return nueva;
}

std::string Instantanea::componer() const
{
    anterior.reset();
    if (escribirNube) {
        EscritorJson w;
        escribirNube(w);
        nube = w.resultado();
        escribirNube = nullptr;
    }
    std::size_t largo = std::size_t(cabecera.size()) + 1;
    for (const Tipo& t : tipos) {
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
