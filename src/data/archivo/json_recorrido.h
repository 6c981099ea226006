#pragma once

// A reader of whole JSON texts that hands a SAX handler the events RapidJSON's Reader would give it with
// json::banderasLectura, in the same order and with the same texts, while it scans strings eight bytes
// at a time and never writes to the text. RapidJSON's in-place scan goes byte by byte, and its UTF-8
// check decodes every byte: on a workspace file that was a third of the load.
//
// It only accepts what that Reader accepts. It gives up, returning false, on every syntax error, on
// every refusal of the handler, and on the few valid forms whose verdict depends on RapidJSON's own
// arithmetic (a number of more than 300 integer digits or with an exponent above 308). The caller
// then lets RapidJSON read the same untouched text, so that a file is refused with RapidJSON's own
// reason and position, and a valid but unusual one is still read.

#include <rapidjson/allocators.h>
#include <rapidjson/rapidjson.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TENDALIA_RECORRIDO_SSE2 1
#endif

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace json {

template<class H>
class Recorrido {
public:
    // How many NUL bytes must follow the text: strings are read sixteen bytes at a time, and reads
    // run up to that far ahead of the byte they stop at.
    static constexpr std::size_t relleno = 16;

    // Over [texto, fin), followed by `relleno` NUL bytes; `texto` holds no NUL byte.
    Recorrido(const char* texto, const char* fin, H& h) : _p(texto), _fin(fin), _h(h) {}

    // The handler got every event of the text and the text is valid JSON; false: let RapidJSON read it.
    bool recorrer()
    {
        espacios();
        if (_p == _fin || !valor(0))
            return false;
        espacios();
        return _p == _fin;
    }

    // From the start of an element of a list `profundidad` levels deep (the file's object is the first)
    // to that list's end: the events of its elements and of nothing else. True when they are valid
    // JSON up to the ']', where posicion() then is.
    bool restoDeLista(int profundidad)
    {
        for (;;) {
            if (!valor(profundidad))
                return false;
            espacios();
            if (*_p == ']')
                return true;
            if (*_p != ',')
                return false;
            ++_p;
            espacios();
        }
    }
    const char* posicion() const { return _p; }

private:
    static_assert(std::endian::native == std::endian::little, "the word scan takes the first byte as the lowest");

    // Deeper than json::Filtro lets a text go: the handler refuses first.
    static constexpr int profundidadLimite = 1024;

    static bool cifra(char c) { return unsigned(c - '0') < 10u; }

    void espacios()
    {
        while (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')
            ++_p;
    }

    bool valor(int profundidad)
    {
        switch (*_p) {
        case '{':
            return objeto(profundidad + 1);
        case '[':
            return lista(profundidad + 1);
        case '"': {
            const char* s = nullptr;
            std::size_t n = 0;
            return cadena(s, n) && _h.String(s, rapidjson::SizeType(n), false);
        }
        case 'n':
            return literal("null", 4) && _h.Null();
        case 't':
            return literal("true", 4) && _h.Bool(true);
        case 'f':
            return literal("false", 5) && _h.Bool(false);
        default:
            return numero();
        }
    }

    // Compared a byte at a time: the NULs after the text stop a literal cut short there.
    bool literal(const char* l, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            if (_p[i] != l[i])
                return false;
        _p += n;
        return true;
    }

    bool objeto(int profundidad)
    {
        ++_p;
        if (profundidad > profundidadLimite || !_h.StartObject())
            return false;
        espacios();
        rapidjson::SizeType miembros = 0;
        if (*_p == '}') {
            ++_p;
            return _h.EndObject(0);
        }
        for (;;) {
            if (*_p != '"')
                return false;
            const char* s = nullptr;
            std::size_t n = 0;
            if (!cadena(s, n) || !_h.Key(s, rapidjson::SizeType(n), false))
                return false;
            espacios();
            if (*_p != ':')
                return false;
            ++_p;
            espacios();
            if (!valor(profundidad))
                return false;
            ++miembros;
            espacios();
            if (*_p == ',') {
                ++_p;
                espacios();
            } else if (*_p == '}') {
                ++_p;
                return _h.EndObject(miembros);
            } else {
                return false;
            }
        }
    }

    bool lista(int profundidad)
    {
        ++_p;
        if (profundidad > profundidadLimite || !_h.StartArray())
            return false;
        espacios();
        rapidjson::SizeType elementos = 0;
        if (*_p == ']') {
            ++_p;
            return _h.EndArray(0);
        }
        for (;;) {
            // A handler may have had the elements from here to the list's end read elsewhere: it gives
            // where they end, at the ']'.
            const char* hecho = nullptr;
            if constexpr (requires(H & h, const char* p) { h.saltar(p); })
                hecho = _h.saltar(_p);
            if (hecho)
                _p = hecho;
            else if (!valor(profundidad))
                return false;
            ++elementos;
            espacios();
            if (*_p == ',') {
                ++_p;
                espacios();
            } else if (*_p == ']') {
                ++_p;
                return _h.EndArray(elementos);
            } else {
                return false;
            }
        }
    }

    // The bytes of a word that end a plain run of a string: '"', '\\', a control byte (the NULs after
    // the text among them) or the lead of a multi-byte character. Each test flags its first hit
    // exactly (a borrow only reaches the bytes above a hit), so the lowest flag of all is the first.
    static std::uint64_t especiales(std::uint64_t w)
    {
        constexpr std::uint64_t unos = 0x0101010101010101u;
        constexpr std::uint64_t altos = 0x8080808080808080u;
        const auto ceros = [](std::uint64_t v) { return (v - unos) & ~v & altos; };
        const std::uint64_t control = (w - unos * 0x20) & ~w & altos;
        return control | ceros(w ^ (unos * '"')) | ceros(w ^ (unos * '\\')) | (w & altos);
    }

    // The length of the well-formed UTF-8 character at `p` (Unicode's table 3-7: no overlong form, no
    // surrogate, nothing past U+10FFFF), 0 when it is not one.
    static int largoUtf8(const char* p)
    {
        const auto b = [p](int i) { return unsigned(std::uint8_t(p[i])); };
        const auto seguida = [&](int i) { return (b(i) & 0xC0u) == 0x80u; };
        const unsigned c = b(0);
        if (c < 0xC2u)
            return 0;
        if (c < 0xE0u)
            return seguida(1) ? 2 : 0;
        if (c < 0xF0u) {
            const unsigned desde = c == 0xE0u ? 0xA0u : 0x80u;
            const unsigned hasta = c == 0xEDu ? 0x9Fu : 0xBFu;
            return b(1) >= desde && b(1) <= hasta && seguida(2) ? 3 : 0;
        }
        if (c < 0xF5u) {
            const unsigned desde = c == 0xF0u ? 0x90u : 0x80u;
            const unsigned hasta = c == 0xF4u ? 0x8Fu : 0xBFu;
            return b(1) >= desde && b(1) <= hasta && seguida(2) && seguida(3) ? 4 : 0;
        }
        return 0;
    }

    // How far from `p` the first byte that ends a plain run lies; `paso` when none of the next `paso`.
#ifdef TENDALIA_RECORRIDO_SSE2
    static constexpr int paso = 16;
    static int hastaEspecial(const char* p)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Signed, below 0x20 is a control byte or the lead or tail of a multi-byte character.
        const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                                    _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
                                       _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
        const unsigned bits = unsigned(_mm_movemask_epi8(m));
        return bits ? std::countr_zero(bits) : paso;
    }
#else
    static constexpr int paso = 8;
    static int hastaEspecial(const char* p)
    {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        const std::uint64_t m = especiales(w);
        return m ? std::countr_zero(m) / 8 : paso;
    }
#endif

    // At the opening quote. A string without escapes is handed over where it lies in the text.
    bool cadena(const char*& s, std::size_t& n)
    {
        const char* const inicio = ++_p;
        const char* p = inicio;
        for (;;) {
            const int k = hastaEspecial(p);
            p += k;
            if (k == paso)
                continue;
            const unsigned char c = std::uint8_t(*p);
            if (c == '"') {
                s = inicio;
                n = std::size_t(p - inicio);
                _p = p + 1;
                return true;
            }
            if (c >= 0x80u) {
                const int k = largoUtf8(p);
                if (k == 0)
                    return false;
                p += k;
                continue;
            }
            if (c == '\\')
                return cadenaConEscapes(inicio, s, n);
            return false; // a control byte, or the end of the text
        }
    }

    static bool hex4(const char* p, unsigned& cp)
    {
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = p[i];
            unsigned d;
            if (c >= '0' && c <= '9')
                d = unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                d = unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                d = unsigned(c - 'A' + 10);
            else
                return false; // the NULs after the text included
            cp = cp * 16 + d;
        }
        return true;
    }

    static void ponerUtf8(std::string& t, unsigned cp)
    {
        if (cp < 0x80u) {
            t += char(cp);
        } else if (cp < 0x800u) {
            t += char(0xC0u | (cp >> 6));
            t += char(0x80u | (cp & 0x3Fu));
        } else if (cp < 0x10000u) {
            t += char(0xE0u | (cp >> 12));
            t += char(0x80u | ((cp >> 6) & 0x3Fu));
            t += char(0x80u | (cp & 0x3Fu));
        } else {
            t += char(0xF0u | (cp >> 18));
            t += char(0x80u | ((cp >> 12) & 0x3Fu));
            t += char(0x80u | ((cp >> 6) & 0x3Fu));
            t += char(0x80u | (cp & 0x3Fu));
        }
    }

    // The rare string with escapes, decoded into memory of its own that lasts as long as this reader
    // (the handler may keep the text until the end). RapidJSON would keep a lone low surrogate half,
    // which json::Filtro then refuses: given up here instead.
    bool cadenaConEscapes(const char* inicio, const char*& s, std::size_t& n)
    {
        std::string& t = _escapada;
        t.clear();
        const char* p = inicio;
        for (;;) {
            const unsigned char c = std::uint8_t(*p);
            if (c == '"')
                break;
            if (c == '\\') {
                const char e = p[1];
                char simple = 0;
                switch (e) {
                case '"':
                case '\\':
                case '/':
                    simple = e;
                    break;
                case 'b':
                    simple = '\b';
                    break;
                case 'f':
                    simple = '\f';
                    break;
                case 'n':
                    simple = '\n';
                    break;
                case 'r':
                    simple = '\r';
                    break;
                case 't':
                    simple = '\t';
                    break;
                case 'u':
                    break;
                default:
                    return false;
                }
                if (simple) {
                    t += simple;
                    p += 2;
                    continue;
                }
                unsigned cp = 0;
                if (!hex4(p + 2, cp))
                    return false;
                p += 6;
                if (cp >= 0xD800u && cp <= 0xDBFFu) {
                    unsigned bajo = 0;
                    if (p[0] != '\\' || p[1] != 'u' || !hex4(p + 2, bajo) || bajo < 0xDC00u || bajo > 0xDFFFu)
                        return false;
                    p += 6;
                    cp = (((cp - 0xD800u) << 10) | (bajo - 0xDC00u)) + 0x10000u;
                } else if (cp >= 0xDC00u && cp <= 0xDFFFu) {
                    return false;
                }
                ponerUtf8(t, cp);
            } else if (c < 0x20u) {
                return false;
            } else if (c >= 0x80u) {
                const int k = largoUtf8(p);
                if (k == 0)
                    return false;
                t.append(p, std::size_t(k));
                p += k;
            } else {
                t += char(c);
                ++p;
            }
        }
        _p = p + 1;
        char* copia = static_cast<char*>(_memoria.Malloc(t.size() + 1));
        std::memcpy(copia, t.data(), t.size());
        copia[t.size()] = '\0';
        s = copia;
        n = t.size();
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, handed over as text.
    bool numero()
    {
        const char* const s = _p;
        const char* p = s;
        if (*p == '-')
            ++p;
        const char* const entero = p;
        if (*p == '0')
            ++p;
        else if (cifra(*p))
            while (cifra(*p))
                ++p;
        else
            return false;
        // RapidJSON refuses an integer part past a double's range by its own sums: not guessed here.
        if (p - entero > 300)
            return false;
        if (*p == '.') {
            ++p;
            if (!cifra(*p))
                return false;
            while (cifra(*p))
                ++p;
        }
        if (*p == 'e' || *p == 'E') {
            ++p;
            bool negativo = false;
            if (*p == '+') {
                ++p;
            } else if (*p == '-') {
                negativo = true;
                ++p;
            }
            if (!cifra(*p))
                return false;
            int exponente = 0;
            for (; cifra(*p); ++p)
                if (exponente <= 308)
                    exponente = exponente * 10 + (*p - '0');
            // RapidJSON refuses a positive exponent past 308 less the digits after the point: up to
            // 308 it never does.
            if (!negativo && exponente > 308)
                return false;
        }
        _p = p;
        return _h.RawNumber(s, rapidjson::SizeType(p - s), false);
    }

    const char* _p;
    const char* const _fin;
    H& _h;
    std::string _escapada;
    rapidjson::MemoryPoolAllocator<> _memoria;
};

} // namespace json
