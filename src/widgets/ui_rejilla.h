#pragma once

// The responsive grid of equal-width tiles.

#include "widgets/flujo.h"

#include <QList>
#include <QWidget>

// Equal-width tiles in as many columns as fit at `anchoMinimo` (at least one, at most one per tile).
class ResponsiveGrid : public QWidget {
    Q_OBJECT
public:
    ResponsiveGrid(QList<QWidget*> hijos, double anchoMinimo, double espacio = 14, QWidget* parent = nullptr);
    void agregar(QWidget* hijo);
    RejillaLayout* rejilla() const { return _rejilla; }

private:
    RejillaLayout* _rejilla;
};
