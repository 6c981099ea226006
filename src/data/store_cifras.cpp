// Sales, profit, team, receivable, stock and inventory figures of the Store.
//
// Screens call these on every rebuild, and a shop's order list only grows. The figures the home screen
// and the sidebar ask for are worked out together in one pass and kept (data/cifras_pedidos.h); every
// other query is one pass over the lists it reads. The calendar boundaries are worked out once per
// pass as instants (a local conversion per order would dominate), and products and categories are found
// through a small index kept for the generation (data/indice_por_id.h), never by a search per line.

#include "data/cifras_pedidos.h"
#include "data/indice_por_id.h"
#include "data/formato.h"
#include "data/store.h"
#include "data/tasa_vigente.h"

#include <QHash>

#include <algorithm>
#include <bit>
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

// inicios[k] is the local midnight that starts the day k days back from `hoy`, falling as k grows;
// calendar days, so a 23- or 25-hour day still counts as one.
std::vector<std::int64_t> iniciosDeDias(const FechaHora::Campos& hoy, int n)
{
    std::vector<std::int64_t> inicios(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        inicios[std::size_t(k)] = FechaHora::local(hoy.anio, hoy.mes, hoy.dia - k).micros();
    return inicios;
}

// The day of `t` among `inicios` (iniciosDeDias): the first k whose start is at or before it.
std::size_t diaAtras(const std::vector<std::int64_t>& inicios, std::int64_t t)
{
    return std::size_t(std::lower_bound(inicios.begin(), inicios.end(), t, std::greater<std::int64_t>())
                       - inicios.begin());
}

// How many orders ahead a pass asks for the fields it reads.
constexpr std::size_t distanciaAdelanto = 16;

} // namespace

Store::IndicePorId& Store::_indice() const
{
    if (!_indicePorId)
        _indicePorId = std::make_unique<IndicePorId>();
    return *_indicePorId;
}

const Store::CifrasPedidos& Store::_cifras() const
{
    using Huella = CifrasPedidos::Huella;
    const CifrasPedidos::Origen origen{.generacion = _generacion,
                                       .pedidos = Huella::de(pedidos),
                                       .productos = Huella::de(productos),
                                       .categorias = Huella::de(categorias),
                                       .tasa = std::bit_cast<std::uint64_t>(TasaVigente::actual)};
    const FechaHora ahora = FechaHora::ahora();
    if (_cifrasPedidos && _cifrasPedidos->vigentePara(origen, ahora.micros()))
        return *_cifrasPedidos;

    auto c = std::make_unique<CifrasPedidos>();
    c->origen = origen;
    const Tramo hoy = diaDe(ahora);
    const Tramo mes = mesDe(ahora);
    c->hoyDesde = hoy.desde;
    c->hoyHasta = hoy.hasta;
    const auto& prodPorId = _indice().productos.de(productos, _generacion);
    const auto& catPorId = _indice().categorias.de(categorias, _generacion);

    const std::vector<std::int64_t> inicios = iniciosDeDias(ahora.aLocal().campos(), CifrasPedidos::diasGuardados);
    const std::int64_t masViejo = inicios.back();
    c->porDia.assign(inicios.size(), 0.0);

    QHash<const Categoria*, std::size_t> posicionCategoria;
    struct Suma {
        QString id;
        double unidades = 0;
        double ingresos = 0;
    };
    std::vector<Suma> sumas; // first-seen order
    QHash<QString, std::size_t> posicionProducto;

    const std::size_t nPedidos = pedidos.size();
    for (std::size_t i = 0; i < nPedidos; ++i) {
        // The orders lie all over the heap and each costs a cache miss or two: asking for the fields of
        // one a little further on while this one is read keeps several misses under way at once.
        if (i + distanciaAdelanto < nPedidos) {
            const Pedido* siguiente = pedidos[i + distanciaAdelanto].get();
            __builtin_prefetch(&siguiente->fecha);
            __builtin_prefetch(&siguiente->pagada);
        }
        const auto& p = pedidos[i];
        const EstadoPedido estado = p->estado;
        if (estado == EstadoPedido::nuevo)
            c->nuevos.push_back(p);
        if (estado == EstadoPedido::nuevo || estado == EstadoPedido::preparando || estado == EstadoPedido::enCamino)
            ++c->pendientes;
        if (!p->valido())
            continue;
        c->porCobrarPedidos += p->pendiente();
        const std::int64_t t = p->fecha.micros();
        const bool enMes = mes.contiene(p->fecha);
        const bool enHoy = hoy.contiene(p->fecha);
        const bool enSerie = t < hoy.hasta && t >= masViejo;
        if (p->pagada && !enMes && !enSerie)
            continue;
        const double total = p->total();
        if (!p->pagada)
            c->sinCobrar.push_back({t, total});
        if (enHoy) {
            c->ventasHoy += total;
            ++c->pedidosHoy;
        }
        if (enSerie)
            c->porDia[diaAtras(inicios, t)] += total;
        if (!enMes)
            continue;
        c->ventasMes += total;
        ++c->pedidosMes;
        for (const ItemPedido& it : p->items) {
            auto pos = posicionProducto.find(it.productoId);
            if (pos == posicionProducto.end()) {
                pos = posicionProducto.insert(it.productoId, sumas.size());
                sumas.push_back({it.productoId, 0.0, 0.0});
            }
            Suma& suma = sumas[*pos];
            // Units sold, so a pack line counts every unit in its packs.
            suma.unidades += it.unidades();
            suma.ingresos += it.importe();

            const Producto* prod = buscarPorId(prodPorId, it.productoId);
            if (!prod)
                continue;
            // A pack line leaves cantidad × unidadesBulto units; counting one unit per pack would
            // overstate the profit of every pack sale.
            c->costoVendidoMes += prod->costo() * it.unidades();
            const auto cat = catPorId.constFind(prod->cat);
            if (cat == catPorId.cend())
                continue;
            auto posCat = posicionCategoria.find(cat->get());
            if (posCat == posicionCategoria.end()) {
                posCat = posicionCategoria.insert(cat->get(), c->porCategoria.size());
                c->porCategoria.push_back({*cat, 0.0});
            }
            c->porCategoria[*posCat].monto += it.importe();
        }
    }

    c->masVendidos.reserve(sumas.size());
    for (const Suma& suma : sumas) {
        const auto prod = prodPorId.constFind(suma.id);
        if (prod != prodPorId.cend())
            c->masVendidos.push_back({*prod, suma.unidades, suma.ingresos});
    }
    std::stable_sort(c->masVendidos.begin(), c->masVendidos.end(),
                     [](const MasVendido& a, const MasVendido& b) { return a.ingresos > b.ingresos; });
    _cifrasPedidos = std::move(c);
    return *_cifrasPedidos;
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

double Store::ventasMes() const { return _cifras().ventasMes; }

int Store::pedidosHoy() const { return _cifras().pedidosHoy; }

double Store::ventasHoy() const { return _cifras().ventasHoy; }

double Store::ticketPromedio() const
{
    const CifrasPedidos& c = _cifras();
    return c.pedidosMes == 0 ? 0.0 : c.ventasMes / c.pedidosMes;
}

double Store::costoVendidoMes() const { return _cifras().costoVendidoMes; }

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
    if (n > CifrasPedidos::diasGuardados)
        return _ventasPorDiaRecorriendo(n);
    const CifrasPedidos& c = _cifras();
    return std::vector<double>(c.porDia.rend() - n, c.porDia.rend());
}

std::vector<double> Store::_ventasPorDiaRecorriendo(int n) const
{
    std::vector<double> r(std::size_t(n), 0.0);
    const FechaHora::Campos c = FechaHora::ahora().campos();
    const std::int64_t manana = FechaHora::local(c.anio, c.mes, c.dia + 1).micros();
    const std::vector<std::int64_t> inicios = iniciosDeDias(c, n);
    const std::int64_t masViejo = inicios.back();
    for (const auto& p : pedidos) {
        if (!p->valido())
            continue;
        const std::int64_t t = p->fecha.micros();
        if (t >= manana || t < masViejo)
            continue;
        r[std::size_t(n) - 1 - diaAtras(inicios, t)] += p->total();
    }
    return r;
}

std::vector<Store::VentaCategoria> Store::ventasPorCategoria() const { return _cifras().porCategoria; }

std::vector<Store::MasVendido> Store::masVendidos() const { return _cifras().masVendidos; }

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
    // Credit balances are not subtracted here: this is what is still pending, client by client. The
    // debts follow the orders, as they always have, so the sum comes out the same to the last bit.
    double suma = _cifras().porCobrarPedidos;
    for (const auto& d : deudas)
        suma += d->pendiente();
    return suma;
}

int Store::pedidosPendientes() const { return _cifras().pendientes; }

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
