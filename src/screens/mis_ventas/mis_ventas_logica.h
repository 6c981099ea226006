#pragma once

// What a seller's own sales page shows for one month: the header's subtitle, the commission card, the
// three tiles and the month's orders, as a plain function of the Store, the seller and the month.

#include "data/models.h"

#include <QString>

class Store;

namespace mis_ventas {

struct Contenido {
    QString subtitulo;      // "Comisión de 5% sobre lo vendido"
    QString etiquetaMes;    // "DIC 2026"
    bool mesActual = false; // the forward arrow is off
    QString tituloComision; // "Tu comisión de este mes" / "Tu comisión del mes"
    QString comision;       // fmtMoney of the month's commission
    QString pieComision;    // "5% de $120,00 vendidos"
    int ventas = 0;         // valid orders of the month
    double vendido = 0;     // their subtotals
    double montoComision = 0;
    double deben = 0;      // what the month's orders still owe
    Lista<Pedido> pedidos; // every order of the month, cancelled ones too, newest first
};
Contenido contenido(const Store& store, const Empleado& vendedor, const FechaHora& mes, const FechaHora& ahora);

} // namespace mis_ventas
