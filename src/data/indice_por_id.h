#pragma once

// The Store's look-ups by id for its figures. Built on first use in a generation and kept until the
// next notice, so a dashboard that asks for ten figures, or asks again without a change in between, pays
// for one pass over each list instead of one per call.

#include "data/store.h"

#include <QHash>

template<class T>
class IndiceId {
public:
    // The first record of each id wins, as a search from the head of the list would find it.
    const QHash<QString, std::shared_ptr<T>>& de(const Lista<T>& lista, std::uint64_t generacion)
    {
        // Tests and tools fill the lists without a notice; a list of another size or storage is
        // surely another list.
        if (generacion != _generacion || lista.size() != _tamano || lista.data() != _datos || !_hecho) {
            _porId.clear();
            _porId.reserve(qsizetype(lista.size()));
            for (auto it = lista.rbegin(); it != lista.rend(); ++it)
                _porId.insert((*it)->id, *it);
            _generacion = generacion;
            _tamano = lista.size();
            _datos = lista.data();
            _hecho = true;
        }
        return _porId;
    }

private:
    QHash<QString, std::shared_ptr<T>> _porId;
    std::uint64_t _generacion = 0;
    std::size_t _tamano = 0;
    const std::shared_ptr<T>* _datos = nullptr;
    bool _hecho = false;
};

struct Store::IndicePorId {
    IndiceId<Producto> productos;
    IndiceId<Categoria> categorias;
    IndiceId<Cliente> clientes;
    IndiceId<Proveedor> proveedores;
};

template<class T>
const T* buscarPorId(const QHash<QString, std::shared_ptr<T>>& indice, const QString& id)
{
    const auto it = indice.constFind(id);
    return it == indice.cend() ? nullptr : it->get();
}
