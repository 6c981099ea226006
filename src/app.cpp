#include "app.h"

#include "avisos/recordatorios.h"
#include "bienvenida/bienvenida_screen.h"
#include "config/ajustes.h"
#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "nube/nube.h"
#include "nube/sincronizador.h"
#include "base/idioma.h"
#include "base/recursos.h"
#include "data/reloj_app.h"
#include "screens/login/login_screen.h"
#include "shell/admin_shell.h"
#include "soporte/actualizacion.h"
#include "theme/t_theme.h"
#include "raiz/bandeja_avisos.h"
#include "raiz/aviso_archivo.h"
#include "raiz/raiz_pantallas.h"
#include "widgets/dialogos.h"
#include "widgets/imagen_guardada.h"
#include "widgets/refresco.h"
#include "widgets/textos_cortados.h"

#include <QThreadPool>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QEventLoopLocker>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStackedLayout>
#include <QWindowStateChangeEvent>

#include <csignal>
#include <memory>

// ---- Services started without waiting ------------------------------------------------------------

ServiciosApp ServiciosApp::reales()
{
    ServiciosApp s;
    s.guardar = [] { Store::i().guardar(); };
    s.subir = [] { return Sincronizador::i().subir(); };
    s.sincronizar = [] { Sincronizador::i().sincronizar(); };
    s.actualizarTasa = [] { Tasa::i().actualizarSiHaceFalta(); };
    s.refrescarAcceso = [] { CuentaService::i().refrescarAcceso(); };
    return s;
}

namespace {
// The business and the person the shell names. Set quietly: the shell reads them when it is built.
void ponerNombres()
{
    CuentaService& c = CuentaService::i();
    Store& s = Store::i();
    if (c.cuenta)
        s.negocio = c.cuenta->negocio;
    if (c.vendedor)
        s.usuario = c.vendedor->nombre;
    else if (c.cuenta)
        s.usuario = c.cuenta->nombre;
}

// Who is signed in, as far as the cart goes: nobody, an account's owner, or one seller of one business.
QString personaDeLaSesion()
{
    const CuentaService& c = CuentaService::i();
    if (!c.sesionAbierta)
        return {};
    const QString negocio = c.negocioId.value_or(QString()) + (c.enDemo ? QStringLiteral("|demo") : QString());
    if (c.vendedor)
        return QStringLiteral("vendedor:") + c.vendedor->id + u'@' + negocio;
    if (c.cuenta)
        return QStringLiteral("dueno:") + c.cuenta->email + u'@' + negocio;
    return {};
}

// The menus and drop-down lists open over `ventana`, the topmost first. A menu is a window of its own,
// but its owner is one of ours; closing one hands the pointer to the one below it. Bounded: a popup
// that will not go must not hold the loop.
void cerrarMenus(QWidget* ventana)
{
    for (int i = 0; i < 16; ++i) {
        QWidget* menu = QApplication::activePopupWidget();
        if (!menu)
            return;
        QWidget* raiz = menu;
        while (raiz->parentWidget())
            raiz = raiz->parentWidget();
        if (raiz != ventana || !menu->close())
            return;
    }
}

// Holds the app's quit (see QEventLoopLocker) until the upload has run or `retencion` is let go.
QCoro::Task<> subirYSoltar(QCoro::Task<> subida, std::shared_ptr<std::unique_ptr<QEventLoopLocker>> retencion)
{
    try {
        co_await std::move(subida);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("TendaliaApp.cerrar: ") + QString::fromUtf8(e.what());
    }
    retencion->reset();
}
} // namespace

// ---- The root view ---------------------------------------------------------------------------------

TendaliaApp::TendaliaApp(ServiciosApp servicios, QWidget* parent, QSize tamano, bool entrar)
    : QMainWindow(parent), _servicios(std::move(servicios))
{
    if (tamano.isValid())
        resize(tamano);
    setWindowTitle(QStringLiteral("Tendalia"));
    _marco = new QWidget(this);
    _pila = new QStackedLayout(_marco);
    _pila->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(_marco);
    // Above every root screen: it concerns the whole session, whoever is signed in.
    _avisoArchivo = new AvisoArchivo(this);
    setMenuWidget(_avisoArchivo);

    abrirNotificaciones = raiz::abrirNotificaciones;

    connect(&CuentaService::i(), &CuentaService::cambio, this, &TendaliaApp::reconstruir);
    // The pictures every view shows are the signed-in business's.
    CargaImagenes::i().negocio = [cuenta = QPointer<CuentaService>(&CuentaService::i())] {
        return cuenta ? cuenta->negocioImagenes() : NegocioImagenes{};
    };
    connect(&RelojApp::i(), &RelojApp::minuto, this, &TendaliaApp::_alMinuto);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TendaliaApp::_alEstadoApp);
    // Every load and every switch of workspace ends with a notice of the Store.
    connect(&Store::i(), &Store::cambio, this, &TendaliaApp::_revisarArchivo);
    RelojApp::i().iniciar();
    _revisarArchivo();

    reconstruir();
    if (entrar && CuentaService::i().sesionAbierta)
        _alEntrar();

    temporizadorActualizacion.setSingleShot(true);
    temporizadorActualizacion.setInterval(3000);
    connect(&temporizadorActualizacion, &QTimer::timeout, this, [this] { _revisarActualizacion(); });
    temporizadorActualizacion.start();

    QPointer<TendaliaApp> yo(this);
    Recordatorios::alTocar = [](const QString& payload) {
        if (payload == Actualizacion::payload)
            Actualizacion::irATienda();
    };
    [](QPointer<TendaliaApp> app) -> QCoro::Task<> {
        const std::optional<QString> p = co_await Recordatorios::payloadDeArranque();
        if (app && p && Recordatorios::alTocar)
            Recordatorios::alTocar(*p);
    }(yo);
}

TendaliaApp::~TendaliaApp()
{
    disconnect(qApp, nullptr, this, nullptr);
    RelojApp::i().detener();
    temporizadorActualizacion.stop();
    Recordatorios::alTocar = nullptr;
}

TendaliaApp::Raiz TendaliaApp::_pantalla()
{
    CuentaService& c = CuentaService::i();
    if (!c.sesionAbierta && !c.cuenta && !c.bienvenidaVista) {
        return {QStringLiteral("bienvenida"), [this] {
                    auto elegir = [this](bool registro) {
                        return [this, registro] {
                            _registro = registro;
                            CuentaService::i().terminarBienvenida();
                        };
                    };
                    return static_cast<QWidget*>(new BienvenidaScreen(elegir(true), elegir(false), [] {
                        CuentaService::i().recordarBienvenidaVista();
                    }));
                }};
    }
    if (c.sesionAbierta && (c.cuenta || c.vendedor))
        // Built inside the window: the first section reads the window's width while it is built and is
        // not built a second time for the wide layout when the window is shown.
        return {QStringLiteral("admin"),
                [this] { return raiz::crearShell([] { CuentaService::i().salir(); }, _marco); }};

    const QString clave = QStringLiteral("login-")
                        + (_registro ? (*_registro ? QStringLiteral("true") : QStringLiteral("false"))
                                     : QStringLiteral("null"));
    return {clave, [this] {
                QPointer<TendaliaApp> yo(this);
                return static_cast<QWidget*>(new LoginScreen(
                    [yo] {
                        if (yo)
                            yo->_alEntrar();
                    },
                    _registro, accesoDeLaApp()));
            }};
}

void TendaliaApp::reconstruir()
{
    Raiz raiz = _pantalla();
    const bool otraPantalla = _ultimaClave && *_ultimaClave != raiz.clave;
    const QString persona = personaDeLaSesion();
    // The cart is the session's: lines and client chosen by one person never reach the next one's sale.
    if (otraPantalla || (_persona && *_persona != persona))
        raiz::vaciarCarrito();
    _persona = persona;
    if (_ultimaClave == raiz.clave && _pantallaActual)
        return;
    if (otraPantalla) {
        // A snack bar or a menu of the old screen acts for the session that ended (a delivery note with
        // a client's data, with nobody signed in): they go now, before anything else reaches them.
        cerrarMenus(this);
        cerrarToast(this);
    }
    _cerrandoVentanas(raiz.clave);
    // A sign-in replaces the login screen before the login screen's own callback runs _alEntrar: the
    // shell must already name the account that entered.
    if (raiz.clave == QStringLiteral("admin"))
        ponerNombres();
    QWidget* vista = _pantallaActual.data();
    const bool fundir = duracionCambioMs > 0 && vista && vista->isVisible();
    const QPixmap ultima = fundir ? vista->grab() : QPixmap();
    const QRect donde = fundir ? vista->geometry() : QRect();
    QWidget* nueva = raiz.crear();
    _pila->addWidget(nueva);
    _pila->setCurrentWidget(nueva);
    if (QWidget* vieja = _pantallaActual.data()) {
        // The last picture of the old screen fades out over the new one.
        if (fundir) {
            auto* velo = new QLabel(_marco);
            velo->setPixmap(ultima);
            velo->setGeometry(donde);
            velo->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto* efecto = new QGraphicsOpacityEffect(velo);
            velo->setGraphicsEffect(efecto);
            auto* fundido = new QPropertyAnimation(efecto, "opacity", velo);
            fundido->setDuration(duracionCambioMs);
            fundido->setStartValue(1.0);
            fundido->setEndValue(0.0);
            connect(fundido, &QPropertyAnimation::finished, velo, &QObject::deleteLater);
            velo->show();
            velo->raise();
            fundido->start();
        }
        // The old screen may be the one whose callback brought us here: it goes when control is back
        // in the event loop.
        _pila->removeWidget(vieja);
        vieja->hide();
        vieja->deleteLater();
    }
    _pantallaActual = nueva;
}

void TendaliaApp::_cerrandoVentanas(const QString& clave)
{
    if (_ultimaClave && *_ultimaClave != clave) {
        QPointer<TendaliaApp> yo(this);
        QTimer::singleShot(0, this, [yo] {
            if (yo)
                cerrarDialogos(yo);
        });
    }
    _ultimaClave = clave;
}

std::optional<QString> TendaliaApp::textoSaludo(int nuevas)
{
    if (nuevas <= 0)
        return std::nullopt;
    if (nuevas == 1)
        return QStringLiteral("Tienes 1 venta nueva de tus vendedores");
    return QStringLiteral("Tienes ") + QString::number(nuevas) + QStringLiteral(" ventas nuevas de tus vendedores");
}


void TendaliaApp::_alEntrar()
{
    CuentaService& c = CuentaService::i();
    Store& s = Store::i();
    ponerNombres();
    raiz::irAlInicio();

    const std::optional<QString> saludo = c.vendedor ? std::nullopt : textoSaludo(s.notificacionesNuevas());
    if (!saludo)
        return;
    QPointer<TendaliaApp> yo(this);
    QTimer::singleShot(0, this, [yo, texto = *saludo] {
        if (!yo)
            return;
        toast(yo, texto,
              AccionToast{kVer,
                          [yo] {
                              if (yo && yo->abrirNotificaciones)
                                  yo->abrirNotificaciones(yo);
                          }},
              kDuracionSaludoMs);
    });
}

QCoro::Task<> TendaliaApp::_revisarActualizacion()
{
    QPointer<TendaliaApp> yo(this);
    // Temporaries with destructors stay out of co_await expressions (GCC 12 destroys them twice).
    Actualizacion::Mensajero mensajero = [yo]() -> std::function<void()> {
        if (!yo || !yo->isVisible())
            return {};
        return [yo] {
            if (yo)
                yo->mostrarActualizacion();
        };
    };
    try {
        auto revision = Actualizacion::revisar(std::move(mensajero));
        co_await std::move(revision);
    } catch (const std::exception& e) {
        // The check ended without a notice; nobody is told.
        qDebug().noquote() << QStringLiteral("Actualizacion.revisar: ") + QString::fromUtf8(e.what());
    }
}

void TendaliaApp::mostrarActualizacion() { raiz::mostrarAvisoActualizacion(this, kDuracionActualizacionMs); }

void TendaliaApp::alCambiarCiclo(Ciclo ciclo)
{
    switch (ciclo) {
    case Ciclo::pausado:
    case Ciclo::separado:
        _servicios.guardar();
        if (_servicios.subir)
            _servicios.subir();
        break;
    case Ciclo::reanudado:
        _servicios.sincronizar();
        _servicios.actualizarTasa();
        _servicios.refrescarAcceso();
        _revisarActualizacion();
        break;
    case Ciclo::inactivo:
    case Ciclo::oculto:
        break;
    }
}

void TendaliaApp::_alMinuto()
{
    // The screens follow the minute themselves (they listen to the same clock); what is left here is
    // the membership, re-read every tenth minute.
    ++_ticks;
    if (_ticks % 10 == 0)
        _servicios.refrescarAcceso();
}

// A minimise and the loss of focus that comes with it are one pause; only a pause is followed by a
// resume, so the activation of the first show starts nothing.
void TendaliaApp::_alEstadoApp(Qt::ApplicationState estado)
{
    if (estado == Qt::ApplicationActive) {
        if (_pausada && !isMinimized()) {
            _pausada = false;
            alCambiarCiclo(Ciclo::reanudado);
        }
    } else if (!_pausada
               && (estado == Qt::ApplicationInactive || estado == Qt::ApplicationHidden
                   || estado == Qt::ApplicationSuspended)) {
        _pausada = true;
        alCambiarCiclo(Ciclo::pausado);
    }
}

void TendaliaApp::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange) {
        if (isMinimized()) {
            if (!_pausada) {
                _pausada = true;
                alCambiarCiclo(Ciclo::pausado);
            }
        } else if (_pausada && static_cast<QWindowStateChangeEvent*>(e)->oldState().testFlag(Qt::WindowMinimized)) {
            _pausada = false;
            alCambiarCiclo(Ciclo::reanudado);
        }
    }
    QMainWindow::changeEvent(e);
}

void TendaliaApp::closeEvent(QCloseEvent* e)
{
    // The app quits with its last window: the workspace is written now, not after the debounce, and
    // the last changes go up instead of waiting for the next start.
    _servicios.guardar();
    _subirAntesDeSalir();
    e->accept();
}

void TendaliaApp::_subirAntesDeSalir()
{
    if (!_servicios.subir)
        return;
    auto retencion = std::make_shared<std::unique_ptr<QEventLoopLocker>>(std::make_unique<QEventLoopLocker>());
    QTimer::singleShot(esperaSubidaAlCerrarMs, qApp, [retencion] { retencion->reset(); });
    subirYSoltar(_servicios.subir(), retencion);
}

void TendaliaApp::_revisarArchivo()
{
    const Store& s = Store::i();
    const QString error = s.errorDeCarga();
    _avisoArchivo->mostrar(error.isEmpty() ? QString() : s._archivo(), error);
}

// ---- First-paint hook ----------------------------------------------------------------------------------

void TendaliaApp::capturarAlPintar(const QString& ruta, bool cerrar)
{
    _rutaCaptura = ruta;
    _capturar = true;
    _cerrarTrasCaptura = cerrar;
    _seguirPrimerCuadro();
}

void TendaliaApp::trasPrimerCuadro(std::function<void()> tarea)
{
    if (!tarea)
        return;
    if (_pintada) {
        tarea();
        return;
    }
    _trasPrimerCuadro.push_back(std::move(tarea));
    _seguirPrimerCuadro();
}

void TendaliaApp::_seguirPrimerCuadro()
{
    if (_siguiendoPintado || _pintada)
        return;
    _siguiendoPintado = true;
    qApp->installEventFilter(this);
}

void TendaliaApp::_alPrimerCuadro()
{
    _pintada = true;
    if (_capturar) {
        if (!_rutaCaptura.isEmpty() && !grab().save(_rutaCaptura))
            qWarning().noquote() << QStringLiteral("No se pudo escribir la captura en ") + _rutaCaptura;
        std::fprintf(stdout, "primer-cuadro\n");
        std::fflush(stdout);
    }
    const std::vector<std::function<void()>> tareas = std::move(_trasPrimerCuadro);
    _trasPrimerCuadro.clear();
    for (const auto& tarea : tareas)
        tarea();
    if (_capturar && _cerrarTrasCaptura)
        close();
}

bool TendaliaApp::eventFilter(QObject* o, QEvent* e)
{
    if (_siguiendoPintado && e->type() == QEvent::Paint && o->isWidgetType()
        && static_cast<QWidget*>(o)->window() == this) {
        qApp->removeEventFilter(this);
        _siguiendoPintado = false;
        QTimer::singleShot(0, this, [this] { _alPrimerCuadro(); });
    }
    return QMainWindow::eventFilter(o, e);
}

void TendaliaApp::ponerAlDia()
{
    // Only what the window will show: a hidden section waits, as always, until it is shown. Brought up
    // to date while hidden, a chart takes its new figures as they are instead of playing the change.
    for (Refresco* r : findChildren<Refresco*>()) {
        const auto* vista = qobject_cast<const QWidget*>(r->parent());
        if (vista && (vista == this || vista->isVisibleTo(this)))
            r->ponerAlDia();
    }
}

// ---- Start-up ------------------------------------------------------------------------------------------

namespace {

QCoro::Task<> arrancar(std::unique_ptr<TendaliaApp>& ventana)
{
    co_await Nube::iniciar();
    // The app's Store, made before anything asks for it: the demo business it starts with is only made
    // when its file gives none.
    Store::instalar(new Store(Store::Semilla::demoSiNoSeLee));
    auto servicios = [] {
        // The saved rate is shown from the first frame; asking for a new one waits until it has painted.
        Tasa::i().iniciar(false);
        Recordatorios::instalarServicio(std::make_unique<BandejaAvisos>());
    };
    // While a large workspace is still being read, the window is built against the Store before its
    // load, when the session does not depend on the workspace; the load's notice then refreshes what
    // shows its data, before the window is shown.
    const bool antes = Store::leyendoAdelantado() && !CuentaService::cargarLeeElEspacio();
    if (antes) {
        co_await CuentaService::i().cargar();
        servicios();
        ventana = std::make_unique<TendaliaApp>(ServiciosApp::reales(), nullptr, QSize(1280, 800), false);
    }
    // The type of the first frame is made ready while a large workspace is still being read.
    prepararPrimerCuadro([] { return Store::leyendoAdelantado(); });
    Store::i().cargarGuardado();
    if (antes) {
        if (CuentaService::i().sesionAbierta)
            ventana->_alEntrar();
    } else {
        co_await CuentaService::i().cargar();
        servicios();
        ventana = std::make_unique<TendaliaApp>(ServiciosApp::reales(), nullptr, QSize(1280, 800));
    }
    const QString captura = qEnvironmentVariable("TENDALIA_CAPTURA");
    const bool cerrar = qEnvironmentVariableIntValue("TENDALIA_CERRAR_AL_PINTAR") != 0;
    if (!captura.isEmpty() || cerrar)
        ventana->capturarAlPintar(captura, cerrar);
    // Asking the desktop for a tray takes a round trip to it; the first notice (the update check's)
    // comes seconds later.
    ventana->trasPrimerCuadro([] {
        Recordatorios::iniciar();
        Tasa::i().actualizarSiHaceFalta();
    });
    if (antes)
        ventana->ponerAlDia();
    ventana->show();
}

} // namespace

int arrancarTendalia(int argc, char** argv)
{
#ifdef SIGXFSZ
    // Past a file-size limit the kernel would kill the app in the middle of a save; ignored, the write
    // fails with EFBIG instead, and the save path keeps the old file, logs the reason and retries.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QApplication::setOrganizationName(QStringLiteral("Tendalia"));
    QApplication::setApplicationName(QStringLiteral("Tendalia"));
    QApplication::setApplicationVersion(QString::fromUtf8(ajustes::version));
    // The workspace every start opens first is read, and the fonts' configuration loaded, while the
    // toolkit and the theme start.
    Store::precargar(QStringLiteral("demo"));
    recursos::adelantarFuentes();
    QApplication app(argc, argv);
    idioma::instalar(app);
    instalarTema(app);
    mostrarTextosCortados(app);

    std::unique_ptr<TendaliaApp> ventana;
    auto inicio = arrancar(ventana);
    const int resultado = app.exec();
    ventana.reset();
    Recordatorios::reiniciar();
    // Work handed to the shared pool (a picture decoded, sync's leftovers let go) ends before the
    // process does, so nothing is torn down under a running thread.
    QThreadPool::globalInstance()->waitForDone(5000);
    return resultado;
}
