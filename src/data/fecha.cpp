#include "data/fecha.h"

#include <QDateTime>

#include <chrono>

namespace {

std::int64_t divPiso(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

std::optional<FechaHora> g_fijado;

bool esDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads exactly `n` digits at `pos`; advances `pos`.
bool leerDigitos(QStringView t, qsizetype& pos, int n, int& valor)
{
    if (pos + n > t.size())
        return false;
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = t[pos + i];
        if (!esDigito(c))
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    pos += n;
    valor = v;
    return true;
}

QString dos(int v) { return QString::number(v).rightJustified(2, u'0'); }

} // namespace

FechaHora FechaHora::desdeCampos(int anio, int mes, int dia, std::int64_t microsDelDia, bool utc)
{
    const std::int64_t diasExtra = divPiso(microsDelDia, microsPorDia);
    const std::int64_t resto = microsDelDia - diasExtra * microsPorDia;
    // Normalise month first, then days, the way a calendar rolls over.
    const int mesesDesdeCero = mes - 1;
    const int anioNorm = anio + static_cast<int>(divPiso(mesesDesdeCero, 12));
    const int mesNorm = static_cast<int>(mesesDesdeCero - divPiso(mesesDesdeCero, 12) * 12) + 1;
    const QDate d = QDate(anioNorm, mesNorm, 1).addDays(static_cast<qint64>(dia) - 1 + diasExtra);
    if (utc) {
        const std::int64_t diasEpoca = QDate(1970, 1, 1).daysTo(d);
        return FechaHora(diasEpoca * microsPorDia + resto, true);
    }
    const std::int64_t msResto = resto / 1000;
    const std::int64_t usResto = resto % 1000;
    const QDateTime dt(d, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msResto)), Qt::LocalTime);
    return FechaHora(dt.toMSecsSinceEpoch() * 1000 + usResto, false);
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

FechaHora FechaHora::ahora() { return reloj::ahora(); }

std::int64_t FechaHora::millis() const { return divPiso(_micros, 1000); }

FechaHora::Campos FechaHora::campos() const
{
    const std::int64_t ms = divPiso(_micros, 1000);
    const int us = static_cast<int>(_micros - ms * 1000);
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(ms, _utc ? Qt::UTC : Qt::LocalTime);
    const QDate d = dt.date();
    const QTime t = dt.time();
    Campos c;
    c.anio = d.year();
    c.mes = d.month();
    c.dia = d.day();
    c.hora = t.hour();
    c.minuto = t.minute();
    c.segundo = t.second();
    c.micro = t.msec() * 1000 + us;
    c.diaSemana = d.dayOfWeek();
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

std::optional<FechaHora> FechaHora::leerIso(QStringView t)
{
    qsizetype pos = 0;
    int signo = 1;
    int anio = 0;
    if (!t.isEmpty() && (t[0] == u'+' || t[0] == u'-')) {
        signo = t[0] == u'-' ? -1 : 1;
        ++pos;
        if (!leerDigitos(t, pos, 6, anio))
            return std::nullopt;
    } else {
        // Four digits; Dart-style readers also take five or six without a sign.
        qsizetype fin = pos;
        while (fin < t.size() && esDigito(t[fin]))
            ++fin;
        const qsizetype largo = fin - pos;
        const int digitosAnio = (largo == 8 || largo == 4) ? 4 : (largo >= 4 && largo <= 6 ? int(largo) : 4);
        if (!leerDigitos(t, pos, digitosAnio, anio))
            return std::nullopt;
    }
    anio *= signo;
    auto guionOpcional = [&](bool& hubo) {
        hubo = pos < t.size() && t[pos] == u'-';
        if (hubo)
            ++pos;
    };
    bool guion1 = false;
    guionOpcional(guion1);
    int mes = 0;
    if (!leerDigitos(t, pos, 2, mes))
        return std::nullopt;
    bool guion2 = false;
    guionOpcional(guion2);
    if (guion1 != guion2)
        return std::nullopt;
    int dia = 0;
    if (!leerDigitos(t, pos, 2, dia))
        return std::nullopt;

    int hora = 0, minuto = 0, segundo = 0, micro = 0;
    bool conZona = false;
    int offsetMin = 0;
    if (pos < t.size()) {
        if (t[pos] != u'T' && t[pos] != u't' && t[pos] != u' ')
            return std::nullopt;
        ++pos;
        if (!leerDigitos(t, pos, 2, hora))
            return std::nullopt;
        auto dosPuntosOpcional = [&]() {
            if (pos < t.size() && t[pos] == u':')
                ++pos;
        };
        if (pos < t.size() && (t[pos] == u':' || esDigito(t[pos]))) {
            dosPuntosOpcional();
            if (!leerDigitos(t, pos, 2, minuto))
                return std::nullopt;
            if (pos < t.size() && (t[pos] == u':' || esDigito(t[pos]))) {
                dosPuntosOpcional();
                if (!leerDigitos(t, pos, 2, segundo))
                    return std::nullopt;
                if (pos < t.size() && (t[pos] == u'.' || t[pos] == u',')) {
                    ++pos;
                    int n = 0;
                    int valor = 0;
                    while (pos < t.size() && esDigito(t[pos])) {
                        if (n < 6) {
                            valor = valor * 10 + (t[pos].unicode() - u'0');
                            ++n;
                        }
                        ++pos;
                    }
                    if (n == 0)
                        return std::nullopt;
                    for (int i = n; i < 6; ++i)
                        valor *= 10;
                    micro = valor;
                }
            }
        }
        if (pos < t.size() && t[pos] == u' ')
            ++pos;
        if (pos < t.size()) {
            if (t[pos] == u'Z' || t[pos] == u'z') {
                conZona = true;
                ++pos;
            } else if (t[pos] == u'+' || t[pos] == u'-') {
                const int s = t[pos] == u'-' ? -1 : 1;
                ++pos;
                int oh = 0, om = 0;
                if (!leerDigitos(t, pos, 2, oh))
                    return std::nullopt;
                if (pos < t.size() && t[pos] == u':')
                    ++pos;
                if (pos < t.size() && !leerDigitos(t, pos, 2, om))
                    return std::nullopt;
                conZona = true;
                offsetMin = s * (oh * 60 + om);
            } else {
                return std::nullopt;
            }
        }
        if (pos != t.size())
            return std::nullopt;
    }
    if (conZona) {
        FechaHora f = utc(anio, mes, dia, hora, minuto, segundo, micro);
        return f.masMinutos(-offsetMin);
    }
    return local(anio, mes, dia, hora, minuto, segundo, micro);
}

QString FechaHora::iso() const
{
    const Campos c = campos();
    QString s;
    s.reserve(30);
    if (c.anio >= 0 && c.anio <= 9999) {
        s += QString::number(c.anio).rightJustified(4, u'0');
    } else {
        s += c.anio < 0 ? u'-' : u'+';
        s += QString::number(std::abs(c.anio)).rightJustified(6, u'0');
    }
    s += u'-';
    s += dos(c.mes);
    s += u'-';
    s += dos(c.dia);
    s += u'T';
    s += dos(c.hora);
    s += u':';
    s += dos(c.minuto);
    s += u':';
    s += dos(c.segundo);
    s += u'.';
    s += QString::number(c.micro / 1000).rightJustified(3, u'0');
    if (c.micro % 1000 != 0)
        s += QString::number(c.micro % 1000).rightJustified(3, u'0');
    if (_utc)
        s += u'Z';
    return s;
}

namespace reloj {

FechaHora ahora()
{
    if (g_fijado)
        return *g_fijado;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return FechaHora::desdeMicros(us.count());
}

void fijar(const FechaHora& momento) { g_fijado = momento.aLocal(); }

void avanzar(std::int64_t micros)
{
    g_fijado = ahora().mas(micros);
}

void soltar() { g_fijado.reset(); }

bool fijado() { return g_fijado.has_value(); }

} // namespace reloj
