#pragma once

// Start-up and the root window. arrancarTendalia brings the services up in order; TendaliaApp owns the
// window for the rest of the run: it picks the one root screen (welcome, login or shell) from the
// account service, closes what a replaced screen left open, greets the owner, follows the window's
// lifecycle, counts the app clock's minutes and runs the first update check.

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <vector>

class AvisoArchivo;
class QStackedLayout;

int arrancarTendalia(int argc, char** argv);

// What the root view starts without waiting for it. Each defaults to the app's own service; tests
// put counters in.
struct ServiciosApp {
    std::function<void()> guardar;
    // Puts an upload on sync's chain; the task ends once it has run.
    std::function<QCoro::Task<>()> subir;
    std::function<void()> sincronizar;
    std::function<void()> actualizarTasa;
    std::function<void()> refrescarAcceso;
    static ServiciosApp reales();
};

class TendaliaApp : public QMainWindow {
    Q_OBJECT
public:
    // The window's lifecycle, in the words of the mobile platforms the app also runs on; the desktop's
    // events are mapped onto it (minimised or deactivated: pausado; restored or activated: reanudado).
    enum class Ciclo { pausado, separado, reanudado, inactivo, oculto };

    // With a valid `tamano` the window takes that size before its first screen is built, so that the
    // screens are laid out once for the width they will be shown at.
    // Without `entrar`, a session already open is entered by the caller (_alEntrar): start-up builds the
    // window while the workspace is still being read, and greets once it is loaded.
    explicit TendaliaApp(ServiciosApp servicios = ServiciosApp::reales(), QWidget* parent = nullptr,
                         QSize tamano = QSize(), bool entrar = true);
    ~TendaliaApp() override;

    // The key of the root screen shown: "bienvenida", "admin" or "login-" with the register-mode flag
    // ("login-null", "login-true", "login-false").
    QString claveRaiz() const { return _ultimaClave.value_or(QString()); }
    QWidget* pantalla() const { return _pantallaActual; }
    std::optional<bool> registro() const { return _registro; }
    int ticks() const { return _ticks; }

    // Picks the root screen again; a change of key replaces the screen and, after the frame, closes
    // every dialog and sheet the old one had open.
    void reconstruir();
    void alCambiarCiclo(Ciclo ciclo);
    // After every sign-in or registration, and at start when a session was restored.
    void _alEntrar();
    QCoro::Task<> _revisarActualizacion();
    // The snack bar of the update notice, over this window.
    void mostrarActualizacion();

    // The text of the owner's greeting for `nuevas` unread seller sales; none for 0.
    static std::optional<QString> textoSaludo(int nuevas);
    static inline const QString kVer = QStringLiteral("Ver");
    static constexpr int kDuracionSaludoMs = 6000;
    static constexpr int kDuracionActualizacionMs = 10000;

    // The cross-fade from one root screen to the next; tests use 0.
    static inline int duracionCambioMs = 300;

    // Opens the notifications sheet over the window (the greeting's "Ver").
    std::function<void(QWidget*)> abrirNotificaciones;

    // The first update check, 3 s after the view starts; tests fire it.
    QTimer temporizadorActualizacion;

    // Closing the window starts an upload; the app stays alive (windowless) until it has run, but never
    // longer than this.
    static inline int esperaSubidaAlCerrarMs = 10000;

    // The strip shown while the open workspace's file could not be read.
    AvisoArchivo* avisoArchivo() const { return _avisoArchivo; }

    // Writes a picture of the window to `ruta` once it has painted its first frame, and then, when
    // `cerrar` is set, closes the window (the start-up test under a real X server).
    void capturarAlPintar(const QString& ruta, bool cerrar);
    // Runs `tarea` on the turn after the window's first painted frame (at once when it has painted):
    // start-up work the first frame does not show waits here.
    void trasPrimerCuadro(std::function<void()> tarea);
    // Before the window is first shown: what the Store's notices left stale in what it will show is
    // recomputed now, rather than on the turn after it is shown, which may come after the first frame.
    void ponerAlDia();

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Raiz {
        QString clave;
        std::function<QWidget*()> crear;
    };
    Raiz _pantalla();
    void _cerrandoVentanas(const QString& clave);
    void _alMinuto();
    void _alEstadoApp(Qt::ApplicationState estado);
    void _revisarArchivo();
    void _subirAntesDeSalir();

    ServiciosApp _servicios;
    QWidget* _marco = nullptr;
    QStackedLayout* _pila = nullptr;
    AvisoArchivo* _avisoArchivo = nullptr;
    QPointer<QWidget> _pantallaActual;
    std::optional<bool> _registro;
    std::optional<QString> _ultimaClave;
    // Who was signed in at the last pick of the root screen (none before the first).
    std::optional<QString> _persona;
    int _ticks = 0;
    bool _pausada = false;
    void _seguirPrimerCuadro();
    void _alPrimerCuadro();

    QString _rutaCaptura;
    bool _capturar = false;
    bool _cerrarTrasCaptura = false;
    bool _siguiendoPintado = false;
    bool _pintada = false;
    std::vector<std::function<void()>> _trasPrimerCuadro;
};
