// A client's ledger over small Store fixtures: which lines each record makes, their order, the running
// balance and the adjustment that brings it to what the Store says is owed.

#include "data/store.h"
#include "data/tasa_vigente.h"
#include "documentos/estado_cuenta.h"
#include "documentos/movimientos_cuenta.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "screens/clientes/clientes_detalle_logica.h"

#include <QtTest>

#include <functional>

using Preparar = std::function<void(Store&, Cliente&)>;
// The alias is needed here: the bare std::function type has a comma between its arguments, which
// the macro would read as two arguments. Declaring it lets a lambda travel in a test column and
// come back through QFETCH.
Q_DECLARE_METATYPE(Preparar)

namespace {

// Later than each record the fixtures date, which all fall in February. Adjustment lines carry
// this moment and the dump prints no month, so "02 10" at the end of a list is 2 March and not 2
// February.
const FechaHora kAhora = FechaHora::local(2025, 3, 2, 10, 0);

FechaHora el(int dia, int hora = 12) { return FechaHora::local(2025, 2, dia, hora, 0); }

// Each amount becomes an item of quantity 1, so the number of amounts is the number of products on
// the line. The cases go on editing the record through the returned pointer, after it was added
// and before the ledger is built.
std::shared_ptr<Pedido> orden(Store& s, std::int64_t numero, FechaHora fecha, std::vector<double> importes, bool pagada,
                              const QString& cliente = QStringLiteral("c1"))
{
    std::vector<ItemPedido> items;
    for (double x : importes)
        items.push_back(ItemPedido{.productoId = QStringLiteral("p"), .cantidad = 1, .precio = x});
    return agregar(s.pedidos, Pedido{.id = QStringLiteral("pe") + QString::number(numero),
                                     .numero = numero,
                                     .clienteId = cliente,
                                     .pago = pagada ? QStringLiteral("Efectivo") : QStringLiteral("Crédito"),
                                     .fecha = fecha,
                                     .items = std::move(items),
                                     .estado = EstadoPedido::entregado,
                                     .pagada = pagada});
}

// The id comes from the motive, so debts in one store need different motives. The currency is left
// at its default, and cases in bolívares set it afterwards.
std::shared_ptr<Deuda> deuda(Store& s, const QString& motivo, FechaHora fecha, double monto)
{
    return agregar(s.deudas, Deuda{.id = QStringLiteral("de") + motivo,
                                   .cliente = QStringLiteral("c1"),
                                   .motivo = motivo,
                                   .montoBase = monto,
                                   .fecha = fecha});
}

// The only thing tying a payment to an order or a debt is the wording of detalle, so the cases
// must quote "Orden #9 cobrada" or "Deuda \"Vale\" cobrada" to the letter.
std::shared_ptr<Abono> abono(Store& s, FechaHora fecha, double monto, const QString& metodo, const QString& detalle,
                             const QString& nota = {})
{
    // The id is taken from the number of payments already stored, which stays unique as long as a
    // case only adds.
    return agregar(s.abonos, Abono{.id = QStringLiteral("ab") + QString::number(s.abonos.size()),
                                   .cliente = QStringLiteral("c1"),
                                   .monto = monto,
                                   .fecha = fecha,
                                   .metodo = metodo,
                                   .nota = nota,
                                   .detalle = detalle});
}

// One line per movement: date (day and hour), headline, detail, charge, payment, balance.
QStringList volcar(const std::vector<MovimientoCuenta>& v)
{
    // Amounts are cut to two decimals only here, in the text. A balance of −0.00667 prints as
    // -0.01, so a row shows the rounding of the figure and not the figure itself.
    QStringList r;
    for (const auto& m : v)
        r << m.fecha.toString(QStringLiteral("dd HH")) + u'|' + m.concepto + u'|' + m.detalle + u'|'
                 + QString::number(m.cargo, 'f', 2) + u'|' + QString::number(m.pago, 'f', 2) + u'|'
                 + QString::number(m.saldo, 'f', 2);
    return r;
}

} // namespace

// lineas checks the whole ledger against written lines, and ultimos runs the same rows again to
// check the short version against the whole one. The other slots compare raw numbers or change the
// rate halfway, which a row cannot express.
class TstMovimientosCuenta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every data row, but lineas_data only once, ahead of them all.
    // State a row depends on, such as the rate, therefore has to be set inside its lambda, which
    // runs after this reset.
    void init() { EntornoPrueba::reiniciarGlobales(kAhora); }
    void cleanup() { EntornoPrueba::reiniciarGlobales(); }

    void lineas_data()
    {
        QTest::addColumn<Preparar>("preparar");
        QTest::addColumn<QStringList>("esperado");

        QTest::newRow("sin registros") << Preparar([](Store&, Cliente&) {}) << QStringList{};
        // With no records the lines add up to 0 while the client is owed 5, so the adjustment
        // enters as a payment of 5 and leaves −5.
        QTest::newRow("solo saldo a favor")
            << Preparar([](Store&, Cliente& c) { c.favor = 5; })
            << QStringList{"02 10|Ajuste de saldo|Órdenes eliminadas o cambios de tasa|0.00|5.00|-5.00"};
        // Items of 10 and 5 plus 2 of delivery make 17. No payment in the store names the order,
        // so being marked paid gives it a payment line of its own, with the order's date and
        // method, placed after the charge.
        QTest::newRow("orden pagada al vender: cargo y pago el mismo día")
            << Preparar([](Store& s, Cliente&) {
                   orden(s, 7, el(3), {10, 5}, true)->envio = 2;
               })
            << QStringList{"03 12|Orden #7|2 productos|17.00|0.00|17.00",
                           "03 12|Pago orden #7|Efectivo|0.00|17.00|0.00"};
        // The charge does follow the quantity: 3 × 4 = 12.
        QTest::newRow("una línea es un producto, sea cual sea la cantidad")
            << Preparar([](Store& s, Cliente&) { orden(s, 8, el(3), {4}, false)->items[0].cantidad = 3; })
            << QStringList{"03 12|Orden #8|1 producto|12.00|0.00|12.00"};
        // The payment of 22 names the order, so the order adds no payment line. With both, the 22
        // would be counted twice and the balance would end at −22 before adjusting.
        QTest::newRow("orden saldada por un abono registrado: solo su cargo, el abono aparte")
            << Preparar([](Store& s, Cliente&) {
                   orden(s, 9, el(3), {20, 1, 1}, true);
                   abono(s, el(5), 22, QStringLiteral("Zelle"), QStringLiteral("Orden #9 cobrada"));
               })
            << QStringList{"03 12|Orden #9|3 productos|22.00|0.00|22.00",
                           "05 12|Abono · Zelle|Orden #9 cobrada|0.00|22.00|0.00"};
        // The number has to match whole. If "#19" also counted for "#9", the line "Pago orden #9"
        // would vanish and its 10 would stay in the balance.
        QTest::newRow("un abono que saldó la orden #19 no salda la #9")
            << Preparar([](Store& s, Cliente&) {
                   orden(s, 9, el(3), {10}, true);
                   orden(s, 19, el(4), {5}, true);
                   abono(s, el(5), 5, QStringLiteral("Efectivo"), QStringLiteral("Orden #19 cobrada"));
               })
            << QStringList{"03 12|Orden #9|1 producto|10.00|0.00|10.00", "03 12|Pago orden #9|Efectivo|0.00|10.00|0.00",
                           "04 12|Orden #19|1 producto|5.00|0.00|5.00",
                           "05 12|Abono · Efectivo|Orden #19 cobrada|0.00|5.00|0.00"};
        // The cancelled order's 20 is neither charged nor owed. The payment alone takes the
        // balance to −5, the client owes 0, and the adjustment charges the 5 back.
        QTest::newRow("orden cancelada: nada; su abono queda y el ajuste lo compensa")
            << Preparar([](Store& s, Cliente&) {
                   orden(s, 10, el(3), {20}, false)->estado = EstadoPedido::cancelado;
                   abono(s, el(4), 5, QString(), QString());
               })
            << QStringList{"04 12|Abono||0.00|5.00|-5.00",
                           "02 10|Ajuste de saldo|Órdenes eliminadas o cambios de tasa|5.00|0.00|0.00"};
        // The detail says "abonó" and not "cobrada", so the payment does not close the debt.
        // Collecting it by hand closes it for what remained, 100 − 30 = 70, on the collection
        // date.
        QTest::newRow("deuda con abono y luego cobrada a mano")
            << Preparar([](Store& s, Cliente&) {
                   auto d = deuda(s, QStringLiteral("Fiado"), el(1), 100);
                   abono(s, el(2), 30, QStringLiteral("Efectivo"), QStringLiteral("Deuda \"Fiado\": abonó $30,00"));
                   d->abonado = 30;
                   d->cobrada = true;
                   d->cobro = el(6);
               })
            << QStringList{"01 12|Deuda|Fiado|100.00|0.00|100.00",
                           "02 12|Abono · Efectivo|Deuda \"Fiado\": abonó $30,00|0.00|30.00|70.00",
                           "06 12|Deuda cobrada|Fiado|0.00|70.00|0.00"};
        // Without a collection date the closing line falls back to the debt's own date, and the
        // charge still comes first.
        QTest::newRow("deuda cobrada sin fecha de cobro lleva su propia fecha")
            << Preparar([](Store& s, Cliente&) { deuda(s, QStringLiteral("Vale"), el(4), 8)->cobrada = true; })
            << QStringList{"04 12|Deuda|Vale|8.00|0.00|8.00", "04 12|Deuda cobrada|Vale|0.00|8.00|0.00"};
        // This row also fixes how a note is shown: it follows the detail after " · ", in the same
        // field.
        QTest::newRow("deuda saldada por un abono: sin línea de cobro")
            << Preparar([](Store& s, Cliente&) {
                   deuda(s, QStringLiteral("Vale"), el(4), 8)->cobrada = true;
                   abono(s, el(5), 8, QStringLiteral("Efectivo"), QStringLiteral("Deuda \"Vale\" cobrada"),
                         QStringLiteral("en caja"));
               })
            << QStringList{"04 12|Deuda|Vale|8.00|0.00|8.00",
                           "05 12|Abono · Efectivo|Deuda \"Vale\" cobrada · en caja|0.00|8.00|0.00"};
        // An order has no separate collection date, so the closing 50 − 20 = 30 is dated the 3rd,
        // ahead of the payment made on the 4th. That is why the balance passes through 20 before
        // reaching 0.
        QTest::newRow("orden marcada cobrada a mano tras un abono parcial paga solo el resto")
            << Preparar([](Store& s, Cliente&) {
                   auto p = orden(s, 11, el(3), {50}, false);
                   abono(s, el(4), 20, QStringLiteral("Efectivo"), QStringLiteral("Orden #11: abonó $20,00"));
                   p->abonado = 20;
                   // Marking it paid here leaves the method as orden set it for an unpaid order,
                   // hence "Crédito" on the payment line.
                   p->pagada = true;
               })
            << QStringList{"03 12|Orden #11|1 producto|50.00|0.00|50.00",
                           "03 12|Pago orden #11|Crédito|0.00|30.00|20.00",
                           "04 12|Abono · Efectivo|Orden #11: abonó $20,00|0.00|20.00|0.00"};
        // The payment still names order #9, but no such order is in the store, so nothing offsets
        // the 22 until the adjustment charges it.
        QTest::newRow("orden borrada tras su abono: el ajuste devuelve el saldo")
            << Preparar([](Store& s, Cliente&) {
                   abono(s, el(5), 22, QStringLiteral("Zelle"), QStringLiteral("Orden #9 cobrada"));
               })
            << QStringList{"05 12|Abono · Zelle|Orden #9 cobrada|0.00|22.00|-22.00",
                           "02 10|Ajuste de saldo|Órdenes eliminadas o cambios de tasa|22.00|0.00|0.00"};
        // The lines say 10 and the credit lowers what is owed to 9.991. The gap of 0.009 is under
        // a cent, so no line is added.
        QTest::newRow("una diferencia menor de un céntimo no se ajusta") << Preparar([](Store& s, Cliente& c) {
            orden(s, 12, el(3), {10}, false);
            c.favor = 0.009;
        }) << QStringList{"03 12|Orden #12|1 producto|10.00|0.00|10.00"};
        // Four bolívar debts worth a third of a dollar each: the balance is the running sum of the lines as
        // they are, each shown to the cent, and nothing was deleted nor any rate changed to adjust.
        QTest::newRow("bolívares con fracciones de centavo")
            << Preparar([](Store& s, Cliente&) {
                   // At 3 bolívares to the dollar each debt is worth 0.3333. Rounding each line
                   // before adding would give 0.66 and 1.32 in place of 0.67 and 1.33.
                   TasaVigente::actual = 3;
                   for (int dia = 1; dia <= 4; ++dia)
                       deuda(s, QString::number(dia), el(dia), 1)->moneda = QStringLiteral("VES");
               })
            << QStringList{"01 12|Deuda|1|0.33|0.00|0.33", "02 12|Deuda|2|0.33|0.00|0.67",
                           "03 12|Deuda|3|0.33|0.00|1.00", "04 12|Deuda|4|0.33|0.00|1.33"};
        // The same debts settled by one payment of $1,34: what is left over is the client's credit of less
        // than a cent, a balance in his favour and no adjustment.
        QTest::newRow("menos de un centavo a favor")
            << Preparar([](Store& s, Cliente& c) {
                   TasaVigente::actual = 3;
                   QStringList cobradas;
                   for (int dia = 1; dia <= 4; ++dia) {
                       auto d = deuda(s, QString::number(dia), el(dia), 1);
                       d->moneda = QStringLiteral("VES");
                       d->cobrada = true;
                       // The single payment must name all four debts, because each one looks for
                       // its own name to know it was settled. A debt left out would add its own
                       // "Deuda cobrada" line.
                       cobradas << QStringLiteral("Deuda \"%1\" cobrada").arg(dia);
                   }
                   abono(s, el(5), 1.34, QStringLiteral("Efectivo"), cobradas.join(QStringLiteral(" · ")));
                   // The credit is exactly what the lines leave over, 1.34 − 1.3333 = 0.00667, so
                   // ledger and store agree.
                   c.favor = 1.34 - 4.0 / 3;
               })
            << QStringList{"01 12|Deuda|1|0.33|0.00|0.33", "02 12|Deuda|2|0.33|0.00|0.67",
                           "03 12|Deuda|3|0.33|0.00|1.00", "04 12|Deuda|4|0.33|0.00|1.33",
                           "05 12|Abono · Efectivo|Deuda \"1\" cobrada · Deuda \"2\" cobrada · Deuda \"3\" "
                           "cobrada · Deuda \"4\" cobrada|0.00|1.34|-0.01"};
        // Records are added out of order on purpose: #14 of the 9th goes in before #13 of the 2nd.
        // The order of the other client must not appear, nor its 99 reach the balance.
        QTest::newRow("orden por cobrar con abono parcial y otra ajena; orden de fechas")
            << Preparar([](Store& s, Cliente&) {
                   orden(s, 14, el(9), {5}, false);
                   // The 15 has to be on the order as well as in the payment below. Then what is
                   // owed, 25 + 5, equals the running balance of 30 and no adjustment appears.
                   orden(s, 13, el(2), {40}, false)->abonado = 15;
                   orden(s, 15, el(1), {99}, false, QStringLiteral("otro"));
                   abono(s, el(3), 15, QString(), QStringLiteral("Orden #13: abonó $15,00"));
               })
            << QStringList{"02 12|Orden #13|1 producto|40.00|0.00|40.00",
                           "03 12|Abono|Orden #13: abonó $15,00|0.00|15.00|25.00",
                           "09 12|Orden #14|1 producto|5.00|0.00|30.00"};
    }

    void lineas()
    {
        QFETCH(Preparar, preparar);
        QFETCH(QStringList, esperado);
        Store s(Store::Semilla::ninguna);
        // The id must be the one the helpers write on their records, or the ledger would find none
        // of them.
        Cliente c{.id = QStringLiteral("c1"), .nombre = QStringLiteral("Ana")};
        preparar(s, c);
        QCOMPARE(volcar(movimientosCuenta(s, c, kAhora.aQDateTime())), esperado);
    }

    // The newest lines alone are the tail of the whole ledger, balances and adjustment included, and the
    // count is the whole ledger's.
    void ultimos_data() { lineas_data(); }
    // Only the preparation is fetched, since the full ledger computed here serves as the expected
    // value.
    void ultimos()
    {
        QFETCH(Preparar, preparar);
        Store s(Store::Semilla::ninguna);
        Cliente c{.id = QStringLiteral("c1"), .nombre = QStringLiteral("Ana")};
        preparar(s, c);
        const QStringList todas = volcar(movimientosCuenta(s, c, kAhora.aQDateTime()));
        // 0 asks for no lines but still a total, 1 gives a line whose balance depends on all those
        // before it, and 8 is more than the longest ledger here, which has 5.
        for (const qsizetype cuantos : {0, 1, 2, 8}) {
            const UltimosMovimientos u = ultimosMovimientosCuenta(s, c, kAhora.aQDateTime(), std::size_t(cuantos));
            QCOMPARE(qsizetype(u.total), todas.size());
            // The min keeps the start from going negative when more lines are asked for than
            // exist. With 5 lines and 2 wanted, the slice starts at 3.
            QCOMPARE(volcar(u.lineas), todas.sliced(todas.size() - std::min(cuantos, todas.size())));
        }
    }

    // A bolívar debt is worth what the rate says now: a new rate moves its charge, and the adjustment
    // takes up what the recorded payment in dollars no longer matches.
    void deudaEnBolivaresSigueLaTasa()
    {
        Store s(Store::Semilla::ninguna);
        Cliente c{.id = QStringLiteral("c1")};
        auto d = deuda(s, QStringLiteral("Bs"), el(1), 1000);
        d->moneda = QStringLiteral("VES");
        // 1000 / 100 = 10. The rate changes between the two calls while the stored debt does not,
        // so the second result shows that nothing is kept from the first.
        TasaVigente::actual = 100;
        QCOMPARE(volcar(movimientosCuenta(s, c, kAhora.aQDateTime())), QStringList{"01 12|Deuda|Bs|10.00|0.00|10.00"});
        // A rate of 0 must not lead to a division: the debt keeps its line and is worth 0.
        TasaVigente::actual = 0;
        QCOMPARE(volcar(movimientosCuenta(s, c, kAhora.aQDateTime())), QStringList{"01 12|Deuda|Bs|0.00|0.00|0.00"});
    }

    // A payment of 10,003 that settled a debt of 10 keeps its 10,003 and leaves −0,003, which reads as no
    // balance at all; a sum of thirds reads as the thirds add up.
    void restosDeCentavo()
    {
        Store s(Store::Semilla::ninguna);
        Cliente c{.id = QStringLiteral("c1")};
        deuda(s, QStringLiteral("Vale"), el(1), 10)->cobrada = true;
        abono(s, el(2), 10.003, QStringLiteral("Pago móvil"), QStringLiteral("Deuda \"Vale\" cobrada"));
        // Matches the excess paid, so what the store says is owed agrees with the lines.
        c.favor = 0.003;
        const auto v = movimientosCuenta(s, c, kAhora.aQDateTime());
        QCOMPARE(v.size(), std::size_t(2));
        QCOMPARE(v[1].pago, 10.003);
        // Compared with a tolerance because 10 − 10.003 is not exactly −0.003 in binary. The sum
        // is kept unrounded, and only the formatters below drop the remainder together with its
        // minus sign.
        QVERIFY(std::abs(v[1].saldo + 0.003) < 1e-9);
        QCOMPARE(fmtMoney(v[1].saldo), QStringLiteral("$0,00"));
        QCOMPARE(saldoTexto(v[1].saldo), QStringLiteral("$0,00"));
        QCOMPARE(clientes::filaMovimiento(v[1]).saldo, QStringLiteral("Saldo $0,00"));

        // The client still has the 0.003 of credit from above. Against four debts that is less
        // than a cent, so the second store gives four lines and no adjustment.
        TasaVigente::actual = 3;
        Store bs(Store::Semilla::ninguna);
        for (int dia = 1; dia <= 4; ++dia)
            deuda(bs, QString::number(dia), el(dia), 1)->moneda = QStringLiteral("VES");
        QStringList saldos;
        for (const auto& m : movimientosCuenta(bs, c, kAhora.aQDateTime()))
            saldos << clientes::filaMovimiento(m).saldo;
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(saldos, (QStringList{"Saldo $0,33", "Saldo $0,67", "Saldo $1,00", "Saldo $1,33"}));
    }

    void montoEsElPagoOElCargo()
    {
        // Each movement here fills one side and leaves the other at its default, so monto gives
        // back whichever was set.
        QCOMPARE((MovimientoCuenta{.cargo = 4}).monto(), 4.0);
        QCOMPARE((MovimientoCuenta{.pago = 3}).monto(), 3.0);
    }
};

// No window or display is needed, only a core application. The moc include below is required
// because the Q_OBJECT class lives in this .cpp.
QTEST_GUILESS_MAIN(TstMovimientosCuenta)
#include "tst_movimientos_cuenta.moc"
