#include "screens/pedidos/pedido_detalle.h"

#include "data/models.h"
#include "shell/admin_shell.h"

void abrirPedido(QWidget*, ServiciosShell&, const Pedido&) {}
