/*
 * Holds the team screen's rules without a window: the figures and cards computed from the Store,
 * and the form's way from typed text to saved record. That way runs from datosIniciales, which
 * fills the fields, through validar and, where the cloud is involved, a request body, to aplicar,
 * which writes. aplicar relies on validar having passed and reports no errors itself. A claveHash
 * of "nube" marks a login kept by the backend; for a local login aplicar stores a hash there.
 */
#include "screens/equipo/equipo_logica.h"

#include "config/seguridad.h"
#include "data/archivo/json.h"
#include "data/store.h"
#include "widgets/numero_logica.h"
#include "base/monto_logica.h"

#include <QRegularExpression>

#include <cmath>

namespace equipo {

const QStringList& roles()
{
    static const QStringList r{QStringLiteral("Vendedor"), QStringLiteral("Cajera"),  QStringLiteral("Preparador"),
                               QStringLiteral("Delivery"), QStringLiteral("Almacén"), QStringLiteral("Gerente")};
    return r;
}

// The last return covers "Almacén" and any role outside the list.
Tono tonoRol(const QString& rol)
{
    if (rol == u"Vendedor" || rol == u"Delivery")
        return Tono::acento;
    if (rol == u"Cajera")
        return Tono::info;
    if (rol == u"Preparador")
        return Tono::aviso;
    if (rol == u"Gerente")
        return Tono::peligro;
    return Tono::exito;
}

// Inactive members count in none of the three figures. Ratings of 4 and 5 give "4.5 ★"; with
// nobody active the division is skipped and the result is "0.0 ★".
Cifras cifras(const Store& store)
{
    int n = 0;
    double nomina = 0;
    double estrellas = 0;
    for (const auto& e : store.equipo) {
        if (!e->activo)
            continue;
        ++n;
        nomina += e->sueldo;
        estrellas += e->calificacion;
    }
    Cifras c;
    c.activas = QString::number(n);
    c.nomina = fmtMoney(nomina);
    c.calificacion = QString::number(n ? estrellas / n : 0.0, 'f', 1) + QStringLiteral(" ★");
    return c;
}

// Gives one card per member in Store order, inactive ones included. A seller's sales are worked
// out from the Store as of `ahora`; the others' order count is read from the record.
std::vector<Tarjeta> tarjetas(const Store& store, const FechaHora& ahora)
{
    std::vector<Tarjeta> r;
    r.reserve(store.equipo.size());
    for (const auto& e : store.equipo) {
        Tarjeta t;
        t.empleado = e;
        t.nombre = e->nombre;
        t.rol = e->rol;
        t.tonoRol = tonoRol(e->rol);
        t.inactivo = !e->activo;
        t.telefono = e->telefono;
        // Halves away from zero, as std::lround does.
        t.estrellas = int(std::clamp<long>(std::lround(e->calificacion), 0, 5));
        t.vendedor = e->esVendedor();
        t.acceso = e->tieneAcceso();
        t.correo = e->email;
        t.comision = fmtNum(e->comision) + QStringLiteral("% comisión");
        t.sueldo = fmtMoney(e->sueldo, false);
        if (t.vendedor) {
            t.etiquetaSegunda = QStringLiteral("Vendido este mes");
            t.valorSegundo = fmtMoney(store.resumenVendedor(*e, ahora).ventas, false);
        } else {
            t.etiquetaSegunda = QStringLiteral("Órdenes del mes");
            t.valorSegundo = QString::number(e->pedidosMes);
        }
        r.push_back(std::move(t));
    }
    return r;
}

// The defaults for a new member are set first and returned as they are for null; otherwise the
// member's own values replace them. The password stays empty in both cases.
Datos datosIniciales(const Empleado* e)
{
    Datos d;
    d.rol = QStringLiteral("Vendedor");
    d.sueldo = formatearMonto(0);
    d.comision = QStringLiteral("5");
    if (!e)
        return d;
    d.nombre = e->nombre;
    d.rol = e->rol;
    d.telefono = e->telefono;
    d.sueldo = formatearMonto(e->sueldo);
    d.correo = e->email;
    d.comision = numero::texto(e->comision);
    d.activo = e->activo;
    return d;
}

namespace {
// Read with its sign, so that "-1" gets the range's message rather than the sign's.
constexpr numero::Regla kComision{.signo = true};
} // namespace

std::optional<double> leerComision(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return 0.0;
    return numero::leer(texto, kComision);
}

// Every role needs a name; the rest is checked for sellers only, so text left in the hidden seller
// block can't stop another role's save.
std::optional<QString> validar(const Store& store, const Empleado* m, const Datos& d, const QString& correoDueno)
{
    if (d.nombre.trimmed().isEmpty())
        return QStringLiteral("Escribe el nombre.");
    if (d.rol != u"Vendedor")
        return std::nullopt;
    const QString correo = d.correo.trimmed().toLower();
    static const QRegularExpression patron(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (!patron.match(correo).hasMatch())
        return QStringLiteral("Revisa el correo.");
    if (store.correoEnUso(correo, m ? QStringView(m->id) : QStringView()))
        return QStringLiteral("Ese correo ya lo usa otra persona.");
    if (!correoDueno.isEmpty() && correo == correoDueno.trimmed().toLower())
        return QStringLiteral("Ese correo ya lo usa otra persona.");
    // Besides a new member or one without access, a changed e-mail calls for a password: the local
    // hash is made from both, so the old one wouldn't fit the new address. A typed replacement
    // must meet the same length.
    const bool requerida = !m || !m->tieneAcceso() || correo != m->email || !d.clave.isEmpty();
    if (requerida && d.clave.size() < 6)
        return QStringLiteral("La contraseña debe tener al menos 6 caracteres.");
    const std::optional<double> comision = leerComision(d.comision);
    if (!comision) {
        QString motivo = numero::motivoLectura(d.comision, kComision);
        if (!motivo.isEmpty())
            motivo[0] = motivo[0].toLower();
        return QStringLiteral("Revisa la comisión: ") + motivo + u'.';
    }
    if (*comision < 0 || *comision > 100)
        return QStringLiteral("La comisión va de 0 a 100%.");
    return std::nullopt;
}

// A blank password is left out rather than sent empty. The id goes only with a member whose login
// is already in the cloud; for others the reply may bring a different id, which aplicar() takes
// over.
QByteArray cuerpoCrearVendedor(const Empleado* m, const Datos& d)
{
    EscritorJson w;
    w.inicioObjeto();
    if (m && m->claveHash == u"nube")
        w.par("id", m->id);
    w.par("nombre", d.nombre.trimmed());
    w.par("email", d.correo.trimmed().toLower());
    if (!d.clave.isEmpty())
        w.par("clave", d.clave);
    w.par("telefono", d.telefono.trimmed());
    w.parNumero("comision", leerComision(d.comision).value_or(0));
    w.parFlag("activo", d.activo);
    w.finObjeto();
    return w.resultado();
}

// Built from the stored record, not the form, whose seller fields aren't checked once the role has
// changed. A blank name gives way to the e-mail, and a stored commission of 120 is sent as 100.
QByteArray cuerpoRevocar(const Empleado& m)
{
    EscritorJson w;
    w.inicioObjeto();
    w.par("id", m.id);
    w.par("nombre", m.nombre.trimmed().isEmpty() ? m.email : m.nombre.trimmed());
    w.par("email", m.email);
    w.par("telefono", m.telefono.trimmed());
    w.parNumero("comision", std::clamp(m.comision, 0.0, 100.0));
    w.parFlag("activo", false);
    w.finObjeto();
    return w.resultado();
}

bool revocaAcceso(const Empleado* m, const Datos& d)
{
    // A seller who stays a seller is switched off by the ordinary call, which carries "activo".
    return m && m->claveHash == u"nube" && m->esVendedor() && m->activo && d.rol != u"Vendedor";
}

std::optional<QString> idDeRespuesta(const QJsonObject& r)
{
    const QJsonValue v = r.value(QStringLiteral("id"));
    if (v.isString() && !v.toString().isEmpty())
        return v.toString();
    // Seventeen digits keep a long whole number out of exponent form: 1234567890 stays
    // "1234567890", where the default six would give "1.23457e+09".
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    return std::nullopt;
}

namespace {

// Moves clients, debts and orders from one seller id to another. It doesn't notify; aplicar() does
// that once for everything.
void reapuntar(Store& store, const QString& antes, const QString& ahora)
{
    for (const auto& c : store.clientes)
        if (c->vendedor == antes)
            c->vendedor = ahora;
    for (const auto& d : store.deudas)
        if (d->vendedor == antes)
            d->vendedor = ahora;
    for (const auto& p : store.pedidos)
        if (p->vendedor == antes)
            p->vendedor = ahora;
}

} // namespace

std::shared_ptr<Empleado> aplicar(Store& store, std::shared_ptr<Empleado> m, const Datos& d,
                                  const std::optional<QString>& idDevuelto)
{
    TiposRegistro tipos = TipoRegistro::equipo;
    bool agregar = false;
    if (!m) {
        m = std::make_shared<Empleado>();
        m->id = idDevuelto.value_or(store.nuevoId());
        agregar = true;
    } else if (idDevuelto && *idDevuelto != m->id) {
        auto nuevo = std::make_shared<Empleado>();
        nuevo->id = *idDevuelto;
        nuevo->calificacion = m->calificacion;
        nuevo->email = m->email;
        nuevo->claveHash = m->claveHash;
        nuevo->comision = m->comision;
        // m still holds the old record after the erase, so its id can be read to redirect what
        // named him; only then does m move to the new one.
        std::erase(store.equipo, m);
        reapuntar(store, m->id, nuevo->id);
        tipos |= TipoRegistro::clientes | TipoRegistro::deudas | TipoRegistro::pedidos;
        m = nuevo;
        agregar = true;
    }
    const bool eraVendedorNube = m->claveHash == u"nube";
    m->nombre = d.nombre.trimmed();
    m->rol = d.rol;
    m->telefono = d.telefono.trimmed();
    m->sueldo = leerMonto(d.sueldo);
    m->activo = d.activo;
    // The e-mail is stored before the hash is made from it. With a backend id only the cloud mark
    // is kept; without one, an empty password leaves claveHash as it is.
    if (d.rol == u"Vendedor") {
        m->email = d.correo.trimmed().toLower();
        m->comision = leerComision(d.comision).value_or(m->comision);
        if (idDevuelto)
            m->claveHash = QStringLiteral("nube");
        else if (!d.clave.isEmpty())
            m->claveHash = hashClave(m->email, d.clave);
    } else if (eraVendedorNube) {
        // The backend login was ended with this save: the record no longer claims one.
        m->claveHash.clear();
    }
    if (agregar)
        store.equipo.push_back(m);
    // Sent once, after the record, the list and the references agree, so listeners don't see a
    // half-made change.
    store.notifyListeners(tipos);
    return m;
}

} // namespace equipo
