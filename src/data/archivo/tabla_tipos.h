#pragma once

// The one place that ties each kind of record to its list, its key in the workspace file, its name and
// place in cloud sync (the `tipo` of its rows, and the order in which sync merges and uploads the
// kinds), its seller, its reader and its writer. The file reader and writer, clearing and swapping the lists
// and the change flags all walk this table, so a kind is added here and nowhere else.

#include "data/listas.h"
#include "data/archivo/persistencia.h"

template<class T>
struct TipoDeRegistro {
    using Registro = T;
    TipoRegistro tipo;
    const char* clave;
    Lista<T> ListasEspacio::*lista;
    std::shared_ptr<T> (*leer)(const JsonValor&);
    void (*escribir)(EscritorJson&, const T&);
    const char* tipoNube;
    int ordenNube; // products merge before movements, the owner's lists upload in this order
    // The member who sold, for the kinds whose rows carry a seller id; null for the others.
    const QString& (*vendedor)(const T&) = nullptr;
};

template<class T>
const QString& vendedorDe(const T& r)
{
    return r.vendedor;
}

// Calls `f` with the TipoDeRegistro of every kind, in the order the workspace file writes them; a load
// that fails in more than one kind reports the first of this order.
template<class F>
void paraCadaTipo(F&& f)
{
    using T = TipoRegistro;
    using L = ListasEspacio;
    f(TipoDeRegistro<Categoria>{T::categorias, "categorias", &L::categorias, categoriaDe, escribirJson, "categoria",
                                0});
    f(TipoDeRegistro<Proveedor>{T::proveedores, "proveedores", &L::proveedores, proveedorDe, escribirJson, "proveedor",
                                2});
    f(TipoDeRegistro<Producto>{T::productos, "productos", &L::productos, productoDe, escribirJson, "producto", 1});
    f(TipoDeRegistro<Cliente>{T::clientes, "clientes", &L::clientes, clienteDe, escribirJson, "cliente", 3,
                              vendedorDe<Cliente>});
    f(TipoDeRegistro<Deuda>{T::deudas, "deudas", &L::deudas, deudaDe, escribirJson, "deuda", 5, vendedorDe<Deuda>});
    f(TipoDeRegistro<Abono>{T::abonos, "abonos", &L::abonos, abonoDe, escribirJson, "abono", 6});
    f(TipoDeRegistro<Pedido>{T::pedidos, "pedidos", &L::pedidos, pedidoDe, escribirJson, "pedido", 4,
                             vendedorDe<Pedido>});
    f(TipoDeRegistro<Compra>{T::compras, "compras", &L::compras, compraDe, escribirJson, "compra", 7});
    f(TipoDeRegistro<Movimiento>{T::movimientos, "movimientos", &L::movimientos, movimientoDe, escribirJson,
                                 "movimiento", 8});
    f(TipoDeRegistro<Gasto>{T::gastos, "gastos", &L::gastos, gastoDe, escribirJson, "gasto", 9});
    f(TipoDeRegistro<Tarea>{T::tareas, "tareas", &L::tareas, tareaDe, escribirJson, "tarea", 10});
    f(TipoDeRegistro<Meta>{T::metas, "metas", &L::metas, metaDe, escribirJson, "meta", 11});
    f(TipoDeRegistro<Empleado>{T::equipo, "equipo", &L::equipo, empleadoDe, escribirJson, "empleado", 12});
    f(TipoDeRegistro<Notificacion>{T::notificaciones, "notificaciones", &L::notificaciones, notificacionDe,
                                   escribirJson, "notificacion", 13});
}
