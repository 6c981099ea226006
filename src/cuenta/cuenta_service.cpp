#include "cuenta/cuenta_service.h"

#include "config/ajustes.h"
#include "config/seguridad.h"
#include "data/archivo/persistencia.h"
#include "data/store.h"
#include "nube/imagenes.h"
#include "nube/nube.h"
#include "nube/sincronizador.h"
#include "base/rutas.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <stdexcept>

namespace {

CuentaService* g_instalado = nullptr;

const QString textoIncorrectos = QStringLiteral("Correo o contraseña incorrectos.");
const QString textoSoloVendedores = QStringLiteral("Por ahora solo los vendedores pueden entrar a la app.");
const QString textoSinNegocio = QStringLiteral(
    "Tu cuenta no pertenece a ningún negocio. Si eres vendedor, pídele al dueño que te agregue.");
const QString textoDesactivado = QStringLiteral("Tu acceso a este negocio fue desactivado. Habla con el dueño.");
const QString textoConfirmar = QStringLiteral(
    "Te enviamos un correo para confirmar la cuenta. Ábrelo y luego entra con tu correo y contraseña.");
const QString textoSinConexion = QStringLiteral("No se pudo conectar. Revisa tu internet e intenta de nuevo.");

const QString sesionNube = QStringLiteral("nube");
const QString sesionDueno = QStringLiteral("dueno");
const QString sesionPrueba = QStringLiteral("prueba");
const QString sesionVendedor = QStringLiteral("vendedor:");

// The preferences hold the session and the account: readable by the user only, before anything goes in.
// QSettings writes through a save file that keeps the existing file's permissions.
void soloDueno(QSettings& prefs)
{
    QFile f(prefs.fileName());
    if (!f.exists() && f.open(QIODevice::WriteOnly))
        f.close();
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        qWarning().noquote() << QStringLiteral("Cuenta: no se pudieron restringir los permisos de las preferencias");
}

// Writes now; a failure of the preferences store throws.
void escribir(QSettings& prefs, const QString& clave, const QVariant& valor)
{
    soloDueno(prefs);
    prefs.setValue(clave, valor);
    prefs.sync();
    if (prefs.status() != QSettings::NoError)
        throw std::runtime_error("no se pudieron guardar las preferencias");
}

void quitar(QSettings& prefs, const QString& clave)
{
    prefs.remove(clave);
    prefs.sync();
    if (prefs.status() != QSettings::NoError)
        throw std::runtime_error("no se pudieron guardar las preferencias");
}

QString textoDe(const std::exception& e)
{
    if (const auto* n = dynamic_cast<const ErrorNube*>(&e))
        return n->texto();
    if (const auto* n = dynamic_cast<const NubeError*>(&e))
        return n->mensaje;
    return QString::fromUtf8(e.what());
}

// A text column of a backend row: "" for null or a missing key.
QString columna(const JsonValor& fila, const char* nombre)
{
    if (!fila.IsObject())
        return {};
    const auto it = fila.FindMember(nombre);
    if (it == fila.MemberEnd() || !it->value.IsString())
        return {};
    return textoJson(it->value);
}

bool activo(const JsonValor& fila)
{
    const auto it = fila.FindMember("activo");
    return it != fila.MemberEnd() && it->value.IsBool() && it->value.GetBool();
}

std::optional<Cuenta> cuentaLocal(QSettings& prefs)
{
    if (!prefs.contains(CuentaService::claveCuenta))
        return std::nullopt;
    try {
        return Cuenta::fromJson(prefs.value(CuentaService::claveCuenta).toString().toUtf8());
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Cuenta: la cuenta guardada no se pudo leer: ") + textoDe(e);
        return std::nullopt;
    }
}

// Sync of the open business. Stopping keeps the outgoing business's fingerprints in its own workspace
// file, so that the next sign-in merges instead of letting the backend overwrite unsent edits.
void detenerSync() { Sincronizador::i().detener(); }
QCoro::Task<> iniciarSync(bool esDueno, QString negocio) { co_await Sincronizador::i().iniciar(esDueno, negocio); }

} // namespace

// --- Cuenta ----------------------------------------------------------------------------------------

void Cuenta::escribirJson(EscritorJson& w) const
{
    w.inicioObjeto();
    w.par("negocio", negocio);
    w.par("nombre", nombre);
    w.par("email", email);
    w.par("telefono", telefono);
    w.par("claveHash", claveHash);
    w.par("registro", registro.iso());
    w.par("logo", logo);
    w.par("rif", rif);
    w.par("direccion", direccion);
    w.finObjeto();
}

QByteArray Cuenta::toJson() const
{
    EscritorJson w;
    escribirJson(w);
    return w.resultado();
}

Cuenta Cuenta::fromJson(const JsonValor& v)
{
    LectorObjeto l(v, "Cuenta");
    Cuenta c;
    c.negocio = l.textoRequerido("negocio");
    c.nombre = l.textoRequerido("nombre");
    c.email = l.textoRequerido("email");
    c.telefono = l.texto("telefono");
    c.claveHash = l.textoRequerido("claveHash");
    c.registro = l.fecha("registro");
    c.logo = l.texto("logo");
    c.rif = l.texto("rif");
    c.direccion = l.texto("direccion");
    return c;
}

Cuenta Cuenta::fromJson(const QByteArray& texto)
{
    JsonDocumento doc;
    parsearJson(doc, texto);
    return fromJson(doc);
}

// --- The service -----------------------------------------------------------------------------------

CuentaService& CuentaService::i()
{
    if (g_instalado == nullptr)
        instalar(new CuentaService(QCoreApplication::instance()));
    return *g_instalado;
}

void CuentaService::instalar(CuentaService* servicio) { g_instalado = servicio; }

CuentaService::CuentaService(QObject* parent) : QObject(parent) {}

NegocioImagenes CuentaService::negocioImagenes() const { return {enNube, negocioId.value_or(QString())}; }

CuentaService::~CuentaService()
{
    if (g_instalado == this)
        instalar(nullptr);
}

QString CuentaService::correoDemoDueno() { return QString::fromUtf8(ajustes::demoCorreoDueno).trimmed().toLower(); }

bool CuentaService::esCorreoDemo(const QString& e)
{
    if (e == correoDemoDueno())
        return true;
    for (const char* v : ajustes::demoCorreosVendedores)
        if (e == QString::fromUtf8(v).trimmed().toLower())
            return true;
    return false;
}

bool CuentaService::esLoginDemo(const Empleado& m)
{
    const QString e = m.email.trimmed().toLower();
    return esCorreoDemo(e) && m.claveHash == hashClave(e, QString::fromUtf8(ajustes::demoClave));
}

Cuenta CuentaService::cuentaDemo()
{
    Cuenta c;
    c.negocio = QStringLiteral("Bodega La Esperanza");
    c.nombre = QStringLiteral("Dueño de prueba");
    c.email = correoDemoDueno();
    c.telefono = QString::fromUtf8(ajustes::telefonoEjemplo);
    c.claveHash = hashClave(c.email, QString::fromUtf8(ajustes::demoClave));
    c.registro = FechaHora::ahora();
    c.rif = QString::fromUtf8(ajustes::rifEjemplo);
    c.direccion = QStringLiteral("Av. Principal, local 3, Valencia");
    return c;
}

QString CuentaService::textoDemoVedada(const QString& negocio)
{
    return QStringLiteral("La demo no se abre en este dispositivo: aquí están los datos de ") + negocio
         + QStringLiteral(". Entra con tu cuenta.");
}

QString CuentaService::archivoEspacio(const QString& espacio)
{
    if (!Store::espacioValido(espacio))
        return {};
    const QString nombre = espacio == QStringLiteral("demo")
                             ? QStringLiteral("tendalia_datos.json")
                             : QStringLiteral("tendalia_") + espacio + QStringLiteral(".json");
    return rutas::carpetaDatos() + u'/' + nombre;
}

// --- Loading ---------------------------------------------------------------------------------------

QCoro::Task<> CuentaService::cargar()
{
    const auto prefs = rutas::preferencias();
    try {
        cuenta = std::nullopt;
        if (prefs->contains(claveCuenta))
            cuenta = Cuenta::fromJson(prefs->value(claveCuenta).toString().toUtf8());
        bienvenidaVista = prefs->contains(claveBienvenida) ? prefs->value(claveBienvenida).toBool()
                                                           : cuenta.has_value();

        const QString sesion = prefs->value(claveSesion).toString();
        if (sesion == sesionNube && Nube::sesion()) {
            co_await _restaurarNube(*prefs);
        } else if (sesion == sesionDueno && cuenta) {
            sesionAbierta = true;
        } else if (sesion == sesionPrueba) {
            // A demo session left by an earlier version beside a local account would reopen that
            // owner's workspace as the demo.
            if (!cuenta)
                _abrirPrueba();
        } else if (sesion.startsWith(sesionVendedor)) {
            const QString id = sesion.mid(sesionVendedor.size());
            const auto m = Store::i().empleado(id);
            if (m && m->tieneAcceso() && m->esVendedor() && !(cuenta && esLoginDemo(*m))) {
                vendedor = m;
                sesionAbierta = true;
            }
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Cuenta.cargar: ") + textoDe(e);
        cuenta = std::nullopt;
    }
    notifyListeners();
}

bool CuentaService::cargarLeeElEspacio()
{
    const QString sesion = rutas::preferencias()->value(claveSesion).toString();
    return sesion == sesionNube || sesion.startsWith(sesionVendedor);
}

QCoro::Task<> CuentaService::_restaurarNube(QSettings& prefs)
{
    if (!prefs.contains(claveCuentaNube))
        co_return;
    JsonDocumento doc;
    try {
        parsearJson(doc, prefs.value(claveCuentaNube).toString().toUtf8());
        if (!doc.IsObject())
            throw ErrorLectura(std::string("no es un objeto"));
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Cuenta._restaurarNube: ") + textoDe(e);
        co_return;
    }
    QString usuario;
    try {
        enNube = true;
        negocioId = columna(doc, "negocio").isEmpty() ? std::nullopt : std::optional<QString>(columna(doc, "negocio"));
        cuenta = std::nullopt;
        vendedor = nullptr;
        if (const auto it = doc.FindMember("cuenta"); it != doc.MemberEnd() && !it->value.IsNull())
            cuenta = Cuenta::fromJson(it->value);
        if (const auto it = doc.FindMember("vendedor"); it != doc.MemberEnd() && !it->value.IsNull())
            vendedor = empleadoDe(it->value);
        if (!negocioId || !cuenta)
            co_return;
        if (!Store::i().abrirEspacio(*negocioId))
            throw std::runtime_error("el id del negocio no sirve como espacio de trabajo");
        sesionAbierta = true;
        const auto sesion = Nube::sesion();
        if (!sesion)
            throw std::runtime_error("la sesión de la nube ya no está");
        usuario = sesion->usuario.id;
        co_await _arrancarNube(usuario);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Cuenta._restaurarNube: ") + textoDe(e);
        co_return;
    }
    // Start-up goes on while the membership is read again; it may sign the member out later.
    _refrescarNube(usuario);
}

QCoro::Task<> CuentaService::_guardar()
{
    if (!enDemo) {
        const auto prefs = rutas::preferencias();
        if (!enNube) {
            if (cuenta)
                escribir(*prefs, claveCuenta, QString::fromUtf8(cuenta->toJson()));
            else
                quitar(*prefs, claveCuenta);
        } else {
            EscritorJson w;
            w.inicioObjeto();
            w.clave("cuenta");
            if (cuenta)
                cuenta->escribirJson(w);
            else
                w.nulo();
            w.clave("negocio");
            if (negocioId)
                w.texto(*negocioId);
            else
                w.nulo();
            w.clave("vendedor");
            if (vendedor)
                ::escribirJson(w, *vendedor);
            else
                w.nulo();
            w.finObjeto();
            escribir(*prefs, claveCuentaNube, QString::fromUtf8(w.resultado()));
        }
    }
    notifyListeners();
    co_return;
}

void CuentaService::_recordarSesion(const std::optional<QString>& valor)
{
    try {
        const auto prefs = rutas::preferencias();
        if (valor)
            escribir(*prefs, claveSesion, *valor);
        else
            quitar(*prefs, claveSesion);
    } catch (const std::exception&) {
        // The session value only saves a sign-in at the next start; losing it costs nothing else.
    }
}

void CuentaService::terminarBienvenida()
{
    bienvenidaVista = true;
    notifyListeners();
    recordarBienvenidaVista();
}

void CuentaService::recordarBienvenidaVista()
{
    try {
        const auto prefs = rutas::preferencias();
        escribir(*prefs, claveBienvenida, true);
    } catch (const std::exception&) {
        // Only the carousel shows once more at the next start.
    }
}

// --- Sign-in and registration ----------------------------------------------------------------------

void CuentaService::_abrirPrueba()
{
    _cuentaAntesDeDemo = cuenta;
    cuenta = cuentaDemo();
    enDemo = true;
    vendedor = nullptr;
    sesionAbierta = true;
}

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
    const bool delDueno = cuenta && cuenta->email == e && cuenta->claveHash == hashClave(email, clave);
    if (loginDemo && cuenta && !delDueno)
        co_return textoDemoVedada(cuenta->negocio);
    if (Nube::lista())
        Store::i().abrirEspacio(QStringLiteral("demo"));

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

QCoro::Task<std::optional<QString>> CuentaService::_registrarNube(DatosRegistro d)
{
    try {
        EscritorJson datos;
        datos.inicioObjeto();
        datos.par("nombre", d.nombre.trimmed());
        datos.finObjeto();
        const RegistroNube r = co_await Nube::db().registrarse(d.email.trimmed().toLower(), d.clave, datos.resultado());
        if (!r.sesion)
            co_return textoConfirmar;
        EscritorJson p;
        p.inicioObjeto();
        p.par("p_negocio", d.negocio.trimmed());
        p.par("p_nombre", d.nombre.trimmed());
        p.par("p_telefono", d.telefono.trimmed());
        p.finObjeto();
        co_await Nube::db().rpc(QStringLiteral("crear_negocio"), p.resultado());
        co_return co_await _abrirNube();
    } catch (const ErrorAuth& e) {
        co_return _errorAuth(e.mensaje);
    } catch (const std::exception& e) {
        co_return _sinConexion(e);
    }
}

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
    if (!sesion)
        throw ErrorNube(QStringLiteral("no hay sesión en la nube"));
    const QString usuario = sesion->usuario.id;
    const std::optional<RespuestaDb> miembro =
        co_await Nube::db().desde(QStringLiteral("miembros")).eq(QStringLiteral("id"), usuario).quizasUnaFila();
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
    _aplicarNube(miembro->json(), negocio.json());
    sesionAbierta = true;
    _recordarSesion(sesionNube);
    co_await _guardar();
    co_await _arrancarNube(usuario);
    co_return std::nullopt;
}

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
    c.registro = creado ? creado->aLocal() : FechaHora::ahora();
    c.logo = columna(negocio, "logo");
    c.rif = columna(negocio, "rif");
    c.direccion = columna(negocio, "direccion");
    cuenta = c;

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
        v->comision = it != miembro.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : 0;
        vendedor = v;
    } else {
        vendedor = nullptr;
    }
}

void CuentaService::_agregarVendedorAlEquipo()
{
    if (!vendedor)
        return;
    Store& s = Store::i();
    if (s.empleado(vendedor->id))
        return;
    s.equipo.push_back(std::make_shared<Empleado>(*vendedor));
    s.notifyListeners(TipoRegistro::equipo);
}

QCoro::Task<> CuentaService::_arrancarNube(QString usuarioId)
{
    Q_UNUSED(usuarioId);
    if (!negocioId)
        throw ErrorNube(QStringLiteral("no hay negocio"));
    const QString negocio = *negocioId;
    Store& s = Store::i();
    if (s.espacio != negocio)
        detenerSync();
    if (!s.abrirEspacio(negocio))
        throw ErrorNube(QStringLiteral("el id del negocio no sirve como espacio de trabajo"));
    if (s.tieneDatosDeEjemplo())
        s.reiniciarEspacio();
    if (cuenta) {
        s.negocio = cuenta->negocio;
        s.usuario = cuenta->nombre;
    }
    _agregarVendedorAlEquipo();
    co_await iniciarSync(!vendedor, negocio);
    _agregarVendedorAlEquipo();
}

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
    qWarning().noquote() << QStringLiteral("Cuenta: ") + textoDe(error);
    return textoSinConexion;
}

// --- Membership refresh, business data, sign-out and deletion --------------------------------------

QCoro::Task<> CuentaService::refrescarAcceso()
{
    if (!enNube || !sesionAbierta)
        co_return;
    const auto sesion = Nube::sesion();
    if (!sesion || sesion->usuario.id.isEmpty())
        co_return;
    const QString usuario = sesion->usuario.id;
    if (negocioId && Store::i().espacio != *negocioId) {
        try {
            co_await _arrancarNube(usuario);
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("CuentaService.refrescarAcceso: ") + textoDe(e);
        }
    }
    co_await _refrescarNube(usuario);
}

QCoro::Task<> CuentaService::_refrescarNube(QString usuarioId)
{
    try {
        const std::optional<RespuestaDb> miembro =
            co_await Nube::db().desde(QStringLiteral("miembros")).eq(QStringLiteral("id"), usuarioId).quizasUnaFila();
        // Only an answer given to this very sign-in counts: without it the rows were read anonymously,
        // and an empty answer then says nothing about the membership.
        const auto sesion = Nube::sesion();
        const bool vigente = enNube && sesionAbierta && sesion && sesion->usuario.id == usuarioId;
        if (vigente && miembro && activo(miembro->json())) {
            const RespuestaDb negocio = co_await Nube::db()
                                            .desde(QStringLiteral("negocios"))
                                            .eq(QStringLiteral("id"), columna(miembro->json(), "negocio_id"))
                                            .unaFila();
            if (enNube && sesionAbierta) {
                const bool eraDueno = !vendedor;
                const std::optional<QString> negocioAntes = negocioId;
                _aplicarNube(miembro->json(), negocio.json());
                co_await _guardar();
                if (negocioAntes != negocioId) {
                    // Moved to another business: its own workspace and sync.
                    co_await _arrancarNube(usuarioId);
                } else if (eraDueno != !vendedor && negocioId && Sincronizador::i().negocio() == negocioId) {
                    // The role decides which kinds go up and whether rows are deleted: now, not at the
                    // next sign-in.
                    _agregarVendedorAlEquipo();
                    co_await iniciarSync(!vendedor, *negocioId);
                    _agregarVendedorAlEquipo();
                }
            }
        } else if (vigente) {
            co_await salirAsync();
        }
    } catch (const std::exception&) {
        // No network or a refusal: the session stays as it is until the next refresh.
    }
    Q_EMIT accesoRefrescado();
}

QCoro::Task<> CuentaService::guardarDatosNegocio(DatosNegocio d)
{
    if (!cuenta)
        co_return;
    if (enNube && negocioId) {
        EscritorJson w;
        w.inicioObjeto();
        w.par("nombre", d.negocio);
        w.par("telefono", d.telefono);
        w.par("rif", d.rif);
        w.par("direccion", d.direccion);
        w.finObjeto();
        const RespuestaDb r = co_await Nube::db()
                                  .desde(QStringLiteral("negocios"))
                                  .eq(QStringLiteral("id"), *negocioId)
                                  .actualizar(w.resultado());
        if (r.cantidad() == 0)
            throw ErrorNube(QStringLiteral("el negocio no se actualizó"));
    }
    if (!cuenta)
        co_return;
    cuenta->negocio = d.negocio;
    cuenta->telefono = d.telefono;
    cuenta->rif = d.rif;
    cuenta->direccion = d.direccion;
    Store::i().negocio = d.negocio;
    Store::i().notifyListeners(TipoRegistro::espacio);
    co_await _guardar();
}

QCoro::Task<> CuentaService::cambiarLogo(QString logo)
{
    if (!cuenta)
        co_return;
    const QString anterior = cuenta->logo;
    if (enNube && negocioId) {
        EscritorJson w;
        w.inicioObjeto();
        w.par("logo", logo);
        w.finObjeto();
        const RespuestaDb r = co_await Nube::db()
                                  .desde(QStringLiteral("negocios"))
                                  .eq(QStringLiteral("id"), *negocioId)
                                  .actualizar(w.resultado());
        if (r.cantidad() == 0)
            throw ErrorNube(QStringLiteral("el logo no se actualizó"));
    }
    if (!cuenta)
        co_return;
    cuenta->logo = logo;
    co_await _guardar();
    if (!anterior.isEmpty() && anterior != logo)
        Imagenes::borrar(negocioImagenes(), anterior); // logs and swallows its own failures
}

void CuentaService::salir() { salirAsync(); }

QCoro::Task<> CuentaService::salirAsync()
{
    if (enNube) {
        detenerSync();
        // What the last job of this business said is not the next session's: the demo or a local
        // account would show "Cambios sin subir a la nube" that no retry can clear.
        Sincronizador::i().olvidarEstado();
        co_await _salirDelBackend();
        enNube = false;
        negocioId = std::nullopt;
        cuenta = std::nullopt;
        const auto prefs = rutas::preferencias();
        try {
            quitar(*prefs, claveCuentaNube);
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("CuentaService.salirAsync: ") + textoDe(e);
        }
        cuenta = cuentaLocal(*prefs);
        Store::i().abrirEspacio(QStringLiteral("demo"));
    }
    sesionAbierta = false;
    vendedor = nullptr;
    _recordarSesion(std::nullopt);
    if (enDemo) {
        cuenta = _cuentaAntesDeDemo;
        _cuentaAntesDeDemo = std::nullopt;
        enDemo = false;
    }
    notifyListeners();
}

QCoro::Task<> CuentaService::eliminarCuenta()
{
    if (enDemo) {
        co_await salirAsync();
        co_return;
    }
    if (enNube) {
        const std::optional<QString> negocio = negocioId;
        co_await Nube::funcion(QStringLiteral("eliminar-cuenta"), QByteArrayLiteral("{}"));
        co_await salirAsync();
        // The business is gone from the backend; its data leaves this device too, as the settings
        // screen promises. Sign-out has already moved the Store to the demo workspace.
        if (negocio) {
            const QString archivo = archivoEspacio(*negocio);
            if (!archivo.isEmpty() && !Store::i().borrarArchivo(archivo))
                qWarning().noquote() << QStringLiteral("CuentaService.eliminarCuenta: no se pudo borrar ") + archivo;
        }
        co_return;
    }
    cuenta = std::nullopt;
    sesionAbierta = false;
    vendedor = nullptr;
    const auto prefs = rutas::preferencias();
    quitar(*prefs, claveCuenta);
    quitar(*prefs, claveSesion);
    // The account's business lived in the open workspace: its file goes, and the workspace starts over
    // as a fresh one (the demo workspace with its sample data).
    Store& s = Store::i();
    const QString espacio = s.espacio;
    const QString archivo = s._archivo();
    if (!archivo.isEmpty()) {
        s.temporizadorGuardado.stop();
        if (!s.borrarArchivo(archivo))
            qWarning().noquote() << QStringLiteral("CuentaService.eliminarCuenta: no se pudo borrar ") + archivo;
        s.cargado = false;
        s.abrirEspacio(espacio);
    }
    notifyListeners();
}
