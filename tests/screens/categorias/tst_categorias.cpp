// Categories: the colour choices, the card's figures (count, stock value, real margin against the target,
// the bar), the target read from the form, the starting colour of a new category, and the real form's
// saves, blank name, unknown colour and the delete refused while a product (even an inactive one) uses
// the category; pictures of the screen and the form in both themes at two widths.

#include "data/store.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "screens/categorias/categorias_formulario.h"
#include "screens/categorias/categorias_logica.h"
#include "screens/categorias/categorias_screen.h"
#include "vistas_prueba.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/pieza.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The colour is a 64-bit integer because an opaque ARGB value such as 0xFF0B97A9 does not fit a
// signed 32-bit one.
std::shared_ptr<Categoria> categoria(const char* id, const char* nombre, double margen, std::int64_t color)
{
    return registro(Categoria{.id = id, .nombre = nombre, .margen = margen, .color = color});
}

// The id doubles as the name. Cost, price and stock are the inputs of the category figures: margin
// is (price − cost) / price, and stock is valued at cost.
std::shared_ptr<Producto> producto(const char* id, const char* cat, double costo, double precio, double stock,
                                   bool activo = true)
{
    return registro(Producto{.id = id,
                             .nombre = id,
                             .cat = cat,
                             .stock = stock,
                             .activo = activo,
                             .costoBase = costo,
                             .precioBase = precio});
}

// A small shop that each test creates for itself: two categories with products, one without, and
// the store installed for code that asks for the current one. A test declares it before its
// window, so the window and its widgets are destroyed first and never outlive the store they refer
// to.
struct Negocio {
    // Declared before the store, so the environment is ready when the store is built and is torn
    // down after it.
    EntornoPrueba entorno;
    Store store{Store::Semilla::ninguna};

    Negocio()
    {
        // "Ropa" carries the special cases: a target of 0 and a colour that is not among the
        // choices.
        store.categorias = {categoria("c1", "Bebidas", 25, 0xFF0B97A9), categoria("c2", "Limpieza", 25, 0xFF2E8BE6),
                            categoria("c3", "Ropa", 0, 0xFF123456)};
        // Bebidas: margins 30 % and 20 %, stock 70 × 10 + 80 × 5. Ropa: one inactive product at 0.5 %.
        store.productos = {producto("a", "c1", 70, 100, 10), producto("b", "c1", 80, 100, 5),
                           producto("r", "c3", 99.5, 100, 2, false)};
        // What is installed is the address of this member, so a `Negocio` must stay where it was
        // created and not be copied or moved.
        Store::instalar(&store);
    }
    // Looks the category up again on every call, so it gives null once the category has been
    // deleted.
    std::shared_ptr<Categoria> c(const char* id) { return store.categoria(QString::fromUtf8(id)); }
};

// Presses the save button, found by object name. A form must be open under `v`, and `findChild`
// settles on one match, so a closed form still awaiting deletion has to be flushed before another
// is opened.
void pulsarGuardar(QWidget* v)
{
    QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("formAccion")), Qt::LeftButton);
}

} // namespace

// Tests categories from the rules up to the widgets. The first tests call the functions of
// `categorias` with plain values; `tarjetas` then runs them on the `Negocio` shop, and the rest
// drive the real screen and form in a test window. `editarCategoria` opens the form and returns a
// task that becomes ready once the category is saved or deleted and stays pending when the form
// refuses. The tests therefore check the task, the store's list and the number of `cambio` signals
// together. A form left open is closed by the test before its shop goes away.
class TstCategorias : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }
    // Runs after each test function and row, when its local shop and window are already gone.
    void cleanup() { limpiarVistas(); }

    void colores()
    {
        QCOMPARE(categorias::kColores.size(), std::size_t(8));
        // Fixes the order as well as the values, because a new category picks its colour by
        // position.
        QCOMPARE(QColor::fromRgba(QRgb(categorias::kColores[3])).name(), QStringLiteral("#e07a16"));
        // The shift leaves exactly 0xFF only if the colour is opaque and has no bits above the
        // lower 32.
        for (std::int64_t c : categorias::kColores)
            QCOMPARE(c >> 24, std::int64_t(0xFF));
        QCOMPARE(categorias::indiceColor(0xFFD4A017), 7);
        QCOMPARE(categorias::indiceColor(0xFF123456), -1);
        // A colour without its alpha byte is not one of the choices.
        QCOMPARE(categorias::indiceColor(0x0B97A9), -1);
    }

    // The colour follows the number of existing categories and starts again after eight: 3
    // existing give the fourth colour, 8 give the first.
    void colorParaNueva_data()
    {
        QTest::addColumn<int>("existentes");
        QTest::addColumn<qint64>("color");
        QTest::newRow("primera") << 0 << qint64(0xFF0B97A9);
        QTest::newRow("cuarta") << 3 << qint64(0xFFE07A16);
        QTest::newRow("octava") << 7 << qint64(0xFFD4A017);
        QTest::newRow("novena") << 8 << qint64(0xFF0B97A9);
    }
    void colorParaNueva()
    {
        QFETCH(int, existentes);
        // `QTEST` compares the result with the named column of the current row.
        QTEST(qint64(categorias::colorParaNueva(std::size_t(existentes))), "color");
    }

    // Texts as typed and the number read from them. The dot groups thousands and the comma marks
    // decimals.
    void leerObjetivo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<double>>("objetivo"); // none: typed and not a number
        QTest::newRow("coma") << "30,5" << std::optional<double>(30.5);
        // The dot is followed by a full group of three digits, so this is one thousand and not 1.
        QTest::newRow("punto de miles") << "1.000" << std::optional<double>(1000);
        // One digit after the dot is no thousands group, and the text is refused rather than read
        // as 30.5 or 305.
        QTest::newRow("punto decimal") << "30.5" << std::optional<double>();
        QTest::newRow("blancos") << "  40 " << std::optional<double>(40);
        // An empty field means the default target of 25, unlike unreadable text, which gives
        // nothing.
        QTest::newRow("vacio") << "" << std::optional<double>(25);
        QTest::newRow("letras") << "mucho" << std::optional<double>();
        QTest::newRow("infinito") << "inf" << std::optional<double>();
        QTest::newRow("nan") << "nan" << std::optional<double>();
        QTest::newRow("miles al revés") << "1,000.5" << std::optional<double>();
        // Zero is a valid target, distinct from an empty field; a negative one is not.
        QTest::newRow("cero") << "0" << std::optional<double>(0);
        QTest::newRow("negativo") << "-5" << std::optional<double>();
        QTest::newRow("porcentaje") << "30%" << std::optional<double>();
    }
    void leerObjetivo()
    {
        QFETCH(QString, texto);
        QTEST(categorias::leerObjetivo(texto), "objetivo");
    }

    // The target typed key by key as the shop writes numbers: what is stored, or why nothing is.
    void numerosDelFormulario_data()
    {
        QTest::addColumn<QString>("objetivo");
        QTest::addColumn<double>("guardado"); // -1: nothing stored
        QTest::addColumn<QString>("motivo");
        QTest::newRow("9.000") << "9.000" << 9000.0 << "";
        QTest::newRow("12,5") << "12,5" << 12.5 << "";
        QTest::newRow("30,5") << "30,5" << 30.5 << "";
        QTest::newRow("1.234,5") << "1.234,5" << 1234.5 << "";
        // The field lets no letter in, so it is still empty on saving and 25 is stored, while the
        // reason for the refused keys remains on show.
        QTest::newRow("abc: nada entra") << "abc" << 25.0 << "Solo números";
        QTest::newRow("vacío") << "" << 25.0 << "";
        // Each of these characters may be typed, so the error comes only on saving, and nothing is
        // stored.
        QTest::newRow("12.5") << "12.5" << -1.0
                              << "Usa el punto para los miles (9.000) y la coma para los decimales (12,5)";
    }
    // Fills a new category's form, saves it and compares the error and the stored target. The name
    // is set in every row so that a blank one cannot be what stops the save.
    void numerosDelFormulario()
    {
        QFETCH(QString, objetivo);
        QFETCH(double, guardado);
        QFETCH(QString, motivo);
        Negocio n;
        auto v = ventanaDePrueba(1280);
        // A null category opens the form for a new one.
        auto tarea = editarCategoria(v.get(), n.store, nullptr);
        auto* form = v->findChild<FormularioCategoria*>();
        QVERIFY(form);
        form->findChild<QLineEdit*>(QStringLiteral("nombre"))->setText(QStringLiteral("Nueva"));
        // The field starts out with 25, which would otherwise stay in front of the typed text.
        form->campoObjetivo()->clear();
        // Real key presses, not `setText`, so the field's own filter sees each character.
        QTest::keyClicks(form->campoObjetivo(), objetivo);
        pulsarGuardar(v.get());
        CampoEtiquetado* campo = nullptr;
        // The error belongs to the labelled wrapper and not to the line edit, so this looks for
        // the wrapper whose inner widget is, or contains, the target field.
        for (auto* c : form->findChildren<CampoEtiquetado*>())
            if (c->campo()->isAncestorOf(form->campoObjetivo()) || c->campo() == form->campoObjetivo())
                campo = c;
        QVERIFY(campo);
        QCOMPARE(campo->error(), motivo);
        // -1 marks a refusal: the task is still pending, the list keeps its three categories, and
        // the open form has to be closed here before the window and the shop are destroyed.
        if (guardado < 0) {
            QVERIFY(!tarea.isReady());
            QCOMPARE(n.store.categorias.size(), std::size_t(3));
            cerrarDialogos(v.get());
            return;
        }
        // The save finishes within the click itself, with no turn of the event loop to wait for.
        QVERIFY(tarea.isReady());
        QCOMPARE(n.store.categorias.size(), std::size_t(4));
        QCOMPARE(n.store.categorias.back()->margen, guardado);
    }

    // The same value written two ways: the real margin with one decimal, the target with none.
    void textos_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("real");
        QTest::addColumn<QString>("objetivo");
        QTest::newRow("entero") << 25.0 << "25.0%"
                                << "objetivo 25%";
        QTest::newRow("cero") << 0.0 << "0.0%"
                              << "objetivo 0%";
        // Halves go up: the target reads 31 although 30.5 is what is stored and compared.
        QTest::newRow("mitad hacia arriba") << 30.5 << "30.5%"
                                            << "objetivo 31%";
        // 12.25 is exact in binary, and rounding half to even, as `printf` commonly does, would
        // give 12.2; the expected 12.3 rules that out.
        QTest::newRow("decima por redondeo") << 12.25 << "12.3%"
                                             << "objetivo 12%";
        // Rounds to zero and must not be written as "-0.0%".
        QTest::newRow("casi cero negativo") << -0.04 << "0.0%"
                                            << "objetivo 0%";
        QTest::newRow("negativo") << -12.34 << "-12.3%"
                                  << "objetivo -12%";
    }
    void textos()
    {
        QFETCH(double, valor);
        QTEST(categorias::textoMargenReal(valor), "real");
        QTEST(categorias::textoObjetivo(valor), "objetivo");
    }

    // The bar is the real margin over the target, kept between 0 and 1, so 12.5 over 25 gives 0.5
    // and 50 over 25 stays at 1. Reaching the target is a separate comparison, and equality
    // counts.
    void barra_data()
    {
        QTest::addColumn<double>("real");
        QTest::addColumn<double>("objetivo");
        QTest::addColumn<double>("barra");
        QTest::addColumn<bool>("alcanza");
        QTest::newRow("sin productos") << 0.0 << 25.0 << 0.0 << false;
        QTest::newRow("justo") << 25.0 << 25.0 << 1.0 << true;
        QTest::newRow("mitad") << 12.5 << 25.0 << 0.5 << false;
        QTest::newRow("por encima") << 50.0 << 25.0 << 1.0 << true;
        QTest::newRow("negativo") << -10.0 << 25.0 << 0.0 << false;
        // A target of 0 cannot divide, so the margin itself is the bar, limited to 1: 0.5 gives
        // half a bar and 30 a full one.
        QTest::newRow("objetivo cero, margen pequeno") << 0.5 << 0.0 << 0.5 << true;
        QTest::newRow("objetivo cero, margen grande") << 30.0 << 0.0 << 1.0 << true;
        QTest::newRow("objetivo cero, margen negativo") << -3.0 << 0.0 << 0.0 << false;
        // The target is reached, since 5 is above -10, yet the bar stays empty: the two answers
        // need not agree.
        QTest::newRow("objetivo negativo") << 5.0 << -10.0 << 0.0 << true;
    }
    void barra()
    {
        QFETCH(double, real);
        QFETCH(double, objetivo);
        QTEST(categorias::valorBarra(real, objetivo), "barra");
        QTEST(categorias::alcanzaObjetivo(real, objetivo), "alcanza");
    }

    // Runs the figures on the whole shop: one card per category, in the store's order.
    void tarjetas()
    {
        Negocio n;
        const auto t = categorias::tarjetas(n.store);
        QCOMPARE(t.size(), 3);
        // 30 % and 20 % under 25: 25.0, success, full bar.
        QCOMPARE(t[0].linea, QString::fromUtf8("2 productos · $1.100 en stock"));
        // The plain mean of the products' margins, (30 + 20) / 2. Weighting by stock would give
        // (30 × 10 + 20 × 5) / 15, about 26.7.
        QCOMPARE(t[0].margenReal, QStringLiteral("25.0%"));
        QVERIFY(t[0].alcanza);
        QCOMPARE(t[0].barra, 1.0);
        QCOMPARE(t[0].objetivo, QStringLiteral("objetivo 25%"));
        // No products: 0, $0, 0.0 in the warning colour, empty bar.
        QCOMPARE(t[1].linea, QString::fromUtf8("0 productos · $0 en stock"));
        QCOMPARE(t[1].margenReal, QStringLiteral("0.0%"));
        QVERIFY(!t[1].alcanza);
        QCOMPARE(t[1].barra, 0.0);
        // Target 0 with one inactive product at 0.5 %: counted, compared with 0, the bar is the margin.
        QCOMPARE(t[2].linea, QString::fromUtf8("1 productos · $199 en stock"));
        // The product costs 99.5 and sells at 100, which is 0.5 %, and its 2 units at cost make
        // the 199 of the line above.
        QCOMPARE(t[2].margenReal, QStringLiteral("0.5%"));
        QCOMPARE(t[2].objetivo, QStringLiteral("objetivo 0%"));
        QVERIFY(t[2].alcanza);
        QCOMPARE(t[2].barra, 0.5);
        // The colour reaches the card unchanged even though it is not one of the choices.
        QCOMPARE(t[2].color, std::int64_t(0xFF123456));
        // The one-category figures agree with the cards'.
        const categorias::Cifras c = categorias::cifras(n.store, u"c1");
        QCOMPARE(c.productos, 2);
        QCOMPARE(c.valorStock, 1100.0);
        QCOMPARE(c.margenReal, 25.0);
    }

    // Shows the real screen, then follows a product change through the delayed refresh and a tap
    // through to the edit form.
    void pantalla()
    {
        Negocio n;
        auto v = ventanaDePrueba(1280);
        // The window is the parent and so the owner; nothing deletes the screen by hand.
        auto* s = new CategoriasScreen(n.store, v.get());
        v->layout()->addWidget(s);
        s->show();
        QCOMPARE(s->encabezado()->etiquetaTitulo()->texto(), QString::fromUtf8("Categorías"));
        QCOMPARE(s->encabezado()->etiquetaSubtitulo()->texto(),
                 QStringLiteral("Agrupa tus productos y define el margen que buscas en cada una"));
        QCOMPARE(s->rejilla()->rejilla()->anchoMinimo(), 280.0);
        QCOMPARE(s->rejilla()->rejilla()->espacio(), 16.0);
        const auto cartas = s->tarjetas();
        QCOMPARE(cartas.size(), 3);
        // A card is one widget with its bar: its texts and icon are painted items.
        for (const CategoriaCard* c : cartas)
            QVERIFY(c->findChildren<TEtiqueta*>().isEmpty() && c->findChildren<TIcono*>().isEmpty());
        QCOMPARE(buscarPieza<PiezaTexto>(cartas[0], QStringLiteral("margenReal"))->texto(), QStringLiteral("25.0%"));
        QCOMPARE(buscarPieza<PiezaTexto>(cartas[1], QStringLiteral("linea"))->texto(),
                 QString::fromUtf8("0 productos · $0 en stock"));
        QCOMPARE(cartas[0]->barra()->valor(), 1.0);
        QCOMPARE(cartas[1]->barra()->valor(), 0.0);
        QCOMPARE(cartas[0]->barra()->color().en(t()), QColor(0xFF0B97A9));

        // A change to the products shows on the next turn.
        n.store.productos.push_back(producto("l", "c2", 5, 10, 4));
        // The notification only marks a refresh as pending; the cards are not yet expected to show
        // the new product.
        n.store.notifyListeners(TipoRegistro::productos);
        QVERIFY(s->refresco()->pendiente());
        // Fires the refresh timer's signal by hand, so the test does not depend on waiting.
        QMetaObject::invokeMethod(&s->refresco()->turno, "timeout");
        // Cost 5 × 4 units gives the $20, and (10 − 5) / 10 the 50 % below. The cards are asked
        // for again because `cartas` holds pointers taken before the refresh.
        QCOMPARE(s->tarjetas()[1]->datos().linea, QString::fromUtf8("1 productos · $20 en stock"));
        QCOMPARE(s->tarjetas()[1]->datos().margenReal, QStringLiteral("50.0%"));

        // A tap opens the category for editing.
        QTest::mouseClick(s->tarjetas()[1], Qt::LeftButton, {}, QPoint(30, 30));
        auto* f = v->findChild<Formulario*>();
        QVERIFY(f);
        QCOMPARE(f->titulo(), QString::fromUtf8("Editar categoría"));
        QCOMPARE(f->findChild<FormularioCategoria*>()->campoNombre()->text(), QStringLiteral("Limpieza"));
        cerrarDialogos(v.get());
    }

    // Creates a category through the screen's button, with three already there, and checks both
    // what the form proposes and what is stored.
    void nuevaConTresExistentes()
    {
        Negocio n;
        auto v = ventanaDePrueba(1280);
        auto* s = new CategoriasScreen(n.store, v.get());
        v->layout()->addWidget(s);
        s->show();
        // Counts the store's change signals; the whole creation has to send just one.
        QSignalSpy avisos(&n.store, &Store::cambio);
        QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("nuevaCategoria")), Qt::LeftButton);
        auto* f = v->findChild<Formulario*>();
        QCOMPARE(f->titulo(), QString::fromUtf8("Nueva categoría"));
        auto* form = f->findChild<FormularioCategoria*>();
        // Three existing categories make the fourth colour, index 3, the one marked at the start.
        QCOMPARE(form->marcada(), 3);
        QCOMPARE(form->datos().color, std::int64_t(0xFFE07A16));
        QCOMPARE(form->campoObjetivo()->text(), QStringLiteral("25"));
        // A category that does not exist yet has nothing to delete.
        QVERIFY(!form->botonEliminar());
        // Focus arrives through the event loop, so the check is retried. The keys typed next
        // depend on the field being ready.
        QTRY_VERIFY(form->campoNombre()->hasFocus());
        QCOMPARE(form->muestras().size(), 8);
        QCOMPARE(form->muestras()[0]->sizeHint(), QSize(34, 34));

        // The blanks around the name are typed on purpose; the stored name has none.
        QTest::keyClicks(form->campoNombre(), QStringLiteral("  Snacks "));
        // Selects the initial "25" so that the typed text replaces it.
        form->campoObjetivo()->selectAll();
        QTest::keyClicks(form->campoObjetivo(), QStringLiteral("30,5"));
        QTest::mouseClick(form->muestras()[5], Qt::LeftButton);
        QCOMPARE(form->marcada(), 5);
        pulsarGuardar(v.get());
        QVERIFY(capasAbiertas(v.get()).isEmpty());
        QCOMPARE(n.store.categorias.size(), std::size_t(4));
        const auto nueva = n.store.categorias.back();
        QCOMPARE(nueva->nombre, QStringLiteral("Snacks"));
        QCOMPARE(nueva->margen, 30.5); // the shop's decimal comma, never a silent 25
        QCOMPARE(nueva->color, std::int64_t(0xFF8E44AD));
        QVERIFY(!nueva->id.isEmpty());
        QCOMPARE(avisos.size(), 1);
    }

    // Edits an existing category with a decimal target, then opens and saves it again to prove
    // that a round trip through the field loses nothing.
    void objetivoConComa()
    {
        Negocio n;
        auto v = ventanaDePrueba(1280);
        auto* s = new CategoriasScreen(n.store, v.get());
        v->layout()->addWidget(s);
        s->show();
        const auto bebidas = n.c("c1");
        auto tarea = editarCategoria(v.get(), n.store, bebidas);
        auto* form = v->findChild<FormularioCategoria*>();
        QCOMPARE(form->campoObjetivo()->text(), QStringLiteral("25"));
        QCOMPARE(form->marcada(), 0);
        QVERIFY(form->botonEliminar());
        form->campoObjetivo()->setText(QStringLiteral("30,5"));
        pulsarGuardar(v.get());
        QVERIFY(tarea.isReady());
        // The task's result is the very object passed in, edited and not replaced by a copy, so
        // pointers held elsewhere stay valid.
        QCOMPARE(QCoro::waitFor(tarea), bebidas);
        QCOMPARE(n.store.categorias.front(), bebidas); // in place
        QCOMPARE(bebidas->margen, 30.5);
        // Recalculates directly instead of waiting for the refresh turn.
        s->recalcular();
        QCOMPARE(buscarPieza<PiezaTexto>(s->tarjetas()[0], QStringLiteral("objetivo"))->texto(),
                 QStringLiteral("objetivo 31%"));
        // Opened again and saved untouched, the target stays 30.5: the field does not round it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto otra = editarCategoria(v.get(), n.store, bebidas);
        // The field shows 30,5 although the card says 31 %: filling it from the rounded text would
        // change the target on every save. The first form must already be deleted here, or
        // `findChild` could return it.
        QCOMPARE(v->findChild<FormularioCategoria*>()->campoObjetivo()->text(), QStringLiteral("30,5"));
        pulsarGuardar(v.get());
        QVERIFY(otra.isReady());
        QCOMPARE(bebidas->margen, 30.5);
    }

    // Saving "Ropa" untouched must keep a colour the form cannot mark, with no swatch selected,
    // and a target of 0, which must not turn into the default 25.
    void colorDesconocido()
    {
        Negocio n;
        auto v = ventanaDePrueba(1280);
        auto tarea = editarCategoria(v.get(), n.store, n.c("c3"));
        auto* form = v->findChild<FormularioCategoria*>();
        QCOMPARE(form->marcada(), -1);
        QCOMPARE(form->campoObjetivo()->text(), QStringLiteral("0"));
        pulsarGuardar(v.get());
        QVERIFY(tarea.isReady());
        QCOMPARE(n.c("c3")->color, std::int64_t(0xFF123456));
        QCOMPARE(n.c("c3")->margen, 0.0);
    }

    // A name made only of blanks counts as empty: the save is refused, the form stays open, the
    // stored name is untouched, and neither a change signal nor a toast appears.
    void nombreEnBlanco()
    {
        Negocio n;
        auto v = ventanaDePrueba(1280);
        QSignalSpy avisos(&n.store, &Store::cambio);
        auto tarea = editarCategoria(v.get(), n.store, n.c("c2"));
        auto* form = v->findChild<FormularioCategoria*>();
        form->campoNombre()->setText(QStringLiteral("   "));
        pulsarGuardar(v.get());
        QVERIFY(!tarea.isReady());
        QCOMPARE(capasAbiertas(v.get()).size(), 1);
        QCOMPARE(n.c("c2")->nombre, QStringLiteral("Limpieza"));
        QCOMPARE(avisos.size(), 0);
        QCOMPARE(toastVisible(v.get()), QString());
        cerrarDialogos(v.get());
    }

    // Covers both outcomes of the delete button, each in its own block so that the signal spy and
    // the task of the first are gone before the second starts.
    void eliminar()
    {
        Negocio n;
        auto v = ventanaDePrueba(1280);
        // One inactive product keeps "Ropa": refused with the toast, the form stays open.
        {
            QSignalSpy avisos(&n.store, &Store::cambio);
            auto tarea = editarCategoria(v.get(), n.store, n.c("c3"));
            QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("eliminarCategoria")), Qt::LeftButton);
            QCOMPARE(toastVisible(v.get()), QStringLiteral("No se puede borrar: tiene productos asignados."));
            QVERIFY(!tarea.isReady());
            QVERIFY(n.c("c3"));
            QCOMPARE(avisos.size(), 0);
            cerrarDialogos(v.get());
        }
        // Closed forms are deleted later by the event loop. Doing it now ensures that the next
        // `findChild` reaches the button of the new form and not the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Without products it goes at once, without a question.
        {
            QSignalSpy avisos(&n.store, &Store::cambio);
            auto tarea = editarCategoria(v.get(), n.store, n.c("c2"));
            QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("eliminarCategoria")), Qt::LeftButton);
            QVERIFY(tarea.isReady());
            // A deletion ends the task with null, which is how the caller tells it from a save,
            // whose result is the category.
            QCOMPARE(QCoro::waitFor(tarea), nullptr);
            QVERIFY(!n.c("c2"));
            QCOMPARE(n.store.categorias.size(), std::size_t(2));
            QCOMPARE(avisos.size(), 1);
            QVERIFY(!v->findChild<QWidget*>(QStringLiteral("dialogoConfirmar")));
        }
    }

    // The category disappears from the list while its form is open. Saving must neither bring it
    // back nor report success: the task stays pending and a toast explains why.
    void categoriaBorradaMientrasSeEdita()
    {
        Negocio n;
        auto v = ventanaDePrueba(1280);
        auto tarea = editarCategoria(v.get(), n.store, n.c("c2"));
        // Only the list's pointer goes; the form was opened on a shared pointer to the same
        // category.
        std::erase(n.store.categorias, n.c("c2"));
        n.store.notifyListeners(TipoRegistro::categorias);
        pulsarGuardar(v.get());
        QVERIFY(!tarea.isReady());
        QCOMPARE(toastVisible(v.get()), QString::fromUtf8("Esta categoría ya no está en la lista."));
        QCOMPARE(n.store.categorias.size(), std::size_t(2));
        cerrarDialogos(v.get());
    }

    // One row for each width and theme; the pictures are saved under names ending in both, so rows
    // do not overwrite each other.
    void galeria_data() { filasDeGaleria(); }
    void galeria()
    {
        QFETCH(int, ancho);
        QFETCH(bool, oscuro);
        Negocio n;
        // A long name shows how the card and the layout cope with text that may not fit, above all
        // at the narrow width.
        n.store.categorias.push_back(categoria("c4", "Electrodomésticos del hogar y cocina", 35, 0xFFE5486F));
        n.store.productos.push_back(producto("e", "c4", 120, 150, 3));
        // The theme is set before the window and the screen are created, so they are built with
        // it.
        temaOscuro().fijar(oscuro);
        auto v = ventanaDePrueba(ancho, 760);
        auto* s = new CategoriasScreen(n.store, v.get());
        v->layout()->addWidget(s);
        s->show();
        const QString sufijo = sufijoGaleria(ancho, oscuro);
        guardarImagen(v.get(), QStringLiteral("categorias-") + sufijo);
        {
            auto tarea = editarCategoria(v.get(), n.store, n.c("c1"));
            guardarImagen(v.get(), QStringLiteral("categoria-formulario-") + sufijo);
            cerrarDialogos(v.get());
        }
        // Removes the first form before the second is opened and pictured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        {
            // Without a category argument the form opens for a new one, as it does with a null
            // one.
            auto tarea = editarCategoria(v.get(), n.store);
            guardarImagen(v.get(), QStringLiteral("categoria-nueva-") + sufijo);
            cerrarDialogos(v.get());
        }
    }
};

TENDALIA_MAIN_FUENTES_PROPIAS(TstCategorias)
#include "tst_categorias.moc"
