#pragma once

// The shop the selling catalogue's tests stock: products and clients added to a Store by the fields the
// cases vary, and the key of a cart line.

#include "data/store.h"
#include "registros_prueba.h"

namespace venta_prueba {

// A product at `precio`, whose cost is half of it.
inline std::shared_ptr<Producto> producto(Store& s, const QString& id, const QString& nombre, double stock,
                                          double precio, const QString& cat = {})
{
    return agregar(
        s.productos,
        Producto{
            .id = id, .nombre = nombre, .cat = cat, .stock = stock, .costoBase = precio / 2, .precioBase = precio});
}

inline std::shared_ptr<Cliente> cliente(Store& s, const QString& id, const QString& nombre, bool mayorista = false,
                                        const QString& vendedor = {})
{
    return agregar(s.clientes, Cliente{.id = id, .nombre = nombre, .mayorista = mayorista, .vendedor = vendedor});
}

inline QString clave(const QString& id, const QString& talla = {}, bool bulto = false)
{
    return Presentacion{id, talla, bulto}.clave();
}

} // namespace venta_prueba
