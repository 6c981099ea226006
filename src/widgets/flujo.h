#pragma once

// Two layouts Qt lacks: a flow that wraps its items into rows (action buttons, chips) and the responsive
// grid of equal-width tiles. Both trade height for width, so parents size them with heightForWidth.

#include <QLayout>
#include <QList>

// What both keep alike: their items in a plain list, no margins, and one function that places the items
// in a rectangle (or only measures the height that takes), behind both the geometry and heightForWidth.
class ListaLayout : public QLayout {
public:
    explicit ListaLayout(QWidget* parent);
    ~ListaLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem* itemAt(int i) const override;
    QLayoutItem* takeAt(int i) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    void setGeometry(const QRect& r) override;

protected:
    // Places the items in `r` when `aplicar`; the height they take at that width either way.
    virtual int colocar(const QRect& r, bool aplicar) const = 0;
    // The items that take room (hidden widgets do not).
    QList<QLayoutItem*> visibles() const;

    QList<QLayoutItem*> _items;
};

// Items left to right, wrapping into a new row when the next one does not fit; each row's items are
// centred on the row's height. An item that expands sideways takes a whole row of its own.
class FlujoLayout : public ListaLayout {
public:
    explicit FlujoLayout(QWidget* parent = nullptr, int espacioH = 10, int espacioV = 10);

    void setEspacios(int horizontal, int vertical);
    int espacioH() const { return _espacioH; }
    int espacioV() const { return _espacioV; }

    Qt::Orientations expandingDirections() const override { return {}; }
    QSize minimumSize() const override;
    // All items on one row.
    QSize sizeHint() const override;

private:
    int colocar(const QRect& r, bool aplicar) const override;

    int _espacioH;
    int _espacioV;
};

// Columns of a responsive grid: how many tiles of `anchoMinimo` fit in `ancho`, kept between 1 and the
// number of tiles (0 when there are none).
int columnasRejilla(double ancho, double anchoMinimo, int tiles);
// The width each tile gets with that many columns.
double anchoCeldaRejilla(double ancho, int columnas, double espacio);

// Rows of equal-width tiles; each tile keeps its own height at the top of its row, or, with a common
// height, takes its row's tallest (figure tiles side by side read as one band).
class RejillaLayout : public ListaLayout {
public:
    RejillaLayout(double anchoMinimo, double espacio, QWidget* parent = nullptr);
    void setAltoComun(bool comun);

    double anchoMinimo() const { return _anchoMinimo; }
    double espacio() const { return _espacio; }
    // Columns at the current width (for tests and callers that want to know).
    int columnas() const { return _columnas; }

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize minimumSize() const override;
    QSize sizeHint() const override;

private:
    int colocar(const QRect& r, bool aplicar) const override;

    double _anchoMinimo;
    double _espacio;
    bool _altoComun = false;
    mutable int _columnas = 0;
};
