// The client form: new and edited clients, the assigned seller as owner and as seller, a seller id
// that is no longer a seller, the blank name refused silently, a seller kept to his own clients, and
// pictures of the form in both themes at three widths.

#include "data/store.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "screens/clientes_formulario/clientes_formulario.h"
#include "widgets/dialogos.h"
#include "widgets/interruptor.h"
#include "vistas_prueba.h"
#include "widgets/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Builds a shared employee record from UTF-8 literals, since the names and the role "Almacén"
// carry accents. The role is what decides whether the person is offered as a seller: of the three
// made below, the form lists the two with "Vendedor" and leaves out the other.
std::shared_ptr<Empleado> empleado(const char* id, const char* nombre, const char* rol)
{
    return registro(
        Empleado{.id = QString::fromUtf8(id), .nombre = QString::fromUtf8(nombre), .rol = QString::fromUtf8(rol)});
}

// A small business made afresh in each test. The environment is declared before the store, so it
// is built first and destroyed last. The three clients cover the three states of a seller id: v1
// belongs to a seller, v9 to nobody on the team, and the third is empty.
struct Negocio {
    EntornoPrueba entorno;
    Store store{Store::Semilla::ninguna};

    Negocio()
    {
        store.equipo = {empleado("v1", "Luis Pérez", "Vendedor"), empleado("a1", "Ana Díaz", "Almacén"),
                        empleado("v2", "Carla Gómez", "Vendedor")};
        for (auto [id, nombre, vendedor] : {std::tuple{"c1", "Bodega Rosa", "v1"}, std::tuple{"c2", "Kiosco Sol", "v9"},
                                            std::tuple{"c3", "Abasto Luna", ""}}) {
            auto c = std::make_shared<Cliente>();
            c->id = QString::fromUtf8(id);
            c->nombre = QString::fromUtf8(nombre);
            c->vendedor = QString::fromUtf8(vendedor);
            // A credit other than zero, so that the edit test can tell a kept balance from one
            // reset by the save.
            c->favor = 12.5;
            c->telefono = QStringLiteral("0414-0000000");
            store.clientes.push_back(c);
        }
        Store::instalar(&store);
    }

    // Returns a copy, as the form takes the current seller by value. The lookup is dereferenced
    // unchecked, so the id must be one of those in the team above.
    Empleado vendedor(const char* id) const { return *store.empleado(QString::fromUtf8(id)); }
};

// Finds a line edit by object name at any depth below the window. It gives null when there is
// none, and the callers use the result directly, so the names must match those the form sets.
QLineEdit* campo(QWidget* v, const char* nombre) { return v->findChild<QLineEdit*>(QString::fromLatin1(nombre)); }

// Flattens a dropdown into "text=data" strings so that labels, ids and order are compared at once.
// The entry with no seller has empty data and ends in a bare equals sign.
QStringList entradas(const QComboBox* c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i) + u'=' + c->itemData(i).toString();
    return r;
}

} // namespace

class TstClientesFormulario : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }
    void cleanup() { limpiarVistas(); }

    // The whole path for the owner: a null client asks for a new one and the missing fourth
    // argument means that no seller is acting. The task returned stays pending while the form is
    // open and finishes with the stored client.
    void nuevoClienteDelDueno()
    {
        Negocio n;
        auto v = ventana(1280);
        QSignalSpy avisos(&n.store, &Store::cambio);
        auto tarea = editarCliente(v.get(), n.store, nullptr, std::nullopt);
        auto* form = v->findChild<Formulario*>();
        QCOMPARE(form->titulo(), QStringLiteral("Nuevo cliente"));
        // Lets pending events run before the focus is checked, since a window may be activated and
        // focused through the event queue.
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), campo(v.get(), "nombre"));
        auto* vendedor = v->findChild<QComboBox*>(QStringLiteral("vendedor"));
        QVERIFY(vendedor);
        // The empty choice comes first and the sellers follow in team order. Ana sits between them
        // in the team but is from the warehouse, so v2 lands at index 2, the one chosen below.
        QCOMPARE(entradas(vendedor), (QStringList{"Ninguno (del negocio)=", "Luis Pérez=v1", "Carla Gómez=v2"}));
        QCOMPARE(vendedor->currentIndex(), 0);
        QVERIFY(!v->findChild<TInterruptor*>(QStringLiteral("mayorista"))->isChecked());

        // The blanks around the name, the phone and the email are typed on purpose: the values
        // compared after the save have none.
        QTest::keyClicks(campo(v.get(), "nombre"), QStringLiteral("  Ferreteria Norte  "));
        QTest::keyClicks(campo(v.get(), "telefono"), QStringLiteral(" 0412-555 "));
        QTest::keyClicks(campo(v.get(), "rif"), QStringLiteral("J-123"));
        // QTest types ASCII only; the accented text goes in as an input method would put it.
        campo(v.get(), "direccion")->insert(QStringLiteral("Av. Bolívar"));
        QTest::keyClicks(campo(v.get(), "email"), QStringLiteral("norte@correo.com "));
        QTest::keyClicks(campo(v.get(), "notas"), QStringLiteral("Paga los viernes"));
        QTest::mouseClick(v->findChild<TInterruptor*>(QStringLiteral("mayorista")), Qt::LeftButton);
        vendedor->setCurrentIndex(2);
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user, so the test emits it to stand for a real pick.
        Q_EMIT vendedor->activated(2);
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("formAccion")), Qt::LeftButton);

        // The save finishes within the click itself, so the task is ready with no further turn of
        // the event loop.
        QVERIFY(tarea.isReady());
        const auto c = QCoro::waitFor(tarea);
        QVERIFY(c);
        QCOMPARE(n.store.clientes.back(), c); // appended at the end, not the head
        QCOMPARE(n.store.clientes.size(), std::size_t(4));
        QStringList valores{c->nombre, c->telefono, c->rif, c->direccion, c->email, c->notas, c->vendedor};
        QCOMPARE(valores, (QStringList{"Ferreteria Norte", "0412-555", "J-123", "Av. Bolívar", "norte@correo.com",
                                       "Paga los viernes", "v2"}));
        QVERIFY(c->mayorista);
        QCOMPARE(c->favor, 0.0);
        QVERIFY(!c->id.isEmpty());
        // One save announces itself once, although it fills many fields. The spy was created after
        // the fixture was filled, so those three clients are not counted.
        QCOMPARE(avisos.size(), 1);
        QVERIFY(capasAbiertas(v.get()).isEmpty());
    }

    void nombreEnBlancoNoGuarda_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("vacio") << "";
        QTest::newRow("solo blancos") << "   \t ";
    }
    // Tries both ways of accepting, the button and Return in the name field. After both the task
    // must still be pending, with the three fixture clients untouched and no signal sent.
    void nombreEnBlancoNoGuarda()
    {
        QFETCH(QString, nombre);
        Negocio n;
        auto v = ventana(800);
        QSignalSpy avisos(&n.store, &Store::cambio);
        auto tarea = editarCliente(v.get(), n.store, nullptr, std::nullopt);
        QTest::keyClicks(campo(v.get(), "nombre"), nombre);
        QTest::keyClicks(campo(v.get(), "telefono"), QStringLiteral("0414"));
        QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("formAccion")), Qt::LeftButton);
        QTest::keyClick(campo(v.get(), "nombre"), Qt::Key_Return);
        QVERIFY(!tarea.isReady());
        QCOMPARE(n.store.clientes.size(), std::size_t(3));
        QCOMPARE(avisos.size(), 0);
        // The refusal shows no message, so the test checks that no toast exists rather than what
        // it says.
        QVERIFY(!v->findChild<QWidget*>(QStringLiteral("toast")));
        QCOMPARE(campo(v.get(), "telefono")->text(), QStringLiteral("0414")); // what was typed stays
        QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("formCancelar")), Qt::LeftButton);
        QVERIFY(tarea.isReady());
        // Cancelling finishes the task with a null client, which is how the caller tells it from a
        // save.
        QCOMPARE(QCoro::waitFor(tarea), nullptr);
    }

    void editarConservaVendedorAusenteYSaldo()
    {
        Negocio n;
        auto v = ventana(1280);
        // Keeps the pointer itself, so that the check after the save can prove the same record was
        // changed and not replaced by a copy.
        const auto kiosco = n.store.clientes[1];
        auto tarea = editarCliente(v.get(), n.store, kiosco, std::nullopt);
        QCOMPARE(v->findChild<Formulario*>()->titulo(), QStringLiteral("Editar cliente"));
        QCOMPARE(campo(v.get(), "nombre")->text(), QStringLiteral("Kiosco Sol"));
        QCOMPARE(campo(v.get(), "telefono")->text(), QStringLiteral("0414-0000000"));
        // v9 is no seller: the dropdown shows none and the stored id is kept.
        QCOMPARE(v->findChild<QComboBox*>(QStringLiteral("vendedor"))->currentText(),
                 QStringLiteral("Ninguno (del negocio)"));
        // The field opens with the current name, so it is selected first; otherwise the typed text
        // would be added to it.
        campo(v.get(), "nombre")->selectAll();
        QTest::keyClicks(campo(v.get(), "nombre"), QStringLiteral("Kiosco Sol II"));
        QTest::keyClick(campo(v.get(), "nombre"), Qt::Key_Return);
        QVERIFY(tarea.isReady());
        const auto c = QCoro::waitFor(tarea);
        QCOMPARE(c, kiosco); // in place
        QCOMPARE(c->nombre, QStringLiteral("Kiosco Sol II"));
        // Nothing was picked in the dropdown, so the id stays although the list could not show it.
        // Picking the empty entry is a different act, tested next.
        QCOMPARE(c->vendedor, QStringLiteral("v9"));
        QCOMPARE(c->favor, 12.5);
        QCOMPARE(n.store.clientes.size(), std::size_t(3));
    }

    // The counterpart of the test above: the same empty entry, once the user really picks it,
    // clears the seller id. The client starts with v1, so the change can be seen.
    void elegirNingunoQuitaElVendedor()
    {
        Negocio n;
        auto v = ventana(1280);
        auto tarea = editarCliente(v.get(), n.store, n.store.clientes[0], std::nullopt);
        auto* vendedor = v->findChild<QComboBox*>(QStringLiteral("vendedor"));
        QCOMPARE(vendedor->currentText(), QStringLiteral("Luis Pérez"));
        vendedor->setCurrentIndex(0);
        Q_EMIT vendedor->activated(0);
        QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("formAccion")), Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(tarea)->vendedor, QString());
    }

    void vendedorCreaSusClientes()
    {
        Negocio n;
        auto v = ventana(420, 860);
        auto tarea = editarCliente(v.get(), n.store, nullptr, n.vendedor("v2"));
        // A seller gets no dropdown. His own id is written to the new client instead, as the check
        // after the save shows.
        QVERIFY(!v->findChild<QComboBox*>(QStringLiteral("vendedor")));
        QTest::keyClicks(campo(v.get(), "nombre"), QStringLiteral("Panaderia Sur"));
        QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("formAccion")), Qt::LeftButton);
        const auto c = QCoro::waitFor(tarea);
        QVERIFY(c);
        QCOMPARE(c->vendedor, QStringLiteral("v2"));
        QStringList suyos;
        // A named copy, because the address of the temporary that the helper returns could not be
        // taken. The fixture clients have v1, v9 and no seller, so the new one is the sole client
        // Carla may see.
        const Empleado carla = n.vendedor("v2");
        for (const auto& x : clientesVisibles(n.store, &carla))
            suyos << x->nombre;
        QCOMPARE(suyos, QStringList{"Panaderia Sur"});
        // A null employee stands for the owner, who sees the three fixture clients and the new
        // one.
        QCOMPARE(clientesVisibles(n.store, nullptr).size(), std::size_t(4));
    }

    void vendedorNoEditaClientesAjenos()
    {
        Negocio n;
        auto v = ventana(1280);
        auto tarea = editarCliente(v.get(), n.store, n.store.clientes[0], n.vendedor("v2"));
        // The refusal comes before any form opens: the task is finished at once with null, and a
        // toast carries the reason.
        QVERIFY(tarea.isReady());
        QCOMPARE(QCoro::waitFor(tarea), nullptr);
        QVERIFY(capasAbiertas(v.get()).isEmpty());
        auto* aviso = v->findChild<Toast*>(QStringLiteral("toast"));
        QVERIFY(aviso);
        QCOMPARE(aviso->mensaje(), QStringLiteral("Este cliente lo atiende otro vendedor."));
        // His own client opens.
        auto suyo = editarCliente(v.get(), n.store, n.store.clientes[0], n.vendedor("v1"));
        QVERIFY(!suyo.isReady());
        QVERIFY(!v->findChild<QComboBox*>(QStringLiteral("vendedor")));
        cerrarDialogos(v.get());
        QCOMPARE(QCoro::waitFor(suyo), nullptr);
    }

    void sinVendedoresNoHayLista()
    {
        Negocio n;
        // The team is emptied before the form opens. With no seller to offer, even the owner gets
        // no dropdown.
        n.store.equipo.clear();
        auto v = ventana(1280);
        auto tarea = editarCliente(v.get(), n.store, nullptr, std::nullopt);
        QVERIFY(!v->findChild<QComboBox*>(QStringLiteral("vendedor")));
        cerrarDialogos(v.get());
        QCOMPARE(QCoro::waitFor(tarea), nullptr);
    }

    void clienteBorradoMientrasSeEdita()
    {
        Negocio n;
        auto v = ventana(1280);
        auto tarea = editarCliente(v.get(), n.store, n.store.clientes[2], std::nullopt);
        n.store.clientes.pop_back();
        // Changing the vector directly tells nobody, so the change is announced by hand, as it
        // would be if the client were deleted elsewhere while the form is open.
        n.store.notifyListeners(TipoRegistro::clientes);
        QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("formAccion")), Qt::LeftButton);
        // The save is refused with a message and the form stays open. The count of two shows that
        // the deleted client was not put back.
        QVERIFY(!tarea.isReady());
        QCOMPARE(v->findChild<Toast*>(QStringLiteral("toast"))->mensaje(),
                 QStringLiteral("Este cliente ya no está en la lista."));
        QCOMPARE(n.store.clientes.size(), std::size_t(2));
        cerrarDialogos(v.get());
    }

    void imagenes_data() { filasDeGaleria(); }
    void imagenes()
    {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        QFETCH(bool, oscuro);
        Negocio n;
        // The theme is set before the window is made, so the form is built in it. The wholesale
        // switch and the address are filled in so that the picture shows them in use.
        temaOscuro().fijar(oscuro);
        n.store.clientes[0]->mayorista = true;
        n.store.clientes[0]->direccion = QStringLiteral("Calle 5, Local 3, Barquisimeto");
        auto v = ventana(ancho, alto);
        auto tarea = editarCliente(v.get(), n.store, n.store.clientes[0], std::nullopt);
        guardarImagen(v.get(), QStringLiteral("cliente-formulario-%1-%2").arg(oscuro ? "oscuro" : "claro").arg(ancho));
        cerrarDialogos(v.get());
    }
};

// The form is made of widgets, so this main creates a full QApplication. The moc file is included
// below because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TstClientesFormulario)
#include "tst_clientes_formulario.moc"
