#pragma once

// A list that grows: painted rows over a model, and in the list's place while the model has no rows, its
// empty state. The view scrolls by pixel and never sideways, selects nothing and paints no background of
// its own (the rows and the card under it do); its rows follow the theme. Rows are painted by a
// FilaDelegate; the notices, which paint a ground of their own, by a delegate of their own.

#include <QMargins>
#include <QSize>
#include <QStackedWidget>

#include <functional>

class QAbstractItemDelegate;
class QAbstractItemModel;
class QListView;
class QModelIndex;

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
        // The list as tall as all its rows, each as tall as this gives for the list's width (the sheet it
        // stands in scrolls, the list does not). The rows are measured again whenever they change, and the
        // list is then as tall as the page it shows, the rows or the empty state.
        std::function<int(int ancho, const QModelIndex& fila)> altoFila;
        // Enter, Return and Space on the current row tap it (`tocadaConTeclas`) and go no further; the
        // pointer's tap is the delegate's, which knows what part of its cell the row is.
        bool teclasTocan = false;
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

Q_SIGNALS:
    // With `teclasTocan`: the current row, as Enter, Return or Space taps it.
    void tocadaConTeclas(const QModelIndex& fila);

private:
    class Vista;
    class PaginaVacia;
    void actualizar();
    bool esLaPaginaVista(const QWidget* pagina) const { return currentWidget() == pagina; }

    QAbstractItemModel* _modelo;
    bool _ajustada;
    Vista* _lista;
    PaginaVacia* _vacio;
    QWidget* _paginaLista;
};
