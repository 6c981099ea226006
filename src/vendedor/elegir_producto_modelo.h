#pragma once

// The product chooser's list: the products the caller offers, in the caller's order, fixed while the
// sheet is open (the chooser changes no data), and the filter of the search text and the chosen
// category over it. The folded search texts are made once, so that each keystroke only compares.

#include "data/filtro_lista.h"
#include "data/lista_modelo.h"

#include <QAbstractListModel>

#include <optional>

class ProductosElegiblesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol : int {
        rolCategoria = rolPropio, // QString, the category id
        rolConBultos,             // bool: the row shows the unit and pack buttons
    };

    ProductosElegiblesModel(Lista<Producto> productos, bool paraCompra, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::shared_ptr<Producto>& producto(int fila) const { return _filas[std::size_t(fila)].producto; }
    // Folded name and sku of a row (elegir::_normalizar).
    const QString& nombreNormalizado(int fila) const { return _filas[std::size_t(fila)].nombre; }
    const QString& skuNormalizado(int fila) const { return _filas[std::size_t(fila)].sku; }
    bool paraCompra() const { return _paraCompra; }

private:
    struct Fila {
        std::shared_ptr<Producto> producto;
        QString nombre;
        QString sku;
    };
    std::vector<Fila> _filas;
    bool _paraCompra;
};

// A row stays when no category is chosen or it is the row's, and the folded search is empty or found
// in the folded name or sku.
class ProductosElegiblesFiltro : public FiltroLista {
    Q_OBJECT
public:
    explicit ProductosElegiblesFiltro(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* modelo) override;

    // The search as typed; it is folded here.
    void setBusqueda(const QString& texto);
    QString busqueda() const { return _busqueda; }
    // None: every category.
    void setCategoria(std::optional<QString> categoria);
    std::optional<QString> categoria() const { return _categoria; }

protected:
    bool filterAcceptsRow(int fila, const QModelIndex& padre) const override;

private:
    // Applies a new filter in one layout change: a keystroke may hide or show thousands of scattered
    // rows, which as separate removals and insertions would cost the view one pass each.
    void reaplicar();

    const ProductosElegiblesModel* _modelo = nullptr;
    QString _busqueda;
    QString _normalizada;
    std::optional<QString> _categoria;
};
