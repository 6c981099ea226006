/*
 * Turns the state of the size and pack chooser into prices, limits and texts, and decides whether
 * the choice may be added. The state from estadoInicial goes through contenidoPresentacion, and
 * revisarAgregar and textoLimite then work on that result, not on the state. The content must
 * therefore be computed again after a change and before a check. All stock limits are held in
 * units; a pack quantity is converted when it is compared.
 */
#include "vendedor/elegir_presentacion_logica.h"

#include "widgets/numero_logica.h"

#include "data/formato.h"
#include "data/tasa_vigente.h"
#include "vendedor/carrito_logica.h"

#include <algorithm>
#include <cmath>

namespace elegir {

EstadoPresentacion estadoInicial(const Producto& producto, bool bulto)
{
    EstadoPresentacion e;
    // Takes the sizes in the product's own order. When none has stock the size stays empty, and
    // revisarAgregar later asks for one.
    for (const auto& [talla, stock] : producto.tallas)
        if (stock > 0) {
            e.talla = talla;
            break;
        }
    e.bulto = bulto && producto.vendeBultos();
    return e;
}

double leerCantidad(const QString& texto) { return numero::leer(texto, numero::kCantidad).value_or(0.0); }

QString pasoCantidad(const QString& texto, int delta, std::optional<double> tope)
{
    const double antes = leerCantidad(texto);
    double despues = std::clamp(antes + delta, 0.0, kCantidadMaxima);
    // Plus stops at the limit but never lowers the field: 2.5 with a limit of 3 gives 3, while 5
    // with the same limit stays 5.
    if (delta > 0 && tope && despues > *tope)
        despues = std::max(antes, *tope);
    return numero::texto(std::clamp(despues, 0.0, kCantidadMaxima));
}

QString etiquetaTalla(const QString& talla, double stock) { return talla + QStringLiteral("  ·  ") + fmtNum(stock); }

namespace {

// How many whole packs the free units give.
double bultosQueAlcanzan(const Producto& producto, double libres)
{
    // The tolerance keeps a rounding error just under a whole pack from losing that pack. 30 free
    // units in packs of 12 give 2.5, so 2.
    return libres > 0 ? std::floor(libres / producto.unidadesBulto + kToleranciaStock) : 0.0;
}

} // namespace

ContenidoPresentacion contenidoPresentacion(const Producto& producto, const Cliente* cliente,
                                            const EstadoPresentacion& estado, double reservado)
{
    ContenidoPresentacion c;
    c.conBultos = producto.vendeBultos();
    const bool bulto = estado.bulto && c.conBultos;
    c.presentacion = Presentacion{producto.id, estado.talla, bulto};
    c.precio = c.presentacion.precio(producto, cliente);
    // A reservation that is not finite counts as none; a NaN here would make the stock comparison
    // in revisarAgregar false and let any quantity through.
    c.libres = producto.disponible(estado.talla) - (std::isfinite(reservado) ? reservado : 0.0);
    c.cantidad = leerCantidad(estado.cantidad);
    c.motivoCantidad = numero::motivoLectura(estado.cantidad, numero::kCantidad);
    c.decimales = producto.fraccionable() && !bulto;

    const double libresVistos = std::max(0.0, c.libres);
    if (bulto) {
        c.topeMas = bultosQueAlcanzan(producto, c.libres);
        c.disponible = QStringLiteral("Alcanzan ") + fmtNum(bultosQueAlcanzan(producto, c.libres))
                     + QStringLiteral(" bultos · ") + fmtNum(libresVistos) + u' ' + producto.unidad
                     + QStringLiteral(" disponibles");
    } else {
        c.disponible = QStringLiteral("Disponible: ") + fmtNum(libresVistos) + u' ' + producto.unidad;
        if (!estado.talla.isEmpty())
            c.disponible += QStringLiteral(" en talla ") + estado.talla;
    }

    // Chips go by the size's whole stock, so one stays enabled even when reservations have used up
    // its free units.
    for (const auto& [talla, stock] : producto.tallas)
        c.tallas.append({talla, etiquetaTalla(talla, stock), talla == estado.talla, stock > 0});

    c.opcionUnidad = producto.unidad == u"und" ? QStringLiteral("Por unidad")
                                               : QStringLiteral("Por ") + producto.nombreMedida().toLower();
    c.opcionBulto = QStringLiteral("Bulto de ") + fmtNum(producto.unidadesBulto);
    c.etiquetaCampo = bulto ? QStringLiteral("Bultos") : QStringLiteral("Cantidad");
    c.sufijo = bulto || producto.unidad == u"und" ? QString() : producto.unidad;

    QString por;
    if (bulto)
        por = QStringLiteral("el bulto");
    else if (producto.unidad == u"und")
        por = QStringLiteral("c/u");
    else
        por = QStringLiteral("el ") + producto.unidad;
    c.precioUnitario = fmtMoney(c.precio) + u' ' + por;
    if (cliente && cliente->mayorista && !bulto && producto.mayorBase && *producto.mayorBase > 0)
        c.precioUnitario += QStringLiteral(" · precio mayor");
    c.total = c.precio * c.cantidad;
    c.textoTotal = fmtMoney(c.total);
    return c;
}

QString textoLimite(const Producto& producto, const ContenidoPresentacion& c)
{
    double n = 0;
    if (c.libres > 0)
        n = c.presentacion.bulto ? bultosQueAlcanzan(producto, c.libres) : c.libres;
    return textoMaximo(producto, c.presentacion.clave(), n);
}

std::optional<QString> revisarAgregar(const Producto& producto, const ContenidoPresentacion& c)
{
    // Comes before the zero check because unreadable text is also read as 0 and would get the
    // wrong message.
    if (!c.motivoCantidad.isEmpty())
        return c.motivoCantidad;
    if (!(c.cantidad > 0))
        return QStringLiteral("Escribe la cantidad");
    if (!c.decimales && c.cantidad != std::floor(c.cantidad))
        return QStringLiteral("Solo cantidades enteras");
    if (producto.tieneTallas() && c.presentacion.talla.isEmpty())
        return QStringLiteral("Elige la talla");
    // Compared in units: 3 packs of 12 are 36, refused when 30 are free.
    if (c.cantidad * c.presentacion.unidadesPor(producto) > c.libres + kToleranciaStock)
        return textoLimite(producto, c);
    if (producto.enBolivares() && !(TasaVigente::actual > 0))
        return QStringLiteral("Falta la tasa del día para el precio en bolívares");
    return std::nullopt;
}

} // namespace elegir
