#pragma once

// One item model for every list of the Store: a row per record, in the Store's order, with the roles of
// a small traits struct per kind. It follows the Store's change notice for its own kind only and keeps
// its rows by record id: rows that came are inserted, rows that went are removed, a new order of the
// same records is a layout change that moves selection and current row with their records, and every
// other row is reported changed (records are edited in place, so which field changed is not known). No
// reset: a view keeps its selection, scroll position and current row by id across any change,
// including a reload of the whole workspace. A kind whose records carry no id (movements) is kept by
// record object instead: the same across edits in place, new only when the record is, so that a
// reload gives such a list all new rows (removed and inserted, still no reset).
//
// A kind's traits:
//     struct PedidosRasgos {
//         using Registro = Pedido;
//         static QHash<int, QByteArray> roles();               // the kind's own roles, from rolPropio
//         static QVariant dato(const Store&, const Pedido&, int rol); // also Qt::DisplayRole, rolBusqueda
//     };                                                       // and rolSegmentos
//     using PedidosModel = ListaModelo<PedidosRasgos>;
// The kind and its list come from the table of kinds, found by the record type. The tests keep this kind
// and the clients' in tests/soporte/modelos_prueba.h.

#include "data/store.h"
#include "data/archivo/tabla_tipos.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

// Roles every list model has. A kind's own roles start at rolPropio.
enum RolLista : int {
    rolId = Qt::UserRole, // the record's id, for the kinds that have one
    rolBusqueda,          // the text a search looks in, in lower case
    rolSegmentos,         // QStringList: the segments the row belongs to ("enCamino", "porCobrar", …)
    rolPropio = Qt::UserRole + 16,
};

// The part of the model that does not depend on the kind.
class ListaModeloBase : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ListaModeloBase(Store& store, TipoRegistro tipo, QObject* parent = nullptr);

    // The number of notices of this model's kind it has applied; for tests and diagnostics.
    int cambiosAplicados() const { return _aplicados; }

    // Reports every row changed, for what the rows show from outside their own kind (another kind's
    // record, the clock); the model's own kind needs no call.
    void todasCambiaron();

protected:
    // Brings the rows in line with the Store's list now.
    virtual void sincronizar() = 0;

    // The steps of a sync, for the template.
    void quitarFilas(int desde, int hasta) { beginRemoveRows({}, desde, hasta); }
    void filasQuitadas() { endRemoveRows(); }
    void ponerFilas(int desde, int hasta) { beginInsertRows({}, desde, hasta); }
    void filasPuestas() { endInsertRows(); }
    // Moves persistent indexes (selection, current row) from each old row to the row given for it.
    void reordenar(const std::vector<int>& nuevaFilaDe, const std::function<void()>& aplicar);

    QPointer<Store> _store;

private:
    TipoRegistro _tipo;
    int _aplicados = 0;
};

template<class Rasgos>
class ListaModelo : public ListaModeloBase {
public:
    using T = typename Rasgos::Registro;
    static constexpr bool conId = requires(const T& r) { r.id; };

    explicit ListaModelo(Store& store, QObject* parent = nullptr)
        : ListaModeloBase(store, tipoDelRegistro(), parent), _lista(listaDelRegistro())
    {
        _filas = store.*_lista;
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_filas.size()); }

    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override
    {
        if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !_store)
            return {};
        const T& r = *_filas[std::size_t(indice.row())];
        if constexpr (conId)
            if (rol == rolId)
                return r.id;
        return Rasgos::dato(*_store, r, rol);
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> r = QAbstractListModel::roleNames();
        if constexpr (conId)
            r.insert(rolId, "id");
        r.insert(rolBusqueda, "busqueda");
        r.insert(rolSegmentos, "segmentos");
        r.insert(Rasgos::roles());
        return r;
    }

    // The record of a row, or null for a row out of range.
    std::shared_ptr<T> registro(int fila) const
    {
        return fila >= 0 && std::size_t(fila) < _filas.size() ? _filas[std::size_t(fila)] : nullptr;
    }
    // The first row of that record id, or -1. A member template, so that the explicit instantiation of
    // a kind without ids (movements) leaves it out: clang 14 instantiates a constrained member anyway.
    template<class R = T>
    requires requires(const R& r) { r.id; }
    int filaDe(QStringView id) const
    {
        for (std::size_t i = 0; i < _filas.size(); ++i)
            if (_filas[i]->id == id)
                return int(i);
        return -1;
    }

protected:
    void sincronizar() override
    {
        if (!_store)
            return;
        const Lista<T>& nueva = (*_store).*_lista;
        // What a notice usually brings (one record at the head, one gone, edits in place) leaves long
        // runs of the same records at both ends; only what lies between is compared by id.
        const std::size_t n0 = _filas.size();
        const std::size_t n1 = nueva.size();
        std::size_t ini = 0;
        while (ini < n0 && ini < n1 && _filas[ini] == nueva[ini])
            ++ini;
        std::size_t fin = 0;
        while (fin < n0 - ini && fin < n1 - ini && _filas[n0 - 1 - fin] == nueva[n1 - 1 - fin])
            ++fin;
        if (ini + fin < n0 || ini + fin < n1)
            sincronizarTramo(nueva, ini, fin);
        // Records replaced by others of the same id (a reload) take their new object here; without ids
        // the rows are already the records of `nueva`.
        _filas = nueva;
        if (!_filas.empty())
            todasCambiaron();
    }

private:
    static TipoRegistro tipoDelRegistro()
    {
        TipoRegistro r{};
        paraCadaTipo([&](const auto& k) {
            if constexpr (std::is_same_v<typename std::decay_t<decltype(k)>::Registro, T>)
                r = k.tipo;
        });
        return r;
    }
    static Lista<T> ListasEspacio::*listaDelRegistro()
    {
        Lista<T> ListasEspacio::*r = nullptr;
        paraCadaTipo([&](const auto& k) {
            if constexpr (std::is_same_v<typename std::decay_t<decltype(k)>::Registro, T>)
                r = k.lista;
        });
        return r;
    }

    // A record's key: its id (or without one, the record object), and for a repeated id which of its
    // occurrences it is, so that a list holding the same id twice still gives each row a key of its own.
    using Clave = std::conditional_t<conId, QString, std::pair<const T*, int>>;
    static std::vector<Clave> claves(const Lista<T>& lista, std::size_t desde, std::size_t hasta)
    {
        std::vector<Clave> r;
        r.reserve(hasta - desde);
        if constexpr (conId) {
            QHash<QString, int> vistas;
            for (std::size_t i = desde; i < hasta; ++i) {
                const int n = vistas[lista[i]->id]++;
                r.push_back(n == 0 ? lista[i]->id : lista[i]->id + u'\x1f' + QString::number(n));
            }
        } else {
            QHash<const T*, int> vistas;
            for (std::size_t i = desde; i < hasta; ++i) {
                const T* p = lista[i].get();
                r.emplace_back(p, vistas[p]++);
            }
        }
        return r;
    }

    // Rows [ini, n0 − fin) become the records [ini, n1 − fin) of `nueva`.
    void sincronizarTramo(const Lista<T>& nueva, std::size_t ini, std::size_t fin)
    {
        const std::size_t finViejo = _filas.size() - fin;
        const std::size_t finNuevo = nueva.size() - fin;
        std::vector<Clave> viejas = claves(_filas, ini, finViejo);
        const std::vector<Clave> nuevas = claves(nueva, ini, finNuevo);
        QHash<Clave, std::size_t> posNueva; // key → position in `nuevas`
        posNueva.reserve(qsizetype(nuevas.size()));
        for (std::size_t j = 0; j < nuevas.size(); ++j)
            posNueva.insert(nuevas[j], j);

        // 1. Rows whose record went, in runs from the bottom so the rows above keep their numbers.
        for (std::size_t k = viejas.size(); k > 0;) {
            if (posNueva.contains(viejas[k - 1])) {
                --k;
                continue;
            }
            std::size_t desde = k - 1;
            while (desde > 0 && !posNueva.contains(viejas[desde - 1]))
                --desde;
            quitarFilas(int(ini + desde), int(ini + k - 1));
            _filas.erase(_filas.begin() + std::ptrdiff_t(ini + desde), _filas.begin() + std::ptrdiff_t(ini + k));
            viejas.erase(viejas.begin() + std::ptrdiff_t(desde), viejas.begin() + std::ptrdiff_t(k));
            filasQuitadas();
            k = desde;
        }

        // 2. The records that stayed, put in their new order if it changed.
        std::vector<std::size_t> destino(viejas.size());
        for (std::size_t k = 0; k < viejas.size(); ++k)
            destino[k] = posNueva.value(viejas[k]);
        if (!std::is_sorted(destino.begin(), destino.end())) {
            std::vector<std::size_t> orden(viejas.size());
            for (std::size_t k = 0; k < orden.size(); ++k)
                orden[k] = k;
            std::sort(orden.begin(), orden.end(),
                      [&](std::size_t a, std::size_t b) { return destino[a] < destino[b]; });
            std::vector<int> nuevaFilaDe(_filas.size());
            for (std::size_t f = 0; f < _filas.size(); ++f)
                nuevaFilaDe[f] = int(f);
            for (std::size_t nuevo = 0; nuevo < orden.size(); ++nuevo)
                nuevaFilaDe[ini + orden[nuevo]] = int(ini + nuevo);
            reordenar(nuevaFilaDe, [&] {
                Lista<T> filas(orden.size());
                std::vector<Clave> ks(orden.size());
                for (std::size_t nuevo = 0; nuevo < orden.size(); ++nuevo) {
                    filas[nuevo] = _filas[ini + orden[nuevo]];
                    ks[nuevo] = viejas[orden[nuevo]];
                }
                std::copy(filas.begin(), filas.end(), _filas.begin() + std::ptrdiff_t(ini));
                viejas = std::move(ks);
            });
        }

        // 3. Records that came, in runs, at their place among those that stayed.
        std::size_t k = 0; // next row that stayed, counted in `viejas`
        for (std::size_t j = 0; j < nuevas.size();) {
            if (k < viejas.size() && viejas[k] == nuevas[j]) {
                ++k;
                ++j;
                continue;
            }
            std::size_t hasta = j;
            while (hasta < nuevas.size() && !(k < viejas.size() && viejas[k] == nuevas[hasta]))
                ++hasta;
            const std::size_t fila = ini + j;
            ponerFilas(int(fila), int(fila + (hasta - j) - 1));
            _filas.insert(_filas.begin() + std::ptrdiff_t(fila), nueva.begin() + std::ptrdiff_t(ini + j),
                          nueva.begin() + std::ptrdiff_t(ini + hasta));
            filasPuestas();
            j = hasta;
        }
    }

    Lista<T> ListasEspacio::*_lista;
    Lista<T> _filas;
};
