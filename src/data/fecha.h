#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

class QDateTime;

// A point in time to the microsecond, as the records store it. QDateTime keeps milliseconds only and
// its ISO reader keeps offsets instead of converting to UTC, so the records cannot use it directly.
// A value is either local (its calendar fields are read in the machine's zone) or UTC; comparisons
// look only at the instant.
class FechaHora {
public:
    static constexpr std::int64_t microsPorSegundo = 1'000'000;
    static constexpr std::int64_t microsPorMinuto = 60 * microsPorSegundo;
    static constexpr std::int64_t microsPorHora = 60 * microsPorMinuto;
    static constexpr std::int64_t microsPorDia = 24 * microsPorHora;

    struct Campos {
        int anio = 1970;
        int mes = 1;
        int dia = 1;
        int hora = 0;
        int minuto = 0;
        int segundo = 0;
        int micro = 0;
        int diaSemana = 4; // 1 lunes … 7 domingo
    };

    FechaHora() = default;

    static FechaHora desdeMicros(std::int64_t micros, bool utc = false) { return FechaHora(micros, utc); }
    // Local calendar fields; out-of-range values roll over (month 13 is January of the next year,
    // day 0 the last day of the month before), so "30 days ago" is local(y, m, d - 30).
    static FechaHora local(int anio, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0, int micro = 0);
    static FechaHora utc(int anio, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0, int micro = 0);
    static FechaHora desdeQDateTime(const QDateTime& dt);
    // "Now" from the app clock, local.
    static FechaHora ahora();

    // ISO-8601: a date alone (local midnight), or date and time with "T" or a space, fractional seconds
    // (digits past the sixth are dropped) and an optional "Z" or offset, which gives a UTC value.
    // A text whose instant lies beyond what a FechaHora holds (some 290 000 years from 1970) is none.
    static std::optional<FechaHora> leerIso(QStringView texto);
    // The same from UTF-8 (the bytes of a JSON string), without making a QString.
    static std::optional<FechaHora> leerIso(std::string_view texto);
    // Extended form with milliseconds, three more digits only for non-zero microseconds, "Z" for UTC.
    QString iso() const;
    // The same text as ASCII into `destino` (at least longitudIsoMax bytes, no terminator); gives the
    // length.
    static constexpr int longitudIsoMax = 32;
    int escribirIso(char* destino) const;

    std::int64_t micros() const { return _micros; }
    std::int64_t millis() const;
    bool esUtc() const { return _utc; }
    FechaHora aLocal() const { return FechaHora(_micros, false); }
    FechaHora aUtc() const { return FechaHora(_micros, true); }

    // Calendar fields in this value's own zone (local or UTC).
    Campos campos() const;
    int anio() const { return campos().anio; }
    int mes() const { return campos().mes; }
    int dia() const { return campos().dia; }
    int hora() const { return campos().hora; }
    int minuto() const { return campos().minuto; }
    QDate fecha() const;
    QDateTime aQDateTime() const;

    // Same calendar day or month, both read in local time.
    bool mismoDiaLocal(const FechaHora& otra) const;
    bool mismoMesLocal(const FechaHora& otra) const;
    // Local midnight that starts this value's local day.
    FechaHora inicioDelDia() const;

    FechaHora mas(std::int64_t micros) const { return FechaHora(_micros + micros, _utc); }
    FechaHora masMinutos(std::int64_t m) const { return mas(m * microsPorMinuto); }
    FechaHora masHoras(std::int64_t h) const { return mas(h * microsPorHora); }
    FechaHora masDias(std::int64_t d) const { return mas(d * microsPorDia); }
    // Microseconds from `otra` to this value.
    std::int64_t diferencia(const FechaHora& otra) const { return _micros - otra._micros; }

    friend bool operator==(const FechaHora& a, const FechaHora& b) { return a._micros == b._micros; }
    friend std::strong_ordering operator<=>(const FechaHora& a, const FechaHora& b) { return a._micros <=> b._micros; }

private:
    FechaHora(std::int64_t micros, bool utc) : _micros(micros), _utc(utc) {}
    static FechaHora desdeCampos(int anio, int mes, int dia, std::int64_t microsDelDia, bool utc);

    std::int64_t _micros = 0;
    bool _utc = false;
};

// The app's one clock. Tests fix "now" and move it by hand; everything that asks for the current time
// goes through here.
namespace fecha {
FechaHora ahora();
void fijar(const FechaHora& momento);
void avanzar(std::int64_t micros);
void soltar();
bool fijado();
} // namespace fecha
