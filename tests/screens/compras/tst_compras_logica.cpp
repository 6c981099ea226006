// Purchase orders without a widget: numbering (also after a discard), the three figures by state,
// payment and month, the due-date pill, the actions per state, the suggested restock with and without
// sizes, the products that can be added, the form's quantities, dates and the order it creates.

#include "data/store.h"
#include "data/tasa_vigente.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "screens/compras/compras_logica.h"
#include "screens/proveedores/proveedores_logica.h"

#include <QSignalSpy>
#include <QTest>

// Checks the purchase order functions against small stores built by hand, with no window and with
// the present set at kAhora. The helpers add a supplier, a product or an order and return the
// pointer the store shares, so a test can change a record afterwards and the functions see it.
// Suggested and saved lines are compared as the short texts resumen makes. Several expected
// amounts rest on the helpers' defaults, above all the order line of 5 units at $2, so a new
// default alters results far from it. The declaration here lets FechaHora travel in the data
// columns.
Q_DECLARE_METATYPE(FechaHora)

namespace {

using namespace compras;

// The rows count on this being the middle of March 2026: some dates in the same month lie before
// it and others after.
const FechaHora kAhora = FechaHora::local(2026, 3, 10, 12);

// credito is in days and defaults to 0, which makes an order due at the moment of its own date.
std::shared_ptr<Proveedor> proveedor(Store& s, const char* id, const char* nombre, std::int64_t credito = 0,
                                     bool activo = true)
{
    return agregar(s.proveedores, Proveedor{.id = id, .nombre = nombre, .credito = credito, .activo = activo});
}

// min comes before stock here, while the Producto initializer has stock first; swapping two
// numbers in a call compiles and silently tests another case.
std::shared_ptr<Producto> producto(Store& s, const char* id, const char* nombre, const char* prov, double min,
                                   double stock, double costo = 2)
{
    return agregar(s.productos,
                   Producto{.id = id, .nombre = nombre, .prov = prov, .stock = stock, .min = min, .costoBase = costo});
}

// Without items the order has one line of 5 × 2, the 10.0 that the figures' table expects.
std::shared_ptr<Compra> orden(Store& s, const char* prov, FechaHora fecha, EstadoCompra estado, bool pagada,
                              std::vector<ItemCompra> items = {{QStringLiteral("a"), {}, 5, 2}})
{
    // The number is worked out before the order joins the list, so the first order in an empty
    // store is OC-0042.
    return agregar(s.compras, Compra{s.nuevoId(), siguienteNumero(s), prov, fecha, std::move(items), estado, pagada});
}

// "S 6" per line, "Arroz 26" without a size.
QStringList resumen(const Store& s, const std::vector<ItemCompra>& lineas)
{
    // A line with a size shows the size alone, so the texts suit stores with one sized product. A
    // product the store does not know reads "?" instead of ending the test on a null pointer.
    QStringList r;
    for (const auto& l : lineas) {
        const auto p = s.producto(l.productoId);
        r << (l.talla.isEmpty() ? (p ? p->nombre : QStringLiteral("?")) : l.talla) + u' ' + fmtNum(l.cantidad);
    }
    return r;
}

} // namespace

class TstComprasLogica : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each data row starts from reset globals with kAhora as the date, and cleanup resets them
    // again without one.
    void init() { EntornoPrueba::reiniciarGlobales(kAhora); }
    void cleanup() { EntornoPrueba::reiniciarGlobales(); }

    // The number is 42 plus the orders that exist, padded to four digits: 4 gives 0046 and 9957
    // gives 9999. The padding is a minimum, so 9958 grows to five digits and is not cut.
    void numero_data()
    {
        QTest::addColumn<int>("existentes");
        QTest::addColumn<QString>("numero");
        QTest::newRow("primera") << 0 << "OC-0042";
        QTest::newRow("quinta") << 4 << "OC-0046";
        QTest::newRow("ultima de cuatro cifras") << 9957 << "OC-9999";
        QTest::newRow("cinco cifras") << 9958 << "OC-10000";
    }
    void numero()
    {
        QFETCH(int, existentes);
        QTEST(numeroOrden(std::size_t(existentes)), "numero");
    }

    // The fifth after four is OC-0046; discarding a draft and creating again repeats the last number.
    void numeroTrasDescartar()
    {
        Store s(Store::Semilla::ninguna);
        proveedor(s, "v1", "Central");
        producto(s, "a", "Arroz", "v1", 0, 0);
        for (int i = 0; i < 4; ++i)
            orden(s, "v1", kAhora, EstadoCompra::recibida, true);
        // The same form is used twice: crear reads it and leaves it as it was.
        Formulario f{QStringLiteral("v1"), kAhora, {{QStringLiteral("a"), {}, 1, 2}}, false};
        const auto quinta = compras::crear(s, f);
        QCOMPARE(quinta->numero, QStringLiteral("OC-0046"));
        // Four orders remain, 0042, 0044, 0045 and 0046, and 42 + 4 gives 0046 again. The number
        // follows the count of orders, not the highest one used, so it cannot serve as a unique
        // key; the id is there for that.
        s.compras.erase(s.compras.begin() + 1); // OC-0043, turned into a draft and discarded
        const auto otra = compras::crear(s, f);
        QCOMPARE(otra->numero, QStringLiteral("OC-0046"));
        QCOMPARE(s.compras.size(), std::size_t(5));
    }

    void cifras_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("pagada");
        QTest::addColumn<FechaHora>("fecha");
        QTest::addColumn<double>("porPagar");
        QTest::addColumn<double>("enCamino");
        QTest::addColumn<double>("mes");
        // The states travel as int, so the enum needs no registration as a meta type for the data
        // columns.
        const int borrador = int(EstadoCompra::borrador), enviada = int(EstadoCompra::enviada),
                  recibida = int(EstadoCompra::recibida);
        // Midnight on the 1st, the first instant that counts for the month.
        const FechaHora hoy = FechaHora::local(2026, 3, 1, 0, 0);
        QTest::newRow("enviada sin pagar") << enviada << false << hoy << 10.0 << 10.0 << 10.0;
        QTest::newRow("enviada pagada") << enviada << true << hoy << 0.0 << 10.0 << 10.0;
        QTest::newRow("recibida sin pagar") << recibida << false << hoy << 10.0 << 0.0 << 10.0;
        QTest::newRow("recibida pagada") << recibida << true << hoy << 0.0 << 0.0 << 10.0;
        // A draft counts towards the month's purchases although nothing is owed for it or on its
        // way yet.
        QTest::newRow("borrador del mes") << borrador << false << hoy << 0.0 << 0.0 << 10.0;
        // The year has to match as well: March 2025 shares the month number but not the month.
        QTest::newRow("marzo del año pasado") << recibida << true << FechaHora::local(2025, 3, 15) << 0.0 << 0.0 << 0.0;
        // One microsecond before March starts. What is owed and on its way ignores the month, so
        // only the third figure drops to 0.
        QTest::newRow("último instante de febrero")
            << enviada << false << FechaHora::local(2026, 3, 1).mas(-1) << 10.0 << 10.0 << 0.0;
        // Later than kAhora and still counted: the figure covers the whole calendar month, not the
        // month up to now.
        QTest::newRow("último día del mes")
            << enviada << false << FechaHora::local(2026, 3, 31, 23, 59) << 10.0 << 10.0 << 10.0;
    }
    void cifras()
    {
        QFETCH(int, estado);
        QFETCH(bool, pagada);
        QFETCH(FechaHora, fecha);
        Store s(Store::Semilla::ninguna);
        orden(s, "v1", fecha, EstadoCompra(estado), pagada);
        // The slot has the same name as the function it tests and hides it inside the class, so
        // the call needs the namespace.
        const Cifras c = compras::cifras(s, kAhora);
        QTEST(c.porPagar, "porPagar");
        QTEST(c.enCamino, "enCamino");
        QTEST(c.compradoMes, "mes");
    }

    // The tone turns to danger only after the due instant has passed; at that very instant it is
    // still a warning. The comparison is finer than a day, as one second is enough to change it.
    void vence_data()
    {
        QTest::addColumn<qint64>("desplazamiento"); // microseconds from the due instant to now
        QTest::addColumn<int>("tono");
        QTest::newRow("un segundo antes") << qint64(-FechaHora::microsPorSegundo) << int(Tono::aviso);
        QTest::newRow("en el instante") << qint64(0) << int(Tono::aviso);
        QTest::newRow("un segundo después") << qint64(FechaHora::microsPorSegundo) << int(Tono::peligro);
        QTest::newRow("un mes antes") << qint64(-30 * FechaHora::microsPorDia) << int(Tono::aviso);
    }
    void vence()
    {
        QFETCH(qint64, desplazamiento);
        Store s(Store::Semilla::ninguna);
        proveedor(s, "v1", "Central", 30);
        const auto c = orden(s, "v1", FechaHora::local(2026, 3, 1, 9, 30), EstadoCompra::enviada, false);
        const FechaHora vence = vencimiento(s, *c);
        // 1 March at 9:30 plus 30 days of credit is 31 March at 9:30: the time of day is kept and
        // takes part in the comparison.
        QCOMPARE(vence, FechaHora::local(2026, 3, 31, 9, 30));
        const auto pill = pillPago(s, *c, vence.mas(desplazamiento));
        QVERIFY(pill);
        // The text is the same on both sides of the due instant; lateness shows in the tone alone.
        QCOMPARE(pill->texto, QStringLiteral("Por pagar · vence 31 mar"));
        QTEST(int(pill->tono), "tono");
    }

    void pillsSinProveedorPagadaBorrador()
    {
        Store s(Store::Semilla::ninguna);
        const auto huerfana = orden(s, "ninguno", FechaHora::local(2026, 3, 1, 9), EstadoCompra::recibida, false);
        // An unknown supplier gives no credit, so the order falls due on its own date, 1 March,
        // and is overdue by the 10th.
        QCOMPARE(pillPago(s, *huerfana, kAhora)->texto, QStringLiteral("Por pagar · vence 1 mar"));
        QCOMPARE(pillPago(s, *huerfana, kAhora)->tono, Tono::peligro);
        // The same overdue order, now paid: payment is looked at before the due date, so no trace
        // of the delay remains.
        huerfana->pagada = true;
        QCOMPARE(pillPago(s, *huerfana, kAhora), (PillVista{QStringLiteral("Pagada"), Tono::exito}));
        const auto borrador = orden(s, "ninguno", kAhora, EstadoCompra::borrador, false);
        // A draft has no payment pill at all, so callers have to test the result before reading
        // it.
        QVERIFY(!pillPago(s, *borrador, kAhora));
        QCOMPARE(pillEstado(EstadoCompra::borrador), (PillVista{QStringLiteral("Borrador"), Tono::neutro}));
        QCOMPARE(pillEstado(EstadoCompra::enviada), (PillVista{QStringLiteral("Enviada"), Tono::info}));
        QCOMPARE(pillEstado(EstadoCompra::recibida), (PillVista{QStringLiteral("Recibida"), Tono::exito}));
    }

    // Receiving and paying are independent: a sent order can be paid before it arrives, and a
    // received one can still be owed. Only a draft can be discarded.
    void acciones_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("pagada");
        QTest::addColumn<QString>("botones");
        QTest::newRow("borrador") << int(EstadoCompra::borrador) << false << "enviar descartar";
        QTest::newRow("enviada sin pagar") << int(EstadoCompra::enviada) << false << "recibir pagar";
        QTest::newRow("enviada pagada") << int(EstadoCompra::enviada) << true << "recibir";
        QTest::newRow("recibida sin pagar") << int(EstadoCompra::recibida) << false << "pagar";
        QTest::newRow("recibida pagada") << int(EstadoCompra::recibida) << true << "";
    }
    void acciones()
    {
        QFETCH(int, estado);
        QFETCH(bool, pagada);
        Compra c;
        c.estado = EstadoCompra(estado);
        c.pagada = pagada;
        const Acciones a = compras::acciones(c);
        // The names are gathered in a fixed order, which the expected texts of the table have to
        // follow.
        QStringList r;
        if (a.enviar)
            r << "enviar";
        if (a.recibir)
            r << "recibir";
        if (a.pagar)
            r << "pagar";
        if (a.descartar)
            r << "descartar";
        QTEST(r.join(u' '), "botones");
    }

    void tarjetaYOrden()
    {
        Store s(Store::Semilla::ninguna);
        proveedor(s, "v1", "Distribuidora Centro");
        producto(s, "a", "Arroz", "v1", 0, 0);
        producto(s, "b", "Camisa", "v1", 0, 0);
        orden(s, "v1", FechaHora::local(2026, 2, 1), EstadoCompra::recibida, true);
        // The supplier and the third product are not in the store. The lines come to 10 × 1.5 +
        // 2.5 × 4 + 1 × 1 = 26.
        orden(s, "nadie", FechaHora::local(2026, 3, 1), EstadoCompra::enviada, false,
              {{QStringLiteral("a"), {}, 10, 1.5},
               {QStringLiteral("b"), QStringLiteral("M"), 2.5, 4},
               {QStringLiteral("x"), {}, 1, 1}});
        orden(s, "v1", FechaHora::local(2026, 2, 20), EstadoCompra::borrador, false, {});
        const Contenido c = contenido(s, kAhora);
        QStringList titulos;
        for (const auto& t : c.tarjetas)
            titulos << t.titulo;
        // Cards go from the newest date to the oldest, 1 March, 20 February, 1 February, whatever
        // the order of creation or the number.
        QCOMPARE(titulos,
                 (QStringList{"OC-0043 · ", "OC-0044 · Distribuidora Centro", "OC-0042 · Distribuidora Centro"}));
        const Tarjeta& t = c.tarjetas.front();
        // The card's supplier falls back to "?", while the title leaves the name blank after the
        // dot.
        QCOMPARE(t.proveedor, QStringLiteral("?"));
        QCOMPARE(t.detalle, QStringLiteral("1 mar 2026 · 3 productos"));
        QCOMPARE(t.total, QStringLiteral("$26,00"));
        // An unknown product leaves its name blank but keeps its quantity, and a size is not
        // mentioned here.
        QCOMPARE(t.lineas, QStringLiteral("10 Arroz · 2.50 Camisa · 1 "));
        QCOMPARE(c.tarjetas[1].detalle, QStringLiteral("20 feb 2026 · 0 productos"));
        // All three figures come from OC-0043 alone: the draft has no lines, and the paid order of
        // February is neither owed, on its way nor in the month.
        QCOMPARE(c.porPagar, QStringLiteral("$26,00"));
        QCOMPARE(c.enCamino, QStringLiteral("$26,00"));
        QCOMPARE(c.compradoMes, QStringLiteral("$26,00"));
        // s.compras keeps the order of creation, so index 1 is OC-0043 here although its card
        // comes first.
        QCOMPARE(toastEnviada(s, *s.compras[1]), QStringLiteral("OC-0043 enviada a "));
        QCOMPARE(toastEnviada(s, *s.compras[0]), QStringLiteral("OC-0042 enviada a Distribuidora Centro"));
        QCOMPARE(textoConfirmarRecibir(*s.compras[1]),
                 QStringLiteral("Se sumará al inventario lo de OC-0043 y se actualizarán los costos."));
    }

    // A product is restocked when its stock is at or below the minimum, up to three times that
    // minimum: 3 × 10 - 4 = 26. Fractions round up, so 30 - 4.5 = 25.5 also gives 26, and a
    // negative stock adds to the need: 6 + 1 = 7. The result is at least 1, which covers a minimum
    // of 0.
    void sugerenciaSinTallas_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("stock");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("mínimo 10, stock 4") << 10.0 << 4.0 << QStringList{"Arroz 26"};
        QTest::newRow("mínimo 10, stock 10") << 10.0 << 10.0 << QStringList{"Arroz 20"};
        QTest::newRow("mínimo 0, stock 0") << 0.0 << 0.0 << QStringList{"Arroz 1"};
        QTest::newRow("fracción redondea arriba") << 10.0 << 4.5 << QStringList{"Arroz 26"};
        QTest::newRow("sobre el mínimo") << 10.0 << 10.5 << QStringList{};
        QTest::newRow("stock negativo") << 2.0 << -1.0 << QStringList{"Arroz 7"};
    }
    void sugerenciaSinTallas()
    {
        QFETCH(double, min);
        QFETCH(double, stock);
        Store s(Store::Semilla::ninguna);
        producto(s, "a", "Arroz", "v1", min, stock);
        QTEST(resumen(s, sugerencia(s, QStringLiteral("v1"))), "lineas");
    }

    // The product as a whole decides whether to restock, and then each size is filled on its own.
    // With a minimum of 6 and three sizes the target is 6 for each: M with 5 lacks 1, and M with 6
    // gets no line. One unit more in M lifts the total to 7, above the minimum, and even the empty
    // sizes get nothing.
    void sugerenciaConTallas_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("m");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("S 0, M 6, L 0") << 6.0 << 6.0 << QStringList{"S 6", "L 6"};
        QTest::newRow("M 7: sobre el mínimo") << 6.0 << 7.0 << QStringList{};
        QTest::newRow("mínimo 0: una por talla") << 0.0 << 0.0 << QStringList{"S 1", "M 1", "L 1"};
        QTest::newRow("meta con fracción") << 2.0 << 0.0 << QStringList{"S 2", "M 2", "L 2"};
        QTest::newRow("M 5 bajo la meta") << 6.0 << 5.0 << QStringList{"S 6", "M 1", "L 6"};
    }
    void sugerenciaConTallas()
    {
        QFETCH(double, min);
        QFETCH(double, m);
        Store s(Store::Semilla::ninguna);
        // The product's stock is set to m as well, so it agrees with the sum of its sizes, 0 + m +
        // 0.
        auto p = producto(s, "c", "Camisa", "v1", min, m);
        p->tallas = Tallas{{QStringLiteral("S"), 0}, {QStringLiteral("M"), m}, {QStringLiteral("L"), 0}};
        QTEST(resumen(s, sugerencia(s, QStringLiteral("v1"))), "lineas");
    }

    // Only the supplier's products, active or not, in list order, at the cost in dollars.
    void sugerenciaDelProveedor()
    {
        Store s(Store::Semilla::ninguna);
        TasaVigente::actual = 40;
        producto(s, "a", "Arroz", "v1", 5, 0, 2);
        producto(s, "b", "Azúcar", "v2", 5, 0);
        // The cost of 80 is in bolívares once the currency is changed below; at a rate of 40 it
        // comes to 2 dollars.
        auto inactivo = producto(s, "c", "Café", "v1", 2, 1, 80);
        inactivo->activo = false;
        inactivo->moneda = QStringLiteral("VES");
        const auto lineas = sugerencia(s, QStringLiteral("v1"));
        QCOMPARE(resumen(s, lineas), (QStringList{"Arroz 15", "Café 5"}));
        QCOMPARE(lineas[0].costo, 2.0);
        QCOMPARE(lineas[1].costo, 2.0);
        TasaVigente::actual = 0;
        // Without a rate the cost becomes 0 and not the infinity of a division by zero. The line
        // itself is still suggested.
        QCOMPARE(sugerencia(s, QStringLiteral("v1"))[1].costo, 0.0);
    }

    void formularioInicial_data()
    {
        QTest::addColumn<bool>("sugerida");
        QTest::addColumn<QString>("prov");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("a mano") << false << "v1" << QStringList{};
        // Café (0 of 4) is more urgent than Arroz (1 of 2), and is the inactive supplier's.
        QTest::newRow("sugerida") << true << "v2" << QStringList{"Café 12"};
    }
    void formularioInicial()
    {
        // Urgency is what is left against the minimum, 0 / 4 for Café and 1 / 2 for Arroz, and the
        // most urgent product's supplier is the one proposed.
        QFETCH(bool, sugerida);
        Store s(Store::Semilla::ninguna);
        proveedor(s, "v1", "Central");
        proveedor(s, "v2", "Viejo", 0, false);
        producto(s, "a", "Arroz", "v1", 2, 1);
        producto(s, "c", "Café", "v2", 4, 0);
        const Formulario f = compras::formularioInicial(s, sugerida, kAhora);
        QTEST(f.prov, "prov");
        QTEST(resumen(s, f.lineas), "lineas");
        QCOMPARE(f.fecha, kAhora);
        QCOMPARE(f.sugerida, sugerida);
        QCOMPARE(tituloFormulario(sugerida),
                 sugerida ? QStringLiteral("Reposición sugerida") : QStringLiteral("Nueva orden de compra"));
        // Only Central is active, so the suggestion above really did choose a supplier that the
        // active list leaves out.
        QCOMPARE(proveedores::proveedoresActivos(s).size(), std::size_t(1));
    }

    // No supplier at all: "Sin proveedor" is made, without a notice; a suggestion without low stock too.
    void sinProveedores()
    {
        Store s(Store::Semilla::ninguna);
        // The spy has to exist before the call, since it only counts signals sent from then on.
        // Opening the form may add a supplier to the store, but must not announce a change.
        QSignalSpy avisos(&s, &Store::cambio);
        const Formulario f = compras::formularioInicial(s, true, kAhora);
        QCOMPARE(s.proveedores.size(), std::size_t(1));
        QCOMPARE(s.proveedores[0]->nombre, QStringLiteral("Sin proveedor"));
        QCOMPARE(f.prov, s.proveedores[0]->id);
        QVERIFY(f.lineas.empty());
        QCOMPARE(avisos.count(), 0);
    }

    void cambiarDeProveedor()
    {
        Store s(Store::Semilla::ninguna);
        producto(s, "a", "Arroz", "v1", 10, 4);
        producto(s, "b", "Azúcar", "v2", 1, 0);
        // Lines entered by hand belong to the supplier they were chosen under, so changing
        // supplier empties them. A suggested form is worked out again for the new supplier
        // instead.
        Formulario mano{QStringLiteral("v1"), kAhora, {{QStringLiteral("a"), {}, 3, 2}}, false};
        cambiarProveedor(s, mano, QStringLiteral("v2"));
        QCOMPARE(mano.prov, QStringLiteral("v2"));
        QVERIFY(mano.lineas.empty());
        // Azúcar has 0 of 1 and Arroz 4 of 10, so the form opens on v2 with 3 × 1 = 3 units.
        Formulario sugerida = compras::formularioInicial(s, true, kAhora);
        QCOMPARE(resumen(s, sugerida.lineas), QStringList{"Azúcar 3"});
        cambiarProveedor(s, sugerida, QStringLiteral("v1"));
        QCOMPARE(resumen(s, sugerida.lineas), QStringList{"Arroz 26"});
    }

    void agregables()
    {
        Store s(Store::Semilla::ninguna);
        producto(s, "a", "Arroz", "v2", 0, 0);
        auto camisa = producto(s, "c", "Camisa", "v2", 0, 0);
        camisa->tallas = Tallas{{QStringLiteral("S"), 1}};
        producto(s, "b", "Azúcar", "v1", 0, 0);
        producto(s, "d", "Café", "v1", 0, 0);
        Formulario f{QStringLiteral("v1"), kAhora, {}, false};
        // Captures the form by reference, so the second call sees the lines added in between.
        auto nombres = [&] {
            QStringList r;
            for (const auto& p : compras::agregables(s, f))
                r << p->nombre;
            return r;
        };
        // The form's supplier comes first and the others follow; within each group the store's
        // order is kept.
        QCOMPARE(nombres(), (QStringList{"Azúcar", "Café", "Arroz", "Camisa"}));
        f.lineas = {{QStringLiteral("d"), {}, 1, 1},
                    {QStringLiteral("c"), QStringLiteral("S"), 1, 1},
                    {QStringLiteral("a"), {}, 1, 1}};
        // A product without sizes leaves the list once it has a line. Camisa stays although its
        // size S is already there, because a sized product can take several lines.
        QCOMPARE(nombres(), (QStringList{"Azúcar", "Camisa"}));
    }

    // The quantity is the minimum but never below 1, so 0 and 0.5 both give 1. Costs in bolívares
    // are divided by the rate, 8 / 40 = 0.2, and come out as 0 when there is none.
    void lineaPara_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<double>("tasa");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<double>("costo");
        QTest::newRow("mínimo 0") << 0.0 << "USD" << 0.0 << 1.0 << 8.0;
        QTest::newRow("mínimo 5") << 5.0 << "USD" << 0.0 << 5.0 << 8.0;
        QTest::newRow("mínimo con fracción") << 0.5 << "USD" << 0.0 << 1.0 << 8.0;
        QTest::newRow("bolívares") << 3.0 << "VES" << 40.0 << 3.0 << 0.2;
        QTest::newRow("bolívares sin tasa") << 3.0 << "VES" << 0.0 << 3.0 << 0.0;
    }
    void lineaPara()
    {
        QFETCH(double, min);
        QFETCH(QString, moneda);
        QFETCH(double, tasa);
        // The rate is global and lineaPara reads it during the call, so it is set before each line
        // is made.
        TasaVigente::actual = tasa;
        Producto p;
        p.id = QStringLiteral("a");
        p.min = min;
        p.moneda = moneda;
        p.costoBase = 8;
        const ItemCompra l = compras::lineaPara(p);
        QCOMPARE(l.talla, QString());
        QTEST(l.cantidad, "cantidad");
        QTEST(l.costo, "costo");
        const ItemCompra t = compras::lineaPara(p, QStringLiteral("M"));
        QCOMPARE(t.talla, QStringLiteral("M"));
        // A line for a size starts at 1 whatever the product's minimum, which speaks for all sizes
        // together.
        QCOMPARE(t.cantidad, 1.0);
        QTEST(t.costo, "costo");
    }

    void leerCantidad_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::newRow("entero") << "3" << 3.0;
        // Read as every count of the forms, the shop's way: a point between thousands, a decimal comma, no
        // sign; what is not written so is 0 (the form does not save while it shows).
        QTest::newRow("miles") << "1.000" << 1000.0;
        QTest::newRow("punto decimal") << "2.5" << 0.0;
        QTest::newRow("punto al final") << "2." << 0.0;
        QTest::newRow("sin entero") << ",5" << 0.5;
        QTest::newRow("blancos") << " 4 " << 4.0;
        QTest::newRow("negativo") << "-2" << 0.0;
        QTest::newRow("coma") << "2,5" << 2.5;
        QTest::newRow("vacío") << "" << 0.0;
        QTest::newRow("letras") << "abc" << 0.0;
        QTest::newRow("inf") << "inf" << 0.0;
        QTest::newRow("nan") << "nan" << 0.0;
        QTest::newRow("exponente") << "1e3" << 0.0;
        // 400 nines exceed the largest double, about 1.8 × 10^308, and would otherwise turn into
        // infinity.
        QTest::newRow("enorme") << QString(400, u'9') << 0.0;
    }
    void leerCantidad()
    {
        QFETCH(QString, texto);
        // 0 stands both for a written zero and for a text that cannot be read, so a caller cannot
        // tell them apart by the value alone.
        QTEST(compras::leerCantidad(texto), "valor");
    }

    void textos()
    {
        // Quantities are written the way leerCantidad reads them, with a decimal comma and a point
        // between thousands, so a field filled with this text gives the same number back. The
        // cards' lines use another format, with "2.50".
        QCOMPARE(textoCantidad(3), QStringLiteral("3"));
        QCOMPARE(textoCantidad(2.5), QStringLiteral("2,5"));
        QCOMPARE(textoCantidad(1500), QStringLiteral("1.500"));
        Store s(Store::Semilla::ninguna);
        producto(s, "c", "Camisa", "v1", 0, 0);
        QCOMPARE(nombreLinea(s, {QStringLiteral("c"), QStringLiteral("M"), 1, 1}), QStringLiteral("Camisa · Talla M"));
        QCOMPARE(nombreLinea(s, {QStringLiteral("c"), {}, 1, 1}), QStringLiteral("Camisa"));
        QCOMPARE(nombreLinea(s, {QStringLiteral("x"), QStringLiteral("M"), 1, 1}), QStringLiteral(" · Talla M"));
        // 2 × 1.25 + 3 × 2 = 8.5. The total uses only the lines, so a product missing from the
        // store still counts.
        QCOMPARE(totalLineas({{QStringLiteral("c"), {}, 2, 1.25}, {QStringLiteral("x"), {}, 3, 2}}), 8.5);
    }

    void fechas()
    {
        // The first day is fixed, while the last moves with the present, one year ahead of it.
        QCOMPARE(primerDiaFactura(), QDate(2020, 1, 1));
        QCOMPARE(ultimoDiaFactura(kAhora), QDate(2027, 3, 10));
        const FechaHora conHora = FechaHora::local(2026, 3, 10, 17, 45, 30);
        // Only the day changes: the hour and minute stay, and the 30 seconds are dropped.
        QCOMPARE(conDia(conHora, QDate(2025, 12, 24)), FechaHora::local(2025, 12, 24, 17, 45));
    }

    // The check for an empty form looks at the lines as entered, before those without a positive
    // quantity are left out. That is why two lines at 0 still create an order, one without items,
    // while a form with no lines creates none.
    void crear_data()
    {
        QTest::addColumn<QList<double>>("cantidades");
        QTest::addColumn<bool>("creada");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("sin líneas") << QList<double>{} << false << QStringList{};
        QTest::newRow("todas en cero") << QList<double>{0, 0} << true << QStringList{};
        QTest::newRow("negativa fuera") << QList<double>{2, -1, 3} << true << QStringList{"Arroz 2", "Arroz 3"};
    }
    void crear()
    {
        QFETCH(QList<double>, cantidades);
        QFETCH(bool, creada);
        Store s(Store::Semilla::ninguna);
        producto(s, "a", "Arroz", "v1", 0, 0);
        Formulario f{QStringLiteral("v1"), FechaHora::local(2026, 2, 3, 8, 15), {}, false};
        for (double c : cantidades)
            f.lineas.push_back({QStringLiteral("a"), {}, c, 2});
        QSignalSpy avisos(&s, &Store::cambio);
        const auto c = compras::crear(s, f);
        QCOMPARE(bool(c), creada);
        // A refused form must leave no trace: no signal and no order. A created one announces
        // itself exactly once.
        QCOMPARE(avisos.count(), creada ? 1 : 0);
        QCOMPARE(s.compras.size(), std::size_t(creada ? 1 : 0));
        if (!c)
            return;
        // The returned pointer is the stored order itself, not a copy, so a change made through it
        // reaches the store.
        QCOMPARE(s.compras.back(), c);
        QCOMPARE(c->numero, QStringLiteral("OC-0042"));
        QCOMPARE(c->prov, QStringLiteral("v1"));
        // The date is the one in the form, 3 February at 8:15, and not the present.
        QCOMPARE(c->fecha, f.fecha);
        QCOMPARE(c->estado, EstadoCompra::borrador);
        QVERIFY(!c->pagada);
        QVERIFY(!c->id.isEmpty());
        QTEST(resumen(s, c->items), "lineas");
    }
};

// This main starts a QCoreApplication without a GUI, so a test that needs a widget cannot be added
// to this class.
QTEST_GUILESS_MAIN(TstComprasLogica)
#include "tst_compras_logica.moc"
