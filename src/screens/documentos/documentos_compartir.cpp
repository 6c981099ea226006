#include "screens/documentos/documentos_compartir.h"

#include "data/models.h"
#include "shell/admin_shell.h"

void ventaRegistrada(QWidget*, ServiciosShell&, const Pedido&) {}

QCoro::Task<> compartirNotaEntrega(QWidget*, ServiciosShell&, Pedido) { co_return; }

QCoro::Task<> compartirEstadoCuenta(QWidget*, ServiciosShell&, Cliente) { co_return; }

QCoro::Task<> compartirCatalogo(QWidget*, ServiciosShell&) { co_return; }
