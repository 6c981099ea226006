#pragma once

// What the product chooser shows, as plain functions of the offered products, the client and the
// purchase flag: the search folding, which category chips there are, each row's texts and prices, and
// the line that stands in for an empty list. The sheet only lays these out.

#include "data/models.h"

#include <QString>
#include <QStringView>

#include <optional>

class Store;

namespace elegir {

// Lower case, trimmed, and the Spanish accented vowels, ü and ñ folded to their plain letters, so that
// "Ñame Ácido" and "name acido" are the same text. A letter that carries a further combining mark is
// another character and stays as it is.
QString _normalizar(QStringView texto);

// The category chips: "Todos" and then these, when the offered products fall into two or more
// categories (an empty category counts as one); none otherwise. In the Store's order.
Lista<Categoria> categoriasDeChips(const Store& store, const Lista<Producto>& productos);

// The price a row shows: the cost in purchase mode, else the sale price for the client.
double precioFila(const Producto& producto, const Cliente* cliente, bool paraCompra);
// Two buttons (unit, pack) stand under the name instead of the price and badge.
bool filaConBultos(const Producto& producto, bool paraCompra);
// "Tallas S, L" (sizes with stock) or "Stock 12" / "Stock 2.50 kg".
QString lineaBajoNombre(const Producto& producto);
// The price at the right of a row without pack buttons: "$3,50", "Costo $2,00", or "Sin tasa".
QString textoPrecioFila(const Producto& producto, const Cliente* cliente, bool paraCompra);

struct BotonBulto {
    QString etiqueta; // "Unidad", "Kilo", "Bulto ×12"
    QString precio;   // fmtMoney, or "—" while the price cannot be shown
    bool bulto = false;
};
// The unit and the pack button of a row with pack options.
BotonBulto botonUnidad(const Producto& producto, const Cliente* cliente);
BotonBulto botonBulto(const Producto& producto, const Cliente* cliente);

// The line that takes the place of an empty list: the search as typed when there is one.
QString textoSinProductos(const QString& busqueda);

} // namespace elegir
