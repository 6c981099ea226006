#pragma once

// How a screen asks to be taken to another section: by the section's constant, never by the title the
// sidebar writes, so that renaming a row moves no screen. The shell that hosts the screens fills it in
// and decides what a section means in the list in force (a seller's list has no "Órdenes": asking for
// it there changes nothing).

#include <functional>

// Every section of the owner's and the seller's lists. The owner's "Vender" and the seller's "Catálogo"
// show one screen, but they are two sections.
enum class IdSeccion {
    inicio,
    vender,
    catalogoEnLinea,
    ordenes,
    tablero,
    clientes,
    alertas,
    agenda,
    productos,
    categorias,
    movimientos,
    compras,
    proveedores,
    finanzas,
    reportes,
    metas,
    comisiones,
    equipo,
    ajustes,
    catalogo,
    misVentas,
    misClientes,
};

// Handed to a screen by value. Left empty (a screen shown on its own) it goes nowhere.
struct Navegacion {
    std::function<void(IdSeccion)> ir;

    void irA(IdSeccion seccion) const
    {
        if (ir)
            ir(seccion);
    }
};
