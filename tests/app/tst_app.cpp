// The root view: which screen each account state shows and with which key, the dialogs of a replaced
// screen, what a session leaves to the next (the cart, the snack bar, menus, the sync status), the
// owner's greeting, the app clock's membership refresh, the window's lifecycle, the strip of an
// unreadable workspace file, a new owner's first entry and the colour emoji of the type.

#include "backend_prueba.h"
#include "app.h"
#include "config/ajustes.h"

#include "bienvenida/bienvenida_screen.h"
#include "bienvenida/bienvenida_vistas.h"
#include "cuenta/cuenta_service.h"
#include "data/archivo/json.h"
#include "data/store.h"
#include "entorno_prueba.h"
#include "nube/nube.h"
#include "nube/sincronizador.h"
#include "data/reloj_app.h"
#include "base/rutas.h"
#include "screens/login/login_campo.h"
#include "screens/login/login_logica.h"
#include "servicios_prueba.h"
#include "screens/catalogo/catalogo_carrito.h"
#include "screens/catalogo/catalogo_screen.h"
#include "screens/login/login_screen.h"
#include "shell/admin_shell.h"
#include "shell/admin_shell_partes.h"
#include "theme/t_theme.h"
#include "raiz/aviso_archivo.h"
#include "vendedor/carrito_logica.h"
#include "vistas_prueba.h"
#include "widgets/desplegable.h"
#include "widgets/dialogos.h"
#include "widgets/etiqueta.h"
#include "widgets/ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <memory>

namespace {

struct Cuentas {
    int guardar = 0, subir = 0, sincronizar = 0, tasa = 0, acceso = 0;
};

QString tipoDe(QWidget* w)
{
    if (!w)
        return {};
    if (qobject_cast<BienvenidaScreen*>(w))
        return QStringLiteral("bienvenida");
    if (qobject_cast<LoginScreen*>(w))
        return QStringLiteral("login");
    if (qobject_cast<AdminShell*>(w))
        return QStringLiteral("shell");
    return QStringLiteral("otra");
}

Toast* toastDe(QWidget* ventana) { return ventana->findChild<Toast*>(QStringLiteral("toast")); }

QCoro::Task<> hecho() { co_return; }

QByteArray bytesDe(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se pudo abrir>");
}

// Pixels that are clearly coloured (neither grey nor nearly black or white): the text colours of
// both themes are greys, a colour emoji is not.
int pixelesDeColor(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            n += c.hsvSaturation() > 120 && c.value() > 120 ? 1 : 0;
        }
    return n;
}

// Where two pictures of the same size differ (an empty rectangle when they are the same), so that a
// failure says where to look.
QRect diferencia(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return QRect(QPoint(0, 0), a.size().expandedTo(b.size()));
    QRect r;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    for (int f = 0; f < x.height(); ++f) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(f));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(f));
        for (int c = 0; c < x.width(); ++c)
            if (p[c] != q[c])
                r |= QRect(c, f, 1, 1);
    }
    return r;
}

} // namespace

class TstApp : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> _entorno;
    std::unique_ptr<ServiciosPrueba> _s;
    Cuentas _n;

    ServiciosApp contadores(bool guardarDeVerdad = false)
    {
        ServiciosApp s;
        s.guardar = [this, guardarDeVerdad] {
            ++_n.guardar;
            if (guardarDeVerdad)
                Store::i().guardar();
        };
        s.subir = [this] {
            ++_n.subir;
            return hecho();
        };
        s.sincronizar = [this] { ++_n.sincronizar; };
        s.actualizarTasa = [this] { ++_n.tasa; };
        s.refrescarAcceso = [this] { ++_n.acceso; };
        return s;
    }

    std::unique_ptr<TendaliaApp> abrir(bool guardarDeVerdad = false)
    {
        auto app = std::make_unique<TendaliaApp>(contadores(guardarDeVerdad));
        app->resize(1280, 800);
        app->show();
        return app;
    }

    CuentaService& c() { return _s->cuenta; }

    // The login screen shown, filled and sent as the user does it; the shell follows.
    void entrarComo(TendaliaApp* app, const QString& correo, const QString& clave)
    {
        QPointer<LoginScreen> login = qobject_cast<LoginScreen*>(app->pantalla());
        QVERIFY(login);
        // Without an account on this device the screen opens on the registration.
        if (login->registro())
            QTest::mouseClick(login->botonCambiarModo(), Qt::LeftButton);
        QVERIFY(!login->registro());
        login->campoEmail()->clear();
        QTest::keyClicks(login->campoEmail(), correo);
        login->campoClave()->clear();
        QTest::keyClicks(login->campoClave(), clave);
        QTest::mouseClick(login->botonPrincipal(), Qt::LeftButton);
        QTRY_VERIFY2(app->claveRaiz() == u"admin" || !login || login->error(), qPrintable(app->claveRaiz()));
        QVERIFY2(app->claveRaiz() == u"admin", qPrintable(login ? login->error().value_or(QString()) : QString()));
        QCoreApplication::processEvents();
    }

    // "Cerrar sesión" in the shell's sidebar; the login screen follows.
    void salirDelShell(TendaliaApp* app)
    {
        auto* shell = qobject_cast<AdminShell*>(app->pantalla());
        QVERIFY(shell);
        ShellFila* fila = shell->sidebar()->fila(QStringLiteral("Cerrar sesión"));
        QVERIFY(fila);
        QTRY_VERIFY(fila->isVisible() && fila->height() > 0);
        QTest::mouseClick(fila, Qt::LeftButton, {}, fila->rect().center());
        QTRY_VERIFY(app->claveRaiz().startsWith(u"login-"));
    }

private Q_SLOTS:
    void init()
    {
        dialogos::duracionAnimacionMs = 0;
        TendaliaApp::duracionCambioMs = 0;
        _entorno = std::make_unique<EntornoPrueba>();
        _s = std::make_unique<ServiciosPrueba>(OpcionesServicios{.semilla = Store::Semilla::demo,
                                                                 .cargarGuardado = true});
        _n = {};
    }

    void cleanup()
    {
        _s.reset();
        _entorno.reset();
    }

    void pantalla_data()
    {
        QTest::addColumn<bool>("sesion");
        QTest::addColumn<bool>("conCuenta");
        QTest::addColumn<bool>("conVendedor");
        QTest::addColumn<bool>("bienvenidaVista");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("tipo");

        QTest::newRow("primer arranque") << false << false << false << false << "bienvenida"
                                         << "bienvenida";
        QTest::newRow("bienvenida vista, sin cuenta") << false << false << false << true << "login-null"
                                                      << "login";
        QTest::newRow("cuenta sin sesión") << false << true << false << true << "login-null"
                                           << "login";
        QTest::newRow("cuenta sin sesión, bienvenida no vista") << false << true << false << false << "login-null"
                                                                << "login";
        QTest::newRow("dueño") << true << true << false << true << "admin"
                               << "shell";
        QTest::newRow("vendedor") << true << false << true << true << "admin"
                                  << "shell";
        QTest::newRow("sesión sin cuenta ni vendedor") << true << false << false << true << "login-null"
                                                       << "login";
        QTest::newRow("sesión sin nadie, bienvenida no vista") << true << false << false << false << "login-null"
                                                               << "login";
    }

    void pantalla()
    {
        QFETCH(bool, sesion);
        QFETCH(bool, conCuenta);
        QFETCH(bool, conVendedor);
        QFETCH(bool, bienvenidaVista);
        QFETCH(QString, clave);
        QFETCH(QString, tipo);

        c().sesionAbierta = sesion;
        if (conCuenta)
            c().cuenta = cuentaLocal();
        if (conVendedor)
            c().vendedor = _s->store.vendedores().front();
        c().bienvenidaVista = bienvenidaVista;
        auto app = abrir();
        QCOMPARE(app->claveRaiz(), clave);
        QCOMPARE(tipoDe(app->pantalla()), tipo);
        // A workspace that reads has no strip, and the screen takes the whole window.
        QVERIFY(app->avisoArchivo()->isHidden());
        QCOMPARE(app->centralWidget()->geometry(), app->rect());
    }

    void bienvenidaLlevaAlLogin_data()
    {
        QTest::addColumn<bool>("crear");
        QTest::addColumn<QString>("clave");
        QTest::newRow("Crear mi cuenta") << true << "login-true";
        QTest::newRow("Ya tengo cuenta") << false << "login-false";
    }

    void bienvenidaLlevaAlLogin()
    {
        QFETCH(bool, crear);
        QFETCH(QString, clave);
        auto app = abrir();
        auto* b = qobject_cast<BienvenidaScreen*>(app->pantalla());
        QVERIFY(b);
        (crear ? b->pie()->crear() : b->pie()->yaTengo())->click();
        QCOMPARE(app->claveRaiz(), clave);
        auto* login = qobject_cast<LoginScreen*>(app->pantalla());
        QVERIFY(login);
        QCOMPARE(login->registro(), crear);
        QVERIFY(c().bienvenidaVista);
        QCOMPARE(rutas::preferencias()->value(CuentaService::claveBienvenida).toBool(), true);
    }

    // Signing out from the shell: the login screen shows, and right after that frame the shell's dialogs
    // are gone. A rebuild that keeps the screen closes nothing.
    void dialogosDeLaPantallaReemplazada()
    {
        c().cuenta = cuentaLocal();
        c().sesionAbierta = true;
        c().bienvenidaVista = true;
        auto app = abrir();
        QCOMPARE(app->claveRaiz(), QStringLiteral("admin"));
        QPointer<QWidget> shell = app->pantalla();

        auto pregunta = confirmar(app->pantalla(), QStringLiteral("¿Seguro?"), QStringLiteral("x"),
                                  QStringLiteral("Sí"));
        QCOMPARE(capasAbiertas(app.get()).size(), 1);
        c().notifyListeners();
        QCoreApplication::processEvents();
        QCOMPARE(app->pantalla(), shell.data());
        QCOMPARE(capasAbiertas(app.get()).size(), 1);

        c().sesionAbierta = false;
        c().notifyListeners();
        QCOMPARE(app->claveRaiz(), QStringLiteral("login-null"));
        QCOMPARE(capasAbiertas(app.get()).size(), 1); // not before the frame
        QTRY_COMPARE(capasAbiertas(app.get()).size(), 0);
        QTRY_VERIFY(!shell);
    }

    // A seller's cart goes with her: Daniela picks her client and a product and signs out without
    // selling; the next seller finds an empty cart, no "Vendiendo a", no client in the form, and his
    // "Registrar venta" asks for one instead of selling to hers.
    void carritoDeLaSesion()
    {
        c().bienvenidaVista = true;
        auto app = abrir();
        const QString clave = QString::fromUtf8(ajustes::demoClave);
        entrarComo(app.get(), QString::fromUtf8(ajustes::demoCorreosVendedores[0]), clave);
        QVERIFY(c().vendedor);
        const QString daniela = c().vendedor->id;
        auto* catalogo = qobject_cast<CatalogoScreen*>(qobject_cast<AdminShell*>(app->pantalla())->pantallaActual());
        QVERIFY(catalogo);
        std::shared_ptr<Producto> producto;
        for (const auto& p : _s->store.productos)
            if (p->activo && p->stock > 5 && ventaSimple(*p) && p->precioDisponible())
                producto = p;
        QVERIFY(producto);
        _s->carrito.sumar(Presentacion{producto->id, {}, false}.clave());
        QCoreApplication::processEvents();
        QTest::mouseClick(catalogo->barra(), Qt::LeftButton, {}, catalogo->barra()->rect().center());
        const auto formulario = [&app] {
            const auto capas = capasAbiertas(app.get());
            return capas.isEmpty() ? nullptr : capas.last()->findChild<FormularioCarrito*>();
        };
        QTRY_VERIFY(formulario());
        Desplegable* clientes = formulario()->selectorCliente();
        QVERIFY(clientes->count() > 0);
        clientes->setCurrentIndex(0);
        Q_EMIT clientes->activated(0);
        QVERIFY(_s->carrito.cliente);
        const QString suClienta = _s->carrito.cliente->nombre;
        QCOMPARE(_s->carrito.cliente->vendedor, daniela);
        QTest::mouseClick(formulario()->acciones()->botonCancelar(), Qt::LeftButton);
        QTRY_VERIFY(capasAbiertas(app.get()).isEmpty());
        QCOMPARE(catalogo->encabezado()->etiquetaSubtitulo()->texto(), QStringLiteral("Vendiendo a ") + suClienta);

        salirDelShell(app.get());
        QVERIFY(_s->carrito.vacio());
        QVERIFY(!_s->carrito.cliente);

        entrarComo(app.get(), QString::fromUtf8(ajustes::demoCorreosVendedores[1]), clave);
        QVERIFY(c().vendedor && c().vendedor->id != daniela);
        catalogo = qobject_cast<CatalogoScreen*>(qobject_cast<AdminShell*>(app->pantalla())->pantallaActual());
        QVERIFY(catalogo);
        QVERIFY(!catalogo->encabezado()->etiquetaSubtitulo()->texto().startsWith(u"Vendiendo a"));
        QVERIFY(!catalogo->barra()->isVisible());
        const std::size_t pedidos = _s->store.pedidos.size();
        catalogo->abrirCarrito();
        QTRY_VERIFY(formulario());
        QCOMPARE(formulario()->selectorCliente()->currentIndex(), -1);
        QVERIFY(formulario()->textosLineas().isEmpty());
        QTest::mouseClick(formulario()->acciones()->botonAccion(), Qt::LeftButton);
        QCOMPARE(formulario()->error(), QStringLiteral("Elige el cliente o regístralo."));
        QCOMPARE(_s->store.pedidos.size(), pedidos);
        cerrarDialogos(app.get());
    }

    // What the shell showed ends with its session: the sale's snack bar with its action, a menu and a
    // dialog are all gone once the login screen shows, and the snack bar's action never ran.
    void loDeLaSesionSeVaConElla()
    {
        c().bienvenidaVista = true;
        auto app = abrir();
        entrarComo(app.get(), QString::fromUtf8(ajustes::demoCorreoDueno), QString::fromUtf8(ajustes::demoClave));
        auto* shell = qobject_cast<AdminShell*>(app->pantalla());
        QVERIFY(shell);
        int notas = 0;
        toast(shell, QStringLiteral("Venta #9001 registrada para Ana Martínez"),
              AccionToast{QStringLiteral("Nota de entrega"), [&notas] { ++notas; }}, 8000);
        const QList<Toast*> barras = app->findChildren<Toast*>(QStringLiteral("toast"));
        QPointer<Toast> barra = barras.isEmpty() ? nullptr : barras.last();
        QVERIFY(barra && barra->isVisible());
        QCOMPARE(barra->mensaje(), QStringLiteral("Venta #9001 registrada para Ana Martínez"));
        auto* menu = new QMenu(shell->pantallaActual());
        menu->addAction(QStringLiteral("Mayor precio"));
        menu->popup(shell->mapToGlobal(QPoint(300, 200)));
        QTRY_COMPARE(QApplication::activePopupWidget(), menu);
        auto pregunta = confirmar(shell->pantallaActual(), QStringLiteral("¿Seguro?"), QStringLiteral("x"),
                                  QStringLiteral("Sí"));
        QCOMPARE(capasAbiertas(app.get()).size(), 1);

        // Signed out from the outside (an expired session), with the menu still open.
        c().salir();
        QTRY_VERIFY(app->claveRaiz().startsWith(u"login-"));
        QTRY_VERIFY(!barra || !barra->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
        QTRY_VERIFY(capasAbiertas(app.get()).isEmpty());
        QTRY_VERIFY(!barra);
        QCOMPARE(notas, 0);
    }

    // A sync stopped by a sign-out leaves no status behind: the error of the last job does not show as
    // "Cambios sin subir a la nube" in the demo signed in afterwards.
    void estadoDeSyncNoPasaALaSesionSiguiente()
    {
        QVERIFY2(prueba::leerBackend(), "TENDALIA_NUBE_INI: este programa corre con el backend local");
        _s.reset();
        _s = std::make_unique<ServiciosPrueba>(
            OpcionesServicios{.semilla = Store::Semilla::demo, .cargarGuardado = true, .nube = true});
        prueba::Dueno d = prueba::duenoEnLaApp(c(), QStringLiteral("Abasto Nube"));
        if (QTest::currentTestFailed())
            return;
        // Only the job below runs: no periodic sync, no upload after the shell's own notices.
        _s->sincronizador._reloj.stop();
        _s->sincronizador._espera.setInterval(std::chrono::hours(1));
        QVERIFY(prueba::falla(QStringLiteral("/rest/v1/registros"), 503, R"({"message":"no disponible"})"));
        prueba::esperar(_s->sincronizador.sincronizar());
        const QString fallido = _s->sincronizador.estado();
        QVERIFY(prueba::sinFallas());
        QVERIFY2(fallido.startsWith(u"error: "), qPrintable(fallido));
        c().bienvenidaVista = true;
        auto app = abrir();
        QCOMPARE(app->claveRaiz(), QStringLiteral("admin"));
        const auto avisoVisible = [&app] {
            for (QWidget* w : app->findChildren<QWidget*>(QStringLiteral("avisoNube")))
                if (w->isVisible())
                    return true;
            return false;
        };
        QVERIFY(avisoVisible());

        salirDelShell(app.get());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(_s->sincronizador.estado(), QString());
        entrarComo(app.get(), QString::fromUtf8(ajustes::demoCorreoDueno), QString::fromUtf8(ajustes::demoClave));
        QVERIFY(c().enDemo);
        QVERIFY(!avisoVisible());
    }

    // A switch of root screen cross-fades: the old screen's last picture lies over the new one.
    void cambioConFundido()
    {
        TendaliaApp::duracionCambioMs = 300;
        auto app = abrir();
        QCOMPARE(app->claveRaiz(), QStringLiteral("bienvenida"));
        auto velos = [&] {
            int n = 0;
            for (auto* l : app->centralWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                n += l->isVisible() && qobject_cast<QGraphicsOpacityEffect*>(l->graphicsEffect()) ? 1 : 0;
            return n;
        };
        QCOMPARE(velos(), 0);
        c().terminarBienvenida();
        QCOMPARE(app->claveRaiz(), QStringLiteral("login-null"));
        QCOMPARE(velos(), 1);
        TendaliaApp::duracionCambioMs = 0;
    }

    void saludo_data()
    {
        QTest::addColumn<int>("nuevas");
        QTest::addColumn<bool>("vendedor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("0") << 0 << false << "";
        QTest::newRow("1") << 1 << false << "Tienes 1 venta nueva de tus vendedores";
        QTest::newRow("3") << 3 << false << "Tienes 3 ventas nuevas de tus vendedores";
        QTest::newRow("vendedor con 3") << 3 << true << "";
    }

    void saludo()
    {
        QFETCH(int, nuevas);
        QFETCH(bool, vendedor);
        QFETCH(QString, texto);

        _s->store.notificaciones.clear();
        for (int i = 0; i < nuevas + 2; ++i) {
            auto n = std::make_shared<Notificacion>();
            n->id = QStringLiteral("n%1").arg(i);
            n->leida = i >= nuevas;
            _s->store.notificaciones.push_back(n);
        }
        c().bienvenidaVista = true;
        c().cuenta = cuentaLocal();
        if (vendedor)
            c().vendedor = _s->store.vendedores().front();
        auto app = abrir();
        c().sesionAbierta = true;
        c().notifyListeners();
        app->_alEntrar();
        QCOMPARE(_s->store.negocio, QStringLiteral("Abasto Ana"));
        QCOMPARE(_s->store.usuario, vendedor ? _s->store.vendedores().front()->nombre : QStringLiteral("Ana"));
        QVERIFY(!toastDe(app.get())); // after the frame
        QCoreApplication::processEvents();
        Toast* t = toastDe(app.get());
        if (texto.isEmpty()) {
            QVERIFY(!t);
            return;
        }
        QVERIFY(t);
        QCOMPARE(t->mensaje(), texto);
        QCOMPARE(t->temporizador().interval(), TendaliaApp::kDuracionSaludoMs);
        int abiertas = 0;
        app->abrirNotificaciones = [&](QWidget*) { ++abiertas; };
        QAbstractButton* ver = nullptr;
        for (auto* b : t->findChildren<QAbstractButton*>())
            if (b->text() == TendaliaApp::kVer)
                ver = b;
        QVERIFY(ver);
        ver->click();
        QCOMPARE(abiertas, 1);
    }

    void sesionRestauradaEntraAlArrancar()
    {
        c().cuenta = cuentaLocal();
        c().sesionAbierta = true;
        auto app = abrir();
        QCOMPARE(_s->store.usuario, QStringLiteral("Ana"));
        QCOMPARE(_s->store.negocio, QStringLiteral("Abasto Ana"));
    }

    // Start-up builds the window against the Store before a large workspace has loaded, then loads it,
    // enters the session and shows the window: it paints what a window built on the loaded Store
    // paints, from the first frame (before any turn of the event loop) on.
    void ventanaAntesDeLaCarga_data()
    {
        QTest::addColumn<bool>("legible");
        QTest::addColumn<bool>("sesion");
        QTest::addColumn<bool>("bienvenidaVista");
        QTest::addColumn<QString>("clave");
        QTest::newRow("dueño") << true << true << true << "admin";
        QTest::newRow("dueño, archivo dañado") << false << true << true << "admin";
        QTest::newRow("sin sesión") << true << false << true << "login-null";
        QTest::newRow("primer arranque, archivo dañado") << false << false << false << "bienvenida";
    }

    void ventanaAntesDeLaCarga()
    {
        QFETCH(bool, legible);
        QFETCH(bool, sesion);
        QFETCH(bool, bienvenidaVista);
        QFETCH(QString, clave);

        // The demo business written today, with sales this month, or a file cut short.
        fecha::fijar(FechaHora::local(2024, 5, 14, 10, 30));
        const QString ruta = _s->store._archivo();
        QVERIFY(QFile::remove(ruta));
        _s.reset();
        _s = std::make_unique<ServiciosPrueba>(OpcionesServicios{.semilla = Store::Semilla::demo,
                                                                 .cargarGuardado = true});
        QVERIFY(QFileInfo::exists(ruta));
        if (!legible) {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("{\"negocio\":\"Abasto Ana\",\"pedidos\":[");
        }
        auto sesionDeLaApp = [&] {
            c().bienvenidaVista = bienvenidaVista;
            if (sesion) {
                c().cuenta = cuentaLocal();
                c().sesionAbierta = true;
            }
        };
        // The window as the first frame paints it (what was posted before it has been handled: the
        // layouts, the greeting's toast; not the turns that wait for a timer), and once the event loop
        // has run.
        struct Cuadros {
            QImage primero, asentado;
            bool expuesta = false;
        };
        auto cuadros = [](TendaliaApp& app) {
            Cuadros r;
            QCoreApplication::sendPostedEvents();
            r.primero = app.grab().toImage();
            r.expuesta = QTest::qWaitForWindowExposed(&app);
            QCoreApplication::processEvents();
            r.asentado = app.grab().toImage();
            return r;
        };
        const OpcionesServicios comoAlArrancar{.semilla = Store::Semilla::demoSiNoSeLee};

        // Today's order: the load, then the window.
        _s.reset();
        _s = std::make_unique<ServiciosPrueba>(comoAlArrancar);
        QCOMPARE(_s->store.cargarGuardado(), legible);
        sesionDeLaApp();
        auto despues = std::make_unique<TendaliaApp>(contadores(), nullptr, QSize(1280, 800));
        const QString negocio = _s->store.negocio, usuario = _s->store.usuario;
        despues->show();
        const Cuadros esperados = cuadros(*despues);
        QVERIFY(esperados.expuesta);
        despues.reset();

        _s.reset();
        _s = std::make_unique<ServiciosPrueba>(comoAlArrancar);
        sesionDeLaApp();
        auto antes = std::make_unique<TendaliaApp>(contadores(), nullptr, QSize(1280, 800), false);
        QCOMPARE(antes->claveRaiz(), clave);
        QCOMPARE(_s->store.cargarGuardado(), legible);
        if (sesion)
            antes->_alEntrar();
        QCOMPARE(_s->store.negocio, negocio);
        QCOMPARE(_s->store.usuario, usuario);
        antes->ponerAlDia();
        antes->show();
        QCOMPARE(antes->avisoArchivo()->isVisible(), !legible);
        const Cuadros vistos = cuadros(*antes);
        vistos.primero.save("/tmp/antes-v1.png");
        esperados.primero.save("/tmp/antes-e1.png");
        QVERIFY(vistos.expuesta);
        QCOMPARE(diferencia(vistos.primero, esperados.primero), QRect());
        QCOMPARE(diferencia(vistos.asentado, esperados.asentado), QRect());
    }

    void trasPrimerCuadroEsperaAlPintado()
    {
        auto app = std::make_unique<TendaliaApp>(contadores());
        int hechas = 0;
        app->trasPrimerCuadro([&hechas] { ++hechas; });
        QCoreApplication::processEvents();
        QCOMPARE(hechas, 0);
        app->resize(1280, 800);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
        QTRY_COMPARE(hechas, 1);
        // Once painted, a new task runs at once.
        app->trasPrimerCuadro([&hechas] { ++hechas; });
        QCOMPARE(hechas, 2);
    }

    void relojRefrescaLaMembresia()
    {
        auto app = abrir();
        for (int i = 1; i <= 20; ++i) {
            Q_EMIT _s->reloj.minuto();
            QCOMPARE(app->ticks(), i);
            QCOMPARE(_n.acceso, i / 10);
        }
    }

    void minimizarGuardaEnElActo()
    {
        c().bienvenidaVista = true;
        auto app = abrir(true);
        auto n = std::make_shared<Notificacion>();
        n->id = QStringLiteral("marca-de-guardado");
        _s->store.notificaciones.push_back(n);
        QFile f(QDir(rutas::carpetaDatos()).filePath(QStringLiteral("tendalia_datos.json")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("marca-de-guardado"));
        f.close();

        app->showMinimized();
        QCOMPARE(_n.guardar, 1);
        QCOMPARE(_n.subir, 1);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("marca-de-guardado"));
        QCOMPARE(_n.sincronizar, 0);

        // The loss of focus that comes with the minimise is the same pause.
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
        QCOMPARE(_n.guardar, 1);

        app->showNormal();
        QCOMPARE(_n.sincronizar, 1);
        QCOMPARE(_n.tasa, 1);
        QCOMPARE(_n.acceso, 1);
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(_n.sincronizar, 1);

        // Leaving the app for another window and coming back.
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
        QCOMPARE(_n.guardar, 2);
        QCOMPARE(_n.subir, 2);
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(_n.sincronizar, 2);
        QCOMPARE(_n.acceso, 2);
    }

    void ciclo_data()
    {
        QTest::addColumn<int>("ciclo");
        QTest::addColumn<QList<int>>("esperado"); // guardar, subir, sincronizar, tasa, acceso
        QTest::newRow("pausado") << int(TendaliaApp::Ciclo::pausado) << QList<int>{1, 1, 0, 0, 0};
        QTest::newRow("separado") << int(TendaliaApp::Ciclo::separado) << QList<int>{1, 1, 0, 0, 0};
        QTest::newRow("reanudado") << int(TendaliaApp::Ciclo::reanudado) << QList<int>{0, 0, 1, 1, 1};
        QTest::newRow("inactivo") << int(TendaliaApp::Ciclo::inactivo) << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("oculto") << int(TendaliaApp::Ciclo::oculto) << QList<int>{0, 0, 0, 0, 0};
    }

    void ciclo()
    {
        QFETCH(int, ciclo);
        QFETCH(QList<int>, esperado);
        auto app = abrir();
        app->alCambiarCiclo(TendaliaApp::Ciclo(ciclo));
        QCOMPARE((QList<int>{_n.guardar, _n.subir, _n.sincronizar, _n.tasa, _n.acceso}), esperado);
    }

    void cerrarLaVentanaGuarda()
    {
        auto app = abrir();
        app->close();
        QCOMPARE(_n.guardar, 1);
        QCOMPARE(_n.subir, 1);
    }

    // Closing the window with a cloud business open: the change made just before goes up at once,
    // without waiting for the upload's debounce (here far away) or the next start.
    void cerrarLaVentanaSube()
    {
        QVERIFY2(prueba::leerBackend(), "TENDALIA_NUBE_INI: este programa corre con el backend local");
        prueba::Dueno d = prueba::duenoNuevo(QStringLiteral("Abasto Cierre"));
        ClienteNube* cliente = d.cliente.get();
        Sincronizador sync(_s->store, [cliente]() -> ClienteNube* { return cliente; });
        Sincronizador::instalar(&sync);
        QVERIFY(_s->store.abrirEspacio(d.negocio));
        prueba::esperar(sync.iniciar(true, d.negocio));
        QCOMPARE(sync.estado(), QStringLiteral("ok"));
        sync._espera.setInterval(std::chrono::hours(1));
        sync._reloj.stop();

        auto nuevo = std::make_shared<Cliente>();
        nuevo->id = QStringLiteral("cliente-del-cierre");
        nuevo->nombre = QStringLiteral("Cliente del cierre");
        _s->store.clientes.push_back(nuevo);
        _s->store.notifyListeners(TipoRegistro::clientes);

        ServiciosApp s = contadores(true);
        s.subir = [] { return Sincronizador::i().subir(); };
        c().bienvenidaVista = true;
        auto app = std::make_unique<TendaliaApp>(std::move(s));
        app->resize(1280, 800);
        app->show();
        QSignalSpy subidas(&sync, &Sincronizador::trabajoTerminado);
        app->close();
        QTRY_VERIFY(subidas.contains(QVariantList{QStringLiteral("subir")}));
        const auto fila = prueba::esperar(cliente->desde(QStringLiteral("registros"))
                                              .select(QStringLiteral("datos"))
                                              .eq(QStringLiteral("negocio_id"), d.negocio)
                                              .eq(QStringLiteral("tipo"), QStringLiteral("cliente"))
                                              .eq(QStringLiteral("id"), nuevo->id)
                                              .quizasUnaFila());
        QVERIFY(fila);
        QCOMPARE(json::texto(fila->json()["datos"], "nombre"), QStringLiteral("Cliente del cierre"));
        detenerSync(sync);
    }

    // A workspace file that cannot be read: a strip above the screen names the file and what to do,
    // stays while that file is the open one, and nothing of the session is written over it.
    void archivoIlegibleSeAvisa()
    {
        const QString ruta = _s->store._archivo();
        const QByteArray danado("{\"negocio\": \"Bodega");
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(danado);
        }
        QVERIFY(!_s->store.cargarGuardado());
        c().bienvenidaVista = true;
        auto app = abrir(true);
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
        AvisoArchivo* aviso = app->avisoArchivo();
        QVERIFY(aviso && aviso->isVisible());
        QCOMPARE(aviso->titulo()->texto(), AvisoArchivo::kTitulo);
        QVERIFY(aviso->cuerpo()->texto().remove(QChar(0x200B)).contains(QDir::toNativeSeparators(ruta)));
        QVERIFY(aviso->lineaDetalle()->isVisible());
        QVERIFY(aviso->lineaDetalle()->texto().contains(_s->store.errorDeCarga()));
        // Above the screen, not over it: the login screen starts below the strip.
        QVERIFY(app->pantalla()->mapTo(app.get(), QPoint(0, 0)).y() >= aviso->geometry().bottom());
        QVERIFY(aviso->height() >= aviso->cuerpo()->heightForWidth(aviso->cuerpo()->width()));

        // The owner of an account on this device enters and edits: the strip stays in the shell.
        c().cuenta = cuentaLocal();
        c().sesionAbierta = true;
        c().notifyListeners();
        QCOMPARE(app->claveRaiz(), QStringLiteral("admin"));
        auto nuevo = std::make_shared<Cliente>();
        nuevo->id = QStringLiteral("cliente-de-la-sesion");
        nuevo->nombre = QStringLiteral("Cliente de la sesión");
        _s->store.clientes.push_back(nuevo);
        _s->store.notifyListeners(TipoRegistro::clientes);
        QVERIFY(aviso->isVisible());
        QMetaObject::invokeMethod(&_s->store.temporizadorGuardado, "timeout");
        app->close();
        QCOMPARE(bytesDe(ruta), danado);

        // Another workspace that reads: the strip goes.
        QVERIFY(_s->store.abrirEspacio(QStringLiteral("negocio-legible")));
        QVERIFY(aviso->isHidden());
    }

    void archivoIlegibleGaleria_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<bool>("shell");
        QTest::newRow("login-1280-claro") << 1280 << false << false;
        QTest::newRow("login-420-oscuro") << 420 << true << false;
        QTest::newRow("shell-1280-oscuro") << 1280 << true << true;
        QTest::newRow("shell-800-claro") << 800 << false << true;
        QTest::newRow("shell-420-claro") << 420 << false << true;
    }

    void archivoIlegibleGaleria()
    {
        QFETCH(int, ancho);
        QFETCH(bool, oscuro);
        QFETCH(bool, shell);
        {
            QFile f(_s->store._archivo());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("[1, 2");
        }
        QVERIFY(!_s->store.cargarGuardado());
        temaOscuro().duracionMs = 0;
        temaOscuro().fijar(oscuro);
        c().bienvenidaVista = true;
        if (shell) {
            c().cuenta = cuentaLocal();
            c().sesionAbierta = true;
        }
        auto app = abrir();
        app->resize(ancho, 800);
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
        QCoreApplication::processEvents();
        AvisoArchivo* aviso = app->avisoArchivo();
        QVERIFY(aviso->isVisible());
        QCOMPARE(aviso->width(), app->width());
        // The strip takes its text's height, and the window keeps the size it was given.
        QCOMPARE(app->height(), 800);
        // Every line of the text fits: the strip is as tall as its wrapped text.
        QVERIFY(aviso->cuerpo()->height() >= aviso->cuerpo()->heightForWidth(aviso->cuerpo()->width()));
        guardarImagen(app->grab().toImage(),
                      QStringLiteral("aviso-archivo-") + QString::fromLatin1(QTest::currentDataTag()));
        temaOscuro().fijar(false);
    }

    // A new owner registered on this device, from the welcome's "Crear mi cuenta gratis", while the
    // workspace still holds the demo's sample records: once he has said yes to their going, he enters a
    // business of his own.
    void registroEmpiezaSinEjemplos()
    {
        QVERIFY(_s->store.tieneDatosDeEjemplo());
        QVERIFY(_s->store.notificacionesNuevas() > 0);
        auto app = abrir(true);
        auto* b = qobject_cast<BienvenidaScreen*>(app->pantalla());
        QVERIFY(b);
        QTest::mouseClick(b->pie()->crear(), Qt::LeftButton);
        auto* login = qobject_cast<LoginScreen*>(app->pantalla());
        QVERIFY(login);
        QVERIFY(login->registro());
        const auto escribir = [](QLineEdit* campo, const QString& texto) {
            campo->clear();
            QTest::keyClicks(campo, texto);
        };
        escribir(login->campoNegocio(), QStringLiteral("Abasto Nuevo"));
        escribir(login->campoNombre(), QStringLiteral("Nora"));
        escribir(login->campoEmail(), QStringLiteral("nora@abasto.test"));
        escribir(login->campoClave(), QStringLiteral("clave-de-nora"));
        escribir(login->campoClave2(), QStringLiteral("clave-de-nora"));
        QTest::mouseClick(login->botonPrincipal(), Qt::LeftButton);
        QPushButton* borrar = nullptr;
        QTRY_VERIFY((borrar = app->findChild<QPushButton*>(QStringLiteral("confirmarAccion"))) != nullptr);
        QCOMPARE(borrar->text(), login::kAccionDemo);
        QVERIFY(_s->store.tieneDatosDeEjemplo());
        QTest::mouseClick(borrar, Qt::LeftButton);
        QTRY_COMPARE(app->claveRaiz(), QStringLiteral("admin"));
        QCoreApplication::processEvents();

        QCOMPARE(_s->store.negocio, QStringLiteral("Abasto Nuevo"));
        QVERIFY(!_s->store.tieneDatosDeEjemplo());
        QCOMPARE(int(_s->store.pedidos.size()), 0);
        QCOMPARE(int(_s->store.clientes.size()), 0);
        QCOMPARE(int(_s->store.productos.size()), 0);
        QCOMPARE(_s->store.notificacionesNuevas(), 0);
        QCOMPARE(_s->store.ventasMes(), 0.0);
        // No greeting for sales that were never his, and the workspace file holds none of them.
        QVERIFY(!toastDe(app.get()));
        QCOMPARE(_s->store.espacio, QStringLiteral("demo"));
        QVERIFY(!bytesDe(_s->store._archivo()).contains("\"pedidos\":[{"));
    }

    // Emoji in the app's texts are drawn from the colour emoji font, not as empty boxes: the login
    // title ends in a waving hand.
    void emojiEnColor()
    {
        c().bienvenidaVista = true;
        c().cuenta = cuentaLocal();
        auto app = abrir();
        auto* login = qobject_cast<LoginScreen*>(app->pantalla());
        QVERIFY(login);
        auto* titulo = login->findChild<TEtiqueta*>(QStringLiteral("tituloLogin"));
        QVERIFY(titulo);
        QVERIFY(titulo->texto().endsWith(QString::fromUtf8("👋")));
        const QImage img = titulo->grab().toImage();
        QVERIFY2(pixelesDeColor(img) > 30, "el emoji no se dibuja en color");
        guardarImagen(titulo->grab().toImage(), QStringLiteral("login-titulo-emoji"));
    }
};

QTEST_MAIN(TstApp)
#include "tst_app.moc"
