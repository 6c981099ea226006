#include "screens/pedidos/pedido_fila.h"

#include "shell/admin_shell.h"

PedidoFila::PedidoFila(ServiciosShell& servicios, const Pedido& pedido, bool resumida, QWidget* parent)
    : QWidget(parent), _servicios(servicios), _pedido(pedido), _resumida(resumida)
{
}

void PedidoFila::setPedido(const Pedido& pedido)
{
    _pedido = pedido;
    update();
}
