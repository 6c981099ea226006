#pragma once

// The one place that ties each kind of record to its list, its key in the workspace file (and in the
// cloud's rows), its reader and its writer. The file reader and writer, clearing and swapping the lists
// and the change flags all walk this table, so a kind is added here and nowhere else.

#include "data/listas.h"
#include "data/persistencia.h"

template<class T>
struct TipoDeRegistro {
    using Registro = T;
    TipoRegistro tipo;
    const char* clave;
    Lista<T> ListasEspacio::*lista;
    std::shared_ptr<T> (*leer)(const JsonValor&);
    void (*escribir)(EscritorJson&, const T&);
};

// Calls `f` with the TipoDeRegistro of every kind, in the order the workspace file writes them; a load
// that fails in more than one kind reports the first of this order.
template<class F>
void paraCadaTipo(F&& f)
{
    using T = TipoRegistro;
    using L = ListasEspacio;
    f(TipoDeRegistro<Categoria>{T::categorias, "categorias", &L::categorias, categoriaDe, escribirJson});
    f(TipoDeRegistro<Proveedor>{T::proveedores, "proveedores", &L::proveedores, proveedorDe, escribirJson});
    f(TipoDeRegistro<Producto>{T::productos, "productos", &L::productos, productoDe, escribirJson});
    f(TipoDeRegistro<Cliente>{T::clientes, "clientes", &L::clientes, clienteDe, escribirJson});
    f(TipoDeRegistro<Deuda>{T::deudas, "deudas", &L::deudas, deudaDe, escribirJson});
    f(TipoDeRegistro<Abono>{T::abonos, "abonos", &L::abonos, abonoDe, escribirJson});
    f(TipoDeRegistro<Pedido>{T::pedidos, "pedidos", &L::pedidos, pedidoDe, escribirJson});
    f(TipoDeRegistro<Compra>{T::compras, "compras", &L::compras, compraDe, escribirJson});
    f(TipoDeRegistro<Movimiento>{T::movimientos, "movimientos", &L::movimientos, movimientoDe, escribirJson});
    f(TipoDeRegistro<Gasto>{T::gastos, "gastos", &L::gastos, gastoDe, escribirJson});
    f(TipoDeRegistro<Tarea>{T::tareas, "tareas", &L::tareas, tareaDe, escribirJson});
    f(TipoDeRegistro<Meta>{T::metas, "metas", &L::metas, metaDe, escribirJson});
    f(TipoDeRegistro<Empleado>{T::equipo, "equipo", &L::equipo, empleadoDe, escribirJson});
    f(TipoDeRegistro<Notificacion>{T::notificaciones, "notificaciones", &L::notificaciones, notificacionDe,
                                   escribirJson});
}
