#pragma once

// The products screen's list: the Store's products as rows (data/lista_modelo.h) and the filter and sort
// of the screen over them. The lower-cased names and SKUs are kept per product object, so that each
// keystroke only compares; an edited product gets them made afresh when its texts changed.

#include "data/lista_modelo.h"
#include "screens/productos/productos_orden_modelo.h"
#include "screens/productos/productos_logica.h"

#include <QAbstractListModel>

#include <optional>
#include <vector>

struct ProductosRasgos {
    using Registro = Producto;
    enum Rol : int {
        rolSku = rolPropio, // QString
        rolStock,           // double
    };
    static QHash<int, QByteArray> roles();
    static QVariant dato(const Store& store, const Producto& p, int rol);
};
using ProductosModel = ListaModelo<ProductosRasgos>;

// The rows shown, in their order: the screen's search (name or SKU) and chips, sorted as chosen. The
// order by name is the one kept for the Store's products (productos_orden_modelo.h); another order sorts
// the products by it, equal ones in the Store's order. Any change of the rows resets them at once: the
// list lays itself out once instead of following thousands of scattered insertions and removals.
class ProductosFiltro : public FiltroDeProductos {
    Q_OBJECT
public:
    explicit ProductosFiltro(QObject* parent = nullptr);

    void setSourceModel(const ProductosModel* modelo);

    const productos::Filtros& filtros() const { return _filtros; }
    void setBusqueda(const QString& texto);
    void setCategoria(std::optional<QString> categoria);
    void setStockBajo(bool activo);
    void setTransito(bool activo);
    void setOrden(productos::Orden orden);

    std::shared_ptr<Producto> producto(const QModelIndex& indice) const;

    // The source's roles, for the product of the row.
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void reordenar() override;
    void ordenar();
    std::vector<int> filtradas() const override;

    const ProductosModel* _modelo = nullptr;
    productos::Filtros _filtros;
    QString _busquedaBaja;
};
