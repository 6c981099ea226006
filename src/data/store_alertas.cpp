// What the owner should look at now: computed afresh from the lists and the clock on every call, so an
// alert comes and goes with the data. The sidebar, the dashboard and the alerts screen all call it on
// each rebuild, so clients and suppliers are found through the look-up kept for the generation, and of
// the orders only the ones that can raise an alert are read, from the figures kept for the generation.

#include "data/cifras_pedidos.h"
#include "data/indice_por_id.h"
#include "data/store.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

Alerta alerta(QString titulo, QString detalle, NivelAlerta nivel, const char* icono, const char* seccion)
{
    return Alerta{std::move(titulo), std::move(detalle), nivel, QString::fromLatin1(icono), QString::fromUtf8(seccion)};
}

// One decimal after a point; a value that rounds to zero carries no sign ("0.0", never "-0.0").
QString unDecimal(double x)
{
    const QString abs = QString::number(std::abs(x), 'f', 1);
    return (x < 0 && abs != u"0.0") ? u'-' + abs : abs;
}

} // namespace

std::vector<Alerta> Store::alertas() const
{
    const FechaHora ahora = FechaHora::ahora();
    const std::int64_t t = ahora.micros();
    std::vector<Alerta> r;

    // 1. Low stock: the eight most urgent.
    const Lista<Producto> bajos = stockBajo();
    for (std::size_t i = 0; i < bajos.size() && i < 8; ++i) {
        const Producto& p = *bajos[i];
        const bool queda = p.stock > 0;
        r.push_back(alerta(p.nombre + (queda ? QStringLiteral(" con stock bajo") : QStringLiteral(" se agotó")),
                           QStringLiteral("Quedan ") + fmtNum(p.stock) + u' ' + p.unidad + QStringLiteral(" · mínimo ")
                               + fmtNum(p.min),
                           queda ? NivelAlerta::aviso : NivelAlerta::critica, "inventory_2", "Productos"));
    }

    // 2. New orders waiting more than 45 whole minutes.
    const CifrasPedidos& cifras = _cifras();
    for (const auto& p : cifras.nuevos) {
        const std::int64_t minutos = (t - p->fecha.micros()) / FechaHora::microsPorMinuto;
        if (minutos > 45)
            r.push_back(alerta(QStringLiteral("Orden #") + QString::number(p->numero) + QStringLiteral(" sin preparar"),
                               QStringLiteral("Para ") + p->cliente + QStringLiteral(" · creada hace ")
                                   + QString::number(minutos) + QStringLiteral(" min"),
                               NivelAlerta::critica, "timer", "Órdenes"));
    }

    // 3. Thin margins.
    for (const auto& p : productos) {
        // A bolívar price without the day's rate is unknown, not a margin of 0.
        if (!p->activo || !p->precioDisponible())
            continue;
        const double m = p->margen();
        if (m < 12)
            r.push_back(alerta(QStringLiteral("Margen bajo en ") + p->nombre,
                               QStringLiteral("Ganas solo ") + unDecimal(m)
                                   + QStringLiteral("% sobre el precio de venta"),
                               NivelAlerta::aviso, "trending_down", "Productos"));
    }

    // 4. Client debts due tomorrow, today or already overdue.
    const auto& clientesPorId = _indice().clientes.de(clientes, _generacion);
    const FechaHora::Campos hoy = ahora.campos();
    // Due from the day after tomorrow on: no alert, and no calendar conversion needed to know it.
    const std::int64_t pasadoManana = FechaHora::local(hoy.anio, hoy.mes, hoy.dia + 2).micros();
    for (const auto& d : deudas) {
        if (d->cobrada || !d->vence || d->vence->micros() >= pasadoManana)
            continue;
        const auto dias = d->diasParaVencer();
        if (!dias || *dias > 1)
            continue;
        const std::int64_t n = *dias;
        const Cliente* c = buscarPorId(clientesPorId, d->cliente);
        const QString quien = c ? c->nombre : QStringLiteral("un cliente");
        QString titulo;
        if (n < 0)
            titulo = QStringLiteral("Deuda vencida de ") + quien;
        else if (n == 0)
            titulo = QStringLiteral("Hoy vence la deuda de ") + quien;
        else
            titulo = QStringLiteral("Mañana vence la deuda de ") + quien;
        // The full amount, not what is left after partial payments.
        QString detalle = fmtMoney(d->monto()) + QStringLiteral(" · ") + d->motivo;
        if (n < 0)
            detalle += QStringLiteral(" · venció hace ") + QString::number(-n)
                     + (n == -1 ? QStringLiteral(" día") : QStringLiteral(" días"));
        r.push_back(alerta(titulo, detalle, n == 1 ? NivelAlerta::aviso : NivelAlerta::critica, "request_quote",
                           "Clientes"));
    }

    // 5. Valid orders unpaid for seven whole days or more: one alert for all of them.
    int sinCobrar = 0;
    double suma = 0;
    for (const CifrasPedidos::SinCobrar& p : cifras.sinCobrar) {
        if ((t - p.fecha) / FechaHora::microsPorDia >= 7) {
            ++sinCobrar;
            suma += p.total;
        }
    }
    if (sinCobrar > 0)
        r.push_back(alerta(QString::number(sinCobrar)
                               + (sinCobrar == 1 ? QStringLiteral(" orden lleva") : QStringLiteral(" órdenes llevan"))
                               + QStringLiteral(" más de 7 días sin cobrar"),
                           QStringLiteral("Suman ") + fmtMoney(suma) + QStringLiteral(" · revisa Clientes"),
                           NivelAlerta::aviso, "request_quote", "Clientes"));

    // 6. Received, unpaid purchases within five days of their supplier's credit term, or past it.
    const auto& proveedoresPorId = _indice().proveedores.de(proveedores, _generacion);
    for (const auto& c : compras) {
        if (c->pagada || c->estado != EstadoCompra::recibida)
            continue;
        const Proveedor* prov = buscarPorId(proveedoresPorId, c->prov);
        const std::int64_t credito = prov ? prov->credito : 0;
        const std::int64_t vence = c->fecha.micros() + credito * FechaHora::microsPorDia;
        const std::int64_t quedan = (vence - t) / FechaHora::microsPorDia; // truncated toward zero
        if (quedan > 5)
            continue;
        const QString total = fmtMoney(c->total());
        r.push_back(alerta(
            QStringLiteral("Pagar ") + c->numero + QStringLiteral(" a ")
                + (prov ? prov->nombre : QStringLiteral("proveedor")),
            quedan < 0 ? QStringLiteral("Vencida hace ") + QString::number(-quedan) + QStringLiteral(" días · ") + total
                       : QStringLiteral("Vence en ") + QString::number(quedan) + QStringLiteral(" días · ") + total,
            quedan < 0 ? NivelAlerta::critica : NivelAlerta::aviso, "payments", "Compras"));
    }

    // 7. Open tasks of today's calendar date.
    const std::int64_t desde = FechaHora::local(hoy.anio, hoy.mes, hoy.dia).micros();
    const std::int64_t hasta = FechaHora::local(hoy.anio, hoy.mes, hoy.dia + 1).micros();
    for (const auto& ta : tareas) {
        const std::int64_t f = ta->fecha.micros();
        if (!ta->hecha && f >= desde && f < hasta)
            r.push_back(alerta(ta->titulo, QStringLiteral("Pendiente para hoy en la agenda"), NivelAlerta::info,
                               "event_note", "Agenda"));
    }

    std::stable_sort(r.begin(), r.end(), [](const Alerta& a, const Alerta& b) {
        return static_cast<int>(a.nivel) < static_cast<int>(b.nivel);
    });
    return r;
}
