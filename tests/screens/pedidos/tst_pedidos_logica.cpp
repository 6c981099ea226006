// The orders family's rules without a window: the order form's allowance for an order whose goods left
// the stock, the reservation handed to the chooser, kept prices and re-pricing, the save's checks in
// their order, the merge of equal keys and the payment list; the screen's filter and counts; the sheet's
// actions by state and viewer and its confirmations; the board's columns.

#include "data/store.h"
#include "entorno_prueba.h"
#include "moneda/tasa.h"
#include "screens/pedidos/pedido_formulario_logica.h"
#include "screens/pedidos/pedidos_logica.h"
#include "screens/tablero/tablero_logica.h"

#include <QTest>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(pedidos::Acciones)

namespace {

const FechaHora kAhora = FechaHora::local(2026, 3, 10, 12);

struct Tienda {
    EntornoPrueba entorno;
    Store store{Store::Semilla::ninguna};

    Tienda() { EntornoPrueba::reiniciarGlobales(kAhora); }

    std::shared_ptr<Producto> prod(const QString& id, double stock, double precio, double mayor = 0)
    {
        auto p = std::make_shared<Producto>();
        p->id = id;
        p->nombre = id.toUpper();
        p->stock = stock;
        p->precioBase = precio;
        if (mayor > 0)
            p->mayorBase = mayor;
        store.productos.push_back(p);
        return p;
    }
    std::shared_ptr<Cliente> cli(const QString& id, bool mayorista = false)
    {
        auto c = std::make_shared<Cliente>();
        c->id = id;
        c->nombre = QStringLiteral("Cliente ") + id;
        c->mayorista = mayorista;
        store.clientes.push_back(c);
        return c;
    }
    std::shared_ptr<Pedido> orden(const Cliente& c, std::vector<ItemPedido> items, EstadoPedido estado,
                                  bool pagada = true, double abonado = 0)
    {
        auto p = store.crearOrden(c, std::move(items), QStringLiteral("Efectivo"), {}, pagada, 0);
        p->estado = estado;
        p->abonado = abonado;
        return p;
    }
};

ItemPedido item(const QString& p, double c, double x, const QString& t = {}, double b = 0)
{
    return ItemPedido{.productoId = p, .cantidad = c, .precio = x, .talla = t, .unidadesBulto = b};
}

QString clave(const QString& p, const QString& t = {}, bool b = false) { return Presentacion{p, t, b}.clave(); }

} // namespace

class TstPedidosLogica : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { EntornoPrueba::reiniciarGlobales(); }

    // An order without lines says what to do, or, with nothing "Agregar producto" could offer, what is
    // missing and where it is made.
    void textoSinLineas_data()
    {
        QTest::addColumn<double>("stock"); // below 0: no product at all
        QTest::addColumn<QString>("texto");
        QTest::newRow("con stock") << 4.0 << QStringLiteral("Agrega los productos de la orden.");
        QTest::newRow("sin productos") << -1.0
                                       << QStringLiteral("Aún no tienes productos. Créalos en Productos con «Nuevo "
                                                         "producto».");
        QTest::newRow("sin stock") << 0.0
                                   << QStringLiteral("Ningún producto activo tiene stock. Súmalo en Movimientos con "
                                                     "«Registrar movimiento».");
    }
    void textoSinLineas()
    {
        QFETCH(double, stock);
        QFETCH(QString, texto);
        Tienda t;
        if (stock >= 0)
            t.prod(QStringLiteral("a"), stock, 5);
        const pedido_formulario::Estado e = pedido_formulario::inicial(t.store, nullptr, nullptr);
        QCOMPARE(pedido_formulario::textoSinLineas(t.store, pedido_formulario::hayElegibles(t.store, e)), texto);
    }

    // A dispatched order holding 3 of a product whose stock is now 0 may hold 3 again, not 4; an order
    // not yet dispatched gets no allowance.
    void margenDespachada_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<double>("maximo");
        QTest::addColumn<bool>("elegible");
        QTest::newRow("nuevo") << int(EstadoPedido::nuevo) << 0.0 << false;
        QTest::newRow("preparando") << int(EstadoPedido::preparando) << 0.0 << false;
        QTest::newRow("enCamino") << int(EstadoPedido::enCamino) << 3.0 << true;
        QTest::newRow("entregado") << int(EstadoPedido::entregado) << 3.0 << true;
    }
    void margenDespachada()
    {
        QFETCH(int, estado);
        QFETCH(double, maximo);
        QFETCH(bool, elegible);
        Tienda t;
        auto a = t.prod("a", 0, 5);
        auto c = t.cli("c1");
        auto p = t.orden(*c, {item("a", 3, 5)}, EstadoPedido(estado));
        pedido_formulario::Estado e = pedido_formulario::inicial(t.store, nullptr, p.get());
        const auto filas = pedido_formulario::filas(t.store, e);
        QCOMPARE(filas.size(), std::size_t(1));
        QCOMPARE(filas[0].maximo, maximo);
        // A simple product already among the lines is not offered again; once its line is gone, the units the
        // dispatched order holds make it pickable although its stock is 0.
        QVERIFY(!pedido_formulario::elegible(e, *a));
        pedido_formulario::fijarCantidad(e, clave("a"), 0);
        QCOMPARE(pedido_formulario::elegible(e, *a), elegible);
        pedido_formulario::fijarCantidad(e, clave("a"), 4);
        QCOMPARE(pedido_formulario::revisar(t.store, e),
                 std::optional<QString>(QStringLiteral("A: solo hay ") + QString::number(maximo)
                                        + QStringLiteral(" und.")));
        pedido_formulario::fijarCantidad(e, clave("a"), 3);
        QCOMPARE(pedido_formulario::revisar(t.store, e).has_value(), maximo < 3);
    }

    // A step rewrites only the rows of its product and size: they must be the rows the whole form would
    // show, at the same places, with the units of a pack line counted in the others' limits.
    void filasDelGrupo()
    {
        Tienda t;
        auto a = t.prod("a", 20, 2);
        a->unidadesBulto = 6;
        a->bultoBase = 10;
        t.prod("b", 5, 3);
        pedido_formulario::Estado e = pedido_formulario::inicial(t.store, t.cli("c1").get(), nullptr);
        e.lineas.fijar(clave("a"), 3);
        e.lineas.fijar(clave("b"), 1);
        e.lineas.fijar(clave("x"), 2);
        e.lineas.fijar(clave("a", {}, true), 2);
        const auto todas = pedido_formulario::filas(t.store, e);
        const auto grupo = pedido_formulario::filasDelGrupo(t.store, e, clave("a", {}, true));
        QCOMPARE(grupo.size(), std::size_t(2));
        QCOMPARE(grupo[0].first, std::size_t(0));
        QCOMPARE(grupo[1].first, std::size_t(3));
        for (const auto& [i, fila] : grupo)
            QCOMPARE(fila, todas[i]);
        // 20 units less the 12 of the two packs; one pack more would not fit in the 17 the unit line leaves.
        QCOMPARE(grupo[0].second.maximo, 8.0);
        QCOMPARE(grupo[1].second.maximo, 2.0);
        const auto ido = pedido_formulario::filasDelGrupo(t.store, e, clave("x"));
        QCOMPARE(ido.size(), std::size_t(1));
        QCOMPARE(ido[0].second, todas[2]);
    }

    // The chooser is told what the form's lines take of a size less what the dispatched order holds.
    void reservaDelElegidor_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<double>("reserva");
        QTest::newRow("despachada: 4 en la forma − 3 de la orden") << int(EstadoPedido::enCamino) << 1.0;
        QTest::newRow("nueva: 4 en la forma") << int(EstadoPedido::nuevo) << 4.0;
    }
    void reservaDelElegidor()
    {
        QFETCH(int, estado);
        QFETCH(double, reserva);
        Tienda t;
        auto camisa = t.prod("cam", 2, 10);
        camisa->tallas = Tallas{{QStringLiteral("M"), 2}};
        auto c = t.cli("c1");
        auto p = t.orden(*c, {item("cam", 3, 10, "M")}, EstadoPedido(estado));
        pedido_formulario::Estado e = pedido_formulario::inicial(t.store, nullptr, p.get());
        pedido_formulario::sumarPresentacion(e, Presentacion{"cam", "M", false}, 1);
        QCOMPARE(e.lineas.valor(clave("cam", "M")), 4.0);
        QCOMPARE(pedido_formulario::reservaParaElegir(t.store, e, *camisa, QStringLiteral("M")), reserva);
        QCOMPARE(pedido_formulario::reservaParaElegir(t.store, e, *camisa, QStringLiteral("S")), 0.0);
    }

    // An edited line keeps its saved price after the product's price changed, also with more units; a line
    // added during the edit takes today's price, for the client of the order.
    void preciosGuardados()
    {
        Tienda t;
        auto a = t.prod("a", 10, 5);
        t.prod("b", 10, 2, 1.5);
        auto c = t.cli("c1", true);
        auto p = t.orden(*c, {item("a", 2, 4)}, EstadoPedido::nuevo);
        a->precioBase = 9;
        pedido_formulario::Estado e = pedido_formulario::inicial(t.store, nullptr, p.get());
        pedido_formulario::fijarCantidad(e, clave("a"), 3);
        pedido_formulario::fijarCantidad(e, clave("b"), 2);
        const auto items = pedido_formulario::itemsEdicion(t.store, e);
        QCOMPARE(items.size(), std::size_t(2));
        QCOMPARE(items[0].precio, 4.0);
        QCOMPARE(items[0].cantidad, 3.0);
        QCOMPARE(items[1].precio, 1.5);
        QCOMPARE(pedido_formulario::total(t.store, e), 15.0);
    }

    // New lines are priced for the form's client: choosing a wholesale one re-prices them; a retail
    // client afterwards leaves "Crédito" as it was.
    void clienteYPago()
    {
        Tienda t;
        t.prod("a", 10, 5, 3);
        auto mayor = t.cli("m", true);
        auto detal = t.cli("d");
        pedido_formulario::Estado e = pedido_formulario::inicial(t.store, nullptr, nullptr);
        QCOMPARE(e.pago, QStringLiteral("Pago móvil"));
        QVERIFY(e.pagada);
        pedido_formulario::fijarCantidad(e, clave("a"), 2);
        QCOMPARE(pedido_formulario::total(t.store, e), 10.0);
        pedido_formulario::elegirCliente(e, mayor);
        QCOMPARE(e.pago, QStringLiteral("Crédito"));
        QVERIFY(!e.pagada);
        QCOMPARE(pedido_formulario::total(t.store, e), 6.0);
        pedido_formulario::elegirCliente(e, detal);
        QCOMPARE(e.pago, QStringLiteral("Crédito"));
        QCOMPARE(pedido_formulario::total(t.store, e), 10.0);
        pedido_formulario::elegirPago(e, QStringLiteral("Zelle"));
        QVERIFY(e.pagada);
        // A new order for a wholesale client starts on credit.
        const pedido_formulario::Estado paraMayor = pedido_formulario::inicial(t.store, mayor.get(), nullptr);
        QCOMPARE(paraMayor.pago, QStringLiteral("Crédito"));
        QVERIFY(!paraMayor.pagada);
    }

    // The checks run in order and the first failing one is the message.
    void revisiones_data()
    {
        QTest::addColumn<bool>("conCliente");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QString>("error");
        QTest::newRow("sin cliente ni líneas") << false << 0.0 << QStringLiteral("Elige el cliente.");
        QTest::newRow("sin cliente, línea de más") << false << 9.0 << QStringLiteral("Elige el cliente.");
        QTest::newRow("sin líneas") << true << 0.0 << QStringLiteral("Agrega al menos un producto.");
        QTest::newRow("línea de más") << true << 9.0 << QStringLiteral("A: solo hay 5 und.");
        QTest::newRow("bien") << true << 5.0 << QString();
    }
    void revisiones()
    {
        QFETCH(bool, conCliente);
        QFETCH(double, cantidad);
        QFETCH(QString, error);
        Tienda t;
        t.prod("a", 5, 1);
        auto c = t.cli("c1");
        pedido_formulario::Estado e = pedido_formulario::inicial(t.store, conCliente ? c.get() : nullptr, nullptr);
        pedido_formulario::fijarCantidad(e, clave("a"), cantidad);
        QCOMPARE(pedido_formulario::revisar(t.store, e).value_or(QString()), error);
        const pedido_formulario::Guardado g = pedido_formulario::guardar(t.store, e);
        QCOMPARE(g.ok, error.isEmpty());
        QCOMPARE(e.error.value_or(QString()), error);
        QCOMPARE(t.store.pedidos.size(), std::size_t(error.isEmpty() ? 1 : 0));
    }

    // Lines of equal keys are merged by adding their quantities; the kept price is the last one's.
    void mezclaDeClaves()
    {
        QHash<QString, double> precios;
        const Lineas l = pedido_formulario::lineasDe(
            {item("a", 2, 4), item("b", 1, 3, "M", 6), item("a", 1.5, 5), item("b", 1, 3, "M")}, &precios);
        QCOMPARE(l, (Lineas{{clave("a"), 3.5}, {clave("b", "M", true), 1}, {clave("b", "M"), 1}}));
        QCOMPARE(precios.value(clave("a")), 5.0);
    }

    // A method no longer in the fixed list is listed at the end and stays chosen.
    void metodoDesconocido()
    {
        Tienda t;
        auto c = t.cli("c1");
        auto p = t.orden(*c, {}, EstadoPedido::nuevo);
        p->pago = QStringLiteral("Cripto");
        const pedido_formulario::Estado e = pedido_formulario::inicial(t.store, nullptr, p.get());
        QCOMPARE(e.pagos,
                 (QStringList{"Pago móvil", "Efectivo", "Zelle", "Transferencia", "Tarjeta", "Crédito", "Cripto"}));
        QCOMPARE(e.pago, QStringLiteral("Cripto"));
        QCOMPARE(pedido_formulario::inicial(t.store, nullptr, nullptr).pagos.size(), 6);
    }

    // The stepper's minus at 1 removes the line; a quantity that is not a number changes nothing.
    void cantidades()
    {
        pedido_formulario::Estado e;
        pedido_formulario::fijarCantidad(e, clave("a"), 1);
        pedido_formulario::fijarCantidad(e, clave("a"), std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(e.lineas.valor(clave("a")), 1.0);
        pedido_formulario::fijarCantidad(e, clave("a"), 0);
        QVERIFY(e.lineas.empty());
        QVERIFY(pedido_formulario::alTope(3, 3));
        QVERIFY(!pedido_formulario::alTope(2, 3));
    }

    // A simple product added once is no longer offered; a bolívar product without a rate is refused.
    void agregar()
    {
        Tienda t;
        auto a = t.prod("a", 5, 1);
        auto ves = t.prod("v", 5, 100);
        ves->moneda = QStringLiteral("VES");
        pedido_formulario::Estado e = pedido_formulario::inicial(t.store, nullptr, nullptr);
        QCOMPARE(pedido_formulario::agregar(t.store, e, *a), pedido_formulario::Agregado::agregado);
        QCOMPARE(e.lineas.valor(clave("a")), 1.0);
        QVERIFY(!pedido_formulario::elegible(e, *a));
        QCOMPARE(pedido_formulario::agregar(t.store, e, *ves), pedido_formulario::Agregado::error);
        QCOMPARE(*e.error, QStringLiteral("V: falta la tasa del día para su precio en bolívares."));
        QCOMPARE(e.lineas.size(), std::size_t(1));
    }

    // Two packs of 12 dispatched (100 → 76); then the product's pack changes and only the order's note is
    // edited. The line keeps its own 12 units per pack, as it keeps its price: the sheet, the bill and the
    // stock stay as they were, and today's pack is only for a line added now.
    void edicionConservaBultos_data()
    {
        QTest::addColumn<double>("unidadesHoy");
        QTest::addColumn<double>("precioBultoHoy");
        QTest::newRow("sin precio de bulto") << 12.0 << 0.0;
        QTest::newRow("bulto de 6") << 6.0 << 10.0;
        QTest::newRow("ya no se vende por bulto") << 0.0 << 0.0;
    }
    void edicionConservaBultos()
    {
        QFETCH(double, unidadesHoy);
        QFETCH(double, precioBultoHoy);
        Tienda t;
        auto h = t.prod("h", 100, 2);
        h->unidadesBulto = 12;
        h->bultoBase = 20;
        auto c = t.cli("c1");
        auto p = t.store.crearOrden(*c, itemsDe(t.store, Lineas{{clave("h", {}, true), 2}}, c.get()),
                                    QStringLiteral("Efectivo"), {}, true, 0);
        t.store.avanzarPedido(*p);
        t.store.avanzarPedido(*p);
        QCOMPARE(h->stock, 76.0);
        h->unidadesBulto = unidadesHoy;
        h->bultoBase = precioBultoHoy > 0 ? std::optional<double>(precioBultoHoy) : std::nullopt;

        pedido_formulario::Estado e = pedido_formulario::inicial(t.store, nullptr, p.get());
        const auto filas = pedido_formulario::filas(t.store, e);
        QCOMPARE(filas.size(), std::size_t(1));
        QCOMPARE(filas[0].etiqueta, QStringLiteral("Bulto de 12"));
        QCOMPARE(filas[0].detalle, QStringLiteral("$20,00 el bulto · stock 100"));
        QCOMPARE(filas[0].maximo, 8.0);
        QCOMPARE(filas[0].importe, QStringLiteral("$40,00"));
        e.nota = QStringLiteral("Tocar el timbre");
        QVERIFY(pedido_formulario::guardar(t.store, e).ok);

        QCOMPARE(p->items.size(), std::size_t(1));
        const ItemPedido& l = p->items[0];
        QCOMPARE((QList<double>{l.cantidad, l.precio, l.unidadesBulto}), (QList<double>{2, 20, 12}));
        QCOMPARE(cantidadItem(l, h.get()), QStringLiteral("2 bultos"));
        QCOMPARE(p->total(), 40.0);
        QCOMPARE(h->stock, 76.0);
        QStringList movimientos;
        for (const auto& m : t.store.movimientos)
            movimientos << QString::number(int(m->tipo)) + u' ' + QString::number(m->cantidad) + u' ' + m->motivo;
        QCOMPARE(movimientos,
                 (QStringList{"1 24 Orden #1001 editada", "0 24 Orden #1001 editada", "1 24 Orden #1001"}));
    }

    // Three breads at Bs 260,00 and Bs 52,75 per dollar: the total adds the lines in cents ($14,79), the
    // bolívars under it convert the unrounded dollars (Bs 780,00).
    void totalYBolivares()
    {
        Tienda t;
        TasaVigente::actual = 52.75;
        t.prod("pan", 10, 260)->moneda = QStringLiteral("VES");
        pedido_formulario::Estado e = pedido_formulario::inicial(t.store, t.cli("c1").get(), nullptr);
        e.lineas.fijar(clave("pan"), 3);
        QCOMPARE(pedido_formulario::total(t.store, e), 14.79);
        QCOMPARE(fmtBs(alCentavo(pedido_formulario::totalSinRedondear(t.store, e) * 52.75)),
                 QStringLiteral("Bs 780,00"));
    }

    // A pack line added during the edit takes the product's pack of today; the order's own keeps its own.
    void bultoNuevoEnLaEdicion()
    {
        Tienda t;
        auto h = t.prod("h", 100, 2);
        h->unidadesBulto = 12;
        h->bultoBase = 20;
        h->tallas = Tallas{{QStringLiteral("S"), 50}, {QStringLiteral("M"), 50}};
        auto c = t.cli("c1");
        auto p = t.orden(*c, {item("h", 1, 20, "S", 12)}, EstadoPedido::nuevo);
        h->unidadesBulto = 6;
        h->bultoBase = 11;
        pedido_formulario::Estado e = pedido_formulario::inicial(t.store, nullptr, p.get());
        pedido_formulario::sumarPresentacion(e, Presentacion{"h", "M", true}, 1);
        pedido_formulario::sumarPresentacion(e, Presentacion{"h", "S", true}, 1);
        const auto items = pedido_formulario::itemsEdicion(t.store, e);
        QCOMPARE(items.size(), std::size_t(2));
        QCOMPARE((QList<double>{items[0].cantidad, items[0].precio, items[0].unidadesBulto}),
                 (QList<double>{2, 20, 12}));
        QCOMPARE((QList<double>{items[1].cantidad, items[1].precio, items[1].unidadesBulto}),
                 (QList<double>{1, 11, 6}));
        // The chooser is told the 24 units of the order's own two packs of size S.
        QCOMPARE(pedido_formulario::reservaParaElegir(t.store, e, *h, QStringLiteral("S")), 24.0);
    }

    // Editing an order deleted meanwhile writes nothing and says so.
    void edicionDeOrdenBorrada()
    {
        Tienda t;
        t.prod("a", 5, 1);
        auto c = t.cli("c1");
        auto p = t.orden(*c, {item("a", 1, 1)}, EstadoPedido::nuevo);
        pedido_formulario::Estado e = pedido_formulario::inicial(t.store, nullptr, p.get());
        t.store.eliminarPedido(*p);
        const pedido_formulario::Guardado g = pedido_formulario::guardar(t.store, e);
        QVERIFY(!g.ok);
        QCOMPARE(*e.error, QStringLiteral("La orden #1001 ya no está en la lista."));
        QVERIFY(t.store.pedidos.empty());
    }

    // The screen's filter: state, then the switch, then the search on the name (any case) or number.
    void filtro_data()
    {
        QTest::addColumn<int>("estado"); // -1: none
        QTest::addColumn<bool>("porCobrar");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("numeros");
        QTest::newRow("todas") << -1 << false << QString() << QStringList{"1005", "1004", "1003", "1002", "1001"};
        QTest::newRow("entregadas") << int(EstadoPedido::entregado) << false << QString()
                                    << QStringList{"1004", "1002"};
        QTest::newRow("por cobrar") << -1 << true << QString() << QStringList{"1004", "1001"};
        QTest::newRow("1005 y nombres con 10")
            << -1 << false << QStringLiteral("10") << QStringList{"1005", "1004", "1003", "1002", "1001"};
        QTest::newRow("número") << -1 << false << QStringLiteral("1003") << QStringList{"1003"};
        QTest::newRow("minúsculas") << -1 << false << QStringLiteral("maría") << QStringList{"1003"};
        QTest::newRow("sin blancos de más") << -1 << false << QStringLiteral(" maría") << QStringList{};
    }
    void filtro()
    {
        QFETCH(int, estado);
        QFETCH(bool, porCobrar);
        QFETCH(QString, texto);
        QFETCH(QStringList, numeros);
        Tienda t;
        auto c = t.cli("c1");
        auto m = t.cli("c2");
        m->nombre = QStringLiteral("MARÍA Pérez");
        t.orden(*c, {item("x", 1, 10)}, EstadoPedido::nuevo, false);
        t.orden(*c, {item("x", 1, 10)}, EstadoPedido::entregado);
        t.orden(*m, {item("x", 1, 10)}, EstadoPedido::preparando);
        t.orden(*c, {item("x", 1, 10)}, EstadoPedido::entregado, false);
        t.orden(*c, {item("x", 1, 10)}, EstadoPedido::cancelado, false);
        pedidos::Filtro f;
        if (estado >= 0)
            f.estado = EstadoPedido(estado);
        f.porCobrar = porCobrar;
        f.texto = texto;
        QStringList r;
        for (const auto& p : pedidos::filtrar(t.store, f))
            r << QString::number(p->numero);
        QCOMPARE(r, numeros);
        const pedidos::Conteos n = pedidos::conteos(t.store);
        QCOMPARE(n, (pedidos::Conteos{5, {1, 1, 0, 2, 1}, 2}));
    }

    // 200 orders: the 80 newest; "Todas" counts 200. Choosing a state turns the switch off.
    void limiteYChips()
    {
        Tienda t;
        auto c = t.cli("c1");
        for (int i = 0; i < 200; ++i)
            t.orden(*c, {}, EstadoPedido::nuevo);
        const Lista<Pedido> l = pedidos::filtrar(t.store, {});
        QCOMPARE(l.size(), std::size_t(80));
        QCOMPARE(l.front()->numero, 1200);
        QCOMPARE(pedidos::conteos(t.store).todas, 200);
        pedidos::Filtro f = pedidos::alternarPorCobrar({});
        QVERIFY(f.porCobrar);
        QVERIFY(!pedidos::chipSeleccionado(f, std::nullopt));
        f = pedidos::conEstado(f, EstadoPedido::entregado);
        QVERIFY(!f.porCobrar);
        QVERIFY(pedidos::chipSeleccionado(f, EstadoPedido::entregado));
        f = pedidos::alternarPorCobrar(pedidos::alternarPorCobrar(f));
        QVERIFY(pedidos::chipSeleccionado(f, std::nullopt));
        QCOMPARE(pedidos::textoChip(QStringLiteral("Todas"), 200), QStringLiteral("Todas  200"));
    }

    // The row: a cancelled order never reads "por cobrar"; summarised, the state goes under the amount.
    void textosDeFila_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("pagada");
        QTest::addColumn<bool>("resumida");
        QTest::addColumn<bool>("compacto");
        QTest::addColumn<QString>("linea");
        QTest::addColumn<bool>("pills");
        QTest::addColumn<bool>("pillPorCobrar");
        QTest::addColumn<QString>("bajo");
        QTest::newRow("ancha, por cobrar") << int(EstadoPedido::entregado) << false << false << false
                                           << QStringLiteral("#1001 · ahora · Efectivo") << true << true << QString();
        QTest::newRow("ancha, cancelada") << int(EstadoPedido::cancelado) << false << false << false
                                          << QStringLiteral("#1001 · ahora · Efectivo") << true << false << QString();
        QTest::newRow("resumida") << int(EstadoPedido::entregado) << false << true << false
                                  << QStringLiteral("#1001 · ahora") << false << false
                                  << QStringLiteral("Entregada · por cobrar");
        QTest::newRow("estrecha, cobrada")
            << int(EstadoPedido::enCamino) << true << false << true << QStringLiteral("#1001 · ahora · Efectivo")
            << false << false << QStringLiteral("Despachada");
        QTest::newRow("resumida, cancelada")
            << int(EstadoPedido::cancelado) << false << true << false << QStringLiteral("#1001 · ahora") << false
            << false << QStringLiteral("Cancelada");
    }
    void textosDeFila()
    {
        QFETCH(int, estado);
        QFETCH(bool, pagada);
        QFETCH(bool, resumida);
        QFETCH(bool, compacto);
        QFETCH(QString, linea);
        QFETCH(bool, pills);
        QFETCH(bool, pillPorCobrar);
        QFETCH(QString, bajo);
        Tienda t;
        Tasa tasa;
        auto c = t.cli("c1");
        auto p = t.orden(*c, {item("x", 2, 10)}, EstadoPedido(estado), pagada);
        p->envio = 5;
        const pedidos::TextosFila f = pedidos::textosFila(*p, resumida, compacto, tasa);
        QCOMPARE(f.linea, linea);
        QCOMPARE(f.total, QStringLiteral("$25,00"));
        QCOMPARE(f.pills, pills);
        QCOMPARE(f.pillPorCobrar, pillPorCobrar);
        QCOMPARE(f.estadoBajo.value_or(QString()), bajo);
        QVERIFY(!f.bolivares);
        p->tasa = 40;
        QCOMPARE(*pedidos::textosFila(*p, resumida, compacto, tasa).bolivares, QStringLiteral("Bs 1.000,00"));
    }

    // What the sheet offers, by state, for the owner and for a seller.
    void acciones_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("pagada");
        QTest::addColumn<bool>("dueno");
        QTest::addColumn<pedidos::Acciones>("esperadas");
        using A = pedidos::Acciones;
        QTest::newRow("nueva") << int(EstadoPedido::nuevo) << false << true
                               << A{true, true, true, QStringLiteral("Empezar a preparar"), true, true, true};
        QTest::newRow("preparando, cobrada") << int(EstadoPedido::preparando) << true << true
                                             << A{true, true, false, QStringLiteral("Despachar"), true, true, true};
        QTest::newRow("despachada") << int(EstadoPedido::enCamino) << false << true
                                    << A{true, true, true, QStringLiteral("Marcar entregada"), true, true, true};
        QTest::newRow("entregada") << int(EstadoPedido::entregado) << false << true
                                   << A{true, true, true, std::nullopt, true, false, true};
        QTest::newRow("cancelada") << int(EstadoPedido::cancelado) << false << true
                                   << A{false, false, false, std::nullopt, true, false, true};
        QTest::newRow("vendedor") << int(EstadoPedido::nuevo) << false << false
                                  << A{false, true, false, {}, false, false, false};
        QTest::newRow("vendedor, cancelada") << int(EstadoPedido::cancelado) << false << false << A{};
    }
    void acciones()
    {
        QFETCH(int, estado);
        QFETCH(bool, pagada);
        QFETCH(bool, dueno);
        QFETCH(pedidos::Acciones, esperadas);
        Pedido p;
        p.estado = EstadoPedido(estado);
        p.pagada = pagada;
        QCOMPARE(pedidos::acciones(p, dueno), esperadas);
    }

    // The confirmations' wording, with the effects of a deletion in their order.
    void confirmaciones()
    {
        Tienda t;
        auto c = t.cli("c1");
        auto p = t.orden(*c, {item("x", 3, 10)}, EstadoPedido::enCamino, false, 10);
        QCOMPARE(
            pedidos::textoEliminar(*p),
            QStringLiteral("Se borra para siempre: los productos vuelven al inventario, deja de contar en lo que debe "
                           "Cliente c1, lo abonado ($10,00) pasa a su saldo."));
        QCOMPARE(pedidos::textoCancelar(*p),
                 QStringLiteral("¿Cancelar la orden #1001? La mercancía vuelve al inventario."));
        auto q = t.orden(*c, {item("x", 1, 10)}, EstadoPedido::nuevo, true);
        QCOMPARE(pedidos::textoEliminar(*q), QStringLiteral("Se borra para siempre."));
        q->estado = EstadoPedido::preparando;
        QCOMPARE(pedidos::textoCancelar(*q), QStringLiteral("¿Seguro que quieres cancelar la orden #1002?"));
        QCOMPARE(pedidos::tituloEliminar(*q), QStringLiteral("Eliminar orden #1002"));
    }

    // The sheet's texts: the partial payment line while owed, no rate line for an order without one, and a
    // line whose product was deleted still shown.
    void detalle()
    {
        Tienda t;
        auto c = t.cli("c1");
        t.prod("a", 5, 10);
        auto p = t.orden(*c, {item("a", 2, 10), item("borrado", 1, 10)}, EstadoPedido::nuevo, false, 10);
        pedidos::Detalle d = pedidos::detalle(t.store, *p, true);
        QCOMPARE(*d.pago, QStringLiteral("Por cobrar"));
        QCOMPARE(*d.abonado, QStringLiteral("Abonado $10,00 · resta $20,00"));
        QVERIFY(!d.tasaVenta);
        QCOMPARE(d.lineas.size(), std::size_t(2));
        QCOMPARE(d.lineas[1].descripcion, QStringLiteral("Producto"));
        QCOMPARE(d.lineas[0].cantidad, QStringLiteral("2×"));
        p->pagada = true;
        p->tasa = 36.5;
        d = pedidos::detalle(t.store, *p, true);
        QCOMPARE(*d.pago, QStringLiteral("Cobrada"));
        QVERIFY(!d.abonado);
        QCOMPARE(*d.tasaVenta, QStringLiteral("Tasa del día de la venta: Bs 36,50 por dólar"));
        QVERIFY(!pedidos::detalle(t.store, *p, false).tasaVenta);
    }

    // The board: every open order in its column, in the Store's order; an advance moves it one column on.
    void columnasTablero()
    {
        Tienda t;
        t.prod("a", 5, 10);
        auto c = t.cli("c1");
        auto a = t.orden(*c, {item("a", 1, 10)}, EstadoPedido::nuevo);
        auto b = t.orden(*c, {item("a", 1, 10)}, EstadoPedido::preparando);
        t.orden(*c, {}, EstadoPedido::entregado);
        t.orden(*c, {}, EstadoPedido::cancelado);
        auto numeros = [&t] {
            QStringList r;
            for (const auto& col : tablero::columnas(t.store)) {
                QStringList n;
                for (const auto& p : col)
                    n << QString::number(p->numero);
                r << n.join(u',');
            }
            return r;
        };
        QCOMPARE(numeros(), (QStringList{"1001", "1002", ""}));
        QCOMPARE(tablero::subtitulo(t.store), QStringLiteral("2 órdenes en curso · toca una para verla o avanzarla"));
        t.store.avanzarPedido(*b);
        QCOMPARE(numeros(), (QStringList{"1001", "", "1002"}));
        t.store.avanzarPedido(*a);
        QCOMPARE(numeros(), (QStringList{"", "1001", "1002"}));
        Tasa tasa;
        QVERIFY(!tablero::tarjeta(*a, tasa).porCobrar);
    }
};


QTEST_GUILESS_MAIN(TstPedidosLogica)
#include "tst_pedidos_logica.moc"
