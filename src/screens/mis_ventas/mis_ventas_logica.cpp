/*
 * Computes one seller's month from the Store, without keeping or changing anything. The totals
 * come from resumenVendedor, the order list and the debt from a pass over store.pedidos.
 */
#include "screens/mis_ventas/mis_ventas_logica.h"

#include "data/formato.h"
#include "data/store.h"
#include "screens/comisiones/comisiones_logica.h"

namespace mis_ventas {

Contenido contenido(const Store& store, const Empleado& vendedor, const FechaHora& mes, const FechaHora& ahora)
{
    Contenido c;
    c.subtitulo = QStringLiteral("Comisión de ") + fmtNum(vendedor.comision) + QStringLiteral("% sobre lo vendido");
    c.etiquetaMes = comisiones::etiquetaMes(mes);
    c.mesActual = comisiones::esMesActual(mes, ahora);
    c.tituloComision = c.mesActual ? QStringLiteral("Tu comisión de este mes") : QStringLiteral("Tu comisión del mes");
    // A seller without an id keeps zero totals and an empty list, so orders that name no seller
    // are not credited to him.
    if (!vendedor.id.isEmpty()) {
        const Store::ResumenVendedor r = store.resumenVendedor(vendedor, mes);
        c.ventas = r.pedidos;
        c.vendido = r.ventas;
        c.montoComision = r.comision;
        for (const auto& p : store.pedidos)
            if (p->vendedor == vendedor.id && p->fecha.mismoMesLocal(mes)) {
                c.pedidos.push_back(p);
                // Each debt goes through alCentavo before it is added, so the total is a sum of
                // adjusted amounts.
                c.deben += alCentavo(p->pendiente());
            }
    }
    c.comision = fmtMoney(c.montoComision);
    c.pieComision = fmtNum(vendedor.comision) + QStringLiteral("% de ") + fmtMoney(c.vendido)
                  + QStringLiteral(" vendidos");
    return c;
}

} // namespace mis_ventas
