#pragma once

// The orders as a list model, in the Store's order (newest first). Segments: the state's stored name
// ("enCamino") and "porCobrar" for an order that is neither paid nor cancelled. The search looks in the
// client's name and the order number.

#include "data/lista_modelo.h"

struct PedidosRasgos {
    using Registro = Pedido;
    enum Rol : int {
        rolNumero = rolPropio, // qint64
        rolCliente,            // QString
        rolEstado,             // int, an EstadoPedido
        rolTotal,              // double, dollars
        rolPendiente,          // double, dollars still owed
        rolFecha,              // qint64, microseconds since the epoch
    };
    static QHash<int, QByteArray> roles();
    static QVariant dato(const Store& store, const Pedido& pedido, int rol);
};

extern template class ListaModelo<PedidosRasgos>;
using PedidosModel = ListaModelo<PedidosRasgos>;
