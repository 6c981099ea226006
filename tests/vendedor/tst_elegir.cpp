// The product, size and pack choosers: the search folding and filter, the chips and row texts, the
// size and pack chooser's texts and its checks in order, and each sheet driven as a user would (type,
// tap, confirm, dismiss), with pictures of each in both themes at three widths.

#include "data/store.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "moneda/tasa.h"
#include "vendedor/elegir_metricas.h"
#include "vendedor/elegir_presentacion.h"
#include "vendedor/elegir_producto.h"
#include "vendedor/elegir_producto_delegate.h"
#include "vendedor/elegir_producto_logica.h"
#include "vendedor/elegir_producto_modelo.h"
#include "vistas_prueba.h"
#include "volcado.h"
#include "widgets/dialogos.h"
#include "widgets/ui.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Builds a product record from plain literals. The name goes through fromUtf8 because it carries
// accents, and the base cost is derived as 60 % of the price, so a price of 12.5 gives a cost of
// 7.5, which the purchase rows expect. Both amounts are in the product's own currency, which the
// caller may still change afterwards.
std::shared_ptr<Producto> producto(const char* id, const char* nombre, const char* sku, const char* cat,
                                   const char* unidad, double stock, double precio)
{
    return registro(Producto{.id = id,
                             .sku = sku,
                             .nombre = QString::fromUtf8(nombre),
                             .cat = cat,
                             .unidad = unidad,
                             .stock = stock,
                             .costoBase = precio * 0.6,
                             .precioBase = precio});
}

// Builds a category record. Products refer to it by id, so the id given here must match the `cat`
// text passed to producto().
std::shared_ptr<Categoria> categoria(const char* id, const char* nombre, std::int64_t color)
{
    return registro(Categoria{.id = id, .nombre = QString::fromUtf8(nombre), .color = color});
}

// A small shop: clothes with sizes and packs, groceries by weight, one product priced in bolívars,
// cleaning goods by the litre, a toy without category, nails by the box.
struct Tienda {
    // Members are destroyed in reverse order, so the rate and the store go before the environment
    // they were created in.
    EntornoPrueba entorno;
    // The constructor fills this store itself, so the row counts and id lists in the tests depend
    // on the eight products below and on nothing else.
    Store store{Store::Semilla::ninguna};
    Tasa tasa;

    // Fills the store, then installs the store and the rate by address. The tests therefore
    // declare their Tienda before the window and the task: locals die in reverse order, and the
    // sheets are gone before the data they point to.
    Tienda()
    {
        // No product below belongs to the last category, so it must not get a chip. Its presence
        // is what lets chipsDeCategoria check that.
        store.categorias = {categoria("ropa", "Ropa", 0xFF6D4AFF), categoria("viv", "Víveres", 0xFF2E9E5B),
                            categoria("lim", "Limpieza", 0xFFE08A00), categoria("sin", "Sin uso", 0xFF777777)};
        // Has everything a pack row needs: a retail price of 12.5, a wholesale price of 10, and a
        // pack of 12 at 130. With 25 in stock two packs fit and one unit is left over, so rounding
        // down shows in the texts.
        auto camisa = producto("p1", "Camisa Oxford manga larga de algodón peinado", "CAM-001", "ropa", "und", 25,
                               12.5);
        camisa->mayorBase = 10;
        camisa->unidadesBulto = 12;
        camisa->bultoBase = 130;
        auto franela = producto("p2", "Franela básica", "FRA-002", "ropa", "und", 8, 6);
        // The size stocks 0, 3 and 5 add up to the product's 8. The first size is empty on
        // purpose: the chooser has to skip it and start on L.
        franela->tallas = Tallas{{QStringLiteral("M"), 0}, {QStringLiteral("L"), 3}, {QStringLiteral("XL"), 5}};
        auto queso = producto("p3", "Queso blanco", "QUE-3", "viv", "kg", 2.5, 8);
        // A pack of 5 kg with only 2.5 kg in stock: the pack is offered, yet none fits. The stock
        // also has a fraction, which tests how quantities are written.
        queso->unidadesBulto = 5;
        queso->bultoBase = 35;
        auto harina = producto("p4", "Harina PAN", "HAR-4", "viv", "und", 40, 1825);
        // From here the 1825 given as price counts as bolívars. At the rate of 36.5 set below it
        // is exactly 50 dollars, and the cost of 1095 is exactly 30.
        harina->moneda = QStringLiteral("VES");
        auto acido = producto("p5", "Ácido muriático", "LIM-77", "lim", "lt", 10, 3.2);
        auto camion = producto("p6", "Camión volteo", "JUG-9", "", "und", 3, 15);
        auto name = producto("p7", "Ñame", "", "viv", "kg", 12, 2.4);
        // The quotation mark in the name is there to be searched for, and the unit gives its
        // button a name other than the ones for pieces and kilos.
        auto clavos = producto("p8", "Clavos 2\"", "FER-8", "", "caja", 7, 6);
        clavos->unidadesBulto = 10;
        clavos->bultoBase = 50;
        // The order matters: the tests compare the visible ids as lists, p1 to p8, and pick rows
        // by their position.
        store.productos = {camisa, franela, queso, harina, acido, camion, name, clavos};
        // The row texts and price functions are called without a rate, so they can only reach this
        // one once it is installed.
        Store::instalar(&store);
        Tasa::instalar(&tasa);
        tasa.setValor(36.5);
    }
    // Clears the rate while it is still alive, so that a value set by one test does not outlast
    // its shop.
    ~Tienda() { tasa.setValor(std::nullopt); }

    // Hands out the store's record by shared pointer. A test that needs an altered product without
    // touching the shop copies it first with make_shared.
    std::shared_ptr<Producto> p(const char* id) const { return store.producto(QString::fromUtf8(id)); }
};

// Makes a customer who differs between tests only in the wholesale flag, so a change of price can
// come from nothing else.
std::shared_ptr<Cliente> cliente(bool mayorista)
{
    return registro(Cliente{.id = "c1", .nombre = "Bodega Rosa", .mayorista = mayorista});
}

// Reads the id of each row in model order, so a comparison with the result checks which rows are
// shown and also their order.
QStringList idsVisibles(const QAbstractItemModel& m) { return volcarModelo(m, {rolId}); }

// Clicks a row as a user would, in its centre or, with enBulto, where its pack button stands. The
// click goes to the viewport, because visualRect gives its rectangle in viewport coordinates.
void tocarFila(QListView* lista, int fila, bool enBulto = false)
{
    const QModelIndex i = lista->model()->index(fila, 0);
    // Must come before visualRect: the rectangle depends on the scroll position, and a click on a
    // row out of view would land nowhere.
    lista->scrollTo(i);
    const QRect r = lista->visualRect(i);
    QPoint punto = r.center();
    if (enBulto) {
        // Asks the delegate for its own layout instead of repeating button positions here. The
        // margins, 16 at each side and 10 at the bottom, have to match those the delegate leaves
        // around a row, or the click misses the button. Passing true asks for the layout with
        // packs even when the row has none.
        const auto g = ProductoFilaDelegate::geometria(QRectF(r).adjusted(16, 0, -16, -10), true, 0);
        // Where the pack button would be, also on a row that has none.
        punto = QPoint(int(g.botonBulto.center().x()), std::min(int(g.botonBulto.center().y()), r.bottom() - 4));
    }
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punto);
}

} // namespace

// Each test has a slot and, where it is table-driven, a _data slot that supplies its rows. The
// first half calls the functions in elegir:: directly; the second opens a sheet in a window, acts
// on its widgets and reads the answer from the returned task. Each test builds its own Tienda, so
// no test sees another's changes.
class TstElegir : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once, before the first test.
    void initTestCase() { prepararVistas(); }
    // Qt Test runs this after each test function, and after each data row of a table-driven one,
    // also when the row failed.
    void cleanup() { limpiarVistas(); }

    // ---- Search ------------------------------------------------------------------------------------

    void normalizacion_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("normal");
        QTest::newRow("acentos y enie mayusculas") << "Ñame Ácido"
                                                   << "name acido";
        QTest::newRow("ya plano") << "name acido"
                                  << "name acido";
        QTest::newRow("blancos alrededor") << "  CAMIÓN \t"
                                           << "camion";
        QTest::newRow("dieresis") << "Pingüino"
                                  << "pinguino";
        QTest::newRow("todas las vocales") << "ÁÉÍÓÚáéíóú"
                                           << "aeiouaeiou";
        // Guards against swapping the replacement table for a general removal of accents, which
        // would turn this into "aco".
        QTest::newRow("otros acentos quedan") << "àçõ"
                                              << "àçõ";
        // Here the accent is a separate code point after a plain a. It looks like á but is not
        // folded, so a search for "arbol" does not match text stored this way.
        QTest::newRow("acento combinado es otro caracter") << "a\u0301rbol"
                                                           << "a\u0301rbol";
        // A lone ñ becomes n, as the first row shows, but an ñ followed by one more combining
        // tilde is left whole. The n with a combining tilde is left alone as well.
        QTest::newRow("enie con marca extra queda") << "n\u0303o ñ\u0303"
                                                    << "n\u0303o ñ\u0303";
        // A text of blanks folds to the empty string, which is why a search of only spaces filters
        // nothing out.
        QTest::newRow("solo blancos") << "   "
                                      << "";
        QTest::newRow("sku") << "LIM-77"
                             << "lim-77";
    }
    void normalizacion()
    {
        QFETCH(QString, texto);
        QFETCH(QString, normal);
        QCOMPARE(elegir::_normalizar(texto), normal);
    }

    // Each row gives a search, a category id and the ids that must remain, in the store's order.
    // Name and SKU are both searched, and the category narrows the result further.
    void busquedaYCategoria_data()
    {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("categoria"); // empty: all
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("todo") << ""
                              << "" << QStringList{"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"};
        QTest::newRow("sin acento halla el acento") << "camion"
                                                    << "" << QStringList{"p6"};
        QTest::newRow("mayusculas sin acento") << "ACIDO"
                                               << "" << QStringList{"p5"};
        // The typed text has an accent the product's name lacks on that letter. It still matches
        // because both sides are folded before they are compared.
        QTest::newRow("con acento halla igual") << "cámión"
                                                << "" << QStringList{"p6"};
        QTest::newRow("por sku") << "jug-"
                                 << "" << QStringList{"p6"};
        QTest::newRow("sku en mayusculas") << "FRA"
                                           << "" << QStringList{"p2"};
        // Matches at the start of two names, Camisa and Camión. The same search returns under
        // "viv" below, where neither product belongs.
        QTest::newRow("parte del nombre") << "cam"
                                          << "" << QStringList{"p1", "p6"};
        QTest::newRow("enie") << "ÑAM"
                              << "" << QStringList{"p7"};
        // The blank search lets everything through, so what remains is the category's doing alone.
        QTest::newRow("solo blancos muestran todo") << "   "
                                                    << "viv" << QStringList{"p3", "p4", "p7"};
        QTest::newRow("categoria") << ""
                                   << "ropa" << QStringList{"p1", "p2"};
        QTest::newRow("categoria y busqueda") << "fran"
                                              << "ropa" << QStringList{"p2"};
        QTest::newRow("nada en la categoria") << "cam"
                                              << "viv" << QStringList{};
        QTest::newRow("comillas del nombre") << "2\""
                                             << "" << QStringList{"p8"};
    }
    // Applies the search and the category to the filter over the real model, then takes both away.
    void busquedaYCategoria()
    {
        QFETCH(QString, busqueda);
        QFETCH(QString, categoria);
        QFETCH(QStringList, ids);
        Tienda t;
        ProductosElegiblesModel modelo(t.store.productos, false);
        ProductosElegiblesFiltro filtro;
        filtro.setSourceModel(&modelo);
        // Attached before the filter changes, so it watches the signals each change sends. In this
        // mode an inconsistency in rows or indexes fails the test even if the final ids are right.
        QAbstractItemModelTester probador(&filtro, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filtro.setBusqueda(busqueda);
        // The table writes "all categories" as an empty text, but the filter expects no value for
        // that, so the call is skipped.
        if (!categoria.isEmpty())
            filtro.setCategoria(categoria);
        QCOMPARE(idsVisibles(filtro), ids);
        // Taking both conditions away must bring back the eight rows: the filter hides products
        // and does not drop them.
        filtro.setCategoria(std::nullopt);
        filtro.setBusqueda(QString());
        QCOMPARE(filtro.rowCount(), 8);
    }

    void chipsDeCategoria()
    {
        Tienda t;
        // Reduces the categories to their names so that a failed comparison prints something
        // readable.
        auto nombres = [&](const Lista<Producto>& ps) {
            QStringList r;
            for (const auto& c : elegir::categoriasDeChips(t.store, ps))
                r << c->nombre;
            return r;
        };
        QCOMPARE(nombres(t.store.productos), (QStringList{"Ropa", "Víveres", "Limpieza"}));
        // Three products of one category give no chips, since choosing between one category and
        // everything would change nothing.
        QCOMPARE(nombres({t.p("p3"), t.p("p4"), t.p("p7")}), QStringList{});
        // A product without category makes a second category, with no chip of its own.
        QCOMPARE(nombres({t.p("p6"), t.p("p1")}), QStringList{"Ropa"});
        QCOMPARE(nombres({}), QStringList{});
    }

    // The mode decides two arguments of the text functions: "mayor" gives a wholesale customer,
    // "compra" asks for the cost in place of the price, and "detal" does neither.
    void textosDeFila_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("modo"); // detal, mayor, compra
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QString>("precio");
        QTest::newRow("unidades") << "p6"
                                  << "detal"
                                  << "Stock 3"
                                  << "$15,00";
        QTest::newRow("kilos") << "p7"
                               << "detal"
                               << "Stock 12 kg"
                               << "$2,40";
        // Quantities and money are written differently: a fraction of stock gets two decimals
        // after a point, while the price has a comma. A whole number of kilos, as in the row
        // above, gets no decimals.
        QTest::newRow("kilos con fraccion") << "p3"
                                            << "detal"
                                            << "Stock 2.50 kg"
                                            << "$8,00";
        // For a product with sizes the line names those in stock in place of the total, so M, with
        // 0, is left out.
        QTest::newRow("tallas con stock") << "p2"
                                          << "detal"
                                          << "Tallas L, XL"
                                          << "$6,00";
        QTest::newRow("precio mayor") << "p1"
                                      << "mayor"
                                      << "Stock 25"
                                      << "$10,00";
        // The cost is 60 % of 12.5, that is 7.5. The same product shows 10 for a wholesale
        // customer, so the row would reveal a mix-up of the two.
        QTest::newRow("compra muestra costo") << "p1"
                                              << "compra"
                                              << "Stock 25"
                                              << "Costo $7,50";
        // 1825 bolívars divided by 36.5 is 50 dollars. The row shows the dollar amount, not the
        // price as stored.
        QTest::newRow("bolivares a la tasa") << "p4"
                                             << "detal"
                                             << "Stock 40"
                                             << "$50,00";
        // The cost is converted too: 1825 times 0.6 is 1095, and divided by 36.5 that is 30.
        QTest::newRow("compra en bolivares") << "p4"
                                             << "compra"
                                             << "Stock 40"
                                             << "Costo $30,00";
    }
    void textosDeFila()
    {
        QFETCH(QString, id);
        QFETCH(QString, modo);
        QFETCH(QString, linea);
        QFETCH(QString, precio);
        Tienda t;
        const auto c = cliente(modo == u"mayor");
        const auto p = t.store.producto(id);
        QCOMPARE(elegir::lineaBajoNombre(*p), linea);
        QCOMPARE(elegir::textoPrecioFila(*p, c.get(), modo == u"compra"), precio);
    }

    // Checks when a row offers the unit and pack buttons, what they say, and what they show when
    // the price cannot be worked out.
    void botonesDeBulto()
    {
        Tienda t;
        const auto mayor = cliente(true);
        QVERIFY(elegir::filaConBultos(*t.p("p1"), false));
        QVERIFY(!elegir::filaConBultos(*t.p("p1"), true)); // purchase rows never
        QVERIFY(!elegir::filaConBultos(*t.p("p2"), false));
        const auto u = elegir::botonUnidad(*t.p("p1"), mayor.get());
        const auto b = elegir::botonBulto(*t.p("p1"), mayor.get());
        QCOMPARE(u.etiqueta + u' ' + u.precio, QStringLiteral("Unidad $10,00"));
        QCOMPARE(b.etiqueta + u' ' + b.precio, QStringLiteral("Bulto ×12 $130,00"));
        // The label follows the product's unit: "kg" reads Kilo and "caja" reads Caja, while
        // pieces read Unidad.
        QCOMPARE(elegir::botonUnidad(*t.p("p3"), nullptr).etiqueta, QStringLiteral("Kilo"));
        QCOMPARE(elegir::botonUnidad(*t.p("p8"), nullptr).etiqueta, QStringLiteral("Caja"));
        // A bolívar product without a rate.
        auto sinTasa = std::make_shared<Producto>(*t.p("p4"));
        // The product has no pack in the shop. Without one set here, the pack button would have no
        // price to work out and the check below would not test the missing rate.
        sinTasa->unidadesBulto = 6;
        sinTasa->bultoBase = 9000;
        // Done after the checks above and on the installed rate, which is where these functions
        // find it, as none of them takes a rate.
        t.tasa.setValor(std::nullopt);
        // The row has room to say why there is no price; the two buttons show only a dash.
        QCOMPARE(elegir::textoPrecioFila(*sinTasa, nullptr, false), QStringLiteral("Sin tasa"));
        QCOMPARE(elegir::botonUnidad(*sinTasa, nullptr).precio, QStringLiteral("—"));
        QCOMPARE(elegir::botonBulto(*sinTasa, nullptr).precio, QStringLiteral("—"));
    }

    // The message quotes the search as typed, with its spaces, even when it is nothing but spaces.
    // Only a truly empty search blames the category.
    void textoSinProductos()
    {
        QCOMPARE(elegir::textoSinProductos(QStringLiteral("Cam ")), QStringLiteral("No hay productos con \"Cam \"."));
        QCOMPARE(elegir::textoSinProductos(QStringLiteral("   ")), QStringLiteral("No hay productos con \"   \"."));
        QCOMPARE(elegir::textoSinProductos(QString()), QStringLiteral("No hay productos en esta categoría."));
    }

    // ---- Size and pack chooser: texts and checks ----------------------------------------------------

    void tallaInicial()
    {
        Tienda t;
        // M comes first but has 0, so L is chosen. XL has more stock, yet the first size with any
        // wins.
        QCOMPARE(elegir::estadoInicial(*t.p("p2"), false).talla, QStringLiteral("L"));
        auto agotada = std::make_shared<Producto>(*t.p("p2"));
        // A negative stock counts as none. With no size available the choice stays empty, and
        // revisarAgregar then asks for a size.
        agotada->tallas = Tallas{{QStringLiteral("M"), 0}, {QStringLiteral("L"), -1}};
        QCOMPARE(elegir::estadoInicial(*agotada, false).talla, QString());
        QCOMPARE(elegir::estadoInicial(*t.p("p6"), false).talla, QString());
        // Asking for the pack is a wish: it is honoured for p1, which has one, and dropped for p6,
        // which does not.
        QVERIFY(elegir::estadoInicial(*t.p("p1"), true).bulto);
        QVERIFY(!elegir::estadoInicial(*t.p("p6"), true).bulto); // no valid pack
        QCOMPARE(elegir::estadoInicial(*t.p("p1"), false).cantidad, QStringLiteral("1"));
    }

    // Free stock is the stock less what is already reserved, and the packs that fit are that
    // amount divided by the pack size, rounded down. The first row has 30 free and packs of 12, so
    // 2 fit.
    void textosDePresentacion_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("talla");
        QTest::addColumn<bool>("bulto");
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("reservado");
        QTest::addColumn<bool>("mayorista");
        QTest::addColumn<QString>("disponible");
        QTest::addColumn<QString>("precio");
        QTest::newRow("bultos que alcanzan")
            << "p1"
            << "" << true << 30.0 << 0.0 << false << "Alcanzan 2 bultos · 30 und disponibles"
            << "$130,00 el bulto";
        // 25 less 10 leaves 15, enough for one pack. This text keeps the plural for one, unlike
        // the error message in revisarAgregar, which says "1 bulto".
        QTest::newRow("un bulto sigue en plural")
            << "p1"
            << "" << true << 25.0 << 10.0 << false << "Alcanzan 1 bultos · 15 und disponibles"
            << "$130,00 el bulto";
        // 5 less 9 is -4, but the text shows 0 for both the units and the packs.
        QTest::newRow("libres bajo cero se ven cero")
            << "p1"
            << "" << true << 5.0 << 9.0 << false << "Alcanzan 0 bultos · 0 und disponibles"
            << "$130,00 el bulto";
        // The wholesale note appears because this customer really gets a different unit price, 10
        // in place of 12.5.
        QTest::newRow("unidades al mayor") << "p1"
                                           << "" << false << 25.0 << 4.0 << true << "Disponible: 21 und"
                                           << "$10,00 c/u · precio mayor";
        // The same customer buying by the pack gets no note.
        QTest::newRow("bulto al mayor sin nota")
            << "p1"
            << "" << true << 25.0 << 0.0 << true << "Alcanzan 2 bultos · 25 und disponibles"
            << "$130,00 el bulto";
        QTest::newRow("detal sin nota") << "p1"
                                        << "" << false << 25.0 << 0.0 << false << "Disponible: 25 und"
                                        << "$12,50 c/u";
        // The product has no wholesale price, so a wholesale customer pays the retail one and the
        // note is left out.
        QTest::newRow("mayorista sin precio mayor") << "p6"
                                                    << "" << false << 3.0 << 0.0 << true << "Disponible: 3 und"
                                                    << "$15,00 c/u";
        // XL has 5 and 2 are reserved, which leaves 3. The 0 in the stock column is not used,
        // because this product keeps its stock by size.
        QTest::newRow("por talla") << "p2"
                                   << "XL" << false << 0.0 << 2.0 << false << "Disponible: 3 und en talla XL"
                                   << "$6,00 c/u";
        QTest::newRow("kilos") << "p3"
                               << "" << false << 2.5 << 0.5 << false << "Disponible: 2 kg"
                               << "$8,00 el kg";
    }
    void textosDePresentacion()
    {
        QFETCH(QString, id);
        QFETCH(QString, talla);
        QFETCH(bool, bulto);
        QFETCH(double, stock);
        QFETCH(double, reservado);
        QFETCH(bool, mayorista);
        QFETCH(QString, disponible);
        QFETCH(QString, precio);
        Tienda t;
        auto p = t.p(id.toUtf8().constData());
        // With sizes, the stock that counts is the chosen size's, so the column applies only to
        // products without them.
        if (!p->tieneTallas())
            p->stock = stock;
        const auto c = cliente(mayorista);
        elegir::EstadoPresentacion e = elegir::estadoInicial(*p, bulto);
        // An empty size in the table keeps the one estadoInicial picked; for p2 the row replaces L
        // with XL.
        if (!talla.isEmpty())
            e.talla = talla;
        const auto contenido = elegir::contenidoPresentacion(*p, c.get(), e, reservado);
        QCOMPARE(contenido.disponible, disponible);
        QCOMPARE(contenido.precioUnitario, precio);
    }

    // Checks how the labels and the quantity field change with the unit and with the choice
    // between units and packs.
    void opcionesYCampo()
    {
        Tienda t;
        elegir::EstadoPresentacion e = elegir::estadoInicial(*t.p("p3"), false);
        auto c = elegir::contenidoPresentacion(*t.p("p3"), nullptr, e, 0);
        QCOMPARE(c.opcionUnidad, QStringLiteral("Por kilo"));
        QCOMPARE(c.opcionBulto, QStringLiteral("Bulto de 5"));
        QCOMPARE(c.etiquetaCampo, QStringLiteral("Cantidad"));
        QCOMPARE(c.sufijo, QStringLiteral("kg"));
        QVERIFY(c.decimales);
        // Packs are counted whole even when the product is sold by weight, so the field loses both
        // its kg suffix and its decimals.
        e.bulto = true;
        c = elegir::contenidoPresentacion(*t.p("p3"), nullptr, e, 0);
        QCOMPARE(c.etiquetaCampo, QStringLiteral("Bultos"));
        QCOMPARE(c.sufijo, QString());
        QVERIFY(!c.decimales);
        c = elegir::contenidoPresentacion(*t.p("p1"), nullptr, elegir::estadoInicial(*t.p("p1"), false), 0);
        QCOMPARE(c.opcionUnidad, QStringLiteral("Por unidad"));
        QCOMPARE(c.sufijo, QString());
        // The label has two spaces on each side of the dot. Sizes write their stock like the rows
        // do, whole when it is whole and otherwise with two decimals.
        QCOMPARE(elegir::etiquetaTalla(QStringLiteral("M"), 4), QStringLiteral("M  ·  4"));
        QCOMPARE(elegir::etiquetaTalla(QStringLiteral("L"), 2.5), QStringLiteral("L  ·  2.50"));
    }

    // The plus and minus buttons work on the field's text: it is read as the shop writes numbers,
    // moved by the step, held to the limits and written back. Text that is no usable quantity
    // counts as 0, so plus turns "abc" into 1.
    void pasosDeCantidad_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<double>("tope"); // below 0: none
        QTest::newRow("menos en cero") << "0" << -1 << "0" << -1.0;
        // 99999 is the general ceiling, so plus stays there. The answer is written with its
        // thousands point although the input had none.
        QTest::newRow("mas en el tope") << "99999" << 1 << "99.999" << -1.0;
        // A number past the general ceiling is pulled down to it. Past the limit of packs that
        // fit, the typed number is left as it is instead, as the row with 6 and a limit of 4
        // shows.
        QTest::newRow("sobre el tope baja al tope") << "250000" << 1 << "99.999" << -1.0;
        QTest::newRow("coma decimal") << "1,5" << 1 << "2,5" << -1.0;
        // The point separates thousands, so this is one thousand and one more gives 1.001. Read as
        // a decimal it would give 2.
        QTest::newRow("punto de miles") << "1.000" << 1 << "1.001" << -1.0;
        QTest::newRow("texto vale cero") << "abc" << 1 << "1" << -1.0;
        QTest::newRow("infinito vale cero") << "inf" << 1 << "1" << -1.0;
        QTest::newRow("negativo vale cero") << "-3" << 1 << "1" << -1.0;
        QTest::newRow("vacio baja a cero") << "" << -1 << "0" << -1.0;
        QTest::newRow("bultos: sube hasta los que alcanzan") << "3" << 1 << "4" << 4.0;
        QTest::newRow("bultos: se detiene en los que alcanzan") << "4" << 1 << "4" << 4.0;
        // Plus never rewrites a typed number that is already over the limit: 6 stays 6, and the
        // check on adding refuses it later.
        QTest::newRow("bultos: lo escrito de más no sube") << "6" << 1 << "6" << 4.0;
        QTest::newRow("bultos: menos baja") << "6" << -1 << "5" << 4.0;
        // With a limit of 0 plus does nothing, which is why the table has to mark "no limit" with
        // a negative number and not with 0.
        QTest::newRow("bultos: ninguno alcanza") << "1" << 1 << "1" << 0.0;
    }
    void pasosDeCantidad()
    {
        QFETCH(QString, texto);
        QFETCH(int, delta);
        QFETCH(QString, resultado);
        QFETCH(double, tope);
        // Turns the negative mark into no value. Zero is a real limit and must get through.
        QCOMPARE(elegir::pasoCantidad(texto, delta, tope < 0 ? std::nullopt : std::optional<double>(tope)), resultado);
    }

    // Each row is one attempt to add and the message it must get, empty when accepted. Several
    // rows break two rules at once, so they also fix the order of the checks, which decides what
    // the user is told first.
    void revisarAgregar_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("talla"); // "-": the product's first size with stock
        QTest::addColumn<bool>("bulto");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<double>("reservado");
        QTest::addColumn<bool>("conTasa");
        QTest::addColumn<QString>("mensaje"); // empty: accepted
        QTest::newRow("vacio") << "p6"
                               << "-" << false << "" << 0.0 << true << "Escribe la cantidad";
        QTest::newRow("letras") << "p6"
                                << "-" << false << "abc" << 0.0 << true << "Solo números";
        // A zero gets the same message as an empty field, since both mean that no quantity was
        // given.
        QTest::newRow("cero") << "p6"
                              << "-" << false << "0" << 0.0 << true << "Escribe la cantidad";
        QTest::newRow("negativo") << "p6"
                                  << "-" << false << "-2" << 0.0 << true << "No puede ser negativo";
        QTest::newRow("infinito") << "p6"
                                  << "-" << false << "inf" << 0.0 << true << "Solo números";
        QTest::newRow("nan") << "p6"
                             << "-" << false << "nan" << 0.0 << true << "Solo números";
        // The number is too large for a double. It is refused as not being a number rather than
        // compared with the stock as infinity.
        QTest::newRow("desborde") << "p6"
                                  << "-" << false << "1e400" << 0.0 << true << "Solo números";
        // As the shop writes numbers: a point between thousands, the decimals after a comma.
        QTest::newRow("punto decimal") << "p3"
                                       << "-" << false << "1.5" << 0.0 << true
                                       << "Usa el punto para los miles (9.000) y la coma para los decimales (12,5)";
        // Three decimals of a kilo are grams, the finest amount accepted. The next row has four
        // and is refused.
        QTest::newRow("gramos") << "p3"
                                << "-" << false << "0,125" << 0.0 << true << "";
        QTest::newRow("cuatro decimales") << "p3"
                                          << "-" << false << "0,1255" << 0.0 << true << "Máximo 3 decimales";
        // Exactly the whole stock of 3 is accepted; the limit is inclusive.
        QTest::newRow("entero en und") << "p6"
                                       << "-" << false << "3" << 0.0 << true << "";
        QTest::newRow("coma en und") << "p6"
                                     << "-" << false << "1,5" << 0.0 << true << "Solo cantidades enteras";
        QTest::newRow("coma en kg") << "p3"
                                    << "-" << false << "1,5" << 0.0 << true << "";
        // Kilos may be fractions but packs may not. No pack of 5 fits in 2.5 kg either, so this
        // row also shows that the whole-number check comes before the stock.
        QTest::newRow("fraccion de bulto") << "p3"
                                           << "-" << true << "0,5" << 0.0 << true << "Solo cantidades enteras";
        // The empty size replaces the starting one, so the quantity is fine and only the size is
        // missing.
        QTest::newRow("sin talla con stock") << "p2"
                                             << "" << false << "1" << 0.0 << true << "Elige la talla";
        QTest::newRow("sobre el stock") << "p6"
                                        << "-" << false << "4" << 0.0 << true << "Solo hay 3 und";
        QTest::newRow("sobre lo libre") << "p6"
                                        << "-" << false << "2" << 2.0 << true << "Solo hay 1 und";
        QTest::newRow("nada libre") << "p6"
                                    << "-" << false << "1" << 3.0 << true << "Solo hay 0 und";
        // 3 less 5 is -2, but the message says 0, like the text for the available stock.
        QTest::newRow("menos que nada libre") << "p6"
                                              << "-" << false << "1" << 5.0 << true << "Solo hay 0 und";
        QTest::newRow("bultos de mas") << "p1"
                                       << "-" << true << "3" << 0.0 << true << "Solo alcanzan 2 bultos";
        // 25 less 13 leaves 12, exactly one pack, so two are refused. The message uses the
        // singular here.
        QTest::newRow("un bulto libre") << "p1"
                                        << "-" << true << "2" << 13.0 << true << "Solo alcanzan 1 bulto";
        QTest::newRow("bultos sin libres") << "p1"
                                           << "-" << true << "1" << 30.0 << true << "Solo alcanzan 0 bultos";
        // The same 12 free units accept one pack, with nothing left over.
        QTest::newRow("bulto justo") << "p1"
                                     << "-" << true << "1" << 13.0 << true << "";
        QTest::newRow("kilos de mas") << "p3"
                                      << "-" << false << "2,6" << 0.0 << true << "Solo hay 2.50 kg";
        // Here the free stock is 2.5 less 5e-10, slightly under what is asked, and it is still
        // accepted. The comparison needs that tolerance, because sums of fractions in doubles
        // rarely come out exact.
        QTest::newRow("medio nanotramo") << "p3"
                                         << "-" << false << "2,5" << 5e-10 << true << "";
        QTest::newRow("talla de mas") << "p2"
                                      << "-" << false << "4" << 0.0 << true << "Solo hay 3 und";
        QTest::newRow("bolivares sin tasa")
            << "p4"
            << "-" << false << "1" << 0.0 << false << "Falta la tasa del día para el precio en bolívares";
        // Both the stock and the rate fail here, and the user hears about the stock.
        QTest::newRow("el stock va antes que la tasa") << "p4"
                                                       << "-" << false << "41" << 0.0 << false << "Solo hay 40 und";
        // A price in dollars needs no rate, so its absence must not block the sale.
        QTest::newRow("dolares sin tasa") << "p6"
                                          << "-" << false << "1" << 0.0 << false << "";
    }
    // Builds the state as the sheet would, with estadoInicial, and then overwrites the size and
    // the quantity with the row's.
    void revisarAgregar()
    {
        QFETCH(QString, id);
        QFETCH(QString, talla);
        QFETCH(bool, bulto);
        QFETCH(QString, cantidad);
        QFETCH(double, reservado);
        QFETCH(bool, conTasa);
        QFETCH(QString, mensaje);
        Tienda t;
        // Removed after the shop is built, because the constructor of Tienda sets a rate.
        if (!conTasa)
            t.tasa.setValor(std::nullopt);
        const auto p = t.store.producto(id);
        elegir::EstadoPresentacion e = elegir::estadoInicial(*p, bulto);
        if (talla != u"-")
            e.talla = talla;
        e.cantidad = cantidad;
        const auto c = elegir::contenidoPresentacion(*p, nullptr, e, reservado);
        // No value means accepted; value_or turns it into the empty text the table uses for that.
        QCOMPARE(elegir::revisarAgregar(*p, c).value_or(QString()), mensaje);
    }

    // ---- The sheets, driven ---------------------------------------------------------------------------

    void elegirProductoBuscandoYTocando()
    {
        Tienda t;
        auto v = ventana(1280);
        // The call opens the sheet before it returns, which is why its widgets can be looked up on
        // the next line. The task stays unfinished until the user chooses or dismisses.
        auto tarea = elegirProducto(v.get(), t.store.productos, {.cliente = nullptr, .store = t.store, .tasa = t.tasa});
        auto* s = v->findChild<SelectorProductos*>();
        QVERIFY(s);
        QCOMPARE(v->findChild<Formulario*>()->titulo(), QStringLiteral("Agregar producto"));
        QCOMPARE(s->buscador()->placeholderText(), QStringLiteral("Buscar producto…"));
        auto* borrar = s->buscador()->findChild<QAction*>(QStringLiteral("borrarBusqueda"));
        QVERIFY(borrar);
        QVERIFY(!borrar->isVisible());
        QCOMPARE(s->lista()->model()->rowCount(), 8);

        // Typed without the accent and in capitals, while the name is "Camión volteo", so the
        // sheet's field must go through the same folding.
        QTest::keyClicks(s->buscador(), QStringLiteral("CAMION"));
        QVERIFY(borrar->isVisible());
        QCOMPARE(borrar->toolTip(), QStringLiteral("Borrar"));
        QCOMPARE(idsVisibles(*s->lista()->model()), QStringList{"p6"});
        borrar->trigger();
        QCOMPARE(s->buscador()->text(), QString());
        QCOMPARE(s->lista()->model()->rowCount(), 8);

        // The trailing space is part of the test: the message must quote what was typed and not
        // the folded text.
        QTest::keyClicks(s->buscador(), QStringLiteral("xyz "));
        QCOMPARE(s->textoVacio(), QStringLiteral("No hay productos con \"xyz \"."));
        s->buscador()->clear();
        QCOMPARE(s->textoVacio(), QString());

        QTest::keyClicks(s->buscador(), QStringLiteral("volteo"));
        QVERIFY(!tarea.isReady());
        // The search has left a single row, so row 0 is p6. A product without packs is chosen by a
        // tap anywhere on its row.
        tocarFila(s->lista(), 0);
        // The choice finishes the task during the click, without another turn of the event loop,
        // so waitFor below only takes out the result.
        QVERIFY(tarea.isReady());
        const auto r = QCoro::waitFor(tarea);
        QVERIFY(r);
        QCOMPARE(r->producto->id, QStringLiteral("p6"));
        QVERIFY(!r->bulto);
        // The sheet must also have closed; a layer left open would go on covering the window.
        QVERIFY(capasAbiertas(v.get()).isEmpty());
    }

    // The first two rows tap the same product in two places and expect different answers. The
    // third taps where the pack button would stand in a purchase, where the row is shorter and the
    // tap counts as one on the row itself.
    void elegirProductoPorBotones_data()
    {
        QTest::addColumn<bool>("enBulto");
        QTest::addColumn<bool>("paraCompra");
        QTest::addColumn<bool>("bulto");
        QTest::newRow("boton de bulto") << true << false << true;
        QTest::newRow("resto de la fila") << false << false << false;
        QTest::newRow("en compra no hay botones") << true << true << false;
    }
    void elegirProductoPorBotones()
    {
        QFETCH(bool, enBulto);
        QFETCH(bool, paraCompra);
        QFETCH(bool, bulto);
        Tienda t;
        auto v = ventana(800);
        auto tarea = elegirProducto(
            v.get(), t.store.productos,
            {.cliente = cliente(true), .paraCompra = paraCompra, .store = t.store, .tasa = t.tasa});
        auto* s = v->findChild<SelectorProductos*>();
        QCOMPARE(v->findChild<Formulario*>()->tipo(), Formulario::Tipo::hoja);
        // "oxford" is found only in p1, the product with a pack, so the row to tap is row 0.
        QTest::keyClicks(s->buscador(), QStringLiteral("oxford"));
        QCOMPARE(s->lista()->model()->rowCount(), 1);
        // A pack row is taller: its buttons stand under the name.
        QCOMPARE(s->lista()->visualRect(s->lista()->model()->index(0, 0)).height(),
                 paraCompra ? metrica::elegir::altoFilaProducto : metrica::elegir::altoFilaConBultos);
        tocarFila(s->lista(), 0, enBulto);
        QVERIFY(tarea.isReady());
        const auto r = QCoro::waitFor(tarea);
        QVERIFY(r);
        QCOMPARE(r->producto->id, QStringLiteral("p1"));
        QCOMPARE(r->bulto, bulto);
    }

    // Combines the category chips with the search, then leaves with Escape.
    void elegirProductoPorCategoria()
    {
        Tienda t;
        auto v = ventana(1280);
        auto tarea = elegirProducto(v.get(), t.store.productos, {.cliente = nullptr, .store = t.store, .tasa = t.tasa});
        auto* s = v->findChild<SelectorProductos*>();
        QStringList chips;
        for (auto* b : s->chips())
            chips << b->text();
        QCOMPARE(chips, (QStringList{"Todos", "Ropa", "Víveres", "Limpieza"}));
        QVERIFY(s->chips()[0]->isChecked());
        QTest::mouseClick(s->chips()[2], Qt::LeftButton);
        QVERIFY(s->chips()[2]->isChecked());
        QVERIFY(!s->chips()[0]->isChecked());
        QCOMPARE(idsVisibles(*s->lista()->model()), (QStringList{"p3", "p4", "p7"}));
        QTest::keyClicks(s->buscador(), QStringLiteral("cam"));
        QCOMPARE(s->textoVacio(), QStringLiteral("No hay productos con \"cam\"."));
        QTest::mouseClick(s->chips()[0], Qt::LeftButton);
        QCOMPARE(idsVisibles(*s->lista()->model()), (QStringList{"p1", "p6"}));
        // Escape closes it without a choice, and nothing changed.
        QTest::keyClick(s->buscador(), Qt::Key_Escape);
        QVERIFY(tarea.isReady());
        QCOMPARE(QCoro::waitFor(tarea), std::nullopt);
        QCOMPARE(t.store.productos.size(), std::size_t(8));
    }

    // The rows' bolívar lines are at the rate the chooser is handed, whatever the app's own.
    void bolivaresALaTasaDada()
    {
        Tienda t;
        // A second rate, separate from the installed one. The installed rate stays at 36.5
        // throughout, so a change in the picture can only come from this one.
        Tasa propia;
        auto v = ventana(1280);
        auto tarea = elegirProducto(v.get(), t.store.productos, {.cliente = nullptr, .store = t.store, .tasa = propia});
        auto* s = v->findChild<SelectorProductos*>();
        QWidget* filas = s->lista()->viewport();
        // Lets pending layout and painting finish, so that the first picture does not differ from
        // the second for that reason alone.
        QCoreApplication::processEvents();
        const QImage sinTasa = filas->grab().toImage();
        propia.setValor(36.5);
        // Tells the sheet that the rate changed, so the open rows are painted again.
        propia.notifyListeners();
        QCoreApplication::processEvents();
        // The list paints its rows instead of holding labels that could be read, so the test
        // compares pixels. It proves that something changed, not which text is shown.
        QVERIFY(filas->grab().toImage() != sinTasa);
        QTest::keyClick(s->buscador(), Qt::Key_Escape);
        QCOMPARE(QCoro::waitFor(tarea), std::nullopt);
    }

    void unaSolaCategoriaSinChips()
    {
        Tienda t;
        auto v = ventana(1280);
        // The three products belong to Víveres, so there is nothing to choose between. The strip
        // that would hold the chips must be missing too, not merely empty.
        auto tarea = elegirProducto(v.get(), {t.p("p3"), t.p("p4"), t.p("p7")},
                                    {.cliente = nullptr, .store = t.store, .tasa = t.tasa});
        auto* s = v->findChild<SelectorProductos*>();
        QVERIFY(s->chips().isEmpty());
        QVERIFY(!s->findChild<QWidget*>(QStringLiteral("chipsCategorias")));
        cerrarDialogos(v.get());
        QVERIFY(tarea.isReady());
        QCOMPARE(QCoro::waitFor(tarea), std::nullopt);
    }

    void elegirPresentacionConTallas()
    {
        Tienda t;
        auto v = ventana(1280);
        // The last argument tells how much of a size is already reserved. XL has 1 taken, so its 5
        // become 4 free, while L keeps its 3.
        auto tarea = elegirPresentacion(v.get(), t.tasa, t.p("p2"), nullptr,
                                        [](const QString& talla) { return talla == u"XL" ? 1.0 : 0.0; });
        auto* s = v->findChild<SelectorPresentacion*>();
        QVERIFY(s);
        QCOMPARE(v->findChild<Formulario*>()->titulo(), QStringLiteral("Franela básica"));
        QStringList chips;
        // Folds each chip into its text, whether it can be pressed and whether it is checked, so
        // one comparison covers the three chips.
        for (auto* b : s->chipsTalla())
            chips << QStringLiteral("%1 %2 %3").arg(b->text(), b->isEnabled() ? "si" : "no", b->isChecked() ? "*" : "");
        // The chips show the full stock of each size, 5 for XL, although one of them is reserved.
        // The line for the available stock is the one that subtracts it.
        QCOMPARE(chips, (QStringList{"M  ·  0 no ", "L  ·  3 si *", "XL  ·  5 si "}));
        QVERIFY(!s->opcionBulto());
        QCOMPARE(s->textoDisponible(), QStringLiteral("Disponible: 3 und en talla L"));

        // A size without stock cannot be chosen.
        QTest::mouseClick(s->chipsTalla()[0], Qt::LeftButton);
        QCOMPARE(s->estado().talla, QStringLiteral("L"));
        QTest::mouseClick(s->chipsTalla()[2], Qt::LeftButton);
        QCOMPARE(s->textoDisponible(), QStringLiteral("Disponible: 4 und en talla XL"));

        auto* campo = s->campoCantidad();
        // The field starts with "1". Selecting it makes the typed text replace it instead of being
        // added to it.
        campo->selectAll();
        QTest::keyClicks(campo, QStringLiteral("1,5"));
        // 1.5 times 6 dollars is 9. The total follows the typing even when the quantity will be
        // refused, because the checks run on adding.
        QCOMPARE(s->textoTotal(), QStringLiteral("$9,00"));
        QTest::mouseClick(s->botonAgregar(), Qt::LeftButton);
        QCOMPARE(s->error(), QStringLiteral("Solo cantidades enteras"));
        QVERIFY(!tarea.isReady());
        // Typing clears the message.
        QTest::keyClick(campo, Qt::Key_Backspace);
        QCOMPARE(s->error(), QString());
        campo->selectAll();
        QTest::keyClicks(campo, QStringLiteral("5"));
        QTest::mouseClick(s->botonAgregar(), Qt::LeftButton);
        QCOMPARE(s->error(), QStringLiteral("Solo hay 4 und"));
        campo->selectAll();
        QTest::keyClicks(campo, QStringLiteral("4"));
        // Return in the field does the same as the add button, and 4 is exactly what XL has free.
        QTest::keyClick(campo, Qt::Key_Return);
        QVERIFY(tarea.isReady());
        const auto r = QCoro::waitFor(tarea);
        QVERIFY(r);
        QCOMPARE(r->presentacion, (Presentacion{QStringLiteral("p2"), QStringLiteral("XL"), false}));
        QCOMPARE(r->cantidad, 4.0);
    }

    // Drives the choice between units and packs with the buttons. 13 of the 25 units are reserved,
    // so 12 are free, which is exactly one pack.
    void elegirPresentacionBultosYBotones()
    {
        Tienda t;
        auto v = ventana(420, 860);
        auto tarea = elegirPresentacion(v.get(), t.tasa, t.p("p1"), cliente(true), [](const QString&) { return 13.0; });
        auto* s = v->findChild<SelectorPresentacion*>();
        QCOMPARE(s->textoPrecio(), QStringLiteral("$10,00 c/u · precio mayor"));
        QCOMPARE(s->textoDisponible(), QStringLiteral("Disponible: 12 und"));
        auto* segmento = s->opcionBulto();
        QVERIFY(segmento);
        QCOMPARE(segmento->opciones()[1].second, QStringLiteral("Bulto de 12"));
        auto* mas = s->findChild<QPushButton*>(QStringLiteral("masCantidad"));
        auto* menos = s->findChild<QPushButton*>(QStringLiteral("menosCantidad"));
        QTest::mouseClick(mas, Qt::LeftButton);
        QTest::mouseClick(mas, Qt::LeftButton);
        QCOMPARE(s->campoCantidad()->text(), QStringLiteral("3"));
        // Five presses from 3 would reach -2; the field stops at 0.
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(menos, Qt::LeftButton);
        QCOMPARE(s->campoCantidad()->text(), QStringLiteral("0"));
        QTest::mouseClick(s->botonAgregar(), Qt::LeftButton);
        QCOMPARE(s->error(), QStringLiteral("Escribe la cantidad"));
        // Changing to packs puts 1 back, relabels the field and clears the message.
        QTest::mouseClick(segmento, Qt::LeftButton, {}, segmento->rectOpcion(1).center().toPoint());
        QVERIFY(s->estado().bulto);
        QCOMPARE(s->campoCantidad()->text(), QStringLiteral("1"));
        QCOMPARE(s->error(), QString());
        QCOMPARE(s->textoPrecio(), QStringLiteral("$130,00 el bulto"));
        QCOMPARE(s->textoDisponible(), QStringLiteral("Alcanzan 1 bultos · 12 und disponibles"));
        // Plus stops at the packs that fit, as the units' limit does; a number typed past it is refused.
        QTest::mouseClick(mas, Qt::LeftButton);
        QCOMPARE(s->campoCantidad()->text(), QStringLiteral("1"));
        QCOMPARE(s->error(), QString());
        s->campoCantidad()->selectAll();
        QTest::keyClicks(s->campoCantidad(), QStringLiteral("2"));
        // The typed 2 is over the limit of 1. Plus neither raises it nor corrects it, and the
        // refusal comes on adding.
        QTest::mouseClick(mas, Qt::LeftButton);
        QCOMPARE(s->campoCantidad()->text(), QStringLiteral("2"));
        QTest::mouseClick(s->botonAgregar(), Qt::LeftButton);
        QCOMPARE(s->error(), QStringLiteral("Solo alcanzan 1 bulto"));
        QTest::mouseClick(menos, Qt::LeftButton);
        QTest::mouseClick(s->botonAgregar(), Qt::LeftButton);
        QVERIFY(tarea.isReady());
        const auto r = QCoro::waitFor(tarea);
        QVERIFY(r);
        // The key joins the product id, the size and a mark for the pack. The size is empty here,
        // hence the two bars together.
        QCOMPARE(r->presentacion.clave(), QStringLiteral("p1||b"));
        QCOMPARE(r->cantidad, 1.0);
    }

    // These texts reach the field by pasting. Each must stay in the field and be refused with its
    // own message.
    void cantidadPegadaSeSostiene_data()
    {
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<QString>("mensaje");
        // What is pasted and is no quantity says why.
        QTest::newRow("no es numero") << "muchos"
                                      << "Solo números";
        QTest::newRow("infinito") << "Infinity"
                                  << "Solo números";
        QTest::newRow("desborde") << "1e999"
                                  << "Solo números";
        QTest::newRow("negativo") << "-4"
                                  << "No puede ser negativo";
        QTest::newRow("sobre el stock") << "2,75"
                                        << "Solo hay 2.50 kg";
        // It is also far above the 2.5 kg in stock, so the limit on the number of digits is
        // checked before the stock.
        QTest::newRow("enorme") << "123456789012"
                                << "Máximo 9 cifras";
    }
    void cantidadPegadaSeSostiene()
    {
        QFETCH(QString, pegado);
        QFETCH(QString, mensaje);
        Tienda t;
        auto v = ventana(1280);
        // An empty function is passed for the reserved amount. It must count as nothing reserved:
        // the message for 2,75 gives the full 2.50 kg.
        auto tarea = elegirPresentacion(v.get(), t.tasa, t.p("p3"), nullptr, {});
        auto* s = v->findChild<SelectorPresentacion*>();
        s->campoCantidad()->selectAll();
        pegar(*s->campoCantidad(), pegado);
        QTest::mouseClick(s->botonAgregar(), Qt::LeftButton);
        QCOMPARE(s->error(), mensaje);
        QVERIFY(!tarea.isReady());
        // What was typed stays, and the dismissal returns nothing.
        QCOMPARE(s->campoCantidad()->text(), pegado);
        // A point near the corner of the layer lies outside the sheet, so the click counts as a
        // dismissal.
        QTest::mouseClick(capasAbiertas(v.get()).first(), Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(tarea.isReady());
        QCOMPARE(QCoro::waitFor(tarea), std::nullopt);
    }

    // The chooser with sizes alone has no quantity and no add button: a tap on a chip is the
    // answer and closes the sheet.
    void elegirTallaTocandoUnChip()
    {
        Tienda t;
        auto v = ventana(800);
        auto tarea = elegirTalla(v.get(), t.p("p2"));
        auto* s = v->findChild<SelectorTalla*>();
        QVERIFY(s);
        QCOMPARE(v->findChild<Formulario*>()->titulo(), QStringLiteral("Franela básica: ¿qué talla?"));
        QStringList chips;
        for (auto* b : s->chips())
            chips << b->text();
        QCOMPARE(chips, (QStringList{"M  ·  0", "L  ·  3", "XL  ·  5"}));
        // No size is refused, whatever its stock.
        QTest::mouseClick(s->chips()[0], Qt::LeftButton);
        QVERIFY(tarea.isReady());
        QCOMPARE(QCoro::waitFor(tarea), std::optional<QString>(QStringLiteral("M")));
    }

    // Leaving without a choice gives no value, which the caller can tell apart from a chosen size.
    void elegirTallaSinElegir()
    {
        Tienda t;
        auto v = ventana(800);
        auto tarea = elegirTalla(v.get(), t.p("p2"));
        QTest::keyClick(v->findChild<SelectorTalla*>(), Qt::Key_Escape);
        QVERIFY(tarea.isReady());
        QCOMPARE(QCoro::waitFor(tarea), std::nullopt);
    }

    // ---- Pictures --------------------------------------------------------------------------------------

    void imagenes_data() { filasDeGaleria(); }
    // Saves a picture of each sheet for one size and theme. It compares nothing itself, so a
    // change in looks has to be seen in the images.
    void imagenes()
    {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        QFETCH(bool, oscuro);
        Tienda t;
        // Set before the windows are made, so that they are built in the right theme from the
        // start.
        temaOscuro().fijar(oscuro);
        const QString sufijo = sufijoGaleria(ancho, oscuro);
        {
            // Each block has its own window. Its sheet is closed before the block ends, so the
            // task finishes while the window still exists and the next picture starts from an
            // empty one.
            auto v = ventana(ancho, alto);
            auto tarea = elegirProducto(v.get(), t.store.productos,
                                        {.cliente = cliente(true), .store = t.store, .tasa = t.tasa});
            guardarImagen(v.get(), QStringLiteral("elegir-producto-") + sufijo);
            cerrarDialogos(v.get());
        }
        {
            auto v = ventana(ancho, alto);
            auto tarea = elegirProducto(v.get(), t.store.productos,
                                        {.cliente = nullptr, .paraCompra = true, .store = t.store, .tasa = t.tasa});
            // No product contains "zzz", so this is the picture of the empty list, here in
            // purchase mode.
            QTest::keyClicks(v->findChild<SelectorProductos*>()->buscador(), QStringLiteral("zzz"));
            guardarImagen(v.get(), QStringLiteral("elegir-producto-vacio-") + sufijo);
            cerrarDialogos(v.get());
        }
        {
            auto v = ventana(ancho, alto);
            auto tarea = elegirPresentacion(v.get(), t.tasa, t.p("p1"), cliente(true),
                                            [](const QString&) { return 0.0; });
            guardarImagen(v.get(), QStringLiteral("elegir-presentacion-") + sufijo);
            auto* s = v->findChild<SelectorPresentacion*>();
            // 40 is more than the 25 in stock, so adding is refused and the sheet stays open with
            // its message for the second picture.
            s->campoCantidad()->setText(QStringLiteral("40"));
            s->agregar();
            guardarImagen(v.get(), QStringLiteral("elegir-presentacion-error-") + sufijo);
            cerrarDialogos(v.get());
        }
        {
            auto v = ventana(ancho, alto);
            auto tarea = elegirPresentacion(v.get(), t.tasa, t.p("p2"), nullptr, {});
            guardarImagen(v.get(), QStringLiteral("elegir-presentacion-tallas-") + sufijo);
            cerrarDialogos(v.get());
        }
        {
            auto v = ventana(ancho, alto);
            auto tarea = elegirPresentacion(v.get(), t.tasa, t.p("p3"), nullptr, {});
            guardarImagen(v.get(), QStringLiteral("elegir-presentacion-kilos-") + sufijo);
            cerrarDialogos(v.get());
        }
        {
            auto v = ventana(ancho, alto);
            auto tarea = elegirTalla(v.get(), t.p("p2"));
            guardarImagen(v.get(), QStringLiteral("elegir-talla-") + sufijo);
            cerrarDialogos(v.get());
        }
    }
};

// Supplies main() with the application object and runs the slots in the order they are declared.
// The .moc file has to be included after it because the Q_OBJECT class lives in this source file
// and not in a header.
QTEST_MAIN(TstElegir)
#include "tst_elegir.moc"
