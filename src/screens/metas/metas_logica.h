#pragma once

// What the goals screen shows and what its form saves, without a window. The first goal of the list is
// the month's sales goal: its current value is always the month's sales in dollars.

#include "data/fecha.h"
#include "data/models.h"
#include "widgets/tono_logica.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class Store;

namespace metas {

struct Tarjeta {
    std::shared_ptr<Meta> meta;
    QString titulo;
    QString avance; // "$9.000 de $9.000"
    QString estado; // "¡Cumplida! 🎉", "Venció" or "Faltan … · N días"
    Tono tonoEstado = Tono::neutro;
    Tono tonoAnillo = Tono::aviso;
    double progreso = 0;
    bool cumplida = false;
    QString centro; // "64%", empty when reached (the trophy shows)
};

// `x` as a goal's amount: dollars without decimals for the unit "$", else the number, a blank and the unit.
QString valor(const Meta& meta, double x);
// The smallest target a goal's texts show as more than nothing: one dollar for "$" (shown without cents),
// else 0.01. A smaller target reads as "$0" or "0.00": the form refuses it, and a goal that holds one
// from the data counts as one without a target (0 %, never reached).
double objetivoMinimo(const QString& unidad);
// Meta::progreso, 0 for a target below objetivoMinimo.
double progreso(const Meta& meta);
// Whole 24-hour days from `ahora` to `vence`, truncated toward zero.
std::int64_t diasRestantes(const FechaHora& ahora, const FechaHora& vence);
// Sets the first goal's current value to the month's sales, in memory and without a notice.
void fijarVentasDelMes(Store& store);
// "m de n cumplidas".
QString subtitulo(const Store& store);
std::vector<Tarjeta> tarjetas(const Store& store, const FechaHora& ahora);

// A goal's number as typed, by the fields' rule (numero::kCantidad: "9.000" is nine thousand, "12,5"
// twelve and a half); none for an empty text or one that is not written so.
std::optional<double> leerNumero(const QString& texto);
// The last day of the month of `ahora`, at midnight.
FechaHora venceInicial(const FechaHora& ahora);

struct Datos {
    QString titulo;
    QString objetivo;
    QString actual;
    QString unidad;
    FechaHora vence;
};
Datos datosIniciales(const Meta* meta, const FechaHora& ahora);
// Null (and nothing changed) for an empty title, a target below objetivoMinimo of the unit, or a current
// value that is typed and not a number (empty is 0). `destino` null: a new goal at the end of the list.
// Notifies.
std::shared_ptr<Meta> guardar(Store& store, const std::shared_ptr<Meta>& destino, const Datos& datos);
// Removes the goal with that id, without a question; notifies.
void eliminar(Store& store, const QString& id);

} // namespace metas
