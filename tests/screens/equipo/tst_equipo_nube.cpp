// The member form with a cloud account, against the local backend: a new seller gets the backend's id
// and "nube"; a local seller sent without "id" and given another one is replaced at the end of the list,
// keeps his rating and every client, debt and order that named him; a reply without "id" saves him as a
// local login; a backend failure shows in the form and changes nothing; a second click while the call
// runs does nothing, and closing the form meanwhile still saves him; switching a seller off or giving
// him another role ends his cloud login.

#include "backend_prueba.h"
#include "config/seguridad.h"
#include "entorno_prueba.h"
#include "screens/equipo/equipo_formulario.h"
#include "servicios_prueba.h"
#include "vistas_prueba.h"
#include "widgets/dialogos.h"
#include "widgets/interruptor.h"
#include "widgets/ui.h"

#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace prueba;

namespace {

// The member row of the backend matches `condicion` (SQL over public.miembros).
bool miembroNube(const QString& id, const QString& condicion)
{
    // The flags make psql print the bare count and nothing else. The id is part of the filter, so
    // the answer is "1" when the row exists and meets the condition; a missing row and a row that
    // fails the condition both give "0".
    QProcess p;
    p.start(QStringLiteral("psql"),
            {QStringLiteral("-h"), backend().pgHost, QStringLiteral("-p"), backend().pgPort, QStringLiteral("-U"),
             QStringLiteral("postgres"), QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-qtAc"),
             QStringLiteral("select count(*) from public.miembros where id = '%1'::uuid and %2").arg(id, condicion)});
    // If psql can't start, can't connect or takes over 20 seconds, the output is not "1" and the
    // check fails instead of hanging the suite.
    p.waitForFinished(20000);
    const QByteArray salida = p.readAllStandardOutput().trimmed();
    // The caller only sees a false, so the count and psql's own error text go to the log to tell a
    // wrong row from a failed connection.
    if (salida != "1")
        qWarning("miembros: %s %s", salida.constData(), p.readAllStandardError().constData());
    return salida == "1";
}

} // namespace

// The tests share one pattern: editarEmpleado() opens the form and returns a task, the fields are
// filled, and guardar() is waited for. The task is ready once the form has finished, so
// tarea.isReady() tells a completed save from a form that stayed open with an error. The store and
// the backend row are then checked separately, since either could be right without the other.
class TstEquipoNube : public QObject {
    Q_OBJECT

    // The backend answers "crear-vendedor" as it would, 300 ms late.
    static bool respuestaLenta()
    {
        // The delay is the time a test has to act while the call is still running.
        // cerradoMientrasEspera() relies on it being longer than its own 250 ms limit.
        return falla(QStringLiteral("/functions/v1/crear-vendedor"), 0, "{}", "application/json", true, 300);
    }

    // The open member form, filled in for a new seller.
    FormularioEmpleado* vendedorNuevo(const QString& nombre, const QString& correo)
    {
        // Takes the first form found in the window, so editarEmpleado() must have been called
        // before and only one member form may be open.
        auto* f = _ventana->findChild<FormularioEmpleado*>();
        f->campoNombre()->setText(nombre);
        f->campoCorreo()->setText(correo);
        f->campoClave()->setText(claveBuena);
        return f;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so without the local backend the
        // suite stops with this message and not with a failure in each test.
        QVERIFY2(leerBackend(), "TENDALIA_NUBE_INI: este programa corre con el backend local");
        prepararVistas();
    }

    void init()
    {
        // The order matters: signing the owner in needs the account held by the services, so they
        // are built first, inside an environment that already exists.
        _entorno = std::make_unique<EntornoPrueba>();
        _s = std::make_unique<ServiciosPrueba>(OpcionesServicios{.nube = true});
        _dueno = duenoEnLaApp(_s->cuenta);
        _ventana = ventana(1280);
    }

    void cleanup()
    {
        // Dialogs are closed while their window still exists, and the window goes before the
        // services, because the forms in it were given the services' account.
        cerrarDialogos(_ventana.get());
        _ventana.reset();
        QVERIFY(sinFallas());
        _s.reset();
        _dueno = {};
        limpiarVistas();
        _entorno.reset();
    }

    void vendedorNuevo()
    {
        Store& s = Store::i();
        const std::size_t antes = s.equipo.size();
        auto tarea = editarEmpleado(_ventana.get(), s, _s->cuenta);
        auto* f = _ventana->findChild<FormularioEmpleado*>();
        const QString correo = correoNuevo("vendedor");
        f->campoNombre()->setText(QStringLiteral("Vero"));
        // Typed in capitals on purpose: the saved member and the toast below must both show the
        // address as correoNuevo() gave it.
        f->campoCorreo()->setText(correo.toUpper());
        f->campoClave()->setText(claveBuena);
        f->campoComision()->setText(QStringLiteral("7,5"));
        // waitFor() runs the event loop until the coroutine ends, which lets the network reply
        // arrive; the result can be checked on the next line.
        QCoro::waitFor(f->guardar());
        // If the form stayed open with an error, the test fails here and prints that error, which
        // says more than the bare isReady() check after it.
        QVERIFY2(f->error().isEmpty() || tarea.isReady(), qPrintable(f->error()));
        QVERIFY(tarea.isReady());
        QCOMPARE(s.equipo.size(), antes + 1);
        const Empleado& e = *s.equipo.back();
        QCOMPARE(e.claveHash, QStringLiteral("nube"));
        QCOMPARE(e.email, correo);
        // fromString() gives a null id for text that is not a UUID, so this tells an id from the
        // backend from a local one such as "em-local-1".
        QVERIFY(!QUuid::fromString(e.id).isNull());
        QVERIFY(miembroNube(e.id, QStringLiteral("rol = 'vendedor' and activo")));
        QCOMPARE(toastVisible(_ventana.get()), QStringLiteral("Vero ya puede entrar con ") + correo);
    }

    // A member made before the cloud account gets the backend's id: what named him names the new one.
    void idReemplazadaReapunta()
    {
        Store& s = Store::i();
        auto local = std::make_shared<Empleado>();
        local->id = QStringLiteral("em-local-1");
        local->nombre = QStringLiteral("Luis");
        local->rol = QStringLiteral("Vendedor");
        local->email = correoNuevo("local");
        // A login kept on this computer: the hash is made from the address and the password. After
        // the save, "nube" must stand in its place.
        local->claveHash = hashClave(local->email, claveBuena);
        local->calificacion = 4;
        // The rating and this count are treated differently: the replacement keeps the 4 but
        // starts again with 0 orders this month, so the 9 must not carry over.
        local->pedidosMes = 9;
        auto otro = std::make_shared<Empleado>();
        otro->id = QStringLiteral("em-otro");
        otro->nombre = QStringLiteral("Ana");
        otro->rol = QStringLiteral("Cajera");
        // The seller to be replaced goes first, so that his move to the end is visible: afterwards
        // the front must be the other member.
        s.equipo = {local, otro};
        auto cliente = std::make_shared<Cliente>();
        cliente->id = QStringLiteral("cl-1");
        cliente->nombre = QStringLiteral("Cliente");
        cliente->vendedor = local->id;
        s.clientes = {cliente};
        auto deuda = std::make_shared<Deuda>();
        deuda->id = QStringLiteral("de-1");
        deuda->cliente = cliente->id;
        deuda->vendedor = local->id;
        s.deudas = {deuda};
        auto pedido = std::make_shared<Pedido>();
        pedido->id = QStringLiteral("pe-1");
        pedido->vendedor = local->id;
        s.pedidos = {pedido};

        auto tarea = editarEmpleado(_ventana.get(), s, _s->cuenta, local);
        auto* f = _ventana->findChild<FormularioEmpleado*>();
        // Only the password is typed. The name, address and role come from the record the form was
        // opened with.
        f->campoClave()->setText(claveBuena);
        QCoro::waitFor(f->guardar());
        QVERIFY2(tarea.isReady(), qPrintable(f->error()));
        QCOMPARE(s.equipo.size(), std::size_t(2));
        QCOMPARE(s.equipo.front(), otro);
        const Empleado& nuevo = *s.equipo.back();
        // The test's own pointer keeps the replaced record alive with its former id, so the two
        // ids can still be compared.
        QVERIFY(nuevo.id != local->id);
        QCOMPARE(nuevo.calificacion, 4.0);
        QCOMPARE(nuevo.pedidosMes, std::int64_t(0));
        QCOMPARE(nuevo.claveHash, QStringLiteral("nube"));
        // The store holds the same client, debt and order objects as the test, so a seller id
        // changed inside them shows through these pointers.
        QCOMPARE(cliente->vendedor, nuevo.id);
        QCOMPARE(deuda->vendedor, nuevo.id);
        QCOMPARE(pedido->vendedor, nuevo.id);
    }

    void respuestaSinId()
    {
        Store& s = Store::i();
        // Set before the save, since it has to be in place when the call goes out. The reply is a
        // success with an empty object: no error to show, but no id to take either.
        QVERIFY(falla(QStringLiteral("/functions/v1/crear-vendedor"), 200, "{}"));
        auto tarea = editarEmpleado(_ventana.get(), s, _s->cuenta);
        auto* f = _ventana->findChild<FormularioEmpleado*>();
        f->campoNombre()->setText(QStringLiteral("Sin Id"));
        f->campoCorreo()->setText(QStringLiteral("sinid@x.com"));
        f->campoClave()->setText(claveBuena);
        QCoro::waitFor(f->guardar());
        QVERIFY(tarea.isReady());
        const Empleado& e = *s.equipo.back();
        QCOMPARE(e.claveHash, hashClave(QStringLiteral("sinid@x.com"), claveBuena));
        QVERIFY(QUuid::fromString(e.id).isNull()); // a local id
    }

    void falloDelBackend_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("mensaje");
        // The backend's own "error" text must reach the form word for word.
        QTest::newRow("refused") << 400 << QByteArray(R"({"error":"Ese correo ya tiene una cuenta."})")
                                 << "Ese correo ya tiene una cuenta.";
        // Valid JSON with a success status, but a list where an object is expected. Unlike the
        // "{}" of respuestaSinId(), which still saves the member, this counts as a failure and
        // shows the general connection message.
        QTest::newRow("not an object") << 200 << QByteArray("[1]")
                                       << "No se pudo conectar. Revisa tu internet e intenta de nuevo.";
    }
    void falloDelBackend()
    {
        QFETCH(int, estado);
        QFETCH(QByteArray, cuerpo);
        Store& s = Store::i();
        const std::size_t antes = s.equipo.size();
        QVERIFY(falla(QStringLiteral("/functions/v1/crear-vendedor"), estado, cuerpo));
        auto tarea = editarEmpleado(_ventana.get(), s, _s->cuenta);
        auto* f = _ventana->findChild<FormularioEmpleado*>();
        f->campoNombre()->setText(QStringLiteral("Vero"));
        f->campoCorreo()->setText(QStringLiteral("vero@x.com"));
        f->campoClave()->setText(claveBuena);
        QCoro::waitFor(f->guardar());
        // The task is still pending, so the form is still open and the user can correct the data
        // and try again.
        QVERIFY(!tarea.isReady());
        QTEST(f->error(), "mensaje");
        QCOMPARE(s.equipo.size(), antes);
        QCOMPARE(f->campoNombre()->text(), QStringLiteral("Vero")); // nothing typed is lost
        // The button is disabled while a save runs; after a failure it must be back, or the form
        // could not be sent again.
        QVERIFY(f->acciones()->botonAccion()->isEnabled());
    }

    void unClicMientrasEspera()
    {
        Store& s = Store::i();
        const std::size_t antes = s.equipo.size();
        QVERIFY(respuestaLenta());
        auto tarea = editarEmpleado(_ventana.get(), s, _s->cuenta);
        FormularioEmpleado* f = vendedorNuevo(QStringLiteral("Doble"), correoNuevo("doble"));
        // The coroutine runs up to its first wait as soon as it is called, so the form is already
        // in its saving state on the next line, before the event loop turns.
        auto primera = f->guardar();
        QVERIFY(f->guardando());
        QVERIFY(!f->acciones()->botonAccion()->isEnabled());
        // This second call must end without creating a login; the team growing by exactly one,
        // below, confirms it.
        QCoro::waitFor(f->guardar()); // does nothing
        QCoro::waitFor(std::move(primera));
        QVERIFY(tarea.isReady());
        QCOMPARE(s.equipo.size(), antes + 1);
    }

    // The form is closed while the backend creates the login: the member is saved all the same, and
    // nothing of the closed form is touched (the suite runs under the address sanitizer).
    void cerradoMientrasEspera()
    {
        Store& s = Store::i();
        const std::size_t antes = s.equipo.size();
        QVERIFY(respuestaLenta());
        auto tarea = editarEmpleado(_ventana.get(), s, _s->cuenta);
        const QString correo = correoNuevo("cerrado");
        FormularioEmpleado* f = vendedorNuevo(QStringLiteral("Cerrado"), correo);
        auto guardado = f->guardar();
        QVERIFY(f->guardando());
        // Becomes null when the form is deleted, so the test can watch for that without touching a
        // dead object.
        QPointer<FormularioEmpleado> vivo(f);
        cerrarDialogos(_ventana.get());
        // The limit of 250 ms is below the 300 ms delay of the reply, so the form is gone while
        // the call is still out. The next line confirms that the save had not finished.
        QTRY_VERIFY_WITH_TIMEOUT(!vivo, 250);
        QVERIFY(!guardado.isReady());
        QCoro::waitFor(std::move(guardado));
        QVERIFY(tarea.isReady());
        QCOMPARE(s.equipo.size(), antes + 1);
        QCOMPARE(s.equipo.back()->email, correo);
        QCOMPARE(s.equipo.back()->claveHash, QStringLiteral("nube"));
    }

    void dejarDeSerVendedorCierraElAcceso_data()
    {
        QTest::addColumn<bool>("cambiaRol");
        QTest::newRow("switched off") << false;
        QTest::newRow("another role") << true;
    }
    void dejarDeSerVendedorCierraElAcceso()
    {
        QFETCH(bool, cambiaRol);
        Store& s = Store::i();
        const QString correo = correoNuevo("baja");
        // The prefix is needed: the class has its own vendedorNuevo() functions, which hide the
        // helper of the same name in the namespace.
        const QString id = prueba::vendedorNuevo(_dueno, correo);
        auto e = std::make_shared<Empleado>();
        e->id = id;
        e->nombre = QStringLiteral("Vero Vendedora");
        e->rol = QStringLiteral("Vendedor");
        e->email = correo;
        // The local record is written by hand to match the login just created, with the same id
        // and address.
        e->claveHash = QStringLiteral("nube");
        e->comision = 7.5;
        s.equipo.push_back(e);
        // The row must be active beforehand, or "not activo" after the save would prove nothing.
        QVERIFY(miembroNube(id, QStringLiteral("activo")));
        auto tarea = editarEmpleado(_ventana.get(), s, _s->cuenta, e);
        auto* f = _ventana->findChild<FormularioEmpleado*>();
        if (cambiaRol)
            f->elegirRol(QStringLiteral("Cajera"));
        else
            f->interruptorActivo()->setChecked(false);
        QCoro::waitFor(f->guardar());
        QVERIFY2(tarea.isReady(), qPrintable(f->error()));
        QVERIFY(miembroNube(id, QStringLiteral("not activo")));
        const auto guardado = s.empleado(id);
        QVERIFY(guardado);
        // Either loss is enough here. The role line below tells the rows apart: switching him off
        // leaves "Vendedor", while the other row must now read "Cajera".
        QVERIFY(!guardado->tieneAcceso() || !guardado->esVendedor());
        QCOMPARE(guardado->rol, cambiaRol ? QStringLiteral("Cajera") : QStringLiteral("Vendedor"));
    }

private:
    // Built again by init() for each test and each data row, and reset by cleanup() in the order
    // the objects depend on each other.
    std::unique_ptr<EntornoPrueba> _entorno;
    std::unique_ptr<ServiciosPrueba> _s;
    std::unique_ptr<QWidget> _ventana;
    Dueno _dueno;
};

QTEST_MAIN(TstEquipoNube)
#include "tst_equipo_nube.moc"
