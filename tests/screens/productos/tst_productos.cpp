// The products screen: its filters and sorts on a fixture (one model dump per case), the header and
// chips, the stock cell, the row menu, receiving goods in transit (partly, too much, by size), deleting
// with confirmation, and pictures of the screen in both themes at two widths.

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "vistas_prueba.h"
#include "moneda/tasa.h"
#include "nube/imagenes.h"
#include "screens/movimientos/movimientos_formulario.h"
#include "screens/movimientos/movimientos_logica.h"
#include "screens/productos/productos_delegate.h"
#include "screens/productos/productos_logica.h"
#include "screens/productos/productos_modelo.h"
#include "screens/productos/productos_screen.h"
#include "volcado.h"
#include "widgets/dialogos.h"
#include "widgets/ui.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Builds a product record from the eight values the tests vary; the other Producto fields keep
// their defaults until a test sets them. The literals become QString as UTF-8, so "Ñame" and
// "Víveres" need the source saved in that encoding.
std::shared_ptr<Producto> producto(const char* id, const char* nombre, const char* sku, const char* cat, double stock,
                                   double min, double costo, double precio)
{
    return registro(Producto{.id = id,
                             .sku = sku,
                             .nombre = nombre,
                             .cat = cat,
                             .stock = stock,
                             .min = min,
                             .costoBase = costo,
                             .precioBase = precio});
}

// One shop per test, built afresh so that edits in one case can't reach the next. Members are
// destroyed in reverse order, so the environment, declared first, outlives the store and the rate.
// Tests declare their window after the shop, which makes the widgets die before the store they
// refer to.
struct Tienda {
    EntornoPrueba entorno;
    Store store{Store::Semilla::ninguna};
    Tasa tasa;

    Tienda()
    {
        store.categorias = {registro(Categoria{.id = "c1", .nombre = "Bebidas", .margen = 25, .color = 0xFF2E7D32}),
                            registro(Categoria{.id = "c2", .nombre = "Víveres", .margen = 30, .color = 0xFFEF6C00})};
        // The figures give each order a different answer. Margins are taken over the sale price:
        // p1 (1 − 0.5) / 1 = 50%, p2 0.1 / 1.1 = 9.1%, p4 1.2 / 3.2 = 37.5%, p5 0.18 / 0.9 = 20%.
        // The category "zz" of p4 is not among the store's categories.
        store.productos = {producto("p1", "agua mineral", "AG-01", "c1", 30, 10, 0.5, 1),
                           producto("p2", "Zumo", "ZU-02", "c1", 3, 10, 1, 1.1),
                           producto("p3", "Ñame", "NA-03", "c2", 0, 0, 1, 2),
                           producto("p4", "arroz", "AR-04", "zz", 12, 5, 2, 3.2),
                           producto("p5", "Harina PAN", "HA-05", "c2", 5, 5, 0.72, 0.9)};
        // The offer replaces the base price in the sorts and the margin: p3 earns (1.5 − 1) / 1.5
        // = 33.3% instead of 50%, which places it after p4 in the margin order.
        p("p3")->ofertaBase = 1.5;
        p("p4")->transito = 4;
        // p5 sits exactly at its minimum, 5 of 5, and is inactive, so it tells apart the list of
        // low stock, which includes it, from the chip's count, which leaves it out.
        p("p5")->activo = false;
        Store::instalar(&store);
    }
    // Hands out the store's own record, so writing through it edits the store, though nothing is
    // announced until notifyListeners is called. It is null once the product has been erased,
    // which the deletion test relies on.
    std::shared_ptr<Producto> p(const char* id) { return store.producto(QString::fromUtf8(id)); }
};

// The products screen on `t`, shown in `v` and laid out.
ProductosScreen* mostrarPantalla(Tienda& t, QWidget* v)
{
    // The window is the parent and deletes the screen, so the plain pointer returned is good only
    // while `v` lives. Events are processed before returning because row rectangles and painted
    // widths need a finished layout.
    auto* s = new ProductosScreen(t.store, t.tasa, CuentaService::i(), v);
    v->layout()->addWidget(s);
    s->show();
    QCoreApplication::processEvents();
    return s;
}

} // namespace

// QtTest runs initTestCase once, and cleanup after each test function and after each of its data
// rows. A function whose name ends in _data fills the table that its namesake reads back with
// QFETCH.
class TstProductos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }

    void cleanup() { limpiarVistas(); }

    void filtrosYOrden_data()
    {
        QTest::addColumn<QString>("busqueda");
        // An empty category stands for no category filter; the test turns it into nullopt before
        // setting it.
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<bool>("bajo");
        QTest::addColumn<bool>("transito");
        QTest::addColumn<int>("orden");
        QTest::addColumn<QStringList>("filas");
        // The enum values travel through the table as int and are cast back to productos::Orden in
        // the test, so both sides must use the same cast.
        const int nombre = int(productos::Orden::nombre), stock = int(productos::Orden::stock),
                  margen = int(productos::Orden::margen), precio = int(productos::Orden::precio);
        // Code order: upper case before lower case, Ñ after every plain letter.
        QTest::newRow("nombre") << ""
                                << "" << false << false << nombre
                                << QStringList{"Harina PAN", "Zumo", "agua mineral", "arroz", "Ñame"};
        // Ascending stock: Ñame 0, Zumo 3, Harina PAN 5, arroz 12, agua mineral 30.
        QTest::newRow("menos stock") << ""
                                     << "" << false << false << stock
                                     << QStringList{"Ñame", "Zumo", "Harina PAN", "arroz", "agua mineral"};
        // Descending margin: 50, 37.5, 33.3, 20 and 9.1 percent. With its base price of 2 instead
        // of the offer, Ñame would tie with agua mineral at 50.
        QTest::newRow("mayor margen") << ""
                                      << "" << false << false << margen
                                      << QStringList{"agua mineral", "arroz", "Ñame", "Harina PAN", "Zumo"};
        // Ñame shows its offer, 1,50.
        QTest::newRow("mayor precio") << ""
                                      << "" << false << false << precio
                                      << QStringList{"arroz", "Ñame", "Zumo", "agua mineral", "Harina PAN"};
        QTest::newRow("mayusculas") << "AGUA"
                                    << "" << false << false << nombre << QStringList{"agua mineral"};
        // The search also reads the SKU, in any case and at any position: "a-0" is found in HA-05
        // and NA-03, but not in AG-01, ZU-02 or AR-04, where another letter stands before the
        // dash.
        QTest::newRow("parte del sku") << "a-0"
                                       << "" << false << false << nombre << QStringList{"Harina PAN", "Ñame"};
        // Case is folded for ñ as well, but the tilde counts: "agua mineral" and "Harina PAN" have
        // a plain n and stay out.
        QTest::newRow("acento") << "ñ"
                                << "" << false << false << nombre << QStringList{"Ñame"};
        QTest::newRow("categoria") << ""
                                   << "c1" << false << false << nombre << QStringList{"Zumo", "agua mineral"};
        // Inactive Harina is listed, though the chip does not count it.
        QTest::newRow("stock bajo") << ""
                                    << "" << true << false << nombre << QStringList{"Harina PAN", "Zumo", "Ñame"};
        QTest::newRow("en transito") << ""
                                     << "" << false << true << nombre << QStringList{"arroz"};
        // The filters combine, each one narrowing the list further: c2 holds Ñame and Harina PAN,
        // both are at or under their minimum, and the order by stock puts 0 before 5.
        QTest::newRow("juntos") << ""
                                << "c2" << true << false << stock << QStringList{"Ñame", "Harina PAN"};
        // "zz" is the category id of arroz, so an empty result also shows that the search does not
        // read category ids.
        QTest::newRow("nada") << "zz"
                              << "" << false << false << nombre << QStringList{};
    }
    void filtrosYOrden()
    {
        QFETCH(QString, busqueda);
        QFETCH(QString, categoria);
        QFETCH(bool, bajo);
        QFETCH(bool, transito);
        QFETCH(int, orden);
        QFETCH(QStringList, filas);
        Tienda t;
        ProductosModel modelo(t.store);
        ProductosFiltro filtro;
        filtro.setSourceModel(&modelo);
        // The tester listens to the filter's signals and checks its indexes and row counts at each
        // change. In QtTest mode a breach fails the running test, so it has to exist before the
        // setters below start moving rows.
        QAbstractItemModelTester probador(&filtro, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filtro.setBusqueda(busqueda);
        filtro.setCategoria(categoria.isEmpty() ? std::nullopt : std::optional<QString>(categoria));
        filtro.setStockBajo(bajo);
        filtro.setTransito(transito);
        filtro.setOrden(productos::Orden(orden));
        QCOMPARE(volcarModelo(filtro, {Qt::DisplayRole}), filas);
        // The plain function gives the same list.
        productos::Filtros f = filtro.filtros();
        // Names are gathered in the order filtrarYOrdenar returns them, using the filter's own
        // settings, so the model and the plain function can't drift apart in what they accept or
        // how they sort.
        QStringList directas;
        for (const auto& p : productos::filtrarYOrdenar(t.store, f))
            directas << p->nombre;
        QCOMPARE(directas, filas);
    }

    void filtroSigueEdiciones()
    {
        Tienda t;
        ProductosModel modelo(t.store);
        ProductosFiltro filtro;
        filtro.setSourceModel(&modelo);
        QAbstractItemModelTester probador(&filtro, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filtro.setBusqueda(QStringLiteral("leche"));
        QCOMPARE(filtro.rowCount(), 0);
        // The record is changed in place and the model learns of it only from the notice on the
        // next line. The row must then appear at once, as no event loop runs before the check.
        t.p("p2")->nombre = QStringLiteral("Leche entera");
        t.store.notifyListeners(TipoRegistro::productos);
        QCOMPARE(volcarModelo(filtro, {Qt::DisplayRole}), QStringList{"Leche entera"});
        // Position 1 is p2, the product just renamed, so the only row that matched "leche" goes
        // away with it.
        t.store.productos.erase(t.store.productos.begin() + 1);
        t.store.notifyListeners(TipoRegistro::productos);
        QCOMPARE(filtro.rowCount(), 0);
    }

    // A notice that renames, brings, takes away or restocks products leaves the rows as the plain
    // function lists them, in every order; a second list made afterwards (the section opened again)
    // starts from the order the first one kept.
    void ordenSigueAlStore_data()
    {
        QTest::addColumn<int>("orden");
        // A number that picks the edit made in the switch of the test below: 0 rename, 1 add, 2
        // remove, 3 add with a repeated name, 4 restock.
        QTest::addColumn<int>("cambio");
        const int nombre = int(productos::Orden::nombre), stock = int(productos::Orden::stock);
        QTest::newRow("renombrado") << nombre << 0;
        QTest::newRow("nuevo") << nombre << 1;
        QTest::newRow("quitado") << nombre << 2;
        QTest::newRow("mismo nombre") << nombre << 3;
        QTest::newRow("restock, por stock") << stock << 4;
        // Renaming must leave this order alone, since the list is sorted by stock and no stock has
        // changed.
        QTest::newRow("renombrado, por stock") << stock << 0;
    }
    void ordenSigueAlStore()
    {
        QFETCH(int, orden);
        QFETCH(int, cambio);
        Tienda t;
        ProductosModel modelo(t.store);
        ProductosFiltro filtro;
        filtro.setSourceModel(&modelo);
        QAbstractItemModelTester probador(&filtro, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filtro.setOrden(productos::Orden(orden));
        switch (cambio) {
        case 0:
            // The capital moves the product from the third row to the first: "Agua" comes before
            // "Harina PAN" in code order, while "agua mineral" came after "Zumo".
            t.p("p1")->nombre = QStringLiteral("Agua");
            break;
        case 1:
            t.store.productos.push_back(producto("p6", "Café", "CA-06", "c2", 8, 5, 2, 4));
            break;
        case 2:
            t.store.productos.erase(t.store.productos.begin());
            break;
        case 3:
            // The second Zumo repeats p2's name, stock and prices, so the name order has a tie to
            // settle. Only the id and the SKU tell the two apart.
            t.store.productos.push_back(producto("p6", "Zumo", "ZU-06", "c1", 3, 10, 1, 1.1));
            break;
        case 4:
            // From 0 to 40 the product travels the whole list, from first to last: Zumo 3, Harina
            // PAN 5, arroz 12, agua mineral 30, Ñame 40.
            t.p("p3")->stock = 40;
            break;
        }
        t.store.notifyListeners(TipoRegistro::productos);
        // SKUs are compared instead of names, because with two products called Zumo a swapped pair
        // would look the same by name.
        QStringList esperadas;
        for (const auto& p : productos::filtrarYOrdenar(t.store, filtro.filtros()))
            esperadas << p->sku;
        QCOMPARE(volcarModelo(filtro, {ProductosRasgos::rolSku}), esperadas);
        // This filter gets its order before its source model, the reverse of the first one, and
        // must end with the same rows.
        ProductosFiltro otro;
        otro.setOrden(productos::Orden(orden));
        otro.setSourceModel(&modelo);
        QCOMPARE(volcarModelo(otro, {ProductosRasgos::rolSku}), esperadas);
    }

    void celdaDeStock_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("relleno");
        QTest::addColumn<int>("estado");
        const int agotado = int(productos::EstadoStock::agotado), bajo = int(productos::EstadoStock::bajo),
                  bien = int(productos::EstadoStock::bien);
        // The fill agrees with stock over three times the minimum: 3 / 30 = 0.1, 30 / 30 = 1 and 5
        // / 15 = 1/3.
        QTest::newRow("3 de 10") << 3.0 << 10.0 << 0.1 << bajo;
        QTest::newRow("30 de 10") << 30.0 << 10.0 << 1.0 << bien;
        QTest::newRow("0 de 10") << 0.0 << 10.0 << 0.0 << agotado;
        // Without a minimum there is nothing to divide by: zero stock gives a full bar and a
        // negative one an empty bar. Both still read as out of stock, since the state looks at the
        // stock before the minimum.
        QTest::newRow("0 sin minimo") << 0.0 << 0.0 << 1.0 << agotado;
        QTest::newRow("negativo sin minimo") << -1.0 << 0.0 << 0.0 << agotado;
        QTest::newRow("igual al minimo") << 5.0 << 5.0 << 1.0 / 3 << bajo;
    }
    void celdaDeStock()
    {
        QFETCH(double, stock);
        QFETCH(double, min);
        QFETCH(double, relleno);
        QFETCH(int, estado);
        Producto p;
        p.stock = stock;
        p.min = min;
        // QCOMPARE allows doubles a small relative difference, which 1/3 may need; an expected 0.0
        // has to be met exactly.
        QCOMPARE(productos::rellenoStock(p), relleno);
        QCOMPARE(int(productos::estadoStock(p)), estado);
    }

    void leerDecimal_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::newRow("coma") << "2,5" << 2.5;
        // Outer blanks are dropped, the dot groups thousands and the comma starts the decimals. In
        // "10.25" the dot is followed by two digits, not three, so the text can't be read and
        // gives 0.
        QTest::newRow("miles y blancos") << " 1.000,25 " << 1000.25;
        QTest::newRow("punto decimal") << "10.25" << 0.0; // not the shop's way: the form says so
        QTest::newRow("vacio") << "" << 0.0;
        QTest::newRow("letras") << "abc" << 0.0;
        QTest::newRow("inf") << "inf" << 0.0;
        QTest::newRow("nan") << "nan" << 0.0;
        QTest::newRow("desborde") << "1e999" << 0.0;
        QTest::newRow("negativo") << "-3" << 0.0; // a count is never negative
        QTest::newRow("exponente") << "1e5" << 0.0;
    }
    void leerDecimal()
    {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        QCOMPARE(productos::leerDecimal(texto), valor);
        // The quantity received is the same reading held between 0 and the 4 in transit: "2,5"
        // stays 2.5, " 1.000,25 " is cut to 4, and unreadable text gives 0.
        QCOMPARE(movimientos::cantidadRecibida(texto, 4), std::clamp(valor, 0.0, 4.0));
    }

    void encabezadoYChips()
    {
        Tienda t;
        auto v = ventanaDePrueba(1280);
        auto* s = new ProductosScreen(t.store, t.tasa, CuentaService::i(), v.get());
        v->layout()->addWidget(s);
        s->show();
        // The average covers all five products, the inactive one too, and takes Ñame at its offer:
        // (50 + 9.1 + 33.3 + 37.5 + 20) / 5 = 29.98, shown as 30.0.
        QCOMPARE(s->encabezado()->etiquetaSubtitulo()->texto(), QStringLiteral("5 productos · margen promedio 30.0%"));
        QStringList chips;
        for (QPushButton* c : s->chips())
            chips << c->text() + (c->isChecked() ? QStringLiteral("*") : QString());
        // The asterisk marks the checked chip. Low stock counts Zumo and Ñame and leaves out the
        // inactive Harina PAN, though the filter behind the chip does list it.
        QCOMPARE(chips, (QStringList{"Stock bajo (2)", "En tránsito (1)", "Todas*", "Bebidas", "Víveres"}));

        // A second tap on the selected category clears it, as "Todas" does.
        QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("chip_c2")), Qt::LeftButton);
        // The chip is looked up by object name for each check, so the test does not depend on the
        // same button surviving a click.
        QCOMPARE(s->filtro()->filtros().categoria, std::optional<QString>(QStringLiteral("c2")));
        QVERIFY(s->findChild<QPushButton*>(QStringLiteral("chip_c2"))->isChecked());
        QVERIFY(!s->findChild<QPushButton*>(QStringLiteral("chipTodas"))->isChecked());
        QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("chip_c2")), Qt::LeftButton);
        // The category has to be clear before the search that follows: Zumo belongs to c1, and
        // with c2 still chosen the list would come out empty.
        QCOMPARE(s->filtro()->filtros().categoria, std::nullopt);

        // Searching goes straight to the filter; the sort menu marks the current order.
        QTest::keyClicks(s->buscador(), QStringLiteral("ZU"));
        QCOMPARE(volcarModelo(*s->filtro(), {Qt::DisplayRole}), QStringList{"Zumo"});
        QStringList ordenes;
        for (QAction* a : s->menuOrden()->actions())
            ordenes << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
        QCOMPARE(ordenes, (QStringList{"Nombre*", "Menos stock", "Mayor margen", "Mayor precio"}));
        QCOMPARE(s->botonOrden()->toolTip(), QStringLiteral("Ordenar"));
    }

    void sinProductos()
    {
        EntornoPrueba entorno;
        // This store is only handed to the screen, without Store::instalar, unlike the one in
        // Tienda.
        Store store(Store::Semilla::ninguna);
        Tasa tasa;
        auto v = ventanaDePrueba(1280);
        auto* s = new ProductosScreen(store, tasa, CuentaService::i(), v.get());
        v->layout()->addWidget(s);
        s->show();
        // With no products the average has no divisor and must read 0.0, not a failed division.
        QCOMPARE(s->encabezado()->etiquetaSubtitulo()->texto(), QStringLiteral("0 productos · margen promedio 0.0%"));
        QStringList chips;
        for (QPushButton* c : s->chips())
            chips << c->text();
        // The transit chip is there only while something is in transit, and there are no
        // categories to list; the low stock chip stays even at 0.
        QCOMPARE(chips, (QStringList{"Stock bajo (0)", "Todas"}));
        QVERIFY(s->muestraVacio());
        QVERIFY(s->findChild<QWidget*>(QStringLiteral("vacio"))->isVisible());
    }

    void menuDeFila()
    {
        Tienda t;
        auto v = ventanaDePrueba(1280);
        auto* s = new ProductosScreen(t.store, t.tasa, CuentaService::i(), v.get());
        QStringList conTransito, sinTransito;
        // The menu can be built and read without showing the screen. Its receive entry depends on
        // the product having goods in transit and carries the amount, 4 for p4.
        for (QAction* a : s->menuDe(t.p("p4"))->actions())
            conTransito << a->text();
        for (QAction* a : s->menuDe(t.p("p1"))->actions())
            sinTransito << a->text();
        QCOMPARE(conTransito, (QStringList{"Editar", "Ajustar stock", "Recibir en tránsito (4)", "Eliminar"}));
        QCOMPARE(sinTransito, (QStringList{"Editar", "Ajustar stock", "Eliminar"}));
    }

    void tocarFilaYMenu()
    {
        Tienda t;
        auto v = ventanaDePrueba(1280);
        auto* s = new ProductosScreen(t.store, t.tasa, CuentaService::i(), v.get());
        v->layout()->addWidget(s);
        s->show();
        QCoreApplication::processEvents();
        QListView* lista = s->lista();
        const QRect fila = lista->visualRect(s->filtro()->index(1, 0)); // Zumo
        // The spy has to be connected before the click, since it records only the signals sent
        // from then on.
        QSignalSpy menus(s->delegate(), &ProductosDelegate::menuPedido);
        // The button is painted by the delegate and is no widget, so the click goes to the
        // viewport at the place rectMenu gives for this row. It must ask for the menu and must not
        // open the edit form as well.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, s->delegate()->rectMenu(fila).center().toPoint());
        QCOMPARE(menus.size(), 1);
        QVERIFY(!v->findChild<Formulario*>());
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, fila.center());
        auto* form = v->findChild<Formulario*>();
        QVERIFY(form);
        QCOMPARE(form->titulo(), QStringLiteral("Editar producto"));
        QCOMPARE(form->findChild<QLineEdit*>(QStringLiteral("nombre"))->text(), QStringLiteral("Zumo"));
        cerrarDialogos(v.get());
    }

    // The row's menu, opened from its button at the right end of the row, stands inside the window
    // however narrow it is, not past its edge.
    void menuDentroDeLaVentana_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::newRow("420") << 420;
        QTest::newRow("600") << 600;
    }
    void menuDentroDeLaVentana()
    {
        QFETCH(int, ancho);
        Tienda t;
        auto v = ventanaDePrueba(ancho);
        auto* s = mostrarPantalla(t, v.get());
        QListView* lista = s->lista();
        const QRect fila = lista->visualRect(s->filtro()->index(1, 0));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, s->delegate()->rectMenu(fila).center().toPoint());
        QMenu* menu = nullptr;
        // The assignment sits inside the condition so that each retry looks the menu up again; it
        // may not exist yet at the first try, and the && keeps a null pointer from being used.
        QTRY_VERIFY((menu = s->findChild<QMenu*>(QStringLiteral("menuProducto"))) && menu->isVisible());
        // The menu's geometry is in screen coordinates, so the window's rectangle is moved into
        // them before comparing. QRect::contains then asks for the whole menu to be inside.
        const QRect ventana(v->mapToGlobal(QPoint(0, 0)), v->size());
        QVERIFY2(ventana.contains(menu->geometry()),
                 qPrintable(QStringLiteral("menú %1,%2 %3×%4 fuera de la ventana de %5")
                                .arg(menu->x())
                                .arg(menu->y())
                                .arg(menu->width())
                                .arg(menu->height())
                                .arg(ancho)));
        menu->close();
    }

    // A name too long for its column is cut with "…" and shows whole as the row's tooltip; a short one
    // has none.
    void nombreLargoComoAyuda()
    {
        Tienda t;
        const QString largo = QStringLiteral("Harina de maíz precocida blanca extra fina en paquete familiar de "
                                             "un kilo, marca de la casa");
        t.p("p1")->nombre = largo;
        auto v = ventanaDePrueba(1280);
        QListView* lista = mostrarPantalla(t, v.get())->lista();
        // repaint() paints before it returns, so the rows have been drawn at their real width by
        // the time a tooltip is asked for.
        lista->viewport()->repaint();
        // Asks for the tooltip of the row with this name. An empty string means that none
        // appeared; the two texts in angle brackets mark a lookup that failed, so it can't pass
        // for a row without a tooltip.
        const auto ayudaEn = [lista](const QString& nombre) {
            for (int i = 0; i < lista->model()->rowCount(); ++i) {
                const QModelIndex fila = lista->model()->index(i, 0);
                if (fila.data().toString() != nombre)
                    continue;
                // hideText() may take effect a little later. Without the wait, the long name's
                // tooltip could still be up when Zumo is asked and be read as its own.
                QToolTip::hideText();
                if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
                    return QStringLiteral("<la ayuda anterior sigue abierta>");
                const QPoint donde = lista->visualRect(fila).center();
                // The event carries the point twice, in viewport and in screen coordinates.
                // sendEvent delivers it before returning, so the tooltip can be read on the next
                // line.
                QHelpEvent e(QEvent::ToolTip, donde, lista->viewport()->mapToGlobal(donde));
                QApplication::sendEvent(lista->viewport(), &e);
                return QToolTip::isVisible() ? QToolTip::text() : QString();
            }
            return QStringLiteral("<no está>");
        };
        QCOMPARE(ayudaEn(largo), largo);
        QCOMPARE(ayudaEn(QStringLiteral("Zumo")), QString());
        QToolTip::hideText();
    }

    void recibirMasDeLoQueViene()
    {
        Tienda t;
        auto v = ventanaDePrueba(1280);
        auto* s = new ProductosScreen(t.store, t.tasa, CuentaService::i(), v.get());
        v->layout()->addWidget(s);
        s->show();
        QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("chipTransito")), Qt::LeftButton);
        QCOMPARE(volcarModelo(*s->filtro(), {Qt::DisplayRole}), QStringList{"arroz"});

        // The dialog is already open when recibir() returns; the task it gives back becomes ready
        // once the form has been saved.
        auto tarea = s->recibir(t.p("p4"));
        auto* form = v->findChild<FormularioRecibir*>();
        QVERIFY(form);
        QCOMPARE(v->findChild<Formulario*>()->titulo(), QStringLiteral("Recibir mercancía"));
        QCOMPARE(form->campoCantidad()->text(), QStringLiteral("4"));
        // The field comes filled with all that is in transit, so it is emptied first; otherwise
        // the keys would be added to the 4.
        form->campoCantidad()->clear();
        QTest::keyClicks(form->campoCantidad(), QStringLiteral("10"));
        // The 10 typed is held to the 4 in transit: stock goes from 12 to 12 + 4 = 16, and the
        // value added is 4 × the cost of 2 = $8,00.
        QCOMPARE(form->resumen(), QStringLiteral("Stock: 12 → 16 und +$8,00"));
        QTest::mouseClick(botonDelFormulario(form, QStringLiteral("formAccion")), Qt::LeftButton);
        QVERIFY(tarea.isReady());
        QCOMPARE(toastVisible(v.get()), QStringLiteral("4 und agregados al stock"));
        QCOMPARE(t.p("p4")->transito, 0.0);
        QCOMPARE(t.p("p4")->stock, 16.0);
        QCOMPARE(t.store.movimientos.size(), std::size_t(1));
        // The movement records the 4 that really came in, not the 10 typed, so the history adds up
        // to the stock.
        const Movimiento& m = *t.store.movimientos.front();
        QCOMPARE(m.tipo, TipoMovimiento::entrada);
        QCOMPARE(m.cantidad, 4.0);
        QCOMPARE(m.motivo, QStringLiteral("Llegó mercancía en tránsito"));

        // The chip goes with the last goods in transit; the filter stays on and the list is empty.
        s->recalcular();
        // The chip is gone but its filter is still set, so the screen shows its empty state
        // instead of going back to the full list.
        QVERIFY(!s->findChild<QPushButton*>(QStringLiteral("chipTransito")));
        QVERIFY(s->filtro()->filtros().transito);
        QVERIFY(s->muestraVacio());
    }

    void recibirPorTallaYNada()
    {
        Tienda t;
        auto camisa = producto("p6", "Camisa", "CA-06", "c1", 5, 1, 4, 9);
        // The sizes add up to the stock, 2 + 3 = 5, and receiving must keep it so: 2.5 more of M
        // raises both M and the total.
        camisa->tallas = Tallas{{QStringLiteral("S"), 2}, {QStringLiteral("M"), 3}};
        camisa->transito = 6;
        t.store.productos.push_back(camisa);
        auto v = ventanaDePrueba(800);
        {
            auto tarea = recibirTransito(v.get(), t.store, camisa);
            auto* form = v->findChild<FormularioRecibir*>();
            QCOMPARE(form->talla(), QStringLiteral("S"));
            form->campoCantidad()->setText(QStringLiteral("abc"));
            QVERIFY(!form->guardar()); // 0: nothing, the dialog stays
            QVERIFY(!tarea.isReady());
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("talla_M")), Qt::LeftButton);
            QCOMPARE(form->talla(), QStringLiteral("M"));
            // A second tap on the chosen size keeps it, unlike the category chips: goods received
            // by size always need one.
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("talla_M")), Qt::LeftButton);
            QCOMPARE(form->talla(), QStringLiteral("M"));
            form->campoCantidad()->setText(QStringLiteral("2,5"));
            QVERIFY(form->guardar());
            QVERIFY(tarea.isReady());
        }
        QCOMPARE(camisa->tallas.valor(u"M"), 5.5);
        QCOMPARE(camisa->tallas.valor(u"S"), 2.0);
        // 5 + 2.5 = 7.5 in stock, which is S 2 plus M 5.5, and 6 − 2.5 = 3.5 still to come.
        QCOMPARE(camisa->stock, 7.5);
        QCOMPARE(camisa->transito, 3.5);
        QCOMPARE(t.store.movimientos.front()->talla, QStringLiteral("M"));
        // A fractional quantity is written with two decimals and a point, while the whole 4 of the
        // other receiving test is written without decimals.
        QCOMPARE(toastVisible(v.get()), QStringLiteral("2.50 und agregados al stock"));
    }

    void eliminarConConfirmacion()
    {
        Tienda t;
        QVERIFY(QDir().mkpath(Imagenes::carpetaLocal()));
        const QString foto = Imagenes::carpetaLocal() + QStringLiteral("/p1-1.webp");
        {
            // The inner block closes the file, so its byte is written and no open handle stands in
            // the way when the product's picture is deleted later.
            QFile f(foto);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        t.p("p1")->imagen = foto;
        // An old movement of p1, there to show that deleting the product leaves its history alone.
        auto mov = std::make_shared<Movimiento>();
        mov->productoId = QStringLiteral("p1");
        t.store.movimientos.push_back(mov);
        auto v = ventanaDePrueba(1280);
        auto* s = new ProductosScreen(t.store, t.tasa, CuentaService::i(), v.get());
        v->layout()->addWidget(s);
        s->show();

        {
            auto tarea = s->eliminar(t.p("p1"));
            auto* dialogo = v->findChild<QWidget*>(QStringLiteral("dialogoConfirmar"));
            QVERIFY(dialogo);
            QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("confirmarCancelar")), Qt::LeftButton);
            // Cancelling also finishes the task, so its being ready does not mean that anything
            // was deleted; the count and the picture are what tell.
            QTRY_VERIFY(tarea.isReady());
            QCOMPARE(t.store.productos.size(), std::size_t(5));
            QVERIFY(QFile::exists(foto));
        }
        // Deletes at once the objects waiting for deleteLater. A leftover of the cancelled dialog
        // could otherwise be the one found when the second dialog's button is looked up by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        {
            auto tarea = s->eliminar(t.p("p1"));
            QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("confirmarAccion")), Qt::LeftButton);
            QTRY_VERIFY(tarea.isReady());
        }
        QCOMPARE(t.store.productos.size(), std::size_t(4));
        QVERIFY(!t.p("p1"));
        // The picture may go a little after the task is done, so the check retries instead of
        // looking once.
        QTRY_VERIFY(!QFile::exists(foto));
        QCOMPARE(t.store.movimientos.size(), std::size_t(1)); // the past stays, under the old id
        s->recalcular();
        // The first eleven characters are exactly "4 productos"; the average margin after them is
        // left out of the comparison.
        QCOMPARE(s->encabezado()->etiquetaSubtitulo()->texto().left(11), QStringLiteral("4 productos"));
    }

    void textoEliminar()
    {
        Producto p;
        p.nombre = QStringLiteral("Zumo");
        QCOMPARE(productos::textoEliminar(p), QStringLiteral("¿Eliminar \"Zumo\"? Esta acción no se puede deshacer."));
    }

    // A bolívar price without the day's rate is unknown, not $0,00 nor a margin of 0: the row and the card
    // read "Sin tasa" for its cost, price and margin; with a rate they show its dollars.
    void sinTasa()
    {
        Tienda t;
        auto pan = producto("p6", "Pan canilla", "PA-06", "c2", 20, 5, 130, 260);
        pan->moneda = QStringLiteral("VES");
        pan->ofertaBase = 250;
        t.store.productos.push_back(pan);
        // Flattens a row's figures into one list that compares in a single line. A margin without
        // a value becomes "—", which keeps it apart from a real 0.
        auto textos = [](const productos::CifrasFila& c) {
            return QStringList{c.costo, c.precio, c.tachado,
                               c.margen ? QString::number(*c.margen) : QStringLiteral("—")};
        };
        QCOMPARE(textos(productos::cifrasFila(*pan)), (QStringList{"Sin tasa", "Sin tasa", "", "—"}));
        QCOMPARE(textos(productos::cifrasFila(*t.p("p1"))), (QStringList{"$0,50", "$1,00", "", "50"}));
        for (const bool oscuro : {false, true})
            for (const int ancho : {1280, 800}) {
                // The theme is set before the window is built, so the widgets are created under
                // it. It is shared by the whole program, which is why it goes back to light after
                // the loops.
                temaOscuro().fijar(oscuro);
                auto v = ventanaDePrueba(ancho, 760);
                auto* s = new ProductosScreen(t.store, t.tasa, CuentaService::i(), v.get());
                v->layout()->addWidget(s);
                s->show();
                QTest::qWait(0);
                guardarImagen(v.get(), QStringLiteral("productos-sin-tasa-") + sufijoGaleria(ancho, oscuro));
            }
        temaOscuro().fijar(false);
        t.tasa.setValor(50);
        // At 50 bolívares per dollar the cost is 130 / 50 = 2.60, the offer 250 / 50 = 5.00 and
        // the struck base price 260 / 50 = 5.20. The margin uses the offer: (5 − 2.6) / 5 = 48%.
        QCOMPARE(textos(productos::cifrasFila(*pan)), (QStringList{"$2,60", "$5,00", "$5,20", "48"}));
        t.tasa.setValor(std::nullopt);
    }

    // The cards' bolívar lines are at the rate the screen is handed, whatever the app's own.
    void bolivaresALaTasaDada()
    {
        Tienda t;
        auto v = ventanaDePrueba(800, 760);
        auto* s = new ProductosScreen(t.store, t.tasa, CuentaService::i(), v.get());
        v->layout()->addWidget(s);
        s->show();
        QTest::qWait(0);
        // Only the rows are grabbed, so a change elsewhere on the screen can't make the two
        // pictures differ.
        QWidget* filas = s->lista()->viewport();
        const QImage sinTasa = filas->grab().toImage();
        t.tasa.setValor(40);
        // The screen is told of the new rate explicitly, and the events are then processed so that
        // the rows are repainted before the second picture.
        t.tasa.notifyListeners();
        QTest::qWait(0);
        QVERIFY(filas->grab().toImage() != sinTasa);
        t.tasa.setValor(std::nullopt);
    }

    void galeria_data() { filasDeGaleria(); }
    void galeria()
    {
        QFETCH(int, ancho);
        QFETCH(bool, oscuro);
        Tienda t;
        Tasa tasa;
        // Here the same rate is both the app's own and the one handed to the screen, so all the
        // figures in the picture agree.
        Tasa::instalar(&tasa);
        tasa.setValor(40);
        temaOscuro().fijar(oscuro);
        auto v = ventanaDePrueba(ancho, 760);
        auto* s = new ProductosScreen(t.store, tasa, CuentaService::i(), v.get());
        v->layout()->addWidget(s);
        s->show();
        QTest::qWait(0);
        guardarImagen(v.get(), QStringLiteral("productos-") + sufijoGaleria(ancho, oscuro));
        // The dialog is photographed over the screen while its task is still waiting; closing the
        // dialogs afterwards ends it before the window and the shop go away.
        auto tarea = recibirTransito(v.get(), t.store, t.p("p4"));
        guardarImagen(v.get(), QStringLiteral("productos-recibir-") + sufijoGaleria(ancho, oscuro));
        cerrarDialogos(v.get());
        tasa.setValor(std::nullopt);
    }
};

// The class is declared in a .cpp with Q_OBJECT, so its generated moc code has to be included
// here, after the class, or the program would not link.
QTEST_MAIN(TstProductos)
#include "tst_productos.moc"
