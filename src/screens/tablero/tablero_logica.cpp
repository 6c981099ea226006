/*
 * Prepares what the orders board shows: the orders dealt into three columns by state, the line
 * with the count in progress, and the texts of one order's card.
 */
#include "screens/tablero/tablero_logica.h"

#include "data/store.h"
#include "screens/pedidos/pedidos_logica.h"

namespace tablero {

std::array<Lista<Pedido>, 3> columnas(const Store& store)
{
    // Column i takes the orders in state kEstados[i], in the Store's order; an order in another
    // state appears in none.
    std::array<Lista<Pedido>, 3> r;
    for (const auto& p : store.pedidos)
        for (std::size_t i = 0; i < kEstados.size(); ++i)
            if (p->estado == kEstados[i])
                r[i].push_back(p);
    return r;
}

QString subtitulo(const Store& store)
{
    return QString::number(store.pedidosPendientes())
         + QStringLiteral(" órdenes en curso · toca una para verla o avanzarla");
}

Tarjeta tarjeta(const Pedido& p, const Tasa& tasa)
{
    Tarjeta t;
    t.numero = QStringLiteral("#") + QString::number(p.numero);
    t.hace = haceCuanto(p.fecha);
    t.cliente = p.cliente;
    // Both currencies start from this sum.
    const double total = p.subtotal() + p.envio;
    t.total = fmtMoney(total);
    t.porCobrar = !p.pagada;
    t.bolivares = pedidos::bolivaresDe(tasa, total, p.tasa);
    return t;
}

} // namespace tablero
