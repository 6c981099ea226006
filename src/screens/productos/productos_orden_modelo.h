#pragma once

// The Store's products in order of name, as the products screen and the selling catalogue list them. The
// order last worked out is kept between calls, for both screens: a screen opened again, or a notice that
// left the names as they were (most notices: a sale changes stock, not names), finds it instead of
// sorting every product again, and a notice that renamed or added a few sorts only those.

#include <QAbstractListModel>

#include <vector>

struct Producto;

// A list model over the products screen's or the catalogue's model that follows every change of it as
// one reset, opened before the source changes and closed after, with `reordenar` in between: the rows it
// keeps are source rows, which mean nothing while the source changes.
class FiltroDeProductos : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // Follows `fuente` from now on, and no longer the one before, and takes its rows at once.
    void seguir(const QAbstractItemModel* fuente);
    // The source changed: its records and their order again, then the rows.
    virtual void reordenar() = 0;

private:
    const QAbstractItemModel* _fuente = nullptr;
    bool _reiniciando = false;
};

namespace productos {

// The rows of `registros` by name in plain character-code order, equal names in their order there, rows
// without a record last.
std::vector<int> ordenPorNombre(const std::vector<const Producto*>& registros);

} // namespace productos
