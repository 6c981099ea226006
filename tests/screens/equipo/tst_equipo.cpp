// The team without a cloud account: the three figures over active members, the card texts, the member
// form's checks in their order with their messages, the commission's reading, the password demanded
// only when it must be, the local login hash, roles outside the six, and the body "crear-vendedor" gets;
// pictures of the screen and the form.

#include "config/seguridad.h"
#include "cuenta/cuenta_service.h"
#include "data/reloj_app.h"
#include "data/store.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "screens/equipo/equipo_formulario.h"
#include "screens/equipo/equipo_logica.h"
#include "screens/equipo/equipo_screen.h"
#include "vistas_prueba.h"
#include "widgets/campo.h"
#include "widgets/desplegable.h"
#include "widgets/dialogos.h"
#include "widgets/interruptor.h"
#include "widgets/monto.h"
#include "widgets/ui.h"

#include <QCoro/QCoroTask>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// One fixed instant for the whole file: init() hands it to the globals, and the cards are built
// for the same moment, so nothing here depends on the day the tests run.
const FechaHora kAhora = FechaHora::local(2026, 3, 14, 10, 0);

// Whatever is not given stays at the defaults of Empleado, so a member made here has no e-mail and
// no password hash. The record is shared: a test may go on changing it after putting it in the
// store, and the store sees the change.
std::shared_ptr<Empleado> miembro(const QString& id, const QString& nombre, const QString& rol, bool activo = true)
{
    return registro(Empleado{.id = id, .nombre = nombre, .rol = rol, .activo = activo});
}

// The hash is worked out from the e-mail as well as the password, so the two must be set together;
// changing only the e-mail of this member leaves a hash that belongs to the old one. The password
// is always "secreta1".
std::shared_ptr<Empleado> vendedorConAcceso(const QString& id, const QString& correo)
{
    auto e = miembro(id, QStringLiteral("Vero"), QStringLiteral("Vendedor"));
    e->email = correo;
    e->claveHash = hashClave(correo, QStringLiteral("secreta1"));
    e->comision = 5;
    return e;
}

} // namespace

// The class keeps no fields: each test builds its own Store without seed data, so what one saves
// cannot reach the next. The form tests share one path: editarEmpleado opens the form and returns
// a task, the test fills the fields and waits for guardar(), and the task is ready only once the
// form has been accepted or closed.
class TstEquipo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }
    // Qt Test calls this before each data row too, not just once per function.
    void init() { EntornoPrueba::reiniciarGlobales(kAhora); }
    // Runs after a failed row as well, so a check that returns early does not leave its windows to
    // the next one.
    void cleanup() { limpiarVistas(); }

    void cifrasYTarjetas()
    {
        Store s(Store::Semilla::ninguna);
        // With nobody in the team there is nothing to average: the rating must come out as 0.0 and
        // not as a division by zero.
        QCOMPARE(equipo::cifras(s).activas, QStringLiteral("0"));
        QCOMPARE(equipo::cifras(s).nomina, fmtMoney(0));
        QCOMPARE(equipo::cifras(s).calificacion, QStringLiteral("0.0 ★"));
        auto a = vendedorConAcceso(QStringLiteral("e1"), QStringLiteral("vero@x.com"));
        a->sueldo = 300;
        a->calificacion = 4.5;
        a->comision = 7.5;
        auto b = miembro(QStringLiteral("e2"), QStringLiteral("Caja"), QStringLiteral("Cajera"));
        b->sueldo = 250.5;
        b->calificacion = 3.8;
        b->pedidosMes = 12;
        // Inactive and with a high salary on purpose: were he counted, the payroll would be 1549.5
        // instead of 300 + 250.5 = 550.5.
        auto c = miembro(QStringLiteral("e3"), QStringLiteral("Ido"), QStringLiteral("Chofer"), false);
        c->sueldo = 999;
        s.equipo = {a, b, c};
        const equipo::Cifras k = equipo::cifras(s);
        QCOMPARE(k.activas, QStringLiteral("2"));
        QCOMPARE(k.nomina, fmtMoney(550.5));
        // The mean of 4.5 and 3.8 is 4.15, shown with one decimal.
        QCOMPARE(k.calificacion, QStringLiteral("4.2 ★"));
        const auto v = equipo::tarjetas(s, kAhora);
        QCOMPARE(v.size(), std::size_t(3)); // the inactive member keeps his card
        QCOMPARE(v[0].estrellas, 5);        // 4.5 rounds away from zero
        // The card writes the commission with two decimals and a point, while the form reads and
        // shows it with a comma.
        QCOMPARE(v[0].comision, QStringLiteral("7.50% comisión"));
        QVERIFY(v[0].acceso && v[0].vendedor);
        QCOMPARE(v[0].etiquetaSegunda, QStringLiteral("Vendido este mes"));
        QCOMPARE(v[1].estrellas, 4);
        // For a role that does not sell, the second figure is the month's orders (pedidosMes) in
        // place of the amount sold.
        QCOMPARE(v[1].valorSegundo, QStringLiteral("12"));
        QCOMPARE(int(v[1].tonoRol), int(Tono::info));
        QCOMPARE(int(v[2].tonoRol), int(Tono::exito)); // a role outside the six
        QVERIFY(v[2].inactivo);
    }

    // The rows follow the order of the checks: name, e-mail, password, commission. A row meant for
    // a later check has to be valid in all the earlier ones, or it would get their message
    // instead. An empty "error" means the data are accepted.
    void validar_data()
    {
        QTest::addColumn<bool>("existente");
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("correo");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("comision");
        QTest::addColumn<QString>("error");
        // Spaces alone count as no name. The name is the one field demanded of a role that is not
        // a seller.
        QTest::newRow("blank name, any role") << false << "Cajera"
                                              << "   "
                                              << ""
                                              << ""
                                              << ""
                                              << "Escribe el nombre.";
        // A bad e-mail, no password and a commission of 999 all pass, because those fields only
        // matter for a seller.
        QTest::newRow("other role: nothing else checked") << false << "Cajera"
                                                          << "Ana"
                                                          << "no"
                                                          << ""
                                                          << "999"
                                                          << "";
        QTest::newRow("no dot after the at") << false << "Vendedor"
                                             << "Ana"
                                             << "ana@correo"
                                             << "secreta1"
                                             << "5"
                                             << "Revisa el correo.";
        QTest::newRow("another member's e-mail") << false << "Vendedor"
                                                 << "Ana"
                                                 << " VERO@x.com "
                                                 << "secreta1"
                                                 << "5"
                                                 << "Ese correo ya lo usa otra persona.";
        // The owner is not in the team list; his address reaches the check as the last argument of
        // validar. The capital D shows that this comparison ignores case too.
        QTest::newRow("the owner's e-mail") << false << "Vendedor"
                                            << "Ana"
                                            << "Dueno@x.com"
                                            << "secreta1"
                                            << "5"
                                            << "Ese correo ya lo usa otra persona.";
        // Five characters, one short of the minimum.
        QTest::newRow("new: short password") << false << "Vendedor"
                                             << "Ana"
                                             << "ana@x.com"
                                             << "12345"
                                             << "5"
                                             << "La contraseña debe tener al menos 6 caracteres.";
        // Her own record must not count as another person using the address, and the password she
        // already has stands while the e-mail is the same.
        QTest::newRow("keeps own e-mail, no password") << true << "Vendedor"
                                                       << "Vero"
                                                       << "vero@x.com"
                                                       << ""
                                                       << "5"
                                                       << "";
        // The stored hash was made with the old e-mail, so it cannot serve for the new one and the
        // password has to be typed again.
        QTest::newRow("e-mail changed: password due") << true << "Vendedor"
                                                      << "Vero"
                                                      << "otra@x.com"
                                                      << ""
                                                      << "5"
                                                      << "La contraseña debe tener al menos 6 caracteres.";
        QTest::newRow("commission 101") << false << "Vendedor"
                                        << "Ana"
                                        << "ana@x.com"
                                        << "secreta1"
                                        << "101"
                                        << "La comisión va de 0 a 100%.";
        // The minus sign is read as part of a number, so the message is the one about the range
        // and not the one about unreadable text.
        QTest::newRow("commission -1") << false << "Vendedor"
                                       << "Ana"
                                       << "ana@x.com"
                                       << "secreta1"
                                       << "-1"
                                       << "La comisión va de 0 a 100%.";
        QTest::newRow("commission 7,5") << false << "Vendedor"
                                        << "Ana"
                                        << "ana@x.com"
                                        << "secreta1"
                                        << "7,5"
                                        << "";
        QTest::newRow("commission no number") << false << "Vendedor"
                                              << "Ana"
                                              << "ana@x.com"
                                              << "secreta1"
                                              << "mucho"
                                              << "Revisa la comisión: solo números.";
        // A point only separates thousands, and one digit after it is no group of three. Reading
        // it as 75 or as 7.5 would be a guess, so it is refused with a message of its own.
        QTest::newRow("commission with a decimal point")
            << false << "Vendedor"
            << "Ana"
            << "ana@x.com"
            << "secreta1"
            << "7.5"
            << "Revisa la comisión: usa el punto para los miles (9.000) y la "
               "coma para los decimales (12,5).";
        // An empty commission is read as 0, which is within the range.
        QTest::newRow("commission left empty") << false << "Vendedor"
                                               << "Ana"
                                               << "ana@x.com"
                                               << "secreta1"
                                               << ""
                                               << "";
    }
    void validar()
    {
        QFETCH(bool, existente);
        Store s(Store::Semilla::ninguna);
        auto vero = vendedorConAcceso(QStringLiteral("e1"), QStringLiteral("vero@x.com"));
        // Vero is in the store in every row, also when a new member is being checked; that is what
        // makes the repeated e-mail a clash.
        s.equipo = {vero};
        equipo::Datos d;
        QFETCH(QString, rol);
        d.rol = rol;
        QFETCH(QString, nombre);
        QFETCH(QString, correo);
        QFETCH(QString, clave);
        QFETCH(QString, comision);
        d.nombre = nombre;
        d.correo = correo;
        d.clave = clave;
        d.comision = comision;
        // A null member means a new one. In the rows with "existente" the very record held by the
        // store is passed, so the check can tell her from the others.
        const auto e = equipo::validar(s, existente ? vero.get() : nullptr, d, QStringLiteral("dueno@x.com"));
        QTEST(e.value_or(QString()), "error");
    }

    // The same e-mail and stored hash as the accepted row "keeps own e-mail, no password", but on
    // an inactive member: a hash without access does not excuse an empty password.
    void inactivoPideClave()
    {
        Store s(Store::Semilla::ninguna);
        auto vero = vendedorConAcceso(QStringLiteral("e1"), QStringLiteral("vero@x.com"));
        vero->activo = false; // no access while inactive
        s.equipo = {vero};
        equipo::Datos d = equipo::datosIniciales(vero.get());
        QCOMPARE(equipo::validar(s, vero.get(), d, {}).value_or(QString()),
                 QStringLiteral("La contraseña debe tener al menos 6 caracteres."));
    }

    void leerComision_data()
    {
        QTest::addColumn<QString>("texto");
        // An optional without a value means the text cannot be read as a commission, which is
        // different from a commission of 0.
        QTest::addColumn<std::optional<double>>("valor");
        QTest::newRow("comma") << "7,5" << std::optional<double>(7.5);
        // Only the reading is tested here: 1000 is a good number for leerComision, and it is
        // validar that holds it to 0 to 100.
        QTest::newRow("thousands point") << "1.000" << std::optional<double>(1000);
        QTest::newRow("decimal point") << "7.5" << std::optional<double>();
        QTest::newRow("empty") << "" << std::optional<double>(0);
        QTest::newRow("text") << "cinco" << std::optional<double>();
        QTest::newRow("infinite") << "inf" << std::optional<double>();
        // Beyond the range of a double: no value, rather than infinity or some cut-down number.
        QTest::newRow("huge") << "1e999" << std::optional<double>();
    }
    void leerComision()
    {
        QFETCH(QString, texto);
        QTEST(equipo::leerComision(texto), "valor");
    }

    // The commission and the salary typed key by key: the commission as the shop writes numbers, the
    // salary as a cash register takes money (its digits fill the cents from the right, so "9.000" shows
    // 90,00 as it is typed).
    void numerosDelFormulario_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("comision"); // -1: nothing stored
        QTest::addColumn<double>("sueldo");
        QTest::addColumn<QString>("error");
        // As a commission the point marks thousands, so this is 9000: readable, but over 100.
        QTest::newRow("9.000") << "9.000" << -1.0 << 90.0 << "La comisión va de 0 a 100%.";
        // The same keys give two numbers: the commission takes the comma as decimal, 12.5, while
        // the salary takes the digits 1, 2, 5 as 125 cents, 1.25.
        QTest::newRow("12,5") << "12,5" << 12.5 << 1.25 << "";
        // Both separators together: the commission reads 1234.5, again over 100.
        QTest::newRow("1.234,5") << "1.234,5" << -1.0 << 123.45 << "La comisión va de 0 a 100%.";
        // Neither field lets the letters in, so both stay empty and are saved as 0 without an
        // error.
        QTest::newRow("abc: nada entra") << "abc" << 0.0 << 0.0 << "";
        QTest::newRow("vacío") << "" << 0.0 << 0.0 << "";
        QTest::newRow("12.5")
            << "12.5" << -1.0 << 1.25
            << "Revisa la comisión: usa el punto para los miles (9.000) y la coma para los decimales (12,5).";
    }
    void numerosDelFormulario()
    {
        QFETCH(QString, texto);
        QFETCH(double, comision);
        QFETCH(double, sueldo);
        Store s(Store::Semilla::ninguna);
        CuentaService cuenta;
        auto v = ventana(1280);
        // The task runs up to its first wait before the call returns, so the form is already a
        // child of the window on the next line.
        auto tarea = editarEmpleado(v.get(), s, cuenta);
        auto* f = v->findChild<FormularioEmpleado*>();
        f->campoNombre()->setText(QStringLiteral("Vero"));
        f->campoCorreo()->setText(QStringLiteral("vero@x.com"));
        f->campoClave()->setText(QStringLiteral("secreta1"));
        // A new form starts with a commission of 5; without clearing it the keys would be added to
        // that 5.
        f->campoComision()->clear();
        // Typed as keys and not with setText, since what each field does with every single key is
        // what is being tested.
        QTest::keyClicks(f->campoComision(), texto);
        QTest::keyClicks(f->campoSueldo(), texto);
        QCoro::waitFor(f->guardar());
        QTEST(f->error(), "error");
        // A refused save leaves the form open with its message: the task is still waiting and
        // nobody was added. The form is then closed so that it does not outlive the store it was
        // opened on.
        if (comision < 0) {
            QVERIFY(!tarea.isReady());
            QVERIFY(s.equipo.empty());
            cerrarDialogos(v.get());
            return;
        }
        QVERIFY(tarea.isReady());
        QCOMPARE(s.equipo.size(), std::size_t(1));
        QCOMPARE(s.equipo[0]->comision, comision);
        QCOMPARE(s.equipo[0]->sueldo, sueldo);
    }

    // The body is compared byte by byte, so the order of its keys counts too. QJsonObject sorts
    // its keys by name and would not give this order.
    void cuerpoEnOrden()
    {
        Empleado nube;
        nube.id = QStringLiteral("u-1");
        // In this field the word "nube" stands in place of a hash and marks a member whose login
        // is in the cloud; the body then carries the id.
        nube.claveHash = QStringLiteral("nube");
        equipo::Datos d;
        d.nombre = QStringLiteral(" Vero ");
        d.correo = QStringLiteral(" VERO@X.com ");
        d.telefono = QStringLiteral(" 0414 ");
        d.comision = QStringLiteral("7,5");
        d.activo = true;
        // With no password typed the key "clave" is left out altogether, not sent empty. Name,
        // e-mail and telephone go trimmed, and the e-mail in lower case.
        QCOMPARE(
            equipo::cuerpoCrearVendedor(&nube, d),
            QByteArray(
                R"({"id":"u-1","nombre":"Vero","email":"vero@x.com","telefono":"0414","comision":7.5,"activo":true})"));
        // The spaces are part of the password: unlike the other texts it must be sent exactly as
        // typed.
        d.clave = QStringLiteral(" s3creta ");
        // This copy still has the id "u-1", yet with a local hash the id must not appear in the
        // body.
        Empleado local = nube;
        local.claveHash = QStringLiteral("abc");
        QCOMPARE(
            equipo::cuerpoCrearVendedor(&local, d),
            QByteArray(
                R"({"nombre":"Vero","email":"vero@x.com","clave":" s3creta ","telefono":"0414","comision":7.5,"activo":true})"));
    }

    // A new seller from the form's opening values, through a refused save, to the stored record
    // and the snack bar.
    void formularioLocal()
    {
        Store s(Store::Semilla::ninguna);
        CuentaService cuenta;
        auto v = ventana(1280);
        auto tarea = editarEmpleado(v.get(), s, cuenta);
        auto* f = v->findChild<FormularioEmpleado*>();
        QVERIFY(f);
        QCOMPARE(f->rolElegido(), QStringLiteral("Vendedor"));
        // isVisibleTo asks whether the block would show if the form did, so the answer does not
        // depend on the window being on screen.
        QVERIFY(f->bloqueVendedor()->isVisibleTo(f));
        QCOMPARE(f->campoComision()->text(), QStringLiteral("5"));
        QCOMPARE(f->etiquetaClave()->etiqueta()->texto(), QStringLiteral("Contraseña"));
        QVERIFY(f->interruptorActivo()->isChecked());
        f->campoNombre()->setText(QStringLiteral("  "));
        QCoro::waitFor(f->guardar());
        // The refusal leaves the form open, and the same fields are filled in again below for the
        // second save.
        QCOMPARE(f->error(), QStringLiteral("Escribe el nombre."));
        f->campoNombre()->setText(QStringLiteral(" Vero Pérez "));
        f->campoCorreo()->setText(QStringLiteral(" Vero@Correo.com "));
        f->campoClave()->setText(QStringLiteral("secreta1"));
        f->campoComision()->setText(QStringLiteral("7,5"));
        f->campoSueldo()->setText(QStringLiteral("350,00"));
        QCoro::waitFor(f->guardar());
        QVERIFY(tarea.isReady());
        QCOMPARE(s.equipo.size(), std::size_t(1));
        const Empleado& e = *s.equipo[0];
        QCOMPARE(e.nombre, QStringLiteral("Vero Pérez"));
        QCOMPARE(e.email, QStringLiteral("vero@correo.com"));
        QCOMPARE(e.comision, 7.5);
        QCOMPARE(e.sueldo, 350.0);
        // The expected hash uses the e-mail as it is stored, trimmed and in lower case, not as it
        // was typed.
        QCOMPARE(e.claveHash, hashClave(QStringLiteral("vero@correo.com"), QStringLiteral("secreta1")));
        QVERIFY(e.tieneAcceso());
        QCOMPARE(toastVisible(v.get()), QStringLiteral("Vero Pérez ya puede entrar con vero@correo.com"));
    }

    void editarSinTocarLaClave()
    {
        Store s(Store::Semilla::ninguna);
        CuentaService cuenta;
        auto vero = vendedorConAcceso(QStringLiteral("e1"), QStringLiteral("vero@x.com"));
        // Copied beforehand because saving changes this same record in place; compared with itself
        // afterwards, the hash would prove nothing.
        const QString hash = vero->claveHash;
        s.equipo = {vero};
        auto v = ventana(1280);
        auto tarea = editarEmpleado(v.get(), s, cuenta, vero);
        auto* f = v->findChild<FormularioEmpleado*>();
        QCOMPARE(f->etiquetaClave()->etiqueta()->texto(), QStringLiteral("Nueva contraseña (vacío = no cambiar)"));
        f->campoTelefono()->setText(QStringLiteral("0414-555"));
        // The password field is left empty, which on an existing member means that the stored one
        // is kept.
        QCoro::waitFor(f->guardar());
        QVERIFY(tarea.isReady());
        QCOMPARE(vero->claveHash, hash);
        QCOMPARE(vero->telefono, QStringLiteral("0414-555"));
        QVERIFY(toastVisible(v.get()).isEmpty()); // only a new seller gets the toast
    }

    void rolFueraDeLosSeis()
    {
        Store s(Store::Semilla::ninguna);
        CuentaService cuenta;
        auto chofer = miembro(QStringLiteral("e1"), QStringLiteral("Luis"), QStringLiteral("Chofer"));
        s.equipo = {chofer};
        auto v = ventana(1280);
        auto tarea = editarEmpleado(v.get(), s, cuenta, chofer);
        auto* f = v->findChild<FormularioEmpleado*>();
        // The list has no "Chofer", so it shows its "Vendedor" entry while rolElegido() still
        // gives the member's real role. A save that took the role from the list would turn the
        // driver into a seller.
        QCOMPARE(f->rol()->currentText(), QStringLiteral("Vendedor"));
        QCOMPARE(f->rolElegido(), QStringLiteral("Chofer"));
        QVERIFY(!f->bloqueVendedor()->isVisibleTo(f));
        QCoro::waitFor(f->guardar());
        QVERIFY(tarea.isReady());
        QCOMPARE(chofer->rol, QStringLiteral("Chofer"));
        // Choosing another role shows or hides the seller block at once.
        auto otra = editarEmpleado(v.get(), s, cuenta, chofer);
        // The form just saved is only deleted when its deferred deletion is handled. Without this,
        // findChild could return the old form instead of the one just opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f = v->findChild<FormularioEmpleado*>();
        f->elegirRol(QStringLiteral("Vendedor"));
        QVERIFY(f->bloqueVendedor()->isVisibleTo(f));
        f->elegirRol(QStringLiteral("Gerente"));
        QVERIFY(!f->bloqueVendedor()->isVisibleTo(f));
        cerrarDialogos(v.get());
    }

    // Each row gives a window size and a light or dark theme; the test then draws it with a team
    // and with an empty one.
    void galeria_data() { filasDeGaleria(); }
    void galeria()
    {
        const auto [ancho, alto, oscuro] = filaDeGaleria();
        CuentaService cuenta;
        for (bool vacio : {false, true}) {
            Store s(Store::Semilla::ninguna);
            if (!vacio) {
                auto a = vendedorConAcceso(QStringLiteral("e1"), QStringLiteral("vero.perez@correo.com"));
                // A hundred wide letters without a space: a name that cannot be broken between
                // words, to see how the card and the form bear it.
                a->nombre = QString(100, u'V');
                a->calificacion = 4.4;
                a->sueldo = 320;
                auto b = miembro(QStringLiteral("e2"), QStringLiteral("Carmen Díaz"), QStringLiteral("Cajera"));
                b->telefono = QStringLiteral("0414-1234567");
                b->calificacion = 3.6;
                b->pedidosMes = 41;
                auto c = miembro(QStringLiteral("e3"), QStringLiteral("José Rivas"), QStringLiteral("Vendedor"), false);
                c->comision = 7.5;
                s.equipo = {a, b, c};
            }
            // Declared after the store, so the window and the screen inside it are destroyed
            // before the store that the screen shows.
            auto v = ventanaDePrueba(ancho, alto);
            auto* pantalla = new EquipoScreen(s, cuenta, RelojApp::i(), v.get());
            v->layout()->addWidget(pantalla);
            // Size, theme and the "-vacio" ending together keep each picture from overwriting
            // another.
            const QString sufijo =
                QStringLiteral("%1-%2%3").arg(ancho).arg(oscuro ? "oscuro" : "claro").arg(vacio ? "-vacio" : "");
            guardarImagen(v.get(), QStringLiteral("equipo-") + sufijo);
            // The form is opened on the first member, and the empty team has none.
            if (!vacio) {
                auto t = editarEmpleado(v.get(), s, cuenta, s.equipo[0]);
                auto* f = v->findChild<FormularioEmpleado*>();
                // Without a name the save is refused, so the picture shows the form with its error
                // message.
                f->campoNombre()->clear();
                QCoro::waitFor(f->guardar());
                guardarImagen(v.get(), QStringLiteral("empleado-formulario-") + sufijo);
                cerrarDialogos(v.get());
            }
        }
    }
};

TENDALIA_MAIN_FUENTES_PROPIAS(TstEquipo)
#include "tst_equipo.moc"
