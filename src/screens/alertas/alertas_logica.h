#pragma once

// What the alerts screen shows: the count per level and one card per alert, in the Store's order.

#include "data/models.h"
#include "screens/navegacion.h"

#include <array>
#include <optional>
#include <vector>

struct ContenidoAlertas {
    // critica, aviso, info.
    std::array<int, 3> cuentas{};
    std::vector<Alerta> alertas;
};
ContenidoAlertas contenidoAlertas(std::vector<Alerta> alertas);

// The section a tap on the alert opens. The Store names it by its title, as the record is written; none
// for a title that is no section of the owner's.
std::optional<IdSeccion> seccionDeAlerta(const Alerta& alerta);
