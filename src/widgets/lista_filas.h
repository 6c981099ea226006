#pragma once

// A list that grows: painted rows over a model, and in the list's place while the model has no rows, its
// empty state. The view scrolls by pixel and never sideways, selects nothing and paints no background of
// its own (the rows and the card under it do); its rows follow the theme. Rows are painted by a
// FilaDelegate.

#include <QMargins>
#include <QSize>
#include <QStackedWidget>

class QAbstractItemDelegate;
class QAbstractItemModel;
class QListView;

class ListaConVacio : public QStackedWidget {
    Q_OBJECT
public:
    struct Opciones {
        // Rows that react to the pointer (the delegate shades the row under it).
        bool tocable = false;
        // Every row as high as the first: the view lays out long lists without asking each row.
        bool filasIguales = true;
        // Around the empty state, which stands at the top with the rest left empty.
        QMargins margenVacio;
    };

    // The list is named `nombre` (tests find it by that name); `vacio` becomes the empty state's child.
    ListaConVacio(const QString& nombre, QAbstractItemModel* modelo, QAbstractItemDelegate* delegate, QWidget* vacio,
                  Opciones opciones, QWidget* parent = nullptr);

    QListView* lista() const;
    bool muestraVacio() const;

    // For a list framed by a widget of its own (a header above the rows): `marco`, which already holds
    // the list, is shown in its place.
    void ponerMarco(QWidget* marco);

    // The rows' height changed (the delegate's layout): a list in sight lays them out again at once, a
    // hidden one once it is shown or asked where a row is.
    void medirDeNuevo();

    // Room kept under the last row, for a bar that floats over the list's foot.
    void setMargenInferior(int margen);
    // The height of all the rows and the room kept under them, whether or not they fit in sight.
    int altoContenido() const;

private:
    class Vista;
    class PaginaVacia;
    void actualizar();

    QAbstractItemModel* _modelo;
    Vista* _lista;
    PaginaVacia* _vacio;
    QWidget* _paginaLista;
};
