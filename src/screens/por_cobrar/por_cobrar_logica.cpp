/*
 * Turns the Store's orders and debts into ready texts and sums for the sheet, without touching a
 * widget. Each group is gathered, sorted and then walked once, adding a Fila and its amount
 * together; the headings come last because they need the final counts and sums.
 */
#include "screens/por_cobrar/por_cobrar_logica.h"

#include "data/store.h"

#include <algorithm>

namespace por_cobrar {

Contenido contenido(const Store& store, const FechaHora& ahora)
{
    Contenido r;
    Lista<Pedido> pedidos;
    for (const auto& p : store.pedidos)
        if (p->valido() && p->pendiente() > 0)
            pedidos.push_back(p);
    // Stable, so orders with the same fecha keep the Store's order and do not change places
    // between two refreshes.
    std::stable_sort(pedidos.begin(), pedidos.end(), [](const auto& a, const auto& b) { return a->fecha < b->fecha; });
    for (const auto& p : pedidos) {
        Fila f;
        f.id = p->id;
        f.titulo = u'#' + QString::number(p->numero) + QStringLiteral(" · ") + p->cliente;
        f.detalle = fmtFecha(p->fecha) + QStringLiteral(" · ") + etiqueta(p->estado);
        if (p->abonado > 0)
            f.detalle += QStringLiteral(" · abonó ") + fmtMoney(p->abonado);
        f.pendiente = p->pendiente();
        f.monto = fmtMoney(f.pendiente);
        f.pedidoId = p->id;
        // The sums beside the rows add them as the rows show them, in cents.
        r.ordenes += alCentavo(f.pendiente);
        r.filasOrdenes.push_back(std::move(f));
    }

    Lista<Deuda> deudas;
    for (const auto& d : store.deudas)
        if (d->pendiente() > 0)
            deudas.push_back(d);
    // A debt without a due date is placed by the day it was noted: noted on 5 March, it comes
    // before one due on 10 March, even if that one was noted in January.
    std::stable_sort(deudas.begin(), deudas.end(), [](const auto& a, const auto& b) {
        return a->vence.value_or(a->fecha) < b->vence.value_or(b->fecha);
    });
    for (const auto& d : deudas) {
        Fila f;
        f.id = d->id;
        const auto cliente = store.cliente(d->cliente);
        f.titulo = (cliente ? cliente->nombre : QStringLiteral("Cliente")) + QStringLiteral(" · ") + d->motivo;
        if (!d->vence) {
            f.detalle = QStringLiteral("Anotada el ") + fmtFecha(d->fecha);
        } else {
            // Strictly earlier: a debt due at exactly `ahora` still reads "Vence".
            f.detallePeligro = *d->vence < ahora;
            f.detalle = (f.detallePeligro ? QStringLiteral("Venció") : QStringLiteral("Vence")) + QStringLiteral(" el ")
                      + fmtFecha(*d->vence);
        }
        f.pendiente = d->pendiente();
        f.monto = fmtMoney(f.pendiente);
        if (cliente)
            f.clienteId = cliente->id;
        // Rounded before adding: two debts of 1.004 give 1.00 + 1.00 = 2.00, where the raw sum,
        // 2.008, would round to 2.01.
        r.deudas += alCentavo(f.pendiente);
        r.filasDeudas.push_back(std::move(f));
    }

    r.totalTexto = fmtMoney(r.total());
    r.tituloOrdenes = QStringLiteral("Órdenes sin cobrar (") + QString::number(r.filasOrdenes.size()) + u')';
    r.tituloDeudas = QStringLiteral("Deudas de clientes (") + QString::number(r.filasDeudas.size()) + u')';
    r.montoOrdenes = fmtMoney(r.ordenes);
    r.montoDeudas = fmtMoney(r.deudas);
    return r;
}

} // namespace por_cobrar
