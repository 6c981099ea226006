/*
 * Works out what the agenda displays from the store's task list, and makes the changes to that
 * list. The reading functions keep no state: each takes the store or a date, and those that depend
 * on the present get it as `ahora`, so one reading of the clock can serve several calls. The
 * writing functions change the shared Tarea objects or the list first and notify listeners last,
 * so a listener finds the change complete.
 */
#include "screens/agenda/agenda_logica.h"

#include "data/store.h"

#include <algorithm>

namespace agenda {

FechaHora soloFecha(const FechaHora& fecha) { return fecha.aLocal().inicioDelDia(); }

bool mismoDia(const FechaHora& a, const FechaHora& b) { return a.mismoDiaLocal(b); }

// Adds to the day number and leaves the carrying to FechaHora::local, which must accept days
// outside the month: 30 March plus 3 asks for day 33, 3 March minus 7 for day -4.
FechaHora masDias(const FechaHora& dia, int dias)
{
    const FechaHora::Campos c = dia.aLocal().campos();
    return FechaHora::local(c.anio, c.mes, c.dia + dias);
}

std::array<FechaHora, 7> semana(const FechaHora& dia)
{
    // diaSemana counts from 1 on Monday, so a Thursday (4) goes back 3 days and a Sunday (7) goes
    // back 6.
    const FechaHora lunes = masDias(dia, -(dia.aLocal().campos().diaSemana - 1));
    std::array<FechaHora, 7> r;
    for (int i = 0; i < 7; ++i)
        r[std::size_t(i)] = masDias(lunes, i);
    return r;
}

QString etiquetaSemana(const FechaHora& dia)
{
    // For Wednesday 1 April 2026 the Monday is 30 March, so the label still reads "MAR 2026".
    const FechaHora lunes = semana(dia)[0];
    return fmtMes(lunes).toUpper() + u' ' + QString::number(lunes.anio());
}

std::array<Chip, 7> chips(const Store& store, const FechaHora& dia, const FechaHora& ahora)
{
    const auto dias = semana(dia);
    std::array<Chip, 7> r;
    for (std::size_t i = 0; i < 7; ++i) {
        Chip& c = r[i];
        c.fecha = dias[i];
        c.diaSemana = fmtDia(dias[i]);
        c.numero = QString::number(dias[i].dia());
        c.elegido = mismoDia(dias[i], dia);
        c.hoy = mismoDia(dias[i], ahora);
        c.pendientes = std::any_of(store.tareas.begin(), store.tareas.end(),
                                   [&](const auto& t) { return !t->hecha && mismoDia(t->fecha, dias[i]); });
    }
    return r;
}

QString subtitulo(const Store& store)
{
    const auto n = std::count_if(store.tareas.begin(), store.tareas.end(), [](const auto& t) { return !t->hecha; });
    return QString::number(n) + QStringLiteral(" pendientes en total");
}

QString tituloDia(const FechaHora& dia, const FechaHora& ahora)
{
    if (mismoDia(dia, ahora))
        return QStringLiteral("Hoy");
    return fmtDia(dia) + u' ' + QString::number(dia.aLocal().dia()) + QStringLiteral(" de ") + fmtMes(dia);
}

QString subtituloDia(std::size_t tareas) { return QString::number(tareas) + QStringLiteral(" tareas"); }

namespace {

Lista<Tarea> ordenadas(Lista<Tarea> v)
{
    // Stable, so tasks at the same moment keep their order in the store; the list is a copy, and
    // the store's own order is untouched.
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a->fecha < b->fecha; });
    return v;
}

} // namespace

Lista<Tarea> delDia(const Store& store, const FechaHora& dia)
{
    Lista<Tarea> r;
    for (const auto& t : store.tareas)
        if (mismoDia(t->fecha, dia))
            r.push_back(t);
    return ordenadas(std::move(r));
}

Lista<Tarea> proximas(const Store& store, const FechaHora& ahora)
{
    const FechaHora manana = masDias(soloFecha(ahora), 1);
    Lista<Tarea> r;
    for (const auto& t : store.tareas)
        if (!t->hecha && t->fecha > manana)
            r.push_back(t);
    r = ordenadas(std::move(r));
    // Cut only after sorting, so the six kept are the earliest and not the first six in the store.
    if (r.size() > 6)
        r.resize(6);
    return r;
}

// The range is checked before narrowing: 4294967296 cast straight to int would become 0 and pass
// for "Alta".
int prioridadValida(std::int64_t p) { return p >= 0 && p <= 2 ? int(p) : 1; }

QString etiquetaPrioridad(std::int64_t p)
{
    switch (prioridadValida(p)) {
    case 0:
        return QStringLiteral("Alta");
    case 2:
        return QStringLiteral("Baja");
    default:
        return QStringLiteral("Normal");
    }
}

Datos datosIniciales(const Tarea* t, const FechaHora& dia)
{
    Datos d;
    if (!t) {
        const FechaHora::Campos c = dia.aLocal().campos();
        d.fecha = FechaHora::local(c.anio, c.mes, c.dia, 9);
        return d;
    }
    d.titulo = t->titulo;
    d.nota = t->nota;
    d.fecha = t->fecha;
    d.prioridad = prioridadValida(t->prioridad);
    return d;
}

// Seconds and microseconds are kept here, while conHora drops them because it passes only the
// picked hour and minute.
FechaHora conFecha(const FechaHora& fecha, const QDate& dia)
{
    const FechaHora::Campos c = fecha.aLocal().campos();
    return FechaHora::local(dia.year(), dia.month(), dia.day(), c.hora, c.minuto, c.segundo, c.micro);
}

FechaHora conHora(const FechaHora& fecha, int hora, int minuto)
{
    const FechaHora::Campos c = fecha.aLocal().campos();
    return FechaHora::local(c.anio, c.mes, c.dia, hora, minuto);
}

std::shared_ptr<Tarea> guardar(Store& store, const std::shared_ptr<Tarea>& destino, const Datos& d)
{
    const QString titulo = d.titulo.trimmed();
    // Tested before a task is created, so a blank title adds nothing and notifies nobody.
    if (titulo.isEmpty())
        return nullptr;
    std::shared_ptr<Tarea> t = destino;
    if (!t) {
        t = std::make_shared<Tarea>();
        t->id = store.nuevoId();
        store.tareas.push_back(t);
    }
    // An existing task is changed in place, so other holders of the pointer see the new values;
    // `hecha` is not touched, and a done task stays done after editing.
    t->titulo = titulo;
    t->nota = d.nota.trimmed();
    t->fecha = d.fecha;
    t->prioridad = d.prioridad;
    store.notifyListeners(TipoRegistro::tareas);
    return t;
}

void marcar(Store& store, Tarea& tarea, bool hecha)
{
    tarea.hecha = hecha;
    store.notifyListeners(TipoRegistro::tareas);
}

// `id` may refer to a string inside the task being removed, so the caller must hold that task
// until this returns. Listeners are notified even when no id matched.
void eliminar(Store& store, const QString& id)
{
    std::erase_if(store.tareas, [&id](const auto& t) { return t->id == id; });
    store.notifyListeners(TipoRegistro::tareas);
}

} // namespace agenda
