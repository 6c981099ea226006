#pragma once

// The base of every list row delegate: the row's background for its state (plain, under the pointer,
// selected) and the divider under it come from the palette here, so that a kind's delegate paints only
// its own content, in the rectangle it is given (FotoProducto::pintar draws a photo into it the same
// way). A view that uses one calls repintarConTema on its viewport so rows follow the theme.

#include <QStyledItemDelegate>

struct TPalette;

class FilaDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit FilaDelegate(QObject* parent = nullptr);

    // Logical pixels: the row's height and the inner spacing left and right of its content.
    int altoFila = 64;
    int margenLateral = 16;

    void paint(QPainter* painter, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const final;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;

    // What the kind's painter is given.
    struct Fila {
        QRectF contenido;       // the row less the inner spacing
        const TPalette& paleta; // of the view's window, mid-blend during a theme change
        bool seleccionada = false;
        bool encima = false; // under the pointer
    };

    // The background a row of that state gets.
    static QColor fondoDe(const TPalette& paleta, bool seleccionada, bool encima);

protected:
    virtual void pintarFila(QPainter& p, const Fila& fila, const QModelIndex& indice) const = 0;
};
