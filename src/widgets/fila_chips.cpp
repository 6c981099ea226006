/*
 * Sets up a scroll area around one inner widget and its horizontal layout, and passes both with
 * the kept chip list to rellenarChips on each refill.
 */
#include "widgets/fila_chips.h"

#include <QHBoxLayout>
#include <QPushButton>

FilaChips::FilaChips(const QString& nombre, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(nombre);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(metrica::altoChipFiltro);
    viewport()->setAutoFillBackground(false);
    _fila = new QWidget(this);
    _fila->setAutoFillBackground(false);
    _layout = new QHBoxLayout(_fila);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(8);
    // Comes after the layout is installed, since QScrollArea needs it there for the widget to
    // show.
    setWidget(_fila);
}

void FilaChips::rellenar(std::vector<ChipFiltro> datos) { rellenarChips(_chips, _layout, _fila, std::move(datos)); }
