#pragma once
// The order row shared by the orders list, "Mis ventas", the client detail and the dashboard. A tap opens
// the order's detail sheet.

#include "data/models.h"

#include <QWidget>

struct ServiciosShell;

class PedidoFila : public QWidget {
    Q_OBJECT
public:
    PedidoFila(ServiciosShell& servicios, const Pedido& pedido, bool resumida, QWidget* parent = nullptr);

    // Refills the row in place (a Store notice): no new widget.
    void setPedido(const Pedido& pedido);
    const Pedido& pedido() const { return _pedido; }
    bool resumida() const { return _resumida; }

private:
    ServiciosShell& _servicios;
    Pedido _pedido;
    bool _resumida = false;
};
