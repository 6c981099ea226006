/*
 * Drives the login screen as a user would, with keys, clicks and focus moves, and checks what it
 * shows, what it sends and when it lets the user in. Most tests open an Escena, where the screen
 * talks to ServicioFalso through the lambdas of a CuentaLogin: requests land in recorded lists and
 * the answer is whatever the test set. Turning on retener parks a request until soltar is emitted,
 * which makes the busy state observable. The registrations over the demo's data use
 * ServiciosPrueba and accesoDeLaApp() instead, and look at the store, its file and the
 * preferences. Each test run gets its own EntornoPrueba from init(), dropped again by cleanup().
 */
#include "base/rutas.h"
#include "config/ajustes.h"
#include "screens/login/login_campo.h"
#include "screens/login/login_logica.h"
#include "screens/login/login_screen.h"
#include "theme/t_theme.h"
#include "widgets/dialogos.h"
#include "widgets/etiqueta.h"
#include "widgets/marca.h"

#include "entorno_prueba.h"
#include "esperar.h"
#include "servicios_prueba.h"
#include "vistas_prueba.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <memory>
#include <stdexcept>

namespace {

// Typed only in fallaSinMensaje, where the address has no effect on the outcome: fallar throws for
// whatever is sent.
const QString kDemo = QStringLiteral("dueno@tendalia.app");

// The account service as the screen sees it: it records what it is asked and answers what the test
// sets, at once or when the test releases it.
class ServicioFalso : public QObject {
    Q_OBJECT
public:
    // Read by the cuenta lambda at the moment the screen calls it, not copied when the screen is
    // built.
    std::optional<CuentaGuardada> guardada;
    // Copied into the CuentaLogin by cuenta(), so it has to be set before Escena::abrir; changing
    // it later does not reach an open screen.
    bool nubeLista = false;
    // Without a value the request succeeded and the screen lets the user in; with one, the text is
    // the refusal the screen must show.
    std::optional<QString> respuesta;
    // Looked at once, when a request starts. Turning it off later does not free a request that is
    // already waiting; only soltar does.
    bool retener = false;
    // Looked at after the wait, so together with retener it makes a request that hangs first and
    // then throws.
    bool fallar = false;
    // One {email, clave} pair per sign-in request, added before the answer is worked out, so held
    // and failing requests count too. Escena::entradas is a different number: the times the screen
    // let the user in.
    QList<QStringList> entradas;
    QList<DatosRegistro> registros;

    // The texts are taken by value because a coroutine may outlive the call: a reference could
    // dangle while the request waits for soltar. QCoro tasks start running at the call, so the
    // request is already in the list when control returns to the screen.
    QCoro::Task<std::optional<QString>> entrar(QString email, QString clave)
    {
        entradas << QStringList{email, clave};
        auto t = responder();
        co_return co_await std::move(t);
    }
    // Same path as entrar, with its own list, so a test can tell which of the two requests the
    // screen chose.
    QCoro::Task<std::optional<QString>> registrar(DatosRegistro datos)
    {
        registros << datos;
        auto t = responder();
        co_return co_await std::move(t);
    }

    // The lambdas hold a plain pointer to this object, so the service must outlive any screen
    // given the result. Escena sees to that with the order of its members.
    CuentaLogin cuenta()
    {
        CuentaLogin c;
        c.cuenta = [this] { return guardada; };
        c.nubeLista = nubeLista;
        c.entrar = [this](QString e, QString k) { return entrar(std::move(e), std::move(k)); };
        c.registrar = [this](DatosRegistro d) { return registrar(std::move(d)); };
        return c;
    }

Q_SIGNALS:
    // Resumes the requests waiting at that moment. An emission is not remembered, so a request
    // that starts afterwards waits for the next one.
    void soltar();

private:
    // Decides the fate of both kinds of request, in a fixed order: wait, then throw, then answer.
    // Since respuesta is read last, a test may change the answer while the request is held.
    QCoro::Task<std::optional<QString>> responder()
    {
        // When nothing is retained the coroutine never suspends and the reply is ready before the
        // call returns. That is why many tests can check the result straight after the click,
        // without running the event loop.
        if (retener) {
            auto senal = qCoro(this, &ServicioFalso::soltar);
            co_await std::move(senal);
        }
        // The exception travels inside the task and is rethrown where the screen awaits it.
        // fallaSinMensaje expects this very text in the logged warning.
        if (fallar)
            throw std::runtime_error("sin servicio");
        co_return respuesta;
    }
};

// Members are destroyed in reverse order, so pantalla must stay last: the screen's callbacks point
// at servicio and entradas, which then still exist while it is torn down.
struct Escena {
    ServicioFalso servicio;
    // Counts the calls to the screen's entry callback, which is the sign of a successful sign-in
    // or registration.
    int entradas = 0;
    std::unique_ptr<LoginScreen> pantalla;

    // An empty registro leaves the choice of mode to the screen. The service's stored account and
    // nubeLista are set before this call, since the screen is built from them here.
    void abrir(std::optional<bool> registro, int ancho = 1280, int alto = 800)
    {
        pantalla = std::make_unique<LoginScreen>([this] { ++entradas; }, registro, servicio.cuenta());
        pantalla->resize(ancho, alto);
        pantalla->show();
        // Lets the show and layout events run, so visibility and geometry are settled before the
        // test looks at them.
        QCoreApplication::processEvents();
    }
    // With this, e-> reaches the screen and e. reaches the fake service and the counter. It gives
    // null before abrir and after pantalla.reset().
    LoginScreen* operator->() const { return pantalla.get(); }
};

// Clears first because a field may hold text already, such as the stored e-mail preset on opening;
// without that the new text would be added to the old. Real key events are sent, so the text
// enters the way a user's does.
void escribir(QLineEdit* campo, const QString& texto)
{
    campo->clear();
    QTest::keyClicks(campo, texto);
}

// The phone comes last, with an empty default, although on screen it sits between the name and the
// e-mail. All the arguments are strings, so a swapped pair compiles without complaint.
void llenarRegistro(LoginScreen* s, const QString& negocio, const QString& nombre, const QString& email,
                    const QString& clave, const QString& clave2, const QString& telefono = {})
{
    escribir(s->campoNegocio(), negocio);
    escribir(s->campoNombre(), nombre);
    escribir(s->campoTelefono(), telefono);
    escribir(s->campoEmail(), email);
    escribir(s->campoClave(), clave);
    escribir(s->campoClave2(), clave2);
}

// A hidden line counts as no message, whatever text it still holds. Errors about one field are not
// found here but in the line errorDe returns for that field.
QString mensajeVisible(LoginScreen* s)
{
    return s->lineaMensaje()->isVisible() ? s->lineaMensaje()->texto() : QString();
}

// Searches from the top-level window, so it finds the dialog even if it is not a child of the
// widget passed in. Null means no question is open, and tests use that to prove none was asked.
QWidget* panelConfirmar(QWidget* w) { return w->window()->findChild<QWidget*>(QStringLiteral("dialogoConfirmar")); }

// The texts of a dialog, joined by "|".
QString textosDe(QWidget* panel)
{
    // Callers only look for a fragment with contains, so the order in which the labels are found
    // does not matter.
    QStringList r;
    for (auto* l : panel->findChildren<QLabel*>())
        r << l->text();
    return r.join(u'|');
}

// Answers the confirmation dialog on screen as the user does: "cancelar", "escape" or the action.
void responder(QWidget* panel, const QString& respuesta)
{
    // Escape goes to the widget that has the focus, so the dialog must have taken it for the key
    // to count as an answer to the question. A word other than the two named here presses the
    // action button.
    if (respuesta == QLatin1String("cancelar"))
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("confirmarCancelar")), Qt::LeftButton);
    else if (respuesta == QLatin1String("escape"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("confirmarAccion")), Qt::LeftButton);
    // The panel may still exist after this. A caller that expects another dialog has to wait until
    // this one is destroyed.
    QCoreApplication::processEvents();
}

// A file that cannot be opened and an empty file both give an empty array, so a caller comparing
// two reads must first make sure that one of them holds something.
QByteArray bytesDe(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Typed with every demo address in demoTrasRegistrar, so the refusal seen there is about the demo
// being closed and not about a mistyped password.
const QString kDemoClave = QString::fromUtf8(ajustes::demoClave);

} // namespace

// Lets modoInicial_data keep an optional in a test column. The macro specialises a Qt template and
// so must stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(std::optional<bool>)

class TstLogin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepararVistas(); }

    void init()
    {
        // Qt Test calls init before each data row, not once per function, so no row inherits the
        // theme or the environment left by the one before it.
        temaOscuro().fijar(false);
        _entorno = std::make_unique<EntornoPrueba>();
    }
    // Runs after a failed test as well. Without it, init would build the next environment while
    // the old one was still alive, because make_unique runs before the assignment drops the
    // previous object.
    void cleanup() { _entorno.reset(); }

    // ---- The form's checks, without a widget ----

    void validacion_data()
    {
        // The rows fix the order of the checks as well as the checks: business, name, e-mail,
        // password length, repeated password. Rows with several faults show which message wins,
        // since the form reports one at a time.
        QTest::addColumn<QString>("negocio");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("clave2");
        QTest::addColumn<QString>("mensaje");
        const QString ok = QStringLiteral("ana@tienda.com");
        QTest::newRow("todo vacío") << ""
                                    << ""
                                    << ""
                                    << ""
                                    << "" << login::kFaltaNegocio;
        // Three blanks count as no name at all, so the business is trimmed before it is tested for
        // emptiness.
        QTest::newRow("negocio en blanco") << "   "
                                           << "Ana" << ok << "secreto"
                                           << "secreto" << login::kFaltaNegocio;
        // The e-mail and the password are wrong too, yet the name is reported, as it is checked
        // before them.
        QTest::newRow("nombre vacío, correo malo") << "Bodega"
                                                   << ""
                                                   << "x"
                                                   << ""
                                                   << "" << login::kFaltaNombre;
        QTest::newRow("nombre en blanco") << "Bodega"
                                          << " \t" << ok << "secreto"
                                          << "secreto" << login::kFaltaNombre;
        QTest::newRow("correo vacío") << "Bodega"
                                      << "Ana"
                                      << ""
                                      << "secreto"
                                      << "secreto" << login::kCorreoMalo;
        QTest::newRow("sin punto tras la arroba") << "Bodega"
                                                  << "Ana"
                                                  << "ana@tienda"
                                                  << "secreto"
                                                  << "secreto" << login::kCorreoMalo;
        // There is a dot, but only in front of the at sign. A check that looked for a dot anywhere
        // would let this address through.
        QTest::newRow("punto solo antes de la arroba") << "Bodega"
                                                       << "Ana"
                                                       << "ana.p@tienda"
                                                       << "secreto"
                                                       << "secreto" << login::kCorreoMalo;
        QTest::newRow("blanco dentro") << "Bodega"
                                       << "Ana"
                                       << "ana @tienda.com"
                                       << "secreto"
                                       << "secreto" << login::kCorreoMalo;
        QTest::newRow("dos arrobas") << "Bodega"
                                     << "Ana"
                                     << "ana@x@tienda.com"
                                     << "secreto"
                                     << "secreto" << login::kCorreoMalo;
        // More text follows the break, so a check that stopped at the end of the first line would
        // see a good address and accept it.
        QTest::newRow("salto de línea al final") << "Bodega"
                                                 << "Ana"
                                                 << "ana@tienda.com\nx"
                                                 << "secreto"
                                                 << "secreto" << login::kCorreoMalo;
        // Three faults at once: no at sign, a password of 3 characters and a different repetition.
        // The e-mail is reported because it comes first.
        QTest::newRow("correo malo antes que clave corta") << "Bodega"
                                                           << "Ana"
                                                           << "ana"
                                                           << "123"
                                                           << "9" << login::kCorreoMalo;
        // One below the limit. The row with 123456 sits exactly on it and passes, so the two
        // together fix the minimum at 6.
        QTest::newRow("clave de 5") << "Bodega"
                                    << "Ana" << ok << "12345"
                                    << "12345" << login::kClaveCorta;
        // The passwords also differ, but the length is checked first: there is no point in
        // comparing one that is refused anyway.
        QTest::newRow("clave corta antes que distinta") << "Bodega"
                                                        << "Ana" << ok << "123"
                                                        << "456" << login::kClaveCorta;
        // The repetition is compared as typed. If either side were trimmed the two would match and
        // the row would fail.
        QTest::newRow("repetida con blanco al final") << "Bodega"
                                                      << "Ana" << ok << "secreto"
                                                      << "secreto " << login::kClavesDistintas;
        QTest::newRow("repetida vacía") << "Bodega"
                                        << "Ana" << ok << "secreto"
                                        << "" << login::kClavesDistintas;
        // Blanks around the address are dropped before the check, while a blank inside it, as in
        // an earlier row, is an error. The empty expected text means the form is valid.
        QTest::newRow("correo con blancos alrededor") << "Bodega"
                                                      << "Ana"
                                                      << "  ana@tienda.com  "
                                                      << "secreto"
                                                      << "secreto" << QString();
        // Blanks count in a password: 2 + 2 + 2 makes 6 and passes, where a trimmed one would have
        // 2 and be too short.
        QTest::newRow("clave de 6 con blancos") << "Bodega"
                                                << "Ana" << ok << "  ab  "
                                                << "  ab  " << QString();
        QTest::newRow("válido") << "Bodega El Sol"
                                << "Ana Pérez" << ok << "123456"
                                << "123456" << QString();
    }

    void validacion()
    {
        QFETCH(QString, negocio);
        QFETCH(QString, nombre);
        QFETCH(QString, email);
        QFETCH(QString, clave);
        QFETCH(QString, clave2);
        QFETCH(QString, mensaje);
        // The braces fill DatosRegistro in its own order, with the password first and the phone
        // last, which is not the order of the columns. They are all strings, so a wrong order
        // would compile and test the wrong field.
        const auto r = login::validarRegistro({clave, email, negocio, nombre, QString()}, clave2);
        // No error comes back as an optional without a value, turned here into the empty text that
        // the valid rows expect.
        QCOMPARE(r.value_or(QString()), mensaje);
    }

    void modoInicial_data()
    {
        // A mode asked for wins over the stored account. Only without one does the account decide:
        // none kept means registration, one kept means signing in.
        QTest::addColumn<std::optional<bool>>("registro");
        QTest::addColumn<bool>("hayCuenta");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("sin valor, sin cuenta") << std::optional<bool>() << false << true;
        QTest::newRow("sin valor, con cuenta") << std::optional<bool>() << true << false;
        QTest::newRow("registro pedido con cuenta") << std::optional<bool>(true) << true << true;
        QTest::newRow("entrar pedido sin cuenta") << std::optional<bool>(false) << false << false;
    }

    void modoInicial()
    {
        QFETCH(std::optional<bool>, registro);
        QFETCH(bool, hayCuenta);
        QFETCH(bool, esperado);
        // The rule is checked alone first, then a real screen is opened with the same inputs, so a
        // screen that chose its mode some other way would fail below.
        QCOMPARE(login::modoInicial(registro, hayCuenta), esperado);

        Escena e;
        if (hayCuenta)
            e.servicio.guardada.emplace(CuentaGuardada{QStringLiteral("ana@tienda.com"), QStringLiteral("Bodega")});
        e.abrir(registro);
        // Business and repeated password stand for the fields that belong to registration; e-mail
        // and password are shown in both modes.
        QCOMPARE(e->registro(), esperado);
        QCOMPARE(e->campoNegocio()->isVisible(), esperado);
        QCOMPARE(e->campoClave2()->isVisible(), esperado);
        QVERIFY(e->campoEmail()->isVisible());
        QVERIFY(e->campoClave()->isVisible());
        // The stored e-mail is preset in both modes.
        QCOMPARE(e->campoEmail()->text(), hayCuenta ? QStringLiteral("ana@tienda.com") : QString());
        const auto* titulo = e->findChild<TEtiqueta*>(QStringLiteral("tituloLogin"));
        QCOMPARE(titulo->texto(),
                 esperado ? QStringLiteral("Crea tu cuenta") : QStringLiteral("Bienvenido de vuelta 👋"));
        QCOMPARE(e->findChild<TEtiqueta*>(QStringLiteral("subtituloLogin"))->isVisible(), !esperado);
        // The link names the mode it leads to, not the current one, so a registration form offers
        // "Entrar".
        QCOMPARE(e->botonCambiarModo()->text(),
                 esperado ? QStringLiteral("Entrar") : QStringLiteral("Crear cuenta gratis"));
    }

    // ---- Registration through the form ----

    void registroEnPantalla_data()
    {
        // The name and the password have no column: the test derives them from whether the
        // business is empty.
        QTest::addColumn<QString>("negocio");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("clave2");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("campo");
        QTest::newRow("todo vacío") << ""
                                    << ""
                                    << "" << login::kFaltaNegocio << "campoNegocio";
        QTest::newRow("correo sin punto") << "Bodega"
                                          << "ana@tienda"
                                          << "secreto" << login::kCorreoMalo << "campoEmail";
        QTest::newRow("no coinciden") << "Bodega"
                                      << "ana@tienda.com"
                                      << "secreto " << login::kClavesDistintas << "campoClave2";
    }

    void registroEnPantalla()
    {
        QFETCH(QString, negocio);
        QFETCH(QString, email);
        QFETCH(QString, clave2);
        QFETCH(QString, mensaje);
        QFETCH(QString, campo);
        Escena e;
        e.abrir(true);
        // An empty business marks the row where the whole form stays blank. The other rows get a
        // good name and password, so the fault under test is the only one.
        const bool vacio = negocio.isEmpty();
        llenarRegistro(e.pantalla.get(), negocio, vacio ? QString() : QStringLiteral("Ana"), email,
                       vacio ? QString() : QStringLiteral("secreto"), clave2);
        QTest::mouseClick(e->botonPrincipal(), Qt::LeftButton);
        // Said right under the field it is about, and only there.
        auto* conError = e.pantalla->findChild<CampoLogin*>(campo);
        // Checked before use, since findChild gives null if the field's object name changes.
        QVERIFY(conError);
        TEtiqueta* linea = e->errorDe(conError);
        QVERIFY(linea && linea->isVisible());
        QCOMPARE(linea->texto(), mensaje);
        // Both positions are relative to the parent, so this holds as long as field and line share
        // one. bottom() is the last pixel row inside the field, hence the + 1: a field at y 100
        // and 44 high has bottom 143, and its line must start at 144.
        QCOMPARE(linea->y(), conError->geometry().bottom() + 1);
        // The line of each other field is used without a null check, so every CampoLogin in the
        // screen must have one, even when nothing is wrong with it.
        for (CampoLogin* otro : e.pantalla->findChildren<CampoLogin*>())
            if (otro != conError)
                QVERIFY2(!e->errorDe(otro)->isVisible(), qPrintable(otro->objectName()));
        // The general line is for answers to a request. error() covers both places, so it holds
        // the field's text while that line stays empty.
        QCOMPARE(mensajeVisible(e.pantalla.get()), QString());
        QCOMPARE(e->error(), std::optional<QString>(mensaje));
        guardarImagen(e.pantalla.get(), QStringLiteral("login-registro-error-") + campo);
        // The form was refused before any request: nothing was recorded, the screen never became
        // busy and the user was not let in.
        QVERIFY(e.servicio.registros.isEmpty());
        QVERIFY(!e->ocupado());
        QCOMPARE(e.entradas, 0);
        // The typed texts stay for the user to correct.
        QCOMPARE(e->campoNegocio()->text(), negocio);
        QCOMPARE(e->campoEmail()->text(), email);
        QCOMPARE(e->campoClave2()->text(), clave2);
    }

    void registroEnviaLosTextos()
    {
        // The blanks around the password matter: " clave " has 7 characters and passes the minimum
        // of 6, while "clave" has 5. A form that trimmed it would refuse it here.
        Escena e;
        e.abrir(true);
        llenarRegistro(e.pantalla.get(), QStringLiteral(" Bodega "), QStringLiteral(" Ana "),
                       QStringLiteral("  Ana@Tienda.com "), QStringLiteral(" clave "), QStringLiteral(" clave "),
                       QStringLiteral(" 0414 "));
        QTest::mouseClick(e->botonPrincipal(), Qt::LeftButton);
        // A failed QCOMPARE leaves the function, which keeps first() below from being called on an
        // empty list.
        QCOMPARE(e.servicio.registros.size(), 1);
        const DatosRegistro& d = e.servicio.registros.first();
        // Only the e-mail is trimmed here; the service trims the rest and lower-cases the e-mail.
        QCOMPARE(d.email, QStringLiteral("Ana@Tienda.com"));
        QCOMPARE(d.clave, QStringLiteral(" clave "));
        QCOMPARE(d.negocio, QStringLiteral(" Bodega "));
        QCOMPARE(d.nombre, QStringLiteral(" Ana "));
        QCOMPARE(d.telefono, QStringLiteral(" 0414 "));
        // The fake was given no answer text, which means success, so the user is let in once
        // without the event loop having to run.
        QCOMPARE(e.entradas, 1);
        QVERIFY(!e->ocupado());
        QVERIFY(!e->error());
    }

    // ---- What the account service answers ----

    void mensajesDelServicio_data()
    {
        // The connection error appears in both lists; the prefix in the row name keeps the two
        // rows apart. Row names may be temporaries because newRow copies them.
        QTest::addColumn<bool>("registro");
        QTest::addColumn<QString>("mensaje");
        const char* textos[] = {
            "Correo o contraseña incorrectos.",
            "Por ahora solo los vendedores pueden entrar a la app.",
            "Tu cuenta no pertenece a ningún negocio. Si eres vendedor, pídele al dueño que te agregue.",
            "Tu acceso a este negocio fue desactivado. Habla con el dueño.",
            "Confirma tu correo (te enviamos un enlace) y vuelve a entrar.",
            "No se pudo conectar. Revisa tu internet e intenta de nuevo.",
        };
        for (const char* t : textos)
            QTest::newRow(qPrintable(QStringLiteral("entrar: ") + QString::fromUtf8(t)))
                << false << QString::fromUtf8(t);
        const char* deRegistro[] = {
            "Te enviamos un correo para confirmar la cuenta. Ábrelo y luego entra con tu correo y contraseña.",
            "Ese correo ya tiene una cuenta. Toca \"Entrar\".",
            "La contraseña debe tener al menos 6 caracteres.",
            "No se pudo conectar. Revisa tu internet e intenta de nuevo.",
        };
        for (const char* t : deRegistro)
            QTest::newRow(qPrintable(QStringLiteral("registrar: ") + QString::fromUtf8(t)))
                << true << QString::fromUtf8(t);
    }

    void mensajesDelServicio()
    {
        QFETCH(bool, registro);
        QFETCH(QString, mensaje);
        Escena e;
        // Set before the screen opens, because abrir hands nubeLista over by value.
        e.servicio.respuesta = mensaje;
        e.servicio.nubeLista = true;
        e.abrir(registro);
        if (registro) {
            // The form has to be valid, or its own checks would stop the click and the service's
            // message would never be asked for.
            llenarRegistro(e.pantalla.get(), QStringLiteral("Bodega"), QStringLiteral("Ana"),
                           QStringLiteral("ana@tienda.com"), QStringLiteral("secreto"), QStringLiteral("secreto"));
        } else {
            escribir(e->campoEmail(), QStringLiteral(" Ana@Tienda.com"));
            escribir(e->campoClave(), QStringLiteral("secreto"));
        }
        QTest::mouseClick(e->botonPrincipal(), Qt::LeftButton);
        QCOMPARE(mensajeVisible(e.pantalla.get()), mensaje);
        // A QFont is sized in pixels or in points and reports -1 for the other, so one positive
        // value is enough to show that the text has a size.
        QCOMPARE(e->lineaMensaje()->fuenteTexto().pixelSize() > 0 || e->lineaMensaje()->fuenteTexto().pointSizeF() > 0,
                 true);
        QCOMPARE(e.entradas, 0);
        QVERIFY(!e->ocupado());
        // A refusal must leave the button usable, since the second half of this test presses it
        // again.
        QVERIFY(e->botonPrincipal()->isEnabled());
        if (!registro) {
            // Sign-in passes the texts exactly as typed.
            QCOMPARE(e.servicio.entradas,
                     (QList<QStringList>{{QStringLiteral(" Ana@Tienda.com"), QStringLiteral("secreto")}}));
            QCOMPARE(e->campoEmail()->text(), QStringLiteral(" Ana@Tienda.com"));
            QCOMPARE(e->campoClave()->text(), QStringLiteral("secreto"));
        }
        // Trying again sends again and clears the line while it runs.
        e.servicio.retener = true;
        QTest::mouseClick(e->botonPrincipal(), Qt::LeftButton);
        QVERIFY(!e->error());
        QVERIFY(e->ocupado());
        // The held request reads respuesta only after its wait, so clearing it now turns that same
        // request into a success and entradas goes from 0 to 1.
        e.servicio.respuesta.reset();
        Q_EMIT e.servicio.soltar();
        QCoreApplication::processEvents();
        QCOMPARE(e.entradas, 1);
    }

    void entrarSinValidarNada()
    {
        // Signing in has no checks of its own, unlike registration: two empty texts still go to
        // the service, and the message shown is the service's.
        Escena e;
        e.servicio.respuesta.emplace(QStringLiteral("Correo o contraseña incorrectos."));
        e.abrir(false);
        QTest::mouseClick(e->botonPrincipal(), Qt::LeftButton);
        QCOMPARE(e.servicio.entradas, (QList<QStringList>{{QString(), QString()}}));
        QCOMPARE(mensajeVisible(e.pantalla.get()), QStringLiteral("Correo o contraseña incorrectos."));
    }

    void fallaSinMensaje()
    {
        Escena e;
        e.servicio.fallar = true;
        e.abrir(false);
        escribir(e->campoEmail(), kDemo);
        // Has to be set before the click that logs the warning. It also works as a check: the test
        // fails if that exact message never comes. The part after the colon is the text of the
        // exception.
        QTest::ignoreMessage(QtWarningMsg, "LoginScreen._entrar: sin servicio");
        QTest::mouseClick(e->botonPrincipal(), Qt::LeftButton);
        // An exception must end the busy state just as an answer does, or the form would stay
        // locked.
        QVERIFY(!e->ocupado());
        QCOMPARE(mensajeVisible(e.pantalla.get()), login::kFalloInesperado);
        QCOMPARE(e.entradas, 0);
    }

    // ---- Busy ----

    void ocupadoUnaSolaVez()
    {
        // The held registration keeps the screen busy through the whole test, until soltar near
        // the end.
        Escena e;
        e.servicio.retener = true;
        e.abrir(true);
        llenarRegistro(e.pantalla.get(), QStringLiteral("Bodega"), QStringLiteral("Ana"),
                       QStringLiteral("ana@tienda.com"), QStringLiteral("secreto"), QStringLiteral("secreto"));
        e->campoClave2()->setFocus();
        QTest::keyClick(e->campoClave2(), Qt::Key_Return);
        QVERIFY(e->ocupado());
        QVERIFY(!e->botonPrincipal()->isEnabled());
        // Three more ways to send while busy: the key, the disabled button and a direct call. The
        // last goes round the button, so the screen itself has to refuse it.
        QTest::keyClick(e->campoClave2(), Qt::Key_Return);
        QTest::mouseClick(e->botonPrincipal(), Qt::LeftButton);
        e->accionPrincipal();
        QCOMPARE(e.servicio.registros.size(), 1);
        // The link stays usable while the request runs.
        QVERIFY(e->botonCambiarModo()->isEnabled());
        // Changing the mode neither cancels the request nor frees the screen.
        QTest::mouseClick(e->botonCambiarModo(), Qt::LeftButton);
        QVERIFY(!e->registro());
        QVERIFY(e->ocupado());
        // In this mode the action would sign in. It is refused as well, so there is one busy state
        // for both kinds of request and not one for each.
        e->accionPrincipal();
        QVERIFY(e.servicio.entradas.isEmpty());
        // The registration sent earlier finishes although the form now shows sign-in, and its
        // success lets the user in exactly once.
        Q_EMIT e.servicio.soltar();
        QCoreApplication::processEvents();
        QVERIFY(!e->ocupado());
        QVERIFY(e->botonPrincipal()->isEnabled());
        QCOMPARE(e.entradas, 1);
    }

    void respuestaTrasCerrar()
    {
        // Covers a screen closed while its request is under way. The service lives on in the
        // Escena, so its coroutine still resumes and ends.
        Escena e;
        e.servicio.retener = true;
        e.abrir(false);
        e->accionPrincipal();
        QCOMPARE(e.servicio.entradas.size(), 1);
        // From here on e-> would go through a null pointer, so the rest of the test uses only the
        // service and the counter.
        e.pantalla.reset();
        Q_EMIT e.servicio.soltar();
        QCoreApplication::processEvents();
        // A late success must not call the entry callback of a screen that no longer exists.
        QCOMPARE(e.entradas, 0);
    }

    // ---- Keys ----

    void teclaEnter_data()
    {
        // The two counts are per key press. Only the last field of each form sends it: the
        // password when signing in, the repeated password when registering.
        QTest::addColumn<bool>("registro");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("entradas");
        QTest::addColumn<int>("registros");
        QTest::newRow("entrar: correo") << false << "campoEmail" << 0 << 0;
        QTest::newRow("entrar: contraseña") << false << "campoClave" << 1 << 0;
        QTest::newRow("registro: negocio") << true << "campoNegocio" << 0 << 0;
        QTest::newRow("registro: nombre") << true << "campoNombre" << 0 << 0;
        QTest::newRow("registro: teléfono") << true << "campoTelefono" << 0 << 0;
        QTest::newRow("registro: correo") << true << "campoEmail" << 0 << 0;
        QTest::newRow("registro: contraseña") << true << "campoClave" << 0 << 0;
        QTest::newRow("registro: repetida") << true << "campoClave2" << 0 << 1;
    }

    void teclaEnter()
    {
        QFETCH(bool, registro);
        QFETCH(QString, campo);
        QFETCH(int, entradas);
        QFETCH(int, registros);
        Escena e;
        // A refusal keeps the screen open and free for the second key; a success would let the
        // user in after the first.
        e.servicio.respuesta.emplace(QStringLiteral("Correo o contraseña incorrectos."));
        e.abrir(registro);
        if (registro)
            llenarRegistro(e.pantalla.get(), QStringLiteral("Bodega"), QStringLiteral("Ana"),
                           QStringLiteral("ana@tienda.com"), QStringLiteral("secreto"), QStringLiteral("secreto"));
        auto* c = e->findChild<CampoLogin*>(campo);
        QVERIFY(c);
        c->setFocus();
        // Return and the keypad's Enter are different keys and both must work, hence the factor 2
        // below: with 1 in the entradas column, two sign-ins are expected.
        QTest::keyClick(c, Qt::Key_Return);
        QTest::keyClick(c, Qt::Key_Enter);
        QCOMPARE(e.servicio.entradas.size(), 2 * entradas);
        QCOMPARE(e.servicio.registros.size(), 2 * registros);
        // In the other fields the key neither sends nor runs the form's checks, so no error may
        // appear.
        QCOMPARE(e->error().has_value(), entradas + registros > 0);
    }

    void tabulador_data()
    {
        // Object names in the order Tab must visit them. The first password leads straight to its
        // repetition, so the eye between them is not a stop.
        QTest::addColumn<bool>("registro");
        QTest::addColumn<QStringList>("orden");
        QTest::newRow("registro") << true << QStringList{"campoNegocio", "campoNombre", "campoTelefono", "campoEmail",
                                                         "campoClave",   "campoClave2", "botonPrincipal"};
        QTest::newRow("entrar") << false << QStringList{"campoEmail", "campoClave", "botonPrincipal"};
    }

    void tabulador()
    {
        QFETCH(bool, registro);
        QFETCH(QStringList, orden);
        Escena e;
        e.abrir(registro);
        // QApplication::focusWidget() is null unless a window of the application is active, so
        // without this the first comparison could not hold.
        e.pantalla->activateWindow();
        QWidget* primero = e->findChild<QWidget*>(orden.first());
        primero->setFocus();
        QCOMPARE(QApplication::focusWidget(), primero);
        for (int i = 1; i < orden.size(); ++i) {
            // The key goes to whatever has the focus now, so each step starts where the last one
            // landed; the first wrong stop ends the test.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), orden[i]);
        }
    }

    // ---- Modes and the message ----

    void cambiarModoConservaLoEscrito()
    {
        Escena e;
        e.servicio.respuesta.emplace(QStringLiteral("Correo o contraseña incorrectos."));
        e.abrir(false);
        escribir(e->campoEmail(), QStringLiteral("ana@tienda.com"));
        escribir(e->campoClave(), QStringLiteral("malaclave"));
        QTest::mouseClick(e->botonPrincipal(), Qt::LeftButton);
        // Makes sure there is a message before the mode changes; otherwise the checks that it was
        // cleared would prove nothing.
        QVERIFY(e->error());
        QTest::mouseClick(e->botonCambiarModo(), Qt::LeftButton);
        QVERIFY(e->registro());
        QVERIFY(!e->error());
        QVERIFY(!e->lineaMensaje()->isVisible());
        QCOMPARE(e->campoEmail()->text(), QStringLiteral("ana@tienda.com"));
        QCOMPARE(e->campoClave()->text(), QStringLiteral("malaclave"));
        escribir(e->campoNegocio(), QStringLiteral("Bodega"));
        // Two changes hide the business field and bring it back, which shows that a hidden field
        // keeps its text.
        QTest::mouseClick(e->botonCambiarModo(), Qt::LeftButton);
        QTest::mouseClick(e->botonCambiarModo(), Qt::LeftButton);
        QCOMPARE(e->campoNegocio()->text(), QStringLiteral("Bodega"));
    }

    void verClave()
    {
        Escena e;
        e.abrir(true);
        escribir(e->campoClave(), QStringLiteral("abc123"));
        escribir(e->campoClave2(), QStringLiteral("xyz"));
        // Passwords start hidden. There is one state for the screen, not one per field, so either
        // eye must change both fields.
        QVERIFY(!e->verClave());
        // displayText() is what the field shows, while text() would give the password in either
        // state. One dot per character: six for abc123, three for xyz.
        QCOMPARE(e->campoClave()->displayText(), QStringLiteral("••••••"));
        QCOMPARE(e->campoClave2()->displayText(), QStringLiteral("•••"));
        QVERIFY(e->campoClave2()->ojo()->isVisible());
        QTest::mouseClick(e->campoClave2()->ojo(), Qt::LeftButton);
        QVERIFY(e->verClave());
        QCOMPARE(e->campoClave()->displayText(), QStringLiteral("abc123"));
        QCOMPARE(e->campoClave2()->displayText(), QStringLiteral("xyz"));
        // The other eye is used to hide them again, which proves that it acts on the shared state
        // and not on one of its own.
        QTest::mouseClick(e->campoClave()->ojo(), Qt::LeftButton);
        QCOMPARE(e->campoClave()->displayText(), QStringLiteral("••••••"));
        QCOMPARE(e->campoClave2()->displayText(), QStringLiteral("•••"));
        // Only the password fields have an eye.
        QVERIFY(!e->campoEmail()->ojo());
    }

    // ---- The replacement question ----

    void reemplazo_data()
    {
        // The question is expected only when an account is kept here and the cloud is not ready.
        // An empty respuesta means that no dialog may open; registros is both the requests sent
        // and the times the user is let in.
        QTest::addColumn<bool>("nubeLista");
        QTest::addColumn<bool>("hayCuenta");
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<int>("registros");
        QTest::newRow("sin nube, cancelar") << false << true << "cancelar" << 0;
        QTest::newRow("sin nube, fuera") << false << true << "escape" << 0;
        QTest::newRow("sin nube, crear otra") << false << true << "crear" << 1;
        QTest::newRow("con nube, sin pregunta") << true << true << "" << 1;
        QTest::newRow("sin cuenta, sin pregunta") << false << false << "" << 1;
    }

    void reemplazo()
    {
        QFETCH(bool, nubeLista);
        QFETCH(bool, hayCuenta);
        QFETCH(QString, respuesta);
        QFETCH(int, registros);
        Escena e;
        e.servicio.nubeLista = nubeLista;
        if (hayCuenta)
            e.servicio.guardada.emplace(CuentaGuardada{QStringLiteral("vieja@tienda.com"),
                                                       QStringLiteral("Bodega Vieja")});
        // Registration is asked for outright, because with an account stored the screen would
        // otherwise open in sign-in mode.
        e.abrir(true);
        llenarRegistro(e.pantalla.get(), QStringLiteral("Bodega Nueva"), QStringLiteral("Ana"),
                       QStringLiteral("ana@tienda.com"), QStringLiteral("secreto"), QStringLiteral("secreto"));
        QTest::mouseClick(e->botonPrincipal(), Qt::LeftButton);
        QWidget* panel = panelConfirmar(e.pantalla.get());
        // Works both ways: a missing question fails the rows with an answer, and an unexpected one
        // fails the rows without.
        QCOMPARE(panel != nullptr, !respuesta.isEmpty());
        if (panel) {
            // While the question is open the request has not begun, so the screen is not busy and
            // nothing has been recorded.
            QVERIFY(!e->ocupado());
            QVERIFY(e.servicio.registros.isEmpty());
            const QString textos = [&] {
                QStringList r;
                for (auto* l : panel->findChildren<QLabel*>())
                    r << l->text();
                return r.join(u'|');
            }();
            QVERIFY2(textos.contains(QStringLiteral("Ya hay una cuenta aquí")), qPrintable(textos));
            QVERIFY2(textos.contains(QStringLiteral("Este dispositivo tiene la cuenta de Bodega Vieja. Si creas otra, "
                                                    "esa se borra de este dispositivo.")),
                     qPrintable(textos));
            auto* cancelar = panel->findChild<QPushButton*>(QStringLiteral("confirmarCancelar"));
            auto* accion = panel->findChild<QPushButton*>(QStringLiteral("confirmarAccion"));
            QCOMPARE(cancelar->text(), QStringLiteral("Cancelar"));
            QCOMPARE(accion->text(), QStringLiteral("Crear otra"));
            if (respuesta == QLatin1String("cancelar"))
                QTest::mouseClick(cancelar, Qt::LeftButton);
            else if (respuesta == QLatin1String("crear"))
                QTest::mouseClick(accion, Qt::LeftButton);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCoreApplication::processEvents();
        }
        // The fake accepts whatever it gets, so each registration sent lets the user in once and
        // the same number serves for both counts.
        QCOMPARE(e.servicio.registros.size(), registros);
        QCOMPARE(e.entradas, registros);
        QVERIFY(!e->ocupado());
        // Saying no is not an error: no message is shown and the form keeps its texts for another
        // try.
        if (registros == 0) {
            QVERIFY(!e->error());
            QCOMPARE(e->campoNegocio()->text(), QStringLiteral("Bodega Nueva"));
            QCOMPARE(e->campoClave2()->text(), QStringLiteral("secreto"));
        }
    }

    // ---- On the app's own services ----

    // A first start holds the demo's sample records in the open workspace. A registration on this device
    // asks before it empties them, after the replacement question when an account is kept here too;
    // unless every answer is yes, nothing changes: no account, the records and their file as they were.
    void registroSobreLaDemo_data()
    {
        // One answer for each dialog expected, in order. With an account kept there are two
        // questions, so {"crear", "cancelar"} accepts the replacement and then refuses to empty
        // the demo.
        QTest::addColumn<bool>("hayCuenta");
        QTest::addColumn<QStringList>("respuestas");
        QTest::addColumn<bool>("creada");
        QTest::newRow("cancelar") << false << QStringList{"cancelar"} << false;
        QTest::newRow("fuera") << false << QStringList{"escape"} << false;
        QTest::newRow("borrar y crear") << false << QStringList{"crear"} << true;
        QTest::newRow("otra cuenta, luego cancelar") << true << QStringList{"crear", "cancelar"} << false;
        QTest::newRow("otra cuenta, luego borrar") << true << QStringList{"crear", "crear"} << true;
    }

    void registroSobreLaDemo()
    {
        QFETCH(bool, hayCuenta);
        QFETCH(QStringList, respuestas);
        QFETCH(bool, creada);
        ServiciosPrueba s({.semilla = Store::Semilla::demo, .cargarGuardado = true});
        // Written before cargar() runs, so the account is already in the preferences when the
        // service loads.
        if (hayCuenta)
            rutas::preferencias()->setValue(CuentaService::claveCuenta, QString::fromUtf8(cuentaLocal().toJson()));
        prueba::esperar(s.cuenta.cargar());
        QVERIFY(s.store.tieneDatosDeEjemplo());
        // Orders, file and stored account are noted before the screen opens, to be compared at the
        // end when an answer was no.
        const std::size_t pedidos = s.store.pedidos.size();
        const QByteArray archivo = bytesDe(s.store._archivo());
        // Proves that the file exists and holds orders. Without it, the last comparison could pass
        // with two empty reads.
        QVERIFY(archivo.contains("\"pedidos\":[{"));
        const QString cuentaAntes = rutas::preferencias()->value(CuentaService::claveCuenta).toString();

        int entradas = 0;
        // The callback refers to entradas, which is declared first and therefore outlives the
        // screen.
        LoginScreen pantalla([&] { ++entradas; }, true, accesoDeLaApp());
        // The question on a phone's width too.
        const bool estrecha = QTest::currentDataTag() == QLatin1String("fuera");
        pantalla.resize(estrecha ? 420 : 1280, estrecha ? 860 : 800);
        pantalla.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pantalla));
        llenarRegistro(&pantalla, QStringLiteral("Abasto Nuevo"), QStringLiteral("Nora"),
                       QStringLiteral("nora@abasto.test"), QStringLiteral("clave-de-nora"),
                       QStringLiteral("clave-de-nora"));
        QTest::mouseClick(pantalla.botonPrincipal(), Qt::LeftButton);
        for (int i = 0; i < respuestas.size(); ++i) {
            QWidget* panel = nullptr;
            // The panel is looked up again at each try, since the real services may take several
            // turns of the event loop to get to the question. The assignment inside the condition
            // leaves the pointer set for the lines below.
            QTRY_VERIFY2((panel = panelConfirmar(&pantalla)) != nullptr, "no se preguntó antes de registrar");
            const QString textos = textosDe(panel);
            // Without a stored account the only question is the demo's. With one, question 0 is
            // about the replacement and question 1 about the demo.
            const bool demo = !hayCuenta || i == 1;
            QVERIFY2(textos.contains(demo ? login::kTituloDemo : login::kTituloReemplazo), qPrintable(textos));
            QVERIFY2(textos.contains(demo ? login::kTextoDemo : login::textoReemplazo(cuentaLocal().negocio)),
                     qPrintable(textos));
            QCOMPARE(panel->findChild<QPushButton*>(QStringLiteral("confirmarAccion"))->text(),
                     demo ? login::kAccionDemo : login::kAccionReemplazo);
            // Holds for the second question too: a yes to the first must not have removed anything
            // yet.
            QVERIFY(s.store.tieneDatosDeEjemplo());
            // The pictures are taken before the answer, while the dialog is still open.
            if (demo && respuestas[i] != QLatin1String("crear")) {
                QImage fotos[2];
                retratosClaroYOscuro(
                    pantalla.window(),
                    QStringLiteral("login-pregunta-demo-%1-") + QLatin1String(estrecha ? "420" : "1280"), fotos);
            }
            // The next question, if any, comes once this one is gone.
            const QPointer<QWidget> respondido(panel);
            responder(panel, respuestas[i]);
            // The pointer turns null once the panel is destroyed. Without this wait the next pass
            // could find the old panel and take it for the next question.
            QTRY_VERIFY(!respondido);
        }
        QVERIFY(!panelConfirmar(&pantalla));
        QTRY_VERIFY(!pantalla.ocupado());
        QCOMPARE(entradas, creada ? 1 : 0);
        QCOMPARE(s.cuenta.sesionAbierta, creada);
        // On success the orders must be gone from memory and from the file alike. The checks after
        // this block are for a refusal, hence the early return.
        if (creada) {
            QCOMPARE(s.cuenta.cuenta->email, QStringLiteral("nora@abasto.test"));
            QVERIFY(!s.store.tieneDatosDeEjemplo());
            QVERIFY(s.store.pedidos.empty());
            QVERIFY(!bytesDe(s.store._archivo()).contains("\"pedidos\":[{"));
            return;
        }
        QVERIFY(!pantalla.error());
        QCOMPARE(pantalla.campoNegocio()->text(), QStringLiteral("Abasto Nuevo"));
        QCOMPARE(s.cuenta.cuenta.has_value(), hayCuenta);
        QCOMPARE(rutas::preferencias()->value(CuentaService::claveCuenta).toString(), cuentaAntes);
        QVERIFY(s.store.tieneDatosDeEjemplo());
        QCOMPARE(s.store.pedidos.size(), pedidos);
        // Waits for any save under way, so that an unwanted write shows up in the comparison and
        // does not land just after it.
        s.store.esperarGuardado();
        QCOMPARE(bytesDe(s.store._archivo()), archivo);
    }

    // After a registration on this device the demo's workspace is that owner's: none of the built-in
    // demo logins opens it, each is told why, and the owner still signs in to what is his.
    void demoTrasRegistrar_data()
    {
        // The sellers' addresses are typed in capitals, so a refusal that compared letters exactly
        // would miss them. The row name keeps the original spelling, which the test compares
        // later.
        QTest::addColumn<QString>("correo");
        QTest::newRow("dueño") << QString::fromUtf8(ajustes::demoCorreoDueno);
        for (const char* v : ajustes::demoCorreosVendedores)
            QTest::newRow(v) << QString::fromUtf8(v).toUpper();
    }

    void demoTrasRegistrar()
    {
        QFETCH(QString, correo);
        ServiciosPrueba s({.semilla = Store::Semilla::demo, .cargarGuardado = true});
        prueba::esperar(s.cuenta.cargar());
        // The awaited result is an optional error text, so no value means that the account was
        // created.
        QVERIFY(!prueba::esperar(s.cuenta.registrar({.clave = QStringLiteral("clave-de-nora"),
                                                     .email = QStringLiteral("nora@abasto.test"),
                                                     .negocio = QStringLiteral("Abasto Nuevo"),
                                                     .nombre = QStringLiteral("Nora"),
                                                     .telefono = {}})));
        // A record of the new owner's own. Finding it again at the end shows that the refused demo
        // login did not replace the workspace.
        auto propio = std::make_shared<Cliente>();
        propio->id = QStringLiteral("cliente-de-nora");
        propio->nombre = QStringLiteral("Cliente de Nora");
        s.store.clientes.push_back(propio);
        // The client was put straight into the list, so the change has to be announced separately.
        s.store.notifyListeners(TipoRegistro::clientes);
        // The session is closed and waited for, so the screen starts from a registered but
        // signed-out owner.
        prueba::esperar(s.cuenta.salirAsync());

        int entradas = 0;
        LoginScreen pantalla([&] { ++entradas; }, false, accesoDeLaApp());
        const bool dueno = QString::fromUtf8(QTest::currentDataTag()) == u"dueño";
        pantalla.resize(dueno ? 1280 : 420, dueno ? 800 : 860);
        pantalla.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pantalla));
        escribir(pantalla.campoEmail(), correo);
        escribir(pantalla.campoClave(), kDemoClave);
        QTest::keyClick(pantalla.campoClave(), Qt::Key_Return);
        QTRY_VERIFY(!pantalla.ocupado());
        // The refusal names the business that now owns the workspace, which tells it apart from a
        // wrong password.
        QCOMPARE(mensajeVisible(&pantalla), CuentaService::textoDemoVedada(QStringLiteral("Abasto Nuevo")));
        QCOMPARE(entradas, 0);
        // A refused login must leave no trace: no open session, no demo mode, the same account and
        // no session kept in the preferences.
        QVERIFY(!s.cuenta.sesionAbierta);
        QVERIFY(!s.cuenta.enDemo);
        QCOMPARE(s.cuenta.cuenta->email, QStringLiteral("nora@abasto.test"));
        QVERIFY(rutas::preferencias()->value(CuentaService::claveSesion).toString().isEmpty());
        // Pictures are taken for the owner's row and the first seller only. The QByteArray makes
        // this a comparison of text and not of pointers.
        if (dueno || QByteArray(QTest::currentDataTag()) == ajustes::demoCorreosVendedores[0]) {
            QImage fotos[2];
            retratosClaroYOscuro(
                &pantalla, QStringLiteral("login-demo-tras-registrar-%1-") + QLatin1String(dueno ? "1280" : "420"),
                fotos);
        }

        // The same screen is used again, so this also shows that the refusal did not lock the
        // form.
        escribir(pantalla.campoEmail(), QStringLiteral("nora@abasto.test"));
        escribir(pantalla.campoClave(), QStringLiteral("clave-de-nora"));
        QTest::keyClick(pantalla.campoClave(), Qt::Key_Return);
        QTRY_COMPARE(entradas, 1);
        QVERIFY(s.cuenta.sesionAbierta && !s.cuenta.enDemo && !s.cuenta.vendedor);
        QVERIFY(s.store.cliente(QStringLiteral("cliente-de-nora")));
        QVERIFY(!s.store.tieneDatosDeEjemplo());
    }

    // ---- Layouts ----

    void disposicion_data()
    {
        // The brand panel needs a width of 900: the rows 900 and 899 sit on either side of that
        // limit.
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("panel");
        QTest::newRow("1280") << 1280 << true;
        QTest::newRow("900") << 900 << true;
        QTest::newRow("899") << 899 << false;
        QTest::newRow("420") << 420 << false;
    }

    void disposicion()
    {
        QFETCH(int, ancho);
        QFETCH(bool, panel);
        Escena e;
        e.abrir(false, ancho, 800);
        QCoreApplication::processEvents();
        auto* marca = e->findChild<QWidget*>(QStringLiteral("panelMarca"));
        QCOMPARE(marca->isVisible(), panel);
        auto* formulario = e->findChild<QWidget*>(QStringLiteral("formularioLogin"));
        auto* logo = formulario->findChild<TendaliaLogo*>();
        // The form's own logo stands in for the brand panel, so exactly one of the two is visible
        // at each width.
        QCOMPARE(logo->isVisible(), !panel);
        // The form has a maximum width, so on a wide window it does not stretch over its whole
        // half.
        QVERIFY(formulario->width() <= 380);
        if (panel) {
            // Two equal halves.
            QVERIFY(std::abs(marca->width() - ancho / 2) <= 1);
            // mapTo gives the form's position in the screen's coordinates, whatever its parent is.
            // It must start at the panel's right edge or beyond it, so the two never overlap.
            QVERIFY(formulario->mapTo(e.pantalla.get(), QPoint()).x() >= marca->width());
        }
        // The fields stretch to the form's width, the main button too.
        QCOMPARE(e->campoEmail()->width(), formulario->width());
        QCOMPARE(e->botonPrincipal()->width(), formulario->width());
        QCOMPARE(e->botonPrincipal()->height(), 50);
    }

    void galeria_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("registro");
        // Three widths in two modes give six rows, with names such as "registro-420" that also go
        // into the pictures' names.
        for (int ancho : {1280, 800, 420})
            for (bool registro : {true, false})
                QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(registro ? "registro" : "entrar").arg(ancho)))
                    << ancho << registro;
    }

    void galeria()
    {
        QFETCH(int, ancho);
        QFETCH(bool, registro);
        Escena e;
        e.servicio.guardada.emplace(CuentaGuardada{QStringLiteral("ana@tienda.com"), QStringLiteral("Bodega")});
        e.servicio.respuesta = QStringLiteral("Correo o contraseña incorrectos.");
        // The narrow row gets a taller window, 860 against 800, in the proportions of a phone.
        e.abrir(registro, ancho, ancho < 500 ? 860 : 800);
        escribir(e->campoClave(), QStringLiteral("secreto"));
        // Registration is pictured while being filled in; sign-in is sent and refused, so its
        // picture includes the message. The e-mail is already there from the stored account.
        if (registro)
            escribir(e->campoNegocio(), QStringLiteral("Bodega El Sol"));
        else
            QTest::mouseClick(e->botonPrincipal(), Qt::LeftButton);
        e->campoEmail()->setFocus();
        QImage fotos[2];
        retratosClaroYOscuro(e.pantalla.get(),
                             QStringLiteral("login-%1-") + QString::fromLatin1(QTest::currentDataTag()), fotos);
        // Nothing of the form spills past the window's edge.
        for (QWidget* w : e->findChildren<CampoLogin*>()) {
            // The registration fields exist in sign-in mode too, only hidden, and their position
            // says nothing about what the user sees.
            if (!w->isVisible())
                continue;
            const QRect r(w->mapTo(e.pantalla.get(), QPoint()), w->size());
            // right() is the last pixel column inside the field, so it must be below the width: a
            // field at x 20 and 380 wide ends at 399, within 420.
            QVERIFY2(r.right() < ancho, qPrintable(w->objectName()));
        }
    }

private:
    std::unique_ptr<EntornoPrueba> _entorno;
};

TENDALIA_MAIN_FUENTES_PROPIAS(TstLogin)
#include "tst_login.moc"
