#pragma once
// What a page shows while it has nothing yet: the house's empty state (EmptyState) on a card of its own,
// named `nombre` so that tests find it. The screen shows and hides it as its list fills and empties.

#include <QString>

class QWidget;
class TCard;

TCard* tarjetaVacia(const QString& nombre, const QString& icono, const QString& mensaje, QWidget* parent);
