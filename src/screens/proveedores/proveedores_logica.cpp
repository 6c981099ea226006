/*
 * Computes what the supplier cards show from the Store's suppliers, products and purchases, and
 * turns the form's texts back into a supplier. The reading functions change nothing; `guardar`
 * alone writes, and it notifies the Store so that listeners can compute again. Products and
 * purchases are tied to a supplier by the id in their `prov`.
 */
#include "screens/proveedores/proveedores_logica.h"

#include "widgets/numero_logica.h"

#include "data/store.h"

#include <QHash>

namespace proveedores {

Lista<Proveedor> proveedoresActivos(const Store& store)
{
    Lista<Proveedor> r;
    for (const auto& p : store.proveedores)
        if (p->activo)
            r.push_back(p);
    return r;
}

int activos(const Store& store)
{
    int n = 0;
    for (const auto& p : store.proveedores)
        n += p->activo ? 1 : 0;
    return n;
}

QString subtitulo(const Store& store) { return QString::number(activos(store)) + QStringLiteral(" activos"); }

namespace {

// Shared by `cifras` and `tarjetas`, so that both give the same debt for a supplier. An unpaid
// order of 100 counts once it is no longer a draft.
bool cuentaComoDeuda(const Compra& c) { return !c.pagada && c.estado != EstadoCompra::borrador; }

} // namespace

// Walks all products and purchases for a single supplier. `tarjetas` gathers the same figures for
// everyone at once, so a change of rule here belongs there too.
Cifras cifras(const Store& store, QStringView proveedorId)
{
    Cifras r;
    for (const auto& p : store.productos)
        r.productos += p->prov == proveedorId ? 1 : 0;
    for (const auto& c : store.compras)
        if (c->prov == proveedorId && cuentaComoDeuda(*c))
            r.debe += c->total();
    return r;
}

QString textoCredito(std::int64_t dias)
{
    return dias != 0 ? QString::number(dias) + QStringLiteral(" días") : QStringLiteral("Contado");
}

std::optional<QString> lineaContacto(const Proveedor& p)
{
    if (p.contacto.isEmpty() && p.telefono.isEmpty())
        return std::nullopt;
    // With no contact and the phone "555" the text is " · 555".
    return p.contacto + QStringLiteral(" · ") + p.telefono;
}

// An empty search matches every supplier, since every string contains the empty one.
bool coincide(const Proveedor& p, const QString& busqueda) { return p.nombre.toLower().contains(busqueda.toLower()); }

QList<Tarjeta> tarjetas(const Store& store, const QString& busqueda)
{
    // One pass over products and purchases for every card: a screen of many suppliers stays linear.
    QHash<QString, Cifras> porProveedor;
    // Products without a supplier are left out of the count.
    for (const auto& p : store.productos)
        if (!p->prov.isEmpty())
            ++porProveedor[p->prov].productos;
    for (const auto& c : store.compras)
        if (cuentaComoDeuda(*c))
            porProveedor[c->prov].debe += c->total();

    QList<Tarjeta> r;
    for (const auto& p : store.proveedores) {
        if (!coincide(*p, busqueda))
            continue;
        // A supplier with neither products nor debts has no entry, and value() then gives zeros
        // without adding one.
        const Cifras c = porProveedor.value(p->id);
        Tarjeta t;
        t.proveedor = p;
        t.nombre = p->nombre;
        t.rif = p->rif.isEmpty() ? QStringLiteral("Sin RIF") : p->rif;
        t.inactivo = !p->activo;
        t.contacto = lineaContacto(*p);
        t.productos = QString::number(c.productos);
        t.credito = textoCredito(p->credito);
        t.debe = fmtMoney(c.debe);
        t.debePeligro = c.debe > 0;
        r.append(std::move(t));
    }
    return r;
}

Datos datosIniciales(const Proveedor* p)
{
    Datos d;
    if (!p) {
        d.credito = QStringLiteral("0");
        return d;
    }
    d.nombre = p->nombre;
    d.rif = p->rif;
    d.credito = QString::number(p->credito);
    d.contacto = p->contacto;
    d.telefono = p->telefono;
    d.activo = p->activo;
    return d;
}

// "30" gives 30, while an empty text and "1.5" both give 0. A caller that must tell these apart
// has to check the text first, as `guardar` does.
std::int64_t leerCredito(const QString& texto)
{
    const std::optional<double> dias = numero::leer(texto, numero::kEntero);
    return dias ? std::int64_t(*dias) : 0;
}

std::shared_ptr<Proveedor> guardar(Store& store, std::shared_ptr<Proveedor> destino, const Datos& d)
{
    const QString nombre = d.nombre.trimmed();
    if (nombre.isEmpty())
        return nullptr;
    // Typed days that do not read ("1.5") are not taken for 0.
    if (!d.credito.trimmed().isEmpty() && !numero::leer(d.credito, numero::kEntero))
        return nullptr;
    // Every refusal lies above this point, so a rejected save leaves both the record and the Store
    // untouched. The flag is taken now because `destino` is no longer null when the list is
    // extended below.
    const bool nuevo = !destino;
    if (nuevo) {
        destino = std::make_shared<Proveedor>();
        destino->id = store.nuevoId();
    }
    destino->nombre = nombre;
    destino->rif = d.rif.trimmed();
    destino->contacto = d.contacto.trimmed();
    destino->telefono = d.telefono.trimmed();
    destino->credito = leerCredito(d.credito);
    destino->activo = d.activo;
    if (nuevo)
        store.proveedores.push_back(destino);
    // Comes last, so that listeners find the finished record already in the list.
    store.notifyListeners(TipoRegistro::proveedores);
    return destino;
}

} // namespace proveedores
