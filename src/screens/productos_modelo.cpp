/*
 * Serves products to a list view: ProductosRasgos answers the roles of a list model, and a proxy
 * filters and sorts that model's rows. The proxy reads the product objects straight from its
 * source model rather than through the roles. The criteria sit in `_filtros`, and a setter that
 * changes one invalidates the proxy so that the rows are judged again.
 */
#include "screens/productos_modelo.h"

QHash<int, QByteArray> ProductosRasgos::roles()
{
    return {{rolSku, "sku"}, {rolStock, "stock"}};
}

QVariant ProductosRasgos::dato(const Store&, const Producto& p, int rol)
{
    switch (rol) {
    case Qt::DisplayRole:
        return p.nombre;
    case rolBusqueda:
        return p.nombre.toLower();
    case rolSku:
        return p.sku;
    case rolStock:
        return p.stock;
    default:
        return {};
    }
}

FiltroProductosPantalla::FiltroProductosPantalla(QObject* parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
}

void FiltroProductosPantalla::setSourceModel(QAbstractItemModel* modelo)
{
    // Set before the base call, which may already ask the filter about rows. With a source of
    // another type this is null: then all rows pass and keep their source order.
    _modelo = dynamic_cast<const ProductosModel*>(modelo);
    _bajos.clear();
    QSortFilterProxyModel::setSourceModel(modelo);
    if (modelo) {
        // Rows that went may leave their product's object to be freed and its address reused.
        connect(modelo, &QAbstractItemModel::rowsRemoved, this, [this] { _bajos.clear(); });
        // The proxy does not sort until it is given a column; from here on the dynamic sorting
        // keeps the order.
        sort(0);
    }
}

const FiltroProductosPantalla::Bajos& FiltroProductosPantalla::bajos(const Producto& p) const
{
    auto it = _bajos.find(&p);
    // The address alone does not prove the entry current: a product renamed from "Café" to "Té"
    // keeps its address, so the original texts are compared and the entry rebuilt.
    if (it == _bajos.end() || it->nombreOrigen != p.nombre || it->skuOrigen != p.sku)
        it = _bajos.insert(&p, Bajos{p.nombre.toLower(), p.sku.toLower(), p.nombre, p.sku});
    return *it;
}

void FiltroProductosPantalla::setBusqueda(const QString& texto)
{
    if (texto == _filtros.busqueda)
        return;
    _filtros.busqueda = texto;
    _busquedaBaja = texto.toLower();
    invalidateFilter();
}

void FiltroProductosPantalla::setCategoria(std::optional<QString> categoria)
{
    _filtros.categoria = std::move(categoria);
    invalidateFilter();
}

void FiltroProductosPantalla::setStockBajo(bool activo)
{
    _filtros.stockBajo = activo;
    invalidateFilter();
}

void FiltroProductosPantalla::setTransito(bool activo)
{
    _filtros.transito = activo;
    invalidateFilter();
}

void FiltroProductosPantalla::setOrden(productos::Orden orden)
{
    if (orden == _filtros.orden)
        return;
    _filtros.orden = orden;
    // Column and direction stay the same and only lessThan changes its answers, so the old order
    // has to be discarded explicitly.
    invalidate();
    sort(0);
}

std::shared_ptr<Producto> FiltroProductosPantalla::producto(const QModelIndex& indiceProxy) const
{
    if (!_modelo || !indiceProxy.isValid())
        return nullptr;
    return _modelo->registro(mapToSource(indiceProxy).row());
}

bool FiltroProductosPantalla::filterAcceptsRow(int fila, const QModelIndex&) const
{
    if (!_modelo)
        return true;
    const auto p = _modelo->registro(fila);
    if (!p)
        return false;
    const Bajos& b = bajos(*p);
    return productos::pasa(*p, b.nombre, b.sku, _filtros, _busquedaBaja);
}

// Both indexes belong to the source model, so their rows go to `registro` without mapping.
bool FiltroProductosPantalla::lessThan(const QModelIndex& a, const QModelIndex& b) const
{
    if (!_modelo)
        return a.row() < b.row();
    const auto x = _modelo->registro(a.row());
    const auto y = _modelo->registro(b.row());
    if (!x || !y)
        return a.row() < b.row();
    return productos::antes(*x, *y, _filtros.orden);
}
