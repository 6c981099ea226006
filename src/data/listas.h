#pragma once

// The fourteen kinds of record a workspace holds, and the lists that hold them. The Store derives from
// ListasEspacio and a workspace load fills one aside, so both have the same lists by construction;
// what else is known about a kind (its file key, reader and writer) is in data/archivo/tabla_tipos.h.

#include "data/models.h"

#include <QFlags>
#include <QLatin1StringView>
#include <QStringList>

// One bit per kind, in the order the workspace file writes them.
enum class TipoRegistro : unsigned {
    categorias = 1u << 0,
    proveedores = 1u << 1,
    productos = 1u << 2,
    clientes = 1u << 3,
    deudas = 1u << 4,
    abonos = 1u << 5,
    pedidos = 1u << 6,
    compras = 1u << 7,
    movimientos = 1u << 8,
    gastos = 1u << 9,
    tareas = 1u << 10,
    metas = 1u << 11,
    equipo = 1u << 12,
    notificaciones = 1u << 13,
    // Not a list: the workspace's own fields (the business's name, the user's name). A change of them
    // wakes only what shows them, not every screen that shows records.
    espacio = 1u << 14,
};
Q_DECLARE_FLAGS(TiposRegistro, TipoRegistro)
Q_DECLARE_OPERATORS_FOR_FLAGS(TiposRegistro)

// The kinds with a list (data/archivo/tabla_tipos.h walks them), and those together with the workspace's fields:
// what a load or a reset of the whole workspace changes.
inline constexpr int kTiposDeRegistro = 14;
inline constexpr TiposRegistro kTodosLosRegistros = TiposRegistro::fromInt((1u << kTiposDeRegistro) - 1);
inline constexpr TiposRegistro kTodosLosTipos = kTodosLosRegistros | TipoRegistro::espacio;

struct ListasEspacio {
    Lista<Categoria> categorias;
    Lista<Proveedor> proveedores;
    Lista<Producto> productos;
    Lista<Cliente> clientes;
    Lista<Deuda> deudas;
    Lista<Abono> abonos;
    Lista<Pedido> pedidos;
    Lista<Notificacion> notificaciones;
    Lista<Compra> compras;
    Lista<Movimiento> movimientos;
    Lista<Gasto> gastos;
    Lista<Tarea> tareas;
    Lista<Meta> metas;
    Lista<Empleado> equipo;
};

// The kind's key in the workspace file ("pedidos").
QLatin1StringView claveDe(TipoRegistro tipo);
// The keys of the kinds in `tipos`, in file order, then "espacio" for the workspace's fields: for log
// lines and tests.
QStringList clavesDe(TiposRegistro tipos);
