#pragma once

// What the alerts screen shows: the count per level and one card per alert, in the Store's order.

#include "data/models.h"

#include <array>
#include <vector>

struct ContenidoAlertas {
    // critica, aviso, info.
    std::array<int, 3> cuentas{};
    std::vector<Alerta> alertas;
};
ContenidoAlertas contenidoAlertas(std::vector<Alerta> alertas);
