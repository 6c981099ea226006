// The cart and the line rules: limits across lines of one product and size, packs, measured units and
// the 1e-9 tolerance, the first excess, prices per client and presentation, the order lines and their
// texts, and the cart's own bookkeeping.

#include "data/store.h"
#include "data/tasa_vigente.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "vendedor/carrito_logica.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Sets just the fields common to the test products. Prices, packs, sizes and currency keep their
// defaults until the caller fills them in.
std::shared_ptr<Producto> producto(const char* id, const char* nombre, const char* unidad, double stock)
{
    return registro(Producto{.id = id, .nombre = nombre, .unidad = unidad, .stock = stock});
}

// Camisa: 25 und, packs of 12 at $20, $2 each, $1.50 wholesale. pr10 shares pr1's prefix and has no
// valid pack. Queso sells by the kilogram, packs of 5 kg. Franela has sizes S 4 and M 6, packs of 3.
// Oferta: $5, offer $4, wholesale $3. Harina: priced in bolívars. Cajas: sold by the box.
struct Tienda {
    // Declared before the store so that the test environment is set up before the store is built
    // and goes away after it.
    EntornoPrueba entorno;
    Store store{Store::Semilla::ninguna};

    Tienda()
    {
        auto camisa = producto("pr1", "Camisa", "und", 25);
        camisa->precioBase = 2;
        camisa->mayorBase = 1.5;
        camisa->unidadesBulto = 12;
        camisa->bultoBase = 20;
        auto otro = producto("pr10", "Gorra", "und", 5);
        otro->precioBase = 3;
        otro->unidadesBulto = 6; // no pack price: not a valid pack
        auto queso = producto("kg", "Queso", "kg", 2.5);
        queso->precioBase = 8;
        queso->unidadesBulto = 5;
        queso->bultoBase = 35;
        auto franela = producto("tal", "Franela", "und", 10);
        franela->precioBase = 6;
        franela->mayorBase = 0; // a wholesale price of 0 is no wholesale price
        franela->unidadesBulto = 3;
        franela->bultoBase = 15;
        franela->tallas = Tallas{{QStringLiteral("S"), 4}, {QStringLiteral("M"), 6}};
        auto oferta = producto("of", "Oferta", "und", 9);
        oferta->precioBase = 5;
        oferta->ofertaBase = 4;
        oferta->mayorBase = 3;
        auto harina = producto("ves", "Harina", "und", 40);
        harina->moneda = QStringLiteral("VES");
        harina->precioBase = 400;
        auto cajas = producto("cj", "Clavos", "caja", 7);
        cajas->precioBase = 12;
        // The order matters: ventaSimpleSoloSinTallasBultosNiMedida expects the ids in this
        // sequence, and productoBorradoQuedaSinPrecio erases the last entry, taking it to be
        // Clavos.
        store.productos = {camisa, otro, queso, franela, oferta, harina, cajas};
        // The installed store is a member of this object, so the global pointer is good just while
        // the Tienda lives. A test must keep it in scope for as long as it uses the cart.
        Store::instalar(&store);
        // Forty bolívars to the dollar, so Harina at 400 costs 10.
        TasaVigente::actual = 40;
    }
    ~Tienda() { TasaVigente::actual = 0; }
};

// "key=quantity" texts, in order.
Lineas lineasDe(const QStringList& textos)
{
    Lineas l;
    for (const QString& t : textos) {
        // Splits at the last "=", so the whole product key, bars included, stays on the left.
        const qsizetype i = t.lastIndexOf(u'=');
        l.fijar(t.left(i), t.mid(i + 1).toDouble());
    }
    return l;
}

std::shared_ptr<Cliente> clienteDe(const QString& tipo)
{
    // "ninguno" gives a null client, a sale with nobody chosen. Of the other words just
    // "mayorista" sets the wholesale flag, so "detal" is an ordinary client.
    if (tipo == u"ninguno")
        return nullptr;
    auto c = std::make_shared<Cliente>();
    c->id = QStringLiteral("c1");
    c->nombre = QStringLiteral("Rosa");
    c->mayorista = tipo == u"mayorista";
    return c;
}

} // namespace

class TstCarrito : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and each data row, when the local Tienda and Carrito have
    // already been destroyed.
    void cleanup() { EntornoPrueba::reiniciarGlobales(); }

    void maximoDeLinea_data()
    {
        QTest::addColumn<QString>("productoId");
        // A key is the product id, the size and the presentation, joined by bars: "u" is the
        // single unit and "b" the pack. Nothing between the bars means no size.
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<double>("disponibles");
        QTest::addColumn<double>("maximo");
        // One pack takes 12 of the 25 and leaves 13 units. The next row is the reverse: 13 units
        // leave 12, exactly one pack.
        QTest::newRow("un bulto deja 13 unidades") << "pr1"
                                                   << "pr1||u" << QStringList{"pr1||b=1"} << 25.0 << 13.0;
        QTest::newRow("13 unidades dejan 1 bulto") << "pr1"
                                                   << "pr1||b" << QStringList{"pr1||u=13"} << 25.0 << 1.0;
        // Three packs would need 36 of the 25. The remainder is negative and the maximum stops at
        // 0.
        QTest::newRow("la otra linea ya pasa el stock") << "pr1"
                                                        << "pr1||u" << QStringList{"pr1||b=3"} << 25.0 << 0.0;
        // The line being measured is left out of the sum, since its maximum replaces its quantity
        // and is not added to it.
        QTest::newRow("su propia cantidad no cuenta") << "pr1"
                                                      << "pr1||u" << QStringList{"pr1||u=20"} << 25.0 << 25.0;
        // 25 / 12 is a little over 2, and a pack is not split, so the maximum is 2.
        QTest::newRow("sin lineas, bultos enteros") << "pr1"
                                                    << "pr1||b" << QStringList{} << 25.0 << 2.0;
        QTest::newRow("kilos por unidad con fraccion") << "kg"
                                                       << "kg||u" << QStringList{} << 2.5 << 2.5;
        // The kilogram may be sold in fractions but its pack may not: 12 / 5 is 2.4 and gives 2,
        // while the row above keeps its 2.5.
        QTest::newRow("kilos por bulto enteros") << "kg"
                                                 << "kg||b" << QStringList{} << 12.0 << 2.0;
        // The pack in the cart takes 5 kg of the 7.25 and leaves 2.25, still a fraction.
        QTest::newRow("kilos restan el bulto puesto") << "kg"
                                                      << "kg||u" << QStringList{"kg||b=1"} << 7.25 << 2.25;
        // Just 1e-10 short of 3, within the tolerance, so it counts as 3. The next row is 1e-4
        // short, well outside it, and drops to 2.
        QTest::newRow("resto casi entero cuenta entero") << "pr1"
                                                         << "pr1||u" << QStringList{} << 2.9999999999 << 3.0;
        QTest::newRow("resto lejos del entero baja") << "pr1"
                                                     << "pr1||u" << QStringList{} << 2.9999 << 2.0;
        QTest::newRow("otras tallas no restan") << "tal"
                                                << "tal|S|u" << QStringList{"tal|M|u=6", "tal|M|b=1"} << 4.0 << 4.0;
        // One pack of size S holds 3 of the 4 available in that size, which leaves 1.
        QTest::newRow("la misma talla resta") << "tal"
                                              << "tal|S|u" << QStringList{"tal|S|b=1"} << 4.0 << 1.0;
        // A key without a size is a group of its own, so the line of size S takes nothing from it.
        QTest::newRow("sin talla no es otra talla") << "tal"
                                                    << "tal||u" << QStringList{"tal|S|u=2"} << 10.0 << 10.0;
        // Without a pack price the pack of 6 is not valid and a "b" line counts one by one: 5 less
        // 2 leaves 3, where a real pack of 6 would leave 0.
        QTest::newRow("bulto sin precio cuenta de a uno") << "pr10"
                                                          << "pr10||b" << QStringList{"pr10||u=2"} << 5.0 << 3.0;
        // Lines are matched by the whole id, not by how the key begins, so those of pr10 take
        // nothing from pr1.
        QTest::newRow("prefijo de otro producto no resta") << "pr1"
                                                           << "pr1||u" << QStringList{"pr10||u=5"} << 25.0 << 25.0;
        QTest::newRow("disponible negativo") << "pr1"
                                             << "pr1||u" << QStringList{} << -4.0 << 0.0;
        QTest::newRow("disponible no es numero") << "pr1"
                                                 << "pr1||u" << QStringList{} << kNaN << 0.0;
        // Infinity is not read as unlimited stock. Like NaN and negative amounts, it gives 0, so
        // nothing can be sold against a figure that makes no sense.
        QTest::newRow("disponible infinito") << "kg"
                                             << "kg||u" << QStringList{} << kInf << 0.0;
        // A NaN in another line is left out of the sum. Subtracted like the rest, it would turn
        // the maximum itself into NaN.
        QTest::newRow("otra linea no es numero") << "pr1"
                                                 << "pr1||u" << QStringList{"pr1||b=nan"} << 25.0 << 25.0;
    }
    void maximoDeLinea()
    {
        QFETCH(QString, productoId);
        QFETCH(QString, clave);
        QFETCH(QStringList, lineas);
        QFETCH(double, disponibles);
        QFETCH(double, maximo);
        Tienda t;
        const auto p = t.store.producto(productoId);
        QVERIFY(p);
        // The available amount is handed in, not read from the product, so a row can try figures
        // that differ from the stock set up in Tienda.
        QCOMPARE(maximoLinea(*p, clave, lineasDe(lineas), disponibles), maximo);
    }

    void excesoDelStock_data()
    {
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QString>("texto"); // empty: no excess
        QTest::newRow("todo cabe") << QStringList{"pr1||u=25", "kg||u=2.5"} << "";
        // Three packs need 36 of the 25, and 2 fit.
        QTest::newRow("bultos de mas") << QStringList{"pr1||b=3"} << "Camisa: solo alcanzan 2 bultos.";
        // The 13 units leave 12, so one of the two packs fits. The noun follows the number, but
        // the verb stays in the plural.
        QTest::newRow("un bulto en singular")
            << QStringList{"pr1||b=2", "pr1||u=13"} << "Camisa: solo alcanzan 1 bulto.";
        // The pack leaves 13, one less than the 14 units asked for.
        QTest::newRow("dos lineas comparten el stock")
            << QStringList{"pr1||u=14", "pr1||b=1"} << "Camisa: solo hay 13 und.";
        // The lines of the row above in the other order. The pack now comes first and is measured
        // against the 11 left by the units, where not even one fits.
        QTest::newRow("la primera puesta es la que pierde")
            << QStringList{"pr1||b=1", "pr1||u=14"} << "Camisa: solo alcanzan 0 bultos.";
        QTest::newRow("solo la primera de dos") << QStringList{"kg||u=3", "pr1||u=30"} << "Queso: solo hay 2.50 kg.";
        // Both lines exceed their stock in this row and the one before. The message names
        // whichever was put in first, so swapping them changes the product named.
        QTest::newRow("el orden manda") << QStringList{"pr1||u=30", "kg||u=3"} << "Camisa: solo hay 25 und.";
        // 5e-10 over the stock is within the tolerance of 1e-9; the 2e-9 of the next row is not.
        // The message there still says 2.50, as it shows two decimals.
        QTest::newRow("medio nanotramo no es exceso") << QStringList{"kg||u=2.5000000005"} << "";
        QTest::newRow("dos nanotramos si") << QStringList{"kg||u=2.500000002"} << "Queso: solo hay 2.50 kg.";
        // The product has 10 in all, but size S has just 4, and the limit is that of the size.
        QTest::newRow("por talla") << QStringList{"tal|S|u=5"} << "Franela: solo hay 4 und.";
        QTest::newRow("talla ajena no quita") << QStringList{"tal|M|u=6", "tal|S|u=4"} << "";
        QTest::newRow("producto borrado se salta") << QStringList{"zz||u=100"} << "";
        // A comparison with NaN is false, so a plain "greater than the maximum" would let this
        // quantity through. It has to be caught as an excess.
        QTest::newRow("cantidad no numerica es exceso") << QStringList{"cj||u=nan"} << "Clavos: solo hay 7 caja.";
    }
    void excesoDelStock()
    {
        QFETCH(QStringList, lineas);
        QFETCH(QString, texto);
        Tienda t;
        // The caller supplies how the available amount is found. Here it is the product's own
        // figure for the size, so each size is checked against its own stock.
        const auto r = excesoDeStock(t.store, lineasDe(lineas),
                                     [](const Producto& p, const QString& talla) { return p.disponible(talla); });
        // No excess comes back as an empty optional, and turning it into an empty string lets it
        // match the rows whose text is "".
        QCOMPARE(r.value_or(QString()), texto);
    }

    void textoDelMaximo_data()
    {
        QTest::addColumn<QString>("productoId");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<double>("maximo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("un bulto") << "pr1"
                                  << "pr1||b" << 1.0 << "Solo alcanzan 1 bulto";
        // Just 1 takes the singular, so zero reads "0 bultos".
        QTest::newRow("cero bultos") << "pr1"
                                     << "pr1||b" << 0.0 << "Solo alcanzan 0 bultos";
        QTest::newRow("una unidad") << "pr1"
                                    << "pr1||u" << 1.0 << "Solo hay 1 und";
        // A fraction is written with two decimals and a whole number with none: 2.5 gives "2.50"
        // and 7 gives "7".
        QTest::newRow("kilos con fraccion") << "kg"
                                            << "kg||u" << 2.5 << "Solo hay 2.50 kg";
        // The product's unit is printed as it stands, with no plural: "7 caja".
        QTest::newRow("cajas") << "cj"
                               << "cj||u" << 7.0 << "Solo hay 7 caja";
        QTest::newRow("con talla") << "tal"
                                   << "tal|S|b" << 2.0 << "Solo alcanzan 2 bultos";
    }
    void textoDelMaximo()
    {
        QFETCH(QString, productoId);
        QFETCH(QString, clave);
        QFETCH(double, maximo);
        QFETCH(QString, texto);
        Tienda t;
        QCOMPARE(textoMaximo(*t.store.producto(productoId), clave, maximo), texto);
    }

    void precioPorClienteYPresentacion_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("cliente"); // ninguno, detal, mayorista
        QTest::addColumn<double>("precio");
        QTest::newRow("unidad sin cliente") << "pr1||u"
                                            << "ninguno" << 2.0;
        QTest::newRow("unidad al detal") << "pr1||u"
                                         << "detal" << 2.0;
        QTest::newRow("unidad al mayor") << "pr1||u"
                                         << "mayorista" << 1.5;
        QTest::newRow("bulto sin cliente") << "pr1||b"
                                           << "ninguno" << 20.0;
        // The pack price is the same for every client: the wholesale price of 1.50 applies to
        // single units and does not turn the pack into 12 times 1.50.
        QTest::newRow("bulto al mayor sigue siendo bulto") << "pr1||b"
                                                           << "mayorista" << 20.0;
        QTest::newRow("oferta al detal") << "of||u"
                                         << "detal" << 4.0;
        // The wholesale price of 3 wins over the offer of 4, and both win over the base price of
        // 5.
        QTest::newRow("mayor gana a la oferta") << "of||u"
                                                << "mayorista" << 3.0;
        // A wholesale price of 0 means there is none, so the client pays the base price of 6 and
        // does not get it for free.
        QTest::newRow("mayor en cero no cuenta") << "tal|S|u"
                                                 << "mayorista" << 6.0;
        QTest::newRow("talla y bulto") << "tal|M|b"
                                       << "detal" << 15.0;
        // With no valid pack, the "b" line is charged the unit price of 3.
        QTest::newRow("bulto sin precio de bulto") << "pr10||b"
                                                   << "ninguno" << 3.0;
        // 400 bolívars at a rate of 40 make 10.
        QTest::newRow("en bolivares a la tasa") << "ves||u"
                                                << "ninguno" << 10.0;
        QTest::newRow("producto borrado") << "zz||u"
                                          << "mayorista" << 0.0;
    }
    void precioPorClienteYPresentacion()
    {
        QFETCH(QString, clave);
        QFETCH(QString, cliente);
        QFETCH(double, precio);
        Tienda t;
        Carrito carrito(t.store);
        const auto c = clienteDe(cliente);
        QCOMPARE(carrito.precio(clave, c.get()), precio);
        carrito.poner(clave, 2);
        QCOMPARE(carrito.subtotal(c.get()), 2 * precio);
        const auto items = carrito.items(c.get());
        // Price 0 comes up just for the deleted product. Its line stays in the cart and adds
        // nothing to the subtotal, but it must not become an order line.
        if (precio > 0) {
            QCOMPARE(items.size(), std::size_t(1));
            QCOMPARE(items[0].precio, precio);
        } else {
            QVERIFY(items.empty());
        }
    }

    void lineasDeOrden()
    {
        Tienda t;
        const auto mayorista = clienteDe(QStringLiteral("mayorista"));
        // Five lines give four items, in the same order. The deleted product drops out, and pr1
        // takes its wholesale price while kg, which has none, keeps 8. Franela records its pack of
        // 3; the pack of pr10 has no price, so it is ordered as a single unit with a pack size of
        // 0.
        const auto items = itemsDe(t.store, lineasDe({"tal|M|b=2", "zz||u=1", "pr1||u=3", "kg||u=1.25", "pr10||b=1"}),
                                   mayorista.get());
        QStringList filas;
        for (const ItemPedido& i : items)
            filas << QStringLiteral("%1 %2 %3 [%4] %5")
                         .arg(i.productoId, fmtNum(i.cantidad), fmtNum(i.precio), i.talla, fmtNum(i.unidadesBulto));
        QCOMPARE(filas, (QStringList{"tal 2 15 [M] 3", "pr1 3 1.50 [] 0", "kg 1.25 8 [] 0", "pr10 1 3 [] 0"}));
    }

    void textosDeLinea_data()
    {
        QTest::addColumn<QString>("productoId"); // empty: no product
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QString>("talla");
        // The pack size stored in the order line, where 0 means sold by the unit.
        QTest::addColumn<double>("bulto");
        QTest::addColumn<QString>("textoCantidad");
        QTest::addColumn<QString>("descripcion");
        QTest::newRow("un bulto") << "pr1" << 1.0 << "" << 12.0 << "1 bulto"
                                  << "Camisa · Bulto de 12";
        // The order line says packs of 6 although Franela now has packs of 3. The text must use
        // the size stored in the line, so an old order still reads as it was sold.
        QTest::newRow("bultos con talla") << "tal" << 3.0 << "M" << 6.0 << "3 bultos"
                                          << "Franela · Talla M · Bulto de 6";
        QTest::newRow("medio bulto") << "pr1" << 0.5 << "" << 12.0 << "0.50 bultos"
                                     << "Camisa · Bulto de 12";
        // The unit "und" is not written after the number, while other units such as kg and caja
        // are.
        QTest::newRow("unidades") << "pr1" << 12.0 << "" << 0.0 << "12"
                                  << "Camisa";
        QTest::newRow("kilos") << "kg" << 1.5 << "" << 0.0 << "1.50 kg"
                               << "Queso";
        QTest::newRow("cajas") << "cj" << 2.0 << "" << 0.0 << "2 caja"
                               << "Clavos";
        QTest::newRow("talla sola") << "tal" << 2.0 << "S" << 0.0 << "2"
                                    << "Franela · Talla S";
        // With no product to name, the description falls back to "Producto" and still shows the
        // size kept in the order line.
        QTest::newRow("sin producto") << "" << 2.0 << "L" << 0.0 << "2"
                                      << "Producto · Talla L";
    }
    void textosDeLinea()
    {
        QFETCH(QString, productoId);
        QFETCH(double, cantidad);
        QFETCH(QString, talla);
        QFETCH(double, bulto);
        QFETCH(QString, textoCantidad);
        QFETCH(QString, descripcion);
        Tienda t;
        const auto p = productoId.isEmpty() ? nullptr : t.store.producto(productoId);
        const ItemPedido item{
            .productoId = productoId, .cantidad = cantidad, .precio = 1, .talla = talla, .unidadesBulto = bulto};
        QCOMPARE(cantidadItem(item, p.get()), textoCantidad);
        QCOMPARE(descripcionItem(item, p.get()), descripcion);
    }

    void ventaSimpleSoloSinTallasBultosNiMedida()
    {
        Tienda t;
        QStringList simples;
        for (const auto& p : t.store.productos)
            if (ventaSimple(*p))
                simples << p->id;
        // Left out are pr1 for its packs, kg for its measure and packs, and tal for its sizes and
        // packs. pr10 stays in, because its pack has no price and so does not count.
        QCOMPARE(simples, (QStringList{"pr10", "of", "ves", "cj"}));
    }

    void ponerQuitaYConservaElOrden()
    {
        Tienda t;
        Carrito c(t.store);
        QSignalSpy avisos(&c, &Carrito::cambio);
        c.poner(QStringLiteral("pr1||u"), 2);
        c.poner(QStringLiteral("kg||u"), 0.5);
        c.poner(QStringLiteral("cj||u"), 1);
        c.poner(QStringLiteral("pr1||u"), 5);   // keeps its place
        c.poner(QStringLiteral("kg||u"), 0);    // removed
        c.poner(QStringLiteral("cj||u"), -1);   // removed
        c.poner(QStringLiteral("zz||u"), 0);    // nothing to remove, still a notice
        // The line was removed above, so it starts again from nothing and ends at 0.25, not 0.75.
        c.sumar(QStringLiteral("kg||u"), 0.25); // back, at the end
        c.sumar(QStringLiteral("pr1||u"));
        // Nine calls give nine notices, including the one that had nothing to remove.
        QCOMPARE(avisos.size(), 9);
        QCOMPARE(c.lineas(), (Lineas{{QStringLiteral("pr1||u"), 6}, {QStringLiteral("kg||u"), 0.25}}));
        QCOMPARE(c.cantidad(u"pr1||u"), 6.0);
        QCOMPARE(c.cantidad(u"cj||u"), 0.0);
        QVERIFY(!c.vacio());
    }

    void cantidadNoNumericaNoEntra_data()
    {
        QTest::addColumn<double>("cantidad");
        QTest::newRow("nan") << kNaN;
        QTest::newRow("infinito") << kInf;
        // Minus infinity is not treated like an ordinary negative number: -1 would remove the
        // line, but this is refused and leaves it as it was.
        QTest::newRow("menos infinito") << -kInf;
    }
    void cantidadNoNumericaNoEntra()
    {
        QFETCH(double, cantidad);
        Tienda t;
        Carrito c(t.store);
        c.poner(QStringLiteral("pr1||u"), 3);
        QSignalSpy avisos(&c, &Carrito::cambio);
        c.poner(QStringLiteral("pr1||u"), cantidad);
        c.poner(QStringLiteral("kg||u"), cantidad);
        c.sumar(QStringLiteral("pr1||u"), cantidad);
        // A refused quantity still gives a notice each time, although pr1 keeps its 3 and no line
        // for kg appears.
        QCOMPARE(avisos.size(), 3);
        QCOMPARE(c.lineas(), (Lineas{{QStringLiteral("pr1||u"), 3}}));
    }

    void cuentasDelCarrito()
    {
        Tienda t;
        Carrito c(t.store);
        c.poner(QStringLiteral("kg||u"), 0.3);
        c.poner(QStringLiteral("kg||b"), 2.5);
        c.poner(QStringLiteral("pr1||u"), 4);
        c.poner(QStringLiteral("pr1||b"), 1);
        c.poner(QStringLiteral("pr10||u"), 2);
        c.poner(QStringLiteral("tal|S|b"), 1);
        c.poner(QStringLiteral("tal|M|u"), 2);
        // 0.3 counts 1, 2.5 rounds to 3.
        QCOMPARE(c.unidades(), 1 + 3 + 4 + 1 + 2 + 1 + 2);
        // Counts what the lines say, not the pieces inside the packs: 4 units and 1 pack make 5.
        // The lines of pr10 stay out although its id begins with "pr1".
        QCOMPARE(c.cantidadProducto(u"pr1"), 5.0);
        QCOMPARE(c.cantidadProducto(u"pr10"), 2.0);
        QCOMPARE(c.cantidadProducto(u"tal"), 3.0);
        // Here packs are opened, as this is what is taken from the stock: 4 units and a pack of 12
        // make 16.
        QCOMPARE(c.unidadesReservadas(*t.store.producto(u"pr1"), u""), 16.0);
        QCOMPARE(c.unidadesReservadas(*t.store.producto(u"tal"), u"S"), 3.0);
        QCOMPARE(c.unidadesReservadas(*t.store.producto(u"tal"), u"M"), 2.0);
        // Asking without a size does not add the sizes up: both lines of this product carry one,
        // so nothing is reserved under the empty size.
        QCOMPARE(c.unidadesReservadas(*t.store.producto(u"tal"), u""), 0.0);
        // Unlike unidades(), this does not round: 0.3 kg and two and a half packs of 5 kg make
        // 12.8.
        QCOMPARE(c.unidadesReservadas(*t.store.producto(u"kg"), u""), 0.3 + 2.5 * 5);
    }

    void productoBorradoQuedaSinPrecio()
    {
        Tienda t;
        Carrito c(t.store);
        c.poner(QStringLiteral("cj||u"), 2);
        c.poner(QStringLiteral("pr1||u"), 1);
        t.store.productos.erase(t.store.productos.end() - 1); // Clavos
        t.store.notifyListeners(TipoRegistro::productos);
        // Deleting a product does not take its line out of the cart. The line is priced at 0 and
        // gives no order item, but its 2 units still count towards the 3 in all.
        QCOMPARE(c.lineas().size(), std::size_t(2));
        QCOMPARE(c.precio(u"cj||u", nullptr), 0.0);
        QCOMPARE(c.subtotal(nullptr), 2.0);
        QCOMPARE(c.items(nullptr).size(), std::size_t(1));
        QCOMPARE(c.unidades(), 3);
    }

    void vaciarQuitaLineasYCliente()
    {
        Tienda t;
        Carrito c(t.store);
        QSignalSpy avisos(&c, &Carrito::cambio);
        c.cliente = clienteDe(QStringLiteral("mayorista"));
        QCOMPARE(avisos.size(), 0); // plain assignment
        c.poner(QStringLiteral("pr1||u"), 1);
        // Lines and client go together in a single notice, which with the one from poner() makes
        // the two counted below.
        c.vaciar();
        QVERIFY(c.vacio());
        QVERIFY(!c.cliente);
        QCOMPARE(avisos.size(), 2);
    }

    void carritoDeLaAppUsaElStoreInstalado()
    {
        Tienda t;
        // Created after the Tienda and so destroyed before it: the cart works on that store and
        // must not outlive it.
        Carrito propio(t.store);
        Carrito::instalar(&propio);
        QCOMPARE(&Carrito::i(), &propio);
        Carrito::i().poner(QStringLiteral("pr1||b"), 1);
        QCOMPARE(Carrito::i().subtotal(nullptr), 20.0);
    }
};

// These tests need no window, so a core application is enough and they can run without a display.
QTEST_GUILESS_MAIN(TstCarrito)
#include "tst_carrito.moc"
