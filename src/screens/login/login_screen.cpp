/*
 * Builds one form that serves both sign-in and registration, and runs the request that the chosen
 * mode calls for. The `_registro` flag is the mode: `_aplicarModo` shows or hides fields and swaps
 * the texts by it, and the button and the Enter key read it to pick `_entrar` or `_crearCuenta`.
 * Both are coroutines that refuse to start while `_ocupado` is set, call the account functions
 * held in `_cuenta` and pass the answer to `_terminar`. Registration checks the fields first and
 * may ask for two confirmations. After each wait the code makes sure the screen still exists
 * before it touches a member.
 */
#include "screens/login/login_screen.h"

#include "data/store.h"
#include "nube/nube.h"
#include "screens/login/login_campo.h"
#include "screens/login/login_vistas.h"
#include "theme/t_theme.h"
#include "screens/login/login_metricas.h"
#include "widgets/dialogos.h"
#include "widgets/espera_vista.h"
#include "widgets/etiqueta.h"
#include "widgets/marca.h"
#include "widgets/ui_botones.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kTituloRegistro = QStringLiteral("Crea tu cuenta");
const QString kTituloEntrar = QStringLiteral("Bienvenido de vuelta 👋");
const QString kSubtituloEntrar = QStringLiteral("Entra para administrar tu negocio.");
const QString kBotonRegistro = QStringLiteral("Crear mi cuenta");
const QString kBotonEntrar = QStringLiteral("Entrar");

} // namespace

// The lambdas look the services up at each call, so `cuenta` and `datosDeEjemplo` tell the state
// of that moment. `nubeLista` is read once, here, and keeps that value for the life of the struct,
// so the backend client has to be set up before this runs.
CuentaLogin accesoDeLaApp()
{
    CuentaLogin acceso;
    acceso.cuenta = []() -> std::optional<CuentaGuardada> {
        const auto& cuenta = CuentaService::i().cuenta;
        if (!cuenta)
            return std::nullopt;
        return CuentaGuardada{cuenta->email, cuenta->negocio};
    };
    acceso.nubeLista = Nube::lista();
    acceso.datosDeEjemplo = [] { return Store::i().tieneDatosDeEjemplo(); };
    acceso.entrar = [](QString email, QString clave) {
        return CuentaService::i().entrar(std::move(email), std::move(clave));
    };
    acceso.registrar = [](DatosRegistro d) { return CuentaService::i().registrar(std::move(d)); };
    return acceso;
}

LoginScreen::LoginScreen(std::function<void()> onEntrar, std::optional<bool> registro, CuentaLogin cuenta,
                         QWidget* parent)
    : QWidget(parent), _onEntrar(std::move(onEntrar)), _cuenta(std::move(cuenta))
{
    setObjectName(QStringLiteral("loginScreen"));
    setAutoFillBackground(true);
    // An empty `cuenta` function counts as no account kept. The result picks the starting mode
    // and, further down, fills in the e-mail.
    const std::optional<CuentaGuardada> guardada = _cuenta.cuenta ? _cuenta.cuenta() : std::nullopt;
    _registro = login::modoInicial(registro, guardada.has_value());

    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    _panel = new PanelLogin(this);
    // The panel and the scroll area have the same stretch, so they share the width evenly. When
    // the panel is hidden the layout gives the whole width to the form without further code.
    fila->addWidget(_panel, 1);

    auto* desplazable = new QScrollArea(this);
    // Lets the content grow to the height of the viewport. Without it the content would keep its
    // own size and the vertical centring of the form would have no room to work in.
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fila->addWidget(desplazable, 1);

    auto* contenido = new QWidget;
    contenido->setObjectName(QStringLiteral("contenidoDesplazable"));
    auto* centro = new QHBoxLayout(contenido);
    const int m = metrica::login::margenFormulario;
    centro->setContentsMargins(m, m, m, m);
    auto* formulario = new QWidget(contenido);
    formulario->setObjectName(QStringLiteral("formularioLogin"));
    formulario->setMaximumWidth(metrica::login::anchoFormulario);
    formulario->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The form holds the only stretch factor, so it widens first, up to its maximum width. What is
    // left over goes to the two empty sides, which keeps the form in the middle.
    centro->addStretch(0);
    centro->addWidget(formulario, 1, Qt::AlignVCenter);
    centro->addStretch(0);
    desplazable->setWidget(contenido);

    auto* col = new QVBoxLayout(formulario);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    _logo = new TendaliaLogo(false, formulario);
    col->addWidget(_logo, 0, Qt::AlignLeft);
    _hueco = new QWidget(formulario);
    // A widget and not a layout spacing, since `_aplicarDisposicion` has to hide this gap together
    // with the logo.
    _hueco->setFixedHeight(metrica::login::logoSobreTitulo);
    col->addWidget(_hueco);

    _titulo = new TEtiqueta({}, rampa::login::titulo, &TPalette::texto, formulario);
    _titulo->setObjectName(QStringLiteral("tituloLogin"));
    col->addWidget(_titulo);
    _subtitulo = new TEtiqueta(kSubtituloEntrar, rampa::login::subtitulo, &TPalette::textoSuave, formulario);
    _subtitulo->setObjectName(QStringLiteral("subtituloLogin"));
    _subtitulo->setContentsMargins(0, metrica::login::tituloSubtitulo, 0, 0);
    col->addWidget(_subtitulo);
    // `campo` puts `entreCampos` before each field, the first one included, so that amount is
    // taken off here. With 24 above the fields and 14 between them, 10 here plus 14 there gives
    // the 24.
    col->addSpacing(metrica::login::sobreCampos - metrica::login::entreCampos);

    // Makes one field with its own hidden error line right below it and stores the new field in
    // the member passed as `destino`. The pair goes into `_erroresCampo`, where `_ponerError` and
    // `errorDe` find the line by its field. The line is named after the field: "campoEmail" gives
    // "campoEmailError".
    auto campo = [&](CampoLogin*& destino, const char* nombre, const char* etiqueta, const char* icono,
                     bool clave = false) {
        destino = new CampoLogin(QString::fromUtf8(etiqueta), QString::fromLatin1(icono), clave, formulario);
        destino->setObjectName(QString::fromLatin1(nombre));
        col->addSpacing(metrica::login::entreCampos);
        col->addWidget(destino);
        auto* error = new TEtiqueta({}, rampa::login::mensaje, &TPalette::peligro, formulario);
        error->setObjectName(QString::fromLatin1(nombre) + QStringLiteral("Error"));
        error->setContentsMargins(0, metrica::login::sobreErrorCampo, 0, 0);
        error->hide();
        col->addWidget(error);
        _erroresCampo.emplace_back(destino, error);
    };
    // The order of the fields is the order of the form and of the Tab key.
    campo(_negocio, "campoNegocio", "Nombre del negocio", "storefront");
    campo(_nombre, "campoNombre", "Tu nombre", "person_outline");
    campo(_telefono, "campoTelefono", "Teléfono / WhatsApp", "phone");
    campo(_email, "campoEmail", "Correo", "alternate_email");
    campo(_clave, "campoClave", "Contraseña", "lock_outline", true);
    campo(_clave2, "campoClave2", "Repite la contraseña", "lock_outline", true);
    // These hints steer on-screen keyboards and do not validate the text, so checks on the content
    // are still needed.
    _telefono->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    if (guardada)
        _email->setText(guardada->email);

    // Both password fields share one flag: the eye of either one shows or hides the two together,
    // so they cannot get out of step.
    for (CampoLogin* c : {_clave, _clave2}) {
        connect(c, &CampoLogin::ojoPulsado, this, [this] {
            _verClave = !_verClave;
            _clave->setVerClave(_verClave);
            _clave2->setVerClave(_verClave);
        });
    }
    // Enter acts only in the last field of each mode; in the others it does nothing.
    connect(_clave, &QLineEdit::returnPressed, this, [this] {
        // The returned task is dropped on purpose: a QCoro task starts at the call and runs on
        // without an owner. A second Enter during a request is stopped by the `_ocupado` test
        // inside the coroutine.
        if (!_registro)
            _entrar();
    });
    connect(_clave2, &QLineEdit::returnPressed, this, [this] {
        if (_registro)
            _crearCuenta();
    });

    _mensaje = new TEtiqueta({}, rampa::login::mensaje, &TPalette::peligro, formulario);
    _mensaje->setObjectName(QStringLiteral("mensajeLogin"));
    _mensaje->setContentsMargins(0, metrica::login::sobreMensaje, 0, 0);
    col->addWidget(_mensaje);

    col->addSpacing(metrica::login::sobreBoton);
    _principal = new BotonLogin(formulario);
    col->addWidget(_principal);
    connect(_principal, &QAbstractButton::clicked, this, &LoginScreen::accionPrincipal);

    col->addSpacing(metrica::login::sobrePregunta);
    auto* pie = new QHBoxLayout;
    pie->setSpacing(0);
    pie->addStretch(1);
    _pregunta = new TEtiqueta({}, rampa::login::pregunta, &TPalette::textoSuave, formulario);
    _pregunta->setModo(TEtiqueta::Modo::elidir);
    pie->addWidget(_pregunta);
    _cambiar = botonTexto({}, formulario);
    _cambiar->setObjectName(QStringLiteral("cambiarModo"));
    pie->addWidget(_cambiar);
    pie->addStretch(1);
    col->addLayout(pie);
    connect(_cambiar, &QPushButton::clicked, this, &LoginScreen::_cambiarModo);

    // One chain serves both modes, because Qt passes over hidden widgets: in sign-in mode Tab goes
    // from the e-mail to the password and then to the button.
    QWidget::setTabOrder(_negocio, _nombre);
    QWidget::setTabOrder(_nombre, _telefono);
    QWidget::setTabOrder(_telefono, _email);
    QWidget::setTabOrder(_email, _clave);
    QWidget::setTabOrder(_clave, _clave2);
    QWidget::setTabOrder(_clave2, _principal);
    QWidget::setTabOrder(_principal, _cambiar);

    // These calls come after all widgets are made, since they walk `_erroresCampo` and write to
    // the title, the fields, the button and the link. The screen starts compact, and the callback
    // below changes that when it is told otherwise.
    _ponerError(std::nullopt);
    _aplicarModo();
    _aplicarDisposicion(true);
    alCambiarCompacto(this, [this](bool c) { _aplicarDisposicion(c); });
    repintarConTema(this);
}

LoginScreen::~LoginScreen() = default;

// Defined here because the header only forward-declares `BotonLogin`, and turning it into a
// `QWidget*` needs the full class.
QWidget* LoginScreen::botonPrincipal() const { return _principal; }

// The brand shows in one place at a time: in the panel when there is room, or as the logo with its
// gap above the form.
void LoginScreen::_aplicarDisposicion(bool compacto)
{
    _panel->setVisible(!compacto);
    _logo->setVisible(compacto);
    _hueco->setVisible(compacto);
}

// Changes only visibility and texts, so whatever was typed survives a switch of mode, hidden
// fields included. It leaves the error lines alone, which is why `_cambiarModo` clears them first.
void LoginScreen::_aplicarModo()
{
    _titulo->setTexto(_registro ? kTituloRegistro : kTituloEntrar);
    _subtitulo->setVisible(!_registro);
    for (CampoLogin* c : {_negocio, _nombre, _telefono, _clave2})
        c->setVisible(_registro);
    _principal->setText(_registro ? kBotonRegistro : kBotonEntrar);
    _pregunta->setTexto(_registro ? QStringLiteral("¿Ya tienes cuenta?") : QStringLiteral("¿Nuevo en Tendalia?"));
    _cambiar->setText(_registro ? QStringLiteral("Entrar") : QStringLiteral("Crear cuenta gratis"));
    // A hidden field must not keep the keyboard.
    if (QWidget* foco = focusWidget(); foco && !foco->isVisibleTo(this))
        _email->setFocus();
}

TEtiqueta* LoginScreen::errorDe(const CampoLogin* campo) const
{
    for (const auto& [c, error] : _erroresCampo)
        if (c == campo)
            return error;
    return nullptr;
}

// Rewrites every error line on each call, so an old message needs no clearing before a new one. An
// error with `_email` as `campo` shows under that field and hides the message line; without a
// field it shows on the message line only. `nullopt` hides them all.
void LoginScreen::_ponerError(std::optional<QString> error, CampoLogin* campo)
{
    _error = std::move(error);
    for (const auto& [c, linea] : _erroresCampo) {
        const bool aqui = _error && c == campo;
        linea->setTexto(aqui ? *_error : QString());
        linea->setVisible(aqui);
    }
    _mensaje->setTexto(campo ? QString() : _error.value_or(QString()));
    _mensaje->setVisible(_error.has_value() && !campo);
}

// The flag and the button change together. Disabling the button does not stop Enter in a field, so
// the coroutines test the flag themselves.
void LoginScreen::_ponerOcupado(bool ocupado)
{
    _ocupado = ocupado;
    _principal->setOcupado(ocupado);
}

void LoginScreen::_cambiarModo()
{
    _registro = !_registro;
    _ponerError(std::nullopt);
    _aplicarModo();
}

void LoginScreen::accionPrincipal()
{
    if (_registro)
        _crearCuenta();
    else
        _entrar();
}

// The two optionals tell three outcomes apart. An empty outer one means the request gave no answer
// and shows the general failure text; an outer one holding a text shows that text; an outer one
// holding `nullopt` is success.
void LoginScreen::_terminar(const std::optional<std::optional<QString>>& respuesta)
{
    _ponerOcupado(false);
    if (!respuesta) {
        _ponerError(login::kFalloInesperado);
        return;
    }
    if (*respuesta) {
        _ponerError(**respuesta);
        return;
    }
    // Kept last, after the busy state is reset: the callback may take the screen away, so nothing
    // that uses a member should follow it.
    if (_onEntrar)
        _onEntrar();
}

QCoro::Task<> LoginScreen::_crearCuenta()
{
    if (_ocupado)
        co_return;
    // A copy taken before the first wait, so the data that is checked is the data that is sent,
    // even if the fields change while a dialog is open. The values go by position and are all
    // strings, so the compiler would not notice a swapped pair.
    const DatosRegistro escritos{_clave->text(), _email->text(), _negocio->text(), _nombre->text(), _telefono->text()};
    if (auto fallo = login::validarRegistro(escritos, _clave2->text())) {
        // `validarRegistro` gives back only a text, and this table finds the field it belongs to:
        // `kClaveCorta` leads to `_clave`. The texts must differ from each other, or the last
        // match wins. A text that is not listed leaves `campo` null and lands on the message line.
        const std::pair<const QString&, CampoLogin*> campos[] = {
            {login::kFaltaNegocio, _negocio}, {login::kFaltaNombre, _nombre},     {login::kCorreoMalo, _email},
            {login::kClaveCorta, _clave},     {login::kClavesDistintas, _clave2},
        };
        CampoLogin* campo = nullptr;
        for (const auto& [texto, c] : campos)
            if (*fallo == texto)
                campo = c;
        _ponerError(*fallo, campo);
        co_return;
    }
    // Turns null if the screen is destroyed while a dialog is open. It is tested first after each
    // wait, before `this` is used again.
    QPointer<LoginScreen> guarda(this);
    const std::optional<CuentaGuardada> guardada = _cuenta.cuenta ? _cuenta.cuenta() : std::nullopt;
    if (login::preguntarReemplazo(_cuenta.nubeLista, guardada.has_value())) {
        // Reading `guardada->negocio` needs an account to be there, so `preguntarReemplazo` must
        // say yes only when its second argument is true.
        auto pregunta = _confirmado(login::kTituloReemplazo, login::textoReemplazo(guardada->negocio),
                                    login::kAccionReemplazo);
        const bool si = co_await std::move(pregunta);
        if (!guarda || !si)
            co_return;
    }
    // The demo's records go only when the user has said so: what he typed in the demo goes with them.
    if (login::preguntarDemo(_cuenta.nubeLista, _cuenta.datosDeEjemplo && _cuenta.datosDeEjemplo())) {
        auto pregunta = _confirmado(login::kTituloDemo, login::kTextoDemo, login::kAccionDemo);
        const bool si = co_await std::move(pregunta);
        if (!guarda || !si)
            co_return;
    }
    // Set only after the dialogs: `_confirmado` answers false while `_ocupado` is true, so setting
    // it earlier would turn every yes into a no.
    _ponerOcupado(true);
    _ponerError(std::nullopt);
    const DatosRegistro datos = login::datosParaEnviar(escritos);
    // A failure is logged and leaves no answer, which the message line then tells.
    auto tarea = _cuenta.registrar(datos);
    auto espera = esperarEnVista(this, std::move(tarea),
                                 AvisoDeFallo::registro(QStringLiteral("LoginScreen._crearCuenta")));
    const EnVista<std::optional<QString>> respuesta = co_await std::move(espera);
    // Leaves without resetting the busy state, because that would touch a screen that is gone.
    if (!respuesta.viva)
        co_return;
    _terminar(respuesta.valor);
}

QCoro::Task<bool> LoginScreen::_confirmado(QString titulo, QString texto, QString accion)
{
    QPointer<LoginScreen> guarda(this);
    // Every argument of an awaited call is named: GCC 12 may destroy temporaries of a co_await
    // expression twice.
    auto pregunta = confirmar(this, std::move(titulo), std::move(texto), std::move(accion));
    const bool si = co_await std::move(pregunta);
    // The order matters: `guarda` is tested first, so `_ocupado` is never read from a destroyed
    // screen. A yes also counts as no if a request began while the dialog was open.
    co_return guarda&& si && !_ocupado;
}

QCoro::Task<> LoginScreen::_entrar()
{
    if (_ocupado)
        co_return;
    // Set before the request starts, so a second Enter or click finds the screen busy. Nothing is
    // checked here: even empty fields go to `entrar`, and its answer tells what is wrong.
    _ponerOcupado(true);
    _ponerError(std::nullopt);
    auto tarea = _cuenta.entrar(_email->text(), _clave->text());
    auto espera = esperarEnVista(this, std::move(tarea), AvisoDeFallo::registro(QStringLiteral("LoginScreen._entrar")));
    const EnVista<std::optional<QString>> respuesta = co_await std::move(espera);
    if (!respuesta.viva)
        co_return;
    _terminar(respuesta.valor);
}
