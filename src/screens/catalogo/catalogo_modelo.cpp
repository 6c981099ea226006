/*
 * Keeps the catalogue as lists of source row numbers: _orden holds them by name and _filas holds
 * those that pass the filter. A change of records rebuilds both, while a new search or category
 * only filters again. Readers go from a shown row through _filas to the product.
 */
#include "screens/catalogo/catalogo_modelo.h"

#include "screens/productos/productos_orden_modelo.h"

#include <algorithm>

QVariant CatalogoRasgos::dato(const Store&, const Producto& p, int rol)
{
    switch (rol) {
    case Qt::DisplayRole:
        return p.nombre;
    case rolBusqueda:
        // The line break stops a one-line search from matching across the two: "Pan" with SKU "A1"
        // is not found by "na1".
        return p.nombre.toLower() + u'\n' + p.sku.toLower();
    case rolSegmentos:
        return QStringList{};
    default:
        return {};
    }
}

FiltroCatalogo::FiltroCatalogo(QObject* parent) : FiltroDeProductos(parent) {}

void FiltroCatalogo::setSourceModel(const CatalogoModel* modelo)
{
    _modelo = modelo;
    _bajos.clear();
    seguir(modelo);
}

void FiltroCatalogo::reordenar()
{
    // The records come first, since the order and the filter both index into them.
    tomarRegistros(_modelo);
    _orden = productos::ordenPorNombre(_registros);
    _filas = filtradas();
}

void FiltroCatalogo::setBusqueda(const QString& texto)
{
    _busqueda = texto;
    const QString baja = texto.toLower();
    // Going from "pan" to "PAN" updates the typed text but leaves the rows alone.
    if (baja == _baja)
        return;
    _baja = baja;
    filtrar();
}

void FiltroCatalogo::setCategoria(std::optional<QString> categoria)
{
    if (categoria == _categoria)
        return;
    _categoria = std::move(categoria);
    filtrar();
}

std::vector<int> FiltroCatalogo::filtradas() const
{
    std::vector<int> r;
    r.reserve(_orden.size());
    // Walking the sorted order keeps the result sorted without comparing names again.
    for (int fila : _orden)
        if (const Producto* p = _registros[std::size_t(fila)]; p && acepta(*p))
            r.push_back(fila);
    return r;
}

std::shared_ptr<Producto> FiltroCatalogo::producto(const QModelIndex& indice) const
{
    if (!_modelo || !indice.isValid() || indice.model() != this || indice.row() >= int(_filas.size()))
        return nullptr;
    return _modelo->registro(_filas[std::size_t(indice.row())]);
}

QVariant FiltroCatalogo::data(const QModelIndex& indice, int rol) const
{
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Producto* p = _registros[std::size_t(_filas[std::size_t(indice.row())])];
    if (!p)
        return {};
    if (rol == Qt::DisplayRole)
        return p->nombre;
    if (rol == rolId)
        return p->id;
    return {};
}

bool FiltroCatalogo::acepta(const Producto& p) const
{
    if (!p.activo)
        return false;
    if (_categoria && p.cat != *_categoria)
        return false;
    if (_baja.isEmpty())
        return true;
    // Reached only with a search to match, after the cheaper tests have passed.
    const Bajos& b = bajos(p);
    return b.nombre.contains(_baja) || b.sku.contains(_baja);
}
