/*
 * Parses JSON text into a RapidJSON document, writes JSON from Qt values, and reads typed fields
 * out of parsed objects. The writer turns UTF-16 into UTF-8 in one scratch buffer and hands the
 * bytes on at once. On the reading side each getter goes through one key search, which treats a
 * null value as an absent key, and then checks the JSON type before converting. Syntax errors,
 * values that are not objects and fields of the wrong type end in ErrorLectura; only the currency
 * getter lets a bad field pass.
 */
#include "data/json.h"

#include <rapidjson/error/en.h>

#include <array>
#include <cmath>
#include <cstring>

void parsearJson(JsonDocumento& doc, std::string_view texto)
{
    // Full precision makes each decimal text become the nearest double, so amounts survive a write
    // and a read unchanged. The size is passed along, so the view needs no terminating NUL.
    doc.Parse<rapidjson::kParseFullPrecisionFlag>(texto.data(), texto.size());
    if (doc.HasParseError())
        throw ErrorLectura(std::string("JSON inválido en la posición ") + std::to_string(doc.GetErrorOffset()) + ": "
                           + rapidjson::GetParseError_En(doc.GetParseError()));
}

// --- EscritorJson ------------------------------------------------------------------------------------

EscritorJson::EscritorJson() : _w(_buf), _utf8(QStringEncoder::Utf8) {}

void EscritorJson::reiniciar()
{
    // Both steps are needed: Clear empties the text, and Reset puts the writer back at the start
    // of a document, without which it would still count the previous root value.
    _buf.Clear();
    _w.Reset(_buf);
}

// The view returned points into _tmp and holds only until the next call, so a caller must use it
// before converting another text.
std::string_view EscritorJson::utf8(QStringView s)
{
    // Plain ASCII (almost every id, key and number text) needs no encoder pass.
    const qsizetype n = s.size();
    // requiredSpace is an upper bound, not the final length. The buffer must reach it before
    // data() is taken, as growing later could move the bytes under `destino`.
    _tmp.resize(std::size_t(_utf8.requiredSpace(n)));
    char* destino = _tmp.data();
    const char16_t* origen = s.utf16();
    qsizetype i = 0;
    for (; i < n && origen[i] < 0x80; ++i)
        destino[i] = char(origen[i]);
    char* fin = destino + i;
    // The encoder takes over at the first non-ASCII character: of "año", the "a" is copied and
    // "ño" is encoded, giving 4 bytes in all.
    if (i < n)
        fin = _utf8.appendToBuffer(fin, s.mid(i));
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
    // JSON has no NaN or infinity, and RapidJSON's writer refuses them by default, which would
    // leave a key without its value.
    if (!std::isfinite(x))
        x = 0.0;
    // RapidJSON writes the shortest text that reads back as the same double, and keeps ".0" on whole
    // values.
    _w.Double(x);
}

void EscritorJson::fecha(const FechaHora& f)
{
    char texto[FechaHora::longitudIsoMax];
    _w.String(texto, rapidjson::SizeType(f.escribirIso(texto)));
}

// --- LectorObjeto ------------------------------------------------------------------------------------

namespace {

// Record texts repeat a lot (a client's name and phone in each of its orders, product ids in every
// line, payment methods, sizes, user names): short ones are shared through a small per-thread cache,
// so that loading a workspace does not allocate one string per field. QString is implicitly shared,
// so a record that edits its copy detaches from the others.
QString textoCompartido(std::string_view u)
{
    if (u.empty())
        return QString();
    constexpr std::size_t largoMax = 32;
    // The limit is in UTF-8 bytes, not characters, as it is the room an entry has for its copy of
    // the text.
    if (u.size() > largoMax)
        return QString::fromUtf8(u.data(), qsizetype(u.size()));
    struct Entrada {
        std::uint32_t largo = 0;
        char bytes[largoMax];
        QString texto;
    };
    thread_local std::array<Entrada, 2048> cache;
    std::uint32_t h = 2166136261u;
    for (char c : u)
        h = (h ^ std::uint8_t(c)) * 16777619u;
    // The mask works as a remainder only because the size is a power of two: 2048 keeps the low 11
    // bits of the hash. Two texts that fall in one slot simply replace each other.
    Entrada& e = cache[h & (cache.size() - 1)];
    // The hash only picks the slot; length and bytes decide the match. An unused slot has length 0
    // and `u` is not empty here, so its unset bytes are never compared.
    if (e.largo == u.size() && std::memcmp(e.bytes, u.data(), u.size()) == 0)
        return e.texto;
    e.texto = QString::fromUtf8(u.data(), qsizetype(u.size()));
    e.largo = std::uint32_t(u.size());
    std::memcpy(e.bytes, u.data(), u.size());
    return e.texto;
}

} // namespace

LectorObjeto::LectorObjeto(const JsonValor& valor, const char* tipo) : _obj(valor), _tipo(tipo)
{
    // Must come before MemberBegin, which RapidJSON allows on objects only. The iterators kept
    // below point into `valor`, so it has to outlive the reader.
    if (!valor.IsObject())
        throw ErrorLectura(std::string(tipo) + ": no es un objeto JSON");
    _inicio = valor.MemberBegin();
    _fin = valor.MemberEnd();
    _cursor = _inicio;
}

// Searches from just after the last key found and wraps round to the start, so fields asked for in
// the order they were written cost one comparison each. With keys a, b, c, asking for a and then c
// skips b, and a later request for b is met by the second loop. A missing key leaves the cursor
// where it was.
const JsonValor* LectorObjeto::buscar(std::string_view clave)
{
    auto igual = [&](JsonValor::ConstMemberIterator m) {
        return m->name.GetStringLength() == clave.size()
            && std::char_traits<char>::compare(m->name.GetString(), clave.data(), clave.size()) == 0;
    };
    auto encontrado = [&](JsonValor::ConstMemberIterator m) -> const JsonValor* {
        _cursor = m + 1;
        return m->value.IsNull() ? nullptr : &m->value;
    };
    for (auto m = _cursor; m != _fin; ++m)
        if (igual(m))
            return encontrado(m);
    for (auto m = _inicio; m != _cursor; ++m)
        if (igual(m))
            return encontrado(m);
    return nullptr;
}

// Does not return: the getters rely on the throw when they dereference the value right after their
// checks. The message reads like `Pedido: "id" falta`.
void LectorObjeto::fallar(std::string_view clave, const char* motivo) const
{
    std::string t(_tipo);
    t += ": \"";
    t += clave;
    t += "\" ";
    t += motivo;
    throw ErrorLectura(t);
}

QString LectorObjeto::textoRequerido(std::string_view clave)
{
    const JsonValor* v = buscar(clave);
    if (!v)
        fallar(clave, "falta");
    if (!v->IsString())
        fallar(clave, "no es texto");
    return textoJson(*v);
}

// An absent or null key gives a null QString, but a value of another type still throws. Short
// texts come from the per-thread cache.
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
    return textoJson(*v);
}

// Whole numbers are accepted too and converted to double; an absent key reads as 0, so use
// numeroOpcional where the two must be told apart.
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

// Only an absent or null date gives an empty result; a text that is present but does not parse,
// the empty one included if leerIso rejects it, throws as in fecha().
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

// Does not throw for the field: a missing key, another type or any text but exactly "VES" (even
// "ves") gives "USD".
QString LectorObjeto::moneda(std::string_view clave)
{
    const JsonValor* v = buscar(clave);
    if (v && v->IsString() && vistaJson(*v) == "VES")
        return QStringLiteral("VES");
    return QStringLiteral("USD");
}

// --- One-off reads -----------------------------------------------------------------------------------

namespace json {

// Each of these builds a reader for a single field, so its search starts at the first member and
// it throws if `obj` is not an object, even for the optional forms. For several fields of one
// object, a single LectorObjeto keeps its cursor between reads.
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
