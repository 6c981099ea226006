#pragma once

// One notice of the notifications sheet, painted: the seller's initials, the title and the detail wrapped
// beside them, the time since it came on the right and, while unread, a dot under it, on a rounded
// soft-accent ground. Rows are as tall as their wrapped texts at the list's width, with a gap between
// them; a click on a row, not on the gap under it, taps it.

#include <QRectF>
#include <QStyledItemDelegate>

class NotificacionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit NotificacionDelegate(QObject* parent = nullptr);

    // Where a row of that width puts its parts, from its top left corner.
    struct Geometria {
        QRectF iniciales;
        QRectF titulo;
        QRectF detalle;
        QRectF hace;
        QRectF punto; // empty for a read notice
        int alto = 0; // the row without the gap under it
    };
    static Geometria geometria(int ancho, const QModelIndex& indice);
    // The row's height at that width, with the gap under it for every row but the last.
    static int altoConSeparacion(int ancho, const QModelIndex& indice);

    void paint(QPainter* painter, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;

Q_SIGNALS:
    void tocada(const QModelIndex& indice);

protected:
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;
};
