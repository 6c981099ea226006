#pragma once

// The small business the commission and "Mis ventas" tests share: three sellers and a member who is not
// one, and March 2026 orders of several kinds (unpaid, cancelled, another month, no seller).

#include "data/store.h"
#include "registros_prueba.h"

#include <memory>

namespace ventas_prueba {

inline std::shared_ptr<Empleado> miembro(Store& s, const QString& id, const QString& nombre, double comision,
                                         const QString& rol = QStringLiteral("Vendedor"), bool activo = true)
{
    return agregar(s.equipo, Empleado{.id = id, .nombre = nombre, .rol = rol, .activo = activo, .comision = comision});
}

inline std::shared_ptr<Pedido> pedido(Store& s, int numero, const QString& vendedor, const FechaHora& fecha,
                                      double subtotal, double pct, double envio = 0, bool pagada = true,
                                      EstadoPedido estado = EstadoPedido::nuevo)
{
    return agregar(s.pedidos,
                   Pedido{.id = QStringLiteral("o%1").arg(numero),
                          .numero = numero,
                          .cliente = QStringLiteral("Cliente %1").arg(numero),
                          .fecha = fecha,
                          .items = {ItemPedido{.productoId = QStringLiteral("p1"), .cantidad = 1, .precio = subtotal}},
                          .estado = estado,
                          .envio = envio,
                          .pagada = pagada,
                          .vendedor = vendedor,
                          .comisionPct = pct});
}

// Ana (5 %), Luis (10 %, inactive), Carla (3 %, no sales) and the owner's helper Marta, who sells
// nothing as she is no seller. March: Ana 100 unpaid with 10 shipping and 30 paid on account, a
// cancelled 50 of Ana's, Luis 200, 300 without a seller; February: Ana 40.
inline void sembrar(Store& s)
{
    miembro(s, QStringLiteral("v1"), QStringLiteral("Ana Pérez"), 5);
    miembro(s, QStringLiteral("v2"), QStringLiteral("Luis"), 10, QStringLiteral("Vendedor"), false);
    miembro(s, QStringLiteral("v3"), QStringLiteral("Carla Ruiz"), 3);
    miembro(s, QStringLiteral("m1"), QStringLiteral("Marta"), 4, QStringLiteral("Encargada"));
    pedido(s, 1005, QStringLiteral("v1"), FechaHora::local(2026, 3, 9, 10), 100, 5, 10, false)->abonado = 30;
    pedido(s, 1004, QStringLiteral("v1"), FechaHora::local(2026, 3, 8, 10), 50, 5, 0, true, EstadoPedido::cancelado);
    pedido(s, 1003, QStringLiteral("v2"), FechaHora::local(2026, 3, 2, 10), 200, 10);
    pedido(s, 1002, QString(), FechaHora::local(2026, 3, 1, 10), 300, 0);
    pedido(s, 1001, QStringLiteral("v1"), FechaHora::local(2026, 2, 20, 10), 40, 5);
}

} // namespace ventas_prueba
