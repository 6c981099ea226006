#pragma once

// One notice of the notifications sheet, painted as a card of a ColumnaTarjetas: the seller's initials,
// the title and the detail wrapped beside them, the time since it came on the right and, while unread, a
// dot under it, on a rounded soft-accent ground. Cards are as tall as their wrapped texts at the column's
// width; the whole card is tapped.

#include "widgets/columna_tarjetas.h"

#include <QRectF>

class QAbstractItemModel;
class QModelIndex;

class NotificacionesPintor : public ColumnaTarjetas::Pintor {
public:
    // The gap between two notices.
    static constexpr int entreFilas = 6;

    // `filas` (the notices shown, roles of NotificacionesRasgos) must outlive the painter.
    explicit NotificacionesPintor(const QAbstractItemModel* filas);

    // Where a notice of that width puts its parts, from its top left corner.
    struct Geometria {
        QRectF iniciales;
        QRectF titulo;
        QRectF detalle;
        QRectF hace;
        QRectF punto; // empty for a read notice
        int alto = 0;
    };
    static Geometria geometria(int ancho, const QModelIndex& indice);

    int cantidad() const override;
    QString clave(int fila) const override;
    int alto(int fila, int ancho) const override;
    bool tocable(int /*fila*/) const override { return true; }
    void pintar(QPainter& p, int fila, const QRectF& caja, const ColumnaTarjetas::Estado& estado) const override;

private:
    const QAbstractItemModel* _filas;
};
