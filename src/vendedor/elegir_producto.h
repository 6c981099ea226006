#pragma once

// The product chooser: a searchable list of the products the caller offers, with category chips, in a
// sheet (a dialog on a wide window). It returns the product and whether its pack was chosen, and
// changes no data.

#include "data/models.h"

#include <QMetaType>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class ProductosElegiblesFiltro;
class ProductosElegiblesModel;
class ProductoFilaDelegate;
class ListaConVacio;
class QListView;
class QPushButton;
class SearchBox;
class Store;
class Tasa;
class TEtiqueta;

struct ProductoElegido {
    std::shared_ptr<Producto> producto;
    bool bulto = false;
};
Q_DECLARE_METATYPE(ProductoElegido)

struct OpcionesElegirProducto {
    // Prices are this client's (wholesale or not); none: retail.
    std::shared_ptr<const Cliente> cliente{};
    // Rows show the cost and never the pack buttons.
    bool paraCompra = false;
    // Where the categories and their colours come from.
    Store& store;
    // The bolívar lines follow its changes.
    Tasa& tasa;
};

// Opens "Agregar producto" over `productos`, in the order given. None when it is closed without a
// choice.
QCoro::Task<std::optional<ProductoElegido>> elegirProducto(QWidget* contexto, Lista<Producto> productos,
                                                           OpcionesElegirProducto opciones);

// The sheet's body: the search field, the chips and the list.
class SelectorProductos : public QWidget {
    Q_OBJECT
public:
    SelectorProductos(Lista<Producto> productos, Store& store, Tasa& tasa, std::shared_ptr<const Cliente> cliente,
                      bool paraCompra, QWidget* parent = nullptr);

    SearchBox* buscador() const { return _buscador; }
    QListView* lista() const { return _lista; }
    ProductosElegiblesFiltro* filtro() const { return _filtro; }
    // The chips' buttons, "Todos" first; empty when there are no chips.
    const QList<QPushButton*>& chips() const { return _chips; }
    // The line shown instead of the rows; empty while rows are shown.
    QString textoVacio() const;

Q_SIGNALS:
    void elegido(const ProductoElegido& eleccion);

private:
    void elegirCategoria(int chip);
    void actualizarVacio();

    Lista<Categoria> _categorias;
    SearchBox* _buscador = nullptr;
    QAction* _borrar = nullptr;
    QList<QPushButton*> _chips;
    ProductosElegiblesModel* _modelo = nullptr;
    ProductosElegiblesFiltro* _filtro = nullptr;
    ProductoFilaDelegate* _delegate = nullptr;
    QListView* _lista = nullptr;
    TEtiqueta* _vacio = nullptr;
    ListaConVacio* _pila = nullptr;
};
