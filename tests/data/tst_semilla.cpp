// The demo business: its generator, what the seed fixes, and that it is the same shop at any moment.

#include "config/ajustes.h"
#include "data/aleatorio.h"
#include "data/store.h"
#include "entorno_prueba.h"
#include "moneda/tasa.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Every test starts at this instant. Literals further down depend on it, such as the month end of
// 31 March, the task dates and the expense window opening in October 2024, so moving it means
// recalculating them.
const FechaHora kAhora = FechaHora::local(2025, 3, 2, 10, 0);

} // namespace

// The tests compare a freshly built Store with known values. Each slot builds its own after init()
// has set the clock, because order dates, alerts and goal values are measured from the current
// moment. Where the generator decides a value, the checks mostly use ranges and relations between
// records; where the data is fixed, they use exact literals.
class TstSemilla : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each slot. Two slots move the clock, so without the reset the
    // result of a later one would depend on the running order.
    void init() { EntornoPrueba::reiniciarGlobales(kAhora); }
    // This also runs when a check has failed and left its slot early, so a moved clock does not
    // outlive the test.
    void cleanup() { EntornoPrueba::reiniciarGlobales(); }

    void generador();
    void catalogo();
    void pedidos();
    void pedidosRecientesYAlertas();
    void equipoMetasYRegistros();
    void mismaTiendaEnOtroMomento();
};

void TstSemilla::generador()
{
    // The sequence Dart's math.Random(42) gives on the VM: the demo data depends on every draw.
    Aleatorio r(42);
    QList<std::uint32_t> cien;
    // All the checks on r read one continuing stream. Removing, adding or reordering a draw shifts
    // every expected value after it.
    for (int i = 0; i < 5; ++i)
        cien << r.nextInt(100);
    QCOMPARE(cien, (QList<std::uint32_t>{87, 58, 4, 85, 77}));
    QCOMPARE(r.nextInt(7), 3u);
    QCOMPARE(r.nextInt(1 << 20), 150415u);
    QCOMPARE(r.nextBool(), false);
    // Comparing fifteen printed decimals is stricter than QCOMPARE on doubles, which accepts a
    // small relative difference.
    QCOMPARE(QString::number(r.nextDouble(), 'f', 15), QStringLiteral("0.790440332152335"));

    Aleatorio uno(1);
    QCOMPARE(uno.nextInt(100), 4u);
    QCOMPARE(uno.nextInt(100), 87u);

    // Out-of-range bounds draw nothing instead of dividing by zero.
    Aleatorio a(7), b(7);
    // b is an untouched twin with the same seed. If the zero bound had used up a draw, a would be
    // one step ahead and the next comparison would fail.
    QCOMPARE(a.nextInt(0), 0u);
    QCOMPARE(a.nextInt(100), b.nextInt(100));
}

void TstSemilla::catalogo()
{
    Store s;

    QStringList categorias;
    // Each category is flattened into one string, so a single comparison covers the fields, the
    // count and the order. The colour is printed in hexadecimal with its alpha byte first.
    for (const auto& c : s.categorias)
        categorias << c->id + u' ' + c->nombre + u' ' + QString::number(c->margen) + u' '
                          + QString::number(c->color, 16);
    QCOMPARE(categorias, (QStringList{"c1 Víveres 22 ff0b97a9", "c2 Bebidas 28 ff0e9f8e", "c3 Limpieza 30 ff2e8be6",
                                      "c4 Charcutería 35 ffe07a16", "c5 Cuidado personal 32 ffe5486f",
                                      "c6 Ropa y calzado 40 ff8e44ad"}));

    QStringList proveedores;
    // The anchored pattern must match the whole text, so extra characters before or after the
    // number also fail.
    const QRegularExpression rif(QRegularExpression::anchoredPattern(QStringLiteral("J-\\d{8}-\\d")));
    const QRegularExpression movil(QRegularExpression::anchoredPattern(QStringLiteral("04\\d\\d-\\d{3}-\\d{4}")));
    for (const auto& p : s.proveedores) {
        proveedores << p->id + u' ' + p->nombre + u' ' + QString::number(p->credito);
        QVERIFY(p->activo);
        QVERIFY(rif.match(p->rif).hasMatch());
        QVERIFY(movil.match(p->telefono).hasMatch());
        QVERIFY(!p->contacto.isEmpty());
    }
    QCOMPARE(proveedores, (QStringList{"p1 Distribuidora Andina 15", "p2 Bebidas del Centro 7",
                                       "p3 Higiene Total C.A. 30", "p4 Embutidos La Granja 0"}));

    QCOMPARE(s.productos.size(), std::size_t(23));
    for (int i = 0; i < 23; ++i) {
        const Producto& p = *s.productos[std::size_t(i)];
        QCOMPARE(p.id, "pr" + QString::number(i));
        QCOMPARE(p.sku, "TD-" + QString::number(1001 + i));
        QVERIFY(p.activo);
        QCOMPARE(p.transito, 0.0);
        QVERIFY(p.imagen.isEmpty());
        // The last three products, pr20 to pr22, do not follow the ranges below and are checked
        // one by one further down.
        if (i >= 20)
            continue;
        QVERIFY2(p.min >= 10 && p.min <= 24, qPrintable(p.id));
        // Every sixth product (pr0, pr6, pr12, pr18) holds at most 7 units while the lowest
        // minimum is 10, so these four are below their minimum whatever was drawn.
        if (i % 6 == 0)
            QVERIFY2(p.stock >= 0 && p.stock <= 7, qPrintable(p.id));
        else
            QVERIFY2(p.stock >= 15 && p.stock <= 134, qPrintable(p.id));
        // Only pr7 is on offer. A failed QCOMPARE leaves the function, so the dereference of its
        // offer after the loop is reached only when there is a value.
        QCOMPARE(p.ofertaBase.has_value(), i == 7);
        QVERIFY(p.tallas.empty());
        QCOMPARE(p.moneda, QStringLiteral("USD"));
    }
    QCOMPARE(*s.producto(u"pr7")->ofertaBase, 0.70);
    QCOMPARE(s.producto(u"pr19")->precioBase, 1.42);
    const Producto& harina = *s.producto(u"pr1");
    QCOMPARE(harina.nombre, QStringLiteral("Harina de maíz 1kg"));
    QCOMPARE(*harina.mayorBase, 1.12);
    // A pack of 20 at 22.00 comes to 1.10 a unit, just under the wholesale price of 1.12.
    QCOMPARE(*harina.bultoBase, 22.0);
    QCOMPARE(harina.unidadesBulto, 20.0);
    const Producto& refresco = *s.producto(u"pr6");
    QCOMPARE(*refresco.bultoBase, 10.80);
    QCOMPARE(refresco.unidadesBulto, 6.0);
    QCOMPARE(s.producto(u"pr14")->unidad, QStringLiteral("kg"));

    const Producto& franela = *s.producto(u"pr20");
    QCOMPARE(franela.tallas.nombres(), (QList<QString>{"S", "M", "L", "XL"}));
    QCOMPARE(franela.stock, 29.0);
    QCOMPARE(s.producto(u"pr21")->tallas.nombres(), (QList<QString>{"37", "38", "39", "40", "41"}));
    QCOMPARE(s.producto(u"pr21")->stock, 16.0);
    const Producto& pan = *s.producto(u"pr22");
    // This product is priced in bolívares and needs an exchange rate. Until there is one, price
    // and cost read as 0, and precioDisponible() is what tells an unknown price from a real zero.
    QCOMPARE(pan.moneda, QStringLiteral("VES"));
    QCOMPARE(pan.precio(), 0.0); // no rate known yet
    QCOMPARE(pan.costo(), 0.0);
    QVERIFY(!pan.precioDisponible());

    QCOMPARE(s.clientes.size(), std::size_t(10));
    // The assignment repeats every four customers: 1, 5 and 9 all belong to v2.
    const QStringList vendedorDe = {"v1", "v2", "v3", "", "v1", "v2", "v3", "", "v1", "v2"};
    for (int i = 0; i < 10; ++i) {
        const Cliente& c = *s.clientes[std::size_t(i)];
        QCOMPARE(c.id, "cl" + QString::number(i));
        QCOMPARE(c.mayorista, i >= 7);
        QCOMPARE(c.vendedor, vendedorDe[i]);
        QCOMPARE(c.favor, 0.0);
        QVERIFY(c.email.isEmpty() && c.rif.isEmpty() && c.notas.isEmpty());
        QVERIFY(movil.match(c.telefono).hasMatch());
        QVERIFY(!c.direccion.isEmpty());
    }
    QCOMPARE(s.clientes[9]->nombre, QStringLiteral("Restaurante Sazón Criollo"));
    QVERIFY(s.tieneDatosDeEjemplo());
}

void TstSemilla::pedidos()
{
    Store s;
    QCOMPARE(s.pedidos.size(), std::size_t(900));
    // Orders are sorted by date, so past the newest ones an id says nothing about position. The
    // ids are collected here and checked as a whole after the loop.
    QSet<QString> ids;
    for (std::size_t j = 0; j < s.pedidos.size(); ++j) {
        const Pedido& p = *s.pedidos[j];
        ids.insert(p.id);
        // Numbers fall by one per position, from 3400 for the newest order to 2501 for the last of
        // the 900.
        QCOMPARE(p.numero, std::int64_t(3400 - std::int64_t(j)));
        if (j > 0)
            QVERIFY(s.pedidos[j - 1]->fecha >= p.fecha);
        QVERIFY2(p.fecha <= kAhora && p.fecha > kAhora.masDias(-190), qPrintable(p.id));

        // An order carries its own copy of the customer's details, and in fresh demo data each
        // copy must still equal its source.
        const std::shared_ptr<Cliente> c = s.cliente(p.clienteId);
        QVERIFY(c);
        QCOMPARE(p.cliente, c->nombre);
        QCOMPARE(p.telefono, c->telefono);
        QCOMPARE(p.direccion, c->direccion);
        QCOMPARE(p.vendedor, c->vendedor);
        const auto vendedor = s.empleado(p.vendedor);
        // If the lookup finds no employee, the order must have an empty creator name and no
        // commission.
        QCOMPARE(p.creadaPor, vendedor ? vendedor->nombre : QString());
        QCOMPARE(p.comisionPct, vendedor ? vendedor->comision : 0.0);
        QCOMPARE(p.abonado, 0.0);
        QCOMPARE(p.tasa, 0.0);
        QVERIFY(p.nota.isEmpty());
        QVERIFY(p.envio == 0 || p.envio == 2);

        QVERIFY2(p.items.size() >= 1 && p.items.size() <= 5, qPrintable(p.id));
        QSet<QString> productos;
        for (const ItemPedido& it : p.items) {
            productos.insert(it.productoId);
            const auto prod = s.producto(it.productoId);
            QVERIFY(prod);
            // Dropping the two-letter prefix leaves the product number. Orders use only the first
            // twenty products, which have no sizes and are priced in dollars, so no line needs a
            // size or an exchange rate.
            QVERIFY(prod->id.mid(2).toInt() < 20);
            QVERIFY(it.talla.isEmpty());
            QCOMPARE(it.unidadesBulto, 0.0);
            // An offer replaces the list price, and the wholesale discount is then taken from the
            // result. For pr7 a wholesaler pays 0.70 * 0.92 = 0.644, with no rounding to cents.
            const double lista = prod->ofertaBase ? *prod->ofertaBase : prod->precioBase;
            if (c->mayorista) {
                // Wholesalers buy by the half dozen, from 6 to 42, which is six times the 1 to 7
                // units of a retail line.
                QVERIFY(std::fmod(it.cantidad, 6) == 0 && it.cantidad >= 6 && it.cantidad <= 42);
                QCOMPARE(it.precio, lista * 0.92);
            } else {
                QVERIFY(it.cantidad >= 1 && it.cantidad <= 7);
                QCOMPARE(it.precio, lista);
            }
        }
        // The set drops repeats, so equal sizes mean that no product appears on two lines of the
        // same order.
        QCOMPARE(productos.size(), qsizetype(p.items.size()));

        static const QSet<QString> metodos = {"Pago móvil", "Efectivo", "Zelle", "Transferencia"};
        if (p.pago == u"Crédito") {
            // This holds one way only: credit implies a wholesaler, but a wholesaler may also pay
            // by any of the other methods.
            QVERIFY2(c->mayorista, qPrintable(p.id));
            // Past the six newest, an order is at least its drawn number of days old, so one under 24
            // days old drew fewer than 25 and was left unpaid.
            if (p.id.mid(2).toInt() > 5 && p.fecha > kAhora.masDias(-24))
                QVERIFY2(!p.pagada, qPrintable(p.id));
        } else {
            QVERIFY2(metodos.contains(p.pago), qPrintable(p.pago));
        }
    }
    // With exactly 900 orders, finding all of pe0 to pe899 also proves that no id is repeated.
    for (int i = 0; i < 900; ++i)
        QVERIFY(ids.contains("pe" + QString::number(i)));

    int entregadas = 0, canceladas = 0;
    for (const auto& p : s.pedidos) {
        // The six newest orders are still in progress, and pedidosRecientesYAlertas() checks their
        // states.
        if (p->id.mid(2).toInt() <= 5)
            continue;
        QVERIFY(p->estado == EstadoPedido::entregado || p->estado == EstadoPedido::cancelado);
        QVERIFY(p->pagada || p->pago == u"Crédito");
        // The conditional yields the counter itself, so the increment lands on the chosen one. The
        // state check above ensures that whatever is not delivered was cancelled.
        ++(p->estado == EstadoPedido::entregado ? entregadas : canceladas);
    }
    // Of the 894 orders counted, this allows at most 42 cancellations: 852 is more than 840, while
    // with 43 the test would need more than 860 deliveries.
    QVERIFY(canceladas > 0 && entregadas > 20 * canceladas);
}

void TstSemilla::pedidosRecientesYAlertas()
{
    Store s;
    const struct {
        const char* id;
        EstadoPedido estado;
        // Age in minutes at the moment the store is built: 10 for the first and 18 more for each
        // one after, up to 100.
        int minutos;
    } recientes[] = {
        {"pe0", EstadoPedido::nuevo, 10},      {"pe1", EstadoPedido::nuevo, 28},
        {"pe2", EstadoPedido::preparando, 46}, {"pe3", EstadoPedido::preparando, 64},
        {"pe4", EstadoPedido::enCamino, 82},   {"pe5", EstadoPedido::enCamino, 100},
    };
    for (std::size_t j = 0; j < 6; ++j) {
        const Pedido& p = *s.pedidos[j];
        QCOMPARE(p.id, QString::fromLatin1(recientes[j].id));
        QCOMPARE(p.estado, recientes[j].estado);
        QCOMPARE(p.fecha, kAhora.masMinutos(-recientes[j].minutos));
        QCOMPARE(p.numero, std::int64_t(3400 - j));
    }

    // The alerts are asked for again on each call, so each result reflects the clock at that
    // moment.
    auto titulos = [&] {
        QStringList r;
        for (const Alerta& a : s.alertas())
            r << a.titulo;
        return r;
    };
    const QString pe1 = "Orden #" + QString::number(s.pedido(u"pe1")->numero) + " sin preparar";
    QCOMPARE(titulos().filter("sin preparar"), QStringList{});
    // pe1 is now 28 + 17 = 45 minutes old and must still raise nothing. One more minute brings the
    // alert. pe2 was already 46 minutes old at the start but is being prepared, so it never
    // appears here.
    fecha::avanzar(17 * FechaHora::microsPorMinuto);
    QCOMPARE(titulos().filter("sin preparar"), QStringList{});
    fecha::avanzar(1 * FechaHora::microsPorMinuto);
    QCOMPARE(titulos().filter("sin preparar"), QStringList{pe1});
    // OC-0042: received 12 days ago on 15 days' credit, a little under three whole days left.
    QVERIFY(titulos().contains("Pagar OC-0042 a Distribuidora Andina"));
    // The list is kept in a local because the iterator points into it. The check just above
    // guarantees that the search finds an entry.
    const auto alertas = s.alertas();
    const auto oc = std::find_if(alertas.begin(), alertas.end(),
                                 [](const Alerta& a) { return a.titulo.contains("OC-0042"); });
    QVERIFY(oc->detalle.startsWith("Vence en 2 días"));
}

void TstSemilla::equipoMetasYRegistros()
{
    Store s;

    QStringList equipo;
    for (const auto& e : s.equipo)
        equipo << e->rol;
    QCOMPARE(equipo, (QStringList{"Vendedor", "Vendedor", "Vendedor", "Cajera", "Preparador", "Delivery", "Delivery",
                                  "Almacén"}));
    QCOMPARE(s.equipo[0]->id, QStringLiteral("v1"));
    QCOMPARE(s.equipo[1]->id, QStringLiteral("v2"));
    QCOMPARE(s.equipo[2]->id, QStringLiteral("v3"));
    QVERIFY(!s.equipo[7]->activo);
    const double comisiones[3] = {5, 4, 5};
    for (int k = 0; k < 3; ++k) {
        const auto& v = s.equipo[std::size_t(k)];
        QCOMPARE(v->comision, comisiones[k]);
        QCOMPARE(v->sueldo, 250.0);
        const auto entra = s.empleadoConAcceso(QString::fromUtf8(ajustes::demoCorreosVendedores[k]),
                                               QString::fromUtf8(ajustes::demoClave));
        // Both sides are pointers, so this requires the very employee held in the store, not an
        // equal copy.
        QCOMPARE(entra, v);
    }
    QVERIFY(!s.empleadoConAcceso(QString::fromUtf8(ajustes::demoCorreosVendedores[0]), QStringLiteral("otra")));
    // The other five have neither email nor password hash, so they have no credentials to sign in
    // with.
    for (std::size_t k = 3; k < 8; ++k)
        QVERIFY(s.equipo[k]->email.isEmpty() && s.equipo[k]->claveHash.isEmpty() && s.equipo[k]->comision == 0);

    QCOMPARE(s.metas.size(), std::size_t(3));
    const FechaHora finDeMes = FechaHora::local(2025, 3, 31);
    int ordenesMes = 0;
    // The month is counted independently here and compared with the second goal. At this clock it
    // covers only 1 March and the morning of the 2nd.
    for (const auto& p : s.pedidos)
        ordenesMes += (p->valido() && p->fecha.mismoMesLocal(kAhora)) ? 1 : 0;
    QCOMPARE(s.metas[0]->titulo, QStringLiteral("Ventas del mes"));
    QCOMPARE(s.metas[0]->actual, s.ventasMes());
    QVERIFY(s.metas[0]->actual > 0);
    QCOMPARE(s.metas[0]->objetivo, 9000.0);
    QCOMPARE(s.metas[1]->actual, double(ordenesMes));
    QCOMPARE(s.metas[1]->objetivo, 220.0);
    QCOMPARE(s.metas[2]->actual, 14.0);
    QCOMPARE(s.metas[2]->objetivo, 25.0);
    for (const auto& m : s.metas)
        QCOMPARE(m->vence, finDeMes);

    QStringList compras;
    for (const auto& c : s.compras)
        compras << c->numero + u' ' + QString::number(c->total()) + u' ' + QString::fromLatin1(nombre(c->estado).data())
                       + (c->pagada ? " pagada" : "");
    QCOMPARE(compras, (QStringList{"OC-0042 174.4 recibida", "OC-0043 72 recibida pagada", "OC-0044 99 enviada",
                                   "OC-0045 104 borrador"}));
    QCOMPARE(s.compras[0]->fecha, kAhora.masDias(-12));

    QStringList tareas;
    for (const auto& t : s.tareas)
        tareas << t->fecha.iso().left(16) + (t->hecha ? " hecha" : "");
    QCOMPARE(tareas, (QStringList{"2025-03-02T10:00", "2025-03-02T15:00", "2025-03-03T09:00", "2025-03-05T08:00",
                                  "2025-03-01T00:00 hecha"}));

    // Expenses: newest first, the three fixed ones every month, amounts within 10 % of the base.
    QVERIFY(s.gastos.size() >= 18 && s.gastos.size() <= 36);
    int fijos = 0;
    for (std::size_t j = 0; j < s.gastos.size(); ++j) {
        const Gasto& g = *s.gastos[j];
        if (j > 0)
            QVERIFY(s.gastos[j - 1]->fecha >= g.fecha);
        const FechaHora::Campos c = g.fecha.campos();
        QVERIFY(c.dia >= 3 && c.dia <= 22 && c.hora == 0 && c.minuto == 0);
        // The upper limit is the end of the month, not the present moment: a March expense dated
        // the 3rd or later falls after the test clock.
        QVERIFY(g.fecha >= FechaHora::local(2024, 10, 1) && g.fecha < FechaHora::local(2025, 4, 1));
        fijos += g.fijo ? 1 : 0;
        // A base of 0 means the amount is not checked. Rent must lie between 405 and 495, and
        // electricity between 76.5 and 93.5.
        const double base = g.concepto == u"Alquiler del local" ? 450 : g.concepto == u"Electricidad" ? 85 : 0;
        if (base > 0)
            QVERIFY(g.monto >= base * 0.9 && g.monto <= base * 1.1);
    }
    QCOMPARE(fijos, 18);

    // Movements: a log over the last four days, newest first, not applied to the stock.
    QCOMPARE(s.movimientos.size(), std::size_t(14));
    for (std::size_t j = 0; j < 14; ++j) {
        const FechaHora f = s.movimientos[j]->fecha;
        // Movement j is 7j hours old plus less than 5 more, so the last one is between 91 and 96
        // hours old. The windows do not overlap, which proves the newest-first order without
        // comparing neighbours.
        QVERIFY(f <= kAhora.masHoras(-7 * std::int64_t(j)) && f > kAhora.masHoras(-7 * std::int64_t(j) - 5));
        QVERIFY(s.movimientos[j]->cantidad >= 1 && s.movimientos[j]->cantidad <= 30);
    }

    // Notices of the sellers' sales of the last three days: the three newest unread.
    QVERIFY(!s.notificaciones.empty() && s.notificaciones.size() <= 10);
    for (std::size_t j = 0; j < s.notificaciones.size(); ++j) {
        const Notificacion& n = *s.notificaciones[j];
        QCOMPARE(n.leida, j >= 3);
        const auto p = s.pedido(*n.pedido);
        QVERIFY(p && !p->vendedor.isEmpty());
        QCOMPARE(n.vendedor, p->vendedor);
        QVERIFY(kAhora.diferencia(p->fecha) < 3 * FechaHora::microsPorDia);
        if (j > 0)
            QVERIFY(s.notificaciones[j - 1]->fecha >= n.fecha);
    }

    // Expenses, tasks, goals, staff and notices drew new ids; the rest have fixed ones.
    const std::size_t idsNuevos = s.gastos.size() + 5 + 3 + 5 + s.notificaciones.size();
    QCOMPARE(s.seq - 1000, std::int64_t(idsNuevos));
}

void TstSemilla::mismaTiendaEnOtroMomento()
{
    // Ids made from the clock, dates and this month's goal values are the only things allowed to differ.
    auto enmascarado = [](const Store& s) {
        QString t = QString::fromUtf8(s.aJson());
        // The opening quote is part of the pattern, so only the key id itself is masked.
        // References such as a product id inside an order line stay visible and must match.
        t.replace(QRegularExpression(QStringLiteral("\"id\":\"[^\"]*\"")), QStringLiteral("\"id\":\"#\""));
        t.replace(QRegularExpression(QStringLiteral("\"\\d{4}-\\d\\d-\\d\\dT[0-9:.]+Z?\"")), QStringLiteral("\"#\""));
        t.replace(QRegularExpression(QStringLiteral("\"actual\":[0-9.e+-]+")), QStringLiteral("\"actual\":#"));
        return t;
    };
    const Store uno;
    // The first store has to exist before this jump. The new moment differs in year, month, day
    // and time down to the microsecond, so anything tied to the clock and not masked shows up as a
    // difference.
    fecha::fijar(FechaHora::local(2026, 7, 19, 18, 37, 12, 345678));
    const Store otro;
    QCOMPARE(otro.pedidos.size(), std::size_t(900));
    const QString a = enmascarado(uno);
    const QString b = enmascarado(otro);
    // Guards against a hollow pass, since two empty or nearly empty texts would also compare
    // equal.
    QVERIFY(a.size() > 100000);
    QCOMPARE(a, b);
    // The goal of this month's sales follows the moment.
    QVERIFY(uno.metas[0]->actual != otro.metas[0]->actual);
}

// Runs the tests on a core application, without a display. The class is declared in this source
// file, so its generated moc code has to be included at the end.
QTEST_GUILESS_MAIN(TstSemilla)
#include "tst_semilla.moc"
