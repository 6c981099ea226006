#include "screens/alertas/alertas_logica.h"

ContenidoAlertas contenidoAlertas(std::vector<Alerta> alertas)
{
    ContenidoAlertas c;
    for (const Alerta& a : alertas)
        ++c.cuentas[std::size_t(a.nivel)];
    c.alertas = std::move(alertas);
    return c;
}
