#pragma once

// The door of every session: one form that signs in (the owner, a seller of the team, the demo owner)
// or creates the business account. It checks the registration fields itself and hands everything else
// to the account service, whose answer it shows as it comes.

#include "screens/login/login_logica.h"

#include <QCoro/QCoroTask>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>
#include <optional>

class CampoLogin;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TEtiqueta;
class TendaliaLogo;
class BotonLogin;

// What the screen uses of the account service. Both requests answer with a message for the user, or
// none on success; the root view hands in the service's own operations.
struct CuentaLogin {
    // The account kept on this device, read when the screen is made and when a registration would
    // replace it.
    std::function<std::optional<CuentaGuardada>()> cuenta;
    // The backend client was set up at start-up.
    bool nubeLista = false;
    // The open workspace holds the demo's sample records, which a registration on this device empties;
    // read when a registration is about to go out.
    std::function<bool()> datosDeEjemplo;
    std::function<QCoro::Task<std::optional<QString>>(QString email, QString clave)> entrar;
    std::function<QCoro::Task<std::optional<QString>>(DatosRegistro datos)> registrar;
};

// The app's own account service, backend client and Store, as the root view hands them in.
CuentaLogin accesoDeLaApp();

class LoginScreen : public QWidget {
    Q_OBJECT
public:
    // `registro`: register mode when true, sign-in when false; absent, register exactly when no account
    // is kept on this device. `onEntrar` runs once after a successful sign-in or registration.
    LoginScreen(std::function<void()> onEntrar, std::optional<bool> registro, CuentaLogin cuenta,
                QWidget* parent = nullptr);
    ~LoginScreen() override;

    bool registro() const { return _registro; }
    bool ocupado() const { return _ocupado; }
    bool verClave() const { return _verClave; }
    std::optional<QString> error() const { return _error; }

    CampoLogin* campoNegocio() const { return _negocio; }
    CampoLogin* campoNombre() const { return _nombre; }
    CampoLogin* campoTelefono() const { return _telefono; }
    CampoLogin* campoEmail() const { return _email; }
    CampoLogin* campoClave() const { return _clave; }
    CampoLogin* campoClave2() const { return _clave2; }
    QWidget* botonPrincipal() const;
    QPushButton* botonCambiarModo() const { return _cambiar; }
    TEtiqueta* lineaMensaje() const { return _mensaje; }
    // The line under `campo` that tells what is wrong with it (hidden while nothing is).
    TEtiqueta* errorDe(const CampoLogin* campo) const;

    // The actions, as the button, the Enter key and the link run them.
    void accionPrincipal();
    void cambiarModo() { _cambiarModo(); }

private:
    QCoro::Task<> _crearCuenta();
    // The confirmation dialog: true only for `accion`, with the screen still shown and idle.
    QCoro::Task<bool> _confirmado(QString titulo, QString texto, QString accion);
    QCoro::Task<> _entrar();
    // The end of either request: idle again, then the message or the after-login step.
    void _terminar(const std::optional<std::optional<QString>>& respuesta);
    void _cambiarModo();
    // Under `campo` when the error is about that field, else on the message line above the button.
    void _ponerError(std::optional<QString> error, CampoLogin* campo = nullptr);
    void _ponerOcupado(bool ocupado);
    void _aplicarModo();
    void _aplicarDisposicion(bool compacto);

    std::function<void()> _onEntrar;
    CuentaLogin _cuenta;

    bool _registro = false;
    bool _verClave = false;
    bool _ocupado = false;
    std::optional<QString> _error;

    QWidget* _panel = nullptr;
    TendaliaLogo* _logo = nullptr;
    QWidget* _hueco = nullptr;
    TEtiqueta* _titulo = nullptr;
    TEtiqueta* _subtitulo = nullptr;
    CampoLogin* _negocio = nullptr;
    CampoLogin* _nombre = nullptr;
    CampoLogin* _telefono = nullptr;
    CampoLogin* _email = nullptr;
    CampoLogin* _clave = nullptr;
    CampoLogin* _clave2 = nullptr;
    TEtiqueta* _mensaje = nullptr;
    std::vector<std::pair<CampoLogin*, TEtiqueta*>> _erroresCampo;
    BotonLogin* _principal = nullptr;
    TEtiqueta* _pregunta = nullptr;
    QPushButton* _cambiar = nullptr;
};
