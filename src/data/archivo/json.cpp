// Reading the records' JSON texts: a number's text typed as RapidJSON's DOM types it (an integer apart
// from a double; one that a double cannot hold refused), the checks that texts from outside get, and
// parsing a whole text with the reason and place of a syntax error. Writing is in json_escritor.cpp;
// reading an object's fields, and the texts the records share, in json_lector.cpp.

#include "data/archivo/json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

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
