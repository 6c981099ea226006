#pragma once

// What the owner's commissions screen and its form show and decide, as plain functions of the Store and
// the month shown: one row per seller with what he sold and earned that month, the totals and tiles,
// the chip's percentage, and how the form reads a typed percentage. The month helpers are shared with
// the seller's own sales page.

#include "data/models.h"

#include <QString>

#include <optional>
#include <vector>

class Store;

namespace comisiones {

// Local midnight of the first day of that date's month.
FechaHora inicioMes(const FechaHora& fecha);
// The first day of the month before and after; January goes back to December of the year before.
FechaHora mesAnterior(const FechaHora& mes);
FechaHora mesSiguiente(const FechaHora& mes);
// "MAR 2026".
QString etiquetaMes(const FechaHora& mes);
bool esMesActual(const FechaHora& mes, const FechaHora& ahora);

struct Fila {
    std::shared_ptr<Empleado> vendedor;
    int ventas = 0;
    double vendido = 0;  // sum of subtotals, shipping left out
    double comision = 0; // at the percentage stored in each order
    QString detalle;     // "3 ventas · $120,00 vendido · inactivo"
    QString chip;        // "5%", "7.50%"
    QString monto;       // the commission
    double progreso = 0; // sold ÷ the highest sold, 0 when that is 0
};

struct Contenido {
    std::vector<Fila> filas; // highest sold first
    double totalComision = 0;
    double totalVendido = 0;
    int totalVentas = 0;
    double maximo = 0;
    bool mesActual = false;
    QString mejor; // the first word of the best seller's name, "—" when nobody sold
    // "42% de las ventas del mes": only for the current month and while the month sold anything.
    std::optional<QString> pistaVendido;
};
Contenido contenido(const Store& store, const FechaHora& mes, const FechaHora& ahora);

// The percentage with no decimals when whole, else two after a point: "5%", "7.50%".
QString textoPorcentaje(double pct);
// "Comisión de <first word of the name>".
QString tituloFormulario(const Empleado& empleado);
// The typed percentage by the fields' rule (numero::kCantidad: "7,5" is 7.5): none when it is empty, not
// a number written so, or outside 0–100.
std::optional<double> leerComision(const QString& texto);
// Why `leerComision` reads nothing from `texto` ("Escribe la comisión.", the rule's reason, "La comisión
// va de 0 a 100%."), or empty when it reads a percentage.
QString motivoComision(const QString& texto);

} // namespace comisiones
