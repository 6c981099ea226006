#pragma once

// What the purchases screen and the purchase-order form show and do, without a widget: the order
// numbers, the three figures, each order card's texts, pills and actions, and the form's state with the
// suggested restock, the products that can still be added and the order it creates.

#include "data/fecha.h"
#include "data/listas.h"
#include "data/models.h"
#include "widgets/tono_logica.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class Store;

namespace compras {

// "OC-" and the count plus 42, at least four digits: 0 orders give "OC-0042", 9958 give "OC-10000".
QString numeroOrden(std::size_t existentes);
QString siguienteNumero(const Store& store);

// The order with that id, or null.
std::shared_ptr<Compra> compra(const Store& store, QStringView id);

// ---- The screen ------------------------------------------------------------------------------------

struct Cifras {
    double porPagar = 0;    // neither paid nor a draft
    double enCamino = 0;    // sent
    double compradoMes = 0; // dated in the month of `ahora`, any state
};
Cifras cifras(const Store& store, const FechaHora& ahora);

// The invoice date plus the supplier's days of credit (0 when the supplier is gone).
FechaHora vencimiento(const Store& store, const Compra& compra);

struct PillVista {
    QString texto;
    Tono tono = Tono::neutro;
    bool operator==(const PillVista&) const = default;
};

struct Acciones {
    bool enviar = false;
    bool recibir = false;
    bool pagar = false;
    bool descartar = false;
    bool operator==(const Acciones&) const = default;
};

struct Tarjeta {
    QString id;
    QString proveedor;             // the name, "?" when the supplier is gone (for the initials)
    QString titulo;                // "OC-0042 · Distribuidora Centro"
    QString detalle;               // "1 mar 2026 · 3 productos"
    QString total;                 // fmtMoney
    PillVista estado;              // "Borrador", "Enviada", "Recibida"
    std::optional<PillVista> pago; // none for a draft
    QString lineas;                // "10 Arroz · 2 Camisa"
    Acciones acciones;
    bool operator==(const Tarjeta&) const = default;
};

// A card's action buttons, in the order they are shown.
enum class Paso { enviar, recibir, pagar, descartar };
std::vector<Paso> pasos(const Acciones& acciones);
QString textoPaso(Paso paso);

PillVista pillEstado(EstadoCompra estado);
// "Pagada", or "Por pagar · vence 31 mar" in aviso until that instant, in peligro after it.
std::optional<PillVista> pillPago(const Store& store, const Compra& compra, const FechaHora& ahora);
Acciones acciones(const Compra& compra);
// For each line fmtNum of the quantity, a blank and the product's name, joined with " · ".
QString textoLineas(const Store& store, const Compra& compra);
Tarjeta tarjeta(const Store& store, const Compra& compra, const FechaHora& ahora);

struct Contenido {
    Cifras cifras;
    QString porPagar, enCamino, compradoMes; // fmtMoney of the figures
    std::vector<Tarjeta> tarjetas;           // newest invoice date first
};
Contenido contenido(const Store& store, const FechaHora& ahora);

// "OC-0042 enviada a Distribuidora Centro".
QString toastEnviada(const Store& store, const Compra& compra);
QString textoConfirmarRecibir(const Compra& compra);

// ---- The form ------------------------------------------------------------------------------------

struct Formulario {
    QString prov;
    FechaHora fecha;
    std::vector<ItemCompra> lineas;
    bool sugerida = false;
};

// The supplier preset (the most urgent low-stock product's for a suggestion, else the first supplier,
// made when there is none), no lines, the date `ahora`; a suggestion is filled in once.
Formulario formularioInicial(Store& store, bool sugerida, const FechaHora& ahora);
QString tituloFormulario(bool sugerida);

// The drop-down offers the active suppliers only (`proveedores::proveedoresActivos`).
// A suggestion takes the new supplier's suggestion; a hand-made order loses its lines.
void cambiarProveedor(const Store& store, Formulario& f, const QString& prov);

// Every product of the supplier at or below its minimum, in list order, as lines that bring it to three
// times its minimum (see the cpp for the rule with sizes).
std::vector<ItemCompra> sugerencia(const Store& store, const QString& prov);

// Products with sizes, and products without a line yet; the supplier's products first.
Lista<Producto> agregables(const Store& store, const Formulario& f);
// The line a product without sizes starts with: its minimum (at least 1) at its cost in dollars.
ItemCompra lineaPara(const Producto& producto);
// One unit of a size at the product's cost in dollars.
ItemCompra lineaPara(const Producto& producto, const QString& talla);

// "Camisa · Talla M" (the name empty when the product is gone).
QString nombreLinea(const Store& store, const ItemCompra& linea);
// The field's first text, as the quantity field reads it back (numero::texto: "2,5", "1.000").
QString textoCantidad(double c);
// The quantity by the fields' rule (numero::kCantidad: "2,5", "1.000", no sign); anything else is 0 (the
// form does not save while a field does not read).
double leerCantidad(const QString& texto);
double totalLineas(const std::vector<ItemCompra>& lineas);

// The date picker's bounds: 1 January 2020 to 365 days after `ahora`.
QDate primerDiaFactura();
QDate ultimoDiaFactura(const FechaHora& ahora);
// The chosen day with the hour and minute of `actual`.
FechaHora conDia(const FechaHora& actual, const QDate& dia);

// "Crear orden": none with no lines; else a draft with the lines above 0 is appended to the Store,
// which is notified.
std::shared_ptr<Compra> crear(Store& store, const Formulario& f);

} // namespace compras
