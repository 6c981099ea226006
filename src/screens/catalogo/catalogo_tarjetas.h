#pragma once

// The products of the selling catalogue painted as the cards of a grid: photo, name on two lines, stock
// or sizes, price with its bolívares, the pack price and the struck regular price, and beside the price
// one of the three controls (stepper, "Agregar al carrito", "Elegir y agregar"), which are the card's
// painted buttons. Photos come from CargaImagenes, decoded off the user-interface thread; a card shows
// the initial until its photo is there. The card reads the cart at every paint, so a cart step only
// repaints.

#include "screens/catalogo/catalogo_logica.h"
#include "widgets/columna_tarjetas.h"
#include "widgets/foto.h"

#include <QObject>

#include <memory>

class Carrito;
class FiltroCatalogo;
class Store;
class Tasa;

class CatalogoPintor : public QObject, public ColumnaTarjetas::Pintor {
    Q_OBJECT
public:
    // The rows are the filter's, in its order.
    CatalogoPintor(Store& store, Carrito& carrito, const Tasa& tasa, const FiltroCatalogo& filtro,
                   QObject* parent = nullptr);

    // The grid for a view `ancho` wide: as many columns as fit at the cards' minimum width, each card
    // this wide and this tall.
    static int columnasPara(int ancho);
    static double anchoTarjeta(int ancho);
    static double altoTarjeta(double anchoTarjeta);

    // Shows the grid the cards are painted in (it says how wide the cards are).
    void setVista(const ColumnaTarjetas* vista) { _vista = vista; }

    int cantidad() const override;
    QString clave(int fila) const override;
    int columnas(int ancho) const override;
    int alto(int fila, int ancho) const override;
    bool tocable(int fila) const override;
    std::vector<QRectF> botones(int fila, int ancho) const override;
    void pintar(QPainter& p, int fila, const QRectF& caja, const ColumnaTarjetas::Estado& estado) const override;

    // Where a card stands in the view, and its control (the stepper's whole box), in the view's
    // coordinates.
    QRectF rectTarjeta(int fila) const;
    QRectF rectControl(int fila, catalogo::Control control) const;
    // The control's help, or the whole name of a card whose name was cut.
    QString ayuda(int fila, const QPointF& punto, int ancho) const override;

    // The view's taps: a card that cannot be sold, and a control.
    void tocar(int fila);
    void pulsar(int fila, int boton);

Q_SIGNALS:
    // "Elegir y agregar" of the product with that id.
    void elegir(const QString& productoId);
    // Plus at the stepper's limit: the text to show.
    void limite(const QString& texto);
    // A card that cannot be sold was touched: why, to show.
    void motivo(const QString& texto);

private:
    std::shared_ptr<Producto> producto(int fila) const;
    // The card's left edge in the view, where the cards share the width with equal gaps.
    double izquierda(int fila) const;

    Store& _store;
    Carrito& _carrito;
    const Tasa& _tasa;
    const FiltroCatalogo& _filtro;
    const ColumnaTarjetas* _vista = nullptr;
    FotoProducto::ColorCategoria _colores;
    // The width the view measures its heights at: a card's height is the grid's, not its rounded width's.
    mutable int _anchoMedido = 0;
};
