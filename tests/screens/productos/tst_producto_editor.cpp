// The product form: its computed texts (margin box, bolívar and dollar hints, currency switch), its
// checks in order, the defaults of a new product, sizes, the save of new and edited products, the
// photo's lifecycle (kept, replaced, abandoned) with a picker of the test's own, and its pictures.

#include "data/store.h"
#include "entorno_prueba.h"
#include "imagen_prueba.h"
#include "registros_prueba.h"
#include "vistas_prueba.h"
#include "moneda/tasa.h"
#include "nube/imagenes.h"
#include "base/monto_logica.h"
#include "screens/productos/producto_editor.h"
#include "screens/productos/producto_editor_logica.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/camara.h"
#include "widgets/imagen_origen.h"
#include "widgets/interruptor.h"
#include "widgets/monto.h"
#include "widgets/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroSignal>
#include <QVBoxLayout>

namespace {

// Shared fixture of the tests that need a shop: one category, one supplier and one product,
// reachable both through the members and through the instances installed globally. Each test
// builds its own on the stack, before the window and the form task, so it is destroyed after them.
struct Tienda {
    // Declared first, so it is built before the store and the rate and destroyed after both.
    EntornoPrueba entorno;
    Store store{Store::Semilla::ninguna};
    Tasa tasa;

    Tienda()
    {
        store.categorias = {registro(Categoria{.id = "c1", .nombre = "Ropa", .margen = 25})};
        store.proveedores = {registro(Proveedor{.id = "v1", .nombre = "Textiles Caracas"})};
        // The sizes add up to the stock (M 4 + S 0 = 4), and the two differ on purpose: one holds
        // stock and the other none, which decides whether a stored size can be removed. The unit
        // is one the form does not know, so that its fallback can be checked.
        store.productos = {registro(Producto{.id = "p1",
                                             .sku = "FR-1",
                                             .nombre = "Franela",
                                             .cat = "c1",
                                             .prov = "v1",
                                             .unidad = "raro",
                                             .stock = 4,
                                             .min = 2,
                                             .costoBase = 4,
                                             .precioBase = 8,
                                             .tallas = Tallas{{QStringLiteral("M"), 4}, {QStringLiteral("S"), 0}}})};
        // Installs pointers to members, so a Tienda has to stay alive for as long as anything in
        // the test may ask for the installed store or rate.
        Store::instalar(&store);
        Tasa::instalar(&tasa);
    }
    // The body of a destructor runs before the members go, so the rate is cleared while the store
    // and the environment still exist.
    ~Tienda() { tasa.setValor(std::nullopt); }
};

// Builds a form state without a store or a window. Amounts go in as formatted text because that is
// what the form holds; the wholesale and pack prices are zero, and every field not set here keeps
// the default of the struct.
producto_editor::Estado estado(double costo, double precio, double oferta = 0, QString moneda = QStringLiteral("USD"))
{
    producto_editor::Estado e;
    e.costo = formatearMonto(costo);
    e.precio = formatearMonto(precio);
    e.oferta = formatearMonto(oferta);
    e.mayor = e.bulto = formatearMonto(0);
    e.moneda = moneda;
    return e;
}

// Answers at once, without showing anything: the source is the gallery and the picture is a plain
// 32 by 32 one. Both arguments of tomar are ignored, so the tests using it say nothing about sizes
// or sources.
class SelectorPrueba : public SelectorImagen {
public:
    QCoro::Task<std::optional<Origen>> origen() override { co_return Origen::galeria; }
    QCoro::Task<std::optional<QByteArray>> tomar(Origen, int) override { co_return imagenLisa(32, 32); }
};

// Lets the slow picker go on.
class Portero : public QObject {
    Q_OBJECT
Q_SIGNALS:
    // Emitted by the test, never by this class. The waiting coroutine resumes on it.
    void abrir();
};

// Answers only when the test opens its gate, so that the form can close while the picture is picked.
class SelectorLento : public SelectorImagen {
public:
    // Static because the installed factory builds the picker by itself, which leaves the test no
    // instance to hand the gate to. It has to be set before origen() runs, and the object must
    // outlive the wait.
    inline static Portero* listo = nullptr;
    // Suspends until the gate's signal arrives. The signal is only heard once the wait has begun,
    // so a test must start the pick first and emit afterwards.
    QCoro::Task<std::optional<Origen>> origen() override
    {
        co_await qCoro(listo, &Portero::abrir);
        co_return Origen::galeria;
    }
    QCoro::Task<std::optional<QByteArray>> tomar(Origen, int) override { co_return imagenLisa(32, 32); }
};

// The product form open over `v`, with a name and a price typed into it.
EditorProducto* conNombreYPrecio(QWidget* v, const QString& nombre, const QString& precio)
{
    // findChild gives the first form it meets under the window. When a test opens a second form in
    // the same window, the closed one has to be really deleted before the search, or the old form
    // could be returned.
    auto* form = v->findChild<EditorProducto*>();
    QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("nombre")), nombre);
    // The price field fills from the cents, so the text passed here is a run of digits: "250"
    // becomes 2,50 and "200" becomes 2,00.
    QTest::keyClicks(form->findChild<CampoMonto*>(QStringLiteral("precio")), precio);
    return form;
}

// A shown top-level window with an empty layout for the form to open over. It is shown before the
// form exists, because checks with isVisible() are true only when every ancestor is shown too. The
// layout belongs to the widget, and the caller owns the window.
std::unique_ptr<QWidget> ventanaDeFormulario(int ancho, int alto = 900)
{
    auto v = std::make_unique<QWidget>();
    v->resize(ancho, alto);
    new QVBoxLayout(v.get());
    v->show();
    return v;
}

// Puts a real picture file in the local product folder and returns its path, ready to be stored as
// a product's image. The file is closed when the function returns, so its bytes are on disk before
// the form looks for it.
QString fotoLocal(const QString& nombre)
{
    // mkpath creates the missing parents and also succeeds when the folder is already there, so
    // repeated calls are fine.
    QDir().mkpath(Imagenes::carpetaLocal() + QStringLiteral("/productos"));
    const QString ruta = Imagenes::carpetaLocal() + QStringLiteral("/productos/") + nombre;
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(imagenLisa(32, 32));
    return ruta;
}

} // namespace

// The first tests call the form's logic functions on plain states; the later ones open the real
// form, drive it with key and mouse events and look at the stored product, the toast or the files.
// A function ending in _data fills the rows of the test with the same name.
class TstProductoEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test, so what it sets holds for the whole program run.
    void initTestCase()
    {
        prepararVistas();
        // The file dialog the tests drive is Qt's own, whatever the desktop offers.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        // The picker factory is global state. A test that installs another one puts this one back
        // as its last step, since the photo tests after it count on a picker that answers at once.
        instalarSelectorImagen([](QWidget*) { return std::make_unique<SelectorPrueba>(); });
    }

    // Qt Test calls this after every test function and after every data row, so no row starts with
    // what the views of the previous one left.
    void cleanup() { limpiarVistas(); }

    // The margin is (price - cost) / price, and the target price is cost / (1 - category margin /
    // 100). The rows walk through the cases where one of those divisions has no sense or the
    // inputs are missing.
    void cajaMargen_data()
    {
        QTest::addColumn<double>("costo");
        QTest::addColumn<double>("precio");
        QTest::addColumn<double>("oferta");
        QTest::addColumn<double>("meta");
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<QString>("margen");
        QTest::addColumn<QString>("detalle");
        QTest::addColumn<bool>("usar");
        // Gain 20 - 10 = 10 and margin 10 / 20 = 50%. The target for 25% is 10 / 0.75 = 13,33.
        QTest::newRow("dolares") << 10.0 << 20.0 << 0.0 << 25.0 << "USD"
                                 << "und"
                                 << "Margen: 50.0%"
                                 << "Ganas $10,00 por unidad. Para el 25% de la categoría: $13,33" << true;
        // An offer above zero takes the place of the price: 15 - 10 = 5 and 5 / 15 = 33.3%. The
        // target depends on the cost alone, so it is the same as in the row before.
        QTest::newRow("oferta manda") << 10.0 << 20.0 << 15.0 << 25.0 << "USD"
                                      << "und"
                                      << "Margen: 33.3%"
                                      << "Ganas $5,00 por unidad. Para el 25% de la categoría: $13,33" << true;
        // A category margin of 100% would divide by 1 - 1 = 0. The expected target is 0 instead of
        // infinity, and the button to use it is still offered.
        QTest::newRow("meta 100") << 10.0 << 20.0 << 0.0 << 100.0 << "USD"
                                  << "kg"
                                  << "Margen: 50.0%"
                                  << "Ganas $10,00 por kilo. Para el 100% de la categoría: $0,00" << true;
        // With no cost the whole price is gain, hence 100%. The target would be 0 as well, and
        // here the button is not offered.
        QTest::newRow("sin costo") << 0.0 << 5.0 << 0.0 << 25.0 << "USD"
                                   << "und"
                                   << "Margen: 100.0%"
                                   << "Ganas $5,00 por unidad. Para el 25% de la categoría: $0,00" << false;
        // With no price the margin would divide by zero, so 0.0% is expected, while the gain still
        // shows the loss of 3. The target is 3 / 0.75 = 4,00. The minus in the text is the
        // typographic sign, not a hyphen.
        QTest::newRow("sin precio") << 3.0 << 0.0 << 0.0 << 25.0 << "USD"
                                    << "par"
                                    << "Margen: 0.0%"
                                    << "Ganas −$3,00 por par. Para el 25% de la categoría: $4,00" << true;
        // The same sums in the product's own currency, with no rate involved: 100 / 500 = 20% and
        // 400 / 0.75 = 533,33.
        QTest::newRow("bolivares") << 400.0 << 500.0 << 0.0 << 25.0 << "VES"
                                   << "lt"
                                   << "Margen: 20.0%"
                                   << "Ganas Bs 100,00 por litro. Para el 25% de la categoría: Bs 533,33" << true;
        // The -1 is a mark for the test body, which then picks a category id that does not exist.
        // The category margin counts as 0, so the target equals the cost, 10 / 1 = 10,00.
        QTest::newRow("sin categoria") << 10.0 << 12.0 << 0.0 << -1.0 << "USD"
                                       << "und"
                                       << "Margen: 16.7%"
                                       << "Ganas $2,00 por unidad. Para el 0% de la categoría: $10,00" << true;
    }
    void cajaMargen()
    {
        QFETCH(double, costo);
        QFETCH(double, precio);
        QFETCH(double, oferta);
        QFETCH(double, meta);
        QFETCH(QString, moneda);
        QFETCH(QString, unidad);
        Tienda t;
        // The fixture's category takes the row's margin before the box is computed, as the
        // function looks the margin up in the store by the category id of the state.
        t.store.categorias.front()->margen = meta;
        producto_editor::Estado e = estado(costo, precio, oferta, moneda);
        e.unidad = unidad;
        // A negative target selects an id absent from the store, so the -1 just written to the
        // category is never read.
        e.cat = meta < 0 ? QStringLiteral("nada") : QStringLiteral("c1");
        const producto_editor::CajaMargen c = producto_editor::cajaMargen(t.store, e);
        QTEST(c.margen, "margen");
        QTEST(c.detalle, "detalle");
        QTEST(c.usar, "usar");
        // Using the target price is tried only where the box offers it. It has to write into the
        // price field the same figure the box announced, formatted the way the field holds it.
        if (c.usar) {
            producto_editor::usarPrecioObjetivo(e, t.store);
            QCOMPARE(e.precio, formatearMonto(c.precioObjetivo));
        }
    }

    // A dollar amount is multiplied by the rate (2,5 x 40 = 100) and a bolívar amount is divided
    // by it (100 / 40 = 2,50). A zero rate or a zero amount gives no hint at all, which also keeps
    // the division away from zero.
    void pistas_data()
    {
        QTest::addColumn<double>("monto");
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<double>("tasa");
        QTest::addColumn<QString>("pista");
        QTest::newRow("dolares") << 2.5 << "USD" << 40.0 << "≈ Bs 100,00";
        QTest::newRow("bolivares") << 100.0 << "VES" << 40.0 << "≈ $2,50 a la tasa de hoy";
        QTest::newRow("sin tasa") << 2.5 << "USD" << 0.0 << "";
        QTest::newRow("sin monto") << 0.0 << "VES" << 40.0 << "";
    }
    void pistas()
    {
        QFETCH(double, monto);
        QFETCH(QString, moneda);
        QFETCH(double, tasa);
        // No hint comes back as an empty optional. It is turned into an empty text so that one
        // column can express both outcomes.
        QTEST(producto_editor::pistaMonto(monto, moneda, tasa).value_or(QString()), "pista");
    }

    // The note exists only for products priced in bolívares. Its first part is the text and its
    // second a flag, which is off when there is a rate to calculate with and on when the rate is
    // 0.
    void notaMoneda()
    {
        QCOMPARE(producto_editor::notaMoneda(QStringLiteral("USD"), 40), std::nullopt);
        const auto con = producto_editor::notaMoneda(QStringLiteral("VES"), 40);
        QCOMPARE(con->first,
                 QStringLiteral("El precio en dólares se calcula solo con la tasa del día (Bs 40,00 por dólar)."));
        QVERIFY(!con->second);
        QVERIFY(producto_editor::notaMoneda(QStringLiteral("VES"), 0)->second);
    }

    void cambioDeMoneda()
    {
        // The cost is zero to show that an empty amount stays 0,00 through the conversion, while
        // 2,50 and 1,25 at a rate of 40 become 100,00 and 50,00.
        producto_editor::Estado e = estado(0, 2.5, 1.25);
        producto_editor::cambiarMoneda(e, QStringLiteral("VES"), 40);
        QCOMPARE((QStringList{e.costo, e.precio, e.oferta, e.moneda}), (QStringList{"0,00", "100,00", "50,00", "VES"}));
        // Without the check for an equal currency this second call would multiply again and leave
        // 4.000,00 in the price.
        producto_editor::cambiarMoneda(e, QStringLiteral("VES"), 40); // the same: nothing
        QCOMPARE(e.precio, QStringLiteral("100,00"));
        // The way back divides by the same rate, so the amounts return to what they were before
        // the first change.
        producto_editor::cambiarMoneda(e, QStringLiteral("USD"), 40);
        QCOMPARE((QStringList{e.precio, e.oferta, e.moneda}), (QStringList{"2,50", "1,25", "USD"}));
        // Converting with a rate of 0 would wipe the price, so the number is left as typed and
        // just changes its currency.
        producto_editor::cambiarMoneda(e, QStringLiteral("VES"), 0); // no rate: only the currency
        QCOMPARE((QStringList{e.precio, e.moneda}), (QStringList{"2,50", "VES"}));
    }

    // Only the first problem found is reported, so the rows with several faults fix the order:
    // name and price, then the pack, then the sizes. An empty message means that the state can be
    // saved.
    void revisionesEnOrden_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<double>("precio");
        QTest::addColumn<QString>("unidades");
        QTest::addColumn<double>("bulto");
        QTest::addColumn<bool>("conTallas");
        QTest::addColumn<QString>("mensaje");
        // Everything fails at once: a name of blanks, no price, a pack of 12 without a price and
        // sizes switched on with none listed. The name and price message has to win, and the blank
        // name counts as missing.
        QTest::newRow("todo mal") << " " << 0.0 << "12" << 0.0 << true << "Completa al menos el nombre y el precio.";
        QTest::newRow("sin precio") << "Gorra" << 0.0 << "" << 0.0 << false
                                    << "Completa al menos el nombre y el precio.";
        // The sizes are wrong too, but the pack is checked before them.
        QTest::newRow("bulto sin precio") << "Gorra" << 5.0 << "12" << 0.0 << true << "Escribe el precio del bulto.";
        // A pack of one unit is no pack, so its missing price is not asked for.
        QTest::newRow("una unidad no es bulto") << "Gorra" << 5.0 << "1" << 0.0 << false << "";
        // Common number parsers accept "inf" as infinity. Here it has to count as text that does
        // not read, not as a huge pack.
        QTest::newRow("bulto ilegible") << "Gorra" << 5.0 << "inf" << 0.0 << false
                                        << "Revisa las unidades por bulto: solo números.";
        // The comma is the decimal mark, so two and a half units are more than one and, with a
        // price, make a valid pack.
        QTest::newRow("bulto de 2,5") << "Gorra" << 5.0 << "2,5" << 10.0 << false << "";
        QTest::newRow("bulto de miles") << "Gorra" << 5.0 << "1.000" << 30.0 << false << "";
        // The pack is complete this time, so the check gets as far as the sizes.
        QTest::newRow("tallas vacias") << "Gorra" << 5.0 << "12" << 30.0 << true << "Agrega al menos una talla.";
        QTest::newRow("bien") << "Gorra" << 5.0 << "" << 0.0 << false << "";
    }
    void revisionesEnOrden()
    {
        QFETCH(QString, nombre);
        QFETCH(double, precio);
        QFETCH(QString, unidades);
        QFETCH(double, bulto);
        QFETCH(bool, conTallas);
        // The cost is a fixed 1 because no row depends on it; the fields the checks look at are
        // filled from the row below.
        producto_editor::Estado e = estado(1, precio);
        e.nombre = nombre;
        e.unidadesBulto = unidades;
        e.bulto = formatearMonto(bulto);
        e.conTallas = conTallas;
        QTEST(producto_editor::revisar(e).value_or(QString()), "mensaje");
    }

    void tallas()
    {
        producto_editor::Estado e = estado(1, 2);
        // The typed list is split at commas, each piece is trimmed and put in capitals, and the
        // empty piece between the two commas is skipped: S, M and XL remain.
        QCOMPARE(producto_editor::agregarTallas(e, QStringLiteral("s, m ,, xl")), std::nullopt);
        // The preset is added twice. The first time only the sizes not yet listed go in, at the
        // end and in the preset's order (XS, L, XXL); the second time nothing is new, so there are
        // no duplicates.
        producto_editor::agregarPreset(e, producto_editor::presets()[0]);
        producto_editor::agregarPreset(e, producto_editor::presets()[0]);
        QStringList tallas;
        for (const auto& [talla, cantidad] : e.tallas)
            tallas << talla + u'=' + cantidad;
        QCOMPARE(tallas, (QStringList{"S=0", "M=0", "XL=0", "XS=0", "L=0", "XXL=0"}));
        QVERIFY(e.conTallas);
        // A size with the line keys' separator is refused whole.
        QCOMPARE(producto_editor::agregarTallas(e, QStringLiteral("28, 30|32")),
                 std::optional<QString>(QStringLiteral("Una talla no puede llevar el signo \"|\".")));
        // Still the six from before: the valid 28 in front of the refused piece was not added
        // either.
        QCOMPARE(e.tallas.size(), std::size_t(6));
        QCOMPARE(producto_editor::presets()[1].tallas.size(), 11);
        // Walks over a copy, because quitarTalla erases from the very list being read and would
        // invalidate the loop's iterators and references. Removing the last size switches the
        // sizes off.
        for (const auto& [talla, _] : std::vector(e.tallas))
            producto_editor::quitarTalla(e, talla);
        QVERIFY(!e.conTallas);
    }

    void valoresIniciales()
    {
        Tienda t;
        // With the fixture's own product this makes 24 in the store, and the suggested code for
        // the next one is expected to be TD-1025. The blank products go behind it, so front() is
        // still the fixture's.
        for (int i = 0; i < 23; ++i)
            t.store.productos.push_back(std::make_shared<Producto>());
        t.store.categorias.clear();
        t.store.proveedores.clear();
        // A null product means a new one. This call also writes to the store: with no category or
        // supplier to choose from, it creates one of each and selects them, so the form never
        // opens with an empty choice.
        const producto_editor::Estado nuevo = producto_editor::estadoInicial(t.store, nullptr);
        QCOMPARE(nuevo.sku, QStringLiteral("TD-1025"));
        QCOMPARE((QStringList{nuevo.costo, nuevo.precio, nuevo.stock, nuevo.min, nuevo.moneda, nuevo.unidad}),
                 (QStringList{"0,00", "0,00", "0", "10", "USD", "und"}));
        QCOMPARE(t.store.categorias.size(), std::size_t(1));
        QCOMPARE(t.store.categorias.front()->nombre, QStringLiteral("General"));
        QCOMPARE(nuevo.cat, t.store.categorias.front()->id);
        QCOMPARE(t.store.proveedores.front()->nombre, QStringLiteral("Sin proveedor"));
        QCOMPARE(nuevo.prov, t.store.proveedores.front()->id);
        // The id exists before the save.
        QVERIFY(!nuevo.id.isEmpty());
        // A preselected supplier makes none.
        t.store.proveedores.clear();
        // The given supplier id is taken as it is, although the store has no supplier at all at
        // this moment.
        QCOMPARE(producto_editor::estadoInicial(t.store, nullptr, QStringLiteral("v7")).prov, QStringLiteral("v7"));
        QVERIFY(t.store.proveedores.empty());

        // The front product is the fixture's. Its category and supplier lists were emptied above,
        // which does not matter for the fields checked here.
        const producto_editor::Estado viejo = producto_editor::estadoInicial(t.store, t.store.productos.front().get());
        QCOMPARE(viejo.unidad, QStringLiteral("und")); // "raro" is none of the eleven
        // Zero units per pack and zero in transit are shown as empty fields, not as "0".
        QCOMPARE(viejo.unidadesBulto, QString());
        QCOMPARE(viejo.transito, QString());
        QVERIFY(viejo.conTallas);
        // A size already stored with the product has its quantity locked in the form, and it can
        // be removed only when that quantity is 0: M holds 4 and stays, S holds 0 and may go. XL
        // is not stored, so it is free to edit.
        QVERIFY(!producto_editor::tallaEditable(viejo, QStringLiteral("M")));
        QVERIFY(!producto_editor::tallaQuitable(viejo, QStringLiteral("M")));
        QVERIFY(producto_editor::tallaQuitable(viejo, QStringLiteral("S")));
        QVERIFY(producto_editor::tallaEditable(viejo, QStringLiteral("XL")));
    }

    // Removing a size fills the cells after it again: each field then shows, edits and is named by the size
    // it stands for now, with that size's lock and "Quitar", and no cell is left behind.
    void quitarUnaTalla_data()
    {
        // False opens a new product with sizes S, M and L holding 1, 2 and 3. True opens the
        // fixture's product, which already has M and S, and adds L with 3.
        QTest::addColumn<bool>("guardado");
        QTest::addColumn<QString>("quitar");
        // One text per cell left, in order: the label, the field's object name, its text, then the
        // name of the remove button if it shows, or "fija" if the field is locked.
        QTest::addColumn<QStringList>("quedan");
        QTest::newRow("la del medio") << false << "M"
                                      << QStringList{"Talla S: talla_S=1 quitar_S", "Talla L: talla_L=3 quitar_L"};
        QTest::newRow("la primera") << false << "S"
                                    << QStringList{"Talla M: talla_M=2 quitar_M", "Talla L: talla_L=3 quitar_L"};
        QTest::newRow("la última") << false << "L"
                                   << QStringList{"Talla S: talla_S=1 quitar_S", "Talla M: talla_M=2 quitar_M"};
        // The product keeps M (4, fixed, not removable) and S (0, fixed); the new L takes S's cell.
        QTest::newRow("una nueva en el lugar de una guardada")
            << true << "S" << QStringList{"Talla M: talla_M=4 fija", "Talla L: talla_L=3 quitar_L"};
    }
    void quitarUnaTalla()
    {
        QFETCH(bool, guardado);
        QFETCH(QString, quitar);
        Tienda t;
        auto v = ventanaDeFormulario(1280);
        // The coroutine runs up to the open form before it returns, so the form can be looked up
        // right away. The task has to be kept, as it carries the result of the form.
        auto tarea = editarProducto(v.get(), t.store, t.tasa, NegocioImagenes{},
                                    guardado ? t.store.productos.front() : nullptr);
        auto* form = v->findChild<EditorProducto*>();
        // A new product starts without sizes, so the switch is turned on to get the size entry.
        // The stored product has sizes and opens with it on.
        if (!guardado)
            form->findChild<TInterruptor*>(QStringLiteral("conTallas"))->click();
        auto* otra = form->findChild<QLineEdit*>(QStringLiteral("otraTalla"));
        QTest::keyClicks(otra, guardado ? QStringLiteral("L") : QStringLiteral("S, M, L"));
        // Return is what adds the typed sizes; until then they are only text in the entry.
        QTest::keyClick(otra, Qt::Key_Return);
        const QStringList nuevas = guardado ? QStringList{"L"} : QStringList{"S", "M", "L"};
        for (const QString& talla : nuevas) {
            auto* campo = form->findChild<QLineEdit*>(QStringLiteral("talla_") + talla);
            QVERIFY(campo);
            // The field already shows a quantity, and typing would add to it.
            campo->clear();
            // The position gives the number: S, M, L get 0 + 1, 1 + 1 and 2 + 1, while the single
            // L of the stored product gets 0 + 3. Each size has a number of its own, so a value
            // shown in the wrong cell is noticed.
            QTest::keyClicks(campo, QString::number(nuevas.indexOf(talla) + (guardado ? 3 : 1)));
        }
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("quitar_") + quitar), Qt::LeftButton);
        // The rows that went are deleted and the new ones shown on the next turn.
        QCoreApplication::sendPostedEvents();
        // Deferred deletions are asked for by their event type, since a test function runs outside
        // any event loop turn that would carry them out. Otherwise the discarded cells would still
        // be found below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const QList<CeldaTalla*> celdas = form->findChildren<CeldaTalla*>();
        QStringList vistas;
        for (const CeldaTalla* c : celdas) {
            // Visibility is asked relative to the form, so it does not depend on the state of the
            // window around it.
            QVERIFY(c->isVisibleTo(form));
            // Only a direct child counts as the cell's own remove button; buttons nested deeper in
            // the field are left out.
            const auto* boton = c->findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
            vistas << c->findChild<CampoEtiquetado*>()->etiqueta()->texto() + QStringLiteral(": ")
                          + c->campo()->objectName() + u'=' + c->campo()->text()
                          + (boton->isVisibleTo(c) ? u' ' + boton->objectName() : QString())
                          + (c->campo()->isEnabled() ? QString() : QStringLiteral(" fija"));
        }
        QTEST(vistas, "quedan");
        // A reused cell has to rename its field too. A leftover name would make a lookup by size
        // reach the wrong one.
        QVERIFY(!form->findChild<QLineEdit*>(QStringLiteral("talla_") + quitar));

        // Typing in a field that stayed reaches its own size.
        for (const CeldaTalla* c : celdas)
            if (c->campo()->isEnabled())
                QTest::keyClicks(c->campo(), QStringLiteral("0"));
        // The zero typed at the end turns a 1 into 10. The form's state is read after that, to see
        // whether each edit went to the size that the cell shows now and not to the one it showed
        // before.
        QStringList estado;
        for (const auto& [talla, texto] : form->estado().tallas)
            estado << talla + u'=' + texto;
        QStringList esperado;
        // Built from the cells themselves, so the order of the sizes is compared along with their
        // texts.
        for (const CeldaTalla* c : celdas)
            esperado << c->talla() + u'=' + c->campo()->text();
        QCOMPARE(estado, esperado);
    }

    void guardarNuevoConTallas()
    {
        Tienda t;
        producto_editor::Estado e = producto_editor::estadoInicial(t.store, nullptr);
        // The blanks around the name are there to be trimmed by the save.
        e.nombre = QStringLiteral("  Gorra  ");
        e.precio = formatearMonto(9);
        e.oferta = formatearMonto(0);
        // One unit is no pack, so the price of 50 typed with it has to be dropped by the save as
        // well.
        e.unidadesBulto = QStringLiteral("1");
        e.bulto = formatearMonto(50);
        // Parsers often accept "nan" as a number, and a value like that would spoil every sum made
        // with it.
        e.transito = QStringLiteral("nan");
        producto_editor::agregarTallas(e, QStringLiteral("m,l"));
        e.tallas[0].second = QStringLiteral("3");
        e.tallas[1].second = QStringLiteral("2");
        // With sizes on, the total is the sum of their quantities, 3 + 2 = 5, and the plain stock
        // field is not used.
        QCOMPARE(producto_editor::stockTotal(e), QStringLiteral("5 und"));
        // A number that does not read is said, never saved as 0.
        QCOMPARE(producto_editor::revisar(e), QStringLiteral("Revisa la mercancía en tránsito: solo números."));
        e.transito = QString();
        QCOMPARE(producto_editor::revisar(e), std::nullopt);
        const auto p = producto_editor::guardar(t.store, e);
        // A new product is appended to the store, and the returned pointer is that same object,
        // not a copy.
        QCOMPARE(t.store.productos.back(), p);
        QCOMPARE(p->nombre, QStringLiteral("Gorra"));
        QCOMPARE(p->stock, 5.0);
        // The units go back to 0 and the pack price to none. Offer and wholesale prices left at
        // zero are also stored as none, so a missing price is never mistaken for a price of 0.
        QCOMPARE(p->unidadesBulto, 0.0);
        QCOMPARE(p->bultoBase, std::nullopt);
        QCOMPARE(p->ofertaBase, std::nullopt);
        QCOMPARE(p->mayorBase, std::nullopt);
        QCOMPARE(p->transito, 0.0); // left empty: nothing in transit
        QCOMPARE(p->min, 10.0);
        QVERIFY(p->activo);
        // The save itself records no stock movement, even though the product starts with 5 units.
        QVERIFY(t.store.movimientos.empty());
    }

    void guardarExistente()
    {
        Tienda t;
        const auto p = t.store.productos.front();
        producto_editor::Estado e = producto_editor::estadoInicial(t.store, p.get());
        producto_editor::agregarTallas(e, QStringLiteral("xl"));
        e.tallas.back().second = QStringLiteral("2");
        // Editing a product must not change stock that is already counted. The total is therefore
        // the stored 4 plus the 2 of the new XL, 6, and not 101.
        e.tallas[0].second = QStringLiteral("99"); // M is stored: its field does not count
        // The product is updated in place, so whoever holds the pointer sees the change.
        QCOMPARE(producto_editor::guardar(t.store, e), p);
        QCOMPARE(p->stock, 6.0);
        QCOMPARE(p->tallas.nombres(), (QList<QString>{"M", "S", "XL"}));
        QVERIFY(t.store.movimientos.empty());

        // A fresh state is needed, since the first one does not know that XL is now a stored size.
        producto_editor::Estado e2 = producto_editor::estadoInicial(t.store, p.get());
        producto_editor::ponerConTallas(e2, false);
        QCOMPARE(e2.tallas.size(), std::size_t(3)); // kept in the form of an existing product
        // Typed into the plain stock field once the sizes are off. It is ignored for a stored
        // product: the sizes go away, but their total of 6 stays as the stock.
        e2.stock = QStringLiteral("100");
        producto_editor::guardar(t.store, e2);
        QVERIFY(p->tallas.empty());
        QCOMPARE(p->stock, 6.0);
    }

    void formularioGuarda()
    {
        Tienda t;
        // The rate has to be set before the form is used, as the hint and the currency switch are
        // calculated with it: 2,50 x 40 = 100,00.
        t.tasa.setValor(40);
        auto v = ventanaDeFormulario(1280);
        auto tarea = editarProducto(v.get(), t.store, t.tasa, NegocioImagenes{}, nullptr);
        auto* form = v->findChild<EditorProducto*>();
        QVERIFY(form);
        QCOMPARE(v->findChild<Formulario*>()->titulo(), QStringLiteral("Nuevo producto"));
        // Saving the empty form only raises the toast. The form stays open, and the rest of the
        // test goes on in it.
        QTest::mouseClick(botonDelFormulario(form, QStringLiteral("formAccion")), Qt::LeftButton);
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Completa al menos el nombre y el precio."));
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("nombre")), QStringLiteral("Gorra"));
        auto* precio = form->findChild<CampoMonto*>(QStringLiteral("precio"));
        QTest::keyClicks(precio, QStringLiteral("250"));
        QCOMPARE(precio->text(), QStringLiteral("2,50"));
        QCOMPARE(form->findChild<TEtiqueta*>(QStringLiteral("pista_precio"))->texto(), QStringLiteral("≈ Bs 100,00"));
        // Switching the currency converts the amount already typed and changes the prefix of the
        // field along with it.
        form->elegirMoneda(QStringLiteral("VES"));
        QCOMPARE(precio->text(), QStringLiteral("100,00"));
        QCOMPARE(precio->prefijo(), QStringLiteral("Bs "));
        QVERIFY(form->findChild<TEtiqueta*>(QStringLiteral("notaMoneda"))->isVisible());
        // The stock field of a new product starts at "0", so adding ",5" gives "0,5", which is
        // read as a half.
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("stockInicial")), QStringLiteral(",5"));
        QTest::mouseClick(botonDelFormulario(form, QStringLiteral("formAccion")), Qt::LeftButton);
        // The save finishes within the click, with no wait in between, so the task is done as soon
        // as the event has been handled.
        QVERIFY(tarea.isReady());
        const auto p = QCoro::waitFor(tarea);
        QVERIFY(p);
        QCOMPARE(p->moneda, QStringLiteral("VES"));
        // The price is stored in the currency of the product, 100 bolívares, and not turned back
        // into dollars.
        QCOMPARE(p->precioBase, 100.0);
        QCOMPARE(p->stock, 0.5);
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Producto creado"));
    }

    // The stock and the price typed key by key: the stock as the shop writes numbers, the price as a cash
    // register takes money (digits fill the cents from the right). What is stored, or the toast.
    void numerosDelFormulario_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("stock"); // -1: nothing stored
        QTest::addColumn<double>("precio");
        QTest::addColumn<QString>("toast");
        // The same keys mean different things in each field: the stock reads the dot as a
        // thousands mark, 9000, while the price takes just the digits, 9000 cents, which is 90,00.
        QTest::newRow("9.000") << "9.000" << 9000.0 << 90.0 << "Producto creado";
        QTest::newRow("12,5") << "12,5" << 12.5 << 1.25 << "Producto creado";
        // Both marks together: 1234,5 in stock, and the digits 12345 as cents, 123,45, in the
        // price.
        QTest::newRow("1.234,5") << "1.234,5" << 1234.5 << 123.45 << "Producto creado";
        // Letters leave the price at zero, and the name and price check comes before the one on
        // the stock, so that is the message shown.
        QTest::newRow("abc") << "abc" << -1.0 << 0.0 << "Completa al menos el nombre y el precio.";
        QTest::newRow("vacío") << "" << -1.0 << 0.0 << "Completa al menos el nombre y el precio.";
        // A dot followed by a single digit is no thousands group, so the stock is refused instead
        // of guessed as 12,5 or 125. The price still gets 125 cents, which lets the check reach
        // the stock.
        QTest::newRow("12.5")
            << "12.5" << -1.0 << 1.25
            << "Revisa el stock inicial: usa el punto para los miles (9.000) y la coma para los decimales (12,5).";
    }
    void numerosDelFormulario()
    {
        QFETCH(QString, texto);
        QFETCH(double, stock);
        QFETCH(double, precio);
        Tienda t;
        auto v = ventanaDeFormulario(1280);
        auto tarea = editarProducto(v.get(), t.store, t.tasa, NegocioImagenes{}, nullptr);
        auto* form = v->findChild<EditorProducto*>();
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("nombre")), QStringLiteral("Gorra"));
        auto* linea = form->findChild<QLineEdit*>(QStringLiteral("stockInicial"));
        // Takes away the starting "0", so that the field holds exactly the text of the row.
        linea->clear();
        QTest::keyClicks(linea, texto);
        QTest::keyClicks(form->findChild<CampoMonto*>(QStringLiteral("precio")), texto);
        QTest::mouseClick(botonDelFormulario(form, QStringLiteral("formAccion")), Qt::LeftButton);
        QTEST(toastVisible(v.get()), "toast");
        // A refused save leaves the task pending and the store with just the fixture's product.
        // The form is still open here, so it is closed before the test returns.
        if (stock < 0) {
            QVERIFY(!tarea.isReady());
            QCOMPARE(t.store.productos.size(), std::size_t(1));
            cerrarDialogos(v.get());
            return;
        }
        QVERIFY(tarea.isReady());
        const auto p = QCoro::waitFor(tarea);
        QVERIFY(p);
        QCOMPARE(p->stock, stock);
        QCOMPARE(p->precioBase, precio);
    }

    // A sack of 2,5 kg: the units per pack read decimals the shop's way. Typed into a new product it is
    // saved; a product stored with it opens showing it and saves a change of its price alone.
    void bultoConDecimales()
    {
        Tienda t;
        auto v = ventanaDeFormulario(1280);
        auto tarea = editarProducto(v.get(), t.store, t.tasa, NegocioImagenes{}, nullptr);
        EditorProducto* form = conNombreYPrecio(v.get(), QStringLiteral("Abono"), QStringLiteral("200"));
        // Entering more than one unit makes the pack price compulsory, which is why it is typed
        // further down: 450 cents, 4,50.
        auto* unidades = form->findChild<QLineEdit*>(QStringLiteral("unidadesBulto"));
        QTest::keyClicks(unidades, QStringLiteral("2,5"));
        QCOMPARE(unidades->text(), QStringLiteral("2,5"));
        // The labelled field is the direct parent of the line and holds the error text. Empty
        // means that neither the comma nor the digit after it was refused.
        QCOMPARE(qobject_cast<CampoEtiquetado*>(unidades->parentWidget())->error(), QString());
        QTest::keyClicks(form->findChild<CampoMonto*>(QStringLiteral("bulto")), QStringLiteral("450"));
        QTest::mouseClick(botonDelFormulario(form, QStringLiteral("formAccion")), Qt::LeftButton);
        QVERIFY(tarea.isReady());
        const auto nuevo = QCoro::waitFor(tarea);
        QVERIFY(nuevo);
        QCOMPARE(nuevo->unidadesBulto, 2.5);
        QCOMPARE(nuevo->bultoBase, std::optional<double>(4.5));

        // The first form is closed but still waiting to be deleted. It has to go now, or the
        // search for the second form could find it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto tarea2 = editarProducto(v.get(), t.store, t.tasa, NegocioImagenes{}, nuevo);
        auto* form2 = v->findChild<EditorProducto*>();
        QCOMPARE(form2->findChild<QLineEdit*>(QStringLiteral("unidadesBulto"))->text(), QStringLiteral("2,5"));
        auto* precio = form2->findChild<CampoMonto*>(QStringLiteral("precio"));
        // With everything selected, the new digits replace the old price; without that they would
        // be appended to it.
        precio->selectAll();
        QTest::keyClicks(precio, QStringLiteral("210"));
        QTest::mouseClick(botonDelFormulario(form2, QStringLiteral("formAccion")), Qt::LeftButton);
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Cambios guardados"));
        QVERIFY(tarea2.isReady());
        QCOMPARE(nuevo->precioBase, 2.1);
        // The units were not touched: they went from 2.5 to the text "2,5" and back without losing
        // the decimals.
        QCOMPARE(nuevo->unidadesBulto, 2.5);
    }

    // Bad numbers typed into the stock fields: refused as they are typed, the reason under the field, and
    // only what the field shows is stored.
    void numerosQueNoSignificanNada_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<QString>("motivo");
        // Each key is judged alone: 1 is taken, e is refused and 5 is taken, so 15 remains and not
        // 100000.
        QTest::newRow("stock con exponente") << "stockInicial"
                                             << "1e5"
                                             << "15"
                                             << "Solo números";
        // The minus sign is refused by itself and the digit after it is accepted, so the field
        // ends up with the positive number.
        QTest::newRow("minimo negativo") << "min"
                                         << "-3"
                                         << "3"
                                         << "No puede ser negativo";
        QTest::newRow("transito negativo") << "transito"
                                           << "-2"
                                           << "2"
                                           << "No puede ser negativo";
        // The first nine digits stay and the five after them are refused, one by one.
        QTest::newRow("talla de 14 cifras") << "talla_XL"
                                            << "12345678901234"
                                            << "123456789"
                                            << "Máximo 9 cifras";
        QTest::newRow("talla negativa") << "talla_XL"
                                        << "-3"
                                        << "3"
                                        << "No puede ser negativo";
        QTest::newRow("bulto negativo") << "unidadesBulto"
                                        << "-12"
                                        << "12"
                                        << "No puede ser negativo";
    }
    void numerosQueNoSignificanNada()
    {
        QFETCH(QString, campo);
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        Tienda t;
        auto v = ventanaDeFormulario(1280);
        auto tarea = editarProducto(v.get(), t.store, t.tasa, NegocioImagenes{}, nullptr);
        EditorProducto* form = conNombreYPrecio(v.get(), QStringLiteral("Gorra"), QStringLiteral("250"));
        // The field of a size does not exist until the size is added, so the XL has to be created
        // before it can be looked up.
        if (campo.startsWith(QStringLiteral("talla_"))) {
            form->findChild<TInterruptor*>(QStringLiteral("conTallas"))->click();
            auto* otra = form->findChild<QLineEdit*>(QStringLiteral("otraTalla"));
            QTest::keyClicks(otra, QStringLiteral("XL"));
            QTest::keyClick(otra, Qt::Key_Return);
        }
        // Twelve units make a pack, and a pack without a price would stop the save.
        if (campo == QLatin1String("unidadesBulto"))
            QTest::keyClicks(form->findChild<CampoMonto*>(QStringLiteral("bulto")), QStringLiteral("5000"));
        auto* linea = form->findChild<QLineEdit*>(campo);
        QVERIFY(linea);
        auto* etiquetado = qobject_cast<CampoEtiquetado*>(linea->parentWidget());
        QVERIFY(etiquetado);
        // The message shows the moment a key is refused; a later key the rule takes clears it.
        linea->clear();
        // Keeps the first message seen. Looking only at the end would miss it: in "-3" the error
        // shown for the sign is gone once the 3 is accepted.
        QString visto;
        for (const QChar c : tecleado) {
            QTest::keyClicks(linea, QString(c));
            if (visto.isEmpty())
                visto = etiquetado->error();
        }
        QCOMPARE(linea->text(), queda);
        QTEST(visto, "motivo");
        QTest::mouseClick(botonDelFormulario(form, QStringLiteral("formAccion")), Qt::LeftButton);
        // The refused keys never reached the field, so what is left is valid and the save goes
        // through.
        QVERIFY(tarea.isReady());
        const auto p = QCoro::waitFor(tarea);
        QVERIFY(p);
        // The expected texts are bare digits without thousands or decimal marks, so the plain
        // conversion reads them correctly.
        const double esperado = queda.toDouble();
        // Each field has its own place in the product. The stock and the size rows share the last
        // case, because the stock of a product whose only size is XL is the quantity of that size.
        if (campo == QLatin1String("min"))
            QCOMPARE(p->min, esperado);
        else if (campo == QLatin1String("transito"))
            QCOMPARE(p->transito, esperado);
        else if (campo == QLatin1String("unidadesBulto"))
            QCOMPARE(p->unidadesBulto, esperado);
        else
            QCOMPARE(p->stock, esperado);
        QVERIFY(p->stock >= 0 && p->min >= 0 && p->transito >= 0);
    }

    void fotoAbandonada()
    {
        Tienda t;
        auto v = ventanaDeFormulario(1280);
        auto tarea = editarProducto(v.get(), t.store, t.tasa, NegocioImagenes{}, nullptr);
        auto* form = v->findChild<EditorProducto*>();
        // Waits for the whole pick. When it returns, the picture is already a file on disk and the
        // form's state has its path, long before anything is saved.
        QCoro::waitFor(form->elegirFoto());
        const QString primera = form->estado().foto;
        QVERIFY(QFile::exists(primera));
        QTest::qWait(2); // the next picture's name carries another millisecond
        QCoro::waitFor(form->elegirFoto());
        const QString segunda = form->estado().foto;
        QVERIFY(segunda != primera);
        // The deletion may take a few turns of the event loop, so the check is repeated until it
        // holds or times out.
        QTRY_VERIFY(!QFile::exists(primera)); // replaced within the form: gone at once
        QVERIFY(QFile::exists(segunda));
        QTest::mouseClick(botonDelFormulario(form, QStringLiteral("formCancelar")), Qt::LeftButton);
        QVERIFY(tarea.isReady());
        // A cancelled form ends its task with a null product, which is how the caller tells it
        // from a save.
        QCOMPARE(QCoro::waitFor(tarea), nullptr);
        QTRY_VERIFY(!QFile::exists(segunda));
        QCOMPARE(t.store.productos.size(), std::size_t(1));
    }

    void fotoReemplazada()
    {
        Tienda t;
        const auto p = t.store.productos.front();
        // A photo that existed before the form opened. Until the save, the form may not delete it,
        // unlike the pictures picked while it is open.
        p->imagen = fotoLocal(QStringLiteral("p1-1.webp"));
        auto v = ventanaDeFormulario(1280);
        auto tarea = editarProducto(v.get(), t.store, t.tasa, NegocioImagenes{}, p);
        auto* form = v->findChild<EditorProducto*>();
        QCOMPARE(form->findChild<QPushButton*>(QStringLiteral("botonFoto"))->text(), QStringLiteral("Cambiar"));
        QCoro::waitFor(form->elegirFoto());
        const QString nueva = form->estado().foto;
        QVERIFY(QFile::exists(p->imagen)); // the stored one stays until the save
        QTest::mouseClick(botonDelFormulario(form, QStringLiteral("formAccion")), Qt::LeftButton);
        QVERIFY(tarea.isReady());
        // The old path is written out again because the save has already changed the product's
        // image to the new one.
        const QString vieja = Imagenes::carpetaLocal() + QStringLiteral("/productos/p1-1.webp");
        QCOMPARE(p->imagen, nueva);
        QTRY_VERIFY(!QFile::exists(vieja));
        QVERIFY(QFile::exists(nueva));
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Cambios guardados"));
    }

    void fotoConservada()
    {
        Tienda t;
        const auto p = t.store.productos.front();
        p->imagen = fotoLocal(QStringLiteral("p1-1.webp"));
        auto v = ventanaDeFormulario(1280);
        {
            // "Quitar" and cancel: the stored photo is the product's still.
            auto tarea = editarProducto(v.get(), t.store, t.tasa, NegocioImagenes{}, p);
            auto* form = v->findChild<EditorProducto*>();
            // Removing the photo only empties the path in the form's state. The file and the
            // product are untouched until a save.
            form->quitarFoto();
            QCOMPARE(form->estado().foto, QString());
            QTest::mouseClick(botonDelFormulario(form, QStringLiteral("formCancelar")), Qt::LeftButton);
            QVERIFY(tarea.isReady());
        }
        // Deletes the closed form before the next one opens in the same window, so that the lookup
        // below finds the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QVERIFY(QFile::exists(p->imagen));
        {
            // The second round saves without touching the photo. The path is the same before and
            // after, so the save must not take the file for a replaced one.
            auto tarea = editarProducto(v.get(), t.store, t.tasa, NegocioImagenes{}, p);
            auto* form = v->findChild<EditorProducto*>();
            QTest::mouseClick(botonDelFormulario(form, QStringLiteral("formAccion")), Qt::LeftButton);
            QVERIFY(tarea.isReady());
        }
        // Gives a deletion that might have been queued its turn; checking at once could pass
        // before the file goes.
        QCoreApplication::processEvents();
        QVERIFY(QFile::exists(p->imagen));
    }

    void fotoQueLlegaTarde()
    {
        Tienda t;
        Portero listo;
        // Set before the pick begins, because the picker reads it as soon as it is asked for the
        // source.
        SelectorLento::listo = &listo;
        instalarSelectorImagen([](QWidget*) { return std::make_unique<SelectorLento>(); });
        auto v = ventanaDeFormulario(1280);
        auto tarea = editarProducto(v.get(), t.store, t.tasa, NegocioImagenes{}, nullptr);
        auto* form = v->findChild<EditorProducto*>();
        // Returns at the picker's wait with the pick unfinished, so the busy state of the form can
        // be looked at in between. The task is kept to learn later that it ended.
        auto eleccion = form->elegirFoto();
        QVERIFY(form->fotoOcupada());
        QVERIFY(!form->findChild<QPushButton*>(QStringLiteral("botonFoto"))->isEnabled());
        QVERIFY(form->findChild<QWidget*>(QStringLiteral("fotoOcupada"))->isVisible());
        QTest::mouseClick(botonDelFormulario(form, QStringLiteral("formCancelar")), Qt::LeftButton);
        QVERIFY(tarea.isReady());
        // Destroys the form while the pick is still suspended. When the coroutine resumes, it can
        // no longer count on the form being there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Q_EMIT listo.abrir();
        // The pick has to run to its end without the form, neither hanging nor touching the
        // deleted widget.
        QTRY_VERIFY(eleccion.isReady());
        // Stored after the form closed: it belongs to nothing and goes.
        const QDir carpeta(Imagenes::carpetaLocal() + QStringLiteral("/productos"));
        QTRY_COMPARE(carpeta.entryList(QDir::Files), QStringList());
        instalarSelectorImagen([](QWidget*) { return std::make_unique<SelectorPrueba>(); });
    }

    // The desktop's own pickers: "Agregar foto", "Elegir de la galería", a file selected in the real file
    // dialog and "Open" (or the dialog dismissed). The picture reaches the form and the photo buttons come
    // back.
    void fotoDeLaGaleria_data()
    {
        QTest::addColumn<bool>("aceptar");
        QTest::newRow("elegida") << true;
        QTest::newRow("cancelada") << false;
    }
    void fotoDeLaGaleria()
    {
        QFETCH(bool, aceptar);
        Tienda t;
        // An empty factory takes the test picker away and leaves the application's own pickers in
        // charge.
        instalarSelectorImagen({});
        QTemporaryDir carpeta;
        const QString archivo = carpeta.filePath(QStringLiteral("franela.png"));
        {
            // The inner block closes the file, so the dialog finds it complete on disk.
            QFile f(archivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(imagenLisa(32, 32));
        }
        auto v = ventanaDeFormulario(1280);
        auto tarea = editarProducto(v.get(), t.store, t.tasa, NegocioImagenes{}, nullptr);
        auto* form = v->findChild<EditorProducto*>();
        auto* botonFoto = form->findChild<QPushButton*>(QStringLiteral("botonFoto"));
        QTest::mouseClick(botonFoto, Qt::LeftButton);
        QPushButton* galeria = nullptr;
        // The choice of source may appear on a later turn, so the lookup is repeated. The extra
        // parentheses hold an assignment: the pointer found is kept and tested at once.
        QTRY_VERIFY((galeria = v->findChild<QPushButton*>(QStringLiteral("origenGaleria"))));
        QTest::mouseClick(galeria, Qt::LeftButton);
        QFileDialog* dialogo = nullptr;
        // Being created is not enough: the dialog has to be showing before it gets clicks or keys.
        QTRY_VERIFY((dialogo = v->findChild<QFileDialog*>()) && dialogo->isVisible());
        QVERIFY(form->fotoOcupada());
        if (aceptar) {
            // The file selected in its folder, then "Open".
            dialogo->setDirectory(carpeta.path());
            dialogo->selectFile(archivo);
            auto* botones = dialogo->findChild<QDialogButtonBox*>();
            QVERIFY(botones);
            QPushButton* abrir = botones->button(QDialogButtonBox::Open);
            QVERIFY(abrir);
            // The button is enabled only after the dialog has taken in the selection, and a click
            // on a disabled button would do nothing.
            QTRY_VERIFY(abrir->isEnabled());
            QTest::mouseClick(abrir, Qt::LeftButton);
        } else {
            QTest::keyClick(dialogo, Qt::Key_Escape);
        }
        // The busy state has to end in both rows; a dismissed dialog must not leave the form
        // locked.
        QTRY_VERIFY(!form->fotoOcupada());
        QVERIFY(botonFoto->isEnabled());
        // One comparison for both rows: a photo is in the state exactly when the dialog was
        // accepted.
        QCOMPARE(!form->estado().foto.isEmpty(), aceptar);
        if (aceptar)
            QVERIFY(QFile::exists(form->estado().foto));
        QTRY_VERIFY(!v->findChild<QFileDialog*>());
        cerrarDialogos(v.get());
        instalarSelectorImagen([](QWidget*) { return std::make_unique<SelectorPrueba>(); });
    }

    // "Tomar foto" through Qt Multimedia, nothing replaced. This machine has no camera: the picker says
    // so, the photo stays as it was and its buttons come back.
    void fotoDeLaCamara()
    {
        // With a camera the picker would open it and wait for somebody to take the picture, so the
        // failure checked below would never come.
        if (!QMediaDevices::videoInputs().isEmpty())
            QSKIP("este equipo tiene cámara: la toma se prueba a mano");
        // The camera is a module of its own: the picker below asks it, not a stand-in, for the camera.
        QVERIFY(moduloCamara());
        Tienda t;
        instalarSelectorImagen({});
        auto v = ventanaDeFormulario(1280);
        auto tarea = editarProducto(v.get(), t.store, t.tasa, NegocioImagenes{}, nullptr);
        auto* form = v->findChild<EditorProducto*>();
        // The same way a user goes: the photo button first, then the camera among the sources
        // offered.
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("botonFoto")), Qt::LeftButton);
        QPushButton* camara = nullptr;
        QTRY_VERIFY((camara = v->findChild<QPushButton*>(QStringLiteral("origenCamara"))));
        QTest::mouseClick(camara, Qt::LeftButton);
        // The failure comes back through the same path as a finished pick, so the end of the busy
        // state marks the moment when the toast can be read.
        QTRY_VERIFY(!form->fotoOcupada());
        QCOMPARE(toastVisible(v.get()), QStringLiteral("No se pudo abrir la cámara."));
        QVERIFY(form->estado().foto.isEmpty());
        QVERIFY(form->findChild<QPushButton*>(QStringLiteral("botonFoto"))->isEnabled());
        cerrarDialogos(v.get());
        instalarSelectorImagen([](QWidget*) { return std::make_unique<SelectorPrueba>(); });
    }

    // The rows are the shared ones of the gallery, each with a window width and a theme.
    void galeria_data() { filasDeGaleria(); }
    // Compares nothing: it saves two pictures of the form per row, to be looked at by a person.
    void galeria()
    {
        QFETCH(int, ancho);
        QFETCH(bool, oscuro);
        Tienda t;
        t.tasa.setValor(40);
        // The theme is chosen before the window and the form are built, so they are drawn with it
        // from the start.
        temaOscuro().fijar(oscuro);
        // With a photo, a rate and a product with sizes, the pictures show the form with those
        // parts filled in.
        t.store.productos.front()->imagen = fotoLocal(QStringLiteral("p1-1.webp"));
        auto v = ventanaDeFormulario(ancho, 1000);
        auto tarea = editarProducto(v.get(), t.store, t.tasa, NegocioImagenes{}, t.store.productos.front());
        // One turn of the event loop lets pending layout and paint work happen before the picture
        // is taken.
        QTest::qWait(0);
        guardarImagen(v.get(), QStringLiteral("producto-editor-") + sufijoGaleria(ancho, oscuro));
        // And the foot of the form: sizes, stock, in transit, the buttons.
        auto* scroll = v->findChild<Formulario*>()->findChild<QScrollArea*>();
        // The maximum of the scroll bar is the end of the content, whatever its height at this
        // width.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        guardarImagen(v.get(), QStringLiteral("producto-editor-pie-") + sufijoGaleria(ancho, oscuro));
        cerrarDialogos(v.get());
    }
};

// Supplies the main function that creates the application and runs the tests. The moc output is
// included after it because classes with Q_OBJECT are declared in this source file and not in a
// header.
QTEST_MAIN(TstProductoEditor)
#include "tst_producto_editor.moc"
