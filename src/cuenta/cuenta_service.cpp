// CuentaService's account and session: the owner account's JSON, the service itself and the demo
// account, loading the account and the session at start-up, and keeping both in the preferences. Sign-in
// and registration are in cuenta_service_entrada.cpp; the membership refreshed, the business's data,
// sign-out and deletion in cuenta_service_negocio.cpp.

#include "cuenta/cuenta_service.h"

#include "config/ajustes.h"
#include "config/seguridad.h"
#include "cuenta/cuenta_service_interno.h"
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

// The instance that i() hands out. instalar() sets it, and the destructor clears it when that same
// instance dies.
CuentaService* g_instalado = nullptr;

// The preferences hold the session and the account: readable by the user only, before anything goes in.
// QSettings writes through a save file that keeps the existing file's permissions.
void soloDueno(QSettings& prefs)
{
    // An empty file is created first when none exists, so the permissions are in place before any
    // value is written. A failure to restrict them is only logged, and the write goes ahead.
    QFile f(prefs.fileName());
    if (!f.exists() && f.open(QIODevice::WriteOnly))
        f.close();
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        qWarning().noquote() << QStringLiteral("Cuenta: no se pudieron restringir los permisos de las preferencias");
}

} // namespace

namespace cuenta_service {

// setValue() only changes the settings in memory; sync() puts them on disk, and only after it does
// status() tell whether that worked. The exception leaves the choice to the caller: _guardar()
// lets it through, while _recordarSesion() and recordarBienvenidaVista() swallow it.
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
    // Removing a key that is not there does nothing, so callers need not check first.
    prefs.remove(clave);
    prefs.sync();
    if (prefs.status() != QSettings::NoError)
        throw std::runtime_error("no se pudieron guardar las preferencias");
}

// The cloud exception types carry their own QString message, so they are tried before falling back
// to what(), which is read as UTF-8.
QString textoDe(const std::exception& e)
{
    if (const auto* n = dynamic_cast<const ErrorNube*>(&e))
        return n->texto();
    if (const auto* n = dynamic_cast<const NubeError*>(&e))
        return n->mensaje;
    return QString::fromUtf8(e.what());
}

// Gives an empty string for a row that is not an object, a missing member and a value that is not
// a string, so callers cannot tell these from an empty text. _restaurarNube() relies on this to
// treat all of them as "no business".
QString columna(const JsonValor& fila, const char* nombre)
{
    if (!fila.IsObject())
        return {};
    const auto it = fila.FindMember(nombre);
    if (it == fila.MemberEnd() || !it->value.IsString())
        return {};
    return textoJson(it->value);
}

// The row must already be an object, since FindMember() requires one and nothing here checks it. A
// missing or non-boolean member counts as not active.
bool activo(const JsonValor& fila)
{
    const auto it = fila.FindMember("activo");
    return it != fila.MemberEnd() && it->value.IsBool() && it->value.GetBool();
}

// Reads the stored account without touching the service's state. An absent account and an
// unreadable one both give nullopt; only the second is logged.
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

void detenerSync() { Sincronizador::i().detener(); }
QCoro::Task<> iniciarSync(bool esDueno, QString negocio) { co_await Sincronizador::i().iniciar(esDueno, negocio); }

} // namespace cuenta_service

using namespace cuenta_service;

// --- Cuenta ----------------------------------------------------------------------------------------

void Cuenta::escribirJson(EscritorJson& w) const
{
    // Writes one complete object into a writer that may already be inside another: toJson() uses
    // it as the whole document, _guardar() as the value of "cuenta". The key names must stay the
    // same as those in fromJson(), or stored accounts stop loading.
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
    // The business, name, e-mail and password hash are read as required members; phone, logo, RIF
    // and address go through the reader for optional text.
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
    // Created on first use unless instalar() has already supplied one. The application object
    // becomes the parent and so destroys it.
    if (g_instalado == nullptr)
        instalar(new CuentaService(QCoreApplication::instance()));
    return *g_instalado;
}

// Only stores the pointer: the previous instance is not deleted, and no ownership is taken of the
// new one.
void CuentaService::instalar(CuentaService* servicio) { g_instalado = servicio; }

CuentaService::CuentaService(QObject* parent) : QObject(parent) {}

NegocioImagenes CuentaService::negocioImagenes() const { return {enNube, negocioId.value_or(QString())}; }

CuentaService::~CuentaService()
{
    // The comparison keeps the destruction of a replaced instance from uninstalling the one now in
    // use.
    if (g_instalado == this)
        instalar(nullptr);
}

QString CuentaService::correoDemoDueno() { return QString::fromUtf8(ajustes::demoCorreoDueno).trimmed().toLower(); }

// Expects `e` already trimmed and in lower case, as esLoginDemo() passes it; only the configured
// addresses are normalised here.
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
    // Both parts must match. A seller with a demo address but a different password hash is not a
    // demo login.
    return esCorreoDemo(e) && m.claveHash == hashClave(e, QString::fromUtf8(ajustes::demoClave));
}

Cuenta CuentaService::cuentaDemo()
{
    Cuenta c;
    c.negocio = QStringLiteral("Bodega La Esperanza");
    c.nombre = QStringLiteral("Dueño de prueba");
    c.email = correoDemoDueno();
    c.telefono = QString::fromUtf8(ajustes::telefonoEjemplo);
    // Needs c.email set first, because the address is part of what is hashed.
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
    // The id becomes part of a file name, so an invalid one gives an empty path. Otherwise "demo"
    // maps to tendalia_datos.json, and a valid id such as "abc" to tendalia_abc.json.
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
        // The account is read before the session because the branches below depend on it. If it
        // cannot be parsed, the catch leaves no account and no session branch runs, but listeners
        // are still notified.
        cuenta = std::nullopt;
        if (prefs->contains(claveCuenta))
            cuenta = Cuenta::fromJson(prefs->value(claveCuenta).toString().toUtf8());
        // With no stored flag, having a local account counts as having seen the welcome.
        bienvenidaVista = prefs->contains(claveBienvenida) ? prefs->value(claveBienvenida).toBool()
                                                           : cuenta.has_value();

        const QString sesion = prefs->value(claveSesion).toString();
        // The remembered value is not enough by itself: the cloud client must also still hold a
        // session.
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
            // The stored value is the prefix followed by the employee's id. The seller is looked
            // up again, so one who was removed or lost access does not get back in, and a demo
            // seller is refused when a local account exists.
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
    // These are the two kinds of session for which cargar() turns to the Store: the cloud one
    // opens a workspace, the seller one looks up an employee.
    return sesion == sesionNube || sesion.startsWith(sesionVendedor);
}

QCoro::Task<> CuentaService::_restaurarNube(QSettings& prefs)
{
    if (!prefs.contains(claveCuentaNube))
        co_return;
    JsonDocumento doc;
    // Parsing has its own try so that unreadable data returns before any of the service's state
    // changes.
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
        // Without both a business and an account there is nothing to open, so sesionAbierta is
        // left as it was.
        if (!negocioId || !cuenta)
            co_return;
        // The workspace is opened before the session is marked open, so an unusable business id
        // never gets that far.
        if (!Store::i().abrirEspacio(*negocioId))
            throw std::runtime_error("el id del negocio no sirve como espacio de trabajo");
        sesionAbierta = true;
        const auto sesion = Nube::sesion();
        if (!sesion)
            throw std::runtime_error("la sesión de la nube ya no está");
        // Kept outside the try because the refresh after it needs the user id too.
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
    // The demo writes nothing. Local and cloud accounts go under separate keys, so saving one
    // leaves the other intact. A failed write throws before listeners are notified.
    if (!enDemo) {
        const auto prefs = rutas::preferencias();
        if (!enNube) {
            if (cuenta)
                escribir(*prefs, claveCuenta, QString::fromUtf8(cuenta->toJson()));
            else
                quitar(*prefs, claveCuenta);
        } else {
            // Absent parts are written as explicit nulls, which _restaurarNube() skips just like
            // missing members.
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

// Stores the value that cargar() branches on at the next start; nullopt forgets the session.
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
    // The flag and the notification come before the write, so the interface moves on even if
    // saving fails.
    bienvenidaVista = true;
    notifyListeners();
    recordarBienvenidaVista();
}

// Only stores the flag; bienvenidaVista in memory is left to the caller.
void CuentaService::recordarBienvenidaVista()
{
    try {
        const auto prefs = rutas::preferencias();
        escribir(*prefs, claveBienvenida, true);
    } catch (const std::exception&) {
        // Only the carousel shows once more at the next start.
    }
}
