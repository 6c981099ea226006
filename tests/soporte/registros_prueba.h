#pragma once

// Records for tests, made as the Store holds them. A test names only the fields it is about, by name
// (`Producto{.id = "a", .stock = 3}`), and leaves the rest at the record's own defaults, so that a
// fixture shows at a glance what its case depends on.

#include "data/models.h"

#include <memory>
#include <utility>
#include <vector>

// Leaving fields out is what these fixtures are for; GCC's warning about designated initializers that
// leave members out would flag every one of them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// `r` as a Store's list holds a record.
template<class T>
std::shared_ptr<T> registro(T r)
{
    return std::make_shared<T>(std::move(r));
}

// `r` added at the end of `lista` (one of a Store's lists); the added record.
template<class T>
std::shared_ptr<T> agregar(std::vector<std::shared_ptr<T>>& lista, T r)
{
    lista.push_back(registro(std::move(r)));
    return lista.back();
}

// `r` added at the front of `lista`, where the Store keeps its newest orders; the added record.
template<class T>
std::shared_ptr<T> agregarAlFrente(std::vector<std::shared_ptr<T>>& lista, T r)
{
    return *lista.insert(lista.begin(), registro(std::move(r)));
}
