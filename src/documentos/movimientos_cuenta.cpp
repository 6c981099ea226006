#include "documentos/movimientos_cuenta.h"

#include "data/models.h"
#include "data/store.h"

#include <algorithm>
#include <cmath>

namespace {

struct Linea {
    FechaHora fecha;
    MovimientoCuenta mov;
};

} // namespace

std::vector<MovimientoCuenta> movimientosCuenta(const Store& store, const Cliente& cliente, const QDateTime& ahora)
{
    const Lista<Abono> abonos = store.abonosDe(cliente.id);

    // What the recorded payments settled in full: a paid order or a collected debt named here was paid by
    // one of those payments, which has its own line.
    QStringList detalles;
    detalles.reserve(qsizetype(abonos.size()));
    for (const auto& a : abonos)
        detalles << a->detalle;
    const QString saldadas = detalles.join(QStringLiteral(" · "));

    std::vector<Linea> lineas;
    double esperado = 0;
    for (const auto& p : store.pedidos) {
        if (p->estado == EstadoPedido::cancelado || p->clienteId != cliente.id)
            continue;
        const QString numero = QString::number(p->numero);
        const double total = p->subtotal() + p->envio;
        const qsizetype n = qsizetype(p->items.size());
        lineas.push_back({p->fecha,
                          {.fecha = p->fecha.aQDateTime(),
                           .concepto = QStringLiteral("Orden #") + numero,
                           .detalle = QString::number(n) + (n == 1 ? QStringLiteral(" producto") : QStringLiteral(" productos")),
                           .cargo = total}});
        if (p->pagada && !saldadas.contains(QStringLiteral("Orden #") + numero + QStringLiteral(" cobrada"))) {
            // Marked paid by hand after partial payments: those payments have lines of their own, so only
            // the rest is paid here (a sale registered as paid has nothing on account).
            lineas.push_back({p->fecha,
                              {.fecha = p->fecha.aQDateTime(),
                               .concepto = QStringLiteral("Pago orden #") + numero,
                               .detalle = p->pago,
                               .pago = std::max(0.0, total - p->abonado)}});
        }
        esperado += p->pendiente();
    }
    for (const auto& d : store.deudas) {
        if (d->cliente != cliente.id)
            continue;
        const double monto = d->monto();
        lineas.push_back({d->fecha, {.fecha = d->fecha.aQDateTime(), .concepto = QStringLiteral("Deuda"), .detalle = d->motivo, .cargo = monto}});
        const QString texto = QStringLiteral("Deuda \"") + d->motivo + QStringLiteral("\" cobrada");
        if (d->cobrada && !saldadas.contains(texto)) {
            const FechaHora cuando = d->cobro.value_or(d->fecha);
            lineas.push_back({cuando,
                              {.fecha = cuando.aQDateTime(),
                               .concepto = QStringLiteral("Deuda cobrada"),
                               .detalle = d->motivo,
                               .pago = monto - d->abonado}});
        }
        esperado += d->pendiente();
    }
    for (const auto& a : abonos) {
        QStringList partes;
        if (!a->detalle.isEmpty())
            partes << a->detalle;
        if (!a->nota.isEmpty())
            partes << a->nota;
        lineas.push_back({a->fecha,
                          {.fecha = a->fecha.aQDateTime(),
                           .concepto = a->metodo.isEmpty() ? QStringLiteral("Abono") : QStringLiteral("Abono · ") + a->metodo,
                           .detalle = partes.join(QStringLiteral(" · ")),
                           .pago = a->monto}});
    }
    esperado -= cliente.favor;

    // Same dates keep the order they were gathered in, so an order's payment follows its charge.
    std::stable_sort(lineas.begin(), lineas.end(), [](const Linea& a, const Linea& b) { return a.fecha < b.fecha; });

    std::vector<MovimientoCuenta> r;
    r.reserve(lineas.size() + 1);
    double saldo = 0;
    for (Linea& l : lineas) {
        saldo += l.mov.cargo - l.mov.pago;
        l.mov.saldo = saldo;
        r.push_back(std::move(l.mov));
    }
    const double diferencia = esperado - saldo;
    if (std::abs(diferencia) >= 0.01) {
        r.push_back({.fecha = ahora,
                     .concepto = QStringLiteral("Ajuste de saldo"),
                     .detalle = QStringLiteral("Órdenes eliminadas o cambios de tasa"),
                     .cargo = diferencia > 0 ? diferencia : 0,
                     .pago = diferencia < 0 ? -diferencia : 0,
                     .saldo = esperado});
    }
    return r;
}
