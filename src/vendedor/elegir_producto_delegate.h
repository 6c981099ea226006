#pragma once

// One row of the product chooser, painted: the photo, the name on at most two lines, the stock or
// sizes line, and either the price with a plus badge or the unit and pack buttons. A tap on a pack
// button chooses that presentation; a tap anywhere else chooses the product as units.

#include "theme/t_texto_pintado.h"
#include "widgets/fila_delegate.h"
#include "widgets/foto.h"

#include <QHash>

#include <memory>

struct Cliente;
class ProductosElegiblesModel;
class Tasa;

class ProductoFilaDelegate : public FilaDelegate {
    Q_OBJECT
public:
    // The bolívar lines at `tasa`, the rate the chooser follows.
    ProductoFilaDelegate(std::shared_ptr<const Cliente> cliente, bool paraCompra, FotoProducto::ColorCategoria colores,
                         const Tasa& tasa, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;

    // Where a row's parts go inside its content rectangle (the row less the side spacing).
    struct Geometria {
        QRectF foto;
        QRectF texto;
        QRectF precio; // price, bolívar line and badge; empty for a row with pack buttons
        QRectF botonUnidad;
        QRectF botonBulto;
    };
    static Geometria geometria(const QRectF& contenido, bool conBultos, double anchoPrecio);

Q_SIGNALS:
    // A row was tapped: on its pack button (`bulto`) or anywhere else.
    void elegido(const QModelIndex& indice, bool bulto);

protected:
    void pintarFila(QPainter& p, const Fila& fila, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;

private:
    double anchoPrecio(const Producto& producto) const;
    const Producto* productoDe(const QModelIndex& indice) const;

    std::shared_ptr<const Cliente> _cliente;
    bool _paraCompra;
    FotoProducto::ColorCategoria _colores;
    const Tasa& _tasa;
    // A row's cut lines, kept per product: a scroll or a hover paints the same rows again. A line is cut
    // again when its text or its width changes, so a record made where another was finds nothing stale.
    struct LineasFila {
        LineaCortada restoNombre, linea, unidad, bulto;
    };
    mutable QHash<const Producto*, LineasFila> _lineas;
};
