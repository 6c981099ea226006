/*
 * Builds the card around a new EmptyState and sets its object name; `parent` owns the result.
 */
#include "widgets/tarjeta_vacia.h"

#include "widgets/ui_tarjeta.h"

TCard* tarjetaVacia(const QString& nombre, const QString& icono, const QString& mensaje, QWidget* parent)
{
    auto* tarjeta = new TCard(new EmptyState(icono, mensaje), metrica::rellenoTarjeta, parent);
    tarjeta->setObjectName(nombre);
    return tarjeta;
}
