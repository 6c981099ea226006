#include "screens/catalogo/catalogo_modelo.h"

QVariant CatalogoRasgos::dato(const Store&, const Producto& p, int rol)
{
    switch (rol) {
    case Qt::DisplayRole:
        return p.nombre;
    case rolBusqueda:
        return p.nombre.toLower() + u'\n' + p.sku.toLower();
    case rolSegmentos:
        return QStringList{};
    default:
        return {};
    }
}

FiltroCatalogo::FiltroCatalogo(QObject* parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
}

void FiltroCatalogo::setSourceModel(QAbstractItemModel* modelo)
{
    _modelo = dynamic_cast<const CatalogoModel*>(modelo);
    _bajos.clear();
    _registrosAlDia = false;
    // Connected before the proxy's own handlers, which filter and sort with these.
    if (modelo) {
        auto olvidar = [this] { _registrosAlDia = false; };
        connect(modelo, &QAbstractItemModel::rowsInserted, this, olvidar);
        connect(modelo, &QAbstractItemModel::rowsRemoved, this, olvidar);
        connect(modelo, &QAbstractItemModel::rowsMoved, this, olvidar);
        connect(modelo, &QAbstractItemModel::layoutChanged, this, olvidar);
        connect(modelo, &QAbstractItemModel::modelReset, this, olvidar);
        connect(modelo, &QAbstractItemModel::dataChanged, this, olvidar);
    }
    QSortFilterProxyModel::setSourceModel(modelo);
    sort(0);
}

void FiltroCatalogo::setBusqueda(const QString& texto)
{
    _busqueda = texto;
    const QString baja = texto.toLower();
    if (baja == _baja)
        return;
    _baja = baja;
    invalidateFilter();
}

void FiltroCatalogo::setCategoria(std::optional<QString> categoria)
{
    if (categoria == _categoria)
        return;
    _categoria = std::move(categoria);
    invalidateFilter();
}

std::shared_ptr<Producto> FiltroCatalogo::producto(const QModelIndex& indiceProxy) const
{
    if (!_modelo || !indiceProxy.isValid())
        return nullptr;
    return _modelo->registro(mapToSource(indiceProxy).row());
}

const FiltroCatalogo::Bajos& FiltroCatalogo::bajos(const Producto& p) const
{
    Bajos& b = _bajos[&p];
    // A product edited in place gets its lower-case texts again.
    if (b.nombreOrigen != p.nombre || b.nombre.isNull()) {
        b.nombreOrigen = p.nombre;
        b.nombre = p.nombre.toLower();
    }
    if (b.skuOrigen != p.sku || b.sku.isNull()) {
        b.skuOrigen = p.sku;
        b.sku = p.sku.toLower();
    }
    return b;
}

const Producto* FiltroCatalogo::registro(int fila) const
{
    if (!_registrosAlDia) {
        const int n = _modelo->rowCount();
        _registros.resize(std::size_t(n));
        for (int i = 0; i < n; ++i)
            _registros[std::size_t(i)] = _modelo->registro(i).get();
        _registrosAlDia = true;
    }
    return fila >= 0 && std::size_t(fila) < _registros.size() ? _registros[std::size_t(fila)] : nullptr;
}

bool FiltroCatalogo::filterAcceptsRow(int fila, const QModelIndex&) const
{
    if (!_modelo)
        return false;
    const Producto* p = registro(fila);
    if (!p || !p->activo)
        return false;
    if (_categoria && p->cat != *_categoria)
        return false;
    if (_baja.isEmpty())
        return true;
    const Bajos& b = bajos(*p);
    return b.nombre.contains(_baja) || b.sku.contains(_baja);
}

bool FiltroCatalogo::lessThan(const QModelIndex& a, const QModelIndex& b) const
{
    if (!_modelo)
        return a.row() < b.row();
    const Producto* pa = registro(a.row());
    const Producto* pb = registro(b.row());
    if (!pa || !pb)
        return a.row() < b.row();
    // Plain character-code order; equal names keep the Store's order.
    const int c = QString::compare(pa->nombre, pb->nombre, Qt::CaseSensitive);
    return c != 0 ? c < 0 : a.row() < b.row();
}
