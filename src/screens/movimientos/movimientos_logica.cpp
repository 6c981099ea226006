/*
 * Turns stock movements into the texts the list shows, and holds the arithmetic and the save rules
 * of the two stock forms. The functions keep no state: they work on their arguments, and
 * producto() looks the product up in the Store. For a movement typed by hand the path is from the
 * text to cantidad(), then to resultado() for the preview and alGuardar() for the decision; a
 * receipt goes through cantidadRecibida() instead.
 */
#include "screens/movimientos/movimientos_logica.h"

#include "widgets/numero_logica.h"

#include "data/formato.h"
#include "data/store.h"

#include <algorithm>
#include <cmath>

namespace movimientos {

QList<QPair<std::optional<TipoMovimiento>, QString>> filtros()
{
    // nullopt means no filter, which the screen turns into an invalid QVariant; the order here is
    // the order of the segments.
    return {{std::nullopt, QStringLiteral("Todos")},
            {TipoMovimiento::entrada, QStringLiteral("Entradas")},
            {TipoMovimiento::salida, QStringLiteral("Salidas")},
            {TipoMovimiento::ajuste, QStringLiteral("Ajustes")}};
}

QList<QPair<TipoMovimiento, QString>> tipos()
{
    return {{TipoMovimiento::entrada, QStringLiteral("Entrada")},
            {TipoMovimiento::salida, QStringLiteral("Salida")},
            {TipoMovimiento::ajuste, QStringLiteral("Fijar stock")}};
}

QString numero(double x)
{
    if (!std::isfinite(x))
        return QStringLiteral("0");
    // 3 gives "3" and 2.5 gives "2.50"; a fraction that rounds away still shows its decimals, so
    // 2.999 gives "3.00".
    return x == std::floor(x) ? QString::number(x, 'f', 0) : QString::number(x, 'f', 2);
}

QString textoCantidad(TipoMovimiento tipo, double c)
{
    switch (tipo) {
    case TipoMovimiento::entrada:
        return u'+' + numero(c);
    case TipoMovimiento::salida:
        return QChar(0x2212) + numero(c);
    case TipoMovimiento::ajuste:
        return QStringLiteral("= ") + numero(c);
    }
    return numero(c);
}

QString producto(const Store& store, const Movimiento& m)
{
    // Looked up at each call, so a renamed product shows its new name in old movements too.
    const auto p = store.producto(m.productoId);
    return p ? p->nombre : QStringLiteral("Producto eliminado");
}

QString detalle(const Movimiento& m)
{
    QString d;
    if (!m.talla.isEmpty())
        d = QStringLiteral("Talla ") + m.talla + QStringLiteral(" · ");
    d += m.motivo + QStringLiteral(" · ") + m.usuario + QStringLiteral(" · ") + haceCuanto(m.fecha);
    return d;
}

QString primeraTalla(const Producto& p) { return p.tallas.empty() ? QString() : p.tallas[0].first; }

QString chipTalla(const QString& talla, double stock) { return talla + QStringLiteral("  ·  ") + numero(stock); }

QString etiquetaCantidad(TipoMovimiento tipo)
{
    return tipo == TipoMovimiento::ajuste ? QStringLiteral("Stock real contado") : QStringLiteral("Cantidad");
}

// Read with its sign: the field refuses typing one, and a negative that reaches the form anyway meets the
// form's own refusal instead of passing for 0.
double cantidad(const QString& texto) { return numero::leer(texto, numero::Regla{.signo = true}).value_or(0); }

double actual(const Producto& p, const QString& talla)
{
    if (p.tieneTallas() && !talla.isEmpty())
        return p.tallas.valor(talla);
    return p.stock;
}

double resultado(TipoMovimiento tipo, double a, double q)
{
    switch (tipo) {
    case TipoMovimiento::entrada:
        return a + q;
    case TipoMovimiento::salida:
        // An exit larger than the stock stops at zero: 3 less 5 gives 0, not -2.
        return std::max(a - q, 0.0);
    case TipoMovimiento::ajuste:
        return q;
    }
    return a;
}

QString etiquetaVistaPrevia(const QString& talla)
{
    return talla.isEmpty() ? QStringLiteral("Stock: ") : QStringLiteral("Talla ") + talla + QStringLiteral(": ");
}

Guardar alGuardar(TipoMovimiento tipo, double q)
{
    // Zero is a valid count, but an entry or exit of 0 changes nothing: q = 0 gives registrar for
    // ajuste and nada for the other two.
    if (tipo == TipoMovimiento::ajuste)
        return q < 0 ? Guardar::rechazado : Guardar::registrar;
    return q > 0 ? Guardar::registrar : Guardar::nada;
}

QString mensajeNegativo() { return QStringLiteral("El stock contado no puede ser negativo."); }

QString motivo(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? QStringLiteral("Ajuste manual") : t;
}

double cantidadRecibida(const QString& texto, double transito)
{
    const double q = numero::leer(texto, numero::kCantidad).value_or(0);
    // std::clamp needs an upper bound not below the lower one, hence the max: with 10 in transit a
    // typed 12 becomes 10, and a negative transit leaves the range 0 to 0.
    return std::clamp(q, 0.0, std::max(0.0, transito));
}

QString textoEnTransito(const Producto& p)
{
    return QStringLiteral("En tránsito: ") + fmtNum(p.transito) + u' ' + p.unidad
         + QStringLiteral(". Si llegó solo una parte, escribe cuánto; el resto sigue en tránsito.");
}

QString toastRecibido(double q, const Producto& p)
{
    return fmtNum(q) + u' ' + p.unidad + QStringLiteral(" agregados al stock");
}

} // namespace movimientos
