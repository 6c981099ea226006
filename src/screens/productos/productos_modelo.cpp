/*
 * Filters and sorts the Store's products for the list in three steps: the source's records, the
 * source rows in the chosen order, and those of them that pass the filters. A change in the source
 * redoes all three through reordenar. A new search or chip redoes only the last step, and a new
 * sort order the last two. Rows of this model are positions in _filas, which hold source rows, so
 * each lookup translates one into the other.
 */
#include "screens/productos/productos_modelo.h"

#include "screens/productos/productos_orden_modelo.h"

#include <algorithm>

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

ProductosFiltro::ProductosFiltro(QObject* parent) : FiltroDeProductos(parent) {}

void ProductosFiltro::setSourceModel(const ProductosModel* modelo)
{
    // Set before seguir, which calls reordenar at once and so reads the new model. The lower-cased
    // texts are keyed by product address and belong to the old source.
    _modelo = modelo;
    _bajos.clear();
    seguir(modelo);
}

void ProductosFiltro::reordenar()
{
    tomarRegistros(_modelo);
    ordenar();
    // Assigned directly and not through filtrar: the base class already has a reset open around
    // this call, and filtrar would begin another inside it.
    _filas = filtradas();
}

void ProductosFiltro::ordenar()
{
    if (_filtros.orden == productos::Orden::nombre) {
        _orden = productos::ordenPorNombre(_registros);
        return;
    }
    _orden.resize(_registros.size());
    for (std::size_t i = 0; i < _orden.size(); ++i)
        _orden[i] = int(i);
    const productos::Orden orden = _filtros.orden;
    std::stable_sort(_orden.begin(), _orden.end(), [&](int a, int b) {
        const Producto* x = _registros[std::size_t(a)];
        const Producto* y = _registros[std::size_t(b)];
        // Rows without a record go last, and two of them compare as equal.
        if (!x || !y)
            return x && !y;
        return productos::antes(*x, *y, orden);
    });
}

std::vector<int> ProductosFiltro::filtradas() const
{
    std::vector<int> r;
    r.reserve(_orden.size());
    for (int fila : _orden) {
        const Producto* p = _registros[std::size_t(fila)];
        if (!p)
            continue;
        bool pasa;
        // Without a search the texts are not looked at, so none are lower-cased or stored.
        if (_busquedaBaja.isEmpty()) {
            pasa = productos::pasa(*p, QString(), QString(), _filtros, _busquedaBaja);
        } else {
            const Bajos& b = bajos(*p);
            pasa = productos::pasa(*p, b.nombre, b.sku, _filtros, _busquedaBaja);
        }
        if (pasa)
            r.push_back(fila);
    }
    return r;
}

void ProductosFiltro::setBusqueda(const QString& texto)
{
    if (texto == _filtros.busqueda)
        return;
    _filtros.busqueda = texto;
    _busquedaBaja = texto.toLower();
    filtrar();
}

void ProductosFiltro::setCategoria(std::optional<QString> categoria)
{
    _filtros.categoria = std::move(categoria);
    filtrar();
}

void ProductosFiltro::setStockBajo(bool activo)
{
    _filtros.stockBajo = activo;
    filtrar();
}

void ProductosFiltro::setTransito(bool activo)
{
    _filtros.transito = activo;
    filtrar();
}

void ProductosFiltro::setOrden(productos::Orden orden)
{
    if (orden == _filtros.orden)
        return;
    _filtros.orden = orden;
    // The order has to be remade first, because filtradas walks _orden.
    ordenar();
    filtrar();
}

std::shared_ptr<Producto> ProductosFiltro::producto(const QModelIndex& indice) const
{
    // An index from another model, or a row past the end, gives no product; callers check for
    // null.
    if (!_modelo || !indice.isValid() || indice.model() != this || indice.row() >= int(_filas.size()))
        return nullptr;
    return _modelo->registro(_filas[std::size_t(indice.row())]);
}

QVariant ProductosFiltro::data(const QModelIndex& indice, int rol) const
{
    if (!_modelo || !checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return _modelo->data(_modelo->index(_filas[std::size_t(indice.row())]), rol);
}

QHash<int, QByteArray> ProductosFiltro::roleNames() const
{
    return _modelo ? _modelo->roleNames() : QAbstractListModel::roleNames();
}
