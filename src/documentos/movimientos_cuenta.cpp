#include "documentos/movimientos_cuenta.h"

#include "data/models.h"
#include "data/store.h"

std::vector<MovimientoCuenta> movimientosCuenta(const Store&, const Cliente&, const QDateTime&)
{
    return {};
}
