/*
 * Paints the parts list rows share, then calls pintarFila for the content, all between one save
 * and one restore of the painter. The state flags read from the option pick the background and
 * travel on in Fila, so a subclass need not read them again.
 */
#include "widgets/fila_delegate.h"

#include "theme/t_theme.h"

#include <QPainter>

FilaDelegate::FilaDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QColor FilaDelegate::fondoDe(const TPalette& paleta, bool seleccionada, bool encima)
{
    if (seleccionada)
        return paleta.acentoSuave;
    if (encima)
        return mezclarColor(paleta.superficie, paleta.acentoSuave, 0.5);
    return paleta.superficie;
}

void FilaDelegate::paint(QPainter* painter, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const
{
    const TPalette& paleta = t(opcion.widget);
    const bool seleccionada = opcion.state.testFlag(QStyle::State_Selected);
    const bool encima = opcion.state.testFlag(QStyle::State_MouseOver);
    const QRectF caja(opcion.rect);
    painter->save();
    painter->fillRect(caja, fondoDe(paleta, seleccionada, encima));
    // Between rows only: the last one ends on the card's own edge.
    if (indice.row() + 1 < indice.model()->rowCount(indice.parent())) {
        painter->setPen(QPen(paleta.borde, 1));
        // QRectF's bottom is top plus height, so for a row from 0 to 64 the line sits at 63.5 and
        // fills the last pixel row.
        painter->drawLine(QPointF(caja.left() + margenLateral, caja.bottom() - 0.5),
                          QPointF(caja.right() - margenLateral, caja.bottom() - 0.5));
    }
    const Fila fila{caja.adjusted(margenLateral, 0, -margenLateral, 0), paleta, seleccionada, encima};
    pintarFila(*painter, fila, indice);
    painter->restore();
}

QSize FilaDelegate::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex&) const
{
    // Falls back to 320 while the option's rectangle has no width.
    return {opcion.rect.width() > 0 ? opcion.rect.width() : 320, altoFila};
}
