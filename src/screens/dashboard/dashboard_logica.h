#pragma once

// What the home dashboard shows, as texts and figures: the greeting card, the four key-figure tiles, the
// sales series of the chosen number of days, this month's sales by category, the latest orders, the
// products to restock and the month's best sellers. Every figure is one of the Store's own queries; this
// adds only the sums, the weekly change, the shares and the display texts.

#include "data/fecha.h"
#include "data/models.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

class Store;

namespace dashboard {

inline constexpr int kDiasIniciales = 30;
inline constexpr int kPedidosRecientes = 6;
inline constexpr int kFilasStock = 6;
inline constexpr int kFilasTop = 5;
// The two columns start at this window width.
inline constexpr double kAnchoDosColumnas = 1100;

// "Buenos días" (0–11), "Buenas tardes" (12–18), "Buenas noches" (19–23).
QString saludo(int hora);
// The text before the first space.
QString primeraPalabra(const QString& nombre);
// (recent 7 − previous 7) / previous × 100 over 14 daily totals, oldest first; none when previous is 0.
std::optional<double> cambioSemanal(const std::vector<double>& catorceDias);
// "3 / 5": each number whole when it has no fraction, else with two decimals.
QString cifrasStock(double stock, double minimo);

struct Chip {
    QString etiqueta;
    QString valor;
    QString icono;
    bool tocable = false;
};

struct Cifra {
    QString etiqueta;
    QString valor;
    QString hint;
    std::optional<double> cambio;
};

struct Serie {
    int dias = kDiasIniciales;
    std::vector<double> valores; // oldest first, today last
    std::vector<QString> fechas; // "16 dic" per point
    double total = 0;
    QString subtitulo; // "$1.234,50 en los últimos 30 días"
};

struct EntradaCategoria {
    QString nombre;
    QColor color;
    double monto = 0;
    QString porcentaje; // "42%"
};

struct FilaPedido {
    QString id;
    QString numero; // "#1024"
    QString cliente;
    QString detalle; // "3 productos · hace 5 min"
    QString total;
    EstadoPedido estado = EstadoPedido::nuevo;
    QString textoEstado;
};

struct FilaStock {
    QString id;
    QString nombre;
    QString cifras;
    double progreso = 0;
    bool agotado = false; // stock at or below 0: drawn in the danger colour
};

struct FilaTop {
    QString id;
    int puesto = 1;
    QString nombre;
    QString ingresos;
    QString vendidos; // "12 und vendidos"
    double progreso = 0;
    QColor color;
};

struct Contenido {
    QString saludo;
    QString ventasHoy;
    QString lineaHoy; // "en órdenes hoy · 16 dic 2026"
    std::vector<Chip> chips;
    std::vector<Cifra> cifras;
    Serie ventas;
    std::vector<EntradaCategoria> categorias; // largest first
    QString totalCategorias;
    std::vector<FilaPedido> recientes;
    QString subtituloStock;
    std::vector<FilaStock> stock;
    std::vector<FilaTop> top;
};

// The sales series alone (what the chart's day choice recomputes).
Serie serieVentas(const Store& store, const FechaHora& ahora, int dias);

// The state names of the order rows.
QString textoEstado(EstadoPedido estado);

} // namespace dashboard

// The whole dashboard at `ahora` (the app clock's now), the chart over `dias` days.
dashboard::Contenido contenidoDashboard(const Store& store, FechaHora ahora, int dias = dashboard::kDiasIniciales);
