#pragma once

// One product of the selling catalogue painted as a card of the grid: photo, name on two lines, stock or
// sizes, price with its bolívares, the pack price and the struck regular price, and beside the price
// one of the three controls (stepper, "Agregar al carrito", "Elegir y agregar"). Photos come from
// CargaImagenes, decoded off the user-interface thread; a card shows the initial until its photo is
// there. The card reads the cart at every paint, so a cart step only repaints.

#include "screens/catalogo/catalogo_logica.h"
#include "theme/t_texto_pintado.h"
#include "widgets/foto.h"

#include <QStyledItemDelegate>

#include <memory>

class Carrito;
class FiltroCatalogo;
class Store;

class CatalogoDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CatalogoDelegate(Store& store, Carrito& carrito, const FiltroCatalogo& filtro, QObject* parent = nullptr);

    // The grid for a view `ancho` wide: as many columns as fit at the cards' minimum width, and the cell
    // each card takes (its card plus the gap).
    static int columnasPara(int ancho);
    static double altoTarjeta(double anchoTarjeta);
    void setAncho(int ancho);
    QSize celda() const { return _celda; }
    int columnas() const { return _columnas; }

    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;

    // Where the card of a cell stands, and its control (the stepper's whole box); in view coordinates.
    QRectF rectTarjeta(const QRect& celda) const;
    QRectF rectControl(const QRect& celda, catalogo::Control control) const;

Q_SIGNALS:
    // "Elegir y agregar" of the product with that id.
    void elegir(const QString& productoId);
    // Plus at the stepper's limit: the text to show.
    void limite(const QString& texto);
    // A card that cannot be sold was touched: why, to show.
    void motivo(const QString& texto);

protected:
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override;

private:
    Store& _store;
    Carrito& _carrito;
    const FiltroCatalogo& _filtro;
    FotoProducto::ColorCategoria _colores;
    int _ancho = 0;
    int _columnas = 1;
    QSize _celda{172, 300};
    double _anchoTarjeta = 160;
};
