#pragma once

// One product painted as a row of the wide table (photo, name and SKU, category, cost, price, margin,
// stock cell, menu button) or as the compact layout's card. Photos come from CargaImagenes, decoded off
// the user-interface thread and kept there; a row shows the initial until its photo is ready and the
// list repaints when it arrives.

#include "widgets/fila_delegate.h"
#include "widgets/foto.h"

#include <optional>

class Store;
class Tasa;
struct Producto;
namespace productos {
struct TextosFila;
}

class ProductosDelegate : public FilaDelegate {
    Q_OBJECT
public:
    // The bolívar lines at `tasa`, the rate the screen follows.
    ProductosDelegate(Store& store, const Tasa& tasa, QObject* parent = nullptr);

    void setCompacto(bool compacto);
    bool compacto() const { return _compacto; }

    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;

    // The table's columns inside a row's content rectangle: 4 : 2 : 2 : 2 : 2 : 3 and the menu's 48.
    static QList<QRectF> columnas(const QRectF& contenido);
    // Where the menu button of a row is, in the row's rectangle.
    QRectF rectMenu(const QRect& fila) const;

Q_SIGNALS:
    // The menu button of a row was pressed; `donde` is the global point to open the menu at.
    void menuPedido(const QModelIndex& indice, const QPoint& donde);
    // A row was tapped anywhere but on its menu button.
    void tocado(const QModelIndex& indice);

protected:
    void pintarFila(QPainter& p, const Fila& fila, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;
    // A name cut with "…" shows whole as the row's tooltip.
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override;

private:
    void pintarTabla(QPainter& p, const Fila& fila, const Producto& producto) const;
    void pintarTarjeta(QPainter& p, const Fila& fila, const Producto& producto) const;
    void pintarMiniatura(QPainter& p, const QRectF& area, const Producto& producto) const;
    void pintarStock(QPainter& p, const QRectF& area, const TPalette& pal, const Producto& producto,
                     productos::TextosFila& textos) const;
    // The margin's pill; without a margin (a bolívar price while no rate is known) it reads "Sin tasa".
    void pintarPill(QPainter& p, const QRectF& area, const TPalette& pal, std::optional<double> margen,
                    Qt::Alignment al, productos::TextosFila& textos) const;

    Store& _store;
    const Tasa& _tasa;
    FotoProducto::ColorCategoria _colores;
    bool _compacto = false;
};
