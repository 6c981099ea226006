// Suppliers: the credit days read from the form, the credit and contact texts, what is owed (sent and
// received unpaid orders count, paid ones and drafts do not), the name-only search, the header count and
// the choices of the purchase form; the real form for new and edited suppliers, blank names and
// unreadable credit; pictures of the screen and the form in both themes at two widths.

#include "data/store.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "screens/proveedores/proveedores_formulario.h"
#include "screens/proveedores/proveedores_logica.h"
#include "screens/proveedores/proveedores_screen.h"
#include "vistas_prueba.h"
#include "widgets/dialogos.h"
#include "widgets/campo.h"
#include "widgets/interruptor.h"
#include "widgets/pieza.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The braces fill Proveedor by position. Most of the values are texts, so a tax id and a contact
// given in the wrong order would compile and go unnoticed.
std::shared_ptr<Proveedor> proveedor(const char* id, const char* nombre, const char* rif = "",
                                     const char* contacto = "", const char* telefono = "", std::int64_t credito = 0,
                                     bool activo = true)
{
    return registro(Proveedor{id, nombre, rif, contacto, telefono, credito, activo});
}

// The id joins supplier, state and payment, so two orders of one supplier are distinct only if
// they differ in state or payment. The single line makes the total simply cantidad × costo.
std::shared_ptr<Compra> compra(const char* prov, EstadoCompra estado, bool pagada, double cantidad, double costo)
{
    return registro(Compra{.id = QStringLiteral("oc-") + QString::fromUtf8(prov) + QString::number(int(estado))
                               + (pagada ? u'p' : u'n'),
                           .prov = prov,
                           .items = {{QStringLiteral("x1"), QString(), cantidad, costo}},
                           .estado = estado,
                           .pagada = pagada});
}

// The id doubles as the name, as these tests only count how many products each supplier has.
std::shared_ptr<Producto> producto(const char* id, const char* prov, bool activo = true)
{
    return registro(Producto{.id = id, .nombre = id, .prov = prov, .activo = activo});
}

// Four suppliers whose products and orders cover the cases of the debt count. Every test that
// needs a store builds its own, and the environment is declared first so that it outlives the
// store.
struct Negocio {
    EntornoPrueba entorno;
    Store store{Store::Semilla::ninguna};

    Negocio()
    {
        // All four start active. pv2 has a phone but no contact or tax id, and pv4 holds "DIS"
        // everywhere except in its name, so it would show up if the search looked beyond names.
        store.proveedores = {
            proveedor("pv1", "Distribuidora Andina", "J-30123456-7", "Luis Mora", "0414-5550101", 30),
            proveedor("pv2", "Textiles Caracas", "", "", "555-0199"),
            proveedor("pv3", "Importadora DISCO", "J-1", "Ana Ruiz", "", 15),
            proveedor("pv4", "Papelera Central", "DIS-99", "Disney Pérez", "", 0),
        };
        // pv1's second product is inactive and is counted all the same: its card says 2. pv3 and
        // pv4 have no products.
        store.productos = {producto("a", "pv1"), producto("b", "pv1", false), producto("c", "pv2")};
        // Sent and unpaid 120, received and paid 50: owes 120. Paid and draft only: owes 0.
        store.compras = {compra("pv1", EstadoCompra::enviada, false, 2, 60),
                         compra("pv1", EstadoCompra::recibida, true, 1, 50),
                         compra("pv2", EstadoCompra::recibida, true, 3, 10),
                         compra("pv2", EstadoCompra::borrador, false, 5, 10),
                         compra("pv3", EstadoCompra::recibida, false, 4, 2.5)};
        Store::instalar(&store);
    }
    std::shared_ptr<Proveedor> p(const char* id) { return store.proveedor(QString::fromUtf8(id)); }
};

// Presses the save button of the form open in `v`. findChild returns the first match, so just one
// form should be open at the time.
void pulsarGuardar(QWidget* v)
{
    QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("formAccion")), Qt::LeftButton);
}

// Names in the order the cards stand on the screen, asked of the screen at each call because a
// search changes the set of cards.
QStringList nombres(const ProveedoresScreen& s)
{
    QStringList r;
    for (ProveedorCard* c : s.tarjetas())
        r << c->datos().nombre;
    return r;
}

} // namespace

class TstProveedores : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }
    void cleanup() { limpiarVistas(); }

    // Text that can't be read gives 0 days, the same as an empty field, so the function alone
    // can't tell the two apart; the form shows the reason.
    void leerCredito_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("dias");
        QTest::newRow("vacio") << "" << qint64(0);
        QTest::newRow("letras") << "treinta" << qint64(0);
        QTest::newRow("blancos") << "   " << qint64(0);
        QTest::newRow("entero") << "30" << qint64(30);
        // A dot is accepted only where it groups thousands: "1.000" is 1000, but the single digit
        // after the dot in "7.5" makes the whole text unreadable.
        QTest::newRow("miles") << "1.000" << qint64(1000);
        QTest::newRow("con blancos") << "  45 " << qint64(45);
        // The field refuses a sign: days of credit are never negative.
        QTest::newRow("signo mas") << "+15" << qint64(0);
        QTest::newRow("negativo") << "-5" << qint64(0);
        QTest::newRow("solo signo") << "-" << qint64(0);
        QTest::newRow("dos signos") << "+-3" << qint64(0);
        QTest::newRow("decimal") << "7.5" << qint64(0);
        QTest::newRow("coma") << "7,5" << qint64(0);
        QTest::newRow("exponente") << "1e3" << qint64(0);
        QTest::newRow("hexadecimal") << "0x1F" << qint64(0);
        // Only the digits 0 to 9 count, even though Unicode also regards these as digits.
        QTest::newRow("digitos arabes") << QString::fromUtf8("٣٠") << qint64(0);
        QTest::newRow("espacio dentro") << "3 0" << qint64(0);
        // Twenty digits don't fit in 64 bits, whose largest signed value has nineteen. The result
        // is 0, not a wrapped or cut number.
        QTest::newRow("demasiado grande") << "99999999999999999999" << qint64(0);
    }
    void leerCredito()
    {
        QFETCH(QString, texto);
        // QTEST compares with the named column of the current row and needs the same type on both
        // sides, hence the cast to qint64.
        QTEST(qint64(proveedores::leerCredito(texto)), "dias");
    }

    void textoCredito_data()
    {
        QTest::addColumn<qint64>("dias");
        QTest::addColumn<QString>("texto");
        // Only 0 reads as cash; the function prints a negative count as it is, without treating it
        // as 0.
        QTest::newRow("contado") << qint64(0) << "Contado";
        QTest::newRow("un mes") << qint64(30) << QString::fromUtf8("30 días");
        QTest::newRow("negativo") << qint64(-5) << QString::fromUtf8("-5 días");
    }
    void textoCredito()
    {
        QFETCH(qint64, dias);
        QTEST(proveedores::textoCredito(dias), "texto");
    }

    void lineaContacto_data()
    {
        QTest::addColumn<QString>("contacto");
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<bool>("muestra");
        QTest::addColumn<QString>("linea");
        QTest::newRow("ambos") << "Luis"
                               << "555-0101" << true << QString::fromUtf8("Luis · 555-0101");
        // The separator stays when one side is empty, so a lone phone starts with " · " and a lone
        // contact ends with it. The line disappears only when both are empty.
        QTest::newRow("solo telefono") << ""
                                       << "555-0101" << true << QString::fromUtf8(" · 555-0101");
        QTest::newRow("solo contacto") << "Luis"
                                       << "" << true << QString::fromUtf8("Luis · ");
        QTest::newRow("ninguno") << ""
                                 << "" << false << QString();
    }
    void lineaContacto()
    {
        QFETCH(QString, contacto);
        QFETCH(QString, telefono);
        QFETCH(bool, muestra);
        Proveedor p;
        p.contacto = contacto;
        p.telefono = telefono;
        const auto l = proveedores::lineaContacto(p);
        QCOMPARE(l.has_value(), muestra);
        // For the row with no line, value_or gives the empty text the table expects; the check
        // before it is what proves that the line is really absent.
        QTEST(l.value_or(QString()), "linea");
    }

    void cifras_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("productos");
        QTest::addColumn<double>("debe");
        QTest::addColumn<QString>("textoDebe");
        QTest::addColumn<bool>("peligro");
        // 2 × 60 = 120 was sent and is unpaid, so it is owed; the received order of 1 × 50 is paid
        // and adds nothing.
        QTest::newRow("enviada sin pagar y recibida pagada")
            << "pv1" << 2 << 120.0 << QString::fromUtf8("$120,00") << true;
        // The paid order of 3 × 10 and the draft of 5 × 10 both stay out, so the debt is 0 and is
        // not shown as danger.
        QTest::newRow("solo pagadas y borradores") << "pv2" << 1 << 0.0 << QString::fromUtf8("$0,00") << false;
        // Received but unpaid: 4 × 2.5 = 10 is owed.
        QTest::newRow("recibida sin pagar") << "pv3" << 0 << 10.0 << QString::fromUtf8("$10,00") << true;
        QTest::newRow("sin compras") << "pv4" << 0 << 0.0 << QString::fromUtf8("$0,00") << false;
    }
    void cifras()
    {
        QFETCH(QString, id);
        Negocio n;
        const proveedores::Cifras c = proveedores::cifras(n.store, id);
        QTEST(c.productos, "productos");
        QTEST(c.debe, "debe");
        // The cards compute the same figures in one pass.
        for (const proveedores::Tarjeta& t : proveedores::tarjetas(n.store, QString()))
            if (t.proveedor->id == id) {
                // The card holds its figures already as text, so the number is converted before
                // comparing, and the debt is checked against its formatted column.
                QCOMPARE(t.productos, QString::number(c.productos));
                QTEST(t.debe, "textoDebe");
                QTEST(t.debePeligro, "peligro");
            }
    }

    void busqueda_data()
    {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QStringList>("encontrados");
        // The match may fall at the start of the name, as in "Distribuidora", or inside it, as in
        // "DISCO", and in any mix of capitals.
        const QStringList dis{"Distribuidora Andina", "Importadora DISCO"};
        QTest::newRow("minusculas") << "dis" << dis;
        QTest::newRow("mayusculas") << "DIS" << dis;
        QTest::newRow("mixta") << "dIs" << dis;
        // pv4 has "DIS" in its tax id and "Disney" as contact: neither is searched.
        QTest::newRow("ni rif ni contacto") << "disney" << QStringList();
        QTest::newRow("rif") << "J-30" << QStringList();
        // An empty search lets everything through in the store's order, not by alphabet: "Textiles
        // Caracas" stays before "Importadora DISCO".
        QTest::newRow("vacia") << ""
                               << QStringList{"Distribuidora Andina", "Textiles Caracas", "Importadora DISCO",
                                              "Papelera Central"};
        QTest::newRow("nada") << "zzz" << QStringList();
    }
    void busqueda()
    {
        QFETCH(QString, busqueda);
        Negocio n;
        QStringList r;
        for (const proveedores::Tarjeta& t : proveedores::tarjetas(n.store, busqueda))
            r << t.nombre;
        QTEST(r, "encontrados");
    }

    void tarjetaTextos()
    {
        Negocio n;
        // Cards follow the store's order, so t[0] is pv1 and t[1] is pv2, the one without a tax id
        // and with 0 days of credit.
        const auto t = proveedores::tarjetas(n.store, QString());
        QCOMPARE(t[0].rif, QStringLiteral("J-30123456-7"));
        QCOMPARE(t[1].rif, QStringLiteral("Sin RIF"));
        QCOMPARE(t[0].credito, QString::fromUtf8("30 días"));
        QCOMPARE(t[1].credito, QStringLiteral("Contado"));
        QVERIFY(!t[0].inactivo);
    }

    void pantallaMuestraTarjetas()
    {
        Negocio n;
        auto v = ventanaDePrueba(1280);
        auto* s = new ProveedoresScreen(n.store, v.get());
        v->layout()->addWidget(s);
        s->show();
        QCOMPARE(s->encabezado()->etiquetaTitulo()->texto(), QStringLiteral("Proveedores"));
        QCOMPARE(s->encabezado()->etiquetaSubtitulo()->texto(), QStringLiteral("4 activos"));
        QCOMPARE(s->buscador()->placeholderText(), QString::fromUtf8("Buscar proveedor…"));
        QCOMPARE(s->rejilla()->rejilla()->anchoMinimo(), 320.0);
        QCOMPARE(s->rejilla()->rejilla()->espacio(), 16.0);
        const auto cartas = s->tarjetas();
        QCOMPARE(cartas.size(), 4);
        QVERIFY(cartas[0]->muestraContacto());
        // A card is one widget with its rows: its texts, initials, icon and pill are painted items.
        for (const ProveedorCard* c : cartas)
            QVERIFY(c->findChildren<TEtiqueta*>().isEmpty() && c->findChildren<Initials*>().isEmpty()
                    && c->findChildren<TIcono*>().isEmpty() && c->findChildren<Pill*>().isEmpty());
        // The texts on a card are painted pieces and no child widgets, so they are found by piece
        // name with buscarPieza, as findChild would not see them.
        QCOMPARE(buscarPieza<PiezaTexto>(cartas[1], QStringLiteral("contacto"))->texto(),
                 QString::fromUtf8(" · 555-0199"));
        QCOMPARE(buscarPieza<PiezaTexto>(cartas[1], QStringLiteral("debe"))->texto(), QString::fromUtf8("$0,00"));
        QCOMPARE(buscarPieza<PiezaTexto>(cartas[0], QStringLiteral("debe"))->texto(), QString::fromUtf8("$120,00"));
        QCOMPARE(buscarPieza<PiezaTexto>(cartas[0], QStringLiteral("productos"))->texto(), QStringLiteral("2"));
        QCOMPARE(buscarPieza<PiezaTexto>(cartas[1], QStringLiteral("credito"))->texto(), QStringLiteral("Contado"));
        QVERIFY(!cartas[0]->muestraInactivo());

        // Typing in the search box filters by name at once; clearing it brings everything back.
        QTest::keyClicks(s->buscador(), QStringLiteral("DiS"));
        // The cards are asked for again after typing instead of reusing `cartas`, which was taken
        // before the search.
        QCOMPARE(nombres(*s), (QStringList{"Distribuidora Andina", "Importadora DISCO"}));
        s->buscador()->clear();
        QCOMPARE(nombres(*s).size(), 4);

        // No contact and no phone: no contact line.
        n.p("pv2")->telefono.clear();
        // The edit was made straight on the record, so the screen hears of it only through this
        // notice, which leaves a refresh pending instead of rebuilding the cards at once.
        n.store.notifyListeners(TipoRegistro::proveedores);
        QVERIFY(s->refresco()->pendiente());
        // Calls the timer's timeout by name to run the pending refresh now, so the test needs no
        // waiting. Without it, the next line would still see the old card with its phone.
        QMetaObject::invokeMethod(&s->refresco()->turno, "timeout");
        QVERIFY(!s->tarjetas()[1]->muestraContacto());
    }

    void nuevoSinCredito_data()
    {
        QTest::addColumn<QString>("credito");
        // Two ways to the same result: a field left empty and one that refused every letter typed.
        // Either way the supplier is saved with 0 days.
        QTest::newRow("vacio") << "";
        QTest::newRow("letras") << "abc";
    }
    void nuevoSinCredito()
    {
        QFETCH(QString, credito);
        Negocio n;
        auto v = ventanaDePrueba(1280);
        auto* s = new ProveedoresScreen(n.store, v.get());
        v->layout()->addWidget(s);
        s->show();
        // Watching starts before the form opens, so the single notice expected at the end covers
        // the whole path from opening to saving.
        QSignalSpy avisos(&n.store, &Store::cambio);
        QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("nuevoProveedor")), Qt::LeftButton);
        auto* f = v->findChild<Formulario*>();
        QVERIFY(f);
        QCOMPARE(f->titulo(), QStringLiteral("Nuevo proveedor"));
        auto* form = f->findChild<FormularioProveedor*>();
        QCOMPARE(form->campoCredito()->text(), QStringLiteral("0"));
        QVERIFY(form->interruptorActivo()->isChecked());
        // insert() puts in the whole text at once, blanks and accent included, without going
        // through key presses. The blanks around the name must be gone in what is saved.
        form->campoNombre()->insert(QString::fromUtf8("  Ferretería Norte  "));
        QTest::keyClicks(form->campoRif(), QStringLiteral(" J-999 "));
        // A new supplier starts with "0" in this field, so it is emptied first; otherwise the
        // typed text would follow that 0.
        form->campoCredito()->clear();
        QTest::keyClicks(form->campoCredito(), credito);
        QTest::keyClicks(form->campoContacto(), QStringLiteral(" Rosa "));
        QTest::keyClicks(form->campoTelefono(), QStringLiteral(" 0212-1234567 "));
        pulsarGuardar(v.get());
        QVERIFY(capasAbiertas(v.get()).isEmpty());
        QCOMPARE(n.store.proveedores.size(), std::size_t(5));
        // New suppliers are added at the end of the list, which also makes theirs the last card on
        // the screen.
        const auto nuevo = n.store.proveedores.back();
        QCOMPARE(nuevo->nombre, QString::fromUtf8("Ferretería Norte"));
        QCOMPARE(nuevo->rif, QStringLiteral("J-999"));
        QCOMPARE(nuevo->contacto, QStringLiteral("Rosa"));
        QCOMPARE(nuevo->telefono, QStringLiteral("0212-1234567"));
        QCOMPARE(nuevo->credito, std::int64_t(0));
        QVERIFY(nuevo->activo);
        QVERIFY(!nuevo->id.isEmpty());
        // One save gives exactly one notice.
        QCOMPARE(avisos.size(), 1);
        s->recalcular();
        QCOMPARE(s->tarjetas().last()->datos().credito, QStringLiteral("Contado"));
        QCOMPARE(s->encabezado()->etiquetaSubtitulo()->texto(), QStringLiteral("5 activos"));
    }

    // The days typed key by key as the shop writes numbers: what the supplier keeps, or why nothing is
    // kept. A comma never enters a whole number.
    void numerosDelFormulario_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("dias"); // -1: nothing stored
        QTest::addColumn<QString>("motivo");
        const QString miles = QStringLiteral("Usa el punto para los miles (9.000) y la coma para los decimales (12,5)");
        // The reason is read after pressing save. An empty one means that nothing is complained
        // about at that moment, even if a key was refused on the way.
        QTest::newRow("9.000") << "9.000" << qint64(9000) << "";
        // The comma is refused while typing and the digits around it join, so the field holds 125,
        // and that is what gets saved.
        QTest::newRow("12,5") << "12,5" << qint64(125) << "";
        // Without its comma the text is "1.2345", where four digits follow the dot. That is no
        // valid grouping, so nothing is stored and the form explains how to write numbers.
        QTest::newRow("1.234,5") << "1.234,5" << qint64(-1) << miles;
        // The letters never enter, so the field is empty and saves as 0, with the reason still
        // showing under it.
        QTest::newRow("abc") << "abc" << qint64(0) << "Solo números enteros";
        QTest::newRow("vacío") << "" << qint64(0) << "";
        QTest::newRow("12.5") << "12.5" << qint64(-1) << miles;
    }
    void numerosDelFormulario()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, dias);
        Negocio n;
        auto v = ventanaDePrueba(1280);
        // Called without a supplier, the form creates one. Its task stays unfinished for as long
        // as the form refuses to save.
        auto tarea = editarProveedor(v.get(), n.store);
        auto* form = v->findChild<FormularioProveedor*>();
        form->campoNombre()->insert(QStringLiteral("Norte"));
        form->campoCredito()->clear();
        QTest::keyClicks(form->campoCredito(), texto);
        pulsarGuardar(v.get());
        // The error text belongs to the labelled wrapper around the field, which must be its
        // direct parent for this cast to work.
        auto* etiquetado = qobject_cast<CampoEtiquetado*>(form->campoCredito()->parentWidget());
        QVERIFY(etiquetado);
        QTEST(etiquetado->error(), "motivo");
        // A refused save must leave the form open and the store at its four suppliers. The dialog
        // is then closed by hand, so that nothing is pending when the test returns.
        if (dias < 0) {
            QVERIFY(!tarea.isReady());
            QCOMPARE(n.store.proveedores.size(), std::size_t(4));
            cerrarDialogos(v.get());
            return;
        }
        QVERIFY(tarea.isReady());
        QCOMPARE(n.store.proveedores.size(), std::size_t(5));
        QCOMPARE(qint64(n.store.proveedores.back()->credito), dias);
    }

    void nombreEnBlanco()
    {
        Negocio n;
        auto v = ventanaDePrueba(1280);
        QSignalSpy avisos(&n.store, &Store::cambio);
        auto tarea = editarProveedor(v.get(), n.store);
        auto* form = v->findChild<FormularioProveedor*>();
        QTest::keyClicks(form->campoNombre(), QStringLiteral("   "));
        // The field already holds "0" and is not emptied here, so the typed 5 follows it; this is
        // why "05" is expected further down.
        QTest::keyClicks(form->campoCredito(), QStringLiteral("5"));
        pulsarGuardar(v.get());
        // Return in the field is a second way to save and must be refused just as the button is.
        QTest::keyClick(form->campoNombre(), Qt::Key_Return);
        QVERIFY(!tarea.isReady());
        QCOMPARE(capasAbiertas(v.get()).size(), 1);
        QCOMPARE(n.store.proveedores.size(), std::size_t(4));
        // A refused save is silent: the store sends no notice and no toast appears.
        QCOMPARE(avisos.size(), 0);
        QVERIFY(!v->findChild<Toast*>(QStringLiteral("toast")));
        // What was typed is still there.
        QCOMPARE(form->campoCredito()->text(), QStringLiteral("05"));
        cerrarDialogos(v.get());
        QVERIFY(tarea.isReady());
        // Closing the form without saving finishes the task with a null supplier, which is how a
        // caller knows that nothing was saved.
        QCOMPARE(QCoro::waitFor(tarea), nullptr);
    }

    // "-30" typed in the days of credit: the sign never enters, the reason shows under the field, and the
    // supplier gets the 30 the field shows, never −30.
    void creditoNegativo()
    {
        Negocio n;
        auto v = ventanaDePrueba(1280);
        auto* s = new ProveedoresScreen(n.store, v.get());
        v->layout()->addWidget(s);
        s->show();
        QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("nuevoProveedor")), Qt::LeftButton);
        auto* form = v->findChild<FormularioProveedor*>();
        QVERIFY(form);
        form->campoNombre()->insert(QStringLiteral("Ferretería Norte"));
        form->campoCredito()->clear();
        QTest::keyClick(form->campoCredito(), Qt::Key_Minus);
        auto* etiquetado = qobject_cast<CampoEtiquetado*>(form->campoCredito()->parentWidget());
        QVERIFY(etiquetado);
        QCOMPARE(etiquetado->error(), QStringLiteral("No puede ser negativo"));
        // The comma is refused and the digits join into 305; the field is emptied after this so
        // that the 30 saved comes from a fresh entry.
        QTest::keyClicks(form->campoCredito(), QStringLiteral("30,5"));
        QCOMPARE(form->campoCredito()->text(), QStringLiteral("305"));
        form->campoCredito()->clear();
        QTest::keyClicks(form->campoCredito(), QStringLiteral("30"));
        // Once valid digits are typed the reason goes away, so it does not stay as a reproach to a
        // field that is now right.
        QCOMPARE(etiquetado->error(), QString());
        pulsarGuardar(v.get());
        QCOMPARE(n.store.proveedores.back()->credito, std::int64_t(30));
    }

    void apagarProveedor()
    {
        Negocio n;
        auto v = ventanaDePrueba(1280);
        auto* s = new ProveedoresScreen(n.store, v.get());
        v->layout()->addWidget(s);
        s->show();
        // Keeps the record itself, so that later checks can tell whether the save changed this
        // same object or put another in its place.
        const auto antes = n.p("pv1");
        QCOMPARE(proveedores::proveedoresActivos(n.store).size(), std::size_t(4));
        // A tap on the card opens it for editing, with its values.
        QTest::mouseClick(s->tarjetas()[0], Qt::LeftButton, {}, QPoint(40, 40));
        auto* f = v->findChild<Formulario*>();
        QVERIFY(f);
        QCOMPARE(f->titulo(), QStringLiteral("Editar proveedor"));
        auto* form = f->findChild<FormularioProveedor*>();
        QCOMPARE(form->campoNombre()->text(), QStringLiteral("Distribuidora Andina"));
        QCOMPARE(form->campoCredito()->text(), QStringLiteral("30"));
        QCOMPARE(form->campoContacto()->text(), QStringLiteral("Luis Mora"));
        QVERIFY(form->interruptorActivo()->isChecked());
        QTest::mouseClick(form->interruptorActivo(), Qt::LeftButton);
        // The switch alone changes nothing until saved.
        QVERIFY(antes->activo);
        pulsarGuardar(v.get());
        QVERIFY(capasAbiertas(v.get()).isEmpty());
        QCOMPARE(n.store.proveedores.size(), std::size_t(4));
        // Pointers are compared here: other holders of the record see the edit, because the save
        // writes into it instead of replacing it.
        QCOMPARE(n.store.proveedores.front(), antes); // edited in place
        QVERIFY(!antes->activo);
        QCOMPARE(antes->credito, std::int64_t(30));
        s->recalcular();
        QCOMPARE(s->encabezado()->etiquetaSubtitulo()->texto(), QStringLiteral("3 activos"));
        // An inactive supplier leaves the header count and the list for purchases, but keeps its
        // card, now marked, so it can be opened and turned on again.
        QCOMPARE(s->tarjetas().size(), 4);
        QVERIFY(s->tarjetas()[0]->muestraInactivo());
        QVERIFY(!s->tarjetas()[1]->muestraInactivo());
        const auto activos = proveedores::proveedoresActivos(n.store);
        QCOMPARE(activos.size(), std::size_t(3));
        QVERIFY(std::find(activos.begin(), activos.end(), antes) == activos.end());
    }

    void proveedorBorradoMientrasSeEdita()
    {
        Negocio n;
        auto v = ventanaDePrueba(1280);
        auto tarea = editarProveedor(v.get(), n.store, n.p("pv4"));
        // pv4 is the last of the list, so this removes the very supplier being edited while its
        // form is still open.
        n.store.proveedores.pop_back();
        n.store.notifyListeners(TipoRegistro::proveedores);
        pulsarGuardar(v.get());
        // Saving must neither bring the supplier back nor close the form: the task goes on
        // waiting, a toast tells why, and the store keeps three suppliers.
        QVERIFY(!tarea.isReady());
        QCOMPARE(v->findChild<Toast*>(QStringLiteral("toast"))->mensaje(),
                 QStringLiteral("Este proveedor ya no está en la lista."));
        QCOMPARE(n.store.proveedores.size(), std::size_t(3));
        cerrarDialogos(v.get());
    }

    void galeria_data() { filasDeGaleria(); }
    void galeria()
    {
        QFETCH(int, ancho);
        QFETCH(bool, oscuro);
        Negocio n;
        // One supplier is turned off so that the pictures also show an inactive card.
        n.p("pv3")->activo = false;
        temaOscuro().fijar(oscuro);
        auto v = ventanaDePrueba(ancho, 760);
        auto* s = new ProveedoresScreen(n.store, v.get());
        v->layout()->addWidget(s);
        s->show();
        // The suffix is made from width and theme, so the pictures of the different rows do not
        // overwrite each other.
        const QString sufijo = sufijoGaleria(ancho, oscuro);
        guardarImagen(v.get(), QStringLiteral("proveedores-") + sufijo);
        auto tarea = editarProveedor(v.get(), n.store, n.p("pv1"));
        guardarImagen(v.get(), QStringLiteral("proveedor-formulario-") + sufijo);
        cerrarDialogos(v.get());
    }
};

TENDALIA_MAIN_FUENTES_PROPIAS(TstProveedores)
#include "tst_proveedores.moc"
