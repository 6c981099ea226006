// Figures and alerts of the Store against small fixtures and a fixed clock: Sunday 2 March 2025, 10:00
// in Caracas, so "this month" starts the day before and the week reaches back into February.

#include "data/store.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "moneda/tasa.h"

#include <QtTest>

#include <functional>
#include <map>

using Preparar = std::function<void(Store&)>;
// Registers the std::function type with Qt's meta-type system, so a data table can hold a whole
// setup step in a cell and QFETCH can hand it back to the test.
Q_DECLARE_METATYPE(Preparar)

namespace {

// Every relative date below is worked out from this instant, and init() fixes the clock to it.
// Moving it would shift the expected minutes, days and month totals throughout.
const FechaHora kAhora = FechaHora::local(2025, 3, 2, 10, 0);

// Takes the month before the day. Left-out arguments mean noon in 2025, so el(2, 27) is 27
// February 2025 at 12:00.
FechaHora el(int mes, int dia, int hora = 12, int minuto = 0, int anio = 2025)
{
    return FechaHora::local(anio, mes, dia, hora, minuto);
}

// The id doubles as the name, which is why alert titles can be matched against it. The shared
// record comes back so a test can adjust the currency, stock or minimum after it has been added.
std::shared_ptr<Producto> producto(Store& s, const QString& id, double costo, double precio, const QString& cat = {})
{
    // Well above the minimum, so it raises no stock alert.
    return agregar(s.productos,
                   Producto{.id = id, .nombre = id, .cat = cat, .stock = 10, .costoBase = costo, .precioBase = precio});
}

// Adds the order directly to the list and sends no notice. Payment, client and seller fields keep
// their defaults, so a test that depends on them sets them on the returned record.
std::shared_ptr<Pedido> pedido(Store& s, const QString& id, FechaHora fecha, std::vector<ItemPedido> items,
                               EstadoPedido estado = EstadoPedido::entregado, double envio = 0)
{
    // The number is worked out before the order joins the list, so the first order of an empty
    // store gets 1000 + 0 + 1 = 1001, the number the sorted alerts test expects.
    return agregar(s.pedidos, Pedido{.id = id,
                                     .numero = 1000 + std::int64_t(s.pedidos.size()) + 1,
                                     .fecha = fecha,
                                     .items = std::move(items),
                                     .estado = estado,
                                     .envio = envio});
}

// Builds the record without adding it to a Store; the caller has to put it in the clients list.
std::shared_ptr<Cliente> cliente(const QString& id, const QString& nombre, double favor = 0)
{
    return registro(Cliente{.id = id, .nombre = nombre, .favor = favor});
}

// Like cliente(), this leaves adding the record to the caller.
std::shared_ptr<Tarea> tarea(const QString& titulo, FechaHora fecha, bool hecha)
{
    return registro(Tarea{.titulo = titulo, .fecha = fecha, .hecha = hecha});
}

// With unidadesBulto at 0 the quantity counts single units. Otherwise quantity and price are per
// pack: linea("b", 2, 10, 12) brings in 2 × 10 = $20 and moves 2 × 12 = 24 units.
ItemPedido linea(const QString& producto, double cantidad, double precio, double unidadesBulto = 0)
{
    return ItemPedido{producto, cantidad, precio, QString(), unidadesBulto};
}

// Flattens each alert to "level|title|detail", keeping the order of the list, so one comparison
// covers count, order and wording. Icon and section are left out and are checked by the two tests
// after alertasPorPaso.
QStringList textos(const std::vector<Alerta>& alertas)
{
    QStringList r;
    for (const Alerta& a : alertas) {
        // A string_view need not end in a null character, so the conversion below passes its
        // length explicitly.
        const std::string_view n = nombre(a.nivel);
        r << QString::fromLatin1(n.data(), qsizetype(n.size())) + u'|' + a.titulo + u'|' + a.detalle;
    }
    return r;
}

// The sales fixture. Rate 40 Bs/$, so the bolívar product "v" costs $2.
//   o1 today 09:00, new, 3 × a at $5 and 1 × v at $3, shipping $2 (seller v1 at 10 %)
//   o2 1 March 00:00, 2 packs of 12 × b at $10 a pack (v1 at 5 %)
//   o3 28 February 23:59, 1 × a at $5 (v1 at 10 %)
//   o4 today 08:00, cancelled, 100 × a (v1)
//   o5 tomorrow 01:00, 2 × a product since deleted at $4 (v2)
//   o6 24 February, 6 calendar days back; o7 23 February 23:00, 7 days back
//   o8 October 2024, five months back; o9 September 2024, outside the six months
void tiendaVentas(Store& s)
{
    auto c1 = std::make_shared<Categoria>(Categoria{"c1", "Víveres", 20, Categoria::colorPorDefecto});
    auto c2 = std::make_shared<Categoria>(Categoria{"c2", "Bebidas", 20, Categoria::colorPorDefecto});
    // The order matters: series() expects the first category reported to be the very record at the
    // front of this list.
    s.categorias = {c1, c2};
    producto(s, "a", 2, 5, "c1");
    producto(s, "b", 0.5, 1, "c2");
    auto v = producto(s, "v", 80, 120, "c1");
    // Costs and prices are read in the product's currency, so 80 and 120 become bolívares: $2 and
    // $3 at a rate of 40, and a cost of nothing while no rate is set.
    v->moneda = "VES";

    pedido(s, "o1", el(3, 2, 9), {linea("a", 3, 5), linea("v", 1, 3)}, EstadoPedido::nuevo, 2);
    // Midnight on the 1st is the first instant of the month, so this order checks that the lower
    // bound is inclusive; o3, a minute earlier, checks the other side.
    pedido(s, "o2", el(3, 1, 0, 0), {linea("b", 2, 10, 12)});
    pedido(s, "o3", el(2, 28, 23, 59), {linea("a", 1, 5)});
    pedido(s, "o4", el(3, 2, 8), {linea("a", 100, 5)}, EstadoPedido::cancelado);
    // No product "borrado" is ever added. The order still counts in the month's sales, while its
    // line has no cost, category or best-seller entry.
    pedido(s, "o5", el(3, 3, 1), {linea("borrado", 2, 4)});
    pedido(s, "o6", el(2, 24, 12), {linea("a", 1, 3)});
    pedido(s, "o7", el(2, 23, 23), {linea("a", 1, 7)});
    pedido(s, "o8", el(10, 15, 12, 0, 2024), {linea("a", 1, 11)});
    pedido(s, "o9", el(9, 30, 12, 0, 2024), {linea("a", 1, 13)});
    // The cancelled o4 gets a seller too, so a seller's figures would be visibly wrong if
    // cancelled orders slipped in. o5 is left without a percentage of its own.
    for (const char* id : {"o1", "o2", "o3", "o4"}) {
        s.pedido(QString::fromLatin1(id))->vendedor = "v1";
        s.pedido(QString::fromLatin1(id))->comisionPct = 10;
    }
    // Overrides the 10 set in the loop, so v1 has two different percentages within the same month.
    s.pedido(u"o2")->comisionPct = 5;
    s.pedido(u"o5")->vendedor = "v2";

    auto gasto = [&](double monto, FechaHora fecha) {
        s.gastos.push_back(std::make_shared<Gasto>(Gasto{"g" + QString::number(s.gastos.size()), "x", "y", monto, fecha,
                                                         false}));
    };
    // Dated after the fixed clock but still in March, so it belongs to the month's expenses.
    gasto(5, el(3, 31, 0, 0));
    gasto(40, el(3, 1, 0, 0));
    gasto(30, el(2, 28, 23, 59));
    gasto(20, el(10, 1, 0, 0, 2024));
    // One minute before the six-month window opens. The amount is large so that letting it in
    // would be obvious in any total.
    gasto(1000, el(9, 30, 23, 59, 2024));

    auto miembro = [&](const QString& id, const QString& rol, double comision) {
        auto e = std::make_shared<Empleado>();
        e->id = id;
        e->nombre = id;
        e->rol = rol;
        e->comision = comision;
        s.equipo.push_back(e);
    };
    miembro("v1", "Vendedor", 3); // today's rate differs from the one stored in the orders
    // The role differs from "Vendedor" in its first letter alone, and equipoYVendedores() expects
    // this member to be left out of the sellers.
    miembro("x", "vendedor", 5);
    miembro("v2", "Vendedor", 4);
    miembro("caja", "Cajera", 0);
}

// Every figure the Store keeps between calls, and the alerts, as exact texts: a kept figure must be the
// very double a fresh pass gives, not one close to it.
QStringList cifrasGuardadas(const Store& s)
{
    // Seventeen significant digits are enough to tell any two different doubles apart, so
    // comparing these texts compares exact values, without the tolerance QCOMPARE allows between
    // doubles.
    auto n = [](double x) { return QString::number(x, 'g', 17); };
    QStringList r{
        "ventasMes " + n(s.ventasMes()),
        "pedidosHoy " + QString::number(s.pedidosHoy()),
        "ventasHoy " + n(s.ventasHoy()),
        "ticketPromedio " + n(s.ticketPromedio()),
        "costoVendidoMes " + n(s.costoVendidoMes()),
        "gananciaNetaMes " + n(s.gananciaNetaMes()),
        "porCobrar " + n(s.porCobrar()),
        "pedidosPendientes " + QString::number(s.pedidosPendientes()),
    };
    // 91 days reach past what is kept.
    for (int dias : {1, 7, 14, 30, 90, 91}) {
        QStringList serie;
        for (double x : s.ventasPorDia(dias))
            serie << n(x);
        r << "ventasPorDia " + QString::number(dias) + ": " + serie.join(u' ');
    }
    for (const auto& c : s.ventasPorCategoria())
        r << "categoría " + c.categoria->id + u' ' + n(c.monto);
    for (const auto& m : s.masVendidos())
        r << "más vendido " + m.producto->id + u' ' + n(m.unidades) + u' ' + n(m.ingresos);
    // Alerts go in as well because they depend on the clock, stock, debts and payment state, which
    // several of the changes tested below touch without moving a sales figure.
    r << textos(s.alertas());
    return r;
}

// The same figures from a Store that never asked for any: the same records, worked out afresh.
QStringList cifrasDeNuevo(const Store& s)
{
    // Built without seed data, so nothing but the lists assigned next can feed its figures.
    Store fresca(Store::Semilla::ninguna);
    // Assigning through the base class copies just the ListasEspacio part. Members declared in
    // Store itself stay as the constructor left them, so no figure already worked out by s comes
    // along.
    static_cast<ListasEspacio&>(fresca) = s;
    return cifrasGuardadas(fresca);
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data fills the table for the one
// sharing its name. Every test builds its own Store, empties it, adds records directly to the
// lists and compares what the Store reports. The final test instead compares a Store that has
// already been asked with a fresh one over the same records.
class TstCifras : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each test and before each table row. Rows that move the clock or
    // set a rate therefore do not affect the next one, and tests that set no rate can count on
    // there being none.
    void init() { EntornoPrueba::reiniciarGlobales(kAhora); }
    // Runs after each row too, including one that failed, so the fixed clock does not outlive it.
    void cleanup() { EntornoPrueba::reiniciarGlobales(); }

    void cifrasDeVentas_data();
    void cifrasDeVentas();
    void series();
    void equipoYVendedores();
    void sinVentasEsteMes();
    void porCobrarYDeudas();
    void stockEInventario();
    void alertasPorPaso_data();
    void alertasPorPaso();
    void alertasDeStockHastaOcho();
    void alertasOrdenadasPorNivel();
    void cifrasGuardadasTrasUnCambio_data();
    void cifrasGuardadasTrasUnCambio();
};

// Each row names a figure, the rate to set and the result expected from tiendaVentas(). The
// "cifra" text must be a key of the map in cifrasDeVentas(); the row title is free.
void TstCifras::cifrasDeVentas_data()
{
    QTest::addColumn<QString>("cifra");
    QTest::addColumn<double>("tasa");
    QTest::addColumn<double>("esperado");

    // This month: o1 (20), o2 (20), o5 (8). o3 is a minute short of March; o4 is cancelled.
    QTest::newRow("ventasMes") << "ventasMes" << 40.0 << 48.0;
    // The $48 of the month over its three orders that count: 48 / 3 = 16.
    QTest::newRow("ticketPromedio") << "ticketPromedio" << 40.0 << 16.0;
    // o1 is the one order left: o4 is from today but cancelled, and o5 is from tomorrow.
    QTest::newRow("pedidosHoy sin la cancelada") << "pedidosHoy" << 40.0 << 1.0;
    // o1 with its shipping: 3 × 5 + 1 × 3 + 2 = 20.
    QTest::newRow("ventasHoy") << "ventasHoy" << 40.0 << 20.0;
    // 3 × $2 of a, 1 × $2 of v, 2 packs × 12 units × $0.50 of b; the deleted product costs nothing.
    QTest::newRow("costo cuenta los bultos") << "costoVendidoMes" << 40.0 << 20.0;
    // Without a rate the bolívar product's cost adds 0 instead of 80, so the total drops by its $2
    // from 20 to 18.
    QTest::newRow("costo en bolívares sin tasa") << "costoVendidoMes" << 0.0 << 18.0;
    // Sales less cost of goods, 48 − 20 = 28, with o1's shipping counted as sales.
    QTest::newRow("gananciaBrutaMes") << "gananciaBrutaMes" << 40.0 << 28.0;
    // Expenses of March, one still ahead this month: 40 + 5.
    QTest::newRow("gastosMes") << "gastosMes" << 40.0 << 45.0;
    // Gross profit less expenses, 28 − 45 = −17: a loss is reported as a negative figure, not cut
    // off at zero.
    QTest::newRow("gananciaNetaMes") << "gananciaNetaMes" << 40.0 << -17.0;
}

// Looks the figure up by name and calls it on a freshly filled Store, so each row starts with
// nothing worked out beforehand.
void TstCifras::cifrasDeVentas()
{
    QFETCH(QString, cifra);
    QFETCH(double, tasa);
    QFETCH(double, esperado);
    Tasa::actual = tasa;
    Store s;
    s._vaciar();
    tiendaVentas(s);
    const std::map<QString, std::function<double()>> cifras = {
        {"ventasMes", [&] { return s.ventasMes(); }},
        {"ticketPromedio", [&] { return s.ticketPromedio(); }},
        {"pedidosHoy", [&] { return double(s.pedidosHoy()); }},
        {"ventasHoy", [&] { return s.ventasHoy(); }},
        {"costoVendidoMes", [&] { return s.costoVendidoMes(); }},
        {"gananciaBrutaMes", [&] { return s.gananciaBrutaMes(); }},
        {"gastosMes", [&] { return s.gastosMes(); }},
        {"gananciaNetaMes", [&] { return s.gananciaNetaMes(); }},
    };
    // at() throws for a name missing from the map, so a mistyped row cannot pass unnoticed.
    // pedidosHoy is converted to double above so that all entries share one signature.
    QCOMPARE(cifras.at(cifra)(), esperado);
}

void TstCifras::series()
{
    Tasa::actual = 40;
    Store s;
    s._vaciar();
    tiendaVentas(s);

    // 24 February (six days back) first, today last; the 23rd and tomorrow fall outside.
    auto porDia = [&](int n) {
        const std::vector<double> v = s.ventasPorDia(n);
        return QList<double>(v.begin(), v.end());
    };
    // From 24 February to 2 March: o6 gives 3, three days without orders give 0, then o3 gives 5,
    // o2 gives 20 and o1 gives 20. Days without sales keep their place, so the length always
    // equals the days asked for.
    QCOMPARE(porDia(7), (QList<double>{3, 0, 0, 0, 5, 20, 20}));
    QCOMPARE(porDia(1), QList<double>{20});
    // Zero days gives an empty series rather than an error or a lone entry for today.
    QCOMPARE(porDia(0), QList<double>{});

    // Called in March: October to March.
    QStringList meses;
    for (const auto& m : s.resultadoPorMes())
        meses << m.mes.iso().left(10) + u' ' + QString::number(m.ventas) + u' ' + QString::number(m.gastos);
    // February adds o3, o6 and o7: 5 + 3 + 7 = 15. Months with no records still appear with zeros,
    // so the list has no gaps.
    QCOMPARE(meses, (QStringList{"2024-10-01 11 20", "2024-11-01 0 0", "2024-12-01 0 0", "2025-01-01 0 0",
                                 "2025-02-01 15 30", "2025-03-01 48 45"}));
    // Each entry is dated at midnight on the first of its month.
    QCOMPARE(s.resultadoPorMes().front().mes, FechaHora::local(2024, 10, 1));

    // Line revenue by category, in first-seen order; the deleted product's line is left out.
    QStringList categorias;
    for (const auto& c : s.ventasPorCategoria())
        categorias << c.categoria->id + u' ' + QString::number(c.monto);
    // This month's lines alone: c1 gets 15 from a and 3 from v, c2 gets 20 from b. o1's shipping
    // belongs to no category, so the sum is below ventasMes().
    QCOMPARE(categorias, (QStringList{"c1 18", "c2 20"}));
    // Compares pointers: the result must refer to the Store's own category record.
    QCOMPARE(s.ventasPorCategoria().front().categoria, s.categorias.front());

    // By revenue; the pack line counts 24 units sold.
    QStringList mas;
    for (const auto& m : s.masVendidos())
        mas << m.producto->id + u' ' + QString::number(m.unidades) + u' ' + QString::number(m.ingresos);
    // Ordered by income, not units, though here both orders agree. "borrado" would rank third with
    // $8 if lines without a product were kept.
    QCOMPARE(mas, (QStringList{"b 24 20", "a 3 15", "v 1 3"}));
}

void TstCifras::equipoYVendedores()
{
    Store s;
    s._vaciar();
    tiendaVentas(s);

    QStringList vendedores;
    for (const auto& e : s.vendedores())
        vendedores << e->id;
    QCOMPARE(vendedores, (QStringList{"v1", "v2"}));

    QStringList ventas;
    for (const auto& p : s.ventasDe("v1", kAhora))
        ventas << p->id;
    // Of v1's four orders, o3 falls in February and o4 is cancelled, which leaves two for March.
    QCOMPARE(ventas, (QStringList{"o1", "o2"}));

    struct Caso {
        const char* quien;
        FechaHora mes;
        int pedidos;
        double ventas;
        double comision;
    };
    // Commission at the percentage stored in each order, on the subtotal (o1's shipping excluded).
    const Caso casos[] = {
        {"v1", kAhora, 2, 38, 2.8},
        {"v1", el(2, 10), 1, 5, 0.5},
        {"v2", kAhora, 1, 8, 0},
        {"caja", kAhora, 0, 0, 0},
    };
    // For v1 in March the subtotals are 18 and 20, so 38 in sales, and the commission is 18 × 10 %
    // + 20 × 5 % = 2.8. Using the employee's current 3 % would give 1.14. v2 has sales but no
    // percentage on the order, hence 0.
    for (const Caso& c : casos) {
        // The reference is taken from a looked-up record, so every name in the table must exist in
        // the team. Any day serves to pick a month: 10 February stands for the whole of it.
        const auto r = s.resumenVendedor(*s.empleado(QString::fromLatin1(c.quien)), c.mes);
        QCOMPARE(r.pedidos, c.pedidos);
        QCOMPARE(r.ventas, c.ventas);
        QCOMPARE(r.comision, c.comision);
    }
}

// The two orders sit either side of the boundary: one a minute before March, the other at its
// first instant but cancelled. Neither may count.
void TstCifras::sinVentasEsteMes()
{
    Store s;
    s._vaciar();
    producto(s, "a", 2, 5);
    pedido(s, "febrero", el(2, 28, 23, 59), {linea("a", 1, 5)});
    pedido(s, "cancelada", el(3, 1, 0, 0), {linea("a", 1, 5)}, EstadoPedido::cancelado);
    QCOMPARE(s.ventasMes(), 0.0);
    // With no orders to divide by, the average must be 0; a NaN from 0 / 0 would fail this
    // comparison.
    QCOMPARE(s.ticketPromedio(), 0.0);
    QCOMPARE(s.costoVendidoMes(), 0.0);
    QVERIFY(s.masVendidos().empty());
    QVERIFY(s.ventasPorCategoria().empty());
}

void TstCifras::porCobrarYDeudas()
{
    Store s;
    s._vaciar();
    auto ana = cliente("ana", "Ana", 10);
    auto beto = cliente("beto", "Beto", 1000);
    s.clientes = {ana, beto};
    producto(s, "a", 1, 1);
    auto orden = [&](const QString& cliente, double total, EstadoPedido estado, bool pagada, double abonado) {
        // The id is the client plus the list size before adding, giving ana0, ana1, ana2, beto3
        // and ya-no-existe4. There is no shipping, so the single line's price is the order's
        // total.
        auto p = pedido(s, cliente + QString::number(s.pedidos.size()), el(3, 1), {linea("a", 1, total)}, estado);
        p->clienteId = cliente;
        p->pagada = pagada;
        p->abonado = abonado;
    };
    orden("ana", 50, EstadoPedido::nuevo, false, 20);           // 30 pending
    orden("ana", 40, EstadoPedido::entregado, true, 15);        // paid: nothing, whatever its abonado
    orden("ana", 100, EstadoPedido::cancelado, false, 0);       // cancelled: nothing
    orden("beto", 25, EstadoPedido::preparando, false, 0);      // 25
    orden("ya-no-existe", 5, EstadoPedido::enCamino, false, 0); // 5, still receivable

    // Returns the shared record after adding it, so the calls below can set the one field that
    // makes each debt special.
    auto deuda = [&](const QString& id, const QString& cliente, double monto, std::optional<FechaHora> vence) {
        auto d = std::make_shared<Deuda>();
        d->id = id;
        d->cliente = cliente;
        d->montoBase = monto;
        d->vence = vence;
        s.deudas.push_back(d);
        return d;
    };
    deuda("bs", "ana", 400, std::nullopt)->moneda = "VES";               // 0 while no rate is known
    deuda("diez-anios", "ana", 100, el(3, 2, 0, 0, 2035))->abonado = 30; // 70
    deuda("cobrada", "ana", 50, el(1, 1))->cobrada = true;
    deuda("ayer", "ana", 20, el(3, 1, 0, 0));
    deuda("sin-fecha", "ana", 0, std::nullopt);
    deuda("de-beto", "beto", 10, std::nullopt);

    // Pending order 30, debts 70 and 20, less her credit of 10, gives 110. The paid and cancelled
    // orders, the collected debt and the bolívar debt without a rate add nothing.
    QCOMPARE(s.debeCliente(*ana), 30.0 + 70 + 20 - 10);
    QCOMPARE(s.debeCliente(*beto), 0.0);                   // credit beyond what is pending never goes negative
    QCOMPARE(s.porCobrar(), 30.0 + 25 + 5 + 70 + 20 + 10); // credit balances are not subtracted
    // The new, preparing and on-the-way orders. The state decides here, so a delivered or
    // cancelled order is not pending.
    QCOMPARE(s.pedidosPendientes(), 3);

    QStringList deudas;
    for (const auto& d : s.deudasDe("ana"))
        deudas << d->id;
    // Earliest due date first, then the undated ones in the order they were added. Collected debts
    // are left out, but one with an amount of 0 is still listed.
    QCOMPARE(deudas, (QStringList{"ayer", "diez-anios", "bs", "sin-fecha"}));

    QStringList ordenes;
    for (const auto& p : s.ordenesDe("ana"))
        ordenes << p->id;
    // Unlike the amounts owed, this list keeps paid and cancelled orders.
    QCOMPARE(ordenes, (QStringList{"ana0", "ana1", "ana2"}));

    for (const char* de : {"ana", "beto", "ana"})
        agregar(s.abonos, Abono{.id = QString::number(s.abonos.size() + 1), .cliente = QString::fromLatin1(de)});
    QStringList abonos;
    for (const auto& a : s.abonosDe("ana"))
        abonos << a->id;
    QCOMPARE(abonos, (QStringList{"1", "3"}));

    auto compra = [&](EstadoCompra estado, bool pagada, double cantidad, double costo) {
        agregar(s.compras, Compra{.id = QString::number(s.compras.size()),
                                  .items = {ItemCompra{"a", {}, cantidad, costo}},
                                  .estado = estado,
                                  .pagada = pagada});
    };
    compra(EstadoCompra::borrador, false, 10, 1);
    compra(EstadoCompra::enviada, false, 7, 3);
    compra(EstadoCompra::recibida, false, 5, 1);
    compra(EstadoCompra::recibida, true, 100, 1);
    // The sent purchase owes 7 × 3 = 21 and the received one 5 × 1 = 5. The draft and the purchase
    // already paid owe nothing.
    QCOMPARE(s.porPagar(), 21.0 + 5);
}

void TstCifras::stockEInventario()
{
    Store s;
    s._vaciar();
    auto prod = [&](const QString& id, double stock, double min, double costo, double precio) {
        auto p = producto(s, id, costo, precio);
        p->stock = stock;
        p->min = min;
        return p;
    };
    prod("igual-al-minimo", 5, 5, 1, 2);
    prod("agotado-sin-minimo", 0, 0, 1, 2);
    // At 4 of 10 this would be low on stock, but inactive products are left out of that list. It
    // still counts for goods in transit and for inventory value.
    auto inactivo = prod("inactivo", 4, 10, 2, 3);
    inactivo->activo = false;
    inactivo->transito = 2;
    prod("dos-de-diez", 2, 10, 1, 2)->ofertaBase = 1.5;
    // Half a unit above its minimum, so it is not low, whereas stock equal to the minimum is.
    prod("sobre-el-minimo", 5.5, 5, 4, 6)->transito = 3;
    prod("agotado", 0, 3, 1, 2);
    prod("medio-de-medio", 0.5, 0.5, 2, 4);
    auto bs = prod("en-bolivares", 10, 0, 100, 200);
    bs->moneda = "VES";

    QStringList bajo;
    for (const auto& p : s.stockBajo())
        bajo << p->id;
    // Ratio stock / max(min, 1): the two empty ones first in list order, then 0.2, 0.5, 1.
    QCOMPARE(bajo, (QStringList{"agotado-sin-minimo", "agotado", "dos-de-diez", "medio-de-medio", "igual-al-minimo"}));

    QStringList transito;
    for (const auto& p : s.enTransito())
        transito << p->id;
    QCOMPARE(transito, (QStringList{"inactivo", "sobre-el-minimo"}));
    // Goods on their way are valued at cost: 2 × $2 for the inactive product and 3 × $4 for the
    // other.
    QCOMPARE(s.valorTransito(), 2.0 * 2 + 3 * 4);
    // Inactive products count; the bolívar one adds 0 while no rate is known; offers count at the offer price.
    QCOMPARE(s.valorInventario(), 5.0 + 8 + 2 + 22 + 1);
    // In the order added: 5 × 2, 4 × 3, 2 × 1.5 at the offer price, 5.5 × 6 and 0.5 × 4, with the
    // two empty products adding nothing.
    QCOMPARE(s.valorInventarioVenta(), 10.0 + 12 + 3 + 33 + 2);
    Tasa::actual = 50;
    // With a rate of 50 the cost of 100 Bs is $2, and 10 units add 20. The rate is changed between
    // two calls on the same Store, so the value must follow it without a notice.
    QCOMPARE(s.valorInventario(), 5.0 + 8 + 2 + 22 + 1 + 20);

    QCOMPARE(s.notificacionesNuevas(), 0);
    for (bool leida : {true, false, false})
        agregar(s.notificaciones, Notificacion{.leida = leida});
    QCOMPARE(s.notificacionesNuevas(), 2);
}

// Each row pairs a setup step with the exact alerts it must raise. Most cases come in pairs, one
// just inside a limit and one just outside, so the rows also document where each limit lies.
void TstCifras::alertasPorPaso_data()
{
    QTest::addColumn<Preparar>("preparar");
    QTest::addColumn<QStringList>("esperado");

    auto conPedido = [](std::int64_t segundos, EstadoPedido estado) {
        // Captures by value, as do the other builders here: the setup runs from alertasPorPaso(),
        // after this function has returned and its locals are gone.
        return Preparar([=](Store& s) {
            auto p = pedido(s, "p", kAhora.mas(-segundos * FechaHora::microsPorSegundo), {}, estado);
            p->numero = 1001;
            p->cliente = "Ana";
        });
    };
    // Age is counted in whole minutes and must exceed 45, so 45 min 59 s is still 45 and stays
    // quiet, while 46 raises the alert.
    QTest::newRow("orden nueva 45 min 59 s") << conPedido(45 * 60 + 59, EstadoPedido::nuevo) << QStringList{};
    QTest::newRow("orden nueva 46 min") << conPedido(
        46 * 60, EstadoPedido::nuevo) << QStringList{"critica|Orden #1001 sin preparar|Para Ana · creada hace 46 min"};
    QTest::newRow("orden nueva de dos días, en minutos")
        << conPedido(2 * 86400, EstadoPedido::nuevo)
        << QStringList{"critica|Orden #1001 sin preparar|Para Ana · creada hace 2880 min"};
    QTest::newRow("orden preparando por horas") << conPedido(5 * 3600, EstadoPedido::preparando) << QStringList{};

    auto conProducto = [](double costo, double precio, const QString& moneda, bool activo) {
        return Preparar([=](Store& s) {
            auto p = producto(s, "Queso", costo, precio);
            p->moneda = moneda;
            p->activo = activo;
        });
    };
    // (25 − 22) / 25 is exactly 12 %, which is not low. The next row's 11.96 % is, although its
    // text rounds to 12.0 %: the limit is applied before rounding.
    QTest::newRow("margen de 12 justo") << conProducto(22, 25, "USD", true) << QStringList{};
    QTest::newRow("margen de 11.96") << conProducto(
        88.04, 100, "USD", true) << QStringList{"aviso|Margen bajo en Queso|Ganas solo 12.0% sobre el precio de venta"};
    // A bolívar price without a rate is unknown, not a margin of 0; with a rate its margin counts.
    QTest::newRow("margen en bolívares sin tasa") << conProducto(10, 20, "VES", true) << QStringList{};
    // Written out because it also has to set a rate. Cost and price share the currency, so the
    // rate cancels out: (20 − 19) / 20 = 5 %.
    QTest::newRow("margen en bolívares con tasa") << Preparar([](Store& s) {
        TasaVigente::actual = 40;
        producto(s, "Queso", 19, 20)->moneda = "VES";
    }) << QStringList{"aviso|Margen bajo en Queso|Ganas solo 5.0% sobre el precio de venta"};
    // A price of 0 cannot be divided by; the margin is taken as 0 and still reported.
    QTest::newRow("margen sin precio") << conProducto(
        1, 0, "USD", true) << QStringList{"aviso|Margen bajo en Queso|Ganas solo 0.0% sobre el precio de venta"};
    QTest::newRow("margen negativo") << conProducto(
        12, 10, "USD", true) << QStringList{"aviso|Margen bajo en Queso|Ganas solo -20.0% sobre el precio de venta"};
    QTest::newRow("margen bajo de un inactivo") << conProducto(9, 10, "USD", false) << QStringList{};

    auto conDeuda = [](std::optional<FechaHora> vence, bool cobrada, const QString& deQuien) {
        return Preparar([=](Store& s) {
            // Ana is always added, so passing another id as the debtor produces a debt whose
            // client cannot be found.
            s.clientes.push_back(cliente("ana", "Ana"));
            auto d = std::make_shared<Deuda>();
            d->id = "d";
            d->cliente = deQuien;
            d->motivo = "Fiado";
            d->montoBase = 100;
            d->abonado = 40; // the alert shows the whole amount
            d->vence = vence;
            d->cobrada = cobrada;
            s.deudas.push_back(d);
        });
    };
    // Due dates are compared by calendar day, not by hours. This one is 37 h 59 min away and
    // counts as tomorrow; the row for 4 March at 00:00 is a minute later and already too far
    // ahead.
    QTest::newRow("deuda vence mañana") << conDeuda(el(3, 3, 23, 59), false, "ana")
                                        << QStringList{"aviso|Mañana vence la deuda de Ana|$100,00 · Fiado"};
    // Midnight today is ten hours in the past, yet the debt is due today, not overdue.
    QTest::newRow("deuda vence hoy") << conDeuda(el(3, 2, 0, 0), false, "ana")
                                     << QStringList{"critica|Hoy vence la deuda de Ana|$100,00 · Fiado"};
    // Just over ten hours ago but on the previous date, so it counts as one day, with the singular
    // "día".
    QTest::newRow("deuda vencida ayer") << conDeuda(el(3, 1, 23, 59), false, "ana")
                                        << QStringList{
                                               "critica|Deuda vencida de Ana|$100,00 · Fiado · venció hace 1 día"};
    QTest::newRow("deuda vencida hace 3 días")
        << conDeuda(el(2, 27), false, "ana")
        << QStringList{"critica|Deuda vencida de Ana|$100,00 · Fiado · venció hace 3 días"};
    QTest::newRow("deuda de un cliente borrado")
        << conDeuda(el(3, 2), false, "nadie")
        << QStringList{"critica|Hoy vence la deuda de un cliente|$100,00 · Fiado"};
    QTest::newRow("deuda en dos días") << conDeuda(el(3, 4, 0, 0), false, "ana") << QStringList{};
    QTest::newRow("deuda cobrada") << conDeuda(el(3, 1), true, "ana") << QStringList{};
    QTest::newRow("deuda sin vencimiento") << conDeuda(std::nullopt, false, "ana") << QStringList{};

    // Each order totals 25 + 5 shipping = $30. One order is added per entry, all with the same id,
    // and the alert must count and sum them as separate orders.
    auto sinCobrar = [](std::vector<std::int64_t> horas, EstadoPedido estado) {
        return Preparar([=](Store& s) {
            for (std::int64_t h : horas) {
                auto p = pedido(s, "p", kAhora.masHoras(-h), {linea("x", 1, 25)}, estado, 5);
                p->pagada = false;
                p->abonado = 10; // not deducted from the sum
            }
        });
    };
    // Exactly 168 hours already counts, despite the wording "más de 7 días"; an hour less does
    // not.
    QTest::newRow("una sin cobrar 7 días justos")
        << sinCobrar({7 * 24}, EstadoPedido::entregado)
        << QStringList{"aviso|1 orden lleva más de 7 días sin cobrar|Suman $30,00 · revisa Clientes"};
    QTest::newRow("sin cobrar 6 días 23 h") << sinCobrar({7 * 24 - 1}, EstadoPedido::entregado) << QStringList{};
    // The 2-hour-old order is too recent, so two remain: 2 × 30 = 60, gathered into a single alert
    // with the plural wording.
    QTest::newRow("dos sin cobrar")
        << sinCobrar({7 * 24, 40 * 24, 2}, EstadoPedido::entregado)
        << QStringList{"aviso|2 órdenes llevan más de 7 días sin cobrar|Suman $60,00 · revisa Clientes"};
    QTest::newRow("canceladas sin cobrar") << sinCobrar({30 * 24}, EstadoPedido::cancelado) << QStringList{};

    // The purchase is worth 10 × 2.5 = $25 and falls due 15 days after its date. Its age is given
    // in minutes so the rows can land just beside a day boundary.
    auto conCompra = [](std::int64_t minutosDesdeLaCompra, EstadoCompra estado, bool pagada, const QString& prov) {
        return Preparar([=](Store& s) {
            agregar(s.proveedores, Proveedor{.id = "p1", .nombre = "Distribuidora Andina", .credito = 15});
            agregar(s.compras, Compra{.id = "c",
                                      .numero = "OC-0042",
                                      .prov = prov,
                                      .fecha = kAhora.masMinutos(-minutosDesdeLaCompra),
                                      .items = {ItemCompra{"a", {}, 10, 2.5}},
                                      .estado = estado,
                                      .pagada = pagada});
        });
    };
    const auto recibida = EstadoCompra::recibida;
    // The time left is 2 days, 23 h and 59 min, and the fraction is dropped: 2 days, not 3.
    QTest::newRow("compra de hace 12 días y un minuto a 15 de crédito")
        << conCompra(12 * 24 * 60 + 1, recibida, false, "p1")
        << QStringList{"aviso|Pagar OC-0042 a Distribuidora Andina|Vence en 2 días · $25,00"};
    // At 9 days and 23 hours old it has 5 days and 1 hour left, which counts as 5 and is within
    // the notice period; a full 6 is not.
    QTest::newRow("compra con 5 días y algo")
        << conCompra((10 * 24 - 1) * 60, recibida, false, "p1")
        << QStringList{"aviso|Pagar OC-0042 a Distribuidora Andina|Vence en 5 días · $25,00"};
    QTest::newRow("compra con 6 días") << conCompra(9 * 24 * 60, recibida, false, "p1") << QStringList{};
    // Half a day overdue is cut to 0 whole days, so it is still an "aviso". Thirty hours, in the
    // next row, make one full day and turn it critical.
    QTest::newRow("compra vencida hace 12 h")
        << conCompra((15 * 24 + 12) * 60, recibida, false, "p1")
        << QStringList{"aviso|Pagar OC-0042 a Distribuidora Andina|Vence en 0 días · $25,00"};
    QTest::newRow("compra vencida hace 30 h")
        << conCompra((15 * 24 + 30) * 60, recibida, false, "p1")
        << QStringList{"critica|Pagar OC-0042 a Distribuidora Andina|Vencida hace 1 días · $25,00"};
    // Without a supplier there are no credit days, so a purchase 30 hours old is already a day
    // overdue. The text falls back to "proveedor".
    QTest::newRow("compra de un proveedor borrado")
        << conCompra(30 * 60, recibida, false, "otro")
        << QStringList{"critica|Pagar OC-0042 a proveedor|Vencida hace 1 días · $25,00"};
    QTest::newRow("compra enviada") << conCompra(40 * 24 * 60, EstadoCompra::enviada, false, "p1") << QStringList{};
    QTest::newRow("compra en borrador") << conCompra(40 * 24 * 60, EstadoCompra::borrador, false, "p1")
                                        << QStringList{};
    QTest::newRow("compra pagada") << conCompra(40 * 24 * 60, recibida, true, "p1") << QStringList{};

    auto conTarea = [](FechaHora fecha, bool hecha, std::optional<FechaHora> reloj) {
        return Preparar([=](Store& s) {
            s.tareas.push_back(tarea("Pagar internet", fecha, hecha));
            // Name lookup before :: ignores variables, so fecha::fijar reaches the clock although
            // a parameter called fecha is in scope. Setting it here puts the new time in place
            // before the alerts are asked for.
            if (reloj)
                fecha::fijar(*reloj);
        });
    };
    QTest::newRow("tarea de hoy a las 23:00") << conTarea(el(3, 2, 23), false, std::nullopt)
                                              << QStringList{"info|Pagar internet|Pendiente para hoy en la agenda"};
    // The task is 23 hours ahead but on the same date, so it is shown from the start of the day.
    // In the row for tomorrow, midnight is already another date.
    QTest::newRow("tarea de las 23:00 vista a medianoche")
        << conTarea(el(3, 2, 23), false, el(3, 2, 0, 0))
        << QStringList{"info|Pagar internet|Pendiente para hoy en la agenda"};
    QTest::newRow("tarea hecha") << conTarea(el(3, 2, 11), true, std::nullopt) << QStringList{};
    QTest::newRow("tarea de mañana") << conTarea(el(3, 3, 0, 0), false, std::nullopt) << QStringList{};

    auto conStock = [](double stock, double min, const QString& unidad) {
        return Preparar([=](Store& s) {
            auto p = producto(s, "Arroz", 1, 2);
            p->stock = stock;
            p->min = min;
            p->unidad = unidad;
        });
    };
    QTest::newRow("stock agotado") << conStock(0, 5, "und")
                                   << QStringList{"critica|Arroz se agotó|Quedan 0 und · mínimo 5"};
    QTest::newRow("stock bajo") << conStock(3, 5, "und")
                                << QStringList{"aviso|Arroz con stock bajo|Quedan 3 und · mínimo 5"};
    // Fractional amounts are written with two decimals and a point, whole ones with none.
    QTest::newRow("stock bajo fraccionado")
        << conStock(2.5, 4.25, "kg") << QStringList{"aviso|Arroz con stock bajo|Quedan 2.50 kg · mínimo 4.25"};
}

// The whole list is compared, so a row also fails if its setup raises some other alert. That is
// why the helpers' products have ample stock and, outside the margin rows, a healthy margin.
void TstCifras::alertasPorPaso()
{
    QFETCH(Preparar, preparar);
    QFETCH(QStringList, esperado);
    Store s;
    s._vaciar();
    preparar(s);
    QCOMPARE(textos(s.alertas()), esperado);
}

// Nine products have stock from 1 to 9 against a minimum of 10. The limit of eight must drop the
// least urgent, p0, and not simply the last one added, so p8 leads and p1 closes the list.
void TstCifras::alertasDeStockHastaOcho()
{
    Store s;
    s._vaciar();
    for (int i = 0; i < 9; ++i) {
        auto p = producto(s, "p" + QString::number(i), 1, 2);
        p->min = 10;
        p->stock = 9 - i; // p8 is the most urgent, p0 the least
    }
    const auto alertas = s.alertas();
    QCOMPARE(alertas.size(), std::size_t(8));
    QCOMPARE(alertas.front().titulo, QStringLiteral("p8 con stock bajo"));
    QCOMPARE(alertas.back().titulo, QStringLiteral("p1 con stock bajo"));
    for (const Alerta& a : alertas) {
        QCOMPARE(a.icono, QStringLiteral("inventory_2"));
        QCOMPARE(a.seccion, QStringLiteral("Productos"));
    }
}

// Records are added so that the level order differs from the order in which the alerts are worked
// out. Critical ones come first, then "aviso", then "info", and alerts of equal level keep the
// order of their steps.
void TstCifras::alertasOrdenadasPorNivel()
{
    Store s;
    s._vaciar();
    auto bajo = producto(s, "Arroz", 1, 2); // aviso, step 1
    bajo->stock = 3;
    bajo->min = 5;
    auto viejo = pedido(s, "p", kAhora.masMinutos(-50), {}, EstadoPedido::nuevo); // critica, step 2
    viejo->cliente = "Ana";
    producto(s, "Queso", 9.5, 10); // aviso, step 3
    s.clientes.push_back(cliente("ana", "Ana"));
    agregar(s.deudas, Deuda{.cliente = "ana", .montoBase = 5, .vence = el(3, 2)}); // critica
    s.tareas.push_back(tarea("Llamar", el(3, 2, 15), false));                      // info

    QStringList r;
    for (const Alerta& a : s.alertas())
        r << a.titulo + u' ' + a.icono + u' ' + a.seccion;
    QCOMPARE(r,
             (QStringList{"Orden #1001 sin preparar timer Órdenes", "Hoy vence la deuda de Ana request_quote Clientes",
                          "Arroz con stock bajo inventory_2 Productos", "Margen bajo en Queso trending_down Productos",
                          "Llamar event_note Agenda"}));
}

// Every row must alter at least one text of cifrasGuardadas(), because the test rejects a change
// that leaves them all equal.
void TstCifras::cifrasGuardadasTrasUnCambio_data()
{
    QTest::addColumn<Preparar>("cambio");

    // Applies the change first and then sends the notice for the given record types, so whatever
    // reacts to the notice already sees the new data.
    auto conAviso = [](TiposRegistro tipos, std::function<void(Store&)> cambio) {
        return Preparar([=](Store& s) {
            cambio(s);
            s.notifyListeners(tipos);
        });
    };
    const auto pedidos = TipoRegistro::pedidos;
    const auto productos = TipoRegistro::productos;
    QTest::newRow("orden agregada") << conAviso(pedidos, [](Store& s) {
        agregarAlFrente(s.pedidos, Pedido{.id = "o11", .fecha = el(3, 2, 9, 30), .items = {linea("b", 2, 1)}});
    });
    QTest::newRow("orden pagada") << conAviso(pedidos, [](Store& s) { s.pedido(u"o3")->pagada = true; });
    QTest::newRow("orden cancelada") << conAviso(pedidos,
                                                 [](Store& s) { s.pedido(u"o1")->estado = EstadoPedido::cancelado; });
    // The sales totals stay the same here; what changes is the alert for o1, which is an hour old
    // and no longer waiting to be prepared.
    QTest::newRow("orden nueva pasa a preparando")
        << conAviso(pedidos, [](Store& s) { s.pedido(u"o1")->estado = EstadoPedido::preparando; });
    // Takes o2 out of March, so the month's sales go from 48 to 28, and places it in the longer
    // daily series instead.
    QTest::newRow("orden movida a febrero") << conAviso(pedidos, [](Store& s) { s.pedido(u"o2")->fecha = el(2, 20); });
    QTest::newRow("línea de una orden") << conAviso(pedidos, [](Store& s) { s.pedido(u"o2")->items[0].cantidad = 3; });
    QTest::newRow("stock de un producto") << conAviso(productos, [](Store& s) { s.producto(u"a")->stock = 0; });
    // Moves b's $20 under c1, which rises from 18 to 38, while c2 disappears. The orders
    // themselves do not change, so figures built from orders must also follow the products.
    QTest::newRow("categoría de un producto") << conAviso(productos, [](Store& s) { s.producto(u"b")->cat = "c1"; });
    // Three units of a sold this month cost a dollar more each: the cost of goods goes from 20 to
    // 23.
    QTest::newRow("costo de un producto") << conAviso(productos, [](Store& s) { s.producto(u"a")->costoBase = 3; });
    QTest::newRow("deuda cobrada") << conAviso(TipoRegistro::deudas,
                                               [](Store& s) { s.deudas.front()->cobrada = true; });
    // Neither the rate service nor the clock sends a notice.
    QTest::newRow("tasa nueva") << Preparar([](Store&) { Tasa::actual = 50; });
    // Brings o10 to exactly seven days, so its unpaid alert appears, and adds a minute to the age
    // shown for o1.
    QTest::newRow("un minuto más") << Preparar([](Store&) { fecha::avanzar(FechaHora::microsPorMinuto); });
    // The new day makes o5 part of today's sales and moves every daily series on by one, with no
    // record changed.
    QTest::newRow("medianoche") << Preparar([](Store&) { fecha::fijar(el(3, 3, 0, 0)); });
    QTest::newRow("primero de abril") << Preparar([](Store&) { fecha::fijar(el(4, 1, 0, 0)); });
    // Time runs backwards here, so a kept figure may not assume that the clock only advances.
    QTest::newRow("reloj atrasado a febrero") << Preparar([](Store&) { fecha::fijar(el(2, 28, 23, 59)); });
    // Tests and tools fill the lists without a notice.
    QTest::newRow("lista sin su primera orden, sin aviso")
        << Preparar([](Store& s) { s.pedidos = Lista<Pedido>(s.pedidos.begin() + 1, s.pedidos.end()); });
    // The list keeps its length and the replacement keeps the same id and place. The original
    // record is left untouched, so the change shows only in which record the list points to and in
    // that record's contents.
    QTest::newRow("primera orden reemplazada, sin aviso") << Preparar([](Store& s) {
        auto otra = registro(*s.pedidos.front());
        otra->estado = EstadoPedido::cancelado;
        s.pedidos.front() = otra;
    });
}

void TstCifras::cifrasGuardadasTrasUnCambio()
{
    QFETCH(Preparar, cambio);
    Tasa::actual = 40;
    Store s;
    s._vaciar();
    tiendaVentas(s);
    // Unpaid: o3 two days back, and o10, a minute short of seven days unpaid.
    s.pedido(u"o3")->pagada = false;
    pedido(s, "o10", kAhora.masDias(-7).masMinutos(1), {linea("a", 1, 4)})->pagada = false;
    agregar(s.deudas, Deuda{.cliente = "c", .montoBase = 12, .vence = el(3, 2)});

    // The first call works the figures out and the second must return identical texts, so merely
    // asking does not alter them.
    const QStringList antes = cifrasGuardadas(s);
    QCOMPARE(cifrasGuardadas(s), antes);
    cambio(s);
    const QStringList despues = cifrasGuardadas(s);
    // Guards the comparison that follows: if the change had no visible effect, stale figures would
    // match fresh ones and the row would prove nothing.
    QVERIFY(despues != antes);
    QCOMPARE(despues, cifrasDeNuevo(s));
}

// Supplies a main() with a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is declared in a source file rather than a header.
QTEST_GUILESS_MAIN(TstCifras)
#include "tst_cifras.moc"
