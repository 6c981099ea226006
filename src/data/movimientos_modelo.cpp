/*
 * Serves a filtered snapshot of the Store's movements to a Qt view. The rows are computed in one
 * go and kept, and data() reads from that copy alone. A change in the Store therefore shows only
 * after recalcular(), which setFiltro() also goes through.
 */
#include "data/movimientos_modelo.h"

#include "data/store.h"

MovimientosModel::MovimientosModel(Store& store, QObject* parent) : QAbstractListModel(parent), _store(store)
{
    _filas = movimientos::filas(_store, _filtro);
}

int MovimientosModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_filas.size()); }

QVariant MovimientosModel::data(const QModelIndex& indice, int rol) const
{
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const movimientos::Fila& f = _filas[indice.row()];
    switch (rol) {
    case Qt::DisplayRole:
        return f.producto;
    case rolDetalle:
        return f.detalle;
    case rolCantidad:
        return f.cantidad;
    case rolTipo:
        return int(f.tipo);
    default:
        return {};
    }
}

QHash<int, QByteArray> MovimientosModel::roleNames() const
{
    QHash<int, QByteArray> r = QAbstractListModel::roleNames();
    r.insert(rolDetalle, "detalle");
    r.insert(rolCantidad, "cantidad");
    r.insert(rolTipo, "tipo");
    return r;
}

void MovimientosModel::setFiltro(std::optional<TipoMovimiento> filtro)
{
    _filtro = filtro;
    recalcular();
}

void MovimientosModel::recalcular()
{
    // The swap must sit between the two reset calls: views drop their indexes and ask for the row
    // count again.
    beginResetModel();
    _filas = movimientos::filas(_store, _filtro);
    endResetModel();
}
