#pragma once

// Who is using the app: nobody, the owner of the account kept on this device, the built-in demo owner, a
// seller of the local staff list, or a member (owner or seller) of a cloud business. The service keeps
// the account, remembers the kind of session in the preferences, restores both at start-up, and opens
// or leaves the workspace and the cloud sync that belong to each session. The root view listens to
// cambio() and picks its screen from sesionAbierta, cuenta, vendedor and bienvenidaVista.
//
// Nothing here ever logs a password, a token or a key; the preferences file that holds the session and
// the account is kept readable by the user only.

#include "data/fecha.h"
#include "data/archivo/json.h"
#include "data/models.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QSettings;
struct NegocioImagenes;

// The owner account. For an account kept on this device `email` is trimmed and in lower case and
// `claveHash` is hashClave(email, password); a cloud account has an empty `claveHash`.
struct Cuenta {
    QString negocio;
    QString nombre;
    QString email;
    QString telefono;
    QString claveHash;
    QString logo; // "" for none, else a picture reference
    QString rif;
    QString direccion;
    FechaHora registro;

    // {"negocio","nombre","email","telefono","claveHash","registro","logo","rif","direccion"}
    QByteArray toJson() const;
    void escribirJson(EscritorJson& w) const;
    // Requires "negocio", "nombre", "email", "claveHash" as texts and "registro" as an ISO text; the
    // other texts read as "" when absent or null. Throws ErrorLectura.
    static Cuenta fromJson(const JsonValor& v);
    static Cuenta fromJson(const QByteArray& texto);

    bool operator==(const Cuenta&) const = default;
};

class CuentaService : public QObject {
    Q_OBJECT
public:
    // The preference keys.
    static inline const QString claveCuenta = QStringLiteral("tendalia.cuenta");
    static inline const QString claveCuentaNube = QStringLiteral("tendalia.cuenta_nube");
    static inline const QString claveSesion = QStringLiteral("tendalia.sesion");
    static inline const QString claveBienvenida = QStringLiteral("tendalia.bienvenida_vista");

    // The app's instance, built on first use. Tests build their own and install it for their duration;
    // one that is destroyed uninstalls itself.
    static CuentaService& i();
    static void instalar(CuentaService* servicio);

    explicit CuentaService(QObject* parent = nullptr);
    ~CuentaService() override;

    bool enNube = false;
    std::optional<QString> negocioId;
    // The business whose pictures this session keeps (for Imagenes).
    NegocioImagenes negocioImagenes() const;
    std::optional<Cuenta> cuenta;
    bool sesionAbierta = false;
    std::shared_ptr<Empleado> vendedor; // null while the owner is signed in
    bool enDemo = false;
    std::optional<Cuenta> _cuentaAntesDeDemo;
    bool bienvenidaVista = false;

    // --- State, preferences and loading ------------------------------------------------------------

    // Restores the account, the welcome flag and the session from the preferences; a cloud session
    // reopens its business's workspace and starts sync. Notifies once.
    QCoro::Task<> cargar();
    // Whether cargar, for the session the preferences keep, reads the Store (a seller's session is
    // checked against the open workspace's team) or opens another workspace (a cloud session's).
    static bool cargarLeeElEspacio();
    // The welcome carousel was finished: the flag is set and remembered.
    void terminarBienvenida();
    // Remembers the flag for the next start without changing anything now.
    void recordarBienvenidaVista();

    // --- Sign-in and registration ------------------------------------------------------------------

    // A Spanish message for the login screen, or none on success.
    QCoro::Task<std::optional<QString>> entrar(QString email, QString clave);
    struct DatosRegistro {
        QString clave;
        QString email;
        QString negocio;
        QString nombre;
        QString telefono;
    };
    QCoro::Task<std::optional<QString>> registrar(DatosRegistro datos);

    // --- Membership, business data, sign-out and deletion ------------------------------------------

    // Re-reads a cloud member's membership and business; never fails toward the caller.
    QCoro::Task<> refrescarAcceso();
    struct DatosNegocio {
        QString direccion;
        QString negocio;
        QString rif;
        QString telefono;
    };
    // A failure of the backend update reaches the caller and changes nothing here.
    QCoro::Task<> guardarDatosNegocio(DatosNegocio datos);
    // `logo` is the new picture reference, or "" to remove it; the old picture is deleted afterwards.
    QCoro::Task<> cambiarLogo(QString logo);
    // Starts salirAsync() and returns at once.
    void salir();
    QCoro::Task<> salirAsync();
    // A failure of the backend function reaches the caller and changes nothing.
    QCoro::Task<> eliminarCuenta();

    void notifyListeners() { Q_EMIT cambio(); }

    // --- Internal steps (public so that tests can reach them) ---------------------------------------

    QCoro::Task<> _guardar();
    void _recordarSesion(const std::optional<QString>& valor);
    QCoro::Task<> _restaurarNube(QSettings& prefs);
    QCoro::Task<std::optional<QString>> _entrarNube(QString email, QString clave);
    QCoro::Task<std::optional<QString>> _registrarNube(DatosRegistro datos);
    QCoro::Task<std::optional<QString>> _abrirNube();
    void _aplicarNube(const JsonValor& miembro, const JsonValor& negocio);
    QCoro::Task<> _arrancarNube(QString usuarioId);
    void _abrirPrueba();
    QCoro::Task<> _refrescarNube(QString usuarioId);
    static QString _errorAuth(const QString& mensaje);
    static QString _sinConexion(const std::exception& error);

    // The built-in demo accounts (build settings).
    static QString correoDemoDueno();
    static bool esCorreoDemo(const QString& emailNormalizado);
    // A staff member who signs in with a built-in demo login (a demo e-mail and the demo password).
    static bool esLoginDemo(const Empleado& miembro);
    static Cuenta cuentaDemo();
    // Why a built-in demo login is refused on a device whose workspace holds the business `negocio`.
    static QString textoDemoVedada(const QString& negocio);

    // The file of a workspace, as the Store names it; empty for an unsafe id.
    static QString archivoEspacio(const QString& espacio);

Q_SIGNALS:
    void cambio();
    // A membership re-read ended (whatever its outcome); tests wait for the one start-up leaves running.
    void accesoRefrescado();

private:
    void _agregarVendedorAlEquipo();
    QCoro::Task<> _salirDelBackend();
};
