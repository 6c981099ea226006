#include "screens/productos/productos_modelo.h"

QHash<int, QByteArray> ProductosRasgos::roles() { return {{rolSku, "sku"}, {rolStock, "stock"}}; }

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

ProductosFiltro::ProductosFiltro(QObject* parent) : FiltroLista(parent) { setDynamicSortFilter(true); }

void ProductosFiltro::setSourceModel(QAbstractItemModel* modelo)
{
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    _modelo = dynamic_cast<const ProductosModel*>(modelo);
    _bajos.clear();
    _registros.clear();
    if (modelo) {
        // Connected before the proxy's own handlers, so that its filter and sort read the new rows.
        auto olvidar = [this] { _registros.clear(); };
        connect(modelo, &QAbstractItemModel::rowsAboutToBeInserted, this, olvidar);
        connect(modelo, &QAbstractItemModel::rowsInserted, this, olvidar);
        connect(modelo, &QAbstractItemModel::rowsAboutToBeRemoved, this, olvidar);
        // Rows that went may leave their product's object to be freed and its address reused.
        connect(modelo, &QAbstractItemModel::rowsRemoved, this, [this] {
            _registros.clear();
            _bajos.clear();
        });
        connect(modelo, &QAbstractItemModel::layoutAboutToBeChanged, this, olvidar);
        connect(modelo, &QAbstractItemModel::layoutChanged, this, olvidar);
        connect(modelo, &QAbstractItemModel::modelAboutToBeReset, this, olvidar);
        connect(modelo, &QAbstractItemModel::modelReset, this, olvidar);
        connect(modelo, &QAbstractItemModel::dataChanged, this, olvidar);
    }
    FiltroLista::setSourceModel(modelo);
    if (modelo)
        sort(0);
}

const ProductosFiltro::Bajos& ProductosFiltro::bajos(const Producto& p) const
{
    auto it = _bajos.find(&p);
    if (it == _bajos.end() || it->nombreOrigen != p.nombre || it->skuOrigen != p.sku)
        it = _bajos.insert(&p, Bajos{p.nombre.toLower(), p.sku.toLower(), p.nombre, p.sku});
    return *it;
}

void ProductosFiltro::setBusqueda(const QString& texto)
{
    if (texto == _filtros.busqueda)
        return;
    _filtros.busqueda = texto;
    _busquedaBaja = texto.toLower();
    invalidateFilter();
}

void ProductosFiltro::setCategoria(std::optional<QString> categoria)
{
    _filtros.categoria = std::move(categoria);
    invalidateFilter();
}

void ProductosFiltro::setStockBajo(bool activo)
{
    _filtros.stockBajo = activo;
    invalidateFilter();
}

void ProductosFiltro::setTransito(bool activo)
{
    _filtros.transito = activo;
    invalidateFilter();
}

void ProductosFiltro::setOrden(productos::Orden orden)
{
    if (orden == _filtros.orden)
        return;
    _filtros.orden = orden;
    invalidate();
    sort(0);
}

std::shared_ptr<Producto> ProductosFiltro::producto(const QModelIndex& indiceProxy) const
{
    if (!_modelo || !indiceProxy.isValid())
        return nullptr;
    return _modelo->registro(mapToSource(indiceProxy).row());
}

const Producto* ProductosFiltro::registro(int fila) const
{
    if (!_modelo)
        return nullptr;
    if (_registros.size() != std::size_t(_modelo->rowCount())) {
        _registros.resize(std::size_t(_modelo->rowCount()));
        for (std::size_t i = 0; i < _registros.size(); ++i)
            _registros[i] = _modelo->registro(int(i)).get();
    }
    return fila >= 0 && std::size_t(fila) < _registros.size() ? _registros[std::size_t(fila)] : nullptr;
}

bool ProductosFiltro::filterAcceptsRow(int fila, const QModelIndex& padre) const
{
    if (!_modelo)
        return FiltroLista::filterAcceptsRow(fila, padre);
    const Producto* p = registro(fila);
    if (!p)
        return false;
    bool pasa;
    if (_busquedaBaja.isEmpty()) {
        pasa = productos::pasa(*p, QString(), QString(), _filtros, _busquedaBaja);
    } else {
        const Bajos& b = bajos(*p);
        pasa = productos::pasa(*p, b.nombre, b.sku, _filtros, _busquedaBaja);
    }
    return pasa && FiltroLista::filterAcceptsRow(fila, padre);
}

bool ProductosFiltro::lessThan(const QModelIndex& a, const QModelIndex& b) const
{
    if (!_modelo)
        return a.row() < b.row();
    const Producto* x = registro(a.row());
    const Producto* y = registro(b.row());
    if (!x || !y)
        return a.row() < b.row();
    return productos::antes(*x, *y, _filtros.orden);
}
