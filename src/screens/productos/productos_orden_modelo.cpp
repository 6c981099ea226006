#include "screens/productos/productos_orden_modelo.h"

#include "data/models.h"

#include <QHash>

#include <algorithm>

namespace productos {

namespace {

struct OrdenGuardado {
    std::vector<const Producto*> registros; // the rows' records, as they were
    std::vector<QString> nombres;           // and their names then
    std::vector<int> orden;                 // the rows by name
};

OrdenGuardado& ordenGuardado()
{
    static OrdenGuardado guardado;
    return guardado;
}

// By name in plain character-code order, equal names in the list's order; rows without a record last.
struct PorNombre {
    const std::vector<const Producto*>& registros;
    bool operator()(int a, int b) const
    {
        const Producto* pa = registros[std::size_t(a)];
        const Producto* pb = registros[std::size_t(b)];
        if (!pa || !pb)
            return pa ? true : pb ? false : a < b;
        const int c = QString::compare(pa->nombre, pb->nombre, Qt::CaseSensitive);
        return c < 0 || (c == 0 && a < b);
    }
};

// The rows of `registros` by name, from the order kept for the records as they were.
std::vector<int> ordenar(const std::vector<const Producto*>& registros, const OrdenGuardado& antes)
{
    const std::size_t n = registros.size();
    const PorNombre menor{registros};
    auto mismoNombre = [&](std::size_t nuevo, std::size_t viejo) {
        return registros[nuevo] && registros[nuevo]->nombre == antes.nombres[viejo];
    };
    if (antes.registros == registros) {
        bool iguales = true;
        for (std::size_t i = 0; iguales && i < n; ++i)
            iguales = !registros[i] || mismoNombre(i, i);
        if (iguales)
            return antes.orden;
    }
    // The records that stayed with their names keep their order; only the others are sorted, then both
    // are merged.
    QHash<const Producto*, int> posAntes;
    posAntes.reserve(qsizetype(antes.registros.size()));
    for (std::size_t i = 0; i < antes.registros.size(); ++i)
        if (antes.registros[i])
            posAntes.insert(antes.registros[i], int(i));
    std::vector<int> ahoraDe(antes.registros.size(), -1);
    std::vector<int> otras;
    for (std::size_t j = 0; j < n; ++j) {
        const auto it = registros[j] ? posAntes.constFind(registros[j]) : posAntes.cend();
        if (it != posAntes.cend() && ahoraDe[std::size_t(*it)] < 0 && mismoNombre(j, std::size_t(*it)))
            ahoraDe[std::size_t(*it)] = int(j);
        else
            otras.push_back(int(j));
    }
    std::vector<int> quedan;
    quedan.reserve(n - otras.size());
    for (int viejo : antes.orden)
        if (const int j = ahoraDe[std::size_t(viejo)]; j >= 0)
            quedan.push_back(j);
    std::vector<int> r;
    // A new order of the Store's own (equal names then tie the other way) sorts everything again.
    if (otras.size() > n / 2 || !std::is_sorted(quedan.begin(), quedan.end(), menor)) {
        r.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            r[i] = int(i);
        std::sort(r.begin(), r.end(), menor);
        return r;
    }
    std::sort(otras.begin(), otras.end(), menor);
    r.resize(n);
    std::merge(quedan.begin(), quedan.end(), otras.begin(), otras.end(), r.begin(), menor);
    return r;
}

} // namespace

std::vector<int> ordenPorNombre(const std::vector<const Producto*>& registros)
{
    OrdenGuardado& guardado = ordenGuardado();
    std::vector<int> orden = ordenar(registros, guardado);
    guardado.registros = registros;
    guardado.nombres.resize(registros.size());
    for (std::size_t i = 0; i < registros.size(); ++i)
        guardado.nombres[i] = registros[i] ? registros[i]->nombre : QString();
    guardado.orden = orden;
    return orden;
}

} // namespace productos

void FiltroDeProductos::seguir(const QAbstractItemModel* fuente)
{
    if (_fuente)
        disconnect(_fuente, nullptr, this, nullptr);
    _fuente = fuente;
    if (fuente) {
        auto abrir = [this] {
            if (!_reiniciando) {
                _reiniciando = true;
                beginResetModel();
            }
        };
        auto cerrar = [this] {
            if (!_reiniciando)
                beginResetModel();
            _reiniciando = false;
            reordenar();
            endResetModel();
        };
        connect(fuente, &QAbstractItemModel::rowsAboutToBeInserted, this, abrir);
        connect(fuente, &QAbstractItemModel::rowsInserted, this, cerrar);
        connect(fuente, &QAbstractItemModel::rowsAboutToBeRemoved, this, abrir);
        connect(fuente, &QAbstractItemModel::rowsRemoved, this, cerrar);
        connect(fuente, &QAbstractItemModel::rowsAboutToBeMoved, this, abrir);
        connect(fuente, &QAbstractItemModel::rowsMoved, this, cerrar);
        connect(fuente, &QAbstractItemModel::layoutAboutToBeChanged, this, abrir);
        connect(fuente, &QAbstractItemModel::layoutChanged, this, cerrar);
        connect(fuente, &QAbstractItemModel::modelAboutToBeReset, this, abrir);
        connect(fuente, &QAbstractItemModel::modelReset, this, cerrar);
        // An edit in place may change what a row is sorted or filtered by (a name, a category, the stock).
        connect(fuente, &QAbstractItemModel::dataChanged, this, cerrar);
    }
    beginResetModel();
    reordenar();
    endResetModel();
}

void FiltroDeProductos::filtrar()
{
    std::vector<int> nuevas = filtradas();
    if (nuevas == _filas)
        return;
    beginResetModel();
    _filas = std::move(nuevas);
    endResetModel();
}

int FiltroDeProductos::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : int(_filas.size()); }

const FiltroDeProductos::Bajos& FiltroDeProductos::bajos(const Producto& p) const
{
    auto it = _bajos.find(&p);
    if (it == _bajos.end() || it->nombreOrigen != p.nombre || it->skuOrigen != p.sku)
        it = _bajos.insert(&p, Bajos{p.nombre.toLower(), p.sku.toLower(), p.nombre, p.sku});
    return *it;
}
