// The account service against the local backend: loading from the preferences, every sign-in and
// registration path, the membership refresh, business data, sign-out and deletion, with the workspace
// files and the sync that each session opens or leaves.

#include "backend_prueba.h"
#include "config/ajustes.h"
#include "config/seguridad.h"
#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "entorno_prueba.h"
#include "nube/imagenes.h"
#include "nube/nube.h"
#include "nube/sincronizador.h"
#include "servicios_prueba.h"
#include "base/rutas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace prueba;

namespace {

// The demo logins come from the build's settings, so changing them there needs no edit here. The
// seller is the first of the list, whom the tests below expect under the id v1.
const QString demoDueno = QString::fromUtf8(ajustes::demoCorreoDueno);
const QString demoVendedor = QString::fromUtf8(ajustes::demoCorreosVendedores[0]);
const QString demoClave = QString::fromUtf8(ajustes::demoClave);

// A missing key and a stored empty text both read as an empty string here. Where the difference
// matters the tests use hay(), which asks whether the key exists.
QString pref(const QString& clave) { return rutas::preferencias()->value(clave).toString(); }
bool hay(const QString& clave) { return rutas::preferencias()->contains(clave); }

} // namespace

// Runs the account service with real collaborators: a Store, a sync and, where a test asks for it,
// a backend client talking to the local server. State lives in three places that must agree after
// a step, and the tests check them together: the service's fields, the preferences, and the
// workspace the Store has open. A slot prepares preferences or backend rows, calls cargar() as the
// app does at start-up, then performs the action under test.
class TstCuenta : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> _entorno;
    // Declared after _entorno so that it is destroyed first: members go in reverse order, and the
    // services must be gone before the folder they work in.
    std::unique_ptr<ServiciosPrueba> _s;

    // Gives the service of the current _s. After reiniciarApp() that is another object, so a
    // reference or a QSignalSpy taken earlier is tied to one that no longer exists; the tests
    // create their spies after the restart.
    CuentaService& c() { return _s->cuenta; }

    // A new start of the app on the same folder: a fresh Store on its saved file, backend client, sync
    // and account service.
    void reiniciarApp(bool conNube)
    {
        // make_unique builds the new object before the old one is released. Without this reset two
        // sets of services would be alive at once on the same folder and the same preferences.
        _s.reset();
        if (conNube)
            iniciarNube();
        // The demo seed is what an untouched folder starts with. Once a workspace has been saved,
        // the file wins over the seed; the registration tests depend on that to see an emptied
        // workspace stay empty after a restart.
        _s = std::make_unique<ServiciosPrueba>(
            OpcionesServicios{.semilla = Store::Semilla::demo, .cargarGuardado = true, .nube = true});
    }

private Q_SLOTS:
    // A failure in initTestCase() makes Qt Test skip the whole program, so no slot runs against a
    // backend that isn't the local one.
    void initTestCase() { QVERIFY2(leerBackend(), "TENDALIA_NUBE_INI: este programa corre con el backend local"); }

    void init()
    {
        // Assigning over a live unique_ptr would create the new environment while the old one
        // still exists, so both are released first, services before folder.
        _s.reset();
        _entorno.reset();
        _entorno = std::make_unique<EntornoPrueba>();
        reiniciarApp(false);
    }

    void cleanup()
    {
        // Clears the failures a test programmed in the backend, which would otherwise answer the
        // next test's requests. If this check fails, cleanup() returns here and the resets in
        // init() do the releasing.
        QVERIFY(sinFallas());
        _s.reset();
        _entorno.reset();
    }

    // --- Loading ----------------------------------------------------------------------------------

    void cargar_data()
    {
        // The first four columns describe what is on the device before loading, the other five
        // what the service must show afterwards. The rows cover combinations of saved account,
        // welcome flag and session mark, since the result depends on how they fit together and not
        // on one of them alone.
        QTest::addColumn<QString>("cuentaPref");  // "", "ok", "dañada"
        QTest::addColumn<QVariant>("bienvenida"); // invalid = absent
        QTest::addColumn<QString>("sesion");      // "" = absent
        QTest::addColumn<QString>("equipo");      // how v2 is changed first
        QTest::addColumn<bool>("conCuenta");
        QTest::addColumn<bool>("bienvenidaVista");
        QTest::addColumn<bool>("abierta");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("vendedor");

        QTest::newRow("nada") << "" << QVariant() << ""
                              << "" << false << false << false << false << "";
        // An account without a welcome flag counts as welcome seen; the next row stores an
        // explicit false, which wins. That is why the column is a QVariant: a bool could not tell
        // "absent" from "false".
        QTest::newRow("cuenta sin bandera: bienvenida vista") << "ok" << QVariant() << ""
                                                              << "" << true << true << false << false << "";
        QTest::newRow("cuenta, bienvenida no vista") << "ok" << QVariant(false) << ""
                                                     << "" << true << false << false << false << "";
        QTest::newRow("bienvenida sin cuenta") << "" << QVariant(true) << ""
                                               << "" << false << true << false << false << "";
        QTest::newRow("dueño") << "ok" << QVariant() << "dueno"
                               << "" << true << true << true << false << "";
        // The owner's session mark needs an account to open. With the mark alone the service stays
        // closed instead of opening a session without an owner.
        QTest::newRow("dueño sin cuenta") << "" << QVariant() << "dueno"
                                          << "" << false << false << false << false << "";
        QTest::newRow("demo") << "" << QVariant(true) << "prueba"
                              << "" << false << true << true << true << "";
        // A demo session beside a local account (an earlier version left it) would reopen that owner's
        // workspace as the demo; so would one of a demo seller.
        QTest::newRow("demo con cuenta local") << "ok" << QVariant() << "prueba"
                                               << "" << true << true << false << false << "";
        QTest::newRow("vendedor de la demo con cuenta local") << "ok" << QVariant() << "vendedor:v2"
                                                              << "" << true << true << false << false << "";
        QTest::newRow("vendedor") << "" << QVariant(true) << "vendedor:v2"
                                  << "" << false << true << true << false << "v2";
        // The session mark holds just the seller's id, so access is judged again at start-up from
        // the staff record. Being inactive, having a role other than Vendedor, having no password
        // hash or being missing from the list is each enough to keep the session closed.
        QTest::newRow("vendedor inactivo") << "" << QVariant(true) << "vendedor:v2"
                                           << "inactivo" << false << true << false << false << "";
        QTest::newRow("vendedor con otro rol") << "" << QVariant(true) << "vendedor:v2"
                                               << "rol" << false << true << false << false << "";
        QTest::newRow("vendedor sin clave") << "" << QVariant(true) << "vendedor:v2"
                                            << "sinclave" << false << true << false << false << "";
        QTest::newRow("vendedor desconocido") << "" << QVariant(true) << "vendedor:zz"
                                              << "" << false << true << false << false << "";
        // A damaged account counts as none: the owner's session mark beside it opens nothing, and
        // the welcome is not taken as seen, unlike in the rows where the account can be read.
        QTest::newRow("cuenta dañada") << "dañada" << QVariant() << "dueno"
                                       << "" << false << false << false << false << "";
        // A cloud mark is worth nothing without a session in the backend client. The local account
        // is still loaded, so its owner can sign in again.
        QTest::newRow("nube sin sesión del backend") << "ok" << QVariant() << "nube"
                                                     << "" << true << true << false << false << "";
        QTest::newRow("sesión desconocida") << "ok" << QVariant() << "otra"
                                            << "" << true << true << false << false << "";
    }

    // Writes the row's state to the preferences and the staff list, loads once, and compares the
    // service's fields. Since init() already built the services without a cloud client, the cloud
    // rows here exercise the path where none is available.
    void cargar()
    {
        QFETCH(QString, cuentaPref);
        QFETCH(QVariant, bienvenida);
        QFETCH(QString, sesion);
        QFETCH(QString, equipo);
        // The demo account is dated when it is made: each load below makes it at the same moment.
        fecha::fijar(FechaHora::local(2024, 5, 14, 10, 30));
        {
            auto p = rutas::preferencias();
            // The damaged text is well-formed JSON with a number where the name should be text. It
            // therefore gets past the parser and has to be refused by the field checks of Cuenta.
            if (cuentaPref == u"ok")
                p->setValue(CuentaService::claveCuenta, QString::fromUtf8(cuentaLocal().toJson()));
            else if (cuentaPref == u"dañada")
                p->setValue(CuentaService::claveCuenta, QStringLiteral("{\"negocio\":\"x\",\"nombre\":1}"));
            if (bienvenida.isValid())
                p->setValue(CuentaService::claveBienvenida, bienvenida.toBool());
            if (!sesion.isEmpty())
                p->setValue(CuentaService::claveSesion, sesion);
            // Written for every row, whatever its session mark. No row may end up in the cloud,
            // which shows that leftover cloud data by itself opens nothing.
            p->setValue(CuentaService::claveCuentaNube,
                        QStringLiteral("{\"cuenta\":null,\"negocio\":\"n1\",\"vendedor\":null}"));
        }
        // The Store was read in init(), so v2 is changed in memory, where cargar() looks sellers
        // up. The "vendedor desconocido" row needs no change, because its id matches nobody.
        if (auto v2 = _s->store.empleado(u"v2")) {
            if (equipo == u"inactivo")
                v2->activo = false;
            else if (equipo == u"rol")
                v2->rol = QStringLiteral("Administrador");
            else if (equipo == u"sinclave")
                v2->claveHash.clear();
        }
        // Connected before loading. One signal is expected whatever the outcome, so listeners
        // refresh once even when nothing could be restored.
        QSignalSpy avisos(&c(), &CuentaService::cambio);
        esperar(c().cargar());
        QCOMPARE(avisos.count(), 1);

        QFETCH(bool, conCuenta);
        QFETCH(bool, bienvenidaVista);
        QFETCH(bool, abierta);
        QFETCH(bool, demo);
        QFETCH(QString, vendedor);
        QCOMPARE(c().bienvenidaVista, bienvenidaVista);
        QCOMPARE(c().sesionAbierta, abierta);
        QCOMPARE(c().enDemo, demo);
        QVERIFY(!c().enNube);
        // An absent seller is compared as an empty id, which lets one text column cover both
        // cases.
        QCOMPARE(c().vendedor ? c().vendedor->id : QString(), vendedor);
        if (demo) {
            // In the demo the service puts a built-in account in cuenta although none is saved, so
            // this row is not checked against conCuenta. Nothing was set aside for later either,
            // because the device had no local account.
            QCOMPARE(c().cuenta->email, demoDueno.trimmed().toLower());
            QVERIFY(!c()._cuentaAntesDeDemo);
        } else {
            QCOMPARE(c().cuenta.has_value(), conCuenta);
            if (conCuenta)
                QCOMPARE(*c().cuenta, cuentaLocal());
        }
        // Loading writes nothing: a damaged account stays as it was for a later fix.
        if (cuentaPref == u"dañada")
            QVERIFY(pref(CuentaService::claveCuenta).contains(u"\"nombre\":1"));

        // Start-up loads the account before the workspace when the session does not depend on it: on
        // an empty Store that has read nothing, the same preferences give the same session.
        if (!CuentaService::cargarLeeElEspacio()) {
            // antes is declared after vacio and so is destroyed before it. The service takes no
            // Store as argument and works on the installed one, hence the swap around the load.
            Store vacio(Store::Semilla::ninguna);
            Store::instalar(&vacio);
            CuentaService antes;
            esperar(antes.cargar());
            // Put back before the comparisons, because a failing QCOMPARE returns at once. vacio
            // would then be destroyed while still installed, and later code would use a dead
            // Store.
            Store::instalar(&_s->store);
            QCOMPARE(antes.sesionAbierta, c().sesionAbierta);
            QCOMPARE(antes.enDemo, c().enDemo);
            QCOMPARE(antes.cuenta, c().cuenta);
            QCOMPARE(antes.vendedor ? antes.vendedor->id : QString(), vendedor);
        }
    }

    // Fixes the saved form of an account byte by byte, then its reading rules. Saved accounts have
    // to survive an update of the app, so renaming or reordering a field shows up here.
    void cuentaJson()
    {
        Cuenta a = cuentaLocal();
        a.logo = QStringLiteral("/x/logo.webp");
        // The hash is spliced in because it is computed; the rest is literal. Empty texts are
        // written as empty strings, not left out, and the date carries milliseconds even when they
        // are zero.
        QCOMPARE(
            a.toJson(),
            QByteArray("{\"negocio\":\"Abasto Ana\",\"nombre\":\"Ana\",\"email\":\"ana@abasto.test\",\"telefono\":\"\","
                       "\"claveHash\":\"")
                + a.claveHash.toUtf8()
                + "\",\"registro\":\"2024-03-01T09:30:00.000\",\"logo\":\"/x/logo.webp\",\"rif\":\"\",\"direccion\":\"\"}");
        QCOMPARE(Cuenta::fromJson(a.toJson()), a);
        // The optional texts may be missing or null; the required ones may not.
        const Cuenta b = Cuenta::fromJson(QByteArray(
            "{\"negocio\":\"N\",\"nombre\":\"M\",\"email\":\"e\",\"claveHash\":\"\",\"registro\":\"2024-01-02\",\"logo\":null,\"otra\":1}"));
        // A null logo reads as empty text. The same input also lacks the phone, has an unknown key
        // and gives a date without a time, and none of these stops the reading.
        QCOMPARE(b.logo, QString());
        // The hash must be present, though it may be empty as in the text above: a cloud account
        // has an empty one, while a missing key means the record is incomplete.
        QVERIFY_THROWS_EXCEPTION(
            ErrorLectura, Cuenta::fromJson(QByteArray(
                              "{\"negocio\":\"N\",\"nombre\":\"M\",\"email\":\"e\",\"registro\":\"2024-01-02\"}")));
        // A date that can't be read throws ErrorLectura. It is not replaced by a default or an
        // invalid date, which would pass unnoticed until someone used it.
        QVERIFY_THROWS_EXCEPTION(
            ErrorLectura,
            Cuenta::fromJson(QByteArray(
                "{\"negocio\":\"N\",\"nombre\":\"M\",\"email\":\"e\",\"claveHash\":\"\",\"registro\":\"ayer\"}")));
    }

    void bienvenida()
    {
        esperar(c().cargar());
        QVERIFY(!c().bienvenidaVista);
        QSignalSpy avisos(&c(), &CuentaService::cambio);
        // Two steps with different effects: this one writes the flag for the next start but leaves
        // the running service as it was, without a signal. terminarBienvenida() then changes the
        // field and tells listeners, so the screen doesn't switch too early.
        c().recordarBienvenidaVista();
        QVERIFY(!c().bienvenidaVista);
        QCOMPARE(avisos.count(), 0);
        QVERIFY(rutas::preferencias()->value(CuentaService::claveBienvenida).toBool());
        c().terminarBienvenida();
        QVERIFY(c().bienvenidaVista);
        QCOMPARE(avisos.count(), 1);
        // The new service knows nothing of the old one's field, so a true value after loading must
        // come from the preferences.
        reiniciarApp(false);
        esperar(c().cargar());
        QVERIFY(c().bienvenidaVista);
    }

    // --- Local sign-in ----------------------------------------------------------------------------

    void entrarLocal_data()
    {
        // An empty mensaje means the sign-in must succeed. The sesion column is then the mark that
        // the next start will read, and vendedor the id of the seller who entered, if any.
        QTest::addColumn<bool>("conNube");
        QTest::addColumn<bool>("conCuenta"); // the local account is kept on this device
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("sesion"); // what "tendalia.sesion" holds afterwards
        QTest::addColumn<QString>("vendedor");

        const QString incorrectos = QStringLiteral("Correo o contraseña incorrectos.");
        // The address is trimmed and compared in lower case, but the password counts exactly as
        // typed, outer spaces included. The next row gives the same password without them and must
        // be refused.
        QTest::newRow("dueño local") << false << true << " Ana@Abasto.test "
                                     << " mi clave "
                                     << ""
                                     << "dueno"
                                     << "";
        QTest::newRow("dueño, clave recortada") << false << true << "ana@abasto.test"
                                                << "mi clave" << incorrectos << ""
                                                << "";
        QTest::newRow("dueño, clave equivocada") << false << true << "ana@abasto.test"
                                                 << "otra" << incorrectos << ""
                                                 << "";
        QTest::newRow("demo dueño") << false << false << demoDueno.toUpper() << demoClave << ""
                                    << "prueba"
                                    << "";
        // A wrong password for a demo address on a device with a local account gets the ordinary
        // refusal. The special text about the closed demo, in later rows, appears just when the
        // password is right.
        QTest::newRow("demo dueño, clave equivocada") << false << true << demoDueno << "000000" << incorrectos << ""
                                                      << "";
        // A seller's mark is the prefix "vendedor:" followed by the id, here v1. cargar() takes
        // that id back out to find the staff record.
        QTest::newRow("demo vendedor") << false << false << demoVendedor << demoClave << ""
                                       << "vendedor:v1"
                                       << "v1";
        QTest::newRow("vendedor local") << false << true << "pepe@abasto.test"
                                        << "pepe-1"
                                        << ""
                                        << "vendedor:e9"
                                        << "e9";
        // An inactive seller with the right password hears the same as someone with a wrong one. A
        // member with another role, in the next row, gets a text of his own instead.
        QTest::newRow("ex vendedor inactivo") << false << true << "luis@abasto.test"
                                              << "luis-1" << incorrectos << ""
                                              << "";
        QTest::newRow("ex vendedor con otro rol") << false << true << "rosa@abasto.test"
                                                  << "rosa-1"
                                                  << "Por ahora solo los vendedores pueden entrar a la app."
                                                  << ""
                                                  << "";
        QTest::newRow("con nube: demo dueño") << true << false << demoDueno << demoClave << ""
                                              << "prueba"
                                              << "";
        QTest::newRow("con nube: demo vendedor") << true << false << demoVendedor << demoClave << ""
                                                 << "vendedor:v1"
                                                 << "v1";
        // With a backend configured, the accounts kept on the device no longer open a session,
        // even with the right password. The demo logins of the two rows above still do, provided
        // the device keeps no local account.
        QTest::newRow("con nube: el dueño local no entra") << true << true << "ana@abasto.test"
                                                           << " mi clave " << incorrectos << ""
                                                           << "";
        QTest::newRow("con nube: el vendedor local no entra") << true << true << "pepe@abasto.test"
                                                              << "pepe-1" << incorrectos << ""
                                                              << "";
        // The local account's records are in the demo's workspace: no built-in demo login opens it.
        const QString vedada = CuentaService::textoDemoVedada(cuentaLocal().negocio);
        QTest::newRow("cuenta local: demo dueño") << false << true << demoDueno << demoClave << vedada << ""
                                                  << "";
        // The upper-case address shows that it is normalised before the demo check; otherwise this
        // login would fall through to the ordinary refusal.
        QTest::newRow("cuenta local: demo vendedor")
            << false << true << demoVendedor.toUpper() << demoClave << vedada << ""
            << "";
        QTest::newRow("con nube, cuenta local: demo dueño") << true << true << demoDueno << demoClave << vedada << ""
                                                            << "";
        QTest::newRow("con nube, cuenta local: demo vendedor")
            << true << true << demoVendedor << demoClave << vedada << ""
            << "";
    }

    // Prepares the account and staff, signs in once, and checks result, fields, signal and
    // preferences together. Refused rows must leave the session closed and its mark unset, so a
    // failed attempt can't be restored at the next start.
    void entrarLocal()
    {
        QFETCH(bool, conNube);
        QFETCH(QString, email);
        QFETCH(QString, clave);
        QFETCH(bool, conCuenta);
        if (conCuenta)
            rutas::preferencias()->setValue(CuentaService::claveCuenta, QString::fromUtf8(cuentaLocal().toJson()));
        // Adds a staff member straight to the Store. The address has to be set before the hash,
        // because hashClave() mixes it in: the same password under another address gives another
        // hash.
        auto miembro = [&](const char* id, const char* correo, const char* pw, const char* rol, bool activo) {
            auto e = std::make_shared<Empleado>();
            e->id = QString::fromLatin1(id);
            e->nombre = e->id;
            e->rol = QString::fromLatin1(rol);
            e->email = QString::fromLatin1(correo);
            e->claveHash = hashClave(e->email, QString::fromLatin1(pw));
            e->activo = activo;
            _s->store.equipo.push_back(e);
        };
        miembro("e9", "pepe@abasto.test", "pepe-1", "Vendedor", true);
        miembro("e8", "luis@abasto.test", "luis-1", "Vendedor", false);
        miembro("e7", "rosa@abasto.test", "rosa-1", "Administrador", true);
        // Saved because the cloud rows restart the app next, and the new Store finds these members
        // in the file alone.
        _s->store.guardar();
        if (conNube)
            reiniciarApp(true);
        esperar(c().cargar());
        // Taken after loading, as the reference for the check that a sign-in, a demo one included,
        // leaves the saved account untouched. It is empty in the rows without an account.
        const QString cuentaAntes = pref(CuentaService::claveCuenta);

        QSignalSpy avisos(&c(), &CuentaService::cambio);
        const std::optional<QString> r = esperar(c().entrar(email, clave));
        QFETCH(QString, mensaje);
        QFETCH(QString, sesion);
        QFETCH(QString, vendedor);
        // entrar() returns no value on success and the text to show on failure; value_or() turns
        // success into the empty text of the column.
        QCOMPARE(r.value_or(QString()), mensaje);
        QCOMPARE(c().sesionAbierta, mensaje.isEmpty());
        // Listeners hear of a sign-in once and of a refused attempt not at all, since nothing
        // changed for them.
        QCOMPARE(avisos.count(), mensaje.isEmpty() ? 1 : 0);
        QCOMPARE(pref(CuentaService::claveSesion), sesion);
        QCOMPARE(c().vendedor ? c().vendedor->id : QString(), vendedor);
        QCOMPARE(c().enDemo, sesion == u"prueba");
        QVERIFY(!c().enNube);
        // The demo accounts are never written to the preferences.
        esperar(c()._guardar());
        // The save is requested explicitly just before, so the check doesn't depend on whether
        // entrar() saves by itself.
        QCOMPARE(pref(CuentaService::claveCuenta), cuentaAntes);
        QVERIFY(!hay(CuentaService::claveCuentaNube));
        // The cloud rows here are demo logins or refusals, so none has a business whose workspace
        // could be opened.
        if (conNube)
            QCOMPARE(_s->store.espacio, QStringLiteral("demo"));
    }

    // Registers without a backend and follows the account through memory, preferences and a
    // restart. Registration also signs the owner in, so no separate entrar() is needed before the
    // session is open.
    void registrarLocal()
    {
        esperar(c().cargar());
        // The fields carry outer spaces on purpose. They are trimmed and the address lowered,
        // while the password keeps its spaces. The initialisers must stay in the order in which
        // the struct declares its fields, or the code won't compile.
        const auto r = esperar(c().registrar({.clave = QStringLiteral(" con espacios "),
                                              .email = QStringLiteral(" Nuevo@Correo.TEST "),
                                              .negocio = QStringLiteral(" Mi Tienda "),
                                              .nombre = QStringLiteral(" Juan "),
                                              .telefono = QStringLiteral(" 0414 ")}));
        QVERIFY(!r);
        QVERIFY(c().sesionAbierta);
        QCOMPARE(c().cuenta->email, QStringLiteral("nuevo@correo.test"));
        QCOMPARE(c().cuenta->negocio, QStringLiteral("Mi Tienda"));
        QCOMPARE(c().cuenta->telefono, QStringLiteral("0414"));
        // The hash must be made from the normalised address. Made from the address as typed, it
        // would not match the one computed at the next sign-in, and the owner would be locked out
        // of a new account.
        QCOMPARE(c().cuenta->claveHash,
                 hashClave(QStringLiteral("nuevo@correo.test"), QStringLiteral(" con espacios ")));
        QCOMPARE(pref(CuentaService::claveSesion), QStringLiteral("dueno"));
        QCOMPARE(Cuenta::fromJson(pref(CuentaService::claveCuenta).toUtf8()), *c().cuenta);
        // The preferences that hold the account are the user's alone.
        QCOMPARE(QFileInfo(rutas::preferencias()->fileName()).permissions()
                     & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFileDevice::Permissions());
        reiniciarApp(false);
        esperar(c().cargar());
        QVERIFY(c().sesionAbierta);
        // The restored session already proves that the account was saved. Signing in again also
        // proves that the stored hash accepts the password with its spaces.
        QVERIFY(!esperar(c().entrar(QStringLiteral("nuevo@correo.test"), QStringLiteral(" con espacios "))));
    }

    // Registering on this device empties a workspace that still holds the demo's sample records (and
    // writes it so), and keeps one that holds none. The workspace stays the one that was open.
    void registrarLocalSinEjemplos_data()
    {
        QTest::addColumn<bool>("conEjemplos");
        QTest::newRow("con los datos de ejemplo") << true;
        QTest::newRow("sin datos de ejemplo") << false;
    }

    // Both rows go through the same registration; what differs is the workspace it finds. The
    // count of clients tells the outcomes apart: zero when samples were there, unchanged when the
    // records belonged to the user.
    void registrarLocalSinEjemplos()
    {
        QFETCH(bool, conEjemplos);
        if (!conEjemplos) {
            // Emptying and adding one client gives a workspace that has records but no samples. An
            // empty one would not show whether registration keeps what it finds.
            _s->store._vaciar();
            auto propio = std::make_shared<Cliente>();
            propio->id = QStringLiteral("cliente-propio");
            propio->nombre = QStringLiteral("Cliente propio");
            _s->store.clientes.push_back(propio);
            // Adding to the list directly bypasses the Store's change notice, so it is sent by
            // hand before saving.
            _s->store.notifyListeners(TipoRegistro::clientes);
            QVERIFY(_s->store.guardar());
        }
        QCOMPARE(_s->store.tieneDatosDeEjemplo(), conEjemplos);
        // With the user's own client this is 1 and must still be 1 after registration and after
        // the restart. With the samples it is whatever the demo holds, and 0 is expected
        // afterwards.
        const int clientes = int(_s->store.clientes.size());
        esperar(c().cargar());
        QVERIFY(!esperar(c().registrar({.clave = QStringLiteral("clave-nueva"),
                                        .email = QStringLiteral("nuevo@abasto.test"),
                                        .negocio = QStringLiteral("Abasto Nuevo"),
                                        .nombre = QStringLiteral("Nuevo"),
                                        .telefono = {}})));
        QVERIFY(c().sesionAbierta);
        QCOMPARE(_s->store.espacio, QStringLiteral("demo"));
        QVERIFY(!_s->store.tieneDatosDeEjemplo());
        QCOMPARE(int(_s->store.clientes.size()), conEjemplos ? 0 : clientes);
        // Notices derived from the samples must go with them, or a new owner would be told about
        // records that don't exist.
        QCOMPARE(_s->store.notificacionesNuevas(), 0);
        // What the next start reads back.
        reiniciarApp(false);
        // If registration emptied the workspace in memory alone, this start would read the old
        // file or fall back to the demo seed, and the samples would be back.
        QVERIFY(!_s->store.tieneDatosDeEjemplo());
        QCOMPARE(int(_s->store.clientes.size()), conEjemplos ? 0 : clientes);
    }

    // A device where an earlier version let the local owner work beside the demo's sample records, in
    // the demo's own workspace file, whatever session it left: no built-in demo login opens that
    // workspace, and the owner signs in to all that was in it.
    void demoConDatosDeUnDueno_data()
    {
        QTest::addColumn<QString>("sesion");
        QTest::newRow("sin sesión") << "";
        QTest::newRow("sesión de la demo") << "prueba";
        QTest::newRow("sesión de una vendedora de la demo") << "vendedor:v1";
    }

    void demoConDatosDeUnDueno()
    {
        QFETCH(QString, sesion);
        // A saved workspace kept with the tests, so the case starts from fixed contents and not
        // from what today's code would write.
        QFile fijo(QStringLiteral(TENDALIA_DATOS_PRUEBA "/demo-con-cuenta-local.json"));
        QVERIFY(fijo.open(QIODevice::ReadOnly));
        QByteArray archivo = fijo.readAll();
        // The demo seller keeps the login this build gives her.
        const QString vendedora = demoVendedor.trimmed().toLower();
        // The file holds markers where the seller's login goes, because her address comes from the
        // settings and the hash depends on it. Both use the trimmed, lower-case form, the one
        // under which the login is looked up.
        archivo.replace("@CORREO_VENDEDOR_DEMO@", vendedora.toUtf8());
        archivo.replace("@CLAVE_VENDEDOR_DEMO@", hashClave(vendedora, demoClave).toUtf8());
        // The running services go before the file is put in place, so that the open Store can't
        // write its own demo data over it.
        _s.reset();
        const QString ruta = Store::archivoDe(QStringLiteral("demo"));
        QVERIFY(QDir().mkpath(QFileInfo(ruta).path()));
        {
            // The inner block closes the file, which flushes it, before the restart reads it.
            // Without it the new Store could find a file still partly in the buffer.
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(archivo) == archivo.size());
        }
        rutas::preferencias()->setValue(CuentaService::claveCuenta, QString::fromUtf8(cuentaLocal().toJson()));
        if (!sesion.isEmpty())
            rutas::preferencias()->setValue(CuentaService::claveSesion, sesion);
        reiniciarApp(false);
        QVERIFY(_s->store.tieneDatosDeEjemplo());
        // Checks the premise: at the Store's level her login works. The refusals below therefore
        // come from the account service's rule and not from a wrong address or hash.
        QVERIFY(_s->store.empleadoConAcceso(vendedora, demoClave));
        esperar(c().cargar());
        // Whatever mark was left, the session starts closed, but the local account is loaded. The
        // owner has to sign in himself, and the refusal text needs his business name.
        QVERIFY(!c().sesionAbierta);
        QVERIFY(!c().enDemo && !c().vendedor);
        QCOMPARE(c().cuenta, std::optional<Cuenta>(cuentaLocal()));

        const QString vedada = CuentaService::textoDemoVedada(cuentaLocal().negocio);
        for (const QString& correo : {demoDueno, demoVendedor}) {
            QCOMPARE(esperar(c().entrar(correo, demoClave)).value_or(QString()), vedada);
            // A refusal must leave no half-set state: after either attempt the service is neither
            // in a session nor in the demo, and has no seller.
            QVERIFY(!c().sesionAbierta && !c().enDemo && !c().vendedor);
        }
        QVERIFY(!esperar(c().entrar(QStringLiteral("ana@abasto.test"), QStringLiteral(" mi clave "))));
        QVERIFY(c().sesionAbierta && !c().enDemo && !c().vendedor);
        // All of it, his and the demo's alike, still there and still on file.
        for (int vez = 0; vez < 2; ++vez) {
            // The first pass looks at the workspace just after the owner's sign-in, then saves and
            // restarts; the second sees what came back from the file. Exact counts catch records
            // that were duplicated as well as lost ones.
            QVERIFY(_s->store.producto(u"ana-queso"));
            QVERIFY(_s->store.cliente(u"ana-cliente"));
            QVERIFY(_s->store.pedido(u"ana-venta"));
            QCOMPARE(_s->store.pedidos.size(), std::size_t(2));
            QCOMPARE(_s->store.productos.size(), std::size_t(3));
            QCOMPARE(_s->store.equipo.size(), std::size_t(1));
            QCOMPARE(_s->store.negocio, QStringLiteral("Abasto Ana"));
            QVERIFY(_s->store.guardar());
            reiniciarApp(false);
        }
    }

    // --- Cloud sign-in and registration -----------------------------------------------------------

    void entrarNube_data()
    {
        // caso selects how the backend is prepared, and an empty mensaje marks the rows that must
        // succeed. The failures run from wrong credentials to a user without a membership, since
        // each has a text telling the person what to do next.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("dueño") << "dueno"
                               << "";
        QTest::newRow("vendedor") << "vendedor"
                                  << "";
        QTest::newRow("clave equivocada") << "clave"
                                          << "Correo o contraseña incorrectos.";
        QTest::newRow("correo sin confirmar") << "confirmar"
                                              << "Confirma tu correo (te enviamos un enlace) y vuelve a entrar.";
        QTest::newRow("de ningún negocio")
            << "ninguno"
            << "Tu cuenta no pertenece a ningún negocio. Si eres vendedor, pídele al dueño que te agregue.";
        QTest::newRow("miembro inactivo") << "inactivo"
                                          << "Tu acceso a este negocio fue desactivado. Habla con el dueño.";
        QTest::newRow("sin servidor") << "caido"
                                      << "No se pudo conectar. Revisa tu internet e intenta de nuevo.";
    }

    // Creates the users directly in the backend, signs in through the service, and checks that
    // service, preferences, Store and sync point to the same business. Successful rows then
    // restart the app and check it again from saved state.
    void entrarNube()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensaje);
        // The business exists before the app's own client does. The owner has a separate client in
        // d, so preparing data doesn't sign the app in.
        Dueno d = duenoNuevo(QStringLiteral("Ferretería Nube"));
        QString correo = d.correo;
        QString clave = claveBuena;
        QString idVendedor;
        if (caso == u"vendedor" || caso == u"inactivo") {
            correo = correoNuevo("vend");
            idVendedor = vendedorNuevo(d, correo);
            if (caso == u"inactivo")
                QVERIFY(
                    sql(QStringLiteral("update public.miembros set activo = false where id = '%1'").arg(idVendedor)));
        } else if (caso == u"clave") {
            clave = QStringLiteral("otra-clave");
        } else if (caso == u"confirmar" || caso == u"ninguno") {
            QVERIFY(control("POST", QStringLiteral("ajustes"),
                            caso == u"confirmar" ? "{\"confirmar_correo\":true}" : "{}"));
            // Signing up with a bare client creates a user and stops there. Registering through
            // the service would also create the business, and the "ninguno" row needs a user who
            // belongs to none.
            ClienteNube crudo(QUrl(backend().url), backend().clave);
            correo = correoNuevo("solo");
            esperar(crudo.registrarse(correo, claveBuena, "{\"nombre\":\"X\"}"));
            // The app's client is started afterwards and must begin signed out, so nothing of this
            // client's session may stay on the device.
            olvidarSesionGuardada(crudo);
        }
        if (caso == u"caido") {
            // A port with no listener makes the connection fail at once, without waiting for a
            // timeout. ignoreMessage() also demands the warning: if the service failed silently,
            // the test would fail.
            iniciarNube(puertoCerrado());
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^Cuenta: ClientException: Connection refused")));
        } else {
            iniciarNube();
        }
        esperar(c().cargar());

        // Outer spaces and capitals are added for every row, so the cloud path must normalise the
        // address as the local one does.
        const auto r = esperar(c().entrar(QStringLiteral("  ") + correo.toUpper() + QStringLiteral(" "), clave));
        QCOMPARE(r.value_or(QString()), mensaje);
        if (!mensaje.isEmpty()) {
            QVERIFY(!c().sesionAbierta);
            QVERIFY(!c().enNube);
            QVERIFY(!_s->sincronizador.negocio());
            // A membership that is missing or inactive leaves no backend session behind.
            QVERIFY(!Nube::sesion());
            QVERIFY(!hay(CuentaService::claveSesion));
            return;
        }
        QVERIFY(c().sesionAbierta);
        QVERIFY(c().enNube);
        QCOMPARE(c().negocioId, std::optional<QString>(d.negocio));
        QCOMPARE(c().cuenta->negocio, QStringLiteral("Ferretería Nube"));
        // The backend checks the password, so no hash of it is kept in the account on the device.
        QCOMPARE(c().cuenta->claveHash, QString());
        QCOMPARE(pref(CuentaService::claveSesion), QStringLiteral("nube"));
        QVERIFY(pref(CuentaService::claveCuentaNube).contains(d.negocio));
        // The workspace is named by the business id, which keeps the records of different
        // businesses, and those of the demo, in separate files.
        QCOMPARE(_s->store.espacio, d.negocio);
        QVERIFY(!_s->store.tieneDatosDeEjemplo());
        QCOMPARE(_s->store.negocio, QStringLiteral("Ferretería Nube"));
        QCOMPARE(_s->sincronizador.negocio(), std::optional<QString>(d.negocio));
        // The sync is told which role it runs under. It must follow the membership, since the same
        // business is opened by owner and sellers alike.
        QCOMPARE(_s->sincronizador.esDueno(), caso == u"dueno");
        if (caso == u"vendedor") {
            QVERIFY(c().vendedor);
            QCOMPARE(c().vendedor->id, idVendedor);
            QCOMPARE(c().vendedor->rol, QStringLiteral("Vendedor"));
            // The commission and the name come from the membership row in the backend, which shows
            // that the seller was built from it and not from a record on the device.
            QCOMPARE(c().vendedor->comision, 7.5);
            QCOMPARE(c().vendedor->nombre, QStringLiteral("Vero Vendedora"));
            // Missing from the downloaded staff list, so appended to it.
            QVERIFY(_s->store.empleado(idVendedor));
            QCOMPARE(_s->store.usuario, QStringLiteral("Vero Vendedora"));
        } else {
            QVERIFY(!c().vendedor);
        }
        // A restart restores the session, reopens the workspace and starts sync again.
        reiniciarApp(true);
        // Created after the restart, to watch the new service, and before cargar(), so that the
        // refresh which loading starts can't go unseen.
        QSignalSpy refresco(&c(), &CuentaService::accesoRefrescado);
        esperar(c().cargar());
        QVERIFY(c().sesionAbierta);
        QVERIFY(c().enNube);
        QCOMPARE(c().negocioId, std::optional<QString>(d.negocio));
        QCOMPARE(c().vendedor ? c().vendedor->id : QString(), idVendedor);
        QCOMPARE(_s->store.espacio, d.negocio);
        QCOMPARE(_s->sincronizador.negocio(), std::optional<QString>(d.negocio));
        QCOMPARE(_s->sincronizador.esDueno(), caso == u"dueno");
        // Loading opens the session from saved data, and the membership is asked for afterwards.
        // The test waits for that answer and then checks that a valid member was not signed out by
        // it.
        QVERIFY(refresco.wait(10000));
        QVERIFY(c().sesionAbierta);
    }

    // Covers a cloud mark with a valid backend session but no saved account, as after an
    // interrupted save. The service can't open a session without an account, though it does record
    // that it is in the cloud.
    void cargarNubeSinCuenta()
    {
        Dueno d = duenoNuevo();
        iniciarNube();
        // Signs in with the backend client alone. The service is not involved, so the preferences
        // are filled by hand below with a business but no account.
        esperar(Nube::db().entrarConClave(d.correo, claveBuena));
        {
            auto p = rutas::preferencias();
            p->setValue(CuentaService::claveSesion, QStringLiteral("nube"));
            p->setValue(CuentaService::claveCuentaNube,
                        QStringLiteral("{\"cuenta\":null,\"negocio\":\"%1\",\"vendedor\":null}").arg(d.negocio));
        }
        esperar(c().cargar());
        QVERIFY(c().enNube);
        // enNube and sesionAbierta are separate facts: here the first is true and the second
        // false. Code that needs an open session must ask for the second.
        QVERIFY(!c().sesionAbierta);
        QVERIFY(!c().cuenta);
        QVERIFY(!_s->sincronizador.negocio());
        // A later demo sign-in starts clean: nothing of the half-restored cloud state remains.
        QVERIFY(!esperar(c().entrar(demoDueno, demoClave)));
        QVERIFY(!c().enNube);
        // If the id of the half-restored business survived, the demo session would still be tied
        // to that business.
        QVERIFY(!c().negocioId);
        QVERIFY(c().enDemo);
    }

    // Only the first row opens a session. The confirmation row is not an error on the backend's
    // side, yet it returns a text, because the user has to act before signing in.
    void registrarNube_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin confirmación") << "directo"
                                          << "";
        QTest::newRow("con confirmación")
            << "confirmar"
            << "Te enviamos un correo para confirmar la cuenta. Ábrelo y luego entra con tu correo y contraseña.";
        QTest::newRow("correo ya registrado") << "repetido"
                                              << "Ese correo ya tiene una cuenta. Toca \"Entrar\".";
        QTest::newRow("clave corta") << "corta"
                                     << "La contraseña debe tener al menos 6 caracteres.";
        QTest::newRow("crear_negocio falla") << "falla"
                                             << "No se pudo conectar. Revisa tu internet e intenta de nuevo.";
    }

    // Registration in the cloud takes two steps, creating the user and then the business. The rows
    // stop it at different points and check that a partial result is not presented as an open
    // session.
    void registrarNube()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensaje);
        QString correo = correoNuevo("reg");
        QString clave = claveBuena;
        if (caso == u"confirmar")
            QVERIFY(control("POST", QStringLiteral("ajustes"), "{\"confirmar_correo\":true}"));
        else if (caso == u"repetido")
            correo = duenoNuevo().correo;
        else if (caso == u"corta")
            clave = QStringLiteral("12345");
        else if (caso == u"falla") {
            // Makes the second step answer 500 while the sign-up before it works. The user sees
            // the general connection text; the details go to the log, where the warning is
            // expected.
            QVERIFY(falla(QStringLiteral("/rest/v1/rpc/crear_negocio"), 500,
                          "{\"code\":\"XX000\",\"message\":\"caído\"}"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cuenta: ")));
        }
        iniciarNube();
        esperar(c().cargar());
        const auto r = esperar(c().registrar({.clave = clave,
                                              .email = correo,
                                              .negocio = QStringLiteral(" Kiosco Nube "),
                                              .nombre = QStringLiteral(" Lola "),
                                              .telefono = QStringLiteral(" 0416 ")}));
        QCOMPARE(r.value_or(QString()), mensaje);
        if (caso == u"directo") {
            QVERIFY(c().sesionAbierta && c().enNube && !c().vendedor);
            QCOMPARE(c().cuenta->negocio, QStringLiteral("Kiosco Nube"));
            QCOMPARE(c().cuenta->nombre, QStringLiteral("Lola"));
            QCOMPARE(c().cuenta->telefono, QStringLiteral("0416"));
            QCOMPARE(c().cuenta->email, correo.toLower());
            QCOMPARE(_s->store.espacio, *c().negocioId);
            QCOMPARE(_s->sincronizador.negocio(), c().negocioId);
            // A cloud account is saved under its own key. The key of the local account stays free,
            // so that signing out of the cloud can bring back a local account if there was one.
            QVERIFY(!hay(CuentaService::claveCuenta));
            return;
        }
        // Common to the four failing rows: no session in memory and no mark in the preferences, so
        // a restart doesn't open one either.
        QVERIFY(!c().sesionAbierta);
        QVERIFY(!c().enNube);
        QVERIFY(!hay(CuentaService::claveSesion));
        if (caso == u"falla") {
            // The user exists without a business: a later sign-in says so.
            QVERIFY(sinFallas());
            // The sign-up itself succeeded and may have left the client signed in, so it is signed
            // out to make the next attempt start from the beginning.
            esperar(Nube::db().salir());
            QCOMPARE(esperar(c().entrar(correo, clave)).value_or(QString()),
                     QStringLiteral(
                         "Tu cuenta no pertenece a ningún negocio. Si eres vendedor, pídele al dueño que te agregue."));
        }
    }

    // Fixes how the backend's English messages become the app's texts. The match looks for part of
    // the message and ignores case, so small changes of wording around the key words don't matter.
    void errorAuth_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("invalid login") << "Invalid login credentials"
                                       << "Correo o contraseña incorrectos.";
        QTest::newRow("invalid credentials") << "INVALID CREDENTIALS"
                                             << "Correo o contraseña incorrectos.";
        QTest::newRow("already registered") << "User already registered"
                                            << "Ese correo ya tiene una cuenta. Toca \"Entrar\".";
        QTest::newRow("already exists") << "a user already exists"
                                        << "Ese correo ya tiene una cuenta. Toca \"Entrar\".";
        QTest::newRow("not confirmed") << "Email not confirmed"
                                       << "Confirma tu correo (te enviamos un enlace) y vuelve a entrar.";
        QTest::newRow("password") << "Password should be at least 6 characters."
                                  << "La contraseña debe tener al menos 6 caracteres.";
        // This text fits two rules, the login one and the password one. The login rule has to be
        // tried first; in the other order a failed sign-in would complain about the password's
        // length.
        QTest::newRow("login antes que password") << "invalid login: password"
                                                  << "Correo o contraseña incorrectos.";
        // A message no rule knows is passed on as it came, which tells the user more than a
        // general text would.
        QTest::newRow("otro") << "Rate limit exceeded"
                              << "Rate limit exceeded";
    }

    void errorAuth()
    {
        QFETCH(QString, error);
        QFETCH(QString, mensaje);
        QCOMPARE(CuentaService::_errorAuth(error), mensaje);
    }

    // --- Membership refresh -------------------------------------------------------------------------

    void refrescar_data()
    {
        // The rows cover three outcomes: access is withdrawn, access continues with changed data
        // or role, or the backend can't be asked. The last must not be mistaken for the first.
        QTest::addColumn<QString>("caso");
        QTest::newRow("vendedor desactivado") << "desactivado";
        QTest::newRow("vendedor quitado") << "quitado";
        QTest::newRow("nombre cambiado") << "nombre";
        QTest::newRow("sin red") << "sinred";
        QTest::newRow("vendedor ascendido a dueño") << "ascendido";
        QTest::newRow("dueño degradado a vendedor") << "degradado";
    }

    // Signs in, changes the membership or the business in the backend without the service knowing,
    // and refreshes once. A service that trusted its own state would pass none of the rows but
    // "sinred".
    void refrescar()
    {
        QFETCH(QString, caso);
        Dueno d = duenoNuevo(QStringLiteral("Antes"));
        // The role at sign-in, not the one after the change: the demoted user starts as owner and
        // the promoted one as seller. The check on the sync below confirms that starting point.
        const bool comoDueno = caso == u"nombre" || caso == u"degradado";
        QString correo = d.correo;
        // An owner's membership row has the user's id, which is why d.usuario can be used in the
        // statements that change a role.
        QString id = d.usuario;
        if (!comoDueno) {
            correo = correoNuevo("vend");
            id = vendedorNuevo(d, correo);
        }
        iniciarNube();
        esperar(c().cargar());
        QVERIFY(!esperar(c().entrar(correo, claveBuena)));
        QCOMPARE(_s->sincronizador.esDueno(), comoDueno);

        // Memberships are changed by SQL, past the service. The name goes through the owner's own
        // client, and one affected row is required: an update that matches nothing would succeed
        // too, and the test would then compare against an unchanged name.
        if (caso == u"desactivado")
            QVERIFY(sql(QStringLiteral("update public.miembros set activo = false where id = '%1'").arg(id)));
        else if (caso == u"quitado")
            QVERIFY(sql(QStringLiteral("delete from public.miembros where id = '%1'").arg(id)));
        else if (caso == u"nombre")
            QCOMPARE(esperar(d.cliente->desde(QStringLiteral("negocios"))
                                 .eq(QStringLiteral("id"), d.negocio)
                                 .actualizar("{\"nombre\":\"Después\"}"))
                         .cantidad(),
                     1u);
        else if (caso == u"sinred")
            QVERIFY(falla(QStringLiteral("/rest/v1/miembros"), 503, "{\"message\":\"caído\"}"));
        else if (caso == u"ascendido")
            QVERIFY(sql(QStringLiteral("update public.miembros set rol = 'dueno' where id = '%1'").arg(id)));
        else if (caso == u"degradado")
            QVERIFY(sql(QStringLiteral("update public.miembros set rol = 'vendedor' where id = '%1'").arg(id)));

        // Connected after the sign-in, so that its signal is not counted as one from the refresh.
        QSignalSpy avisos(&c(), &CuentaService::cambio);
        esperar(c().refrescarAcceso());
        if (caso == u"desactivado" || caso == u"quitado") {
            QVERIFY(!c().sesionAbierta);
            QVERIFY(!c().enNube);
            QVERIFY(!c().vendedor);
            QVERIFY(!_s->sincronizador.negocio());
            // Without access the business's records must no longer be on screen, so the Store goes
            // back to the demo workspace. The marks are removed as well, or the next start would
            // try to restore the session.
            QCOMPARE(_s->store.espacio, QStringLiteral("demo"));
            QVERIFY(!hay(CuentaService::claveCuentaNube));
            QVERIFY(!hay(CuentaService::claveSesion));
            QVERIFY(!Nube::sesion());
            // Once closed, a further refresh does nothing.
            esperar(c().refrescarAcceso());
            // The second call runs without a session and without a backend client signed in. It
            // must return quietly, since a refresh may still be due when the session is closed.
            QVERIFY(!c().sesionAbierta);
            return;
        }
        QVERIFY(c().sesionAbierta);
        QVERIFY(c().enNube);
        QCOMPARE(_s->sincronizador.negocio(), std::optional<QString>(d.negocio));
        if (caso == u"sinred") {
            // A 503 says nothing about the membership. The seller keeps working with what was
            // known, and no signal goes out because nothing changed.
            QCOMPARE(avisos.count(), 0);
            QCOMPARE(c().cuenta->negocio, QStringLiteral("Antes"));
            QVERIFY(c().vendedor);
        } else if (caso == u"nombre") {
            QCOMPARE(c().cuenta->negocio, QStringLiteral("Después"));
            QVERIFY(pref(CuentaService::claveCuentaNube).contains(u"Después"));
            // The Store's name changes only at the next sign-in.
            QCOMPARE(_s->store.negocio, QStringLiteral("Antes"));
        } else if (caso == u"ascendido") {
            // The role is applied without signing in again: the seller is dropped and the sync
            // goes on as the owner's, on the same business.
            QVERIFY(!c().vendedor);
            QVERIFY(_s->sincronizador.esDueno());
        } else if (caso == u"degradado") {
            QVERIFY(c().vendedor);
            QCOMPARE(c().vendedor->id, id);
            QVERIFY(!_s->sincronizador.esDueno());
            // A demoted owner becomes a seller in the running session. He must also be in the
            // staff list, where the Store looks people up by id.
            QVERIFY(_s->store.empleado(id));
        }
    }

    // A restored session whose workspace is no longer open gets it back at the next refresh.
    void refrescarReabreElEspacio()
    {
        Dueno d = duenoNuevo();
        iniciarNube();
        esperar(c().cargar());
        QVERIFY(!esperar(c().entrar(d.correo, claveBuena)));
        // Sets up the mismatch by hand: the service still believes in its cloud session while sync
        // is stopped and the demo workspace is open. The refresh has to compare the Store with the
        // session, and not just the membership with what it knows.
        _s->sincronizador.detener();
        _s->store.abrirEspacio(QStringLiteral("demo"));
        esperar(c().refrescarAcceso());
        QCOMPARE(_s->store.espacio, d.negocio);
        QCOMPARE(_s->sincronizador.negocio(), std::optional<QString>(d.negocio));
    }

    // --- Business data and logo ---------------------------------------------------------------------

    void datosNegocio_data()
    {
        // A local and a cloud session keep the business data in different places, so the same
        // change is run on both. The third row checks what happens when the cloud copy can't be
        // written.
        QTest::addColumn<bool>("nube");
        QTest::addColumn<bool>("falla");
        QTest::newRow("local") << false << false;
        QTest::newRow("nube") << true << false;
        QTest::newRow("nube, el backend rechaza") << true << true;
    }

    void datosNegocio()
    {
        QFETCH(bool, nube);
        QFETCH(bool, falla);
        Dueno d = duenoNuevo(QStringLiteral("Viejo"));
        if (nube) {
            iniciarNube();
            esperar(c().cargar());
            QVERIFY(!esperar(c().entrar(d.correo, claveBuena)));
        } else {
            esperar(c().cargar());
            esperar(c().registrar({.clave = claveBuena,
                                   .email = QStringLiteral("a@b.test"),
                                   .negocio = QStringLiteral("Viejo"),
                                   .nombre = QStringLiteral("A"),
                                   .telefono = {}}));
        }
        // The local flag hides the helper of the same name, hence the qualified call. It is
        // programmed after the sign-in, which has to read the business normally.
        if (falla)
            QVERIFY(prueba::falla(QStringLiteral("/rest/v1/negocios"), 500, "{\"message\":\"no\"}"));
        const CuentaService::DatosNegocio nuevos{.direccion = QStringLiteral("Calle 1"),
                                                 .negocio = QStringLiteral("Nuevo"),
                                                 .rif = QStringLiteral("J-1"),
                                                 .telefono = QStringLiteral("0414-9")};
        if (falla) {
            // The backend is written before the device. When it refuses, the exception reaches the
            // caller, and neither the account nor the Store shows a name that the server doesn't
            // have.
            QVERIFY_THROWS_EXCEPTION(ErrorNube, esperar(c().guardarDatosNegocio(nuevos)));
            QCOMPARE(c().cuenta->negocio, QStringLiteral("Viejo"));
            QVERIFY(_s->store.negocio != u"Nuevo");
            // The logo is stored in the same backend table, so the same failure stops it, and the
            // account keeps its empty logo.
            QVERIFY_THROWS_EXCEPTION(ErrorNube, esperar(c().cambiarLogo(QStringLiteral("x"))));
            QCOMPARE(c().cuenta->logo, QString());
            return;
        }
        esperar(c().guardarDatosNegocio(nuevos));
        QCOMPARE(c().cuenta->negocio, QStringLiteral("Nuevo"));
        QCOMPARE(c().cuenta->direccion, QStringLiteral("Calle 1"));
        QCOMPARE(_s->store.negocio, QStringLiteral("Nuevo"));
        if (nube) {
            // Read through the owner's separate client, so the values come from the server and not
            // from anything the service keeps.
            const RespuestaDb fila = esperar(
                d.cliente->desde(QStringLiteral("negocios")).eq(QStringLiteral("id"), d.negocio).unaFila());
            QCOMPARE(textoJson(fila.json()["nombre"]), QStringLiteral("Nuevo"));
            QCOMPARE(textoJson(fila.json()["rif"]), QStringLiteral("J-1"));
        } else {
            QCOMPARE(Cuenta::fromJson(pref(CuentaService::claveCuenta).toUtf8()).negocio, QStringLiteral("Nuevo"));
        }
    }

    // Follows a picture from file to account and preferences, then replaces and removes it. The
    // service takes charge of the old file, so callers must not delete it themselves.
    void cambiarLogo()
    {
        esperar(c().cargar());
        esperar(c().registrar({.clave = claveBuena,
                               .email = QStringLiteral("a@b.test"),
                               .negocio = QStringLiteral("N"),
                               .nombre = QStringLiteral("A"),
                               .telefono = {}}));
        // The picture is converted and stored with the functions of Imagenes, which gives a real
        // path. A made-up one could not show whether the file is deleted later.
        const QString uno = esperar(Imagenes::guardar(
            c().negocioImagenes(),
            Imagenes::aWebp(QByteArray::fromBase64(
                "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==")),
            QStringLiteral("logo"), QStringLiteral("logo")));
        esperar(c().cambiarLogo(uno));
        QCOMPARE(c().cuenta->logo, uno);
        QCOMPARE(Cuenta::fromJson(pref(CuentaService::claveCuenta).toUtf8()).logo, uno);
        // The same value again deletes nothing; removing it deletes the old picture.
        esperar(c().cambiarLogo(uno));
        // Old and new path are equal here. Deleting the old picture without comparing them would
        // leave the account pointing to a file that is gone.
        QVERIFY(QFile::exists(uno));
        esperar(c().cambiarLogo(QString()));
        // The deletion may finish after cambiarLogo() has returned, so the check is repeated for a
        // few seconds instead of being made once.
        QTRY_VERIFY(!QFile::exists(uno));
        QCOMPARE(c().cuenta->logo, QString());
    }

    // --- Sign-out and deletion ------------------------------------------------------------------------

    void salir_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("dueño local") << "dueno";
        QTest::newRow("demo") << "demo";
        QTest::newRow("vendedor local") << "vendedor";
        QTest::newRow("dueño en la nube") << "nube";
        QTest::newRow("dueño en la nube, servidor caído") << "nubecaida";
    }

    // Signs in by each route and signs out, then checks that the session is gone from the fields,
    // the preferences, the sync and the backend client. What should remain differs: the local
    // account in the rows that have one, the workspace file in the cloud rows.
    void salir()
    {
        QFETCH(QString, caso);
        // The demo logins open nothing on a device that keeps a local account.
        const bool conCuenta = caso != u"demo" && caso != u"vendedor";
        if (conCuenta)
            rutas::preferencias()->setValue(CuentaService::claveCuenta, QString::fromUtf8(cuentaLocal().toJson()));
        // Covers both cloud rows, "nube" and "nubecaida". In the others d stays empty and no
        // backend client is started.
        const bool nube = caso.startsWith(u"nube");
        Dueno d;
        if (nube) {
            d = duenoNuevo();
            reiniciarApp(true);
        }
        esperar(c().cargar());
        // The last branch serves the cloud rows. The demo rows rely on conCuenta being false,
        // since their logins would otherwise be refused before there is anything to sign out of.
        const QString email = caso == u"dueno"    ? QStringLiteral("ana@abasto.test")
                            : caso == u"demo"     ? demoDueno
                            : caso == u"vendedor" ? demoVendedor
                                                  : d.correo;
        const QString clave = caso == u"dueno" ? QStringLiteral(" mi clave ") : nube ? claveBuena : demoClave;
        QVERIFY(!esperar(c().entrar(email, clave)));
        QVERIFY(c().sesionAbierta);
        // Remembered because a local or demo sign-out must not switch workspaces, while a cloud
        // one goes back to the demo's.
        const QString espacio = _s->store.espacio;
        if (caso == u"nubecaida") {
            // Same backend address with nobody listening: the session still goes.
            const auto s = Nube::sesion();
            QVERIFY(s);
            // The client is replaced without signing out. sync() makes sure the saved session can
            // be read by the new client, and the check below confirms that it took it over.
            // Without that there would be no session left to end.
            Nube::olvidar();
            rutas::preferencias()->sync();
            esperar(Nube::iniciar(puertoCerrado(), backend().clave));
            QVERIFY(Nube::sesion());
        }

        QSignalSpy avisos(&c(), &CuentaService::cambio);
        esperar(c().salirAsync());
        // Sign-out touches many fields but must be announced once, when they are consistent; a
        // signal in between would show listeners a half-closed session.
        QCOMPARE(avisos.count(), 1);
        QVERIFY(!c().sesionAbierta);
        QVERIFY(!c().vendedor);
        QVERIFY(!c().enDemo);
        QVERIFY(!c().enNube);
        QVERIFY(!c().negocioId);
        QVERIFY(!hay(CuentaService::claveSesion));
        // The local account stays, and comes back after a cloud session; the demo writes none.
        if (conCuenta) {
            // In the cloud rows cuenta held the business's account a moment ago. The local one has
            // to be put back both in memory and, unchanged, in the preferences.
            QCOMPARE(c().cuenta, std::optional<Cuenta>(cuentaLocal()));
            QCOMPARE(Cuenta::fromJson(pref(CuentaService::claveCuenta).toUtf8()), cuentaLocal());
        } else {
            QVERIFY(!c().cuenta);
            QVERIFY(!hay(CuentaService::claveCuenta));
        }
        QVERIFY(!_s->sincronizador.negocio());
        if (nube) {
            QCOMPARE(_s->store.espacio, QStringLiteral("demo"));
            QVERIFY(!hay(CuentaService::claveCuentaNube));
            // With the server down, telling it about the sign-out fails, and the device's session
            // must be dropped all the same. Otherwise the user could not leave while offline.
            QVERIFY(!Nube::sesion());
            // The business's fingerprints stay in its own workspace file for the next sign-in.
            QFile f(CuentaService::archivoEspacio(d.negocio));
            // The file is looked up by business id, because the Store is by now on the demo
            // workspace and its own path would be the wrong one.
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll().contains("\"nube\":{\"negocio\":\"" + d.negocio.toUtf8() + '"'));
        } else {
            QCOMPARE(_s->store.espacio, espacio);
        }
    }

    // Deletes a local account after putting a recognisable client in its workspace. Account,
    // session and records must go, from memory and from disk.
    void eliminarLocal()
    {
        esperar(c().cargar());
        esperar(c().registrar({.clave = claveBuena,
                               .email = QStringLiteral("a@b.test"),
                               .negocio = QStringLiteral("N"),
                               .nombre = QStringLiteral("A"),
                               .telefono = {}}));
        c().terminarBienvenida();
        auto cliente = std::make_shared<Cliente>();
        cliente->id = QStringLiteral("borrame");
        cliente->nombre = QStringLiteral("Cliente que se borra");
        // The client's id is a word that appears nowhere else, so that searching the raw file for
        // it later gives a clear answer.
        _s->store.clientes.push_back(cliente);
        _s->store.notifyListeners(TipoRegistro::clientes);
        QVERIFY(_s->store.guardar());
        // Noted before the deletion, so the check reads the file that held the client even if the
        // Store's workspace were to change.
        const QString archivo = _s->store._archivo();

        esperar(c().eliminarCuenta());
        QVERIFY(!c().cuenta);
        QVERIFY(!c().sesionAbierta);
        // Having seen the welcome belongs to the device, not to the account, so it isn't shown
        // again after a deletion.
        QVERIFY(c().bienvenidaVista);
        QVERIFY(!hay(CuentaService::claveCuenta));
        QVERIFY(!hay(CuentaService::claveSesion));
        QVERIFY(hay(CuentaService::claveBienvenida));
        // The business's data leaves the device: the workspace starts over.
        QVERIFY(!_s->store.cliente(u"borrame"));
        // Saves once more before reading the file. Records still held somewhere in the Store would
        // be written back by this save and found below.
        _s->store.guardar();
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("borrame"));
    }

    // The demo account is built in, so there is nothing to delete. Emptying its workspace as for a
    // local account would leave the demo without samples for the next person.
    void eliminarDemo()
    {
        esperar(c().cargar());
        QVERIFY(!esperar(c().entrar(demoDueno, demoClave)));
        const QString archivo = _s->store._archivo();
        esperar(c().eliminarCuenta());
        QVERIFY(!c().sesionAbierta);
        QVERIFY(!c().enDemo);
        QVERIFY(!c().cuenta);
        QVERIFY(!hay(CuentaService::claveCuenta));
        // Only a sign-out: the demo's workspace stays.
        QVERIFY(_s->store.tieneDatosDeEjemplo());
        QVERIFY(QFile::exists(archivo));
    }

    void eliminarNube_data()
    {
        // The same deletion with and without the backend's consent. The difference decides whether
        // anything on the device may be touched.
        QTest::addColumn<bool>("falla");
        QTest::newRow("confirmada") << false;
        QTest::newRow("el backend falla") << true;
    }

    // The device also keeps a local account, which must come back once the cloud one is deleted,
    // as it does after a sign-out.
    void eliminarNube()
    {
        QFETCH(bool, falla);
        Dueno d = duenoNuevo();
        rutas::preferencias()->setValue(CuentaService::claveCuenta, QString::fromUtf8(cuentaLocal().toJson()));
        reiniciarApp(true);
        esperar(c().cargar());
        QVERIFY(!esperar(c().entrar(d.correo, claveBuena)));
        // Saved so that the workspace file is there beforehand; its absence at the end would
        // otherwise prove nothing.
        QVERIFY(_s->store.guardar());
        const QString archivo = CuentaService::archivoEspacio(d.negocio);
        QVERIFY(QFile::exists(archivo));
        if (falla) {
            QVERIFY(prueba::falla(QStringLiteral("/functions/v1/eliminar-cuenta"), 500,
                                  "{\"error\":\"No se pudo borrar\"}"));
            try {
                esperar(c().eliminarCuenta());
                // Reached if no exception was thrown. QFAIL records the failure and returns, so
                // the checks below don't run on a deleted account.
                QFAIL("no falló");
            } catch (const NubeError& e) {
                // The exception carries the text from the "error" field of the answer, so the user
                // reads the server's own reason.
                QCOMPARE(e.mensaje, QStringLiteral("No se pudo borrar"));
            }
            // The backend is asked first, and a failure leaves the session, workspace, file and
            // saved marks as they were. Deleting locally first would lose the device's copy while
            // the account still existed, and the user could not simply try again.
            QVERIFY(c().sesionAbierta && c().enNube);
            QCOMPARE(_s->store.espacio, d.negocio);
            QVERIFY(QFile::exists(archivo));
            QVERIFY(hay(CuentaService::claveCuentaNube));
            return;
        }
        esperar(c().eliminarCuenta());
        QVERIFY(!c().sesionAbierta && !c().enNube);
        // Signing out returns to the demo workspace and keeps the business's file; a deletion
        // removes that file too.
        QCOMPARE(c().cuenta, std::optional<Cuenta>(cuentaLocal()));
        QCOMPARE(_s->store.espacio, QStringLiteral("demo"));
        QVERIFY(!QFile::exists(archivo));
        QVERIFY(!_s->sincronizador.negocio());
        // Gone from the backend too.
        QCOMPARE(esperar(c().entrar(d.correo, claveBuena)).value_or(QString()),
                 QStringLiteral("Correo o contraseña incorrectos."));
    }

    // No password, token or key in the log of a whole session.
    void nadaSecretoEnElRegistro()
    {
        // Static because a message handler is a plain function pointer: a lambda converts to one
        // only if it captures nothing, and such a lambda can still reach a static. It outlives the
        // call, so it is cleared first.
        static QStringList lineas;
        lineas.clear();
        // From here messages are collected instead of printed. The previous handler is kept, to be
        // put back before the final checks so that a failure there is reported as usual.
        const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                                                    const QString& m) { lineas << m; });
        const QString correo = correoNuevo("secreto");
        iniciarNube();
        esperar(c().cargar());
        esperar(c().registrar({.clave = QStringLiteral("clave-secreta-55"),
                               .email = correo,
                               .negocio = QStringLiteral("S"),
                               .nombre = QStringLiteral("S"),
                               .telefono = {}}));
        // Copied while the session is open, since signing out discards it and the text to search
        // for would be lost.
        const QString token = Nube::sesion() ? Nube::sesion()->tokenAcceso : QString();
        esperar(c().salirAsync());
        // The wrong password contains the right one, so one search finds either of them in the
        // log.
        esperar(c().entrar(correo, QStringLiteral("clave-secreta-55x")));
        // A failing server takes the service through its error path, the one that writes to the
        // log and so the likeliest to carry request details with it.
        QVERIFY(falla(QStringLiteral("/auth/v1/token"), 500, "{\"msg\":\"caído\"}"));
        esperar(c().entrar(correo, QStringLiteral("clave-secreta-55")));
        qInstallMessageHandler(anterior);
        const QString todo = lineas.join(u'\n');
        // A missing token would mean that registration opened no session. It would also spoil the
        // search, because contains() is true for an empty text.
        QVERIFY(!token.isEmpty());
        for (const QString& s : {QStringLiteral("clave-secreta-55"), token, backend().clave})
            QVERIFY2(!todo.contains(s), qPrintable(todo));
    }
};

// No window system is needed: this main creates a QCoreApplication, whose event loop serves the
// network requests and the waiting.
QTEST_GUILESS_MAIN(TstCuenta)
#include "tst_cuenta.moc"
