#include "data/archivo/json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace json {

namespace {

// Whether a number that a double cannot hold is too big (rather than too close to zero, which reads
// as zero): from the position of its first significant digit and its exponent.
bool desbordaPorArriba(std::string_view t)
{
    std::size_t i = 0;
    const std::size_t n = t.size();
    if (i < n && t[i] == '-')
        ++i;
    std::int64_t magnitud = 0;
    bool visto = false;
    std::int64_t enteras = 0;
    for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i)
        if (visto || t[i] != '0') {
            visto = true;
            ++enteras;
        }
    if (visto) {
        magnitud = enteras - 1;
    } else if (i < n && t[i] == '.') {
        std::int64_t ceros = 0;
        for (++i; i < n && t[i] == '0'; ++i)
            ++ceros;
        magnitud = -(ceros + 1);
    }
    while (i < n && t[i] != 'e' && t[i] != 'E')
        ++i;
    if (i < n) {
        ++i;
        bool negativo = false;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            negativo = t[i++] == '-';
        std::int64_t e = 0;
        for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i)
            if (e < 1'000'000'000)
                e = e * 10 + (t[i] - '0');
        magnitud += negativo ? -e : e;
    }
    return magnitud >= 0;
}

} // namespace

Numero leerNumero(std::string_view t)
{
    Numero r;
    // The common short forms first: an integer of up to 18 digits, or up to 15 digits with a point.
    // Then digits / 10^k is one correctly rounded division of two exact doubles.
    {
        static constexpr double potencias[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        std::size_t i = 0;
        const std::size_t n = t.size();
        const bool negativo = n > 0 && t[0] == '-';
        i += negativo;
        std::uint64_t m = 0;
        int cifras = 0;
        int decimales = -1;
        for (; i < n; ++i) {
            const char c = t[i];
            if (c >= '0' && c <= '9') {
                m = m * 10 + std::uint64_t(c - '0');
                ++cifras;
                if (decimales >= 0)
                    ++decimales;
            } else if (c == '.' && decimales < 0) {
                decimales = 0;
            } else {
                break;
            }
        }
        if (i == n && cifras > 0) {
            if (decimales < 0 && cifras <= 18) {
                r.i = negativo ? -std::int64_t(m) : std::int64_t(m);
                r.tipo = Numero::entero;
                return r;
            }
            if (decimales >= 0 && cifras <= 15) {
                const double d = double(m) / potencias[decimales];
                r.d = negativo ? -d : d;
                r.tipo = Numero::real;
                return r;
            }
        }
    }
    const char* a = t.data();
    const char* b = a + t.size();
    if (t.find_first_of(".eE") == std::string_view::npos) {
        if (const auto [p, ec] = std::from_chars(a, b, r.i); ec == std::errc() && p == b) {
            r.tipo = Numero::entero;
            return r;
        }
        if (!t.empty() && t.front() != '-')
            if (const auto [p, ec] = std::from_chars(a, b, r.u); ec == std::errc() && p == b) {
                r.tipo = Numero::natural;
                return r;
            }
    }
    const auto [p, ec] = std::from_chars(a, b, r.d);
    if (p != b)
        return r;
    if (ec == std::errc() && std::isfinite(r.d)) {
        r.tipo = Numero::real;
    } else if (ec == std::errc::result_out_of_range && !desbordaPorArriba(t)) {
        r.d = t.front() == '-' ? -0.0 : 0.0;
        r.tipo = Numero::real;
    }
    return r;
}

bool sinSustitutos(const char* s, std::size_t n)
{
    // A surrogate in UTF-8 is 0xED followed by 0xA0-0xBF.
    const char* fin = s + n;
    for (const char* p = s; (p = static_cast<const char*>(std::memchr(p, 0xED, std::size_t(fin - p))));) {
        ++p;
        if (p < fin && static_cast<unsigned char>(*p) >= 0xA0)
            return false;
    }
    return true;
}

std::size_t largoBom(std::string_view texto) { return texto.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0; }

ErrorLectura errorDeSintaxis(const rapidjson::ParseResult& r, int fallo, std::size_t desde)
{
    std::string motivo;
    switch (fallo) {
    case 1:
        motivo = "Nesting deeper than " + std::to_string(profundidadMaxima) + " levels.";
        break;
    case 2:
        motivo = rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig);
        break;
    case 3:
        motivo = rapidjson::GetParseError_En(rapidjson::kParseErrorStringUnicodeSurrogateInvalid);
        break;
    default:
        motivo = rapidjson::GetParseError_En(r.Code());
    }
    return ErrorLectura("JSON no válido en la posición " + std::to_string(desde + r.Offset()) + ": " + motivo);
}

} // namespace json

void parsearJson(JsonDocumento& doc, std::string_view texto)
{
    const std::size_t bom = json::largoBom(texto);
    texto.remove_prefix(bom);
    rapidjson::MemoryStream memoria(texto.data(), texto.size());
    rapidjson::ParseResult resultado;
    int fallo = 0;
    auto generador = [&](JsonDocumento& destino) {
        json::Filtro<JsonDocumento> filtro(destino, json::conEscapesU(texto));
        rapidjson::Reader lector;
        resultado = lector.Parse<json::banderasLectura>(memoria, filtro);
        fallo = int(filtro.fallo());
        return !resultado.IsError();
    };
    doc.SetNull();
    doc.Populate(generador);
    if (resultado.IsError()) {
        doc.SetNull();
        throw json::errorDeSintaxis(resultado, fallo, bom);
    }
}

// --- EscritorJson ------------------------------------------------------------------------------------

EscritorJson::EscritorJson() : _w(_buf), _utf8(QStringEncoder::Utf8) {}

void EscritorJson::reiniciar()
{
    _buf.Clear();
    _w.Reset(_buf);
}

std::string_view EscritorJson::utf8(QStringView s)
{
    // Plain ASCII (almost every id, key and number text) needs no encoder pass.
    const qsizetype n = s.size();
    _tmp.resize(std::size_t(_utf8.requiredSpace(n)));
    char* destino = _tmp.data();
    const char16_t* origen = s.utf16();
    qsizetype i = 0;
    for (; i < n && origen[i] < 0x80; ++i)
        destino[i] = char(origen[i]);
    char* fin = destino + i;
    if (i < n)
        fin = _utf8.appendToBuffer(fin, s.mid(i));
    // No text the app writes holds a U+0000, as none it reads does (see textoSinNulos): the backend's
    // database refuses a row with one, and what is written must be what is read back.
    if (std::memchr(destino, 0, std::size_t(fin - destino))) [[unlikely]]
        fin = std::remove(destino, fin, '\0');
    return std::string_view(destino, std::size_t(fin - destino));
}

void EscritorJson::texto(QStringView s)
{
    const std::string_view u = utf8(s);
    _w.String(u.data(), rapidjson::SizeType(u.size()));
}

void EscritorJson::clave(QStringView c)
{
    const std::string_view u = utf8(c);
    _w.Key(u.data(), rapidjson::SizeType(u.size()));
}

void EscritorJson::numero(double x)
{
    if (!std::isfinite(x))
        x = 0.0;
    char texto[40];
    const std::size_t n = json::escribirNumero(x, texto);
    _w.RawValue(texto, n, rapidjson::kNumberType);
}

std::size_t json::escribirNumero(double x, char* destino)
{
    char* p = destino;
    if (std::signbit(x)) {
        *p++ = '-';
        x = -x;
    }
    if (x == 0) {
        std::memcpy(p, "0.0", 3);
        return std::size_t(p + 3 - destino);
    }
    // Amounts with at most two decimals and 15 digits (nearly every number of a workspace): the
    // decimal text itself is the one shortest text that reads back as x.
    if (x < 1e13) {
        const double r = std::nearbyint(x * 100);
        if (r / 100 == x) {
            const std::int64_t centesimas = std::int64_t(r);
            p = std::to_chars(p, p + 16, centesimas / 100).ptr;
            *p++ = '.';
            const int resto = int(centesimas % 100);
            *p++ = char('0' + resto / 10);
            if (resto % 10 != 0)
                *p++ = char('0' + resto % 10);
            return std::size_t(p - destino);
        }
    }
    // The shortest digits that read back as x and, among those, the closest: "d.ddde±x".
    char cientifico[32];
    const char* fin = std::to_chars(cientifico, cientifico + sizeof cientifico, x, std::chars_format::scientific).ptr;
    char cifras[20];
    int largo = 0;
    const char* c = cientifico;
    for (; c < fin && *c != 'e'; ++c)
        if (*c != '.')
            cifras[largo++] = *c;
    int exponente = 0;
    std::from_chars(c + 1 + (c[1] == '+'), fin, exponente);
    // The layout RapidJSON gave the records' numbers (as JavaScript does): plain decimals while the
    // point falls within 21 digits, or 6 zeros after it; else one digit, a point and an exponent.
    const int punto = exponente + 1; // 10^(punto-1) <= x < 10^punto
    if (largo <= punto && punto <= 21) {
        std::memcpy(p, cifras, std::size_t(largo));
        p += largo;
        for (int i = largo; i < punto; ++i)
            *p++ = '0';
        *p++ = '.';
        *p++ = '0';
    } else if (0 < punto && punto <= 21) {
        std::memcpy(p, cifras, std::size_t(punto));
        p += punto;
        *p++ = '.';
        std::memcpy(p, cifras + punto, std::size_t(largo - punto));
        p += largo - punto;
    } else if (-6 < punto && punto <= 0) {
        *p++ = '0';
        *p++ = '.';
        for (int i = punto; i < 0; ++i)
            *p++ = '0';
        std::memcpy(p, cifras, std::size_t(largo));
        p += largo;
    } else {
        *p++ = cifras[0];
        if (largo > 1) {
            *p++ = '.';
            std::memcpy(p, cifras + 1, std::size_t(largo - 1));
            p += largo - 1;
        }
        *p++ = 'e';
        p = std::to_chars(p, p + 8, exponente).ptr;
    }
    return std::size_t(p - destino);
}

void EscritorJson::fecha(const FechaHora& f)
{
    char texto[FechaHora::longitudIsoMax];
    _w.String(texto, rapidjson::SizeType(f.escribirIso(texto)));
}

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
