// Reading a record's fields (LectorObjeto and the one-off reads of json::), and the texts that the records
// read share with each other (TextosCompartidos, or a small cache per thread without one): loading a
// workspace file allocates one string per distinct short text, not one per field.

#include "data/archivo/json.h"

#include <algorithm>
#include <array>
#include <cstring>

// --- LectorObjeto ------------------------------------------------------------------------------------

namespace {

constexpr std::size_t largoCompartido = 64;

std::uint64_t leer64(const char* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

std::uint64_t leer32(const char* p)
{
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// Whether the n bytes at a and b are equal, word-wise with overlapping loads that stay within the n
// bytes: keys and shared texts are a few bytes long, where a loop over bytes or a call to memcmp cost
// more than the comparison itself.
inline __attribute__((always_inline)) bool igualesCortos(const char* a, const char* b, std::size_t n)
{
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (leer64(a + i) != leer64(b + i))
                return false;
        return leer64(a + n - 8) == leer64(b + n - 8);
    }
    if (n >= 4)
        return ((leer32(a) ^ leer32(b)) | (leer32(a + n - 4) ^ leer32(b + n - 4))) == 0;
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// Word-wise, with overlapping loads for the tail: a byte-wise hash cost more than the rest of the
// lookup.
std::uint64_t hashTexto(std::string_view u)
{
    constexpr std::uint64_t k = 0xff51afd7ed558ccdull;
    const char* p = u.data();
    const std::size_t n = u.size();
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    if (n >= 8) {
        std::size_t i = 0;
        for (; i + 8 < n; i += 8)
            h = ((h ^ leer64(p + i)) * k) ^ (h >> 29);
        h = (h ^ leer64(p + n - 8)) * k;
    } else if (n >= 4) {
        h = (h ^ (leer32(p) | (leer32(p + n - 4) << 32))) * k;
    } else if (n > 0) {
        h = (h
             ^ (std::uint64_t(std::uint8_t(p[0])) | std::uint64_t(std::uint8_t(p[n / 2])) << 8
                | std::uint64_t(std::uint8_t(p[n - 1])) << 16))
          * k;
    }
    h ^= h >> 32;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 29);
}

} // namespace

// A thread's way into a table: the counts of each text it took ahead and has not handed out yet, by the
// text's number. Kept apart from the slots, which other threads read, so that taking a copy writes
// nothing they share.
struct TextosCompartidos::Acceso {
    explicit Acceso(TextosCompartidos& t) : tabla(t) {}
    QString texto(std::string_view u) { return tabla.buscar(u, *this); }
    // Gives the counts not handed out back to their texts.
    void devolver(const Tabla& t);

    TextosCompartidos& tabla;
    std::vector<std::uint16_t> credito;
};

namespace {

thread_local TextosCompartidos::Acceso* g_compartidos = nullptr;

// A record's text never holds a U+0000 (written as an escape in the JSON text): nothing the app shows
// or stores needs one, and the backend's database refuses every row that has one, so a file holding one
// would never sync again. It is left out where a record's texts are read.
QString textoSinNulos(std::string_view utf8)
{
    std::string limpio;
    limpio.reserve(utf8.size());
    for (const char c : utf8)
        if (c != '\0')
            limpio += c;
    return QString::fromUtf8(limpio.data(), qsizetype(limpio.size()));
}

thread_local bool g_sinNulos = false;

bool conNulos(std::string_view u) { return !g_sinNulos && std::memchr(u.data(), 0, u.size()) != nullptr; }

QString textoDeRegistro(const JsonValor& v)
{
    const std::string_view u = vistaJson(v);
    if (conNulos(u)) [[unlikely]]
        return textoSinNulos(u);
    return textoJson(v);
}

// Record texts repeat a lot (a client's name and phone in each of its orders, product ids in every
// line, payment methods, sizes, user names): short ones are shared, through the thread's
// TextosCompartidos when one is alive, else through a small per-thread cache, so that loading does
// not allocate one string per field. QString is implicitly shared, so a record that edits its copy
// detaches from the others.
QString textoCompartido(std::string_view u)
{
    if (u.empty())
        return QString();
    if (conNulos(u)) [[unlikely]]
        return textoSinNulos(u);
    if (u.size() > largoCompartido)
        return QString::fromUtf8(u.data(), qsizetype(u.size()));
    if (g_compartidos)
        return g_compartidos->texto(u);
    struct Entrada {
        std::uint32_t largo = 0;
        char bytes[largoCompartido];
        QString texto;
    };
    thread_local std::array<Entrada, 2048> cache;
    Entrada& e = cache[hashTexto(u) & (cache.size() - 1)];
    if (e.largo == u.size() && igualesCortos(e.bytes, u.data(), u.size()))
        return e.texto;
    e.texto = QString::fromUtf8(u.data(), qsizetype(u.size()));
    e.largo = std::uint32_t(u.size());
    std::memcpy(e.bytes, u.data(), u.size());
    return e.texto;
}

// Whether two keys of an object are equal. A repeated key takes its last value, as common JSON
// readers do; objects this app wrote have none, so the check must cost little: a key is compared only
// with the earlier keys of its bucket, and a record of ours has one key per bucket.
bool clavesRepetidas(JsonValor::ConstMemberIterator a, JsonValor::ConstMemberIterator b)
{
    const std::size_t n = std::size_t(b - a);
    if (n < 2)
        return false;
    auto vista = [a](std::size_t i) { return vistaJson(a[i].name); };
    if (n > 64) {
        std::vector<std::string_view> claves(n);
        for (std::size_t i = 0; i < n; ++i)
            claves[i] = vista(i);
        std::sort(claves.begin(), claves.end());
        return std::adjacent_find(claves.begin(), claves.end()) != claves.end();
    }
    std::uint64_t ocupadas = 0;
    std::uint8_t cubetas[64];
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view k = vista(i);
        const unsigned c = json::cubetaClave(k);
        if ((ocupadas >> c) & 1u) [[unlikely]] {
            for (std::size_t j = 0; j < i; ++j)
                if (cubetas[j] == c && vista(j) == k)
                    return true;
        }
        ocupadas |= std::uint64_t(1) << c;
        cubetas[i] = std::uint8_t(c);
    }
    return false;
}

thread_local bool g_clavesUnicas = false;
thread_local const std::vector<ClavesUnicas::Cubetas>* g_cubetas = nullptr;

} // namespace

TextosSinNulos::TextosSinNulos(bool sinNulos) : _anterior(g_sinNulos) { g_sinNulos = sinNulos; }

TextosSinNulos::~TextosSinNulos() { g_sinNulos = _anterior; }

ClavesUnicas::ClavesUnicas(bool unicas, const std::vector<Cubetas>* cubetas)
    : _anterior(g_clavesUnicas), _cubetasAnteriores(g_cubetas)
{
    g_clavesUnicas = unicas;
    g_cubetas = cubetas;
}

ClavesUnicas::~ClavesUnicas()
{
    g_clavesUnicas = _anterior;
    g_cubetas = _cubetasAnteriores;
}

LectorObjeto::LectorObjeto(const JsonValor& valor, const char* tipo) : _obj(valor), _tipo(tipo)
{
    if (!valor.IsObject())
        throw ErrorLectura(std::string(tipo) + ": no es un objeto JSON");
    _inicio = valor.MemberBegin();
    _fin = valor.MemberEnd();
    _cursor = _inicio;
    _repetidas = !g_clavesUnicas && clavesRepetidas(_inicio, _fin);
    if (g_cubetas && _inicio != _fin)
        for (const ClavesUnicas::Cubetas& c : *g_cubetas)
            if (c.miembros == &*_inicio) {
                _cubetas = c.cubetas;
                break;
            }
}

const JsonValor* LectorObjeto::buscar(std::string_view clave)
{
    auto igual = [&](JsonValor::ConstMemberIterator m) {
        return m->name.GetStringLength() == clave.size()
            && igualesCortos(m->name.GetString(), clave.data(), clave.size());
    };
    auto encontrado = [&](JsonValor::ConstMemberIterator m) -> const JsonValor* {
        _cursor = m + 1;
        return m->value.IsNull() ? nullptr : &m->value;
    };
    if (_repetidas) [[unlikely]] {
        for (auto m = _fin; m != _inicio;)
            if (igual(--m))
                return encontrado(m);
        return nullptr;
    }
    for (auto m = _cursor; m != _fin; ++m)
        if (igual(m))
            return encontrado(m);
    if (_cubetas && !((_cubetas >> json::cubetaClave(clave)) & 1u))
        return nullptr;
    for (auto m = _inicio; m != _cursor; ++m)
        if (igual(m))
            return encontrado(m);
    return nullptr;
}

void LectorObjeto::fallar(std::string_view clave, const char* motivo) const
{
    std::string t(_tipo);
    t += ": \"";
    t += clave;
    t += "\" ";
    t += motivo;
    throw ErrorLectura(t);
}

QString LectorObjeto::id()
{
    const JsonValor* v = buscar("id");
    if (!v)
        fallar("id", "falta");
    if (!v->IsString())
        fallar("id", "no es texto");
    return textoDeRegistro(*v);
}

QString LectorObjeto::textoRequerido(std::string_view clave)
{
    const JsonValor* v = buscar(clave);
    if (!v)
        fallar(clave, "falta");
    if (!v->IsString())
        fallar(clave, "no es texto");
    return textoCompartido(vistaJson(*v));
}

QString LectorObjeto::texto(std::string_view clave)
{
    const JsonValor* v = buscar(clave);
    if (!v)
        return {};
    if (!v->IsString())
        fallar(clave, "no es texto");
    return textoCompartido(vistaJson(*v));
}

std::optional<QString> LectorObjeto::textoOpcional(std::string_view clave)
{
    const JsonValor* v = buscar(clave);
    if (!v)
        return std::nullopt;
    if (!v->IsString())
        fallar(clave, "no es texto");
    return textoDeRegistro(*v);
}

double LectorObjeto::numero(std::string_view clave)
{
    const JsonValor* v = buscar(clave);
    if (!v)
        return 0;
    if (!v->IsNumber())
        fallar(clave, "no es un número");
    return v->GetDouble();
}

std::optional<double> LectorObjeto::numeroOpcional(std::string_view clave)
{
    const JsonValor* v = buscar(clave);
    if (!v)
        return std::nullopt;
    if (!v->IsNumber())
        fallar(clave, "no es un número");
    return v->GetDouble();
}

std::int64_t LectorObjeto::entero(std::string_view clave, std::int64_t defecto)
{
    const JsonValor* v = buscar(clave);
    if (!v)
        return defecto;
    // RapidJSON marks a number as an integer only when its text had no fraction or exponent, so 12.0
    // is refused here as the format requires.
    if (!v->IsInt64())
        fallar(clave, "no es un número entero");
    return v->GetInt64();
}

bool LectorObjeto::flag(std::string_view clave, bool defecto)
{
    const JsonValor* v = buscar(clave);
    if (!v)
        return defecto;
    if (!v->IsBool())
        fallar(clave, "no es true ni false");
    return v->GetBool();
}

FechaHora LectorObjeto::fecha(std::string_view clave)
{
    const JsonValor* v = buscar(clave);
    if (!v)
        fallar(clave, "falta");
    if (!v->IsString())
        fallar(clave, "no es texto");
    const std::optional<FechaHora> f = FechaHora::leerIso(vistaJson(*v));
    if (!f)
        fallar(clave, "no es una fecha ISO-8601");
    return *f;
}

std::optional<FechaHora> LectorObjeto::fechaOpcional(std::string_view clave)
{
    const JsonValor* v = buscar(clave);
    if (!v)
        return std::nullopt;
    if (!v->IsString())
        fallar(clave, "no es texto");
    const std::optional<FechaHora> f = FechaHora::leerIso(vistaJson(*v));
    if (!f)
        fallar(clave, "no es una fecha ISO-8601");
    return f;
}

QString LectorObjeto::moneda(std::string_view clave)
{
    const JsonValor* v = buscar(clave);
    if (v && v->IsString() && vistaJson(*v) == "VES")
        return QStringLiteral("VES");
    return QStringLiteral("USD");
}

// --- TextosCompartidos -------------------------------------------------------------------------------

TextosCompartidos::TextosCompartidos()
    : _propio(std::make_unique<Acceso>(*this)), _anterior(g_compartidos), _actual(std::make_unique<Tabla>(512))
{
    _tabla.store(_actual.get(), std::memory_order_relaxed);
    g_compartidos = _propio.get();
}

TextosCompartidos::~TextosCompartidos()
{
    g_compartidos = _anterior;
    _propio->devolver(*_actual);
}

void TextosCompartidos::Acceso::devolver(const Tabla& t)
{
    // The counts taken ahead and never handed out. The table's own copy still holds one, so none
    // drops to zero here; the copies handed out may live on other threads by now, hence atomic.
    for (std::size_t i = 0; i <= t.mascara; ++i) {
        const Entrada& e = t.entradas[i];
        if (e.largo.load(std::memory_order_acquire) == 0 || e.numero >= credito.size() || credito[e.numero] == 0)
            continue;
        if (QArrayData* d = const_cast<QString&>(e.texto).data_ptr().d_ptr())
            d->ref_.fetchAndSubOrdered(credito[e.numero]);
    }
    credito.clear();
}

TextosCompartidos::EnOtroHilo::EnOtroHilo(TextosCompartidos& t)
    : _acceso(std::make_unique<Acceso>(t)), _anterior(g_compartidos)
{
    {
        // Under the lock: a table being outgrown meanwhile keeps its old slots for this thread.
        const std::lock_guard<std::mutex> cerrojo(t._cerrojo);
        t._otrosHilos.fetch_add(1, std::memory_order_relaxed);
    }
    g_compartidos = _acceso.get();
}

TextosCompartidos::EnOtroHilo::~EnOtroHilo()
{
    g_compartidos = _anterior;
    TextosCompartidos& t = _acceso->tabla;
    const std::lock_guard<std::mutex> cerrojo(t._cerrojo);
    _acceso->devolver(*t._actual);
    t._otrosHilos.fetch_sub(1, std::memory_order_relaxed);
}

namespace {

// A copy of a shared text, adopting one of the counts the thread took ahead, without touching the
// text's block; the count is raised a batch at a time (one atomic add on the block, a cache miss and a
// fence, per batch instead of per copy).
inline __attribute__((always_inline)) QString copiaContada(const QString& texto, std::uint16_t& credito)
{
    // The slot's text never changes once it is filled; only its block's count does, atomically.
    QString::DataPointer& d = const_cast<QString&>(texto).data_ptr();
    if (!d.d_ptr()) [[unlikely]]
        return texto;
    if (credito == 0) {
        constexpr std::uint16_t lote = 64;
        d.d_ptr()->ref_.fetchAndAddOrdered(lote);
        credito = lote;
    }
    --credito;
    return QString(QString::DataPointer(d.d_ptr(), d.data(), d.size));
}

} // namespace

QString TextosCompartidos::texto(std::string_view u) { return buscar(u, *_propio); }

QString TextosCompartidos::buscar(std::string_view u, Acceso& a)
{
    if (u.empty() || u.size() > largoCompartido)
        return QString::fromUtf8(u.data(), qsizetype(u.size()));
    const std::uint64_t h = hashTexto(u);
    const std::uint32_t firma = std::uint32_t(h >> 32);
    const Tabla& t = *_tabla.load(std::memory_order_acquire);
    for (std::size_t i = h & t.mascara;; i = (i + 1) & t.mascara) {
        const Entrada& e = t.entradas[i];
        const std::uint16_t largo = e.largo.load(std::memory_order_acquire);
        if (largo == 0)
            break;
        if (e.firma == firma && largo == u.size() && igualesCortos(bytesDe(e), u.data(), u.size())) {
            if (e.numero >= a.credito.size()) [[unlikely]]
                a.credito.resize(std::max<std::size_t>(e.numero + 1, a.credito.size() * 2));
            return copiaContada(e.texto, a.credito[e.numero]);
        }
    }
    return agregar(u, h, a);
}

QString TextosCompartidos::agregar(std::string_view u, std::uint64_t h, Acceso& a)
{
    const std::uint32_t firma = std::uint32_t(h >> 32);
    const std::unique_lock<std::mutex> cerrojo(_cerrojo);
    // Another thread may have added it, or grown the table, since the lookup.
    auto lugar = [&]() -> Entrada& {
        const Tabla& t = *_actual;
        std::size_t i = h & t.mascara;
        for (; t.entradas[i].largo.load(std::memory_order_relaxed) != 0; i = (i + 1) & t.mascara) {
            const Entrada& e = t.entradas[i];
            if (e.firma == firma && e.largo.load(std::memory_order_relaxed) == u.size()
                && igualesCortos(bytesDe(e), u.data(), u.size()))
                break;
        }
        return t.entradas[i];
    };
    Entrada* e = &lugar();
    if (e->largo.load(std::memory_order_relaxed) == 0) {
        if ((_usadas + 1) * 2 > _actual->mascara + 1) {
            crecer();
            e = &lugar();
        }
        e->firma = firma;
        e->numero = std::uint32_t(_usadas);
        if (u.size() > Entrada::dentro) {
            constexpr std::size_t bloque = 16 * 1024;
            if (_largos.empty() || _libreEnLargos < u.size()) {
                _largos.push_back(std::make_unique<char[]>(bloque));
                _libreEnLargos = bloque;
            }
            char* destino = _largos.back().get() + (bloque - _libreEnLargos);
            std::memcpy(destino, u.data(), u.size());
            _libreEnLargos -= u.size();
            e->fuera = destino;
        } else {
            std::memcpy(e->bytes, u.data(), u.size());
        }
        e->texto = QString::fromUtf8(u.data(), qsizetype(u.size()));
        ++_usadas;
        e->largo.store(std::uint16_t(u.size()), std::memory_order_release);
    }
    if (e->numero >= a.credito.size())
        a.credito.resize(std::max<std::size_t>(e->numero + 1, a.credito.size() * 2));
    return copiaContada(e->texto, a.credito[e->numero]);
}

void TextosCompartidos::crecer()
{
    auto nueva = std::make_unique<Tabla>((_actual->mascara + 1) * 2);
    // Alone, the old slots' texts move over; while another thread may still be reading the old table,
    // they are copied and the old table is kept until the end.
    const bool solo = _otrosHilos.load(std::memory_order_relaxed) == 0;
    for (std::size_t j = 0; j <= _actual->mascara; ++j) {
        Entrada& e = _actual->entradas[j];
        const std::uint16_t largo = e.largo.load(std::memory_order_relaxed);
        if (largo == 0)
            continue;
        std::size_t i = hashTexto(std::string_view(bytesDe(e), largo)) & nueva->mascara;
        while (nueva->entradas[i].largo.load(std::memory_order_relaxed) != 0)
            i = (i + 1) & nueva->mascara;
        Entrada& n = nueva->entradas[i];
        n.firma = e.firma;
        n.numero = e.numero;
        n.texto = solo ? std::move(e.texto) : e.texto;
        std::memcpy(n.bytes, e.bytes, sizeof n.bytes); // the bytes, or where they are
        n.largo.store(largo, std::memory_order_relaxed);
    }
    _tabla.store(nueva.get(), std::memory_order_release);
    if (!solo)
        _viejas.push_back(std::move(_actual));
    _actual = std::move(nueva);
}

// --- One-off reads -----------------------------------------------------------------------------------

namespace json {

QString texto(const JsonValor& obj, std::string_view clave) { return LectorObjeto(obj, "JSON").texto(clave); }
std::optional<QString> textoOpcional(const JsonValor& obj, std::string_view clave)
{
    return LectorObjeto(obj, "JSON").textoOpcional(clave);
}
double numero(const JsonValor& obj, std::string_view clave) { return LectorObjeto(obj, "JSON").numero(clave); }
std::optional<double> numeroOpcional(const JsonValor& obj, std::string_view clave)
{
    return LectorObjeto(obj, "JSON").numeroOpcional(clave);
}
std::int64_t entero(const JsonValor& obj, std::string_view clave, std::int64_t defecto)
{
    return LectorObjeto(obj, "JSON").entero(clave, defecto);
}
bool flag(const JsonValor& obj, std::string_view clave, bool defecto)
{
    return LectorObjeto(obj, "JSON").flag(clave, defecto);
}
FechaHora fecha(const JsonValor& obj, std::string_view clave) { return LectorObjeto(obj, "JSON").fecha(clave); }
std::optional<FechaHora> fechaOpcional(const JsonValor& obj, std::string_view clave)
{
    return LectorObjeto(obj, "JSON").fechaOpcional(clave);
}

} // namespace json
