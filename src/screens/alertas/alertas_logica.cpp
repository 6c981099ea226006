/*
 * Pairs a list of alerts with its count per level, and turns an alert's section title into an id
 * by looking it up in a fixed table.
 */
#include "screens/alertas/alertas_logica.h"

ContenidoAlertas contenidoAlertas(std::vector<Alerta> alertas)
{
    ContenidoAlertas c;
    // The level is the array index, so it must be 0 to 2; counting comes before the move below
    // empties the parameter.
    for (const Alerta& a : alertas)
        ++c.cuentas[std::size_t(a.nivel)];
    c.alertas = std::move(alertas);
    return c;
}

std::optional<IdSeccion> seccionDeAlerta(const Alerta& alerta)
{
    static const std::pair<QString, IdSeccion> secciones[] = {
        {QStringLiteral("Productos"), IdSeccion::productos}, {QStringLiteral("Órdenes"), IdSeccion::ordenes},
        {QStringLiteral("Clientes"), IdSeccion::clientes},   {QStringLiteral("Compras"), IdSeccion::compras},
        {QStringLiteral("Agenda"), IdSeccion::agenda},
    };
    for (const auto& [titulo, id] : secciones)
        if (alerta.seccion == titulo)
            return id;
    return std::nullopt;
}
