// The clients screen, the client detail, payments, debts, reassignment and the receivables sheet without
// a window: each client's figures, the filters, the texts of cards, boxes and rows, the payment preview
// and its refusals, what a payment, a debt and a reassignment write, and "Cobrar todo".

#include "data/store.h"
#include "entorno_prueba.h"
#include "moneda/tasa.h"
#include "screens/clientes/clientes_detalle_logica.h"
#include "screens/clientes/clientes_logica.h"
#include "screens/clientes/clientes_pagos_logica.h"
#include "screens/por_cobrar/por_cobrar_logica.h"

#include <QTest>

#include <cmath>

using namespace clientes;

namespace {

// The fixed present of these tests. Noon matters: a due date is stored as midnight, so a debt due
// today is already twelve hours past.
const FechaHora kAhora = FechaHora::local(2026, 3, 10, 12, 0);

// A business with two sellers and a warehouse employee, and no clients, orders or debts: each test
// adds its own through the helpers. These return the same pointer the store holds, so a later
// change to a record is seen by the store too.
struct Negocio {
    EntornoPrueba entorno;
    Store store{Store::Semilla::ninguna};

    Negocio()
    {
        // Comes first so that the clock stands at the fixed present before any record or text
        // depends on it. Texts such as "hace 2 días" would otherwise change with the day of the
        // run.
        EntornoPrueba::reiniciarGlobales(kAhora);
        Store::instalar(&store);
        for (auto [id, nombre, rol] :
             {std::tuple{"v1", "Luis Pérez", "Vendedor"}, std::tuple{"v2", "Carla Gómez", "Vendedor"},
              std::tuple{"a1", "Ana Díaz", "Almacén"}}) {
            auto e = std::make_shared<Empleado>();
            e->id = QString::fromUtf8(id);
            e->nombre = QString::fromUtf8(nombre);
            e->rol = QString::fromUtf8(rol);
            store.equipo.push_back(e);
        }
    }

    std::shared_ptr<Cliente> cliente(const char* id, const char* nombre, const char* vendedor = "", double favor = 0,
                                     const char* telefono = "")
    {
        auto c = std::make_shared<Cliente>();
        c->id = QString::fromUtf8(id);
        c->nombre = QString::fromUtf8(nombre);
        c->vendedor = QString::fromUtf8(vendedor);
        c->favor = favor;
        c->telefono = QString::fromUtf8(telefono);
        store.clientes.push_back(c);
        return c;
    }

    // An order of one line worth `total`, `dias` days ago.
    std::shared_ptr<Pedido> pedido(const Cliente& c, double total, bool pagada, int dias = 1,
                                   EstadoPedido estado = EstadoPedido::nuevo, double abonado = 0)
    {
        auto p = std::make_shared<Pedido>();
        // Ids and numbers come from how many orders exist before this one is added: the first is
        // pe0 with number 1001, the second pe1 with 1002. They stay unique as long as a test
        // removes no order.
        p->id = QStringLiteral("pe") + QString::number(store.pedidos.size());
        p->numero = 1001 + std::int64_t(store.pedidos.size());
        p->clienteId = c.id;
        p->cliente = c.nombre;
        p->fecha = kAhora.masDias(-dias);
        // One unit at the full price makes the order's total equal to the argument, so the sums
        // expected in the tests can be read from the calls.
        p->items = {ItemPedido{
            .productoId = QStringLiteral("x"), .cantidad = 1, .precio = total, .talla = {}, .unidadesBulto = 0}};
        p->pagada = pagada;
        p->estado = estado;
        p->abonado = abonado;
        store.pedidos.push_back(p);
        return p;
    }

    std::shared_ptr<Deuda> deuda(const Cliente& c, double monto, const char* motivo,
                                 std::optional<int> venceEnDias = {}, const char* moneda = "USD",
                                 int anotadaHaceDias = 3)
    {
        auto d = std::make_shared<Deuda>();
        d->id = QStringLiteral("de") + QString::number(store.deudas.size());
        d->cliente = c.id;
        d->motivo = QString::fromUtf8(motivo);
        d->moneda = QString::fromUtf8(moneda);
        // The amount stays in the debt's own currency. A debt in bolívares is turned into dollars
        // when it is read, at the current rate, so a test may set the rate after creating it.
        d->montoBase = monto;
        d->fecha = kAhora.masDias(-anotadaHaceDias);
        // Due dates count from the start of today, not from noon: 0 is last midnight and 3 is
        // midnight on 13 March. With no value the debt has no due date.
        if (venceEnDias)
            d->vence = kAhora.inicioDelDia().masDias(*venceEnDias);
        // Copied from the client at this moment, so a test that needs a debt with a seller must
        // give the client one first.
        d->vendedor = c.vendedor;
        store.deudas.push_back(d);
        return d;
    }
};

// Keeps the order of the list, so the comparisons check the sorting as well as which clients are
// there.
QStringList nombres(const Lista<Cliente>& l)
{
    QStringList r;
    for (const auto& c : l)
        r << c->nombre;
    return r;
}

} // namespace

class TstClientesLogica : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and data row, also when a comparison failed and left the test early, so
    // a rate or clock set by one does not reach the next.
    void cleanup() { EntornoPrueba::reiniciarGlobales(); }

    // Every client's figures from one pass agree with the Store's own debt rule.
    void figurasDeCadaCliente()
    {
        Negocio n;
        auto cancelado = n.cliente("c1", "Todo cancelado");
        // Cancelled orders count for nothing, paid or not: this client ends with no orders,
        // nothing bought and no last date.
        n.pedido(*cancelado, 40, false, 2, EstadoPedido::cancelado);
        n.pedido(*cancelado, 10, true, 1, EstadoPedido::cancelado);
        auto aFavor = n.cliente("c2", "Con crédito", "", 50);
        // The credit of 50 is more than the 30 ordered. What he owes is then 0 and not -20.
        n.pedido(*aFavor, 30, false, 4);
        auto debe = n.cliente("c3", "Debe algo", "", 5);
        n.pedido(*debe, 20, false, 6, EstadoPedido::entregado, 8); // 12 pending
        n.pedido(*debe, 15, true, 2);
        n.deuda(*debe, 10, "préstamo");
        // A collected debt must drop out; if its 99 were counted, the figure checked below would
        // be far from 17.
        n.deuda(*debe, 99, "cobrada")->cobrada = true;
        auto nada = n.cliente("c4", "Sin nada");

        const auto r = resumenes(n.store, n.store.clientes);
        QCOMPARE(r.value("c1").ordenes, 0);
        QCOMPARE(r.value("c1").comprado, 0.0);
        QVERIFY(!r.value("c1").ultima);
        QCOMPARE(r.value("c2").debe, 0.0);
        QCOMPARE(r.value("c3").ordenes, 2);
        // What was bought is the full worth of the orders, 20 + 15, whatever has been paid on
        // them.
        QCOMPARE(r.value("c3").comprado, 35.0);
        // The 12 left on the order plus the debt of 10 make 22, and the credit of 5 brings it to
        // 17. The paid order of 15 adds nothing.
        QCOMPARE(r.value("c3").debe, 17.0);
        // The newest order gives the date even though it is the paid one; the unpaid one is six
        // days old.
        QCOMPARE(*r.value("c3").ultima, kAhora.masDias(-2));
        QCOMPARE(r.value("c4").debe, 0.0);
        for (const auto& c : n.store.clientes)
            QCOMPARE(r.value(c->id).debe, n.store.debeCliente(*c));

        // The last argument asks for the owner's card. The amount bought is written in whole
        // dollars, "$0" or "$35", while what is owed keeps its cents.
        const Tarjeta t = tarjeta(n.store, *cancelado, r.value("c1"), true);
        QCOMPARE(QStringList({t.linea, t.ordenes, t.comprado}), QStringList({"Sin órdenes", "0", "$0"}));
        const Tarjeta td = tarjeta(n.store, *debe, r.value("c3"), true);
        QCOMPARE(QStringList({td.linea, td.comprado, td.debe}),
                 QStringList({"Última orden hace 2 días", "$35", "$17,00"}));
        QVERIFY(td.debeAviso);
        QVERIFY(!tarjeta(n.store, *aFavor, r.value("c2"), true).debeAviso);
    }

    void filtros_data()
    {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<bool>("deudores");
        QTest::addColumn<QString>("vendedor"); // "*": all
        QTest::addColumn<QStringList>("esperados");
        // Sorted by what they bought: Rosa 50, Ñandú 30, Sol 20, Luna 0.
        QTest::newRow("todos") << "" << false << "*"
                               << QStringList{"Bodega Rosa", "Ñandú Pérez", "Kiosco Sol", "Abasto Lúna"};
        // Ñandú has an unpaid order of 30 and a credit of 30, so he owes nothing and is left out.
        QTest::newRow("deben") << "" << true << "*" << QStringList{"Bodega Rosa", "Kiosco Sol"};
        QTest::newRow("vendedor y deben") << "" << true << "v1" << QStringList{"Bodega Rosa"};
        // An empty seller id is a filter of its own, for clients nobody attends. It differs from
        // no filter, written "*" in this table.
        QTest::newRow("sin vendedor") << "" << false << "" << QStringList{"Kiosco Sol", "Abasto Lúna"};
        QTest::newRow("teléfono") << "0414" << false << "*" << QStringList{"Kiosco Sol"};
        QTest::newRow("mayúsculas") << "BODEGA" << false << "*" << QStringList{"Bodega Rosa"};
        // The search ignores case but not accents, so "luna" does not match "Lúna", while "lúna"
        // in the row below does.
        QTest::newRow("sin acento no encuentra") << "luna" << false << "*" << QStringList{};
        QTest::newRow("con acento") << "lúna" << false << "*" << QStringList{"Abasto Lúna"};
        // The search text is used as typed. The name ends in "Sol" with no blank after it, so the
        // trailing space finds nothing.
        QTest::newRow("sin recortar") << "sol " << false << "*" << QStringList{};
    }

    void filtros()
    {
        QFETCH(QString, busqueda);
        QFETCH(bool, deudores);
        QFETCH(QString, vendedor);
        QFETCH(QStringList, esperados);
        Negocio n;
        auto luna = n.cliente("c1", "Abasto Lúna", "", 0, "0212-555");
        auto sol = n.cliente("c2", "Kiosco Sol", "", 0, "0414-123");
        auto rosa = n.cliente("c3", "Bodega Rosa", "v1", 0, "0424-9");
        auto nandu = n.cliente("c4", "Ñandú Pérez", "v2", 10);
        n.pedido(*rosa, 50, false);
        n.pedido(*sol, 20, false);
        n.pedido(*nandu, 30, false); // covered by his credit below
        // Raised from 10 so that it covers the order exactly. This has to happen before the
        // figures are computed below, because the filter for debtors works from them.
        nandu->favor = 30;
        Q_UNUSED(luna);
        // The asterisk becomes an empty optional, meaning no filter by seller; an empty string
        // goes through as a real value.
        Filtro f{busqueda, deudores, vendedor == u"*" ? std::nullopt : std::optional<QString>(vendedor)};
        const auto figuras = resumenes(n.store, n.store.clientes);
        QCOMPARE(nombres(contenido(n.store, nullptr, f, figuras).listados), esperados);
    }

    void encabezadoYChips()
    {
        Negocio n;
        auto a = n.cliente("c1", "Uno", "v1");
        auto b = n.cliente("c2", "Dos", "v1");
        n.cliente("c3", "Tres", "");
        n.pedido(*a, 12.5, false);
        n.pedido(*b, 1, false);
        const auto figuras = resumenes(n.store, n.store.clientes);
        const Contenido dueno = contenido(n.store, nullptr, {}, figuras);
        QCOMPARE(dueno.titulo, QStringLiteral("Clientes"));
        // The total is 12,50 + 1,00, and the chip for debtors counts the two clients behind it.
        // The third has no orders.
        QCOMPARE(dueno.subtitulo, QStringLiteral("3 clientes · $13,50 por cobrar"));
        QCOMPARE(dueno.deben, QStringLiteral("Deben  2"));
        QStringList chips;
        for (const auto& c : dueno.chips)
            chips << c.etiqueta + u'=' + (c.valor ? *c.valor : QStringLiteral("*"));
        // Chips carry a first name and a client count, with the seller id as value. Carla is
        // listed with 0 clients, while Ana is left out as she is no seller.
        QCOMPARE(chips, QStringList({"Todos  3=*", "Sin vendedor  1=", "Luis  2=v1", "Carla  0=v2"}));

        const Empleado luis = *n.store.empleado(u"v1");
        // The figures of the whole store are passed again, yet the heading covers just Luis's two
        // clients. The sum is the same here because both debtors are his.
        const Contenido vendedor = contenido(n.store, &luis, {}, resumenes(n.store, n.store.clientes));
        QCOMPARE(vendedor.titulo, QStringLiteral("Mis clientes"));
        QCOMPARE(vendedor.subtitulo, QStringLiteral("2 clientes · $13,50 por cobrar"));
        QVERIFY(vendedor.chips.empty());
        QCOMPARE(nombres(vendedor.listados), QStringList({"Uno", "Dos"}));
        // The owner sees who attends a client; the seller does not.
        QCOMPARE(tarjeta(n.store, *a, figuras.value("c1"), true).linea,
                 QStringLiteral("Última orden ayer · Luis Pérez"));
        QCOMPARE(tarjeta(n.store, *a, figuras.value("c1"), false).linea, QStringLiteral("Última orden ayer"));

        // With nobody to filter by, the row of chips disappears as a whole, including the one for
        // all clients.
        n.store.equipo.clear();
        QVERIFY(contenido(n.store, nullptr, {}, figuras).chips.empty());
    }

    void cajaDeSaldo()
    {
        Negocio n;
        auto deudor = n.cliente("c1", "Deudor", "", 3);
        n.pedido(*deudor, 20, false);
        n.pedido(*deudor, 5, false, 2, EstadoPedido::cancelado);
        n.deuda(*deudor, 10, "préstamo");
        CajaSaldo c = cajaSaldo(n.store, *deudor);
        QCOMPARE(int(c.tipo), int(CajaSaldo::Tipo::debe));
        // The order of 20 and the debt of 10, less the credit of 3. The cancelled order adds
        // neither to the sum nor to the count of orders in the next check.
        QCOMPARE(c.titulo, QStringLiteral("Debe $27,00"));
        QCOMPARE(c.partes, QStringLiteral("1 orden · 1 deuda · saldo a favor $3,00"));

        n.pedido(*deudor, 1, false);
        n.deuda(*deudor, 1, "otra");
        // With no credit left, its part of the text goes away and is not shown as $0,00. The extra
        // order and debt bring out the plurals.
        deudor->favor = 0;
        QCOMPARE(cajaSaldo(n.store, *deudor).partes, QStringLiteral("2 órdenes · 2 deudas"));

        auto credito = n.cliente("c2", "Crédito", "", 8);
        n.pedido(*credito, 5, false);
        c = cajaSaldo(n.store, *credito);
        QCOMPARE(int(c.tipo), int(CajaSaldo::Tipo::favor));
        // The box names the whole credit of 8, not the 3 that would remain after the unpaid order
        // of 5.
        QCOMPARE(c.titulo, QStringLiteral("Tiene $8,00 a favor: se usa en lo próximo que deba."));
        const std::vector<Accion> a = acciones(n.store, c.debe, true);
        // The amount owed comes out as 0 because the credit covers the order, so recording a
        // payment is not offered even to the owner.
        QVERIFY(std::find(a.begin(), a.end(), Accion::registrarAbono) == a.end());

        auto limpio = n.cliente("c3", "Limpio");
        QCOMPARE(int(cajaSaldo(n.store, *limpio).tipo), int(CajaSaldo::Tipo::ninguna));
    }

    void vencimientos_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("tono");
        QTest::addColumn<bool>("borde");
        QTest::newRow("ayer") << -1 << "Venció hace 1 día" << int(Tono::peligro) << true;
        QTest::newRow("anteayer") << -2 << "Venció hace 2 días" << int(Tono::peligro) << true;
        // A debt due today is treated like one already overdue, in tone and border. The milder
        // warning belongs to tomorrow alone; a later date is neutral.
        QTest::newRow("hoy") << 0 << "Vence hoy" << int(Tono::peligro) << true;
        QTest::newRow("mañana") << 1 << "Vence mañana" << int(Tono::aviso) << false;
        QTest::newRow("luego") << 5 << "Vence el 15 mar 2026" << int(Tono::neutro) << false;
        QTest::newRow("sin fecha") << 999 << "Sin fecha de vencimiento" << int(Tono::neutro) << false;
    }

    void vencimientos()
    {
        QFETCH(int, dias);
        QFETCH(QString, texto);
        QFETCH(int, tono);
        QFETCH(bool, borde);
        Negocio n;
        auto c = n.cliente("c1", "Uno");
        // The value 999 stands for no due date in this table, as a column of plain integers has no
        // empty value.
        auto d = n.deuda(*c, 10, "x", dias == 999 ? std::nullopt : std::optional<int>(dias));
        // The row takes no moment as argument, so the days are counted from the clock the fixture
        // fixed. They are calendar days: due at midnight today still reads "Vence hoy" at noon.
        const FilaDeuda f = filaDeuda(*d);
        QCOMPARE(f.vence, texto);
        QCOMPARE(int(f.tonoVence), tono);
        QCOMPARE(f.bordePeligro, borde);
    }

    void filaDeDeuda()
    {
        Negocio n;
        auto c = n.cliente("c1", "Uno");
        auto usd = n.deuda(*c, 100, "préstamo");
        usd->abonado = 30;
        FilaDeuda f = filaDeuda(*usd);
        // A dollar debt leaves the second line empty, as there is nothing to convert. The last
        // text needs a part payment: 100 less 30 leaves 70.
        QCOMPARE(QStringList({f.monto, f.debajo, f.abonado}),
                 QStringList({"$100,00", "", "Abonado $30,00 · resta $70,00"}));
        auto ves = n.deuda(*c, 3650, "cheque", {}, "VES");
        QCOMPARE(filaDeuda(*ves).debajo, QStringLiteral("$0,00")); // no rate yet
        // The same record is read again after the rate changes: 3650 / 36,5 gives $100,00 where it
        // gave $0,00 before. The amount in bolívares does not move.
        TasaVigente::actual = 36.5;
        f = filaDeuda(*ves);
        QCOMPARE(QStringList({f.monto, f.debajo}), QStringList({"Bs 3.650,00", "$100,00"}));
    }

    void filasDeMovimiento_data()
    {
        QTest::addColumn<double>("cargo");
        QTest::addColumn<double>("pago");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<QString>("detalle");
        QTest::addColumn<QStringList>("esperado");
        // A charge gets a minus and a payment a plus, as seen from the client. A positive balance
        // is what he owes; a negative one is shown without its sign as "A favor".
        QTest::newRow("salida") << 20.0 << 0.0 << 20.0 << "2 productos"
                                << QStringList{"Salida · 8 mar 2026 · 2 productos", "−$20,00", "Saldo $20,00"};
        QTest::newRow("ingreso a favor") << 0.0 << 25.0 << -5.0 << ""
                                         << QStringList{"Ingreso · 8 mar 2026", "+$25,00", "A favor $5,00"};
        // A balance this near zero counts as settled and must not read as credit. The next row,
        // slightly further below zero, already does, though both round to 0,00, so the limit lies
        // between 0,003 and 0,0041.
        QTest::newRow("cero sin signo") << 0.0 << 5.0 << -0.003 << "Efectivo"
                                        << QStringList{"Ingreso · 8 mar 2026 · Efectivo", "+$5,00", "Saldo $0,00"};
        QTest::newRow("límite") << 0.0 << 5.0 << -0.0041 << ""
                                << QStringList{"Ingreso · 8 mar 2026", "+$5,00", "A favor $0,00"};
    }

    void filasDeMovimiento()
    {
        QFETCH(double, cargo);
        QFETCH(double, pago);
        QFETCH(double, saldo);
        QFETCH(QString, detalle);
        QFETCH(QStringList, esperado);
        // Two days before the fixed present gives 8 March. An empty detail leaves out its
        // separator too, as two of the rows expect.
        MovimientoCuenta m{kAhora.masDias(-2).aQDateTime(), QStringLiteral("Orden #1"), detalle, cargo, pago, saldo};
        const FilaMovimiento f = filaMovimiento(m);
        QCOMPARE(QStringList({f.linea, f.monto, f.saldo}), esperado);
    }

    void historialYAcciones()
    {
        // The history shows eight movements, so the note that points to the full statement is
        // empty at eight and appears at nine.
        QCOMPARE(notaHistorial(8), QString());
        QCOMPARE(notaHistorial(9), QStringLiteral("Los 9 movimientos están en el estado de cuenta."));
        QCOMPARE(tituloHistorial(9), QStringLiteral("Historial de cuenta (9)"));
        std::vector<MovimientoCuenta> lineas(9);
        for (int i = 0; i < 9; ++i)
            lineas[std::size_t(i)].concepto = QString::number(i);
        // From the movements 0 to 8 the last eight come back, newest first: 8 down to 1. The
        // oldest, 0, is dropped.
        const auto ultimos = ultimosMovimientos(lineas);
        QCOMPARE(ultimos.size(), std::size_t(8));
        QCOMPARE(ultimos.front().concepto, QStringLiteral("8"));
        QCOMPARE(ultimos.back().concepto, QStringLiteral("1"));

        Negocio n;
        auto c = n.cliente("c1", "Uno");
        // The last argument tells the owner from a seller. The seller can sell and edit, but is
        // offered no payment even though 5 is owed.
        QCOMPARE(acciones(n.store, 5, false), (std::vector<Accion>{Accion::nuevaVenta, Accion::editar}));
        QCOMPARE(acciones(n.store, 5, true),
                 (std::vector<Accion>{Accion::registrarAbono, Accion::deuda, Accion::nuevaOrden, Accion::editar,
                                      Accion::cambiarVendedor, Accion::eliminar}));
        n.store.equipo.clear();
        // Two actions are gone for separate reasons: nothing is owed, so there is no payment to
        // record, and the team is empty, so there is no seller to change to.
        QCOMPARE(acciones(n.store, 0, true),
                 (std::vector<Accion>{Accion::deuda, Accion::nuevaOrden, Accion::editar, Accion::eliminar}));
        QCOMPARE(preguntaEliminar(n.store, *c), QStringLiteral("¿Eliminar a Uno?"));
        n.pedido(*c, 1, true);
        QCOMPARE(preguntaEliminar(n.store, *c),
                 QStringLiteral("¿Eliminar a Uno? Sus 1 órdenes se conservan en el historial."));
        QCOMPARE(preguntaCobrarTodo(*c, 12), QStringLiteral("¿Uno pagó los $12,00 que debe? Todo queda cobrado."));
    }

    void previa_data()
    {
        QTest::addColumn<double>("debe");
        QTest::addColumn<double>("dolares");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("alDia");
        QTest::addColumn<QString>("texto");
        // With no amount typed the preview is hidden and its text empty.
        QTest::newRow("nada escrito") << 10.0 << 0.0 << false << false << "";
        QTest::newRow("resta") << 10.0 << 4.0 << true << false << "Después del abono debe $6,00";
        QTest::newRow("exacto") << 10.0 << 10.0 << true << true << "Queda al día";
        // A difference under half a cent counts as settled: 10 - 9,996 leaves 0,004, which would
        // read as $0,00. The row below does the same from above, so no credit of $0,00 is
        // announced.
        QTest::newRow("banda arriba") << 10.0 << 9.996 << true << true << "Queda al día";
        QTest::newRow("banda abajo") << 10.0 << 10.004 << true << true << "Queda al día";
        // The first amount outside the band: 0,005 is left, which rounds to $0,01, so the client
        // still owes something that can be shown.
        QTest::newRow("fuera de banda") << 10.0 << 9.995 << true << false << "Después del abono debe $0,01";
        QTest::newRow("a favor") << 10.0 << 15.0 << true << true << "Queda al día y con $5,00 a favor";
        QTest::newRow("sin deuda") << 0.0 << 2.0 << true << true << "Queda al día y con $2,00 a favor";
    }

    void previa()
    {
        QFETCH(double, debe);
        QFETCH(double, dolares);
        QFETCH(bool, visible);
        QFETCH(bool, alDia);
        QFETCH(QString, texto);
        const PreviaAbono p = previaAbono(debe, dolares);
        QCOMPARE(p.visible, visible);
        QCOMPARE(p.alDia, alDia);
        QCOMPARE(p.texto, texto);
    }

    void rechazosDelAbono_data()
    {
        QTest::addColumn<double>("monto");
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<double>("tasa");
        QTest::addColumn<QString>("error");
        QTest::newRow("vacío") << 0.0 << "USD" << 36.5 << "Escribe el monto.";
        QTest::newRow("negativo") << -5.0 << "USD" << 36.5 << "Escribe el monto.";
        QTest::newRow("infinito") << qInf() << "USD" << 36.5 << "Escribe el monto.";
        QTest::newRow("nan") << qQNaN() << "USD" << 36.5 << "Escribe el monto.";
        // The rate is checked before the amount: with neither, as in the next row, the message is
        // about the rate. The empty amount is named once the rate is there.
        QTest::newRow("bolívares sin tasa") << 100.0 << "VES" << 0.0 << "Falta la tasa del día.";
        QTest::newRow("bolívares cero sin tasa") << 0.0 << "VES" << 0.0 << "Falta la tasa del día.";
        QTest::newRow("bolívares cero con tasa") << 0.0 << "VES" << 36.5 << "Escribe el monto.";
        // A rate the rate service would never give is no rate.
        QTest::newRow("tasa diminuta") << 1e308 << "VES" << 1e-300 << "Falta la tasa del día.";
        QTest::newRow("tasa de 1e-9") << 100.0 << "VES" << 1e-9 << "Falta la tasa del día.";
        QTest::newRow("tasa infinita") << 100.0 << "VES" << qInf() << "Falta la tasa del día.";
        // Nine whole digits at most, as a money field holds, also once converted.
        QTest::newRow("más dólares que cifras")
            << 999999999.99 << "VES" << 0.5 << "El abono no puede pasar de $999.999.999,99.";
        QTest::newRow("un céntimo de más")
            << 1000000000.0 << "USD" << 36.5 << "El abono no puede pasar de $999.999.999,99.";
    }

    // Nothing is stored when the amount is refused.
    void rechazosDelAbono()
    {
        QFETCH(double, monto);
        QFETCH(QString, moneda);
        QFETCH(double, tasa);
        QFETCH(QString, error);
        Negocio n;
        auto c = n.cliente("c1", "Uno", "", 2);
        n.pedido(*c, 10, false);
        // The client starts with a credit of 2 and an unpaid order of 10. Both must be as they
        // were after a refusal, which shows that the checks run before anything is written.
        const ResultadoAbono r = registrarAbono(n.store, *c, monto, moneda, tasa, QStringLiteral("Efectivo"), {});
        QCOMPARE(r.error, error);
        QVERIFY(!r.abono);
        QVERIFY(n.store.abonos.empty());
        QCOMPARE(c->favor, 2.0);
        QVERIFY(!n.store.pedidos.front()->pagada);
    }

    // The largest amount a money field holds, in bolívares at the smallest rate that keeps it within
    // nine whole digits of dollars, and in dollars: both are stored.
    void abonoEnElLimite()
    {
        Negocio n;
        auto c = n.cliente("c1", "Uno");
        // At a rate of 1 the dollars equal the bolívares, so the amount sits on the limit without
        // passing it. The limit itself is allowed.
        QCOMPARE(registrarAbono(n.store, *c, 999999999.99, QStringLiteral("VES"), 1, QStringLiteral("Efectivo"), {})
                     .abono->monto,
                 999999999.99);
        // A rate of 0 does no harm here: a payment in dollars needs no conversion and is accepted
        // without one.
        QCOMPARE(registrarAbono(n.store, *c, 999999999.99, QStringLiteral("USD"), 0, QStringLiteral("Zelle"), {})
                     .abono->monto,
                 999999999.99);
        QCOMPARE(n.store.abonos.size(), std::size_t(2));
    }

    void abonoEnBolivares()
    {
        Negocio n;
        auto c = n.cliente("c1", "Uno");
        n.pedido(*c, 150, false);
        QCOMPARE(equivalenteAbono(3650, QStringLiteral("VES"), 36.5), QStringLiteral("≈ $100,00 a la tasa de hoy"));
        // A payment already in dollars shows no equivalent. The form for debts behaves differently
        // and shows the bolívares.
        QCOMPARE(equivalenteAbono(3650, QStringLiteral("USD"), 36.5), QString());
        const ResultadoAbono r = registrarAbono(n.store, *c, 3650, QStringLiteral("VES"), 36.5,
                                                QStringLiteral("Pago móvil"), QStringLiteral("  ref 123 "));
        QVERIFY(r.abono);
        QCOMPARE(r.abono->monto, 100.0);
        // The payment is stored in dollars, so the note keeps what was handed over and at which
        // rate. The typed reference follows with its blanks trimmed.
        QCOMPARE(r.abono->nota, QStringLiteral("Pagó Bs 3.650,00 (tasa Bs 36,50) · ref 123"));
        QCOMPARE(r.abono->metodo, QStringLiteral("Pago móvil"));
        QCOMPARE(avisoAbono(*r.abono), QStringLiteral("Abono de $100,00 registrado"));
        QCOMPARE(n.store.debeCliente(*c), 50.0);
        // In dollars there is no conversion to record, and a note made of blanks counts as none,
        // so the result is empty.
        QCOMPARE(notaAbono(5, QStringLiteral("USD"), 36.5, QStringLiteral("  ")), QString());
    }

    // A payment above what is owed leaves the surplus as credit; the preview said so.
    void abonoMayorQueLaDeuda()
    {
        Negocio n;
        auto c = n.cliente("c1", "Uno", "", 4);
        n.pedido(*c, 30, false, 3);
        n.deuda(*c, 10, "préstamo");
        const double debe = n.store.debeCliente(*c);
        // The order and the debt make 40, and the credit of 4 already covers part of it. A payment
        // of 40 is therefore 4 too much, and this is the surplus the preview announces.
        QCOMPARE(debe, 36.0);
        QCOMPARE(previaAbono(debe, 40).texto, QStringLiteral("Queda al día y con $4,00 a favor"));
        const ResultadoAbono r = registrarAbono(n.store, *c, 40, QStringLiteral("USD"), 0, QStringLiteral("Zelle"), {});
        QCOMPARE(r.abono->monto, 40.0);
        // Compared with a tolerance because the credit is what remains after several sums in
        // floating point. What is owed is compared exactly in the next line.
        QVERIFY(std::fabs(c->favor - 4.0) < 1e-9);
        QCOMPARE(n.store.debeCliente(*c), 0.0);
    }

    // "Cobrar todo" passes what the client owes: everything is settled and no credit remains.
    void cobrarTodo()
    {
        Negocio n;
        auto c = n.cliente("c1", "Uno", "", 7);
        n.pedido(*c, 30, false, 3, EstadoPedido::nuevo, 5);
        auto d = n.deuda(*c, 3650, "cheque", 2, "VES");
        // Set before the amount owed is read. Without a rate the debt in bolívares would count as
        // 0 and the payment would fall short by 100.
        TasaVigente::actual = 36.5;
        n.deuda(*c, 12, "préstamo");
        const double debe = cajaSaldo(n.store, *c).debe;
        // 25 left on the order after the 5 already paid, 100 from the cheque and 12 from the loan,
        // less the credit of 7: 130 in all.
        QCOMPARE(debe, 25.0 + 100.0 + 12.0 - 7.0);
        // Goes straight to the store with the net amount. The 130 paid and the 7 of credit
        // together make the 137 outstanding, so the credit must be used up too for everything to
        // close.
        n.store.registrarAbono(*c, QStringLiteral("Cobro total"), debe);
        QCOMPARE(n.store.debeCliente(*c), 0.0);
        QCOMPARE(c->favor, 0.0);
        QVERIFY(d->cobrada);
        QVERIFY(n.store.pedidos.front()->pagada);
        QCOMPARE(int(cajaSaldo(n.store, *c).tipo), int(CajaSaldo::Tipo::ninguna));
    }

    void deudas()
    {
        Negocio n;
        auto c = n.cliente("c1", "Uno", "v1");
        // The amount is checked first, then the reason. No answer at all would mean that the debt
        // can be stored.
        QCOMPARE(errorDeuda(0, QStringLiteral("x")), std::optional<QString>(QStringLiteral("Escribe el monto.")));
        QCOMPARE(errorDeuda(qInf(), QStringLiteral("x")), std::optional<QString>(QStringLiteral("Escribe el monto.")));
        QCOMPARE(errorDeuda(5, QStringLiteral("   ")), std::optional<QString>(QStringLiteral("Escribe el motivo.")));
        // Recording repeats the same check and stores nothing when it fails, so a caller that
        // skipped it cannot leave a debt without a reason.
        QVERIFY(anotarDeuda(n.store, *c, 5, QStringLiteral("USD"), QStringLiteral(" "), {}).error
                == "Escribe el motivo.");
        QVERIFY(n.store.deudas.empty());

        // Bolívars with no rate: stored as typed, worth nothing in dollars until a rate comes.
        const ResultadoDeuda r = anotarDeuda(n.store, *c, 3650, QStringLiteral("VES"),
                                             QStringLiteral(" cheque devuelto "), {});
        QVERIFY(r.deuda);
        QCOMPARE(r.deuda->montoBase, 3650.0);
        QCOMPARE(r.deuda->motivo, QStringLiteral("cheque devuelto"));
        QCOMPARE(r.deuda->vendedor, QStringLiteral("v1"));
        QVERIFY(!r.deuda->vence);
        // The dollars are worked out on each reading and not stored: the same debt gives 0 here
        // and 100 two lines below, once there is a rate.
        QCOMPARE(r.deuda->monto(), 0.0);
        TasaVigente::actual = 36.5;
        QCOMPARE(r.deuda->monto(), 100.0);

        QCOMPARE(equivalenteDeuda(3650, QStringLiteral("VES"), 36.5), QStringLiteral("≈ $100,00 a la tasa de hoy"));
        // For a debt the equivalent works in both directions: 10 dollars at 36,5 are Bs 365,00.
        // With no rate there is nothing to show, and the text is empty.
        QCOMPARE(equivalenteDeuda(10, QStringLiteral("USD"), 36.5), QStringLiteral("≈ Bs 365,00"));
        QCOMPARE(equivalenteDeuda(10, QStringLiteral("USD"), 0), QString());
        // The text follows the client's current seller and uses his first name. With the id
        // cleared below, the owner alone is mentioned.
        QCOMPARE(subtituloVencimiento(n.store, *c), QStringLiteral("Ese día les llega un aviso a ti y a Luis"));
        c->vendedor.clear();
        QCOMPARE(subtituloVencimiento(n.store, *c), QStringLiteral("Ese día te llega un aviso al teléfono"));
        QCOMPARE(preguntaEliminarDeuda(*r.deuda), QStringLiteral("¿Eliminar \"cheque devuelto\"?"));
    }

    // Open debts follow the new seller; collected ones and orders keep the old.
    void reasignacion()
    {
        Negocio n;
        auto c = n.cliente("c1", "Bodega Rosa", "v1");
        n.cliente("c2", "Otro", "v1");
        // One debt open, one collected and one order, each starting with v1, so that the change
        // shows which of them move.
        auto abierta = n.deuda(*c, 10, "abierta");
        auto cobrada = n.deuda(*c, 10, "cobrada");
        cobrada->cobrada = true;
        auto p = n.pedido(*c, 10, false);
        p->vendedor = QStringLiteral("v1");

        QCOMPARE(tituloReasignar(*c), QStringLiteral("¿Quién atiende a Bodega Rosa?"));
        QCOMPARE(textoHoyLoAtiende(n.store, *c), QStringLiteral("Hoy lo atiende Luis Pérez."));
        QStringList opciones;
        // Joins value, title, subtitle and a mark for the current choice, so that one comparison
        // covers the whole list and its order.
        for (const auto& o : opcionesReasignar(n.store, *c))
            opciones << o.valor + u'|' + o.titulo + u'|' + o.subtitulo + (o.marcada ? "|x" : "");
        // Luis has two clients because the second one made above is his too. The choice of no
        // seller comes last, with an empty value.
        QCOMPARE(opciones, QStringList({"v1|Luis Pérez|2 clientes|x", "v2|Carla Gómez|0 clientes",
                                        "|Sin vendedor|Lo atiende el negocio directamente"}));
        // Asked before the change, since the name of the one who loses the client is taken from
        // the client's present seller.
        QCOMPARE(
            preguntaCambioVendedor(n.store, *c, QStringLiteral("v2")),
            QStringLiteral("Luis Pérez dejará de ver a Bodega Rosa y no podrá venderle. Carla Gómez lo verá en sus "
                           "clientes y podrá venderle. Las ventas anteriores siguen a nombre de quien las hizo."));

        cambiarVendedor(n.store, *c, QStringLiteral("v2"));
        QCOMPARE(c->vendedor, QStringLiteral("v2"));
        // The open debt moves so that the new seller follows it up. The collected debt and the
        // order stay with the one who did the work, in line with what the question promised.
        QCOMPARE(abierta->vendedor, QStringLiteral("v2"));
        QCOMPARE(cobrada->vendedor, QStringLiteral("v1"));
        QCOMPARE(p->vendedor, QStringLiteral("v1"));
        QCOMPARE(avisoCambioVendedor(n.store, *c, QStringLiteral("v2")),
                 QStringLiteral("Bodega Rosa ahora lo atiende Carla Gómez"));

        // Now Carla is the one who loses the client. With an empty id the sentence about a new
        // seller is replaced by one saying that none is left.
        QCOMPARE(preguntaCambioVendedor(n.store, *c, QString()),
                 QStringLiteral("Carla Gómez dejará de ver a Bodega Rosa y no podrá venderle. Bodega Rosa quedará sin "
                                "vendedor. Las ventas anteriores siguen a nombre de quien las hizo."));
        cambiarVendedor(n.store, *c, QString());
        QCOMPARE(avisoCambioVendedor(n.store, *c, QString()), QStringLiteral("Bodega Rosa quedó sin vendedor"));
        QCOMPARE(textoHoyLoAtiende(n.store, *c), QStringLiteral("Hoy no lo atiende ningún vendedor."));
    }

    void porCobrar()
    {
        Negocio n;
        auto a = n.cliente("c1", "Ana");
        auto b = n.cliente("c2", "Beto");
        n.pedido(*a, 10, false, 1);
        n.pedido(*b, 30, false, 5, EstadoPedido::preparando, 12);
        // Left out although a part payment was made on it: cancelling outweighs what is pending.
        // The paid order after it is left out as well.
        n.pedido(*a, 99, false, 2, EstadoPedido::cancelado, 4);
        n.pedido(*a, 50, true, 3);
        n.deuda(*a, 5, "sin fecha", {}, "USD", 20);
        n.deuda(*b, 7, "vence hoy", 0);
        n.deuda(*b, 3650, "en bolívares", {}, "VES"); // no rate: worth 0, not listed
        auto ida = n.cliente("c9", "Se fue");
        n.deuda(*ida, 4, "de un cliente borrado", 3);
        // Removes the client from the list but not the debt, which still points to his id. The
        // money is still owed, so the sheet has to show the row without him.
        std::erase(n.store.clientes, ida);

        const por_cobrar::Contenido r = por_cobrar::contenido(n.store, kAhora);
        QCOMPARE(r.total(), n.store.porCobrar());
        // 18 + 10 from the orders and 5 + 7 + 4 from the debts. The debt in bolívares has no rate
        // and adds 0, and the line above checks that the Store reaches the same total.
        QCOMPARE(r.totalTexto, QStringLiteral("$44,00"));
        QStringList ordenes;
        for (const auto& f : r.filasOrdenes)
            ordenes << f.titulo + u'|' + f.detalle + u'|' + f.monto;
        // Beto's order was stored second but is listed first, so the rows do not follow the order
        // of entry. The amount is what is left, 30 less 12, with the part payment told in the
        // detail.
        QCOMPARE(ordenes, QStringList({"#1002 · Beto|5 mar 2026 · Preparando · abonó $12,00|$18,00",
                                       "#1001 · Ana|9 mar 2026 · Nueva|$10,00"}));
        QStringList deudas;
        // An exclamation mark stands for the danger tone. The client's id closes the string, and
        // is empty when the client is gone, so that row leads to no detail; its title falls back
        // to "Cliente".
        for (const auto& f : r.filasDeudas)
            deudas << f.titulo + u'|' + f.detalle + (f.detallePeligro ? "!" : "") + u'|' + f.clienteId;
        // "Vence hoy" at midnight has passed by noon.
        QCOMPARE(deudas,
                 QStringList({"Ana · sin fecha|Anotada el 18 feb 2026|c1", "Beto · vence hoy|Venció el 10 mar 2026!|c2",
                              "Cliente · de un cliente borrado|Vence el 13 mar 2026|"}));
        QCOMPARE(r.tituloOrdenes, QStringLiteral("Órdenes sin cobrar (2)"));
        QCOMPARE(r.tituloDeudas, QStringLiteral("Deudas de clientes (3)"));

        // A second business, whose constructor installs its own store and resets the globals. It
        // comes last so that the checks on the first are already done.
        Negocio vacio;
        const por_cobrar::Contenido nada = por_cobrar::contenido(vacio.store, kAhora);
        QVERIFY(nada.vacio());
        QCOMPARE(nada.totalTexto, QStringLiteral("$0,00"));
    }

    // The sums beside the rows add them as they read: two debts of Bs 10 at 3 per dollar are $3,33 each,
    // so $6,66 (unrounded they would read $6,67).
    void porCobrarSumaLasFilas()
    {
        Negocio n;
        TasaVigente::actual = 3;
        const auto ana = n.cliente("c1", "Ana");
        // Bs 10 at 3 per dollar are 3,333..., which the row shows as $3,33. The due dates differ
        // but play no part in the sums.
        n.deuda(*ana, 10, "uno", 3, "VES");
        n.deuda(*ana, 10, "dos", 4, "VES");
        const por_cobrar::Contenido r = por_cobrar::contenido(n.store, kAhora);
        QStringList montos;
        for (const auto& f : r.filasDeudas)
            montos << f.monto;
        QCOMPARE(montos, (QStringList{"$3,33", "$3,33"}));
        // Each amount is rounded before it is added, so the total is 3,33 twice. Anyone adding up
        // the rows by hand gets the same figure as the heading.
        QCOMPARE(r.montoDeudas, QStringLiteral("$6,66"));
        QCOMPARE(r.totalTexto, QStringLiteral("$6,66"));
        TasaVigente::actual = 0;
    }
};

// These tests use no widgets, so a core application without a graphical environment is enough.
// Code under test that created a widget would not work with this main.
QTEST_GUILESS_MAIN(TstClientesLogica)
#include "tst_clientes_logica.moc"
