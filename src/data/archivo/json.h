#pragma once

// Thin helpers over RapidJSON for the records' JSON. QJsonObject cannot be used for it: it sorts keys,
// writes 5.0 as 5 and reads 12.0 as an integer, and the record format (and the sync fingerprints taken
// of its text) depends on all three.

#include "data/fecha.h"
#include "data/models.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using JsonValor = rapidjson::Value;
using JsonDocumento = rapidjson::Document;

// A value that a record reader cannot accept. The text is for logs only; no screen shows it.
class ErrorLectura : public std::runtime_error {
public:
    explicit ErrorLectura(const std::string& texto) : std::runtime_error(texto) {}
    explicit ErrorLectura(const QString& texto) : std::runtime_error(texto.toStdString()) {}
    QString texto() const { return QString::fromUtf8(what()); }
};

// Parses a whole JSON text into `doc` with the checks of json::Filtro (numbers correctly rounded, so
// that what the writer wrote reads back as the same double; NaN, Infinity and numbers beyond a double
// fail; nesting is bounded; the UTF-8 is checked). A byte-order mark at the start is skipped. Throws
// ErrorLectura with the position of the fault.
void parsearJson(JsonDocumento& doc, std::string_view texto);
inline void parsearJson(JsonDocumento& doc, const QByteArray& texto)
{
    parsearJson(doc, std::string_view(texto.constData(), std::size_t(texto.size())));
}

namespace json {

// Far above what the data file needs (its records sit four levels deep), and low enough that a
// recursive parse of a hostile file stays within a small thread stack.
constexpr int profundidadMaxima = 512;

// A JSON number's text read as RapidJSON's DOM types it: an integer when it has no fraction or
// exponent and fits 64 bits, else the correctly rounded double. `fuera` when the double would not be
// finite.
struct Numero {
    enum Tipo { entero, natural, real, fuera } tipo = fuera;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
};
Numero leerNumero(std::string_view texto);

// No escape left half of a UTF-16 pair behind (RapidJSON refuses a lone high half itself, and would
// store a lone low one as the three bytes of a surrogate, which is not UTF-8).
bool sinSustitutos(const char* s, std::size_t n);

// The checks every JSON text from outside gets, around a SAX handler `H`: nesting up to
// profundidadMaxima, numbers through leerNumero (the parse must use kParseNumbersAsStringsFlag), lone
// surrogate escapes refused. A refusal stops the parse; fallo() then says why.
template<class H>
class Filtro {
public:
    using Ch = char;
    enum class Fallo { ninguno, profundidad, numero, sustituto };

    // `conEscapes`: the text holds "\u" somewhere. Without it no string can hold a lone surrogate
    // (raw surrogate bytes already fail the UTF-8 check), and strings are not searched.
    explicit Filtro(H& h, bool conEscapes = true) : _h(h), _conEscapes(conEscapes) {}
    // For a reading that starts inside a text, `profundidad` containers deep.
    Filtro(H& h, bool conEscapes, int profundidad) : _h(h), _conEscapes(conEscapes), _profundidad(profundidad) {}
    Fallo fallo() const { return _fallo; }

    const char* saltar(const char* p) requires requires(H& h) { h.saltar(p); }
    {
        return _h.saltar(p);
    }

    bool Null() { return _h.Null(); }
    bool Bool(bool b) { return _h.Bool(b); }
    bool Int(int n) { return _h.Int(n); }
    bool Uint(unsigned n) { return _h.Uint(n); }
    bool Int64(std::int64_t n) { return _h.Int64(n); }
    bool Uint64(std::uint64_t n) { return _h.Uint64(n); }
    bool Double(double x) { return _h.Double(x); }
    bool RawNumber(const Ch* s, rapidjson::SizeType n, bool)
    {
        // Nearly every number of a workspace is an integer of up to 18 digits or a decimal of up to 19
        // digits whose digits make at most 2^53: read here, without a call and a result in memory.
        // Digits / 10^k is then one correctly rounded division of two exact doubles (10^22 is the
        // last power of ten a double holds exactly). The parser has checked the syntax:
        // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
        static constexpr double potencias[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                               1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
        const Ch* p = s;
        const Ch* const fin = s + n;
        const bool negativo = *p == '-';
        p += negativo;
        const Ch* const inicio = p;
        std::uint64_t m = 0;
        for (; p != fin && unsigned(*p - '0') < 10u; ++p)
            m = m * 10 + unsigned(*p - '0');
        if (p == fin) {
            if (p - inicio <= 18)
                return _h.Int64(negativo ? -std::int64_t(m) : std::int64_t(m));
        } else if (*p == '.') {
            const Ch* const decimales = ++p;
            for (; p != fin && unsigned(*p - '0') < 10u; ++p)
                m = m * 10 + unsigned(*p - '0');
            if (p == fin && p - inicio <= 20 && m <= (std::uint64_t(1) << 53)) {
                const double d = double(m) / potencias[p - decimales];
                return _h.Double(negativo ? -d : d);
            }
        }
        const Numero v = leerNumero(std::string_view(s, n));
        switch (v.tipo) {
        case Numero::entero:
            return _h.Int64(v.i);
        case Numero::natural:
            return _h.Uint64(v.u);
        case Numero::real:
            return _h.Double(v.d);
        case Numero::fuera:
            break;
        }
        return fallar(Fallo::numero);
    }
    bool String(const Ch* s, rapidjson::SizeType n, bool copia)
    {
        return !_conEscapes || sinSustitutos(s, n) ? _h.String(s, n, copia) : fallar(Fallo::sustituto);
    }
    bool Key(const Ch* s, rapidjson::SizeType n, bool copia)
    {
        return !_conEscapes || sinSustitutos(s, n) ? _h.Key(s, n, copia) : fallar(Fallo::sustituto);
    }
    bool StartObject() { return ++_profundidad > profundidadMaxima ? fallar(Fallo::profundidad) : _h.StartObject(); }
    bool StartArray() { return ++_profundidad > profundidadMaxima ? fallar(Fallo::profundidad) : _h.StartArray(); }
    bool EndObject(rapidjson::SizeType n)
    {
        --_profundidad;
        return _h.EndObject(n);
    }
    bool EndArray(rapidjson::SizeType n)
    {
        --_profundidad;
        return _h.EndArray(n);
    }

private:
    bool fallar(Fallo f)
    {
        _fallo = f;
        return false;
    }

    H& _h;
    bool _conEscapes;
    int _profundidad = 0;
    Fallo _fallo = Fallo::ninguno;
};

// The text of a finite double as the writer puts it (at most 26 bytes, no terminator); gives its
// length. The shortest digits that read back as `x` and, of those, the closest; a whole value keeps
// ".0" (5 is "5.0"); an exponent only past 21 digits or below 1e-6 ("1e21", "1.5e-7").
std::size_t escribirNumero(double x, char* destino);

// The bucket of a key in the checks for repeated keys, from its length and its first and last bytes.
// The multiplier puts the keys of each record kind this app writes into different buckets, so that a
// record of ours never costs the checks a comparison of key texts; other keys only cost more.
inline unsigned cubetaClave(const char* k, std::size_t n)
{
    if (n == 0)
        return 0;
    const std::uint32_t w = std::uint32_t(n) | std::uint32_t(std::uint8_t(k[0])) << 8
                          | std::uint32_t(std::uint8_t(k[n - 1])) << 16;
    return (w * 0x025a90b9u) >> 26;
}
inline unsigned cubetaClave(std::string_view k) { return cubetaClave(k.data(), k.size()); }

// The flags of every parse through Filtro.
constexpr unsigned banderasLectura = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag;

// How many bytes of a UTF-8 byte-order mark `texto` starts with (0 or 3). Some editors put one in
// front of a JSON file; it is read as if it were not there.
std::size_t largoBom(std::string_view texto);
inline bool conEscapesU(std::string_view texto) { return texto.find("\\u") != std::string_view::npos; }

// The error of a failed parse: "JSON no válido en la posición " (counted in the whole text, mark
// included), then the reason.
ErrorLectura errorDeSintaxis(const rapidjson::ParseResult& r, int fallo, std::size_t desde);
template<class H>
ErrorLectura errorDeSintaxis(const rapidjson::ParseResult& r, const Filtro<H>& filtro, std::size_t desde)
{
    return errorDeSintaxis(r, int(filtro.fallo()), desde);
}

} // namespace json

// The text of a JSON string value, straight from its UTF-8 bytes.
inline QString textoJson(const JsonValor& v)
{
    return QString::fromUtf8(v.GetString(), qsizetype(v.GetStringLength()));
}
inline std::string_view vistaJson(const JsonValor& v) { return std::string_view(v.GetString(), v.GetStringLength()); }

// Compact streaming writer. Keys and values go out in call order; no DOM is built.
class EscritorJson {
public:
    using Escritor = rapidjson::Writer<rapidjson::StringBuffer>;

    EscritorJson();
    EscritorJson(const EscritorJson&) = delete;
    EscritorJson& operator=(const EscritorJson&) = delete;

    // Empties the text and readies the writer for a new top-level value.
    void reiniciar();

    void inicioObjeto() { _w.StartObject(); }
    void finObjeto() { _w.EndObject(); }
    void inicioLista() { _w.StartArray(); }
    void finLista() { _w.EndArray(); }

    void clave(std::string_view c) { _w.Key(c.data(), rapidjson::SizeType(c.size())); }
    // A key that is data (a size name).
    void clave(QStringView c);
    // Strings are written as raw UTF-8 (RapidJSON escapes only what JSON requires).
    void texto(QStringView s);
    void texto(const QString& s) { texto(QStringView(s)); }
    void texto(std::string_view utf8) { _w.String(utf8.data(), rapidjson::SizeType(utf8.size())); }
    void texto(const char* utf8) { texto(std::string_view(utf8)); }
    // Always with a fraction or exponent: 5 is written 5.0. A record's numbers are finite (every input
    // path rejects NaN and infinities), but JSON has no form for them and a writer must not fail or
    // leave broken text, so a non-finite value is written as 0.0.
    void numero(double x);
    void entero(std::int64_t n) { _w.Int64(n); }
    void booleano(bool b) { _w.Bool(b); }
    void nulo() { _w.Null(); }
    // The ISO text of a date-time, as the records store it.
    void fecha(const FechaHora& f);

    // Key and value in one call.
    void par(std::string_view c, QStringView v)
    {
        clave(c);
        texto(v);
    }
    void par(std::string_view c, const QString& v)
    {
        clave(c);
        texto(QStringView(v));
    }
    void par(std::string_view c, const char* v)
    {
        clave(c);
        texto(v);
    }
    void par(std::string_view c, std::string_view utf8)
    {
        clave(c);
        texto(utf8);
    }
    void parNumero(std::string_view c, double v)
    {
        clave(c);
        numero(v);
    }
    void parEntero(std::string_view c, std::int64_t v)
    {
        clave(c);
        entero(v);
    }
    void parFlag(std::string_view c, bool v)
    {
        clave(c);
        booleano(v);
    }
    void parFecha(std::string_view c, const FechaHora& v)
    {
        clave(c);
        fecha(v);
    }

    Escritor& escritor() { return _w; }
    rapidjson::StringBuffer& buffer() { return _buf; }
    // The text written so far (valid until the next write).
    std::string_view vista() const { return std::string_view(_buf.GetString(), _buf.GetSize()); }
    QByteArray resultado() const { return QByteArray(_buf.GetString(), qsizetype(_buf.GetSize())); }

private:
    std::string_view utf8(QStringView s);

    rapidjson::StringBuffer _buf;
    Escritor _w;
    QStringEncoder _utf8;
    std::string _tmp;
};

// Strict typed reading of one object's keys, as the record readers need it. A key whose value is null
// counts as missing; of a repeated key the last counts. A value of the wrong JSON type throws ErrorLectura naming the record kind and the
// key. Lookups start after the last key found, so an object whose keys come in the order they are read
// (everything this app wrote) costs one comparison per key.
class LectorObjeto {
public:
    // Throws when `valor` is not an object.
    LectorObjeto(const JsonValor& valor, const char* tipo);

    // The value under `clave`, or null when missing or JSON null.
    const JsonValor* buscar(std::string_view clave);

    // Required text "id". Every id is different: not worth sharing.
    QString id();
    QString textoRequerido(std::string_view clave);
    // "" when missing.
    QString texto(std::string_view clave);
    std::optional<QString> textoOpcional(std::string_view clave);
    // Any JSON number (with or without a fraction) as a double; 0 when missing.
    double numero(std::string_view clave);
    std::optional<double> numeroOpcional(std::string_view clave);
    // A JSON integer (12.0 fails); `defecto` when missing.
    std::int64_t entero(std::string_view clave, std::int64_t defecto);
    bool flag(std::string_view clave, bool defecto);
    // Required ISO-8601 date-time text.
    FechaHora fecha(std::string_view clave);
    std::optional<FechaHora> fechaOpcional(std::string_view clave);
    // "VES" only for exactly that text, "USD" for anything else (never an error).
    QString moneda(std::string_view clave = "moneda");
    // The value named exactly as the text; `defecto` when missing; any other name fails.
    template<class E>
    E enumeracion(std::string_view clave, E defecto)
    {
        const JsonValor* v = buscar(clave);
        if (!v)
            return defecto;
        if (!v->IsString())
            fallar(clave, "no es texto");
        if (const std::optional<E> e = enumDe<E>(vistaJson(*v)))
            return *e;
        fallar(clave, "no es un valor de la enumeración");
    }

    [[noreturn]] void fallar(std::string_view clave, const char* motivo) const;
    const JsonValor& objeto() const { return _obj; }
    const char* tipo() const { return _tipo; }

private:
    const JsonValor& _obj;
    const char* _tipo;
    JsonValor::ConstMemberIterator _inicio;
    JsonValor::ConstMemberIterator _fin;
    JsonValor::ConstMemberIterator _cursor;
    std::uint64_t _cubetas = 0; // of the keys, when the builder noted them; 0: not known
    bool _repetidas = false;
};

// While one lives on a thread with `sinNulos` set, the record readers there take no text to hold a
// U+0000 and do not search for one: for a reader that knows its whole text holds no "\u" escape (a raw
// NUL byte is refused before parsing, so no string can hold one).
class TextosSinNulos {
public:
    explicit TextosSinNulos(bool sinNulos);
    ~TextosSinNulos();
    TextosSinNulos(const TextosSinNulos&) = delete;
    TextosSinNulos& operator=(const TextosSinNulos&) = delete;

private:
    bool _anterior;
};

// While one lives on a thread with `unicas` set, LectorObjeto there takes each object to hold every key
// once and skips its own check: for a reader whose builder of objects checked the keys as they came,
// while they were at hand. With `cubetas`, the builder's note of each object's key buckets
// (json::cubetaClave), LectorObjeto answers a key an object lacks without going over its keys again:
// every order lacks some ("tasa", "abonado"), and every line of one some ("t", "b").
class ClavesUnicas {
public:
    struct Cubetas {
        const void* miembros; // the object's first member
        std::uint64_t cubetas;
    };
    explicit ClavesUnicas(bool unicas, const std::vector<Cubetas>* cubetas = nullptr);
    ~ClavesUnicas();
    ClavesUnicas(const ClavesUnicas&) = delete;
    ClavesUnicas& operator=(const ClavesUnicas&) = delete;

private:
    bool _anterior;
    const std::vector<Cubetas>* _cubetasAnteriores;
};

// While one lives on a thread, the record readers share each short text they read with every equal
// text read before it on that thread (without one they share through a small cache of recent texts
// only). Names, phones, addresses, methods and product ids repeat across thousands of orders: a
// whole-workspace load keeps one copy of each. A load that builds records on several threads lets the
// others share through the same table (EnOtroHilo), so that it still keeps one copy of each.
class TextosCompartidos {
public:
    TextosCompartidos();
    ~TextosCompartidos();
    TextosCompartidos(const TextosCompartidos&) = delete;
    TextosCompartidos& operator=(const TextosCompartidos&) = delete;

    struct Acceso; // a thread's way in: the counts it took ahead

    // The shared text of `utf8` (a new one past 64 bytes, where repeats are rare). On the thread that
    // made the table.
    QString texto(std::string_view utf8);

    // While one lives on a thread, the record readers there share through `t` (on another thread,
    // which `t` outlives) as they would through a table of their own.
    class EnOtroHilo {
    public:
        explicit EnOtroHilo(TextosCompartidos& t);
        ~EnOtroHilo();
        EnOtroHilo(const EnOtroHilo&) = delete;
        EnOtroHilo& operator=(const EnOtroHilo&) = delete;

    private:
        std::unique_ptr<Acceso> _acceso;
        Acceso* _anterior;
    };

private:
    // One slot of the open-addressing table (a power of two long, at most half full), one cache line:
    // a lookup reads it alone. A slot is filled once, under the lock, and published by its length;
    // after that it never changes, so lookups on other threads read it without the lock.
    struct Entrada {
        static constexpr std::size_t dentro = 24; // longer texts keep their bytes in _largos
        std::atomic<std::uint16_t> largo{0};      // of the UTF-8; 0: free
        std::uint32_t firma = 0;                  // high half of the hash
        std::uint32_t numero = 0;                 // in the order of filling: where a thread keeps its counts
        QString texto;
        union {
            char bytes[dentro];
            const char* fuera;
        };
        Entrada() : bytes{} {}
    };
    struct Tabla {
        explicit Tabla(std::size_t n) : entradas(new Entrada[n]), mascara(n - 1) {}
        std::unique_ptr<Entrada[]> entradas;
        std::size_t mascara;
    };
    static const char* bytesDe(const Entrada& e)
    {
        return e.largo.load(std::memory_order_relaxed) > Entrada::dentro ? e.fuera : e.bytes;
    }
    QString buscar(std::string_view u, Acceso& a);
    QString agregar(std::string_view u, std::uint64_t h, Acceso& a);
    void crecer();

    std::unique_ptr<Acceso> _propio;
    Acceso* _anterior;
    std::atomic<Tabla*> _tabla;
    std::unique_ptr<Tabla> _actual;
    // Tables outgrown while another thread could still be reading them: kept until the end.
    std::vector<std::unique_ptr<Tabla>> _viejas;
    std::atomic<int> _otrosHilos{0};
    std::size_t _usadas = 0;
    // Blocks that never move, for the bytes of the longer texts.
    std::vector<std::unique_ptr<char[]>> _largos;
    std::size_t _libreEnLargos = 0;
    std::mutex _cerrojo;
};

// One-off typed reads of a key of an object, with the same rules (throw ErrorLectura).
namespace json {
QString texto(const JsonValor& obj, std::string_view clave);
std::optional<QString> textoOpcional(const JsonValor& obj, std::string_view clave);
double numero(const JsonValor& obj, std::string_view clave);
std::optional<double> numeroOpcional(const JsonValor& obj, std::string_view clave);
std::int64_t entero(const JsonValor& obj, std::string_view clave, std::int64_t defecto);
bool flag(const JsonValor& obj, std::string_view clave, bool defecto);
FechaHora fecha(const JsonValor& obj, std::string_view clave);
std::optional<FechaHora> fechaOpcional(const JsonValor& obj, std::string_view clave);
} // namespace json
