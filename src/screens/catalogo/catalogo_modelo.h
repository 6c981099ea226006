#pragma once

// The selling catalogue's list: the Store's products as rows (data/lista_modelo.h), and over them the
// catalogue's filter (active, the chosen category, the search in lower case) sorted by name. The
// lower-cased names and SKUs are kept per product, so that a keystroke only compares.

#include "data/lista_modelo.h"

#include <QSortFilterProxyModel>

#include <optional>

struct CatalogoRasgos {
    using Registro = Producto;
    static QHash<int, QByteArray> roles() { return {}; }
    static QVariant dato(const Store& store, const Producto& p, int rol);
};
using CatalogoModel = ListaModelo<CatalogoRasgos>;

class FiltroCatalogo : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit FiltroCatalogo(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* modelo) override;

    // The search as typed; it is compared in lower case, untrimmed.
    void setBusqueda(const QString& texto);
    QString busqueda() const { return _busqueda; }
    // None: every category.
    void setCategoria(std::optional<QString> categoria);
    std::optional<QString> categoria() const { return _categoria; }

    std::shared_ptr<Producto> producto(const QModelIndex& indiceProxy) const;

protected:
    bool filterAcceptsRow(int fila, const QModelIndex& padre) const override;
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override;

private:
    struct Bajos {
        QString nombre;
        QString sku;
        QString nombreOrigen;
        QString skuOrigen;
    };
    const Bajos& bajos(const Producto& p) const;
    // The source rows' records without a reference count's traffic per comparison; made again after
    // any change of the source.
    const Producto* registro(int fila) const;

    const CatalogoModel* _modelo = nullptr;
    QString _busqueda;
    QString _baja;
    std::optional<QString> _categoria;
    mutable QHash<const Producto*, Bajos> _bajos;
    mutable std::vector<const Producto*> _registros;
    mutable bool _registrosAlDia = false;
};
