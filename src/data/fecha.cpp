#include "data/fecha.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <cstdlib>
#include <ctime>

namespace {

std::int64_t divPiso(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

std::optional<FechaHora> g_fijado;

// Proleptic Gregorian calendar with astronomical years (year 0 exists, as in ISO-8601); QDate has no
// year 0, so the records' calendar arithmetic is done here. Days are counted from 1970-01-01.
std::int64_t diasDesdeCivil(std::int64_t y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = divPiso(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilDesdeDias(std::int64_t z, int& anio, int& mes, int& dia)
{
    z += 719468;
    const std::int64_t era = divPiso(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    dia = int(doy - (153 * mp + 2) / 5 + 1);
    mes = int(mp < 10 ? mp + 3 : mp - 9);
    anio = int(yoe + era * 400 + (mes <= 2));
}

// The system zone's offset at a UTC second. QDateTime's local-time conversion calls tzset() first, and
// without a TZ variable glibc then checks /etc/localtime again on every call (a few microseconds each);
// localtime_r reads the zone once. It also gives the right offset in the second pass of a repeated
// hour whose two sides are both standard (or both summer) time, where Qt 6.4 answers the first pass's.
int desfaseSistema(std::int64_t segundosUtc)
{
#ifdef Q_OS_UNIX
    const std::time_t t = static_cast<std::time_t>(segundosUtc);
    std::tm campos{};
    if (static_cast<std::int64_t>(t) == segundosUtc && localtime_r(&t, &campos))
        return int(campos.tm_gmtoff);
#endif
    return QDateTime::fromMSecsSinceEpoch(segundosUtc * 1000, Qt::LocalTime).offsetFromUtc();
}

// Seconds that local time is ahead of UTC at a UTC instant. Loading or saving a workspace converts
// every record's dates, so answers are kept: per UTC day where the offset is the same at the day's start
// and at the next day's (no zone changes twice within a day and back), else per quarter hour of UTC
// time: zone changes fall on quarter hours in every current zone. A change of the process's time zone
// while it runs is not noticed.
int desfasePorCuarto(std::int64_t microsUtc)
{
    constexpr std::int64_t cuarto = 15 * FechaHora::microsPorMinuto;
    struct Entrada {
        std::int64_t clave = std::numeric_limits<std::int64_t>::min();
        int desfase = 0;
    };
    thread_local std::array<Entrada, 256> cache;
    const std::int64_t clave = divPiso(microsUtc, cuarto);
    Entrada& e = cache[std::size_t(clave) & 255];
    if (e.clave != clave) {
        e.desfase = desfaseSistema(clave * (cuarto / FechaHora::microsPorSegundo));
        e.clave = clave;
    }
    return e.desfase;
}

int desfaseLocal(std::int64_t microsUtc)
{
    // The dates of a workspace fall on a few hundred days; their quarter hours are too many to keep.
    struct Entrada {
        std::int64_t dia = std::numeric_limits<std::int64_t>::min();
        int desfase = 0;
        bool fijo = false; // the same from the day's start to the next day's
    };
    thread_local std::array<Entrada, 256> cache;
    const std::int64_t dia = divPiso(microsUtc, FechaHora::microsPorDia);
    Entrada& e = cache[std::size_t(dia) & 255];
    if (e.dia != dia) {
        const std::int64_t inicio = dia * (FechaHora::microsPorDia / FechaHora::microsPorSegundo);
        e.desfase = desfaseSistema(inicio);
        e.fijo = desfaseSistema(inicio + FechaHora::microsPorDia / FechaHora::microsPorSegundo) == e.desfase;
        e.dia = dia;
    }
    return e.fijo ? e.desfase : desfasePorCuarto(microsUtc);
}

} // namespace

FechaHora FechaHora::desdeCampos(int anio, int mes, int dia, std::int64_t microsDelDia, bool utc)
{
    // Normalise the month first, then days, the way a calendar rolls over.
    const std::int64_t mesesDesdeCero = std::int64_t(mes) - 1;
    const std::int64_t anioNorm = anio + divPiso(mesesDesdeCero, 12);
    const int mesNorm = int(mesesDesdeCero - divPiso(mesesDesdeCero, 12) * 12) + 1;
    const std::int64_t dias = diasDesdeCivil(anioNorm, mesNorm, 1) + dia - 1;
    const std::int64_t ingenuo = dias * microsPorDia + microsDelDia;
    if (utc)
        return FechaHora(ingenuo, true);
    // The wall-clock time read as UTC, moved back by the offset in force. Offsets a day before and a
    // day after bracket any change near it: a time that repeats (clocks turned back) takes its first
    // occurrence, and a time that never happens (clocks turned forward) moves forward by the change.
    const std::int64_t antes = desfaseLocal(ingenuo - microsPorDia) * microsPorSegundo;
    const std::int64_t despues = desfaseLocal(ingenuo + microsPorDia) * microsPorSegundo;
    const std::int64_t ta = ingenuo - antes;
    if (antes == despues)
        return FechaHora(ta, false);
    const std::int64_t tb = ingenuo - despues;
    const bool vaA = desfaseLocal(ta) * microsPorSegundo == antes;
    const bool vaB = desfaseLocal(tb) * microsPorSegundo == despues;
    if (vaA && vaB)
        return FechaHora(std::min(ta, tb), false);
    if (vaB)
        return FechaHora(tb, false);
    return FechaHora(ta, false);
}

FechaHora FechaHora::local(int anio, int mes, int dia, int hora, int minuto, int segundo, int micro)
{
    const std::int64_t us = ((static_cast<std::int64_t>(hora) * 60 + minuto) * 60 + segundo) * microsPorSegundo + micro;
    return desdeCampos(anio, mes, dia, us, false);
}

FechaHora FechaHora::utc(int anio, int mes, int dia, int hora, int minuto, int segundo, int micro)
{
    const std::int64_t us = ((static_cast<std::int64_t>(hora) * 60 + minuto) * 60 + segundo) * microsPorSegundo + micro;
    return desdeCampos(anio, mes, dia, us, true);
}

FechaHora FechaHora::desdeQDateTime(const QDateTime& dt)
{
    return FechaHora(dt.toMSecsSinceEpoch() * 1000, dt.timeSpec() == Qt::UTC);
}

FechaHora FechaHora::ahora() { return fecha::ahora(); }

std::int64_t FechaHora::millis() const { return divPiso(_micros, 1000); }

FechaHora::Campos FechaHora::campos() const
{
    const std::int64_t pared = _utc ? _micros : _micros + desfaseLocal(_micros) * microsPorSegundo;
    const std::int64_t dias = divPiso(pared, microsPorDia);
    std::int64_t resto = pared - dias * microsPorDia;
    Campos c;
    civilDesdeDias(dias, c.anio, c.mes, c.dia);
    c.micro = int(resto % microsPorSegundo);
    resto /= microsPorSegundo;
    c.segundo = int(resto % 60);
    resto /= 60;
    c.minuto = int(resto % 60);
    c.hora = int(resto / 60);
    c.diaSemana = int(divPiso(dias + 3, 7) * -7 + dias + 3) + 1;
    return c;
}

QDate FechaHora::fecha() const
{
    const Campos c = campos();
    return QDate(c.anio, c.mes, c.dia);
}

QDateTime FechaHora::aQDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(millis(), _utc ? Qt::UTC : Qt::LocalTime);
}

bool FechaHora::mismoDiaLocal(const FechaHora& otra) const
{
    const Campos a = aLocal().campos();
    const Campos b = otra.aLocal().campos();
    return a.anio == b.anio && a.mes == b.mes && a.dia == b.dia;
}

bool FechaHora::mismoMesLocal(const FechaHora& otra) const
{
    const Campos a = aLocal().campos();
    const Campos b = otra.aLocal().campos();
    return a.anio == b.anio && a.mes == b.mes;
}

FechaHora FechaHora::inicioDelDia() const
{
    const Campos c = aLocal().campos();
    return local(c.anio, c.mes, c.dia);
}

namespace {

int codigo(QChar c) { return c.unicode(); }
int codigo(char c) { return static_cast<unsigned char>(c); }

// The reader behind both text forms: `Vista` is QStringView (UTF-16) or std::string_view (the UTF-8 of
// a JSON value; every character the form allows is ASCII). Accepted, like the ISO readers the data was
// written for: [+-]yyyy to yyyyyy, "-" optional between date parts (both or neither), then optionally
// "T", "t" or " ", hh, optional [:]mm, optional [:]ss, optional [.,] fraction, and optionally an
// optional space followed by "Z" or ±hh[[:]mm]. Out-of-range fields roll over the calendar.
// A year of six digits reaches far past what 64-bit microseconds hold (about 292 000 years either
// side of 1970). A text is accepted only when its instant fits with days to spare, so that the local
// zone's offset and the calendar arithmetic never overflow, and what is written back reads again.
bool cabe(int anio, int mes, int dia, std::int64_t segundosDelDia, int micro, bool conZona, int offsetMin)
{
    // Every other field has two digits: within 100 000 years of year 0 any text fits by far.
    if (anio > -100000 && anio < 100000)
        return true;
    constexpr std::int64_t limite = std::numeric_limits<std::int64_t>::max() - 16 * FechaHora::microsPorDia;
    const std::int64_t meses = std::int64_t(mes) - 1;
    const std::int64_t a = anio + divPiso(meses, 12);
    const int m = int(meses - divPiso(meses, 12) * 12) + 1;
    const std::int64_t dias = diasDesdeCivil(a, m, 1) + dia - 1;
    if (dias > limite / FechaHora::microsPorDia || dias < -(limite / FechaHora::microsPorDia))
        return false;
    // The fields are two digits each: together less than five days.
    const std::int64_t ingenuo = dias * FechaHora::microsPorDia + segundosDelDia * FechaHora::microsPorSegundo + micro;
    if (ingenuo > limite || ingenuo < -limite)
        return false;
    const std::int64_t instante = ingenuo - std::int64_t(offsetMin) * FechaHora::microsPorMinuto;
    return !conZona || (instante <= limite && instante >= -limite);
}

template<class Vista>
std::optional<FechaHora> leerIsoDe(Vista t)
{
    const qsizetype n = qsizetype(t.size());
    qsizetype pos = 0;
    auto en = [&](qsizetype i) { return i < n ? codigo(t[i]) : -1; };
    auto digito = [&](qsizetype i) {
        const int c = en(i);
        return c >= '0' && c <= '9';
    };
    auto leer = [&](int cuantos, int& valor) {
        if (pos + cuantos > n)
            return false;
        int v = 0;
        for (int i = 0; i < cuantos; ++i) {
            if (!digito(pos + i))
                return false;
            v = v * 10 + (en(pos + i) - '0');
        }
        pos += cuantos;
        valor = v;
        return true;
    };

    int signo = 1;
    if (en(0) == '+' || en(0) == '-') {
        signo = en(0) == '-' ? -1 : 1;
        ++pos;
    }
    qsizetype finDigitos = pos;
    while (digito(finDigitos))
        ++finDigitos;
    const qsizetype largo = finDigitos - pos;
    // "yyyymmdd" has eight digits in a row; otherwise the year is the whole run (4 to 6 digits).
    int digitosAnio = 4;
    if (largo >= 4 && largo <= 6)
        digitosAnio = int(largo);
    else if (largo >= 8 && largo <= 10)
        digitosAnio = int(largo) - 4;
    int anio = 0;
    if (!leer(digitosAnio, anio))
        return std::nullopt;
    anio *= signo;
    const bool guion1 = en(pos) == '-';
    if (guion1)
        ++pos;
    int mes = 0;
    if (!leer(2, mes))
        return std::nullopt;
    const bool guion2 = en(pos) == '-';
    if (guion2)
        ++pos;
    if (guion1 != guion2)
        return std::nullopt;
    int dia = 0;
    if (!leer(2, dia))
        return std::nullopt;

    int hora = 0, minuto = 0, segundo = 0, micro = 0;
    bool conZona = false;
    int offsetMin = 0;
    if (pos < n) {
        const int sep = en(pos);
        if (sep != 'T' && sep != 't' && sep != ' ')
            return std::nullopt;
        ++pos;
        if (!leer(2, hora))
            return std::nullopt;
        if (en(pos) == ':' || digito(pos)) {
            if (en(pos) == ':')
                ++pos;
            if (!leer(2, minuto))
                return std::nullopt;
            if (en(pos) == ':' || digito(pos)) {
                if (en(pos) == ':')
                    ++pos;
                if (!leer(2, segundo))
                    return std::nullopt;
                if (en(pos) == '.' || en(pos) == ',') {
                    ++pos;
                    int cifras = 0;
                    int valor = 0;
                    while (digito(pos)) {
                        if (cifras < 6) {
                            valor = valor * 10 + (en(pos) - '0');
                            ++cifras;
                        }
                        ++pos;
                    }
                    if (cifras == 0)
                        return std::nullopt;
                    for (int i = cifras; i < 6; ++i)
                        valor *= 10;
                    micro = valor;
                }
            }
        }
        if (pos < n) {
            if (en(pos) == ' ')
                ++pos;
            const int z = en(pos);
            if (z == 'Z' || z == 'z') {
                conZona = true;
                ++pos;
            } else if (z == '+' || z == '-') {
                const int s = z == '-' ? -1 : 1;
                ++pos;
                int oh = 0, om = 0;
                if (!leer(2, oh))
                    return std::nullopt;
                if (pos < n) {
                    if (en(pos) == ':')
                        ++pos;
                    if (!leer(2, om))
                        return std::nullopt;
                }
                conZona = true;
                offsetMin = s * (oh * 60 + om);
            } else {
                return std::nullopt;
            }
        }
        if (pos != n)
            return std::nullopt;
    }
    if (!cabe(anio, mes, dia, (std::int64_t(hora) * 60 + minuto) * 60 + segundo, micro, conZona, offsetMin))
        return std::nullopt;
    if (conZona)
        return FechaHora::utc(anio, mes, dia, hora, minuto, segundo, micro).masMinutos(-offsetMin);
    return FechaHora::local(anio, mes, dia, hora, minuto, segundo, micro);
}

char* dosCifras(char* p, int v)
{
    *p++ = char('0' + v / 10);
    *p++ = char('0' + v % 10);
    return p;
}

} // namespace

std::optional<FechaHora> FechaHora::leerIso(QStringView t) { return leerIsoDe(t); }

std::optional<FechaHora> FechaHora::leerIso(std::string_view t) { return leerIsoDe(t); }

int FechaHora::escribirIso(char* destino) const
{
    const Campos c = campos();
    char* p = destino;
    if (c.anio >= 0 && c.anio <= 9999) {
        const int a = c.anio;
        *p++ = char('0' + a / 1000);
        *p++ = char('0' + a / 100 % 10);
        *p++ = char('0' + a / 10 % 10);
        *p++ = char('0' + a % 10);
    } else {
        *p++ = c.anio < 0 ? '-' : '+';
        int a = std::abs(c.anio);
        for (int i = 5; i >= 0; --i) {
            p[i] = char('0' + a % 10);
            a /= 10;
        }
        p += 6;
    }
    *p++ = '-';
    p = dosCifras(p, c.mes);
    *p++ = '-';
    p = dosCifras(p, c.dia);
    *p++ = 'T';
    p = dosCifras(p, c.hora);
    *p++ = ':';
    p = dosCifras(p, c.minuto);
    *p++ = ':';
    p = dosCifras(p, c.segundo);
    *p++ = '.';
    const int ms = c.micro / 1000;
    *p++ = char('0' + ms / 100);
    p = dosCifras(p, ms % 100);
    const int us = c.micro % 1000;
    if (us != 0) {
        *p++ = char('0' + us / 100);
        p = dosCifras(p, us % 100);
    }
    if (_utc)
        *p++ = 'Z';
    return int(p - destino);
}

QString FechaHora::iso() const
{
    char texto[longitudIsoMax];
    return QString::fromLatin1(texto, escribirIso(texto));
}

namespace fecha {

FechaHora ahora()
{
    if (g_fijado)
        return *g_fijado;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return FechaHora::desdeMicros(us.count());
}

void fijar(const FechaHora& momento) { g_fijado = momento.aLocal(); }

void avanzar(std::int64_t micros) { g_fijado = ahora().mas(micros); }

void soltar() { g_fijado.reset(); }

bool fijado() { return g_fijado.has_value(); }

} // namespace fecha
