/*
 * Turns the Store's orders and products into the finished texts and numbers of the reports screen.
 * contenido() walks the orders once, adding each valid one of the period to the totals, its
 * weekday, its payment method and its client, and then formats, sorts and trims what it gathered.
 * The order of rounding matters: an order's total goes to cents before it is added anywhere, and
 * the sums are rounded before profit and margin are derived from them. The inventory figures come
 * last and do not depend on the period.
 */
#include "screens/reportes/reportes_logica.h"

#include "data/formato.h"
#include "data/store.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace reportes {

namespace {

// NaN and both infinities become 0, so that one such value cannot spoil a whole sum.
double finito(double v) { return std::isfinite(v) ? v : 0.0; }

// A whole number with an ordinary hyphen-minus, never "-0".
QString entero(double x)
{
    // An input of -0.4 rounds to -0.0, which compares equal to 0 and is replaced by a plain 0.0
    // before it is written.
    const double r = std::round(finito(x));
    return QString::number(r == 0 ? 0.0 : r, 'f', 0);
}

// An amount rounded to whole dollars as fmtMoney without decimals writes it.
double enDolares(double x)
{
    // The rounding is that of the printed text, read back as a number: 1234.6 gives "1235" and
    // then 1235.
    const double r = QString::number(x, 'f', 0).toDouble();
    return r == 0 ? 0.0 : r;
}

} // namespace

const std::array<QString, 7>& letrasSemana()
{
    static const std::array<QString, 7> letras{QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("X"),
                                               QStringLiteral("J"), QStringLiteral("V"), QStringLiteral("S"),
                                               QStringLiteral("D")};
    return letras;
}

QString margen(double ventas, double costo)
{
    // Without sales the division below has no meaning, whatever the cost.
    if (!std::isfinite(ventas) || !std::isfinite(costo) || ventas == 0)
        return QStringLiteral("0");
    // Sales of 200 with a cost of 175 give 25 / 200 * 100, written "12.5".
    const double m = (ventas - costo) / ventas * 100;
    // The sign is left out and put back only if a digit other than zero remains: -0.04 is written
    // "0.0".
    QString texto = QString::number(std::abs(m), 'f', 1);
    if (m < 0 && texto != QStringLiteral("0.0"))
        texto.prepend(u'-');
    return texto;
}

Contenido contenido(const Store& store, int dias, const FechaHora& ahora)
{
    Contenido c;
    c.dias = dias;
    // The period is counted in hours back from now, not from midnight: 7 days are 168 hours.
    c.desde = ahora.aLocal().masHoras(-24 * std::int64_t(dias));
    c.subtitulo = QStringLiteral("Desde el ") + fmtFecha(c.desde) + QStringLiteral(" hasta hoy");

    // Products by id once, for the cost of every line.
    QHash<QString, const Producto*> productos;
    // QHash::insert replaces the value of a key already there, so the loop runs backwards and the
    // earliest product with an id is written last.
    productos.reserve(qsizetype(store.productos.size()));
    // The first product with an id, as the Store's own look-up finds it.
    for (auto it = store.productos.rbegin(); it != store.productos.rend(); ++it)
        productos.insert((*it)->id, it->get());
    // Filled when a sold line first needs a product, so costo() runs once per product however many
    // lines sold it.
    QHash<const Producto*, double> costos;

    // Positions in c.pagos and c.clientes, not pointers, because push_back may move the elements.
    QHash<QString, int> indicePago;
    QHash<QString, int> indiceCliente;
    const std::int64_t desde = c.desde.micros();
    for (const auto& p : store.pedidos) {
        if (p->fecha.micros() <= desde)
            continue;
        if (!p->valido()) {
            ++c.cancelados;
            continue;
        }
        // In cents, as its rows show it: "Ventas" is then the sum of the payment rows beside it.
        const double total = alCentavo(finito(p->total()));
        ++c.ordenes;
        c.ventas += total;
        for (const ItemPedido& it : p->items) {
            const auto encontrado = productos.constFind(it.productoId);
            // A product deleted since the sale costs nothing.
            if (encontrado == productos.constEnd())
                continue;
            auto costo = costos.constFind(*encontrado);
            if (costo == costos.constEnd())
                costo = costos.insert(*encontrado, finito((*encontrado)->costo()));
            // The cost is the one the product has now, multiplied by the units of the line.
            c.costo += *costo * finito(it.unidades());
        }
        // diaSemana must be 1 to 7 with Monday as 1, or the index leaves the array. The local date
        // decides the day.
        c.semana[std::size_t(p->fecha.aLocal().campos().diaSemana - 1)] += total;

        auto ip = indicePago.constFind(p->pago);
        if (ip == indicePago.constEnd()) {
            ip = indicePago.insert(p->pago, int(c.pagos.size()));
            Pago nuevo;
            nuevo.pago = p->pago;
            c.pagos.push_back(std::move(nuevo));
        }
        c.pagos[*ip].monto += total;

        // Clients are told apart by the exact text of the name, so orders with the same name share
        // one row.
        auto ic = indiceCliente.constFind(p->cliente);
        if (ic == indiceCliente.constEnd()) {
            ic = indiceCliente.insert(p->cliente, int(c.clientes.size()));
            Cliente nuevo;
            nuevo.nombre = p->cliente;
            c.clientes.push_back(std::move(nuevo));
        }
        Cliente& cl = c.clientes[*ic];
        ++cl.ordenes;
        cl.suma += total;
    }
    // Counted before the list is cut to the best ones below.
    c.clientesUnicos = int(c.clientes.size());
    c.ventas = alCentavo(c.ventas);
    c.costo = alCentavo(c.costo);
    c.margen = margen(c.ventas, c.costo);

    c.tileVentas = {fmtMoney(c.ventas), QString()};
    c.tileGanancia = {fmtMoney(c.ventas - c.costo), c.margen + QStringLiteral("% de margen")};
    c.tileOrdenes = {QString::number(c.ordenes), QString::number(c.cancelados) + QStringLiteral(" cancelados")};
    c.tileClientes = {QString::number(c.clientesUnicos), QString()};

    // Stable, so that methods with equal amounts keep the order in which the Store's orders first
    // named them.
    std::stable_sort(c.pagos.begin(), c.pagos.end(), [](const Pago& a, const Pago& b) { return a.monto > b.monto; });
    // Never below 1, so a period without sales does not divide by zero. With sales of 120, a
    // method with 30 gets a fraction of 0.25 and "25%".
    const double denominador = c.ventas >= 1 ? c.ventas : 1.0;
    for (Pago& pg : c.pagos) {
        pg.montoTexto = fmtMoney(pg.monto);
        pg.fraccion = std::clamp(pg.monto / denominador, 0.0, 1.0);
        pg.porcentaje = entero(pg.monto / denominador * 100) + QStringLiteral("%");
    }

    // Only the best five are shown: a partial sort keeps a period of many clients cheap.
    auto mayor = [](const Cliente& a, const Cliente& b) { return a.suma > b.suma; };
    // With three clients the cut is the end of the list: all are sorted and none is erased.
    const auto corte = c.clientes.begin() + std::min<std::ptrdiff_t>(kMejoresClientes, std::ssize(c.clientes));
    std::partial_sort(c.clientes.begin(), corte, c.clientes.end(), mayor);
    c.clientes.erase(corte, c.clientes.end());
    for (Cliente& cl : c.clientes) {
        // The division below never meets zero, as a client's row is created by an order that is
        // counted at once.
        cl.sumaTexto = fmtMoney(cl.suma);
        cl.detalle = QString::number(cl.ordenes) + QStringLiteral(" órdenes · ticket ")
                   + fmtMoney(cl.suma / cl.ordenes);
    }

    // The two values in whole dollars as their tiles show them, so that the possible profit under them is
    // their difference as read.
    const double costo0 = enDolares(finito(store.valorInventario()));
    const double venta0 = enDolares(finito(store.valorInventarioVenta()));
    // Values of 1000.4 and 1500.6 become 1000 and 1501, so the hint gives 501 and, as a share of
    // the sale value, 33%.
    const double d = venta0 - costo0;
    c.inventarioCosto = {fmtMoney(costo0, false),
                         QString::number(store.productos.size()) + QStringLiteral(" productos · lo que invertiste")};
    QString pista = (d < 0 ? QString(signoMenos) : QStringLiteral("+")) + fmtMoney(std::abs(d), false)
                  + QStringLiteral(" de ganancia posible");
    if (venta0 > 0)
        pista += QStringLiteral(" (") + entero(d / venta0 * 100) + QStringLiteral("%)");
    c.inventarioVenta = {fmtMoney(venta0, false), pista};
    const double transito = finito(store.valorTransito());
    c.conTransito = transito > 0;
    if (c.conTransito)
        c.transito = {fmtMoney(transito, false),
                      QString::number(store.enTransito().size())
                          + QStringLiteral(" productos a costo · suma al inventario al recibirla")};
    return c;
}

} // namespace reportes
