#pragma once

// The selling catalogue's list: the Store's products as rows (data/lista_modelo.h), and over them the
// catalogue's filter (active, the chosen category, the search in lower case) sorted by name. The order
// by name is kept between changes of the Store's list (and between filters: the section opened again;
// productos_orden_modelo.h): a change sorts only the products it renamed or brought, and the lower-cased
// names and SKUs are kept per product, so that a keystroke or a chip only compares and walks that order
// once.

#include "data/lista_modelo.h"
#include "screens/productos/productos_orden_modelo.h"

#include <QAbstractListModel>

#include <optional>
#include <vector>

struct CatalogoRasgos {
    using Registro = Producto;
    static QHash<int, QByteArray> roles() { return {}; }
    static QVariant dato(const Store& store, const Producto& p, int rol);
};
using CatalogoModel = ListaModelo<CatalogoRasgos>;

// The rows shown, in their order. A new filter resets the rows at once: the view lays the grid out once
// instead of following thousands of scattered insertions and removals, each placed by a comparison.
class FiltroCatalogo : public FiltroDeProductos {
    Q_OBJECT
public:
    explicit FiltroCatalogo(QObject* parent = nullptr);

    void setSourceModel(const CatalogoModel* modelo);

    // The search as typed; it is compared in lower case, untrimmed.
    void setBusqueda(const QString& texto);
    QString busqueda() const { return _busqueda; }
    // None: every category.
    void setCategoria(std::optional<QString> categoria);
    std::optional<QString> categoria() const { return _categoria; }

    std::shared_ptr<Producto> producto(const QModelIndex& indice) const;

    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;

private:
    bool acepta(const Producto& p) const;
    void reordenar() override;
    std::vector<int> filtradas() const override;

    const CatalogoModel* _modelo = nullptr;
    QString _busqueda;
    QString _baja;
    std::optional<QString> _categoria;
};
