// Sales, profit, team, receivable, stock and inventory figures of the Store.
//
// Screens call these on every rebuild, and a shop's order list only grows, so each query is one pass
// over the lists it reads: the calendar boundaries are worked out once per call as instants (a local
// conversion per order would dominate), and products and categories are found through a small index
// kept for the generation (data/indice_por_id.h), never by a search per line.

#include "data/indice_por_id.h"
#include "data/formato.h"
#include "data/store.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace {

// [desde, hasta) in microseconds: the instants whose local calendar day or month is the one wanted.
struct Tramo {
    std::int64_t desde = 0;
    std::int64_t hasta = 0;
    bool contiene(const FechaHora& f) const { return f.micros() >= desde && f.micros() < hasta; }
};

Tramo mesDe(const FechaHora& momento)
{
    const FechaHora::Campos c = momento.aLocal().campos();
    return {FechaHora::local(c.anio, c.mes, 1).micros(), FechaHora::local(c.anio, c.mes + 1, 1).micros()};
}

Tramo diaDe(const FechaHora& momento)
{
    const FechaHora::Campos c = momento.aLocal().campos();
    return {FechaHora::local(c.anio, c.mes, c.dia).micros(), FechaHora::local(c.anio, c.mes, c.dia + 1).micros()};
}

} // namespace

Store::IndicePorId& Store::_indice() const
{
    if (!_indicePorId)
        _indicePorId = std::make_unique<IndicePorId>();
    return *_indicePorId;
}

bool Store::_esEsteMes(const FechaHora& fecha) const { return fecha.mismoMesLocal(FechaHora::ahora()); }

bool Store::_esHoy(const FechaHora& fecha) const { return fecha.mismoDiaLocal(FechaHora::ahora()); }

// --- Sales and profit ---------------------------------------------------------------------------------

Lista<Pedido> Store::pedidosValidos() const
{
    Lista<Pedido> r;
    r.reserve(pedidos.size());
    for (const auto& p : pedidos)
        if (p->valido())
            r.push_back(p);
    return r;
}

double Store::ventasMes() const
{
    const Tramo mes = mesDe(FechaHora::ahora());
    double suma = 0;
    for (const auto& p : pedidos)
        if (p->valido() && mes.contiene(p->fecha))
            suma += p->total();
    return suma;
}

int Store::pedidosHoy() const
{
    const Tramo hoy = diaDe(FechaHora::ahora());
    int n = 0;
    for (const auto& p : pedidos)
        if (p->valido() && hoy.contiene(p->fecha))
            ++n;
    return n;
}

double Store::ventasHoy() const
{
    const Tramo hoy = diaDe(FechaHora::ahora());
    double suma = 0;
    for (const auto& p : pedidos)
        if (p->valido() && hoy.contiene(p->fecha))
            suma += p->total();
    return suma;
}

double Store::ticketPromedio() const
{
    const Tramo mes = mesDe(FechaHora::ahora());
    double suma = 0;
    int n = 0;
    for (const auto& p : pedidos)
        if (p->valido() && mes.contiene(p->fecha)) {
            suma += p->total();
            ++n;
        }
    return n == 0 ? 0.0 : suma / n;
}

double Store::costoVendidoMes() const
{
    const Tramo mes = mesDe(FechaHora::ahora());
    const auto& porId = _indice().productos.de(productos, _generacion);
    double suma = 0;
    for (const auto& p : pedidos) {
        if (!p->valido() || !mes.contiene(p->fecha))
            continue;
        for (const ItemPedido& it : p->items) {
            const Producto* prod = buscarPorId(porId, it.productoId);
            if (!prod)
                continue;
            // A pack line leaves cantidad × unidadesBulto units; counting one unit per pack would
            // overstate the profit of every pack sale.
            suma += prod->costo() * it.unidades();
        }
    }
    return suma;
}

double Store::gananciaBrutaMes() const { return ventasMes() - costoVendidoMes(); }

double Store::gastosMes() const
{
    const Tramo mes = mesDe(FechaHora::ahora());
    double suma = 0;
    for (const auto& g : gastos)
        if (mes.contiene(g->fecha))
            suma += g->monto;
    return suma;
}

// Worked out from its parts as "Finanzas" shows them, each to the cent, so the start screen's figure
// and that screen's never read a cent apart.
double Store::gananciaNetaMes() const
{
    const double bruta = alCentavo(alCentavo(ventasMes()) - alCentavo(costoVendidoMes()));
    const Tramo mes = mesDe(FechaHora::ahora());
    double gastado = 0;
    for (const auto& g : gastos)
        if (mes.contiene(g->fecha))
            gastado += alCentavo(g->monto);
    return alCentavo(bruta - alCentavo(gastado));
}

std::vector<double> Store::ventasPorDia(int n) const
{
    if (n <= 0)
        return {};
    std::vector<double> r(std::size_t(n), 0.0);
    // inicios[k] is the local midnight that starts the day k days back; inicios[-1] (kept apart) is
    // tomorrow's. Calendar days, so a 23- or 25-hour day still counts as one.
    const FechaHora::Campos c = FechaHora::ahora().campos();
    const std::int64_t manana = FechaHora::local(c.anio, c.mes, c.dia + 1).micros();
    std::vector<std::int64_t> inicios(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        inicios[std::size_t(k)] = FechaHora::local(c.anio, c.mes, c.dia - k).micros();
    const std::int64_t masViejo = inicios.back();
    for (const auto& p : pedidos) {
        if (!p->valido())
            continue;
        const std::int64_t t = p->fecha.micros();
        if (t >= manana || t < masViejo)
            continue;
        // inicios falls as k grows: the first k whose start is at or before t is the day of t.
        const auto it = std::lower_bound(inicios.begin(), inicios.end(), t, std::greater<std::int64_t>());
        const std::size_t d = std::size_t(it - inicios.begin());
        r[std::size_t(n) - 1 - d] += p->total();
    }
    return r;
}

std::vector<Store::VentaCategoria> Store::ventasPorCategoria() const
{
    const Tramo mes = mesDe(FechaHora::ahora());
    const auto& prodPorId = _indice().productos.de(productos, _generacion);
    const auto& catPorId = _indice().categorias.de(categorias, _generacion);
    std::vector<VentaCategoria> r;
    QHash<const Categoria*, std::size_t> posicion;
    for (const auto& p : pedidos) {
        if (!p->valido() || !mes.contiene(p->fecha))
            continue;
        for (const ItemPedido& it : p->items) {
            const Producto* prod = buscarPorId(prodPorId, it.productoId);
            if (!prod)
                continue;
            const auto cat = catPorId.constFind(prod->cat);
            if (cat == catPorId.cend())
                continue;
            auto pos = posicion.find(cat->get());
            if (pos == posicion.end()) {
                pos = posicion.insert(cat->get(), r.size());
                r.push_back({*cat, 0.0});
            }
            r[*pos].monto += it.importe();
        }
    }
    return r;
}

std::vector<Store::MasVendido> Store::masVendidos() const
{
    const Tramo mes = mesDe(FechaHora::ahora());
    struct Suma {
        QString id;
        double unidades = 0;
        double ingresos = 0;
    };
    std::vector<Suma> sumas; // first-seen order
    QHash<QString, std::size_t> posicion;
    for (const auto& p : pedidos) {
        if (!p->valido() || !mes.contiene(p->fecha))
            continue;
        for (const ItemPedido& it : p->items) {
            auto pos = posicion.find(it.productoId);
            if (pos == posicion.end()) {
                pos = posicion.insert(it.productoId, sumas.size());
                sumas.push_back({it.productoId, 0.0, 0.0});
            }
            Suma& s = sumas[*pos];
            // Units sold, so a pack line counts every unit in its packs.
            s.unidades += it.unidades();
            s.ingresos += it.importe();
        }
    }
    const auto& prodPorId = _indice().productos.de(productos, _generacion);
    std::vector<MasVendido> r;
    r.reserve(sumas.size());
    for (const Suma& s : sumas) {
        const auto prod = prodPorId.constFind(s.id);
        if (prod != prodPorId.cend())
            r.push_back({*prod, s.unidades, s.ingresos});
    }
    std::stable_sort(r.begin(), r.end(),
                     [](const MasVendido& a, const MasVendido& b) { return a.ingresos > b.ingresos; });
    return r;
}

std::vector<Store::ResultadoMes> Store::resultadoPorMes() const
{
    const FechaHora::Campos c = FechaHora::ahora().campos();
    std::vector<ResultadoMes> r;
    r.reserve(6);
    std::int64_t limites[7];
    for (int i = 0; i < 6; ++i) {
        r.push_back({FechaHora::local(c.anio, c.mes + i - 5, 1), 0.0, 0.0});
        limites[i] = r.back().mes.micros();
    }
    limites[6] = FechaHora::local(c.anio, c.mes + 1, 1).micros();
    auto casilla = [&](const FechaHora& f) -> int {
        const std::int64_t t = f.micros();
        if (t < limites[0] || t >= limites[6])
            return -1;
        int i = 5;
        while (t < limites[i])
            --i;
        return i;
    };
    for (const auto& p : pedidos) {
        if (!p->valido())
            continue;
        const int i = casilla(p->fecha);
        if (i >= 0)
            r[std::size_t(i)].ventas += p->total();
    }
    for (const auto& g : gastos) {
        const int i = casilla(g->fecha);
        if (i >= 0)
            r[std::size_t(i)].gastos += g->monto;
    }
    return r;
}

// --- Team ---------------------------------------------------------------------------------------------

Lista<Empleado> Store::vendedores() const
{
    Lista<Empleado> r;
    for (const auto& e : equipo)
        if (e->esVendedor())
            r.push_back(e);
    return r;
}

Lista<Pedido> Store::ventasDe(const QString& vendedorId, const FechaHora& fecha) const
{
    const Tramo mes = mesDe(fecha);
    Lista<Pedido> r;
    for (const auto& p : pedidos)
        if (p->valido() && p->vendedor == vendedorId && mes.contiene(p->fecha))
            r.push_back(p);
    return r;
}

Store::ResumenVendedor Store::resumenVendedor(const Empleado& empleado, const FechaHora& fecha) const
{
    const Tramo mes = mesDe(fecha);
    ResumenVendedor r;
    for (const auto& p : pedidos) {
        if (!p->valido() || p->vendedor != empleado.id || !mes.contiene(p->fecha))
            continue;
        const double sub = p->subtotal();
        ++r.pedidos;
        r.ventas += sub;
        // Each sale's commission is money owed in cents, so a month's is the sum of the sales' as each
        // would be shown.
        r.comision += alCentavo(sub * p->comisionPct / 100);
    }
    return r;
}

// --- Receivables and payables -------------------------------------------------------------------------

double Store::debeCliente(const Cliente& cliente) const
{
    double suma = 0;
    for (const auto& p : pedidos)
        if (p->valido() && p->clienteId == cliente.id)
            suma += p->pendiente();
    for (const auto& d : deudas)
        if (d->cliente == cliente.id)
            suma += d->pendiente();
    return std::max(0.0, suma - cliente.favor);
}

Lista<Pedido> Store::ordenesDe(const QString& clienteId) const
{
    Lista<Pedido> r;
    for (const auto& p : pedidos)
        if (p->clienteId == clienteId)
            r.push_back(p);
    return r;
}

Lista<Abono> Store::abonosDe(const QString& clienteId) const
{
    Lista<Abono> r;
    for (const auto& a : abonos)
        if (a->cliente == clienteId)
            r.push_back(a);
    return r;
}

Lista<Deuda> Store::deudasDe(const QString& clienteId) const
{
    Lista<Deuda> r;
    for (const auto& d : deudas)
        if (d->cliente == clienteId && !d->cobrada)
            r.push_back(d);
    // A debt without a due date sorts as if due on 1 January 9999.
    const std::int64_t sinFecha = FechaHora::local(9999, 1, 1).micros();
    auto clave = [sinFecha](const Deuda& d) { return d.vence ? d.vence->micros() : sinFecha; };
    std::stable_sort(r.begin(), r.end(), [&](const auto& a, const auto& b) { return clave(*a) < clave(*b); });
    return r;
}

double Store::porCobrar() const
{
    // Credit balances are not subtracted here: this is what is still pending, client by client.
    double suma = 0;
    for (const auto& p : pedidos)
        if (p->valido())
            suma += p->pendiente();
    for (const auto& d : deudas)
        suma += d->pendiente();
    return suma;
}

int Store::pedidosPendientes() const
{
    int n = 0;
    for (const auto& p : pedidos)
        if (p->estado == EstadoPedido::nuevo || p->estado == EstadoPedido::preparando
            || p->estado == EstadoPedido::enCamino)
            ++n;
    return n;
}

double Store::porPagar() const
{
    double suma = 0;
    for (const auto& c : compras)
        if (!c->pagada && c->estado != EstadoCompra::borrador)
            suma += c->total();
    return suma;
}

// --- Stock and inventory ------------------------------------------------------------------------------

Lista<Producto> Store::stockBajo() const
{
    Lista<Producto> r;
    for (const auto& p : productos)
        if (p->activo && p->stock <= p->min)
            r.push_back(p);
    auto proporcion = [](const Producto& p) { return p.stock / std::max(p.min, 1.0); };
    std::stable_sort(r.begin(), r.end(), [&](const auto& a, const auto& b) { return proporcion(*a) < proporcion(*b); });
    return r;
}

Lista<Producto> Store::enTransito() const
{
    Lista<Producto> r;
    for (const auto& p : productos)
        if (p->transito > 0)
            r.push_back(p);
    return r;
}

double Store::valorTransito() const
{
    double suma = 0;
    for (const auto& p : productos)
        suma += p->valorTransito();
    return suma;
}

double Store::valorInventario() const
{
    double suma = 0;
    for (const auto& p : productos)
        suma += p->valorInventario();
    return suma;
}

double Store::valorInventarioVenta() const
{
    double suma = 0;
    for (const auto& p : productos)
        suma += p->valorVenta();
    return suma;
}

int Store::notificacionesNuevas() const
{
    int n = 0;
    for (const auto& x : notificaciones)
        if (!x->leida)
            ++n;
    return n;
}
