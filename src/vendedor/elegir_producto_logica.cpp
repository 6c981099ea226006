/*
 * Turns a product, an optional client and the purchase flag into the texts and prices of the
 * chooser, keeping no state. `precioFila` is the base of the row price and of the unit button, so
 * those agree, while the pack button asks the product for its pack price. `_normalizar` must be
 * applied to both the search and the searched text for them to match.
 */
#include "vendedor/elegir_producto_logica.h"

#include "data/formato.h"
#include "data/store.h"

#include <QSet>

namespace elegir {

namespace {

// The two tables are read by the same position, so a letter added to one needs its partner in the
// other, and the loop bound of 7 in `_normalizar` must follow.
constexpr char16_t kConAcento[] = u"áéíóúüñ";
constexpr char16_t kSinAcento[] = u"aeiouun";

// A character that belongs to the one before it on screen (a combining accent, a variation
// selector, a joiner): the pair is one character to the reader and is not one of the folded ones.
bool seUne(QChar c) { return c.isMark() || c.unicode() == 0x200D; }

} // namespace

QString _normalizar(QStringView texto)
{
    // Lowering comes first, so the tables need only small letters. Each fold replaces one
    // character with one, which keeps `n` right throughout.
    QString r = texto.toString().toLower().trimmed();
    const qsizetype n = r.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = r[i].unicode();
        // Only code points below U+0100 can be one of the seven; the common case leaves at once.
        if (c < 0xE0 || c > 0xFC)
            continue;
        for (int k = 0; k < 7; ++k)
            if (c == kConAcento[k]) {
                // An "á" followed by another combining mark is left alone, while the last letter
                // of the text has nothing after it and is folded.
                if (i + 1 >= n || !seUne(r[i + 1]))
                    r[i] = QChar(kSinAcento[k]);
                break;
            }
    }
    return r;
}

Lista<Categoria> categoriasDeChips(const Store& store, const Lista<Producto>& productos)
{
    QSet<QString> usadas;
    for (const auto& p : productos)
        usadas.insert(p->cat);
    Lista<Categoria> r;
    // Counted over the products, but the chips come from the Store: a category id the Store does
    // not know counts here and yields no chip.
    if (usadas.size() < 2)
        return r;
    for (const auto& c : store.categorias)
        if (usadas.contains(c->id))
            r.push_back(c);
    return r;
}

double precioFila(const Producto& producto, const Cliente* cliente, bool paraCompra)
{
    if (paraCompra)
        return producto.costo();
    // False asks for the unit price. Without a client the sale is not wholesale.
    return producto.precioPara(false, cliente && cliente->mayorista);
}

bool filaConBultos(const Producto& producto, bool paraCompra) { return !paraCompra && producto.vendeBultos(); }

QString lineaBajoNombre(const Producto& producto)
{
    // A product with sizes lists the ones in stock and leaves out its total. With S at 3, M at 0
    // and L at 1 the line reads "Tallas S, L".
    if (producto.tieneTallas()) {
        QString r = QStringLiteral("Tallas ");
        bool primera = true;
        for (const auto& [talla, stock] : producto.tallas) {
            if (!(stock > 0))
                continue;
            if (!primera)
                r += QStringLiteral(", ");
            r += talla;
            primera = false;
        }
        return r;
    }
    QString r = QStringLiteral("Stock ") + fmtNum(producto.stock);
    if (producto.unidad != u"und")
        r += u' ' + producto.unidad;
    return r;
}

QString textoPrecioFila(const Producto& producto, const Cliente* cliente, bool paraCompra)
{
    // Checked before any amount is worked out, so purchase rows show the same text when there is
    // no price.
    if (!producto.precioDisponible())
        return kSinTasa;
    const QString monto = fmtMoney(precioFila(producto, cliente, paraCompra));
    return paraCompra ? QStringLiteral("Costo ") + monto : monto;
}

BotonBulto botonUnidad(const Producto& producto, const Cliente* cliente)
{
    // The plain unit "und" gets a readable word; other units use the product's own measure name.
    const QString etiqueta = producto.unidad == u"und" ? QStringLiteral("Unidad") : producto.nombreMedida();
    const QString precio = producto.precioDisponible() ? fmtMoney(precioFila(producto, cliente, false))
                                                       : QStringLiteral("—");
    return {etiqueta, precio, false};
}

BotonBulto botonBulto(const Producto& producto, const Cliente* cliente)
{
    const QString precio = producto.precioDisponible()
                             ? fmtMoney(producto.precioPara(true, cliente && cliente->mayorista))
                             : QStringLiteral("—");
    return {QStringLiteral("Bulto ×") + fmtNum(producto.unidadesBulto), precio, true};
}

QString textoSinProductos(const QString& busqueda)
{
    if (!busqueda.isEmpty())
        return QStringLiteral("No hay productos con \"") + busqueda + QStringLiteral("\".");
    return QStringLiteral("No hay productos en esta categoría.");
}

} // namespace elegir
