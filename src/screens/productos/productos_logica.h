#pragma once

// What the products screen shows, without a widget: which products a search and the filters leave and in
// which order, the header's figures, the chips, the stock cell, the row menu and the receipt of goods in
// transit. The typed-number reading shared by the product forms lives here too.

#include "data/models.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class Store;

namespace productos {

// A typed count or quantity other than money, by the fields' own rule (numero::kCantidad: "2,5",
// "1.000"), blanks around ignored; text the rule does not read gives `porDefecto` (the forms do not save
// while a field does not read).
double leerDecimal(const QString& texto, double porDefecto = 0);

enum class Orden { nombre, stock, margen, precio };
// The sort menu: "Nombre", "Menos stock", "Mayor margen", "Mayor precio".
QList<QPair<Orden, QString>> ordenes();

struct Filtros {
    QString busqueda;
    std::optional<QString> categoria;
    bool stockBajo = false;
    bool transito = false;
    Orden orden = Orden::nombre;
};

// The price a row shows in dollars: the offer when there is one, else the price.
double precioMostrado(const Producto& p);

// The money a row or card shows: the cost, the shown price and, under an offer, the regular price struck
// through (else empty); the margin of its pill. A bolívar price while no rate is known is unknown, not
// $0,00: "Sin tasa" for the cost and the price, no struck price and no margin (its pill reads "Sin tasa").
struct CifrasFila {
    QString costo;
    QString precio;
    QString tachado;
    std::optional<double> margen;
};
CifrasFila cifrasFila(const Producto& p);
// `nombreBajo` and `skuBajo` are the lower-cased texts (the list keeps them so that a keystroke only
// compares); `busquedaBaja` the lower-cased search.
bool pasa(const Producto& p, const QString& nombreBajo, const QString& skuBajo, const Filtros& f,
          const QString& busquedaBaja);
bool pasa(const Producto& p, const Filtros& f);
// Strict order of two products for `orden` (names by UTF-16 code, no locale).
bool antes(const Producto& a, const Producto& b, Orden orden);
// The list as the screen shows it.
Lista<Producto> filtrarYOrdenar(const Store& store, const Filtros& f);

// "24 productos · margen promedio 31.4%".
QString subtitulo(const Store& store);
// "Stock bajo (3)"; the in-transit chip, none while nothing is in transit.
QString chipStockBajo(const Store& store);
std::optional<QString> chipTransito(const Store& store);
// A tap on a category's chip: sets it, or clears it when it was already the one.
std::optional<QString> tocarCategoria(const std::optional<QString>& actual, const QString& categoria);

enum class EstadoStock { agotado, bajo, bien };
EstadoStock estadoStock(const Producto& p);
// stock / (3 × min) within 0…1; with min 0 full for stock ≥ 0 and empty below.
double rellenoStock(const Producto& p);
QString textoStock(const Producto& p);    // "12 und"
QString textoTransito(const Producto& p); // "+4 en tránsito", empty when nothing is in transit
QString nombreCategoria(const Store& store, const Producto& p, const QString& siFalta);

// The row menu's entries in order.
enum class AccionMenu { editar, ajustar, recibir, eliminar };
QList<QPair<AccionMenu, QString>> menu(const Producto& p);
QString textoEliminar(const Producto& p);

} // namespace productos
