#pragma once

// What the orders board shows: the open orders by state, and each card's texts.

#include "data/models.h"

#include <QString>

#include <array>
#include <optional>

class Store;
class Tasa;

namespace tablero {

// The board's columns, left to right.
inline constexpr std::array<EstadoPedido, 3> kEstados{EstadoPedido::nuevo, EstadoPedido::preparando,
                                                      EstadoPedido::enCamino};

// Every order of each open state, in the Store's order (new orders first), without limit.
std::array<Lista<Pedido>, 3> columnas(const Store& store);
// "4 órdenes en curso · toca una para verla o avanzarla".
QString subtitulo(const Store& store);

struct Tarjeta {
    QString numero; // "#1005"
    QString hace;   // haceCuanto of the date
    QString cliente;
    QString total; // fmtMoney of subtotal + shipping
    bool porCobrar = false;
    std::optional<QString> bolivares;
};
Tarjeta tarjeta(const Pedido& p, const Tasa& tasa);

} // namespace tablero
