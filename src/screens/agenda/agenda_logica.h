#pragma once

// What the agenda shows and what its task form saves, without a window. Days are calendar days: the week
// strip, its arrows and the start of tomorrow are counted in local dates, so no day is skipped or shown
// twice where the clocks change.

#include "data/fecha.h"
#include "data/models.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class Store;

namespace agenda {

// The date of `fecha`, at local midnight.
FechaHora soloFecha(const FechaHora& fecha);
bool mismoDia(const FechaHora& a, const FechaHora& b);
// `dia` moved by `dias` calendar days, at local midnight.
FechaHora masDias(const FechaHora& dia, int dias);
// Monday to Sunday of the week of `dia`.
std::array<FechaHora, 7> semana(const FechaHora& dia);
// The month of the week's Monday in capitals and its year: "MAR 2026".
QString etiquetaSemana(const FechaHora& dia);

struct Chip {
    FechaHora fecha;
    QString diaSemana; // "lun"
    QString numero;
    bool elegido = false;
    bool hoy = false;
    bool pendientes = false; // the dot
};
std::array<Chip, 7> chips(const Store& store, const FechaHora& dia, const FechaHora& ahora);

// "N pendientes en total", past tasks included.
QString subtitulo(const Store& store);
// "Hoy", or "vie 14 de mar".
QString tituloDia(const FechaHora& dia, const FechaHora& ahora);
QString subtituloDia(std::size_t tareas);
// The day's tasks, done or not, earliest first.
Lista<Tarea> delDia(const Store& store, const FechaHora& dia);
// Pending tasks after the start of tomorrow, earliest first, at most six.
Lista<Tarea> proximas(const Store& store, const FechaHora& ahora);

// Priority 0 "Alta", 1 "Normal", 2 "Baja"; a stored value outside them reads as "Normal".
int prioridadValida(std::int64_t prioridad);
QString etiquetaPrioridad(std::int64_t prioridad);

struct Datos {
    QString titulo;
    QString nota;
    FechaHora fecha;
    int prioridad = 1;
};
// A new task starts at 09:00 of the chosen day with priority "Normal".
Datos datosIniciales(const Tarea* tarea, const FechaHora& dia);
// The picked date with the kept hour and minute; the picked time (seconds 0) on the kept date.
FechaHora conFecha(const FechaHora& fecha, const QDate& dia);
FechaHora conHora(const FechaHora& fecha, int hora, int minuto);
// Null (nothing changed) for a blank title; `destino` null: a new task at the end. Notifies.
std::shared_ptr<Tarea> guardar(Store& store, const std::shared_ptr<Tarea>& destino, const Datos& datos);
void marcar(Store& store, Tarea& tarea, bool hecha);
void eliminar(Store& store, const QString& id);

} // namespace agenda
