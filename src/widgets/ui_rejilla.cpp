/*
 * Hands tiles to a RejillaLayout created on the widget; those given at construction and those
 * added later take the same route.
 */
#include "widgets/ui_rejilla.h"

// ---- ResponsiveGrid --------------------------------------------------------------------------------------

ResponsiveGrid::ResponsiveGrid(QList<QWidget*> hijos, double anchoMinimo, double espacio, QWidget* parent)
    : QWidget(parent), _rejilla(new RejillaLayout(anchoMinimo, espacio, this))
{
    for (QWidget* h : hijos)
        _rejilla->addWidget(h);
}

void ResponsiveGrid::agregar(QWidget* hijo) { _rejilla->addWidget(hijo); }
