#include "data/store.h"
#include "data/tasa_vigente.h"

#include <algorithm>
#include <cmath>

namespace {

bool despachado(const Pedido& p) { return p.estado == EstadoPedido::enCamino || p.estado == EstadoPedido::entregado; }

// The last number an order may have; the backend's numbering counts up to it as well.
constexpr std::int64_t ultimoNumeroDePedido = 999'999'999'999;

QString orden(const Pedido& p) { return QStringLiteral("Orden #") + QString::number(p.numero); }

// Amounts reach the operations from typed input; one that is not a number must not reach a record,
// where it would make the workspace file unwritable.
double finito(double x) { return std::isfinite(x) ? x : 0.0; }

// A cancelled or deleted order hands back what was paid on it to the client's other debts.
TiposRegistro tiposDeUnaDevolucion(double monto) { return monto > 0 ? Store::tiposDeUnPago : TiposRegistro(); }

} // namespace

std::shared_ptr<Pedido> Store::crearOrden(const Cliente& cliente, std::vector<ItemPedido> items, const QString& pago,
                                          const QString& nota, bool pagada, double envio, const QString& vendedorId)
{
    // One above the highest number the numbering can go on from: a number at the end of its range or
    // outside it (written by hand, or let through by an older backend) is not counted, so the next one is
    // always in the range and never overflows.
    std::int64_t numero = 1001;
    std::int64_t mayor = -1;
    for (const auto& p : pedidos)
        if (p->numero >= 0 && p->numero < ultimoNumeroDePedido)
            mayor = std::max(mayor, p->numero);
    if (mayor >= 0)
        numero = mayor + 1;
    const auto vendedor = empleado(vendedorId);
    auto p = std::make_shared<Pedido>(Pedido{
        .id = nuevoId(),
        .numero = numero,
        .clienteId = cliente.id,
        .cliente = cliente.nombre,
        .telefono = cliente.telefono,
        .direccion = cliente.direccion,
        .pago = pago,
        .nota = nota,
        .creadaPor = usuario,
        .fecha = FechaHora::ahora(),
        .items = std::move(items),
        .estado = EstadoPedido::nuevo,
        .envio = finito(envio),
        .abonado = 0,
        .pagada = pagada,
        .vendedor = vendedorId,
        .comisionPct = vendedor ? vendedor->comision : 0.0,
        .tasa = TasaVigente::actual > 0 ? TasaVigente::actual : 0.0,
    });
    pedidos.insert(pedidos.begin(), p);
    TiposRegistro tipos = TipoRegistro::pedidos;
    // Outside the demo, cloud sync tells the owner about a seller's sale.
    if (vendedor && esDemo) {
        notificarVenta(*vendedor, *p);
        tipos |= TipoRegistro::notificaciones;
    }
    notifyListeners(tipos);
    return p;
}

void Store::editarPedido(Pedido& pedido, std::vector<ItemPedido> items, const QString& pago, const QString& nota,
                         bool pagada, double envio)
{
    LoteCambios lote(*this);
    const bool fuera = despachado(pedido);
    const QString motivo = orden(pedido) + QStringLiteral(" editada");
    if (fuera)
        _devolverStock(pedido, motivo);
    pedido.items = std::move(items);
    pedido.envio = finito(envio);
    pedido.pago = pago;
    pedido.nota = nota;
    pedido.pagada = pagada;
    if (fuera)
        for (const ItemPedido& linea : pedido.items)
            if (const auto prod = producto(linea.productoId))
                registrarMovimiento(*prod, TipoMovimiento::salida, motivo, linea.talla, linea.unidades());
    if (!pedido.pagada && pedido.abonado > pedido.total()) {
        const double sobrante = pedido.abonado - pedido.total();
        pedido.abonado = 0;
        pedido.pagada = true;
        if (const auto c = cliente(pedido.clienteId))
            _aplicarPago(*c, sobrante);
        notifyListeners(tiposDeUnPago);
    }
    notifyListeners(TipoRegistro::pedidos);
}

void Store::avanzarPedido(Pedido& pedido)
{
    LoteCambios lote(*this);
    switch (pedido.estado) {
    case EstadoPedido::nuevo:
        pedido.estado = EstadoPedido::preparando;
        break;
    case EstadoPedido::preparando: {
        const QString motivo = orden(pedido);
        for (const ItemPedido& linea : pedido.items)
            if (const auto prod = producto(linea.productoId))
                registrarMovimiento(*prod, TipoMovimiento::salida, motivo, linea.talla, linea.unidades());
        pedido.estado = EstadoPedido::enCamino;
        break;
    }
    case EstadoPedido::enCamino:
        pedido.estado = EstadoPedido::entregado;
        break;
    case EstadoPedido::entregado:
    case EstadoPedido::cancelado:
        break;
    }
    notifyListeners(TipoRegistro::pedidos);
}

void Store::cancelarPedido(Pedido& pedido)
{
    LoteCambios lote(*this);
    if (despachado(pedido))
        _devolverStock(pedido, orden(pedido) + QStringLiteral(" cancelada"));
    const double devolver = pedido.pagada ? 0.0 : pedido.abonado;
    pedido.abonado = 0;
    pedido.estado = EstadoPedido::cancelado;
    _devolverAbonado(pedido, devolver);
    notifyListeners(TipoRegistro::pedidos | tiposDeUnaDevolucion(devolver));
}

void Store::eliminarPedido(Pedido& pedido)
{
    // The list may hold the last reference; keep the order alive until the operation ends.
    std::shared_ptr<Pedido> guarda;
    const auto it = std::find_if(pedidos.begin(), pedidos.end(), [&](const auto& p) { return p.get() == &pedido; });
    if (it != pedidos.end())
        guarda = *it;
    LoteCambios lote(*this);

    if (despachado(pedido))
        _devolverStock(pedido, orden(pedido) + QStringLiteral(" eliminada"));
    const double devolver = pedido.pagada ? 0.0 : pedido.abonado;
    std::erase_if(pedidos, [&](const auto& p) { return p.get() == &pedido; });
    _devolverAbonado(pedido, devolver);
    const QString id = pedido.id;
    std::erase_if(notificaciones, [&](const auto& n) { return n->pedido && *n->pedido == id; });
    notifyListeners(TipoRegistro::pedidos | TipoRegistro::notificaciones | tiposDeUnaDevolucion(devolver));
}

void Store::_devolverStock(const Pedido& pedido, const QString& motivo)
{
    for (const ItemPedido& linea : pedido.items)
        if (const auto prod = producto(linea.productoId))
            registrarMovimiento(*prod, TipoMovimiento::entrada, motivo, linea.talla, linea.unidades());
}

void Store::registrarMovimiento(Producto& producto, TipoMovimiento tipo, const QString& motivo, const QString& talla,
                                double cantidad)
{
    cantidad = finito(cantidad);
    const auto regla = [&](double v) {
        switch (tipo) {
        case TipoMovimiento::entrada:
            return v + cantidad;
        case TipoMovimiento::salida: {
            const double r = v - cantidad;
            return r > 0 ? r : 0.0;
        }
        case TipoMovimiento::ajuste:
            break;
        }
        return cantidad;
    };
    if (double* enTalla = producto.tieneTallas() ? producto.tallas.buscar(talla) : nullptr) {
        *enTalla = regla(*enTalla);
        producto.stock = producto.tallas.suma();
    } else {
        // Also for a size the product does not have: its sizes stay as they were.
        producto.stock = regla(producto.stock);
    }
    movimientos.insert(movimientos.begin(), std::make_shared<Movimiento>(Movimiento{
                                                .productoId = producto.id,
                                                .talla = producto.tieneTallas() ? talla : QString(),
                                                .tipo = tipo,
                                                .cantidad = cantidad,
                                                .motivo = motivo,
                                                .usuario = usuario,
                                                .fecha = FechaHora::ahora(),
                                            }));
    notifyListeners(TipoRegistro::movimientos | TipoRegistro::productos);
}

void Store::recibirCompra(Compra& compra)
{
    if (compra.estado == EstadoCompra::recibida)
        return;
    LoteCambios lote(*this);
    const QString motivo = QStringLiteral("Compra ") + compra.numero;
    for (const ItemCompra& linea : compra.items) {
        const auto prod = producto(linea.productoId);
        if (!prod)
            continue;
        // A line without a cost (a bolívar product bought while no rate was known), or a bolívar product
        // received while no rate is known, keeps the cost the product had: 0 would be no cost at all.
        if (linea.costo > 0)
            if (const auto base = prod->_base(linea.costo))
                prod->costoBase = *base;
        registrarMovimiento(*prod, TipoMovimiento::entrada, motivo, linea.talla, linea.cantidad);
    }
    compra.estado = EstadoCompra::recibida;
    notifyListeners(TipoRegistro::compras | TipoRegistro::productos);
}

void Store::recibirTransito(Producto& producto, const QString& talla, double cantidad)
{
    const double q = std::min(finito(cantidad), producto.transito);
    if (!(q > 0))
        return;
    producto.transito -= q;
    registrarMovimiento(producto, TipoMovimiento::entrada, QStringLiteral("Llegó mercancía en tránsito"), talla, q);
}
