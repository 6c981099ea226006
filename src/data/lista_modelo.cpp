/*
 * Connects a list model to the Store's change notice, syncing only when its own kind is among
 * those changed, and carries persistent indexes through a reorder.
 */
#include "data/lista_modelo.h"

ListaModeloBase::ListaModeloBase(Store& store, TipoRegistro tipo, QObject* parent)
    : QAbstractListModel(parent), _store(&store), _tipo(tipo)
{
    connect(&store, &Store::cambio, this, [this](TiposRegistro tipos) {
        if (!tipos.testFlag(_tipo))
            return;
        ++_aplicados;
        sincronizar();
    });
}

void ListaModeloBase::reordenar(const std::vector<int>& nuevaFilaDe, const std::function<void()>& aplicar)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken after the signal, since views and proxies may create persistent indexes in response to
    // it, and before `aplicar` moves the rows.
    const QModelIndexList antes = persistentIndexList();
    QModelIndexList despues;
    despues.reserve(antes.size());
    for (const QModelIndex& i : antes)
        despues << index(nuevaFilaDe[std::size_t(i.row())], i.column());
    aplicar();
    changePersistentIndexList(antes, despues);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListaModeloBase::todasCambiaron() { Q_EMIT dataChanged(index(0), index(rowCount() - 1)); }
