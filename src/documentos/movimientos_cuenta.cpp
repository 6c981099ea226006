#include "documentos/movimientos_cuenta.h"

#include "data/models.h"
#include "data/store.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// One line before its texts are written: where it comes from and its amounts. A long account is
// gathered, sorted and summed this way, and only the lines someone shows get their texts and dates.
struct Linea {
    enum class Tipo { orden, pagoOrden, deuda, deudaCobrada, abono };
    FechaHora fecha;
    Tipo tipo;
    const void* origen; // the Pedido, Deuda or Abono
    double cargo = 0;
    double pago = 0;
    double saldo = 0;
};

struct Libro {
    std::vector<Linea> lineas; // oldest first, with their running balance
    double esperado = 0;       // what the Store says is owed, less the credit
    bool ajuste = false;       // the balance differs from it by a cent or more
};

// The numbers N of every "Orden #N cobrada" in the payments' details. Looked up by number, a thousand
// paid orders cost one pass over the details rather than one search of all of them each.
QSet<QString> ordenesSaldadas(const QString& saldadas)
{
    QSet<QString> r;
    const QLatin1StringView orden("Orden #");
    const QLatin1StringView cobrada(" cobrada");
    for (qsizetype i = saldadas.indexOf(orden); i >= 0; i = saldadas.indexOf(orden, i + 1)) {
        const qsizetype desde = i + orden.size();
        qsizetype hasta = desde;
        if (hasta < saldadas.size() && saldadas[hasta] == u'-')
            ++hasta;
        while (hasta < saldadas.size() && saldadas[hasta].isDigit() && saldadas[hasta].unicode() < 128)
            ++hasta;
        if (QStringView(saldadas).sliced(hasta).startsWith(cobrada))
            r.insert(saldadas.sliced(desde, hasta - desde));
    }
    return r;
}

Libro libro(const Store& store, const Cliente& cliente, const Lista<Abono>& abonos)
{
    Libro r;
    // What the recorded payments settled in full: a paid order or a collected debt named here was paid by
    // one of those payments, which has its own line.
    QStringList detalles;
    detalles.reserve(qsizetype(abonos.size()));
    for (const auto& a : abonos)
        detalles << a->detalle;
    const QString saldadas = detalles.join(QStringLiteral(" · "));
    const QSet<QString> pagadas = ordenesSaldadas(saldadas);

    std::vector<Linea>& lineas = r.lineas;
    for (const auto& p : store.pedidos) {
        if (p->estado == EstadoPedido::cancelado || p->clienteId != cliente.id)
            continue;
        const double total = p->subtotal() + p->envio;
        lineas.push_back({p->fecha, Linea::Tipo::orden, p.get(), total, 0});
        if (p->pagada && !pagadas.contains(QString::number(p->numero))) {
            // Marked paid by hand after partial payments: those payments have lines of their own, so only
            // the rest is paid here (a sale registered as paid has nothing on account).
            lineas.push_back({p->fecha, Linea::Tipo::pagoOrden, p.get(), 0, std::max(0.0, total - p->abonado)});
        }
        r.esperado += p->pendiente();
    }
    for (const auto& d : store.deudas) {
        if (d->cliente != cliente.id)
            continue;
        const double monto = d->monto();
        lineas.push_back({d->fecha, Linea::Tipo::deuda, d.get(), monto, 0});
        if (d->cobrada && !saldadas.contains(QStringLiteral("Deuda \"") + d->motivo + QStringLiteral("\" cobrada"))) {
            const FechaHora cuando = d->cobro.value_or(d->fecha);
            lineas.push_back({cuando, Linea::Tipo::deudaCobrada, d.get(), 0, monto - d->abonado});
        }
        r.esperado += d->pendiente();
    }
    for (const auto& a : abonos)
        lineas.push_back({a->fecha, Linea::Tipo::abono, a.get(), 0, a->monto});
    r.esperado -= cliente.favor;

    // Same dates keep the order they were gathered in, so an order's payment follows its charge.
    std::stable_sort(lineas.begin(), lineas.end(), [](const Linea& a, const Linea& b) { return a.fecha < b.fecha; });

    // The running sum of the lines as they are, each balance shown to the cent: four thirds of a dollar
    // read 0,33 / 0,67 / 1,00 / 1,33. Rounding each line first would drift a cent from what the client
    // owes and make up an adjustment that no deleted order nor rate change caused.
    double saldo = 0;
    for (Linea& l : lineas) {
        saldo += l.cargo - l.pago;
        l.saldo = saldo;
    }
    // A cent or more; the tolerance keeps a difference of exactly a cent, computed in binary, a cent.
    r.ajuste = std::abs(r.esperado - saldo) >= 0.01 - 1e-9;
    return r;
}

MovimientoCuenta movimiento(const Linea& l)
{
    MovimientoCuenta m{.fecha = l.fecha.aQDateTime(), .cargo = l.cargo, .pago = l.pago, .saldo = l.saldo};
    switch (l.tipo) {
    case Linea::Tipo::orden: {
        const auto* p = static_cast<const Pedido*>(l.origen);
        const qsizetype n = qsizetype(p->items.size());
        m.concepto = QStringLiteral("Orden #") + QString::number(p->numero);
        m.detalle = QString::number(n) + (n == 1 ? QStringLiteral(" producto") : QStringLiteral(" productos"));
        break;
    }
    case Linea::Tipo::pagoOrden: {
        const auto* p = static_cast<const Pedido*>(l.origen);
        m.concepto = QStringLiteral("Pago orden #") + QString::number(p->numero);
        m.detalle = p->pago;
        break;
    }
    case Linea::Tipo::deuda:
        m.concepto = QStringLiteral("Deuda");
        m.detalle = static_cast<const Deuda*>(l.origen)->motivo;
        break;
    case Linea::Tipo::deudaCobrada:
        m.concepto = QStringLiteral("Deuda cobrada");
        m.detalle = static_cast<const Deuda*>(l.origen)->motivo;
        break;
    case Linea::Tipo::abono: {
        const auto* a = static_cast<const Abono*>(l.origen);
        QStringList partes;
        if (!a->detalle.isEmpty())
            partes << a->detalle;
        if (!a->nota.isEmpty())
            partes << a->nota;
        m.concepto = a->metodo.isEmpty() ? QStringLiteral("Abono") : QStringLiteral("Abono · ") + a->metodo;
        m.detalle = partes.join(QStringLiteral(" · "));
        break;
    }
    }
    return m;
}

MovimientoCuenta ajuste(const Libro& libro, const QDateTime& ahora)
{
    const double saldo = libro.lineas.empty() ? 0 : libro.lineas.back().saldo;
    const double diferencia = libro.esperado - saldo;
    return {.fecha = ahora,
            .concepto = QStringLiteral("Ajuste de saldo"),
            .detalle = QStringLiteral("Órdenes eliminadas o cambios de tasa"),
            .cargo = diferencia > 0 ? diferencia : 0,
            .pago = diferencia < 0 ? -diferencia : 0,
            .saldo = libro.esperado};
}

// The lines from `desde` on (the adjustment counts as the last), oldest first.
std::vector<MovimientoCuenta> desde(const Libro& libro, std::size_t desde, const QDateTime& ahora)
{
    std::vector<MovimientoCuenta> r;
    const std::size_t total = libro.lineas.size() + (libro.ajuste ? 1 : 0);
    r.reserve(total - std::min(desde, total));
    for (std::size_t i = desde; i < libro.lineas.size(); ++i)
        r.push_back(movimiento(libro.lineas[i]));
    if (libro.ajuste && desde < total)
        r.push_back(ajuste(libro, ahora));
    return r;
}

} // namespace

std::vector<MovimientoCuenta> movimientosCuenta(const Store& store, const Cliente& cliente, const QDateTime& ahora)
{
    return desde(libro(store, cliente, store.abonosDe(cliente.id)), 0, ahora);
}

UltimosMovimientos ultimosMovimientosCuenta(const Store& store, const Cliente& cliente, const QDateTime& ahora,
                                            std::size_t cuantos)
{
    const Libro l = libro(store, cliente, store.abonosDe(cliente.id));
    UltimosMovimientos r;
    r.total = l.lineas.size() + (l.ajuste ? 1 : 0);
    r.lineas = desde(l, r.total - std::min(cuantos, r.total), ahora);
    return r;
}
