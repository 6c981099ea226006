// CuentaService's sign-in and registration: the demo and the accounts kept on this device, the staff's
// sellers, and a cloud account (signing in, registering, opening its business and starting its sync),
// with the messages each refusal shows.

#include "cuenta/cuenta_service.h"

#include "config/ajustes.h"
#include "config/seguridad.h"
#include "cuenta/cuenta_service_interno.h"
#include "data/store.h"
#include "nube/nube.h"
#include "base/rutas.h"

#include <QSettings>

namespace {

// Shown both when the local sign-in finds no matching staff member and when _errorAuth recognises
// a refused cloud login.
const QString textoIncorrectos = QStringLiteral("Correo o contraseña incorrectos.");
const QString textoSoloVendedores = QStringLiteral("Por ahora solo los vendedores pueden entrar a la app.");
const QString textoSinNegocio = QStringLiteral(
    "Tu cuenta no pertenece a ningún negocio. Si eres vendedor, pídele al dueño que te agregue.");
const QString textoDesactivado = QStringLiteral("Tu acceso a este negocio fue desactivado. Habla con el dueño.");
const QString textoConfirmar = QStringLiteral(
    "Te enviamos un correo para confirmar la cuenta. Ábrelo y luego entra con tu correo y contraseña.");
const QString textoSinConexion = QStringLiteral("No se pudo conectar. Revisa tu internet e intenta de nuevo.");

} // namespace

using namespace cuenta_service;

// --- Sign-in and registration ----------------------------------------------------------------------

void CuentaService::_abrirPrueba()
{
    // Kept before `cuenta` is overwritten, because salirAsync puts it back when it finds enDemo
    // set. Nothing is written to the preferences or notified here; entrar does both after this
    // call.
    _cuentaAntesDeDemo = cuenta;
    cuenta = cuentaDemo();
    enDemo = true;
    vendedor = nullptr;
    sesionAbierta = true;
}

// Sources are tried in a fixed order: the cloud for any e-mail that is not a demo one when Nube is
// ready, then the demo owner, the owner kept on this device, and last the Store's staff. Each
// success sets the session fields, records the kind of session and notifies, in that order, so
// listeners read the finished state.
QCoro::Task<std::optional<QString>> CuentaService::entrar(QString email, QString clave)
{
    const QString e = email.trimmed().toLower();
    if (!esCorreoDemo(e) && Nube::lista())
        co_return co_await _entrarNube(e, clave);

    // A cloud restore that found no session left its fields behind; a local sign-in starts from the
    // local account, so that nothing of it reaches the business's bucket or preferences.
    if (enNube && !sesionAbierta) {
        enNube = false;
        negocioId = std::nullopt;
        vendedor = nullptr;
        cuenta = cuentaLocal(*rutas::preferencias());
    }
    // The account kept on this device works in the demo's workspace: a built-in demo login would open
    // that owner's records, editable and in another's name. Only the owner's own password still enters.
    const bool loginDemo = esCorreoDemo(e) && clave == QString::fromUtf8(ajustes::demoClave);
    // Worked out after the reset above, so it compares against the local account and not against
    // one left by a cloud restore. With no account it is false.
    const bool delDueno = cuenta && cuenta->email == e && cuenta->claveHash == hashClave(email, clave);
    if (loginDemo && cuenta && !delDueno)
        co_return textoDemoVedada(cuenta->negocio);
    // With Nube ready only a demo e-mail gets this far, the rest having gone to _entrarNube. The
    // workspace must be open before empleadoConAcceso searches its staff.
    if (Nube::lista())
        Store::i().abrirEspacio(QStringLiteral("demo"));

    // The refusal above has already returned if an account exists, so here the device has none. A
    // demo e-mail other than the owner's falls through to the staff search.
    if (loginDemo && e == correoDemoDueno() && !delDueno) {
        _abrirPrueba();
        _recordarSesion(sesionPrueba);
        notifyListeners();
        co_return std::nullopt;
    }
    if (delDueno) {
        vendedor = nullptr;
        sesionAbierta = true;
        _recordarSesion(sesionDueno);
        notifyListeners();
        co_return std::nullopt;
    }
    const auto m = Store::i().empleadoConAcceso(e, clave);
    if (!m)
        co_return textoIncorrectos;
    if (!m->esVendedor())
        co_return textoSoloVendedores;
    vendedor = m;
    sesionAbierta = true;
    // The id is stored in the same text as the kind: a seller with id "e7" is remembered as
    // "vendedor:e7".
    _recordarSesion(sesionVendedor + m->id);
    notifyListeners();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> CuentaService::registrar(DatosRegistro d)
{
    if (Nube::lista())
        co_return co_await _registrarNube(std::move(d));
    // The demo's sample sales, clients and notices never count as a new owner's (the login screen has
    // asked before it lets them go). A workspace without sample records keeps what it holds.
    Store& s = Store::i();
    if (s.tieneDatosDeEjemplo())
        s.reiniciarEspacio();
    Cuenta c;
    c.negocio = d.negocio.trimmed();
    c.nombre = d.nombre.trimmed();
    c.telefono = d.telefono.trimmed();
    c.email = d.email.trimmed().toLower();
    // The hash takes the normalised e-mail as input, so c.email must be set first.
    c.claveHash = hashClave(c.email, d.clave);
    c.registro = FechaHora::ahora();
    cuenta = c;
    sesionAbierta = true;
    _recordarSesion(sesionDueno);
    co_await _guardar();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> CuentaService::_entrarNube(QString email, QString clave)
{
    try {
        co_await Nube::db().entrarConClave(email.trimmed().toLower(), clave);
        co_return co_await _abrirNube();
    } catch (const ErrorAuth& e) {
        co_return _errorAuth(e.mensaje);
    } catch (const std::exception& e) {
        co_return _sinConexion(e);
    }
}

// Signs the user up, creates the business and then opens it exactly as a sign-in does. Errors
// become messages for the screen, as in _entrarNube.
QCoro::Task<std::optional<QString>> CuentaService::_registrarNube(DatosRegistro d)
{
    try {
        EscritorJson datos;
        datos.inicioObjeto();
        datos.par("nombre", d.nombre.trimmed());
        datos.finObjeto();
        const RegistroNube r = co_await Nube::db().registrarse(d.email.trimmed().toLower(), d.clave, datos.resultado());
        // The steps below need a signed-in user, and _abrirNube throws without a session, so
        // registration stops here with the notice about the mail.
        if (!r.sesion)
            co_return textoConfirmar;
        EscritorJson p;
        p.inicioObjeto();
        p.par("p_negocio", d.negocio.trimmed());
        p.par("p_nombre", d.nombre.trimmed());
        p.par("p_telefono", d.telefono.trimmed());
        p.finObjeto();
        // Must finish before _abrirNube, which looks up the user's row in miembros and signs out
        // again if there is none.
        co_await Nube::db().rpc(QStringLiteral("crear_negocio"), p.resultado());
        co_return co_await _abrirNube();
    } catch (const ErrorAuth& e) {
        co_return _errorAuth(e.mensaje);
    } catch (const std::exception& e) {
        co_return _sinConexion(e);
    }
}

// Backend errors are swallowed so that callers can carry on: _abrirNube still returns its refusal,
// and salirAsync still clears the local state.
QCoro::Task<> CuentaService::_salirDelBackend()
{
    if (!Nube::lista())
        co_return;
    try {
        co_await Nube::db().salir();
    } catch (const std::exception&) {
        // The session is already gone on this device; the server forgets it when it expires.
    }
}

QCoro::Task<std::optional<QString>> CuentaService::_abrirNube()
{
    const auto sesion = Nube::sesion();
    // The callers' catch blocks turn this into the connection message; its own text only reaches
    // the log.
    if (!sesion)
        throw ErrorNube(QStringLiteral("no hay sesión en la nube"));
    const QString usuario = sesion->usuario.id;
    const std::optional<RespuestaDb> miembro =
        co_await Nube::db().desde(QStringLiteral("miembros")).eq(QStringLiteral("id"), usuario).quizasUnaFila();
    // No row is an ordinary answer here, not an error. The backend session is closed before
    // refusing, so a refused user does not stay signed in.
    if (!miembro) {
        co_await _salirDelBackend();
        co_return textoSinNegocio;
    }
    if (!activo(miembro->json())) {
        co_await _salirDelBackend();
        co_return textoDesactivado;
    }
    const RespuestaDb negocio = co_await Nube::db()
                                    .desde(QStringLiteral("negocios"))
                                    .eq(QStringLiteral("id"), columna(miembro->json(), "negocio_id"))
                                    .unaFila();
    // Comes before the steps below because _arrancarNube reads negocioId, cuenta and vendedor,
    // which are set here.
    _aplicarNube(miembro->json(), negocio.json());
    sesionAbierta = true;
    _recordarSesion(sesionNube);
    co_await _guardar();
    co_await _arrancarNube(usuario);
    co_return std::nullopt;
}

// Rebuilds the account from the two rows instead of patching it, so claveHash ends up empty and a
// changed role replaces or clears vendedor. _refrescarNube relies on this to notice a new business
// or role.
void CuentaService::_aplicarNube(const JsonValor& miembro, const JsonValor& negocio)
{
    enNube = true;
    enDemo = false;
    negocioId = columna(negocio, "id");
    Cuenta c;
    c.negocio = columna(negocio, "nombre");
    c.nombre = columna(miembro, "nombre");
    c.email = columna(miembro, "email");
    c.telefono = columna(negocio, "telefono");
    const auto creado = FechaHora::leerIso(columna(negocio, "creado"));
    // A missing or unreadable date gives the current time.
    c.registro = creado ? creado->aLocal() : FechaHora::ahora();
    c.logo = columna(negocio, "logo");
    c.rif = columna(negocio, "rif");
    c.direccion = columna(negocio, "direccion");
    cuenta = c;

    // Any role other than exactly "vendedor" is treated as the owner's, shown by a null vendedor.
    if (columna(miembro, "rol") == u"vendedor") {
        auto v = std::make_shared<Empleado>();
        v->id = columna(miembro, "id");
        v->nombre = columna(miembro, "nombre");
        v->telefono = columna(miembro, "telefono");
        v->email = columna(miembro, "email");
        v->rol = QStringLiteral("Vendedor");
        v->sueldo = 0;
        v->activo = true;
        const auto it = miembro.FindMember("comision");
        // A commission that is absent, null or written as text counts as 0.
        v->comision = it != miembro.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : 0;
        vendedor = v;
    } else {
        vendedor = nullptr;
    }
}

// Does nothing for an owner or when the id is already in the team, so it can be called repeatedly
// without adding duplicates.
void CuentaService::_agregarVendedorAlEquipo()
{
    if (!vendedor)
        return;
    Store& s = Store::i();
    if (s.empleado(vendedor->id))
        return;
    // The team gets its own copy, so later changes to that record do not alter vendedor.
    s.equipo.push_back(std::make_shared<Empleado>(*vendedor));
    s.notifyListeners(TipoRegistro::equipo);
}

QCoro::Task<> CuentaService::_arrancarNube(QString usuarioId)
{
    Q_UNUSED(usuarioId);
    if (!negocioId)
        throw ErrorNube(QStringLiteral("no hay negocio"));
    // A local copy, since negocioId may change while the coroutine is suspended.
    const QString negocio = *negocioId;
    Store& s = Store::i();
    // Stopping writes the outgoing business's fingerprints to its own workspace file, so it has to
    // happen before abrirEspacio switches workspaces.
    if (s.espacio != negocio)
        detenerSync();
    if (!s.abrirEspacio(negocio))
        throw ErrorNube(QStringLiteral("el id del negocio no sirve como espacio de trabajo"));
    // Cleared before sync starts, so sample records are not taken for the business's own.
    if (s.tieneDatosDeEjemplo())
        s.reiniciarEspacio();
    if (cuenta) {
        s.negocio = cuenta->negocio;
        s.usuario = cuenta->nombre;
    }
    _agregarVendedorAlEquipo();
    co_await iniciarSync(!vendedor, negocio);
    // Repeated in case the team list no longer holds the seller once sync has started.
    _agregarVendedorAlEquipo();
}

// Matches fragments in lower case, first match wins. "Invalid login credentials" gives the wrong
// e-mail or password text. The broad "password" test comes last so that it does not hide the more
// specific ones, and an unrecognised message is returned unchanged.
QString CuentaService::_errorAuth(const QString& mensaje)
{
    const QString m = mensaje.toLower();
    if (m.contains(u"invalid login") || m.contains(u"invalid credentials"))
        return textoIncorrectos;
    if (m.contains(u"already registered") || m.contains(u"already exists"))
        return QStringLiteral("Ese correo ya tiene una cuenta. Toca \"Entrar\".");
    if (m.contains(u"email not confirmed"))
        return QStringLiteral("Confirma tu correo (te enviamos un enlace) y vuelve a entrar.");
    if (m.contains(u"password"))
        return QStringLiteral("La contraseña debe tener al menos 6 caracteres.");
    return mensaje;
}

QString CuentaService::_sinConexion(const std::exception& error)
{
    // The real cause goes to the log only; the user sees the same connection message whatever
    // failed.
    qWarning().noquote() << QStringLiteral("Cuenta: ") + textoDe(error);
    return textoSinConexion;
}
