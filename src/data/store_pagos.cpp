/*
 * Spreads a client's payment over what that client owes, and keeps the records of payments, debts
 * and sale notices. Money comes in through registrarAbono or back from an order through
 * _devolverAbonado; both pass it to _aplicarPago, which settles open orders and debts by date and
 * leaves the rest as the client's credit. _aplicarPago changes records without notifying
 * listeners, so the operation that started it must do so afterwards.
 */
#include "data/store.h"

#include <algorithm>
#include <cmath>

namespace {

double finito(double x) { return std::isfinite(x) ? x : 0.0; }

// Exactly one of the two pointers is set, and the loop tests pedido to tell which. They do not own
// the record; they stay good because no list changes while a payment is applied.
struct Abierto {
    FechaHora fecha;
    Pedido* pedido = nullptr;
    Deuda* deuda = nullptr;
};

} // namespace

QStringList Store::_aplicarPago(Cliente& cliente, double monto)
{
    // Earlier credit joins the new money and is cleared at once, so it cannot count twice: a
    // credit of 5 and a payment of 30 share out 35.
    double x = finito(monto) + cliente.favor;
    cliente.favor = 0;

    // Orders go first so that, on equal dates, an order is settled before a debt; the stable sort keeps
    // that and each list's own order among equals.
    std::vector<Abierto> abiertos;
    for (const auto& p : pedidos)
        if (p->estado != EstadoPedido::cancelado && p->clienteId == cliente.id && p->pendiente() > 0)
            abiertos.push_back({p->fecha, p.get(), nullptr});
    // A debt queues by its due date, or by its own date when it has none.
    for (const auto& d : deudas)
        if (d->cliente == cliente.id && d->pendiente() > 0)
            abiertos.push_back({d->vence.value_or(d->fecha), nullptr, d.get()});
    std::stable_sort(abiertos.begin(), abiertos.end(),
                     [](const Abierto& a, const Abierto& b) { return a.fecha < b.fecha; });

    QStringList detalle;
    for (const Abierto& a : abiertos) {
        if (x <= toleranciaPago)
            break;
        const double pendiente = a.pedido ? a.pedido->pendiente() : a.deuda->pendiente();
        const QString etiqueta = a.pedido ? QStringLiteral("Orden #") + QString::number(a.pedido->numero)
                                          : QStringLiteral("Deuda \"") + a.deuda->motivo + u'"';
        // Falling short by no more than the tolerance still settles the item, so rounding leaves
        // no tiny balance open. With 100 against an order of 60 and then a debt of 50, the order
        // is settled and the debt takes the remaining 40 as part payment.
        if (pendiente <= x + toleranciaPago) {
            if (a.pedido) {
                a.pedido->pagada = true;
                a.pedido->abonado = 0;
            } else {
                a.deuda->cobrada = true;
                a.deuda->cobro = FechaHora::ahora();
            }
            detalle << etiqueta + QStringLiteral(" cobrada");
            x -= pendiente;
        } else {
            (a.pedido ? a.pedido->abonado : a.deuda->abonado) += x;
            detalle << etiqueta + QStringLiteral(": abonó ") + fmtMoney(x);
            x = 0;
        }
    }
    if (x > toleranciaPago) {
        cliente.favor = x;
        detalle << QStringLiteral("Saldo a favor ") + fmtMoney(x);
    }
    return detalle;
}

std::shared_ptr<Abono> Store::registrarAbono(Cliente& cliente, const QString& metodo, double monto, const QString& nota)
{
    monto = finito(monto);
    // Runs before the record is built, because its list of what was settled becomes the payment's
    // detail text.
    const QStringList detalle = _aplicarPago(cliente, monto);
    auto abono = std::make_shared<Abono>(Abono{
        .id = nuevoId(),
        .cliente = cliente.id,
        .monto = monto,
        .fecha = FechaHora::ahora(),
        .metodo = metodo,
        .nota = nota,
        .detalle = detalle.join(QStringLiteral(" · ")),
        .creadoPor = usuario,
    });
    abonos.insert(abonos.begin(), abono);
    notifyListeners(TipoRegistro::abonos | tiposDeUnPago);
    return abono;
}

void Store::_devolverAbonado(const Pedido& pedido, double monto)
{
    // Written as a negation so that NaN is turned away along with zero and negative amounts.
    if (!(monto > 0))
        return;
    if (const auto c = cliente(pedido.clienteId))
        _aplicarPago(*c, monto);
}

std::shared_ptr<Deuda> Store::agregarDeuda(const Cliente& cliente, const QString& moneda, const QString& motivo,
                                           std::optional<FechaHora> vence, double monto)
{
    auto deuda = std::make_shared<Deuda>(Deuda{
        .id = nuevoId(),
        .cliente = cliente.id,
        .motivo = motivo,
        .creadaPor = usuario,
        .moneda = moneda == u"VES" ? QStringLiteral("VES") : QStringLiteral("USD"),
        .montoBase = finito(monto),
        .fecha = FechaHora::ahora(),
        .vence = vence,
        .cobro = std::nullopt,
        .cobrada = false,
        .vendedor = cliente.vendedor,
        .abonado = 0,
    });
    deudas.insert(deudas.begin(), deuda);
    notifyListeners(TipoRegistro::deudas);
    return deuda;
}

void Store::cobrarDeuda(Deuda& deuda)
{
    deuda.cobrada = true;
    deuda.cobro = FechaHora::ahora();
    notifyListeners(TipoRegistro::deudas);
}

void Store::eliminarDeuda(const Deuda& deuda)
{
    // Matches by address, not by id. The list may hold the last reference, so the debt must not be
    // read after this.
    std::erase_if(deudas, [&](const auto& d) { return d.get() == &deuda; });
    notifyListeners(TipoRegistro::deudas);
}

void Store::notificarVenta(const Empleado& empleado, const Pedido& pedido, bool leida)
{
    const qsizetype espacio = empleado.nombre.indexOf(u' ');
    const QString nombre = espacio < 0 ? empleado.nombre : empleado.nombre.left(espacio);
    // Sends no notification itself: crearOrden adds the notificaciones flag to its own.
    notificaciones.insert(notificaciones.begin(),
                          std::make_shared<Notificacion>(Notificacion{
                              .id = nuevoId(),
                              .titulo = nombre + QStringLiteral(" registró una venta"),
                              .detalle = QStringLiteral("Orden #") + QString::number(pedido.numero)
                                       + QStringLiteral(" para ") + pedido.cliente + QStringLiteral(" · ")
                                       + fmtMoney(pedido.total()),
                              .fecha = pedido.fecha,
                              .pedido = pedido.id,
                              .vendedor = empleado.id,
                              .leida = leida,
                          }));
}

void Store::marcarLeida(Notificacion& notificacion)
{
    notificacion.leida = true;
    notifyListeners(TipoRegistro::notificaciones);
}

void Store::marcarTodasLeidas()
{
    for (const auto& n : notificaciones)
        n->leida = true;
    notifyListeners(TipoRegistro::notificaciones);
}
