#pragma once

// The receivables sheet without its widgets: every unpaid order and open debt of any date and any client
// (also of a client that is gone), oldest first, each with what is still pending, and the totals.

#include "data/models.h"

#include <QString>

#include <vector>

class Store;

namespace por_cobrar {

struct Fila {
    QString id; // the order's or the debt's: what the row's hover and focus stay on
    QString titulo;
    QString detalle;
    bool detallePeligro = false; // a debt past its due moment
    QString monto;
    double pendiente = 0;
    // What a tap opens: the order, or the debt's client (empty when he no longer exists).
    QString pedidoId;
    QString clienteId;
};

struct Contenido {
    double ordenes = 0; // A: pending of the unpaid orders
    double deudas = 0;  // B: pending of the open debts
    double total() const { return ordenes + deudas; }
    QString totalTexto;
    std::vector<Fila> filasOrdenes;
    std::vector<Fila> filasDeudas;
    QString tituloOrdenes; // "Órdenes sin cobrar (3)"
    QString tituloDeudas;  // "Deudas de clientes (2)"
    QString montoOrdenes;
    QString montoDeudas;
    bool vacio() const { return filasOrdenes.empty() && filasDeudas.empty(); }
};

// `ahora` decides "Venció" against "Vence".
Contenido contenido(const Store& store, const FechaHora& ahora);

} // namespace por_cobrar
