// Stock movements: the signs and numbers of the rows, the kind filter and the list, and the movement
// form's three kinds (entry, exit beyond the stock, count), sizes, the empty catalogue, unreadable and
// negative quantities; pictures of the screen and the form in both themes at two widths.

#include "data/store.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "vistas_prueba.h"
#include "data/reloj_app.h"
#include "screens/movimientos/movimientos_formulario.h"
#include "screens/movimientos/movimientos_logica.h"
#include "data/filtro_lista.h"
#include "screens/movimientos/movimientos_modelo.h"
#include "screens/movimientos/movimientos_screen.h"
#include "volcado.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/ui.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Exercises stock movements from the rules for texts and quantities up to the screen and its form,
// where a recorded movement updates the product's stock and becomes a row of the list. The tests
// that need products start from this shop: noon on 10 March 2026, p1 with 3 in stock and no sizes,
// p2 with S 2 and M 3 making its 5, and Ana as the user named in the rows. They open the form,
// choose kind and quantity, save, and read the stock, the task and the filtered model. The Store
// is installed through a pointer to a member, so a Tienda must stay where it was built and be
// declared before the windows that use it.
struct Tienda {
    EntornoPrueba entorno;
    Store store{Store::Semilla::ninguna};
    RelojApp reloj;

    Tienda()
    {
        EntornoPrueba::reiniciarGlobales(FechaHora::local(2026, 3, 10, 12));
        store.productos = {registro(Producto{.id = "p1", .nombre = "Arroz", .stock = 3}),
                           registro(Producto{.id = "p2",
                                             .nombre = "Camisa",
                                             .stock = 5,
                                             .tallas = Tallas{{QStringLiteral("S"), 2}, {QStringLiteral("M"), 3}}})};
        store.usuario = QStringLiteral("Ana");
        Store::instalar(&store);
    }
    // Looks the product up again on each call, so a check reads what the Store holds at that
    // moment.
    std::shared_ptr<Producto> p(const char* id) { return store.producto(QString::fromUtf8(id)); }
};

// The order gives the columns of the dumped rows: name, detail and quantity, joined as "Arroz |
// ... | +4".
const QList<int> kRoles{Qt::DisplayRole, MovimientosRasgos::rolDetalle, MovimientosRasgos::rolCantidad};

} // namespace

// Tests with a _data partner run once per row. The others are stories whose steps build on the
// stock left by the step before.
class TstMovimientos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }

    void cleanup() { limpiarVistas(); }

    void signos_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QString>("texto");
        // Whole quantities are written without decimals, and fractions with two, as the next row
        // shows.
        QTest::newRow("entrada entera") << int(TipoMovimiento::entrada) << 5.0 << "+5";
        QTest::newRow("entrada con fraccion") << int(TipoMovimiento::entrada) << 2.5 << "+2.50";
        // The sign is the minus character U+2212, not the keyboard's hyphen; text compared with
        // "-5" would not match.
        QTest::newRow("salida") << int(TipoMovimiento::salida) << 5.0 << QString(QChar(0x2212)) + "5";
        // A count replaces the stock where the other kinds add or subtract, so it is marked with
        // "=" and 0 is a proper value.
        QTest::newRow("ajuste a cero") << int(TipoMovimiento::ajuste) << 0.0 << "= 0";
        QTest::newRow("ajuste") << int(TipoMovimiento::ajuste) << 12.75 << "= 12.75";
    }
    void signos()
    {
        QFETCH(int, tipo);
        QFETCH(double, cantidad);
        QTEST(movimientos::textoCantidad(TipoMovimiento(tipo), cantidad), "texto");
    }

    void guardar_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("resultado");
        // Three outcomes: nothing happens, the save is refused, or the movement is recorded. A
        // negative count belongs to the second, and the form then explains it in a message.
        const int nada = int(movimientos::Guardar::nada), rechazado = int(movimientos::Guardar::rechazado),
                  registrar = int(movimientos::Guardar::registrar);
        // Entries and exits share their rules, so one loop makes the same five rows for both.
        for (int tipo : {int(TipoMovimiento::entrada), int(TipoMovimiento::salida)}) {
            const QString k = tipo == int(TipoMovimiento::entrada) ? QStringLiteral("entrada ")
                                                                   : QStringLiteral("salida ");
            QTest::newRow(qPrintable(k + "vacia")) << tipo << "" << nada;
            QTest::newRow(qPrintable(k + "cero")) << tipo << "0" << nada;
            QTest::newRow(qPrintable(k + "negativa")) << tipo << "-2" << nada;
            QTest::newRow(qPrintable(k + "inf")) << tipo << "inf" << nada;
            QTest::newRow(qPrintable(k + "coma")) << tipo << "2,5" << registrar;
        }
        // An empty count is recorded, unlike an empty entry: counting nothing on the shelf is a
        // result, and the form stores it as 0.
        QTest::newRow("conteo vacio") << int(TipoMovimiento::ajuste) << "" << registrar;
        QTest::newRow("conteo nan") << int(TipoMovimiento::ajuste) << "nan" << registrar;
        QTest::newRow("conteo negativo") << int(TipoMovimiento::ajuste) << "-1" << rechazado;
    }
    void guardar()
    {
        QFETCH(int, tipo);
        QFETCH(QString, texto);
        // Joins the two steps as the form needs them: cantidad() reads the text and alGuardar()
        // decides by kind what to do with the result.
        QTEST(int(movimientos::alGuardar(TipoMovimiento(tipo), movimientos::cantidad(texto))), "resultado");
    }

    void sinProductosNoAbre()
    {
        // Not a Tienda, because this case needs a catalogue with no products at all.
        EntornoPrueba entorno;
        Store store(Store::Semilla::ninguna);
        RelojApp reloj;
        auto v = ventanaDePrueba(1280);
        auto* s = new MovimientosScreen(store, reloj, v.get());
        v->layout()->addWidget(s);
        s->show();
        QVERIFY(s->muestraVacio());
        // With nothing to move, the task comes back already finished and no form is made; a
        // pending task would leave its caller waiting for a form that does not exist.
        auto tarea = s->registrar();
        QVERIFY(tarea.isReady());
        QVERIFY(!v->findChild<Formulario*>());
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Primero agrega un producto en Productos."));
    }

    // One run through an exit, an entry on a size and a count, then the list that results. The
    // stock each block leaves is the starting point of the next.
    void tresTiposYLista()
    {
        Tienda t;
        auto v = ventanaDePrueba(1280);
        auto* s = new MovimientosScreen(t.store, t.reloj, v.get());
        v->layout()->addWidget(s);
        s->show();
        // Watches the model for the whole test and reports a failure as soon as its signals and
        // its rows disagree.
        QAbstractItemModelTester probador(s->modelo(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester probadorFiltro(s->filtrado(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        // An exit beyond the stock: preview 0, stock 0, the movement keeps 5.
        {
            auto tarea = s->registrar();
            auto* f = v->findChild<FormularioMovimiento*>();
            QCOMPARE(v->findChild<Formulario*>()->titulo(), QStringLiteral("Movimiento de inventario"));
            // Opened from the screen without a product, the form starts on the first one in the
            // catalogue.
            QCOMPARE(f->producto(), t.p("p1"));
            f->elegirTipo(TipoMovimiento::salida);
            QTest::keyClicks(f->campoCantidad(), QStringLiteral("5"));
            // 3 - 5 would be -2; the preview already stops at 0, as the stored stock does.
            QCOMPARE(f->vistaPrevia(), QStringLiteral("Stock: 3 → 0 und"));
            QTest::mouseClick(botonDelFormulario(f, QStringLiteral("formAccion")), Qt::LeftButton);
            QVERIFY(tarea.isReady());
        }
        QCOMPARE(t.p("p1")->stock, 0.0);
        // An entry on a size: M 3 + 4 = 7, stock 9; 2,5 reads 2.5.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        {
            auto tarea = ajustarStock(v.get(), t.store, t.p("p2"));
            auto* f = v->findChild<FormularioMovimiento*>();
            QCOMPARE(f->talla(), QStringLiteral("S"));
            QStringList chips;
            for (QPushButton* c : f->chipsTallas())
                chips << c->text() + (c->isChecked() ? QStringLiteral("*") : QString());
            // The star marks the checked chip. Each chip shows its size and that size's stock, and
            // the first size is chosen on opening.
            QCOMPARE(chips, (QStringList{"S  ·  2*", "M  ·  3"}));
            QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("talla_M")), Qt::LeftButton);
            QTest::keyClicks(f->campoCantidad(), QStringLiteral("4"));
            QCOMPARE(f->vistaPrevia(), QStringLiteral("Talla M: 3 → 7 und"));
            // Typed with blanks at both ends; in the row checked further down the reason comes out
            // trimmed.
            f->campoMotivo()->insert(QStringLiteral("  devolución  "));
            QTest::mouseClick(botonDelFormulario(f, QStringLiteral("formAccion")), Qt::LeftButton);
            QVERIFY(tarea.isReady());
        }
        QCOMPARE(t.p("p2")->tallas.valor(u"M"), 7.0);
        // The product's total follows its sizes: S 2 + M 7 = 9.
        QCOMPARE(t.p("p2")->stock, 9.0);
        // A count with an empty field sets 0; a negative count is refused with a message and stays open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        {
            auto tarea = ajustarStock(v.get(), t.store, t.p("p2"));
            auto* f = v->findChild<FormularioMovimiento*>();
            f->elegirProducto(0);
            QCOMPARE(f->producto(), t.p("p1"));
            // A product without sizes must clear the size picked for the one before, or the
            // movement would carry a size Arroz does not have.
            QCOMPARE(f->talla(), QString());
            f->elegirProducto(1);
            QCOMPARE(f->talla(), QStringLiteral("S")); // back to the first size
            f->elegirProducto(0);
            f->elegirTipo(TipoMovimiento::ajuste);
            // The labels are gathered after the switch to a count, because the quantity field is
            // then named for the stock counted.
            QStringList etiquetas;
            for (CampoEtiquetado* c : f->findChildren<CampoEtiquetado*>())
                etiquetas << c->etiqueta()->texto();
            QVERIFY(etiquetas.contains(QStringLiteral("Stock real contado")));
            f->campoCantidad()->setText(QStringLiteral("-1"));
            QVERIFY(!f->guardar());
            QCOMPARE(toastVisible(v.get()), QStringLiteral("El stock contado no puede ser negativo."));
            QVERIFY(!tarea.isReady());
            // An entry of 0 is not saved either, and the form stays open for the count that
            // follows.
            f->elegirTipo(TipoMovimiento::entrada);
            f->campoCantidad()->setText(QStringLiteral("0"));
            QVERIFY(!f->guardar());
            f->elegirTipo(TipoMovimiento::ajuste);
            f->campoCantidad()->clear();
            QVERIFY(f->guardar());
            QVERIFY(tarea.isReady());
        }
        // Arroz was already at 0 after the exit, so this alone does not prove that the count was
        // stored; its "= 0" row in the list below does.
        QCOMPARE(t.p("p1")->stock, 0.0);
        s->recalcular();
        const QString menos = QString(QChar(0x2212));
        // Newest first. The exit keeps the 5 that was typed although only 3 were there to leave,
        // and an empty reason reads "Ajuste manual".
        QCOMPARE(volcarModelo(*s->filtrado(), kRoles),
                 (QStringList{"Arroz | Ajuste manual · Ana · ahora | = 0",
                              "Camisa | Talla M · devolución · Ana · ahora | +4",
                              "Arroz | Ajuste manual · Ana · ahora | " + menos + "5"}));
        s->setFiltro(TipoMovimiento::entrada);
        QCOMPARE(volcarModelo(*s->filtrado(), kRoles),
                 (QStringList{"Camisa | Talla M · devolución · Ana · ahora | +4"}));
        // A product that went: the movement stays under "Producto eliminado".
        t.store.productos.erase(t.store.productos.begin() + 1);
        // The product was taken out of the list directly, so the listeners have to be told by hand
        // before the screen recalculates.
        t.store.notifyListeners(TipoRegistro::productos);
        s->recalcular();
        // The entry filter is still on, so the one row left is Camisa's; it survives its product.
        QCOMPARE(volcarModelo(*s->filtrado(), {Qt::DisplayRole}), QStringList{"Producto eliminado"});
        // No kind means all of them: the three movements are still there.
        s->setFiltro(std::nullopt);
        QCOMPARE(s->filtrado()->rowCount(), 3);
    }

    // Another product fills the size chips again: each chip is named by and chooses the size it shows now,
    // the first size is the one marked, and the chips beyond the product's sizes go.
    void chipsDeOtroProducto_data()
    {
        QTest::addColumn<int>("producto");
        QTest::addColumn<QStringList>("chips");
        // The form opens on Camisa with two chips, so three sizes need one more and the single
        // size of the next row leaves one over.
        QTest::newRow("más tallas") << 2 << QStringList{"talla_28 28  ·  1*", "talla_30 30  ·  0", "talla_32 32  ·  6"};
        QTest::newRow("menos tallas") << 3 << QStringList{"talla_L L  ·  4*"};
        QTest::newRow("sin tallas") << 0 << QStringList{};
    }
    void chipsDeOtroProducto()
    {
        QFETCH(int, producto);
        Tienda t;
        // Appended after the two products of the shop, which puts them at positions 2 and 3, the
        // numbers used in the rows.
        t.store.productos.push_back(registro(Producto{
            .id = "p3",
            .nombre = "Pantalón",
            .stock = 7,
            .tallas = Tallas{{QStringLiteral("28"), 1}, {QStringLiteral("30"), 0}, {QStringLiteral("32"), 6}}}));
        t.store.productos.push_back(
            registro(Producto{.id = "p4", .nombre = "Gorra", .stock = 4, .tallas = Tallas{{QStringLiteral("L"), 4}}}));
        auto v = ventanaDePrueba(1280);
        auto tarea = ajustarStock(v.get(), t.store, t.p("p2"));
        auto* f = v->findChild<FormularioMovimiento*>();
        f->elegirProducto(producto);
        // The rows that went are deleted and the new ones shown on the next turn.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList chips;
        for (QPushButton* c : f->chipsTallas()) {
            // Asks whether the chip would be visible with the form shown, so it does not depend on
            // the window being on screen.
            QVERIFY(c->isVisibleTo(f));
            chips << c->objectName() + u' ' + c->text() + (c->isChecked() ? QStringLiteral("*") : QString());
        }
        QTEST(chips, "chips");
        // Searches the whole form by name, which would also find an old chip that chipsTallas() no
        // longer lists.
        QCOMPARE(f->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^talla_"))).size(), chips.size());
        if (chips.isEmpty())
            return;
        // The last chip is clicked by its new name. One refilled with a new text but still tied to
        // its old size would pass the text check above and fail here.
        const QString ultima = t.store.productos[std::size_t(producto)]->tallas.nombres().last();
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("talla_") + ultima), Qt::LeftButton);
        QCOMPARE(f->talla(), ultima);
        QCOMPARE(f->chipsTallas().last()->isChecked(), true);
    }

    // "-5" typed as an entry: the sign is refused with its reason under the field, and the preview and the
    // movement use the 5 the field shows.
    void cantidadNegativaTecleada()
    {
        Tienda t;
        auto v = ventanaDePrueba(1280);
        auto tarea = ajustarStock(v.get(), t.store, t.p("p1"));
        auto* f = v->findChild<FormularioMovimiento*>();
        QVERIFY(f);
        // The minus is sent alone, so that its reason can be read before the next key clears it.
        QTest::keyClick(f->campoCantidad(), Qt::Key_Minus);
        CampoEtiquetado* etiquetado = nullptr;
        // In this form the quantity edit sits inside the wrapper's field, so the search goes by
        // ancestor and not by equality.
        for (CampoEtiquetado* c : f->findChildren<CampoEtiquetado*>())
            if (c->campo()->isAncestorOf(f->campoCantidad()))
                etiquetado = c;
        QVERIFY(etiquetado);
        QCOMPARE(etiquetado->error(), QStringLiteral("No puede ser negativo"));
        QTest::keyClicks(f->campoCantidad(), QStringLiteral("5"));
        QCOMPARE(f->campoCantidad()->text(), QStringLiteral("5"));
        QCOMPARE(etiquetado->error(), QString());
        // The refused sign leaves no trace in the sum: 3 + 5 = 8, and the same 8 is stored on
        // saving.
        QCOMPARE(f->vistaPrevia(), QStringLiteral("Stock: 3 → 8 und"));
        QTest::mouseClick(botonDelFormulario(f, QStringLiteral("formAccion")), Qt::LeftButton);
        QVERIFY(tarea.isReady());
        QCOMPARE(t.p("p1")->stock, 8.0);
    }

    // An entry's quantity typed key by key as the shop writes numbers: the stock after it, or why nothing
    // is stored.
    void numerosDelFormulario_data()
    {
        QTest::addColumn<QString>("texto");
        // The column holds the stock afterwards and not the quantity: "9.000" on top of the 3
        // there gives 9003, and "12,5" gives 15.5.
        QTest::addColumn<double>("stock"); // -1: nothing stored (3 stays)
        QTest::addColumn<QString>("motivo");
        QTest::newRow("9.000") << "9.000" << 9003.0 << "";
        QTest::newRow("12,5") << "12,5" << 15.5 << "";
        QTest::newRow("1.234,5") << "1.234,5" << 1237.5 << "";
        QTest::newRow("abc") << "abc" << -1.0 << "Solo números";
        QTest::newRow("vacío") << "" << -1.0 << "";
        QTest::newRow("12.5") << "12.5" << -1.0
                              << "Usa el punto para los miles (9.000) y la coma para los decimales (12,5)";
    }
    void numerosDelFormulario()
    {
        QFETCH(QString, texto);
        QFETCH(double, stock);
        Tienda t;
        auto v = ventanaDePrueba(1280);
        auto tarea = ajustarStock(v.get(), t.store, t.p("p1"));
        auto* f = v->findChild<FormularioMovimiento*>();
        QVERIFY(f);
        // Key by key, so that the field can reject a character as it arrives; text set in one go
        // would skip that.
        QTest::keyClicks(f->campoCantidad(), texto);
        QTest::mouseClick(botonDelFormulario(f, QStringLiteral("formAccion")), Qt::LeftButton);
        CampoEtiquetado* etiquetado = nullptr;
        for (CampoEtiquetado* c : f->findChildren<CampoEtiquetado*>())
            if (c->campo()->isAncestorOf(f->campoCantidad()))
                etiquetado = c;
        QVERIFY(etiquetado);
        QTEST(etiquetado->error(), "motivo");
        // A refusal must leave no half-done work: stock as it was, no movement recorded and the
        // task still pending.
        if (stock < 0) {
            QVERIFY(!tarea.isReady());
            QCOMPARE(t.p("p1")->stock, 3.0);
            QVERIFY(t.store.movimientos.empty());
            cerrarDialogos(v.get());
            return;
        }
        QVERIFY(tarea.isReady());
        QCOMPARE(t.p("p1")->stock, stock);
    }

    // The empty page depends on the rows the filter lets through and not on whether the shop has
    // movements.
    void salidasSinSalidas()
    {
        Tienda t;
        t.store.registrarMovimiento(*t.p("p1"), TipoMovimiento::entrada, QStringLiteral("Compra 1"), QString(), 2);
        auto v = ventanaDePrueba(1280);
        auto* s = new MovimientosScreen(t.store, t.reloj, v.get());
        v->layout()->addWidget(s);
        s->show();
        QVERIFY(!s->muestraVacio());
        s->setFiltro(TipoMovimiento::salida);
        QVERIFY(s->muestraVacio());
    }

    // A long list scrolled to its middle with a current row: a movement recorded, one edited, a product
    // renamed and the kind filter move rows one by one, never in a reset, and leave the scroll and the
    // current row where they were.
    void listaSinReinicio()
    {
        // Forty movements of three kinds in turn, newest on top, so row r holds M(39 - r). Each
        // change is made through the Store, as one from elsewhere would be, and the chosen
        // movement and the scroll are checked after it.
        Tienda t;
        const TipoMovimiento tipos[] = {TipoMovimiento::entrada, TipoMovimiento::ajuste, TipoMovimiento::salida};
        for (int i = 0; i < 40; ++i)
            t.store.registrarMovimiento(*t.p("p1"), tipos[i % 3], QStringLiteral("M%1").arg(i), QString(), 1);
        // The fixed height keeps the list longer than its view; without a scroll range the checks
        // on the scroll would say nothing.
        auto v = ventanaDePrueba(1280, 700);
        auto* s = new MovimientosScreen(t.store, t.reloj, v.get());
        v->layout()->addWidget(s);
        s->show();
        QCoreApplication::processEvents();
        QAbstractItemModelTester probador(s->filtrado(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QListView* l = s->lista();
        l->setCurrentIndex(s->filtrado()->index(10, 0));
        QCoreApplication::processEvents();
        QScrollBar* barra = l->verticalScrollBar();
        QVERIFY(barra->maximum() > 0);
        barra->setValue(barra->maximum() / 2);
        const int desplazado = barra->value();
        // The current index belongs to the filtered model, so it is mapped back to the source
        // before asking for its record. Comparing records and not row numbers shows that the same
        // movement stays current.
        const auto actual = [&] { return s->modelo()->registro(s->filtrado()->mapToSource(l->currentIndex()).row()); };
        const auto elegido = actual();
        // Row 10 is M29, and 29 % 3 = 2 makes it an exit, which the filter step further down
        // depends on.
        QCOMPARE(elegido->motivo, QStringLiteral("M29"));
        // Both models are watched, since a reset in either would lose the view's current row and
        // scroll.
        QSignalSpy reinicios(s->modelo(), &QAbstractItemModel::modelReset);
        QSignalSpy reiniciosFiltro(s->filtrado(), &QAbstractItemModel::modelReset);
        QSignalSpy puestas(s->filtrado(), &QAbstractItemModel::rowsInserted);
        const auto primeras = [&](int n) { return volcarModelo(*s->filtrado(), kRoles).mid(0, n); };

        t.store.registrarMovimiento(*t.p("p1"), TipoMovimiento::salida, QStringLiteral("Nuevo"), QString(), 2);
        // One inserted row, at once, without calling recalcular().
        QCOMPARE(puestas.count(), 1);
        // The new row goes in at the top and pushes the chosen one from 10 to 11.
        QCOMPARE(l->currentIndex().row(), 11);
        QCOMPARE(actual(), elegido);
        QCOMPARE(barra->value(), desplazado);
        const QString menos = QString(QChar(0x2212));
        QCOMPARE(primeras(2),
                 (QStringList{"Arroz | Nuevo · Ana · ahora | " + menos + "2", "Arroz | M39 · Ana · ahora | +1"}));

        // Changed in place, so the notice is what makes the row show the new quantity.
        t.store.movimientos[0]->cantidad = 4;
        t.store.notifyListeners(TipoRegistro::movimientos);
        QCOMPARE(primeras(1), QStringList{"Arroz | Nuevo · Ana · ahora | " + menos + "4"});
        QCOMPARE(actual(), elegido);
        QCOMPARE(barra->value(), desplazado);

        // The name comes with the screen's next turn.
        QSignalSpy cambiadas(s->modelo(), &QAbstractItemModel::dataChanged);
        t.p("p1")->nombre = QStringLiteral("Arroz blanco");
        t.store.notifyListeners(TipoRegistro::productos);
        // Waits for the later update and expects a single change signal, although all 41 rows
        // carry the product's name.
        QTRY_COMPARE(cambiadas.count(), 1);
        QCOMPARE(primeras(1), QStringList{"Arroz blanco | Nuevo · Ana · ahora | " + menos + "4"});
        QCOMPARE(actual(), elegido);
        QCOMPARE(barra->value(), desplazado);

        // M29 is an exit: it stays current among the exits, and comes back among them all.
        s->setFiltro(TipoMovimiento::salida);
        // Among M0 to M39 the exits are 2, 5 and so on up to 38, which makes 13; the new one makes
        // 14.
        QCOMPARE(s->filtrado()->rowCount(), 14);
        QCOMPARE(actual(), elegido);
        s->setFiltro(std::nullopt);
        QCOMPARE(s->filtrado()->rowCount(), 41);
        QCOMPARE(actual(), elegido);
        QCOMPARE(reinicios.count(), 0);
        QCOMPARE(reiniciosFiltro.count(), 0);
    }

    void galeria_data() { filasDeGaleria(); }
    void galeria()
    {
        QFETCH(int, ancho);
        QFETCH(bool, oscuro);
        Tienda t;
        t.store.registrarMovimiento(*t.p("p1"), TipoMovimiento::entrada, QStringLiteral("Compra 12"), QString(), 10);
        t.store.registrarMovimiento(*t.p("p2"), TipoMovimiento::salida, QStringLiteral("Orden #1004"),
                                    QStringLiteral("M"), 1);
        t.store.registrarMovimiento(*t.p("p1"), TipoMovimiento::ajuste, QStringLiteral("Conteo"), QString(), 12.5);
        // Built by hand because registrarMovimiento() takes an existing product, and the id "x"
        // belongs to none; this is the row of a deleted product.
        auto borrado = std::make_shared<Movimiento>();
        borrado->productoId = QStringLiteral("x");
        borrado->motivo = QStringLiteral("Merma");
        borrado->usuario = QStringLiteral("Ana");
        borrado->cantidad = 2;
        borrado->tipo = TipoMovimiento::salida;
        borrado->fecha = FechaHora::local(2026, 3, 8, 9);
        // Added at the back, where the oldest go: the list has the newest at the front, and this
        // one is dated two days earlier.
        t.store.movimientos.push_back(borrado);
        // The theme is set before the window is built, so that screen and form are made in it.
        temaOscuro().fijar(oscuro);
        auto v = ventanaDePrueba(ancho, 700);
        auto* s = new MovimientosScreen(t.store, t.reloj, v.get());
        v->layout()->addWidget(s);
        s->show();
        const QString sufijo = sufijoGaleria(ancho, oscuro);
        guardarImagen(v.get(), QStringLiteral("movimientos-") + sufijo);
        auto tarea = ajustarStock(v.get(), t.store, t.p("p2"));
        v->findChild<FormularioMovimiento*>()->campoCantidad()->setText(QStringLiteral("4"));
        guardarImagen(v.get(), QStringLiteral("movimiento-formulario-") + sufijo);
        cerrarDialogos(v.get());
    }
};

// Supplies main() with the application object that widgets need; the .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TstMovimientos)
#include "tst_movimientos.moc"
