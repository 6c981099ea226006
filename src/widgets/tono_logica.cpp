/*
 * Picks a tone from the order state alone; a value outside the listed states ends as `info`, like
 * a new order.
 */
#include "widgets/tono_logica.h"

Tono tonoEstadoPedido(EstadoPedido estado)
{
    switch (estado) {
    case EstadoPedido::nuevo:
        return Tono::info;
    case EstadoPedido::preparando:
        return Tono::aviso;
    case EstadoPedido::enCamino:
        return Tono::acento;
    case EstadoPedido::entregado:
        return Tono::exito;
    case EstadoPedido::cancelado:
        return Tono::peligro;
    }
    return Tono::info;
}
