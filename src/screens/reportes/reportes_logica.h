#pragma once

// What the reports screen shows for a period of the last 7, 30, 90 or 180 days, computed from the Store
// without a widget: the period's sales, gross profit and margin, orders and cancellations, distinct
// clients, sales by day of the week, by payment method and by client, and the inventory's value now.

#include "data/fecha.h"

#include <QString>

#include <array>
#include <vector>

class Store;

namespace reportes {

inline constexpr std::array<int, 4> kPeriodos{7, 30, 90, 180};
inline constexpr int kMejoresClientes = 5;

struct Cifra {
    QString valor;
    QString pista; // empty: no hint
};

struct Pago {
    QString pago;
    double monto = 0;
    QString montoTexto;
    QString porcentaje;  // "50%"
    double fraccion = 0; // of the bar, 0…1
};

struct Cliente {
    QString nombre;
    int ordenes = 0;
    double suma = 0;
    QString detalle; // "3 órdenes · ticket $12,50"
    QString sumaTexto;
};

struct Contenido {
    int dias = 30;
    FechaHora desde;
    QString subtitulo; // "Desde el 2 feb 2025 hasta hoy"

    double ventas = 0;
    double costo = 0;
    int ordenes = 0;
    int cancelados = 0;
    int clientesUnicos = 0;
    QString margen; // "12.5", or "0" without sales
    Cifra tileVentas;
    Cifra tileGanancia;
    Cifra tileOrdenes;
    Cifra tileClientes;

    Cifra inventarioCosto;
    Cifra inventarioVenta;
    bool conTransito = false;
    Cifra transito;

    std::array<double, 7> semana{}; // Monday first
    std::vector<Pago> pagos;
    std::vector<Cliente> clientes; // the best five
};

// The letters under the weekday bars, Monday first.
const std::array<QString, 7>& letrasSemana();

// Everything the screen shows for `dias` days up to `ahora`.
Contenido contenido(const Store& store, int dias, const FechaHora& ahora);

// The margin as the tile's hint writes it: one decimal and a point ("12.5", "-5.3"), the whole number 0
// without sales; never "-0.0", "nan" or "inf".
QString margen(double ventas, double costo);

} // namespace reportes
