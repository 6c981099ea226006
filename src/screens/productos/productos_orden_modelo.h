#pragma once

// The Store's products in order of name, as the products screen and the selling catalogue list them. The
// order last worked out is kept between calls, for both screens: a screen opened again, or a notice that
// left the names as they were (most notices: a sale changes stock, not names), finds it instead of
// sorting every product again, and a notice that renamed or added a few sorts only those.

#include <QAbstractListModel>
#include <QHash>
#include <QString>

#include <vector>

struct Producto;

// A list model over the products screen's or the catalogue's model: the source's records, their order and
// the rows the filter lets through, with each product's lower-case name and SKU kept for the search. It
// follows every change of the source as one reset, opened before the source changes and closed after,
// with `reordenar` in between: the rows it keeps are source rows, which mean nothing while the source
// changes.
class FiltroDeProductos : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& padre = {}) const override;

protected:
    struct Bajos {
        QString nombre;
        QString sku;
        QString nombreOrigen; // what they were made from
        QString skuOrigen;
    };

    // Follows `fuente` from now on, and no longer the one before, and takes its rows at once.
    void seguir(const QAbstractItemModel* fuente);
    // The source changed: its records and their order again, then the rows.
    virtual void reordenar() = 0;
    // The source rows the filter lets through, in the kept order.
    virtual std::vector<int> filtradas() const = 0;
    // The filter changed: the rows again, and a reset only if they are not the same.
    void filtrar();
    // The source's records as they are now.
    template<class Modelo>
    void tomarRegistros(const Modelo* modelo)
    {
        const int n = modelo ? modelo->rowCount() : 0;
        // Products that went leave their texts behind; a reload of the workspace would keep them all.
        if (_bajos.size() > 2 * n + 256)
            _bajos.clear();
        _registros.resize(std::size_t(n));
        for (int i = 0; i < n; ++i)
            _registros[std::size_t(i)] = modelo->registro(i).get();
    }
    // The product's lower-case texts; a product edited in place gets them again.
    const Bajos& bajos(const Producto& p) const;

    // The source rows' records, without a reference count's traffic per comparison.
    std::vector<const Producto*> _registros;
    // Source rows in the chosen order.
    std::vector<int> _orden;
    // The source rows shown, in that order.
    std::vector<int> _filas;
    mutable QHash<const Producto*, Bajos> _bajos;

private:
    const QAbstractItemModel* _fuente = nullptr;
    bool _reiniciando = false;
};

namespace productos {

// The rows of `registros` by name in plain character-code order, equal names in their order there, rows
// without a record last.
std::vector<int> ordenPorNombre(const std::vector<const Producto*>& registros);

} // namespace productos
