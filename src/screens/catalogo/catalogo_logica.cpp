/*
 * Selects and orders the products on sale, and turns one product and the cart into the texts and
 * control of its card, keeping no state between calls. The listing lower-cases the search once for
 * the per-product test, which expects it already lowered. In a card, the cart quantity and the
 * stock and rate flags come first, because the choices of line, price and control read them.
 */
#include "screens/catalogo/catalogo_logica.h"

#include "data/formato.h"
#include "data/store.h"
#include "vendedor/carrito_logica.h"

#include <algorithm>

namespace catalogo {

bool coincide(const Producto& producto, const std::optional<QString>& categoria, const QString& busquedaBaja)
{
    if (!producto.activo)
        return false;
    if (categoria && producto.cat != *categoria)
        return false;
    if (busquedaBaja.isEmpty())
        return true;
    return producto.nombre.toLower().contains(busquedaBaja) || producto.sku.toLower().contains(busquedaBaja);
}

Lista<Producto> productosMostrados(const Store& store, const QString& busqueda, const std::optional<QString>& categoria)
{
    const QString baja = busqueda.toLower();
    Lista<Producto> r;
    // Null entries are dropped here, so the sort can dereference both sides unchecked.
    for (const auto& p : store.productos)
        if (p && coincide(*p, categoria, baja))
            r.push_back(p);
    std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a->nombre < b->nombre; });
    return r;
}

QString subtitulo(const Cliente* cliente, int mostrados)
{
    if (cliente)
        return QStringLiteral("Vendiendo a ") + cliente->nombre;
    return QString::number(mostrados) + QStringLiteral(" productos");
}

std::optional<QString> tocarCategoria(const std::optional<QString>& actual, const QString& id)
{
    if (actual && *actual == id)
        return std::nullopt;
    return id;
}

Tarjeta tarjeta(const Producto& producto, const Carrito& carrito)
{
    Tarjeta r;
    const bool simple = ventaSimple(producto);
    // This key has no size and no pack, so its quantity is read for simple products only; others
    // are counted across their lines.
    r.clave = Presentacion{producto.id, QString(), false}.clave();
    r.cantidad = simple ? carrito.cantidad(r.clave) : carrito.cantidadProducto(producto.id);
    r.agotado = !(producto.stock > 0);
    r.sinTasa = !producto.precioDisponible();
    if (r.sinTasa)
        r.motivo = QStringLiteral("Falta la tasa del día para el precio en bolívares");

    if (r.agotado) {
        r.linea = QStringLiteral("Agotado");
    } else if (producto.tieneTallas()) {
        QStringList con;
        for (const auto& [talla, stock] : producto.tallas)
            if (stock > 0)
                con << talla;
        r.linea = QStringLiteral("Tallas ") + con.join(QStringLiteral(", "));
    } else {
        r.linea = fmtNum(producto.stock) + u' ' + producto.unidad + QStringLiteral(" disponibles");
    }

    const std::optional<double> oferta = producto.precioOferta();
    if (r.sinTasa) {
        r.precio = kSinTasa;
    } else {
        r.precioUsd = oferta ? *oferta : producto.precio();
        r.precio = fmtMoney(r.precioUsd);
        if (producto.unidad != u"und")
            r.precio += QStringLiteral(" /") + producto.unidad;
    }
    if (producto.vendeBultos())
        r.bulto = QStringLiteral("Bulto ") + fmtNum(producto.unidadesBulto) + QStringLiteral(": ")
                + fmtMoney(producto.precioPara(true));
    if (oferta && !r.sinTasa)
        r.tachado = fmtMoney(producto.precio());

    // A simple product already in the cart keeps its stepper even if it is sold out or has no
    // rate, and habilitado then stays true. The limit and its text are filled in this branch
    // alone.
    if (simple && r.cantidad != 0) {
        r.control = Control::stepper;
        r.maximo = maximoLinea(producto, r.clave, carrito.lineas(), producto.stock);
        r.textoLimite = textoMaximo(producto, r.clave, r.maximo);
    } else {
        r.control = simple ? Control::agregar : Control::elegir;
        r.habilitado = !r.agotado && !r.sinTasa;
        r.ayuda = simple ? QStringLiteral("Agregar al carrito") : QStringLiteral("Elegir y agregar");
        if (!simple && r.cantidad > 0)
            r.insignia = fmtNum(r.cantidad);
    }
    return r;
}

// The tolerance absorbs rounding in fractional quantities. With a maximum of 5 and a tolerance
// below 1, a value of 4 can still step to 5, while 5 is at the limit.
bool alMaximo(double valor, double maximo) { return valor + 1 > maximo + kToleranciaStock; }

QString iconoMenos(double valor) { return valor > 1 ? QStringLiteral("remove") : QStringLiteral("delete_outline"); }

} // namespace catalogo
