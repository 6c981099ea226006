/*
 * Turns orders and the Store into filtered lists, counts, button flags and finished Spanish texts,
 * reading both and changing neither. A Filtro passes through conEstado or alternarPorCobrar, which
 * return an altered copy, and then reaches filtrar, which puts the orders to califica one by one.
 * A single test of what is still owed, porCobrar, feeds the filter, the chip counts and the row's
 * warning, so the three agree. The cancel and delete wordings share a second test, despachada, for
 * whether goods return to the stock.
 */
#include "screens/pedidos/pedidos_logica.h"

#include "data/store.h"
#include "moneda/tasa.h"

#include <cmath>

namespace pedidos {

bool porCobrar(const Pedido& p) { return !p.pagada && p.estado != EstadoPedido::cancelado; }

Filtro conEstado(Filtro f, std::optional<EstadoPedido> estado)
{
    f.estado = estado;
    // The switch must go off here, since chipSeleccionado shows no state chip selected while it is
    // on. The search text stays in the copy.
    f.porCobrar = false;
    return f;
}

Filtro alternarPorCobrar(Filtro f)
{
    f.porCobrar = !f.porCobrar;
    // Cleared whichever way the switch flips, so turning it off lands on "Todas" and not on the
    // state chosen before.
    f.estado.reset();
    return f;
}

bool chipSeleccionado(const Filtro& f, std::optional<EstadoPedido> estado)
{
    // For "Todas" both optionals are empty and compare equal. The search text plays no part.
    return !f.porCobrar && f.estado == estado;
}

bool califica(const Pedido& p, const Filtro& f, const QString& textoMinusculas)
{
    if (f.estado && p.estado != *f.estado)
        return false;
    if (f.porCobrar && !porCobrar(p))
        return false;
    if (textoMinusculas.isEmpty())
        return true;
    // The caller must pass the search already in lower case, because only the name is lowered
    // here. The number matches on any run of its digits: "00" finds order 1005.
    return p.cliente.toLower().contains(textoMinusculas) || QString::number(p.numero).contains(textoMinusculas);
}

Lista<Pedido> filtrar(const Store& store, const Filtro& f, int limite)
{
    Lista<Pedido> r;
    const QString texto = f.texto.toLower();
    for (const auto& p : store.pedidos) {
        // Tested before the order is looked at, so a limit of 0 or less gives an empty list and
        // the scan stops once the list is full.
        if (int(r.size()) >= limite)
            break;
        if (califica(*p, f, texto))
            r.push_back(p);
    }
    return r;
}

Conteos conteos(const Store& store)
{
    Conteos c;
    for (const auto& p : store.pedidos) {
        ++c.todas;
        // The index is the enum's own value, not the place in kEstados, so the values must stay
        // within 0 to 4, the size of the array.
        ++c.porEstado[std::size_t(p->estado)];
        // Counted on top of the state: a delivered, unpaid order adds to todas, to its state and
        // here, so the chips' counts can sum to more than todas.
        if (porCobrar(*p))
            ++c.porCobrar;
    }
    return c;
}

QString textoChip(const QString& etiqueta, int n) { return etiqueta + QStringLiteral("  ") + QString::number(n); }

QString subtituloPedidos(const Store& store)
{
    return QString::number(store.pedidosPendientes()) + QStringLiteral(" por despachar · ")
         + fmtMoney(store.porCobrar()) + QStringLiteral(" por cobrar");
}

std::optional<QString> bolivaresDe(const Tasa& tasa, double usd, double tasaPedido)
{
    // A stored rate that is zero, negative, infinite or not a number counts as none, and today's
    // is used. With a stored rate of 36.5, 10 dollars become 365 bolívars whatever today's rate
    // is.
    const std::optional<double> usada = std::isfinite(tasaPedido) && tasaPedido > 0 ? std::optional<double>(tasaPedido)
                                                                                    : tasa.valor();
    if (!usada || !tasa.verBolivares)
        return std::nullopt;
    return fmtBs(usd * *usada);
}

TextosFila textosFila(const Pedido& p, bool resumida, bool compacto, const Tasa& tasa)
{
    TextosFila t;
    t.nombre = p.cliente;
    t.linea = QStringLiteral("#") + QString::number(p.numero) + QStringLiteral(" · ") + haceCuanto(p.fecha);
    if (!resumida)
        t.linea += QStringLiteral(" · ") + p.pago;
    // The full amount, with nothing taken off for abonado: an order of 30 with 10 already paid
    // still shows 30. The bolívars convert this same figure.
    const double total = p.subtotal() + p.envio;
    t.total = fmtMoney(total);
    t.bolivares = bolivaresDe(tasa, total, p.tasa);
    t.estado = etiqueta(p.estado);
    const bool debe = porCobrar(p);
    t.pills = !compacto && !resumida;
    t.pillPorCobrar = t.pills && debe;
    // The exact opposite of the condition for pills, so the state appears either as a pill or
    // under the amount, never in both places.
    if (compacto || resumida) {
        t.estadoBajo = t.estado + (debe ? QStringLiteral(" · por cobrar") : QString());
        t.bajoEnAviso = debe;
    }
    return t;
}

std::optional<QString> textoPaso(EstadoPedido estado)
{
    switch (estado) {
    case EstadoPedido::nuevo:
        return QStringLiteral("Empezar a preparar");
    case EstadoPedido::preparando:
        return QStringLiteral("Despachar");
    case EstadoPedido::enCamino:
        return QStringLiteral("Marcar entregada");
    case EstadoPedido::entregado:
    case EstadoPedido::cancelado:
        break;
    }
    return std::nullopt;
}

Acciones acciones(const Pedido& p, bool dueno)
{
    Acciones a;
    const bool cancelada = p.estado == EstadoPedido::cancelado;
    a.nota = !cancelada;
    // Without dueno the note is all that can be offered, and a cancelled order offers nothing.
    if (!dueno)
        return a;
    a.editar = !cancelada;
    a.cobrar = !p.pagada && !cancelada;
    a.paso = textoPaso(p.estado);
    a.menu = true;
    // A delivered order can no longer be cancelled from the menu, though it can still be deleted.
    a.menuCancelar = p.estado != EstadoPedido::entregado && !cancelada;
    a.menuEliminar = true;
    return a;
}

QString tituloOrden(const Pedido& p) { return QStringLiteral("Orden #") + QString::number(p.numero); }

QString toastAvance(const Pedido& p) { return tituloOrden(p) + QStringLiteral(": ") + etiqueta(p.estado); }

Detalle detalle(const Store& store, const Pedido& p, bool verBolivares)
{
    Detalle d;
    d.estado = etiqueta(p.estado);
    d.cobrada = p.pagada;
    if (p.estado != EstadoPedido::cancelado)
        d.pago = p.pagada ? QStringLiteral("Cobrada") : QStringLiteral("Por cobrar");
    d.fecha = fmtFecha(p.fecha) + QStringLiteral(" · ") + fmtHora(p.fecha);
    // Adds to both lists at once, which keeps an icon and its text at the same index; adding to
    // one alone would shift every later pair.
    auto info = [&d](const char* icono, const QString& texto) {
        d.iconosInfo << QString::fromLatin1(icono);
        d.lineasInfo << texto;
    };
    info("person", p.cliente);
    if (!p.telefono.isEmpty())
        info("phone", p.telefono);
    if (!p.direccion.isEmpty())
        info("place", p.direccion);
    info("payments", p.pago);
    if (!p.nota.isEmpty())
        info("sticky_note_2", p.nota);
    if (!p.creadaPor.isEmpty())
        info("badge", QStringLiteral("Creada por ") + p.creadaPor);
    for (const ItemPedido& it : p.items) {
        const auto producto = store.producto(it.productoId);
        d.lineas.push_back({cantidadItem(it, producto.get()) + QStringLiteral("×"), descripcionItem(it, producto.get()),
                            fmtMoney(alCentavo(it.importe()))});
    }
    if (p.envio > 0)
        d.envio = fmtMoney(p.envio);
    d.total = fmtMoney(p.subtotal() + p.envio);
    const double pendiente = p.pendiente();
    if (p.abonado > 0 && pendiente > 0)
        d.abonado = QStringLiteral("Abonado ") + fmtMoney(p.abonado) + QStringLiteral(" · resta ")
                  + fmtMoney(pendiente);
    // Uses the order's own rate only: without one the line is left out, where bolivaresDe would
    // fall back to today's.
    if (p.tasa > 0 && verBolivares)
        d.tasaVenta = QStringLiteral("Tasa del día de la venta: ") + fmtBs(p.tasa) + QStringLiteral(" por dólar");
    return d;
}

namespace {
bool despachada(const Pedido& p) { return p.estado == EstadoPedido::enCamino || p.estado == EstadoPedido::entregado; }
} // namespace

QString textoCancelar(const Pedido& p)
{
    const QString n = QString::number(p.numero);
    if (despachada(p))
        return QStringLiteral("¿Cancelar la orden #") + n + QStringLiteral("? La mercancía vuelve al inventario.");
    return QStringLiteral("¿Seguro que quieres cancelar la orden #") + n + QStringLiteral("?");
}

QString tituloEliminar(const Pedido& p) { return QStringLiteral("Eliminar orden #") + QString::number(p.numero); }

QString textoEliminar(const Pedido& p)
{
    // Each effect is tested on its own, so from none to three are joined. A new order, paid in
    // full with nothing pending, reads just "Se borra para siempre."
    QStringList efectos;
    if (despachada(p))
        efectos << QStringLiteral("los productos vuelven al inventario");
    if (p.pendiente() > 0)
        efectos << QStringLiteral("deja de contar en lo que debe ") + p.cliente;
    if (p.abonado > 0 && !p.pagada)
        efectos << QStringLiteral("lo abonado (") + fmtMoney(p.abonado) + QStringLiteral(") pasa a su saldo");
    QString t = QStringLiteral("Se borra para siempre");
    if (!efectos.isEmpty())
        t += QStringLiteral(": ") + efectos.join(QStringLiteral(", "));
    return t + u'.';
}

QString textoYaNoEsta(const Pedido& p)
{
    return QStringLiteral("La orden #") + QString::number(p.numero) + QStringLiteral(" ya no está en la lista.");
}

} // namespace pedidos
