// EscritorJson, the records' JSON writer: texts as UTF-8 without a U+0000, numbers in the layout the
// format reads back (a whole double keeps ".0"; the shortest digits that read back as the same double),
// dates as ISO text.

#include "data/archivo/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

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
