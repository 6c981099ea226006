// The selling catalogue's and the cart form's plain rules, without a window: which products are listed,
// each card's texts and control, the form's start values and client list, the totals with the
// seller's commission, and the refusals of "Registrar venta" in their order.

#include "data/store.h"
#include "entorno_prueba.h"
#include "moneda/tasa.h"
#include "screens/catalogo/catalogo_carrito_logica.h"
#include "screens/catalogo/catalogo_logica.h"
#include "vendedor/carrito_logica.h"
#include "venta_prueba.h"

#include <QTest>

using namespace venta_prueba;

// Exercises the plain functions of `catalogo` and `catalogo_carrito` on a `Store` and a `Carrito`
// that `init` builds anew and `cleanup` drops around each test function and each data row, so no
// product, client or cart line carries over. A function ending in `_data` fills the table that its
// namesake then reads row by row with `QFETCH`. The bodies stock the store, put lines in the cart
// by key and compare the returned texts and flags, without creating a widget. The cart is built on
// the store, which therefore has to exist first and go last.
class TstVentaLogica : public QObject {
    Q_OBJECT

    std::unique_ptr<Store> _store;
    // Holds a cart constructed from `*_store`. It is declared after the store because members are
    // destroyed in reverse order, which keeps the store alive longer than the cart even without
    // `cleanup`.
    std::unique_ptr<Carrito> _carrito;

private Q_SLOTS:
    // Qt Test calls this before every test function, and for data-driven ones before every row.
    void init()
    {
        // The globals are reset with a fixed local time before the store and the cart are made, so
        // neither is built over what an earlier row left behind.
        EntornoPrueba::reiniciarGlobales(FechaHora::local(2026, 3, 10, 12));
        // Starts without products or clients of its own: the lists compared below contain just
        // what each test adds.
        _store = std::make_unique<Store>(Store::Semilla::ninguna);
        _carrito = std::make_unique<Carrito>(*_store);
    }
    void cleanup()
    {
        // The cart goes first, since it was built from a reference to the store.
        _carrito.reset();
        _store.reset();
        EntornoPrueba::reiniciarGlobales();
    }

    // Each row gives a search text, a category and the names expected in order; empty texts mean
    // no search and no category.
    void listados_data()
    {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QStringList>("nombres");
        // The order is by character code, not by alphabet: "Camisa" precedes "Camión" because "s"
        // sorts before "ó", and lower-case "camion" comes after every capital.
        QTest::newRow("todo, por nombre")
            << QString() << QString() << QStringList{"Camisa", "Camión", "Pala TD-105", "camion"};
        // Part of the text is enough: "td-10" lies inside "Pala TD-105" and "HER-td-105".
        QTest::newRow("código en otra caja") << QStringLiteral("td-10") << QString() << QStringList{"Pala TD-105"};
        // Case is folded but accents are not, so "camion" does not find "Camión", while the next
        // row's "CAMIÓN" does.
        QTest::newRow("sin quitar acentos") << QStringLiteral("camion") << QString() << QStringList{"camion"};
        QTest::newRow("con acento") << QStringLiteral("CAMIÓN") << QString() << QStringList{"Camión"};
        // The leading blank counts as part of the search. Without it "cam" would match three
        // active products.
        QTest::newRow("sin recortar") << QStringLiteral(" cam") << QString() << QStringList{};
        QTest::newRow("categoría") << QString() << QStringLiteral("c2") << QStringList{"Camisa"};
    }
    void listados()
    {
        QFETCH(QString, busqueda);
        QFETCH(QString, categoria);
        QFETCH(QStringList, nombres);
        // Products are added out of order, so the expected lists also prove the sorting.
        producto(*_store, "p1", "camion", 3, 1);
        producto(*_store, "p2", "Camisa", 3, 1)->cat = "c2";
        producto(*_store, "p3", "Camión", 3, 1);
        auto pala = producto(*_store, "p4", "Pala", 3, 1);
        pala->nombre = "Pala TD-105";
        pala->sku = "HER-td-105";
        // Its name fits both the empty search and "CAMIÓN", yet it appears in no expected list:
        // inactive products are left out.
        producto(*_store, "p5", "Camión inactivo", 3, 1)->activo = false;
        // The filter is optional, and a text column cannot hold "none", so an empty category is
        // turned into an unset one.
        std::optional<QString> cat;
        if (!categoria.isEmpty())
            cat = categoria;
        QStringList r;
        for (const auto& p : catalogo::productosMostrados(*_store, busqueda, cat))
            r << p->nombre;
        QCOMPARE(r, nombres);
    }

    // Covers the category chips, where tapping the chosen one clears the filter and tapping
    // another replaces it, and the subtitle, where a client takes the place of the product count.
    void chipsYSubtitulo()
    {
        QCOMPARE(catalogo::tocarCategoria(std::nullopt, "c1"), std::optional<QString>("c1"));
        QCOMPARE(catalogo::tocarCategoria(QString("c1"), "c1"), std::nullopt);
        QCOMPARE(catalogo::tocarCategoria(QString("c1"), "c2"), std::optional<QString>("c2"));
        QCOMPARE(catalogo::subtitulo(nullptr, 12), QStringLiteral("12 productos"));
        auto c = cliente(*_store, "c1", "Bodega La Esquina");
        QCOMPARE(catalogo::subtitulo(c.get(), 12), QStringLiteral("Vendiendo a Bodega La Esquina"));
    }

    // A card's texts and control for each kind of product; "cantidad" is what the cart already holds.
    void tarjeta_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<double>("enCarrito");
        // In the order the body compares them: stock line, price, pack text, struck-through price.
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<int>("control");
        QTest::addColumn<bool>("habilitado");
        QTest::addColumn<QString>("extra"); // badge, or the stepper's limit text
        using C = catalogo::Control;
        // The product costs 3 with an offer of 2.5, so the offer is the price shown and the 3
        // moves to the struck-through text.
        QTest::newRow("simple") << "simple" << 0.0 << QStringList{"3 und disponibles", "$2,50", "", "$3,00"}
                                << int(C::agregar) << true << "";
        // The cart already holds all 3 units, which swaps the add button for the stepper and
        // brings its limit text.
        QTest::newRow("simple en el carrito")
            << "simple" << 3.0 << QStringList{"3 und disponibles", "$2,50", "", "$3,00"} << int(C::stepper) << true
            << "Solo hay 3 und";
        QTest::newRow("por kilo") << "kilo" << 0.0 << QStringList{"2.50 kg disponibles", "$4,00 /kg", "", ""}
                                  << int(C::elegir) << true << "";
        // Size M has 0 in stock and is left out of the text, while S and L remain.
        QTest::newRow("tallas") << "tallas" << 0.0 << QStringList{"Tallas S, L", "$10,00", "", ""} << int(C::elegir)
                                << true << "";
        // The badge adds the quantities of both lines as they stand: 1 loose unit and 12 packs
        // give 13, not 1 + 12 × 12.
        QTest::newRow("bulto con líneas")
            << "bulto" << 0.0 << QStringList{"30 und disponibles", "$1,00", "Bulto 12: $10,00", ""} << int(C::elegir)
            << true << "13";
        QTest::newRow("agotado") << "agotado" << 0.0 << QStringList{"Agotado", "$1,00", "", ""} << int(C::agregar)
                                 << false << "";
        // There are 5 units to sell, but a price in VES without a rate cannot be shown in dollars,
        // and that alone disables the control.
        QTest::newRow("sin tasa") << "sinTasa" << 0.0 << QStringList{"5 und disponibles", "Sin tasa", "", ""}
                                  << int(C::agregar) << false << "";
    }
    // Builds the product named by `caso`, asks for its card and compares the card's parts.
    // `enCarrito` is read only for "simple"; the "bulto" case fills the cart itself.
    void tarjeta()
    {
        QFETCH(QString, caso);
        QFETCH(double, enCarrito);
        QFETCH(QStringList, textos);
        QFETCH(int, control);
        QFETCH(bool, habilitado);
        QFETCH(QString, extra);
        std::shared_ptr<Producto> p;
        if (caso == "simple") {
            p = producto(*_store, "p1", "Jabón", 3, 3);
            p->ofertaBase = 2.5;
            if (enCarrito > 0)
                _carrito->poner(clave("p1"), enCarrito);
        } else if (caso == "kilo") {
            p = producto(*_store, "p1", "Queso", 2.5, 4);
            p->unidad = "kg";
        } else if (caso == "tallas") {
            p = producto(*_store, "p1", "Camisa", 5, 10);
            p->tallas = Tallas{{"S", 2}, {"M", 0}, {"L", 3}};
        } else if (caso == "bulto") {
            p = producto(*_store, "p1", "Harina", 30, 1);
            p->unidadesBulto = 12;
            p->bultoBase = 10;
            _carrito->poner(clave("p1"), 1);
            _carrito->poner(clave("p1", {}, true), 12);
        } else if (caso == "agotado") {
            p = producto(*_store, "p1", "Arroz", 0, 1);
        } else {
            // Reached by "sinTasa", the one case name not tested above.
            p = producto(*_store, "p1", "Café", 5, 300);
            p->moneda = "VES";
        }
        const catalogo::Tarjeta t = catalogo::tarjeta(*p, *_carrito);
        QCOMPARE((QStringList{t.linea, t.precio, t.bulto, t.tachado}), textos);
        QCOMPARE(int(t.control), control);
        QCOMPARE(t.habilitado, habilitado);
        QCOMPARE(t.agotado, caso == "agotado");
        // One column serves two fields: the limit text when the control is a stepper, otherwise
        // the badge.
        QCOMPARE(t.control == catalogo::Control::stepper ? t.textoLimite : t.insignia, extra);
    }

    // Rows for the two stepper rules: whether one more unit still fits, and which icon the minus
    // button carries.
    void stepper_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("maximo");
        QTest::addColumn<bool>("alMaximo");
        QTest::addColumn<QString>("icono");
        // At 1 the next step down would empty the line, so the icon is the bin instead of the
        // minus sign.
        QTest::newRow("uno de tres") << 1.0 << 3.0 << false << "delete_outline";
        QTest::newRow("dos de tres") << 2.0 << 3.0 << false << "remove";
        QTest::newRow("tres de tres") << 3.0 << 3.0 << true << "remove";
        // Steps are whole units: 2.5 + 1 passes 3, so the line already counts as being at its
        // maximum.
        QTest::newRow("fracción") << 2.5 << 3.0 << true << "remove";
        // 2 + 1 exceeds this maximum by only 0.0000000001, and the comparison has to tolerate that
        // rounding residue.
        QTest::newRow("un pelo bajo el máximo") << 2.0 << 2.9999999999 << false << "remove";
    }
    void stepper()
    {
        QFETCH(double, valor);
        QFETCH(double, maximo);
        QFETCH(bool, alMaximo);
        QFETCH(QString, icono);
        QCOMPARE(catalogo::alMaximo(valor, maximo), alMaximo);
        QCOMPARE(catalogo::iconoMenos(valor), icono);
    }

    // Checks the payment proposed for no client, a retail one and a wholesale one, how it changes
    // as the method and the client are chosen, and which clients a seller is offered.
    void pagoYClientes()
    {
        auto mayor = cliente(*_store, "c1", "Zapatería Mayor", true, "v1");
        auto menor = cliente(*_store, "c2", "ana", false, "v1");
        cliente(*_store, "c3", "Bodega", false, "v2");
        cliente(*_store, "c4", "Abasto", false, "");
        QCOMPARE(catalogo_carrito::pagoInicial(nullptr).metodo, QStringLiteral("Pago móvil"));
        QVERIFY(catalogo_carrito::pagoInicial(menor.get()).pagada);
        QCOMPARE(catalogo_carrito::pagoInicial(mayor.get()).metodo, QStringLiteral("Crédito"));
        QVERIFY(!catalogo_carrito::pagoInicial(mayor.get()).pagada);
        // Wholesale after "Efectivo" goes to credit; a retail client afterwards keeps it.
        catalogo_carrito::Pago p = catalogo_carrito::alElegirMetodo("Efectivo");
        QVERIFY(p.pagada);
        p = catalogo_carrito::alElegirCliente(*mayor, p);
        QCOMPARE(p.metodo, QStringLiteral("Crédito"));
        QVERIFY(!p.pagada);
        // A retail client does not bring back "Pago móvil": the method passed in stays.
        p = catalogo_carrito::alElegirCliente(*menor, p);
        QCOMPARE(p.metodo, QStringLiteral("Crédito"));
        QVERIFY(!catalogo_carrito::alElegirMetodo("Crédito").pagada);

        Empleado v1;
        v1.id = "v1";
        QStringList deV1, todos;
        // Seller v1 gets only the clients assigned to v1; "Bodega" belongs to v2 and "Abasto" to
        // nobody.
        for (const auto& c : catalogo_carrito::clientesVendibles(*_store, &v1))
            deV1 << catalogo_carrito::textoCliente(*c);
        // A null seller gets all four, the unassigned one included.
        for (const auto& c : catalogo_carrito::clientesVendibles(*_store, nullptr))
            todos << c->nombre;
        QCOMPARE(deV1, (QStringList{"Zapatería Mayor · mayorista", "ana"}));
        QCOMPARE(todos, (QStringList{"Abasto", "Bodega", "Zapatería Mayor", "ana"}));
    }

    // Checks the cart form's rows when a pack line and a loose line draw on the same stock.
    void lineasDelFormulario()
    {
        auto p = producto(*_store, "p1", "Camisa", 25, 2);
        p->unidadesBulto = 12;
        p->bultoBase = 20;
        producto(*_store, "p2", "Queso", 3, 4)->unidad = "kg";
        // The stock of 25 is shared: the 14 loose units leave 11, less than a pack of 12, so 0
        // packs fit; the one pack leaves 25 − 12 = 13 loose units.
        _carrito->poner(clave("p1", {}, true), 1);
        _carrito->poner(clave("p1"), 14);
        _carrito->poner(clave("p2"), 1.5);
        // No product has this id, so the line yields no row: four lines go in and three come out.
        _carrito->poner(clave("borrado"), 2);
        QStringList r;
        for (const auto& l : catalogo_carrito::lineas(*_store, *_carrito, nullptr))
            r << QStringList{l.etiqueta, l.detalle, l.importe, QString::number(l.maximo)}.join(" | ");
        // The pack line's room shrinks with the units taken by the other line, and the units line is
        // over its room of 13: its limit shows in place of its price.
        QCOMPARE(r, (QStringList{"Bulto de 12 | Solo alcanzan 0 bultos | $20,00 | 0",
                                 " | Solo hay 13 und | $28,00 | 13", " | $4,00 el kg | $6,00 | 3"}));
    }

    void totalesYComision()
    {
        producto(*_store, "p1", "Jabón", 10, 25);
        _carrito->poner(clave("p1"), 4);
        Empleado v;
        v.id = "v1";
        v.comision = 5;
        // The subtotal is 4 × 25 = 100 and the added 12.5 makes 112.50; 5 % of 100 gives the
        // commission of 5.
        const catalogo_carrito::Totales t = catalogo_carrito::totales(*_carrito, nullptr, 12.5, &v);
        QCOMPARE(t.textoTotal, QStringLiteral("$112,50"));
        // On the subtotal only.
        QCOMPARE(t.comision, std::optional<QString>("Tu comisión: $5,00 (5%)"));
        // A rate with decimals is written with two of them, while the whole 5 above has none.
        v.comision = 7.5;
        QCOMPARE(catalogo_carrito::lineaComision(&v, 100), std::optional<QString>("Tu comisión: $7,50 (7.50%)"));
        // A zero rate and a missing seller both give no text at all, rather than a line of $0.
        v.comision = 0;
        QCOMPARE(catalogo_carrito::lineaComision(&v, 100), std::nullopt);
        QCOMPARE(catalogo_carrito::lineaComision(nullptr, 100), std::nullopt);
    }

    // The three refusals, in their order; a cart whose every line lost its product refuses as an empty one,
    // and a client the signed-in seller is not offered as one without a client.
    void rechazos_data()
    {
        QTest::addColumn<bool>("conCliente");
        QTest::addColumn<QStringList>("lineas"); // "id:cantidad"
        QTest::addColumn<QString>("vendedor");   // the seller signed in, "" for the owner
        QTest::addColumn<QString>("motivo");
        // The cart is empty too, but the missing client is reported first.
        QTest::newRow("sin cliente ni líneas") << false << QStringList{} << "" << catalogo_carrito::kSinCliente;
        QTest::newRow("sin cliente, con exceso") << false << QStringList{"p1:9"} << "" << catalogo_carrito::kSinCliente;
        QTest::newRow("vacío") << true << QStringList{} << "" << catalogo_carrito::kCarritoVacio;
        QTest::newRow("solo productos que ya no están")
            << true << QStringList{"borrado:1", "otro:2"} << "" << catalogo_carrito::kCarritoVacio;
        // The lost line is passed over and the next one is still checked: 4 asked of 3 in stock.
        QTest::newRow("exceso") << true << QStringList{"borrado:1", "p1:4"} << ""
                                << QStringLiteral("Jabón: solo hay 3 und.");
        // Taking the whole stock of 3 is allowed, and a lost line beside a good one does not block
        // the sale.
        QTest::newRow("vale") << true << QStringList{"borrado:1", "p1:3"} << "" << QString();
        QTest::newRow("su vendedor") << true << QStringList{"p1:3"} << "v1" << QString();
        QTest::newRow("cliente de otro vendedor")
            << true << QStringList{"p1:3"} << "v2" << catalogo_carrito::kSinCliente;
    }
    // Builds the cart from the row and compares the refusal. The client always belongs to v1, so
    // the signed-in seller alone decides whether it is on offer.
    void rechazos()
    {
        QFETCH(bool, conCliente);
        QFETCH(QStringList, lineas);
        QFETCH(QString, vendedor);
        QFETCH(QString, motivo);
        producto(*_store, "p1", "Jabón", 3, 1);
        if (conCliente)
            _carrito->cliente = cliente(*_store, "c1", "Ana", false, QStringLiteral("v1"));
        // Splits "p1:9" at the colon into the product id and the quantity.
        for (const QString& l : lineas)
            _carrito->poner(clave(l.section(':', 0, 0)), l.section(':', 1).toDouble());
        Empleado v;
        v.id = vendedor;
        const Empleado* sesion = vendedor.isEmpty() ? nullptr : &v;
        // No refusal comes back as an unset value, turned here into the empty text the accepted
        // rows expect.
        QCOMPARE(catalogo_carrito::rechazo(*_store, *_carrito, sesion).value_or(QString()), motivo);
    }
};

// Starts a core application without the GUI, so nothing called here may need a widget. The class
// has `Q_OBJECT` inside a .cpp, hence the .moc include that follows.
QTEST_GUILESS_MAIN(TstVentaLogica)
#include "tst_venta_logica.moc"
