/*
 * Turns the store's records into the texts, colours and ratios a dashboard displays.
 * contenidoDashboard reads the store, which it cannot modify, and fills one Contenido from top to
 * bottom; the small functions before it do the wording and arithmetic. Nothing is kept between
 * calls, so a change in the data or the hour shows only after calling it again.
 */
#include "screens/dashboard/dashboard_logica.h"

#include "data/formato.h"
#include "data/store.h"

#include <algorithm>
#include <cmath>

namespace dashboard {

// Hours 0 to 11 are morning, 12 to 18 afternoon and the rest night, so 18 still gives "Buenas
// tardes" and 2 gives "Buenos días".
QString saludo(int hora)
{
    if (hora < 12)
        return QStringLiteral("Buenos días");
    if (hora < 19)
        return QStringLiteral("Buenas tardes");
    return QStringLiteral("Buenas noches");
}

// Cuts at the first space: "uno dos" gives "uno". A text without spaces comes back whole, and one
// that starts with a space gives an empty string.
QString primeraPalabra(const QString& nombre)
{
    const qsizetype espacio = nombre.indexOf(QLatin1Char(' '));
    return espacio < 0 ? nombre : nombre.left(espacio);
}

// Percentage change of the last seven entries against all earlier ones, so 14 days, oldest first,
// are needed for a fair week against week. Sums of 200 and then 250 give 25. There is no value
// when the earlier sum is 0, which includes lists of seven entries or fewer.
std::optional<double> cambioSemanal(const std::vector<double>& dias)
{
    double previo = 0;
    double reciente = 0;
    const int n = int(dias.size());
    for (int i = 0; i < n; ++i)
        (i < n - 7 ? previo : reciente) += dias[i];
    if (previo == 0 || !std::isfinite(previo) || !std::isfinite(reciente))
        return std::nullopt;
    return (reciente - previo) / previo * 100;
}

QString cifrasStock(double stock, double minimo) { return fmtNum(stock) + QStringLiteral(" / ") + fmtNum(minimo); }

QString textoEstado(EstadoPedido estado) { return etiqueta(estado); }

Serie serieVentas(const Store& store, const FechaHora& ahora, int dias)
{
    Serie s;
    s.dias = dias;
    s.valores = store.ventasPorDia(dias);
    const FechaHora::Campos hoy = ahora.aLocal().campos();
    s.fechas.reserve(s.valores.size());
    for (int i = 0; i < int(s.valores.size()); ++i) {
        // Entry i lies dias - 1 - i days before today, so the last entry is today. On the 3rd with
        // 7 days the first gets day -3, so FechaHora::local has to carry into the previous month.
        // Noon keeps a clock change of an hour from shifting the date.
        const FechaHora f = FechaHora::local(hoy.anio, hoy.mes, hoy.dia - (dias - 1 - i), 12);
        s.fechas.push_back(QString::number(f.dia()) + QLatin1Char(' ') + fmtMes(f));
        s.total += s.valores[i];
    }
    s.subtitulo = fmtMoney(s.total) + QStringLiteral(" en los últimos ") + QString::number(dias)
                + QStringLiteral(" días");
    return s;
}

} // namespace dashboard

using namespace dashboard;

dashboard::Contenido contenidoDashboard(const Store& store, FechaHora ahora, int dias)
{
    Contenido c;
    const FechaHora local = ahora.aLocal();
    c.saludo = saludo(local.hora()) + QStringLiteral(", ") + primeraPalabra(store.usuario);
    c.ventasHoy = fmtMoney(store.ventasHoy());
    c.lineaHoy = QStringLiteral("en órdenes hoy · ") + fmtFecha(local);
    c.chips = {
        {QStringLiteral("órdenes hoy"), QString::number(store.pedidosHoy()), QStringLiteral("receipt_long"), false},
        {QStringLiteral("por despachar"), QString::number(store.pedidosPendientes()), QStringLiteral("local_shipping"),
         false},
        {QStringLiteral("por cobrar"), fmtMoney(store.porCobrar(), false), QStringLiteral("request_quote"), true},
        {QStringLiteral("alertas"), QString::number(store.alertas().size()), QStringLiteral("notifications_active"),
         false},
        {QStringLiteral("por pagar"), fmtMoney(store.porPagar(), false), QStringLiteral("request_quote"), false},
    };

    const double transito = store.valorTransito();
    // Only the sales figure carries a change, taken from 14 days rather than the month its amount
    // covers. The inventory note shows goods in transit when there are any, and the product count
    // otherwise.
    c.cifras = {
        {QStringLiteral("Ventas del mes"), fmtMoney(store.ventasMes()), QStringLiteral("vs. semana anterior"),
         cambioSemanal(store.ventasPorDia(14))},
        {QStringLiteral("Ganancia neta del mes"), fmtMoney(store.gananciaNetaMes()),
         QStringLiteral("ventas − costo − gastos"), std::nullopt},
        {QStringLiteral("Ticket promedio"), fmtMoney(store.ticketPromedio()), QStringLiteral("por orden este mes"),
         std::nullopt},
        {QStringLiteral("Valor del inventario"), fmtMoney(store.valorInventario(), false),
         transito > 0 ? QStringLiteral("+") + fmtMoney(transito, false) + QStringLiteral(" en tránsito")
                      : QString::number(store.productos.size()) + QStringLiteral(" productos a costo"),
         std::nullopt},
    };

    c.ventas = serieVentas(store, local, dias);

    auto porCategoria = store.ventasPorCategoria();
    // Largest amount first; equal amounts keep the order the store gave them, so they do not swap
    // places between refreshes.
    std::stable_sort(porCategoria.begin(), porCategoria.end(),
                     [](const auto& a, const auto& b) { return a.monto > b.monto; });
    double total = 0;
    for (const auto& v : porCategoria)
        total += v.monto;
    for (const auto& v : porCategoria) {
        EntradaCategoria e;
        // Sales without a category are kept, with an empty name and the default colour, so the
        // entries still add up to the total.
        e.nombre = v.categoria ? v.categoria->nombre : QString();
        e.color = QColor::fromRgba(quint32(v.categoria ? v.categoria->color : ::Categoria::colorPorDefecto));
        e.monto = v.monto;
        // Each share is rounded on its own and the sum may miss 100: three equal parts show 33%
        // each. A total of 0 gives 0% instead of a division by zero.
        e.porcentaje = QString::number(total > 0 ? v.monto / total * 100 : 0.0, 'f', 0) + QLatin1Char('%');
        c.categorias.push_back(std::move(e));
    }
    c.totalCategorias = fmtMoney(total, false);

    // Takes the front of the store's list as it stands; nothing is sorted here.
    const int recientes = std::min<int>(kPedidosRecientes, int(store.pedidos.size()));
    for (int i = 0; i < recientes; ++i) {
        const Pedido& p = *store.pedidos[i];
        FilaPedido f;
        f.id = p.id;
        f.numero = QStringLiteral("#") + QString::number(p.numero);
        f.cliente = p.cliente.isEmpty() ? QStringLiteral("Cliente de mostrador") : p.cliente;
        f.detalle = QString::number(p.items.size())
                  + (p.items.size() == 1 ? QStringLiteral(" producto · ") : QStringLiteral(" productos · "))
                  + haceCuanto(p.fecha);
        f.total = fmtMoney(p.total());
        f.estado = p.estado;
        f.textoEstado = textoEstado(p.estado);
        c.recientes.push_back(std::move(f));
    }

    const Lista<Producto> bajos = store.stockBajo();
    // Counts all the low products, while the list below stops at kFilasStock.
    c.subtituloStock = QString::number(bajos.size()) + QStringLiteral(" productos en o bajo el mínimo");
    for (int i = 0; i < std::min<int>(kFilasStock, int(bajos.size())); ++i) {
        const Producto& p = *bajos[i];
        // Stock 3 with a minimum of 12 gives 0.25. Negative stock counts as 0, and a minimum under
        // 1 is taken as 1 to avoid dividing by zero. The last flag marks products with nothing
        // left.
        c.stock.push_back({p.id, p.nombre, cifrasStock(p.stock, p.min), std::max(0.0, p.stock) / std::max(p.min, 1.0),
                           p.stock <= 0});
    }

    const auto vendidos = store.masVendidos();
    // Income of the first entry is the scale for the bars: with 500 in front, 200 gives 0.4.
    const double primero = vendidos.empty() ? 0 : vendidos.front().ingresos;
    for (int i = 0; i < std::min<int>(kFilasTop, int(vendidos.size())); ++i) {
        const auto& v = vendidos[i];
        // An entry without a product is skipped but keeps its place, so the positions shown can go
        // from 1 to 3.
        if (!v.producto)
            continue;
        FilaTop f;
        f.id = v.producto->id;
        f.puesto = i + 1;
        f.nombre = v.producto->nombre;
        f.ingresos = fmtMoney(v.ingresos);
        f.vendidos = fmtNum(v.unidades) + QLatin1Char(' ') + v.producto->unidad + QStringLiteral(" vendidos");
        f.progreso = primero > 0 ? v.ingresos / primero : 0;
        const auto cat = v.producto->cat.isEmpty() ? nullptr : store.categoria(v.producto->cat);
        f.color = QColor::fromRgba(quint32(cat ? cat->color : ::Categoria::colorPorDefecto));
        c.top.push_back(std::move(f));
    }
    return c;
}
