#pragma once

// The products screen's list: the Store's products as rows (data/lista_modelo.h) and the filter and sort
// of the screen over them. The lower-cased names and SKUs are kept per product object, so that each
// keystroke only compares; an edited product gets them made afresh when its row is reported changed.

#include "data/filtro_lista.h"
#include "data/lista_modelo.h"
#include "screens/productos/productos_logica.h"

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

// The screen's own search (name or SKU) and chips; the base's search text and segments stay unset, so
// its test lets every row through.
class ProductosFiltro : public FiltroLista {
    Q_OBJECT
public:
    explicit ProductosFiltro(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* modelo) override;

    const productos::Filtros& filtros() const { return _filtros; }
    // Each applies at once, in one layout change.
    void setBusqueda(const QString& texto);
    void setCategoria(std::optional<QString> categoria);
    void setStockBajo(bool activo);
    void setTransito(bool activo);
    void setOrden(productos::Orden orden);

    std::shared_ptr<Producto> producto(const QModelIndex& indiceProxy) const;

protected:
    bool filterAcceptsRow(int fila, const QModelIndex& padre) const override;
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override;

private:
    struct Bajos {
        QString nombre;
        QString sku;
        QString nombreOrigen; // what they were made from
        QString skuOrigen;
    };
    const Bajos& bajos(const Producto& p) const;
    // The source rows' records without a reference count's traffic per comparison; made again after
    // any change of the source.
    const Producto* registro(int fila) const;

    const ProductosModel* _modelo = nullptr;
    productos::Filtros _filtros;
    QString _busquedaBaja;
    mutable QHash<const Producto*, Bajos> _bajos;
    mutable std::vector<const Producto*> _registros;
};
