#include "screens/pedidos/pedido_formulario.h"

#include "shell/admin_shell.h"

QCoro::Task<> nuevaOrden(QWidget*, ServiciosShell&, std::optional<Cliente>, std::optional<Pedido>) { co_return; }
