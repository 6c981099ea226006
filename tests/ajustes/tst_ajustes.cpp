// The settings screen: which cards show for each kind of session, the business card's saving for a
// local and a cloud account (the backend refusing it too), the logo's choice, removal and cancel, the
// rate line and its refresh, the theme switch reaching every open screen, the notification switches,
// the account deletion confirmed, cancelled and refused, and pictures of the screen. The logo is also
// picked once through the desktop's own file dialog.

#include "backend_prueba.h"
#include "dialogo_prueba.h"
#include "entorno_prueba.h"
#include "imagen_prueba.h"
#include "vistas_prueba.h"
#include "nube/imagenes.h"
#include "screens/ajustes/ajustes_logica.h"
#include "screens/ajustes/ajustes_screen.h"
#include "servicios_prueba.h"
#include "widgets/dialogos.h"
#include "widgets/imagen_origen.h"
#include "widgets/interruptor.h"
#include "widgets/ui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QVBoxLayout>

using namespace prueba;
using namespace ajustes;

namespace {

// One canned answer for every request.
class ServicioTasa : public QObject {
public:
    // Read when a request is answered, not when the service is built, so a test can set it at any
    // time before the request.
    QByteArray cuerpo;
    // Port 0 lets the system choose a free port, so nothing here depends on a fixed one being
    // available; url() reports the one it got.
    ServicioTasa()
    {
        _servidor.listen(QHostAddress::LocalHost, 0);
        // One newConnection may stand for several queued sockets, so the loop takes them until
        // nextPendingConnection() gives null.
        connect(&_servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = _servidor.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // The blank line ends an HTTP request's head. Data without it gets no answer,
                    // and the path and method are not looked at.
                    if (!s->readAll().contains("\r\n\r\n"))
                        return;
                    // Content-Length counts the bytes of cuerpo, not its characters, so accented
                    // text would still be measured correctly.
                    s->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                        + QByteArray::number(cuerpo.size()) + "\r\n\r\n" + cuerpo);
                    // disconnectFromHost() sends what is still waiting to be written before it
                    // closes, so the answer is not cut short.
                    s->disconnectFromHost();
                });
                // The sockets belong to the server and would otherwise pile up until it is
                // destroyed. The deletion is deferred because the socket is still emitting its own
                // signal here.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    // Usable as soon as the constructor returns, because that is where the server begins to
    // listen.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(_servidor.serverPort()); }

private:
    QTcpServer _servidor;
};

// Takes the place of the picture chooser without showing anything: the source is always the
// gallery, and the picture is whatever the test left in `bytes`. Neither coroutine suspends, so
// the flow that awaits them goes straight on.
class SelectorFalso : public SelectorImagen {
public:
    // Left empty it plays a cancelled choice; bytes that are no picture play an unreadable file.
    std::optional<QByteArray> bytes;
    QCoro::Task<std::optional<Origen>> origen() override { co_return Origen::galeria; }
    QCoro::Task<std::optional<QByteArray>> tomar(Origen, int) override { co_return bytes; }
};

// Views replaced by a redraw go with the next turn of the loop; tests look only at the live ones.
void soltarBorrados() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Text of the last toast found in the widget's window, or an empty string when there is none,
// which is how tests check that nothing was announced. Toasts already due for deletion are removed
// first, so an old message is not taken for a new one.
QString mensajeToast(QWidget* w)
{
    soltarBorrados();
    const auto t = w->window()->findChildren<Toast*>(QStringLiteral("toast"));
    return t.isEmpty() ? QString() : t.back()->mensaje();
}

// Ana's local account with the tax id her business card shows.
Cuenta cuentaConRif()
{
    // Only the tax id is added; the business name the tests expect, "Abasto Ana", comes with
    // cuentaLocal().
    Cuenta c = cuentaLocal();
    c.rif = QStringLiteral("J-1");
    return c;
}

QLineEdit* campo(QWidget* w, const char* nombre) { return w->findChild<QLineEdit*>(QString::fromLatin1(nombre)); }
// Unlike campo(), it first drops the views waiting for deletion: the logo buttons change with the
// logo, and a search could otherwise find the replaced one.
QPushButton* boton(QWidget* w, const char* nombre)
{
    soltarBorrados();
    return w->findChild<QPushButton*>(QString::fromLatin1(nombre));
}

} // namespace

// Qt Test runs each private slot as a test, once for each row of its `_data` slot if it has one,
// with init() before and cleanup() after every run. A test therefore starts with new services and
// no window, sets up the session in `_s`, and then calls abrir(), which builds the screen on that
// session.
class TstAjustes : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> _entorno;
    std::unique_ptr<ServiciosPrueba> _s;
    // The screen inside is built on the services in `_s`, so the window has to go before them, as
    // it does in cleanup() and by the order of these members.
    std::unique_ptr<QWidget> _ventana;

    // Opens the screen in a new window, which owns it. The previous window is destroyed by the
    // assignment, so pointers from an earlier call are no longer valid. Set up the session first.
    // With no `catalogo` factory the screen has no catalogue section.
    AjustesScreen* abrir(int ancho = 1000, AjustesScreen::FabricaVista catalogo = {})
    {
        _ventana = std::make_unique<QWidget>();
        _ventana->resize(ancho, 1600);
        auto* l = new QVBoxLayout(_ventana.get());
        auto* a = new AjustesScreen(_s->store, _s->cuenta, _s->tasa, TemaOscuro::i(), std::move(catalogo),
                                    _ventana.get());
        l->addWidget(a);
        _ventana->show();
        return a;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // When this check fails, Qt Test runs none of the test slots, and the message names the
        // setting to look at.
        QVERIFY2(leerBackend(), "TENDALIA_NUBE_INI: este programa corre con el backend local");
        prepararVistas();
    }

    void init()
    {
        _entorno = std::make_unique<EntornoPrueba>(FechaHora::local(2025, 3, 2, 10, 0));
        _s = std::make_unique<ServiciosPrueba>(OpcionesServicios{.nube = true});
    }

    // The window goes first, while the services its screen uses still exist. The selector factory
    // must be taken out as well: the one logo() installs captures a local variable by reference
    // and must not be called after that test ends.
    void cleanup()
    {
        _ventana.reset();
        QVERIFY(sinFallas());
        instalarSelectorImagen({});
        _s.reset();
        limpiarVistas();
        _entorno.reset();
    }

    // The helpers are called while the table is built, so logica() has just two strings to
    // compare. Results that may be absent are turned into text with value_or().
    void logica_data()
    {
        QTest::addColumn<QString>("obtenido");
        QTest::addColumn<QString>("esperado");
        // Each field has blanks to remove. The user name is nothing but blanks, which is the case
        // that falls back to a default.
        DatosFormulario f{QStringLiteral("  Bodega  "), QStringLiteral("   "), QStringLiteral(" j-123-4 "),
                          QStringLiteral(" 0414 "), QStringLiteral(" Calle 2 ")};
        const auto d = datosNegocio(f);
        QTest::newRow("nombre") << d.negocio << "Bodega";
        // Two changes in one row: " j-123-4 " loses its outer blanks and its letter becomes a
        // capital.
        QTest::newRow("rif en mayúsculas") << d.rif << "J-123-4";
        QTest::newRow("teléfono") << d.telefono << "0414";
        QTest::newRow("dirección") << d.direccion << "Calle 2";
        QTest::newRow("usuario vacío") << usuarioGuardado(f.usuario) << "Administrador";
        QTest::newRow("usuario") << usuarioGuardado(QStringLiteral(" Ana ")) << "Ana";
        // The same valid form with a name of spaces and a tab, so the name alone can cause the
        // error.
        DatosFormulario enBlanco = f;
        enBlanco.negocio = QStringLiteral(" \t ");
        // A missing error would give an empty string here and fail the row; the next row uses a
        // word instead, to show that there is no error.
        QTest::newRow("nombre en blanco") << error(enBlanco).value_or(QString()) << "Escribe el nombre del negocio.";
        QTest::newRow("nombre bien") << error(f).value_or(QStringLiteral("ninguno")) << "ninguno";
        QTest::newRow("sin tasa") << textoTasa(std::nullopt) << "Sin tasa todavía";
        // Two decimals and a decimal comma, whatever number of decimals the rate has: 36.5 is
        // shown as 36,50.
        QTest::newRow("tasa") << textoTasa(36.5) << "Bs 36,50 por dólar";
        QTest::newRow("sin fecha") << textoPublicada(std::nullopt).value_or(QStringLiteral("ninguna")) << "ninguna";
        QTest::newRow("fecha") << textoPublicada(FechaHora::local(2025, 1, 5, 9)).value_or(QString())
                               << "Publicada el 5 ene 2025";
        QTest::newRow("versión") << lineaVersion(QStringLiteral("1.2.0"), QStringLiteral("34"))
                                 << "Tendalia · v1.2.0 (34)";
        QTest::newRow("sin versión") << lineaVersion({}, {}) << "Tendalia";
        QTest::newRow("pregunta") << preguntaEliminar(QStringLiteral("Abasto Ana"))
                                  << "Se eliminará la cuenta de Abasto Ana y no podrás recuperarla. ¿Seguro?";
        // The backend's error and the standard exception in the next row end up in the same
        // sentence, each with its own message after the colon.
        QTest::newRow("fallo del backend") << falloEliminar(NubeError(QStringLiteral("No se pudo borrar")))
                                           << "No se pudo eliminar: No se pudo borrar";
        QTest::newRow("otro fallo") << falloEliminar(std::runtime_error("sin red")) << "No se pudo eliminar: sin red";
    }
    void logica()
    {
        QFETCH(QString, obtenido);
        QFETCH(QString, esperado);
        QCOMPARE(obtenido, esperado);
    }

    // `logo` and `cuenta` say whether those two blocks must exist. The owner has both, the demo
    // has the logo without the account section, and a seller or a session without an account has
    // neither.
    void secciones_data()
    {
        QTest::addColumn<QString>("sesion");
        QTest::addColumn<bool>("logo");
        QTest::addColumn<bool>("cuenta");
        QTest::newRow("sin cuenta") << "ninguna" << false << false;
        QTest::newRow("dueño") << "dueno" << true << true;
        QTest::newRow("demo") << "demo" << true << false;
        QTest::newRow("vendedor") << "vendedor" << false << false;
    }
    void secciones()
    {
        QFETCH(QString, sesion);
        QFETCH(bool, logo);
        QFETCH(bool, cuenta);
        // The demo and the seller have an account too; what sets them apart from the owner is the
        // flag or the employee added below.
        if (sesion != u"ninguna")
            _s->cuenta.cuenta = cuentaConRif();
        _s->cuenta.enDemo = sesion == u"demo";
        if (sesion == u"vendedor")
            _s->cuenta.vendedor = std::make_shared<Empleado>();
        AjustesScreen* a = abrir();
        QCOMPARE(a->findChild<QWidget*>(QStringLiteral("bloqueLogo")) != nullptr, logo);
        QCOMPARE(a->findChild<QWidget*>(QStringLiteral("seccionCuenta")) != nullptr, cuenta);
        // abrir() was given no catalogue factory, so this section is missing for every kind of
        // session.
        QVERIFY(!a->findChild<QWidget*>(QStringLiteral("seccionCatalogo")));
        // Without an account the name comes from the Store and the tax id is empty; with one, both
        // come from the account.
        QCOMPARE(campo(a, "negocio")->text(), sesion == u"ninguna" ? _s->store.negocio : QStringLiteral("Abasto Ana"));
        QCOMPARE(campo(a, "rif")->text(), sesion == u"ninguna" ? QString() : QStringLiteral("J-1"));
    }

    // The section depends on what the factory returns: a view is placed inside it, and null leaves
    // the whole section out.
    void catalogoEnLinea()
    {
        AjustesScreen* a = abrir(1000, [](QWidget* p) {
            auto* w = new QWidget(p);
            w->setObjectName(QStringLiteral("vistaCatalogo"));
            return w;
        });
        auto* seccion = a->findChild<QWidget*>(QStringLiteral("seccionCatalogo"));
        QVERIFY(seccion);
        QVERIFY(seccion->findChild<QWidget*>(QStringLiteral("vistaCatalogo")));
        // This call destroys the first window, and `a` and `seccion` with it, so the next search
        // starts from the new `_ventana`.
        abrir(1000, [](QWidget*) -> QWidget* { return nullptr; });
        QVERIFY(!_ventana->findChild<QWidget*>(QStringLiteral("seccionCatalogo")));
    }

    // Saves twice without an account: first with a blank name, which must change nothing, then
    // with valid data, which goes to the Store.
    void guardarSinCuenta()
    {
        AjustesScreen* a = abrir();
        // Set up before the refused save, so that a count of 0 proves the Store announced no
        // change.
        QSignalSpy avisos(&_s->store, &Store::cambio);
        campo(a, "negocio")->setText(QStringLiteral("   "));
        QCoro::waitFor(a->guardarNegocio());
        QCOMPARE(mensajeToast(a), QStringLiteral("Escribe el nombre del negocio."));
        QCOMPARE(avisos.size(), 0);
        QCOMPARE(_s->store.negocio, QStringLiteral("Bodega La Esperanza"));

        campo(a, "negocio")->setText(QStringLiteral(" Kiosco Sol "));
        // A blank user is not an error, unlike a blank business name: the Store receives
        // "Administrador".
        campo(a, "usuario")->setText(QStringLiteral("  "));
        // Typed key by key because the field itself has to turn letters into capitals: "j-9" must
        // read "J-9" before anything is saved.
        QTest::keyClicks(campo(a, "rif"), QStringLiteral("j-9"));
        QCOMPARE(campo(a, "rif")->text(), QStringLiteral("J-9"));
        QCoro::waitFor(a->guardarNegocio());
        QCOMPARE(mensajeToast(a), QStringLiteral("Datos guardados"));
        QCOMPARE(_s->store.negocio, QStringLiteral("Kiosco Sol"));
        QCOMPARE(_s->store.usuario, QStringLiteral("Administrador"));
        // The screen must leave its saving state once done, with the button's usual text back and
        // the button enabled, or a second save would be impossible.
        QVERIFY(!a->guardando());
        QCOMPARE(boton(a, "guardarNegocio")->text(), QStringLiteral("Guardar"));
        QVERIFY(boton(a, "guardarNegocio")->isEnabled());
    }

    // The demo account changes in memory only; a seller's save changes only the Store's two names.
    void guardarDemoYVendedor_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::newRow("demo") << true;
        QTest::newRow("vendedor") << false;
    }
    // Both rows type the same data over the same account. The Store takes both names in either
    // case; the account changes for the demo alone.
    void guardarDemoYVendedor()
    {
        QFETCH(bool, demo);
        _s->cuenta.cuenta = cuentaConRif();
        _s->cuenta.enDemo = demo;
        if (!demo)
            _s->cuenta.vendedor = std::make_shared<Empleado>();
        AjustesScreen* a = abrir();
        campo(a, "negocio")->setText(QStringLiteral("Otra Bodega"));
        campo(a, "rif")->setText(QStringLiteral("v-5"));
        campo(a, "usuario")->setText(QStringLiteral("Luis Pérez"));
        // Set up after the fields are filled, so it records nothing but the notices of the save.
        QSignalSpy avisos(&_s->store, &Store::cambio);
        QCoro::waitFor(a->guardarNegocio());
        QCOMPARE(mensajeToast(a), kGuardados);
        // The two names are the workspace's own fields: the notice names them alone, so the screens that
        // show records are not woken.
        QVERIFY(!avisos.isEmpty());
        // The check above is needed because this loop would also pass with no notices at all.
        for (const QList<QVariant>& aviso : avisos)
            QCOMPARE(aviso.at(0).value<TiposRegistro>(), TiposRegistro(TipoRegistro::espacio));
        QCOMPARE(_s->store.negocio, QStringLiteral("Otra Bodega"));
        QCOMPARE(_s->store.usuario, QStringLiteral("Luis Pérez"));
        // For the seller the account keeps "Abasto Ana" and "J-1", although the form held other
        // values. For the demo the tax id "v-5" is saved as "V-5".
        QCOMPARE(_s->cuenta.cuenta->negocio, demo ? QStringLiteral("Otra Bodega") : QStringLiteral("Abasto Ana"));
        QCOMPARE(_s->cuenta.cuenta->rif, demo ? QStringLiteral("V-5") : QStringLiteral("J-1"));
        // Neither save may write the account to the preferences, or it would still be there at the
        // next start.
        QVERIFY(!rutas::preferencias()->contains(CuentaService::claveCuenta));
    }

    void guardarEnLaNube_data()
    {
        QTest::addColumn<bool>("falla");
        QTest::addColumn<bool>("seVa"); // the screen goes while the backend answers (another section)
        QTest::newRow("aceptado") << false << false;
        QTest::newRow("rechazado") << true << false;
        QTest::newRow("aceptado sin la pantalla") << false << true;
    }
    // Saves a signed-in owner's business in three ways: accepted, refused with a 500, and accepted
    // after the screen has been destroyed. The account and the Store must change together or not
    // at all.
    void guardarEnLaNube()
    {
        QFETCH(bool, falla);
        QFETCH(bool, seVa);
        Dueno d = duenoEnLaApp(_s->cuenta, QStringLiteral("Viejo"));
        Store& s = Store::i(); // the sign-in opened the business's own workspace
        // Kept for the refused row, where the Store's user must be the same as before.
        const QString usuarioAntes = s.usuario;
        AjustesScreen* a = abrir();
        QCOMPARE(campo(a, "negocio")->text(), QStringLiteral("Viejo"));
        // Set after signing in and opening the screen, so that the save is what meets the error.
        // The `prueba::` is required: the local bool `falla` hides the function of the same name.
        if (falla)
            QVERIFY(prueba::falla(QStringLiteral("/rest/v1/negocios"), 500, "{\"message\":\"no\"}"));
        campo(a, "negocio")->setText(QStringLiteral(" Nuevo "));
        campo(a, "rif")->setText(QStringLiteral(" j-30000000-1 "));
        campo(a, "usuario")->setText(QStringLiteral("Dueña Nueva"));
        // The task starts running at once and stops at its first real wait, so it is kept in a
        // variable: the window can then be destroyed while the save is under way.
        auto guardado = a->guardarNegocio();
        if (seVa) {
            // The screen dies here with its window, and `a` must not be used again. This branch
            // therefore checks just the account and the Store, then returns.
            _ventana.reset();
            QCoro::waitFor(std::move(guardado));
            QCOMPARE(_s->cuenta.cuenta->negocio, QStringLiteral("Nuevo"));
            QCOMPARE(s.negocio, QStringLiteral("Nuevo"));
            QCOMPARE(s.usuario, QStringLiteral("Dueña Nueva"));
            return;
        }
        QCoro::waitFor(std::move(guardado));
        QVERIFY(!a->guardando());
        if (falla) {
            QCOMPARE(mensajeToast(a), kFalloGuardar);
            // A refusal must leave the account and the Store as they were, so the app does not
            // show a name the backend did not accept.
            QCOMPARE(_s->cuenta.cuenta->negocio, QStringLiteral("Viejo"));
            QCOMPARE(s.negocio, QStringLiteral("Viejo"));
            QCOMPARE(s.usuario, usuarioAntes);
            QCOMPARE(campo(a, "negocio")->text(), QStringLiteral(" Nuevo ")); // nothing typed is lost
            return;
        }
        QCOMPARE(mensajeToast(a), kGuardados);
        QCOMPARE(_s->cuenta.cuenta->negocio, QStringLiteral("Nuevo"));
        QCOMPARE(_s->cuenta.cuenta->rif, QStringLiteral("J-30000000-1"));
        QCOMPARE(s.negocio, QStringLiteral("Nuevo"));
        QCOMPARE(s.usuario, QStringLiteral("Dueña Nueva"));
        // Reads the row back from the backend by its id, which proves the tax id arrived there
        // trimmed and in capitals, not just in the local account.
        const RespuestaDb fila = esperar(
            d.cliente->desde(QStringLiteral("negocios")).eq(QStringLiteral("id"), d.negocio).unaFila());
        QCOMPARE(textoJson(fila.json()["rif"]), QStringLiteral("J-30000000-1"));
    }

    // Takes the logo through a cancelled choice, a good picture, an unreadable one and its
    // removal, checking the buttons against the account's logo along the way.
    void logo()
    {
        _s->cuenta.cuenta = cuentaConRif();
        _s->cuenta.sesionAbierta = true;
        auto* selector = new SelectorFalso;
        // The factory captures the variable, not the object, and hands over ownership of whatever
        // it points to at that moment. Each cambiarLogo() that follows therefore needs a new
        // SelectorFalso assigned first; reusing the old one would delete it twice.
        instalarSelectorImagen([&selector](QWidget*) { return std::unique_ptr<SelectorImagen>(selector); });
        AjustesScreen* a = abrir();
        QCOMPARE(boton(a, "cambiarLogo")->text(), QStringLiteral("Subir logo"));
        // There is nothing to remove yet, so the button does not exist; it is not merely disabled.
        QVERIFY(!boton(a, "quitarLogo"));

        // Cancelled: no toast, the flag cleared.
        QCoro::waitFor(a->cambiarLogo());
        QVERIFY(!a->subiendoLogo());
        QCOMPARE(mensajeToast(a), QString());

        selector = new SelectorFalso;
        selector->bytes = imagenLisa(40, 40);
        QCoro::waitFor(a->cambiarLogo());
        QCOMPARE(mensajeToast(a), kLogoActualizado);
        // The account keeps the path of the stored picture, under the local picture folder.
        QVERIFY(_s->cuenta.cuenta->logo.startsWith(Imagenes::carpetaLocal()));
        // Lets the screen redraw for the new logo before its buttons are looked up again.
        QCoreApplication::processEvents();
        QCOMPARE(boton(a, "cambiarLogo")->text(), QStringLiteral("Cambiar"));
        QVERIFY(boton(a, "quitarLogo"));

        // A picture that cannot be read: the picture store's own words.
        selector = new SelectorFalso;
        selector->bytes = QByteArray("no es una imagen");
        QCoro::waitFor(a->cambiarLogo());
        QCOMPARE(mensajeToast(a), QStringLiteral("No se pudo preparar la imagen. Prueba con otra foto."));

        // Runs after the unreadable picture and still finds the screen usable. Removing the logo
        // empties the path and brings back the first button text.
        QCoro::waitFor(a->quitarLogo());
        QCOMPARE(_s->cuenta.cuenta->logo, QString());
        QCoreApplication::processEvents();
        QCOMPARE(boton(a, "cambiarLogo")->text(), QStringLiteral("Subir logo"));
    }

    // The desktop's own picker for the logo, nothing replaced: "Subir logo", "Elegir de la galería", Qt's
    // file dialog in the home folder (this account has no Pictures folder), the picture's path typed
    // and Return. The logo is stored and shown.
    void logoDeLaGaleria()
    {
        // Has to last for the whole test: the picture is written there, and the file dialog must
        // open there.
        CasaDePrueba casa;
        const QString archivo = casa.ruta(QStringLiteral("logo de la tienda.png"));
        {
            // The inner block closes the file, which writes out its buffered bytes before the
            // dialog's flow reads it.
            QFile f(archivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(imagenLisa(40, 40));
        }
        _s->cuenta.cuenta = cuentaConRif();
        _s->cuenta.sesionAbierta = true;
        // With no factory installed the screen uses its real chooser.
        instalarSelectorImagen({});
        AjustesScreen* a = abrir();
        // A click cannot be awaited like cambiarLogo() in logo(): the flow goes on through the
        // event loop, hence the retrying checks below.
        QTest::mouseClick(boton(a, "cambiarLogo"), Qt::LeftButton);
        QPushButton* galeria = nullptr;
        // Retries until the button appears and keeps it. The inner parentheses mark the assignment
        // as intended.
        QTRY_VERIFY((galeria = _ventana->findChild<QPushButton*>(QStringLiteral("origenGaleria"))));
        QTest::mouseClick(galeria, Qt::LeftButton);
        QFileDialog* d = dialogoEnPantalla(_ventana.get(), QStringLiteral("dialogoGaleria"));
        QVERIFY(d);
        // Compared in canonical form, so a symbolic link on the way to the folder makes no
        // difference.
        QCOMPARE(QDir(d->directory()).canonicalPath(), casa.ruta());
        escribirEnDialogo(d, archivo);
        QTRY_COMPARE(mensajeToast(a), kLogoActualizado);
        QVERIFY(!a->subiendoLogo());
        QVERIFY(_s->cuenta.cuenta->logo.startsWith(Imagenes::carpetaLocal()));
        // Checks the file as well as the path, since the account could name a picture that was
        // never written.
        QVERIFY(QFile::exists(_s->cuenta.cuenta->logo));
        QCoreApplication::processEvents();
        QCOMPARE(boton(a, "cambiarLogo")->text(), QStringLiteral("Cambiar"));
        QVERIFY(!_ventana->findChild<QFileDialog*>());
    }

    void tasa()
    {
        ServicioTasa servicio;
        // The first refresh gets no answer, which gives the failure toast while the card still has
        // no rate.
        _s->tasa.urlBase = puertoCerrado();
        AjustesScreen* a = abrir();
        auto* texto = a->findChild<TEtiqueta*>(QStringLiteral("textoTasa"));
        QCOMPARE(texto->texto(), QStringLiteral("Sin tasa todavía"));
        // The publication line does not exist until a rate with a date has arrived.
        QVERIFY(!a->findChild<TEtiqueta*>(QStringLiteral("publicada")));
        QCoro::waitFor(a->actualizarTasa());
        QCOMPARE(mensajeToast(a), kFalloTasa);

        // The two values the card must then show: 36.5 becomes "Bs 36,50 por dólar" and the date
        // becomes "1 mar 2025".
        servicio.cuerpo = R"({"promedio":36.5,"actualizado":"2025-03-01T10:00:00"})";
        _s->tasa.urlBase = servicio.url();
        QCoro::waitFor(a->actualizarTasa());
        QCOMPARE(mensajeToast(a), kTasaActualizada);
        // The new rate redraws the card, so both labels are looked up again instead of using
        // `texto`, which may belong to the replaced view.
        QCoreApplication::processEvents();
        soltarBorrados();
        QCOMPARE(a->findChild<TEtiqueta*>(QStringLiteral("textoTasa"))->texto(), QStringLiteral("Bs 36,50 por dólar"));
        QCOMPARE(a->findChild<TEtiqueta*>(QStringLiteral("publicada"))->texto(),
                 QStringLiteral("Publicada el 1 mar 2025"));

        auto* bs = a->findChild<TInterruptor*>(QStringLiteral("verBolivares"));
        QVERIFY(bs->isChecked());
        // The switch starts on, so one click must turn the setting off in the rate service itself.
        bs->click();
        QVERIFY(!_s->tasa.verBolivares);
    }

    // Changes the theme from one screen and measures it on the other, in both directions, then
    // flips two of the three notification switches.
    void temaYNotificaciones()
    {
        AjustesScreen* a = abrir();
        // A second screen open at the same time follows the switch as well.
        QWidget otra;
        otra.resize(800, 1400);
        auto* l = new QVBoxLayout(&otra);
        auto* b = new AjustesScreen(_s->store, _s->cuenta, _s->tasa, TemaOscuro::i(), {}, &otra);
        l->addWidget(b);
        otra.show();
        QCoreApplication::processEvents();
        auto* tarjeta = b->findChild<TCard*>(QStringLiteral("seccionAcerca"));
        // Reads one pixel of the card's fill: 30 px from the right edge at half height, inside the
        // border and past the corner curve. grab() paints the card on the spot, so there is no
        // wait for a paint event.
        auto color = [&] { return tarjeta->grab().toImage().pixelColor(tarjeta->width() - 30, tarjeta->height() / 2); };
        QCOMPARE(color(), TPalette::claro().superficie);
        QTest::mouseClick(a->findChild<QWidget*>(QStringLiteral("temaOscuro")), Qt::LeftButton);
        QVERIFY(TemaOscuro::i().valor());
        QCOMPARE(color(), TPalette::oscuro().superficie);
        // Now the second screen does the switching, so either one can change the shared theme.
        QTest::mouseClick(b->findChild<QWidget*>(QStringLiteral("temaClaro")), Qt::LeftButton);
        QVERIFY(!TemaOscuro::i().valor());

        // The starting state: the first two on and the third off.
        QCOMPARE(QList<bool>({a->notificacion(0), a->notificacion(1), a->notificacion(2)}),
                 QList<bool>({true, true, false}));
        // Clicking the third and then the first flips those two and must leave the middle one
        // alone, giving off, on, on.
        a->findChild<TInterruptor*>(QStringLiteral("notificacion2"))->click();
        a->findChild<TInterruptor*>(QStringLiteral("notificacion0"))->click();
        QCOMPARE(QList<bool>({a->notificacion(0), a->notificacion(1), a->notificacion(2)}),
                 QList<bool>({false, true, true}));
        // Only the start is compared, because the version and build number may vary; without them
        // the line is just "Tendalia".
        QVERIFY(a->findChild<TEtiqueta*>(QStringLiteral("version"))->texto().startsWith(QStringLiteral("Tendalia")));
    }

    void eliminar_data()
    {
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("cancelada") << "cancelar";
        QTest::newRow("confirmada") << "si";
        QTest::newRow("el backend la rechaza") << "falla";
    }
    // Asks to delete the account, answers the confirmation with the mouse and checks the session
    // afterwards. It must survive a cancel and a refusal, and end when the backend accepts.
    void eliminar()
    {
        QFETCH(QString, respuesta);
        duenoEnLaApp(_s->cuenta);
        AjustesScreen* a = abrir();
        if (respuesta == u"falla")
            QVERIFY(prueba::falla(QStringLiteral("/functions/v1/eliminar-cuenta"), 500,
                                  "{\"error\":\"No se pudo borrar\"}"));
        // Starts the deletion without awaiting it: it stops at the confirmation, and waiting for
        // it here would never end because the answer is given further down.
        auto tarea = a->eliminarCuenta();
        QCoreApplication::processEvents();
        auto capas = capasAbiertas(a);
        QCOMPARE(capas.size(), 1);
        auto* panel = capas.front()->panel();
        // The question must name the business about to be deleted, here the one duenoEnLaApp()
        // signs in by default.
        QVERIFY(panel->findChild<QLabel*>(QStringLiteral("confirmarMensaje"))
                    ->text()
                    .contains(QStringLiteral("Tienda de prueba")));
        // The refused row presses the same confirming button as the accepted one; they differ in
        // the error prepared above.
        QTest::mouseClick(panel->findChild<QPushButton*>(respuesta == u"cancelar" ? QStringLiteral("confirmarCancelar")
                                                                                  : QStringLiteral("confirmarAccion")),
                          Qt::LeftButton);
        QCoro::waitFor(std::move(tarea));
        if (respuesta == u"cancelar") {
            QVERIFY(_s->cuenta.sesionAbierta && _s->cuenta.enNube);
            // Cancelling is not a failure, so nothing is announced.
            QCOMPARE(mensajeToast(a), QString());
        } else if (respuesta == u"falla") {
            QVERIFY(_s->cuenta.sesionAbierta && _s->cuenta.enNube);
            QCOMPARE(mensajeToast(a), QStringLiteral("No se pudo eliminar: No se pudo borrar"));
        } else {
            QVERIFY(!_s->cuenta.sesionAbierta && !_s->cuenta.enNube);
        }
    }

    // The rows supply the width and the theme, and each one produces a picture.
    void galeria_data() { filasDeGaleria(); }
    void galeria()
    {
        QFETCH(int, ancho);
        QFETCH(bool, oscuro);
        _s->cuenta.cuenta = cuentaConRif();
        // With both a rate and its date, the picture includes the publication line too.
        _s->tasa.setValor(36.5);
        _s->tasa.actualizada = FechaHora::local(2025, 3, 1, 9);
        // Set before abrir(), so the screen is built in the theme it is pictured in.
        TemaOscuro::i().fijar(oscuro);
        abrir(ancho);
        // The window paints the theme's background itself; otherwise the system's own window
        // colour would show around the cards.
        _ventana->setAutoFillBackground(true);
        QPalette pal = _ventana->palette();
        pal.setColor(QPalette::Window, t().fondo);
        _ventana->setPalette(pal);
        // Taller than the 1600 px abrir() gives, to fit more of the screen in one picture.
        _ventana->resize(ancho, 2300);
        // The width and theme in the name keep the pictures apart: a width of 1000 in dark gives
        // "ajustes-1000-oscuro".
        guardarImagen(_ventana.get(), QStringLiteral("ajustes-%1-%2").arg(ancho).arg(oscuro ? "oscuro" : "claro"));
    }
};

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstAjustes)
#include "tst_ajustes.moc"
