#include "screens/catalogo/catalogo_modelo.h"

#include <algorithm>

QVariant CatalogoRasgos::dato(const Store&, const Producto& p, int rol)
{
    switch (rol) {
    case Qt::DisplayRole:
        return p.nombre;
    case rolBusqueda:
        return p.nombre.toLower() + u'\n' + p.sku.toLower();
    case rolSegmentos:
        return QStringList{};
    default:
        return {};
    }
}

namespace {

// The order by name last worked out, kept between filters: the section opened again, or a notice that
// left the names as they were (most notices: a sale changes stock, not names), finds it here instead of
// sorting every product again, and a notice that renamed or added a few sorts only those.
struct OrdenGuardado {
    std::vector<const Producto*> registros; // the source rows' records, as they were
    std::vector<QString> nombres;           // and their names then
    std::vector<int> orden;                 // the source rows by name
};

OrdenGuardado& ordenGuardado()
{
    static OrdenGuardado guardado;
    return guardado;
}

// By name in plain character-code order, equal names in the Store's order; rows without a record last.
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

FiltroCatalogo::FiltroCatalogo(QObject* parent) : QAbstractListModel(parent) {}

void FiltroCatalogo::setSourceModel(const CatalogoModel* modelo)
{
    if (_modelo)
        disconnect(_modelo, nullptr, this, nullptr);
    _modelo = modelo;
    _bajos.clear();
    if (modelo) {
        // Every change of the source is a reset here, opened before the source changes and closed after:
        // the rows kept are source rows, which mean nothing in between.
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
        connect(modelo, &QAbstractItemModel::rowsAboutToBeInserted, this, abrir);
        connect(modelo, &QAbstractItemModel::rowsInserted, this, cerrar);
        connect(modelo, &QAbstractItemModel::rowsAboutToBeRemoved, this, abrir);
        connect(modelo, &QAbstractItemModel::rowsRemoved, this, cerrar);
        connect(modelo, &QAbstractItemModel::rowsAboutToBeMoved, this, abrir);
        connect(modelo, &QAbstractItemModel::rowsMoved, this, cerrar);
        connect(modelo, &QAbstractItemModel::layoutAboutToBeChanged, this, abrir);
        connect(modelo, &QAbstractItemModel::layoutChanged, this, cerrar);
        connect(modelo, &QAbstractItemModel::modelAboutToBeReset, this, abrir);
        connect(modelo, &QAbstractItemModel::modelReset, this, cerrar);
        // An edit in place may change a name (the order), a category or the active flag (the rows).
        connect(modelo, &QAbstractItemModel::dataChanged, this, cerrar);
    }
    beginResetModel();
    reordenar();
    endResetModel();
}

void FiltroCatalogo::reordenar()
{
    const int n = _modelo ? _modelo->rowCount() : 0;
    // Products that went leave their texts behind; a reload of the workspace would keep them all.
    if (_bajos.size() > 2 * n + 256)
        _bajos.clear();
    _registros.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        _registros[std::size_t(i)] = _modelo->registro(i).get();
    OrdenGuardado& guardado = ordenGuardado();
    _orden = ordenar(_registros, guardado);
    guardado.registros = _registros;
    guardado.nombres.resize(std::size_t(n));
    for (std::size_t i = 0; i < std::size_t(n); ++i)
        guardado.nombres[i] = _registros[i] ? _registros[i]->nombre : QString();
    guardado.orden = _orden;
    _filas = filtradas();
}

void FiltroCatalogo::setBusqueda(const QString& texto)
{
    _busqueda = texto;
    const QString baja = texto.toLower();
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
    for (int fila : _orden)
        if (const Producto* p = _registros[std::size_t(fila)]; p && acepta(*p))
            r.push_back(fila);
    return r;
}

void FiltroCatalogo::filtrar()
{
    std::vector<int> nuevas = filtradas();
    if (nuevas == _filas)
        return;
    beginResetModel();
    _filas = std::move(nuevas);
    endResetModel();
}

std::shared_ptr<Producto> FiltroCatalogo::producto(const QModelIndex& indice) const
{
    if (!_modelo || !indice.isValid() || indice.model() != this || indice.row() >= int(_filas.size()))
        return nullptr;
    return _modelo->registro(_filas[std::size_t(indice.row())]);
}

int FiltroCatalogo::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : int(_filas.size()); }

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

const FiltroCatalogo::Bajos& FiltroCatalogo::bajos(const Producto& p) const
{
    Bajos& b = _bajos[&p];
    // A product edited in place gets its lower-case texts again.
    if (b.nombreOrigen != p.nombre || b.nombre.isNull()) {
        b.nombreOrigen = p.nombre;
        b.nombre = p.nombre.toLower();
    }
    if (b.skuOrigen != p.sku || b.sku.isNull()) {
        b.skuOrigen = p.sku;
        b.sku = p.sku.toLower();
    }
    return b;
}

bool FiltroCatalogo::acepta(const Producto& p) const
{
    if (!p.activo)
        return false;
    if (_categoria && p.cat != *_categoria)
        return false;
    if (_baja.isEmpty())
        return true;
    const Bajos& b = bajos(p);
    return b.nombre.contains(_baja) || b.sku.contains(_baja);
}
