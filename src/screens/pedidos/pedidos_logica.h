#pragma once

// What the orders screen, the order row, the order sheet and the board show, as plain functions of the
// Store and the order: which orders a filter lists, the chips' counts, the row's and the sheet's texts,
// which buttons an order offers to whom, and the confirmations' wording. No widget here.

#include "data/models.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class Store;
class Tasa;

namespace pedidos {

// The orders screen lists no more than this many orders; nothing says that more exist.
inline constexpr int kMaximoFilas = 80;

// The states in the order the chips and the board show them.
inline constexpr std::array<EstadoPedido, 5> kEstados{EstadoPedido::nuevo, EstadoPedido::preparando,
                                                      EstadoPedido::enCamino, EstadoPedido::entregado,
                                                      EstadoPedido::cancelado};

// Still owed: not paid and not cancelled.
bool porCobrar(const Pedido& p);

// The screen's view state: the state chip (none: "Todas"), the "Por cobrar" switch and the search as typed.
struct Filtro {
    std::optional<EstadoPedido> estado;
    bool porCobrar = false;
    QString texto;
    friend bool operator==(const Filtro&, const Filtro&) = default;
};

// A state chip (none: "Todas") sets the filter to its state and turns the switch off.
Filtro conEstado(Filtro f, std::optional<EstadoPedido> estado);
// The "Por cobrar" chip flips the switch and clears the state filter.
Filtro alternarPorCobrar(Filtro f);
// Whether the chip of that state (none: "Todas") is shown selected.
bool chipSeleccionado(const Filtro& f, std::optional<EstadoPedido> estado);

// The filter's three tests, in order: state, switch, search (client's name or number, ignoring case).
bool califica(const Pedido& p, const Filtro& f, const QString& textoMinusculas);
// The first `limite` qualifying orders, in the Store's order.
Lista<Pedido> filtrar(const Store& store, const Filtro& f, int limite = kMaximoFilas);

// The counts of the chips: always over every order, whatever the filter.
struct Conteos {
    int todas = 0;
    std::array<int, 5> porEstado{};
    int porCobrar = 0;
    friend bool operator==(const Conteos&, const Conteos&) = default;
};
Conteos conteos(const Store& store);
// "Nueva  3": the label, two blanks and the count.
QString textoChip(const QString& etiqueta, int n);

// "3 por despachar · $120,00 por cobrar".
QString subtituloPedidos(const Store& store);

// ---- The order row --------------------------------------------------------------------------------------

struct TextosFila {
    QString nombre; // client's name
    QString linea;  // "#1005 · hace 5 min · Pago móvil" (no method when summarised)
    QString total;  // fmtMoney of subtotal + shipping
    std::optional<QString> bolivares;
    bool pills = false; // the pills are drawn (wide and not summarised)
    bool pillPorCobrar = false;
    QString estado; // state label
    // Under the amount (narrow or summarised): "Entregada · por cobrar", in the warning colour when unpaid.
    std::optional<QString> estadoBajo;
    bool bajoEnAviso = false;
};
TextosFila textosFila(const Pedido& p, bool resumida, bool compacto, const Tasa& tasa);

// The bolívar text of a dollar amount at the order's rate (today's when it has none), as `Bolivares`
// shows it; none without a rate or while bolívar display is off.
std::optional<QString> bolivaresDe(const Tasa& tasa, double usd, double tasaPedido);

// ---- The order sheet ------------------------------------------------------------------------------------

// What the sheet offers, by state and viewer.
struct Acciones {
    bool editar = false;
    bool nota = false;
    bool cobrar = false;
    std::optional<QString> paso; // the step button's text
    bool menu = false;
    bool menuCancelar = false;
    bool menuEliminar = false;
    friend bool operator==(const Acciones&, const Acciones&) = default;
};
Acciones acciones(const Pedido& p, bool dueno);

// "Empezar a preparar", "Despachar", "Marcar entregada"; none for a state that does not advance.
std::optional<QString> textoPaso(EstadoPedido estado);
// "Orden #1005".
QString tituloOrden(const Pedido& p);
// "Orden #1005: Preparando", after advancing.
QString toastAvance(const Pedido& p);

// The texts of the sheet other than the buttons.
struct Detalle {
    QString estado;
    std::optional<QString> pago; // "Cobrada" / "Por cobrar"; none when cancelled
    bool cobrada = false;
    QString fecha;          // "5 ene 2025 · 09:05"
    QStringList lineasInfo; // icon names and texts, as pairs in `iconosInfo`
    QStringList iconosInfo;
    struct Linea {
        QString cantidad; // "3×"
        QString descripcion;
        QString importe;
    };
    std::vector<Linea> lineas;
    std::optional<QString> envio; // fmtMoney of the shipping, when above 0
    QString total;
    std::optional<QString> abonado;   // "Abonado $10,00 · resta $20,00"
    std::optional<QString> tasaVenta; // "Tasa del día de la venta: Bs 36,50 por dólar"
};
Detalle detalle(const Store& store, const Pedido& p, bool verBolivares);

// The confirmation of "Cancelar orden": its text by state.
QString textoCancelar(const Pedido& p);
// The confirmation of "Eliminar orden": "Se borra para siempre: …, …." with the effects that apply.
QString textoEliminar(const Pedido& p);
QString tituloEliminar(const Pedido& p);
// What a sheet or a form says when its order was removed meanwhile.
QString textoYaNoEsta(const Pedido& p);

} // namespace pedidos
