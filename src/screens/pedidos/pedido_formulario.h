#pragma once
// The owner's order form: a new order (optionally for a given client) or the edit of an existing one.
// Completes when the form closes.

#include "data/models.h"

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;
struct ServiciosShell;

QCoro::Task<> nuevaOrden(QWidget* contexto, ServiciosShell& servicios, std::optional<Cliente> cliente = std::nullopt,
                         std::optional<Pedido> editar = std::nullopt);
