#pragma once

// The movements list: one row per movement that passes the kind filter, in the Store's order. Movements
// carry no id, so the rows are made afresh (a reset) when the screen recomputes.

#include "screens/movimientos/movimientos_logica.h"

#include <QAbstractListModel>

class MovimientosModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol : int {
        rolDetalle = Qt::UserRole + 16, // QString
        rolCantidad,                    // QString, with its sign
        rolTipo,                        // int, TipoMovimiento
    };

    explicit MovimientosModel(Store& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    std::optional<TipoMovimiento> filtro() const { return _filtro; }
    void setFiltro(std::optional<TipoMovimiento> filtro);
    // Reads the Store again.
    void recalcular();

private:
    Store& _store;
    std::optional<TipoMovimiento> _filtro;
    QList<movimientos::Fila> _filas;
};
