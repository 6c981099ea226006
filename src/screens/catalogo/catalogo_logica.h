#pragma once

// What the selling catalogue shows, as plain functions of the Store and the cart: which products are
// listed and in which order, the header's subtitle, the category chips' choice, each card's texts and
// which of its three controls it carries, and the quantity stepper's two decisions. The screen and its
// card painter only lay these out.

#include "data/models.h"

#include <QString>
#include <QStringView>

#include <optional>

class Carrito;
class Store;

namespace catalogo {

// A product is listed when it is active, belongs to the chosen category (none: any) and, while the
// search is not empty, its name or SKU in lower case contains the search in lower case, untrimmed and
// with its accents as typed.
bool coincide(const Producto& producto, const std::optional<QString>& categoria, const QString& busquedaBaja);
// The listed products, sorted by name in plain character-code order (ties keep the Store's order).
Lista<Producto> productosMostrados(const Store& store, const QString& busqueda,
                                   const std::optional<QString>& categoria);

// "Vendiendo a <cliente>" while the cart has a client, else "<n> productos".
QString subtitulo(const Cliente* cliente, int mostrados);

// A category chip tapped: it is chosen, or the choice is cleared when it was the chosen one.
std::optional<QString> tocarCategoria(const std::optional<QString>& actual, const QString& id);

// Which control stands beside a card's price.
enum class Control {
    stepper, // a simple product already in the cart
    agregar, // a simple product not in the cart: "Agregar al carrito"
    elegir,  // any other: "Elegir y agregar", through the size and pack chooser
};

struct Tarjeta {
    QString clave;        // the product's plain line key
    QString linea;        // "Agotado", "Tallas S, M" or "12 und disponibles"
    bool agotado = false; // the line is drawn in `peligro`
    bool sinTasa = false; // a bolívar price while no rate is known
    QString motivo;       // why it cannot be sold, said when the card is touched; empty when it can
    QString precio;       // "$3,50", "$2,00 /kg", or "Sin tasa"
    double precioUsd = 0; // what the bolívar line under the price converts
    QString bulto;        // "Bulto 12: $30,00", empty without a valid pack
    QString tachado;      // the regular price struck through under an offer, else empty
    Control control = Control::agregar;
    bool habilitado = true; // the add buttons: not while sold out or without a rate
    double cantidad = 0;    // in the cart: the plain line's, or every line's of the product
    QString insignia;       // the "Elegir y agregar" badge, empty at 0
    double maximo = 0;      // the stepper's limit and its text
    QString textoLimite;
    QString ayuda; // the add button's tooltip
};
Tarjeta tarjeta(const Producto& producto, const Carrito& carrito);

// The stepper is at its limit when one more would pass it.
bool alMaximo(double valor, double maximo);
// The left sign: a minus above 1, a delete sign at 1 or less.
QString iconoMenos(double valor);

} // namespace catalogo
