#pragma once

// What the finances screen shows, computed from the Store without a widget: the month's income
// statement, six months of sales against expenses, this month's expenses by category and the recent
// expenses; and the expense form's rules (its categories, its starting values, its silent check, the
// save and the deletion).

#include "data/fecha.h"
#include "data/models.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class Store;

namespace finanzas {

// ---- The screen ----------------------------------------------------------------------------------------

struct LineaResultado {
    QString etiqueta;
    QString monto; // "$1.234,50", or "− $80,00" for a line that subtracts
    bool fuerte = false;
    bool resta = false;   // it takes something away: the amount in `peligro`
    bool divisor = false; // the thin line between the cost and the gross profit (no texts)
};

struct Resultado {
    QString subtitulo; // "dic 2026"
    double ventas = 0;
    double costo = 0;
    double bruta = 0;
    double gastos = 0;
    double neta = 0;
    std::vector<LineaResultado> lineas;
    bool positiva = true; // the net result is 0 or more: the success box
    QString neto;         // fmtMoney of the net result
    QString margen;       // "12.5%\nmargen neto"
};

struct Mes {
    QString etiqueta; // "ago"
    double ventas = 0;
    double gastos = 0;
};

struct CategoriaGasto {
    QString categoria;
    double monto = 0;
    int flex = 1;  // its share of the bar in thousandths, at least 1
    int color = 0; // position in the seven-colour cycle
    QString montoTexto;
    QString porcentaje; // "38%"
};

struct FilaGasto {
    std::shared_ptr<Gasto> gasto;
    QString concepto;
    QString detalle; // "Local · 5 dic 2026 · fijo"
    QString monto;   // "−$450,00"
    bool fijo = false;
};

struct Contenido {
    Resultado resultado;
    std::vector<Mes> meses; // six, oldest first
    std::vector<CategoriaGasto> categorias;
    double totalCategorias = 0;
    QString subtituloCategorias;      // "Gastos de este mes · $1.200,00"
    std::vector<FilaGasto> recientes; // the first 15
    QString subtituloRecientes;       // "20 registrados"
};

inline constexpr int kRecientes = 15;
inline constexpr int kColoresCategoria = 7;

// Everything the screen shows at `ahora` (this month is ahora's local calendar month).
Contenido contenido(const Store& store, const FechaHora& ahora);

// The net margin as the box writes it: one decimal and a point ("12.5"), "0.0" without sales, never
// "-0.0", "nan" or "inf".
QString margenNeto(double neta, double ventas);

// ---- The expense form ----------------------------------------------------------------------------------

// The seven categories, in menu order.
const std::vector<QString>& categorias();

struct Datos {
    QString concepto;
    QString montoTexto; // as the money field holds it ("1.234,50")
    QString categoria;
    FechaHora fecha;
    bool fijo = false;
};

// The form's starting values for a new expense at `ahora` (none) or for `gasto`.
Datos datosIniciales(const Gasto* gasto, const FechaHora& ahora);

// The category the drop-down shows: the record's own when it is one of the seven, else "Otros".
QString categoriaMostrada(const QString& categoria);

// The silent check: a concept with more than blanks and an amount above 0 (and a finite number).
bool valido(const Datos& d);

// The date picker's bounds: 1 January 2020 to 1 January 2100; a picked day becomes its midnight.
QDate primeraFecha();
QDate ultimaFecha();
FechaHora fechaElegida(const QDate& dia);

// Writes the expense (a new one when `gasto` is null) and keeps the list newest first; then notifies.
// Null when the data does not pass the check (nothing changes).
std::shared_ptr<Gasto> guardar(Store& store, const std::shared_ptr<Gasto>& gasto, const Datos& d);

// Removes the expense at once and notifies; false when it was no longer in the list.
bool eliminar(Store& store, const QString& id);

} // namespace finanzas
