/*
 * Holds the offered products with their folded name and sku, and filters them by search and
 * category. The model folds once on construction and the filter folds the search once per change,
 * so accepting a row is just a substring test. The filter reads the model directly when that is
 * its immediate source, and otherwise goes through the roles.
 */
#include "vendedor/elegir_producto_modelo.h"

#include "vendedor/elegir_producto_logica.h"

ProductosElegiblesModel::ProductosElegiblesModel(Lista<Producto> productos, bool paraCompra, QObject* parent)
    : QAbstractListModel(parent), _paraCompra(paraCompra)
{
    _filas.reserve(productos.size());
    // Null products are dropped here, so the other methods can use each row's product unchecked.
    // Row numbers therefore count the kept products, not the positions in the list received.
    for (auto& p : productos)
        if (p)
            _filas.push_back({p, elegir::_normalizar(p->nombre), elegir::_normalizar(p->sku)});
}

int ProductosElegiblesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_filas.size());
}

QVariant ProductosElegiblesModel::data(const QModelIndex& indice, int rol) const
{
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Fila& f = _filas[std::size_t(indice.row())];
    switch (rol) {
    case Qt::DisplayRole:
        return f.producto->nombre;
    case rolId:
        return f.producto->id;
    case rolBusqueda:
        // The line break keeps a search from matching across the end of the name and the start of
        // the sku. The filter splits at the same character.
        return f.nombre + u'\n' + f.sku;
    case rolSegmentos:
        return QStringList{};
    case rolCategoria:
        return f.producto->cat;
    case rolConBultos:
        return elegir::filaConBultos(*f.producto, _paraCompra);
    default:
        return {};
    }
}

QHash<int, QByteArray> ProductosElegiblesModel::roleNames() const
{
    QHash<int, QByteArray> r = QAbstractListModel::roleNames();
    r.insert(rolId, "id");
    r.insert(rolBusqueda, "busqueda");
    r.insert(rolSegmentos, "segmentos");
    r.insert(rolCategoria, "categoria");
    r.insert(rolConBultos, "conBultos");
    return r;
}

ProductosElegiblesFiltro::ProductosElegiblesFiltro(QObject* parent) : FiltroLista(parent) {}

void ProductosElegiblesFiltro::setSourceModel(QAbstractItemModel* modelo)
{
    // Set before the base class takes the model, so that any filtering from then on already reads
    // the new rows. A model of another type leaves it null and selects the path through roles.
    _modelo = qobject_cast<const ProductosElegiblesModel*>(modelo);
    FiltroLista::setSourceModel(modelo);
}

void ProductosElegiblesFiltro::setBusqueda(const QString& texto)
{
    _busqueda = texto;
    const QString n = elegir::_normalizar(texto);
    // The typed text is stored even when the folded one is unchanged: going from "pan" to "Pan "
    // updates `busqueda()` without filtering again.
    if (n == _normalizada)
        return;
    _normalizada = n;
    reaplicar();
}

void ProductosElegiblesFiltro::setCategoria(std::optional<QString> categoria)
{
    // No category and an empty category id are different values: the first lets every row through,
    // the second only products whose category is empty.
    if (categoria == _categoria)
        return;
    _categoria = std::move(categoria);
    reaplicar();
}

void ProductosElegiblesFiltro::reaplicar() { invalidate(); }

bool ProductosElegiblesFiltro::filterAcceptsRow(int fila, const QModelIndex& padre) const
{
    if (_modelo) {
        // Straight from the rows: no index or variant per row and keystroke.
        const auto& p = _modelo->producto(fila);
        if (_categoria && p->cat != *_categoria)
            return false;
        if (!_normalizada.isEmpty() && !_modelo->nombreNormalizado(fila).contains(_normalizada)
            && !_modelo->skuNormalizado(fila).contains(_normalizada))
            return false;
        // Passing both tests is not enough; the base filter still has the last word.
        return FiltroLista::filterAcceptsRow(fila, padre);
    }
    const QModelIndex i = sourceModel()->index(fila, 0, padre);
    if (_categoria && i.data(ProductosElegiblesModel::rolCategoria).toString() != *_categoria)
        return false;
    if (!_normalizada.isEmpty()) {
        const QStringList partes = i.data(rolBusqueda).toString().split(u'\n');
        bool hay = false;
        for (const QString& parte : partes)
            hay = hay || parte.contains(_normalizada);
        if (!hay)
            return false;
    }
    return FiltroLista::filterAcceptsRow(fila, padre);
}
