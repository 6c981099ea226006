/*
 * Turns a client and the Store's records about him into finished texts, tones and action lists
 * that a screen can show as they are. The functions keep no state: each reads its arguments and
 * returns a new value, so a result goes stale when the Store changes and has to be asked for
 * again. cajaSaldo works out the debt itself, while acciones and preguntaCobrarTodo take it as a
 * parameter and rely on the caller for a current figure.
 */
#include "screens/clientes/clientes_detalle_logica.h"

#include "data/store.h"
#include "moneda/tasa.h"

#include <algorithm>
#include <cmath>

namespace clientes {

std::vector<LineaContacto> lineasContacto(const Store& store, const Cliente& c, bool dueno)
{
    std::vector<LineaContacto> r;
    // The seller's line needs both an employee the Store finds under that id and a non-empty name;
    // failing either, the sheet starts with the contact data.
    if (dueno)
        if (const auto e = store.empleado(c.vendedor); e && !e->nombre.isEmpty())
            r.push_back({QStringLiteral("badge"), QStringLiteral("Lo atiende ") + e->nombre});
    // The table points at the client's own strings, so a text is copied only when it makes a line.
    // The order here is the order on screen.
    const std::pair<const char*, const QString*> campos[] = {
        {"phone", &c.telefono}, {"place", &c.direccion},     {"alternate_email", &c.email},
        {"badge", &c.rif},      {"sticky_note_2", &c.notas},
    };
    for (const auto& [icono, texto] : campos)
        if (!texto->isEmpty())
            r.push_back({QString::fromLatin1(icono), *texto});
    return r;
}

// Anything nearer to zero than half a cent becomes a plain 0.0, so -0.003 cannot print with a
// minus; -0.02 goes through unchanged.
QString dineroSinSigno(double monto) { return fmtMoney(std::fabs(monto) < 0.005 ? 0.0 : monto); }

CajaSaldo cajaSaldo(const Store& store, const Cliente& c)
{
    CajaSaldo r;
    r.debe = store.debeCliente(c);
    // Debt is tested first, so a client with both debt and credit gets the debt box and his credit
    // is only named among the parts. With neither, `tipo` stays `ninguna` and both texts stay
    // empty.
    if (r.debe > 0) {
        r.tipo = CajaSaldo::Tipo::debe;
        r.titulo = QStringLiteral("Debe ") + fmtMoney(r.debe);
        int ordenes = 0;
        // Only valid orders with something still to pay are counted, so the number explains the
        // debt and is not his order total.
        for (const auto& p : store.ordenesDe(c.id))
            if (p->valido() && p->pendiente() > 0)
                ++ordenes;
        const std::size_t deudas = store.deudasDe(c.id).size();
        QStringList partes;
        if (ordenes > 0)
            partes << QString::number(ordenes) + (ordenes == 1 ? QStringLiteral(" orden") : QStringLiteral(" órdenes"));
        if (deudas > 0)
            partes << QString::number(deudas) + (deudas == 1 ? QStringLiteral(" deuda") : QStringLiteral(" deudas"));
        if (c.favor > 0)
            partes << QStringLiteral("saldo a favor ") + fmtMoney(c.favor);
        r.partes = partes.join(QStringLiteral(" · "));
    } else if (c.favor > 0) {
        r.tipo = CajaSaldo::Tipo::favor;
        r.titulo = QStringLiteral("Tiene ") + fmtMoney(c.favor)
                 + QStringLiteral(" a favor: se usa en lo próximo que deba.");
    }
    return r;
}

// `dias` alone picks the sentence: -3 gives "Venció hace 3 días", -1 the singular, 0 today and 1
// tomorrow. The date itself is read only from 2 days on.
QString textoVence(std::optional<std::int64_t> dias, const std::optional<FechaHora>& vence)
{
    if (!dias)
        return QStringLiteral("Sin fecha de vencimiento");
    const std::int64_t d = *dias;
    if (d < 0)
        return QStringLiteral("Venció hace ") + QString::number(-d)
             + (d == -1 ? QStringLiteral(" día") : QStringLiteral(" días"));
    if (d == 0)
        return QStringLiteral("Vence hoy");
    if (d == 1)
        return QStringLiteral("Vence mañana");
    return QStringLiteral("Vence el ") + (vence ? fmtFecha(*vence) : QString());
}

FilaDeuda filaDeuda(const Deuda& deuda)
{
    FilaDeuda r;
    r.motivo = deuda.motivo;
    const std::optional<std::int64_t> dias = deuda.diasParaVencer();
    r.vence = textoVence(dias, deuda.vence);
    // Overdue and due today share the danger tone, tomorrow warns, and a later date or none stays
    // neutral. `bordePeligro` on the next line uses the same limit, so change both together.
    r.tonoVence = !dias ? Tono::neutro : *dias <= 0 ? Tono::peligro : *dias == 1 ? Tono::aviso : Tono::neutro;
    r.bordePeligro = dias && *dias <= 0;
    if (deuda.abonado > 0)
        r.abonado = QStringLiteral("Abonado ") + fmtMoney(deuda.abonado) + QStringLiteral(" · resta ")
                  + fmtMoney(deuda.pendiente());
    r.dolares = deuda.monto();
    // A debt kept in bolívares leads with that amount and puts its dollar value below; a dollar
    // debt leaves `debajo` empty.
    if (deuda.enBolivares()) {
        r.monto = fmtBs(deuda.montoBase);
        r.debajo = fmtMoney(r.dolares);
    } else {
        r.monto = fmtMoney(r.dolares);
    }
    return r;
}

FilaMovimiento filaMovimiento(const MovimientoCuenta& m)
{
    FilaMovimiento r;
    // A line with no payment, even one of zero, counts as "Salida".
    r.ingreso = m.pago > 0;
    const QString tipo = r.ingreso ? QStringLiteral("Ingreso") : QStringLiteral("Salida");
    r.concepto = m.concepto;
    r.linea = tipo + QStringLiteral(" · ") + fmtFecha(FechaHora::desdeQDateTime(m.fecha));
    if (!m.detalle.isEmpty())
        r.linea += QStringLiteral(" · ") + m.detalle;
    r.monto = (r.ingreso ? QStringLiteral("+") : QString(QChar(0x2212))) + fmtMoney(m.monto());
    // The limit lets rounding residue pass as settled: -0.003 reads "Saldo $0,00", while -2 reads
    // "A favor $2,00", its sign replaced by the words.
    r.saldo = m.saldo >= -0.004 ? QStringLiteral("Saldo ") + dineroSinSigno(m.saldo)
                                : QStringLiteral("A favor ") + fmtMoney(std::fabs(m.saldo));
    return r;
}

std::vector<MovimientoCuenta> ultimosMovimientos(const std::vector<MovimientoCuenta>& lineas)
{
    // The input runs oldest to newest, so reading from the back gives the newest first. The
    // minimum keeps the end iterator in range: 3 lines give 3, 20 give the last 8.
    const std::size_t n = std::min<std::size_t>(lineas.size(), movimientosVisibles);
    return std::vector<MovimientoCuenta>(lineas.rbegin(), lineas.rbegin() + std::ptrdiff_t(n));
}

QString tituloHistorial(std::size_t lineas)
{
    return QStringLiteral("Historial de cuenta (") + QString::number(lineas) + u')';
}

QString notaHistorial(std::size_t lineas)
{
    // Uses the same limit as ultimosMovimientos: 8 lines need no note, 9 do.
    if (lineas <= std::size_t(movimientosVisibles))
        return {};
    return QStringLiteral("Los ") + QString::number(lineas)
         + QStringLiteral(" movimientos están en el estado de cuenta.");
}

QString tituloOrdenes(std::size_t ordenes) { return QStringLiteral("Órdenes (") + QString::number(ordenes) + u')'; }

std::vector<Accion> acciones(const Store& store, double debe, bool dueno)
{
    // The seller's list is fixed and ignores both the debt and the Store; `nuevaVenta` appears
    // only here.
    if (!dueno)
        return {Accion::nuevaVenta, Accion::editar};
    std::vector<Accion> r;
    if (debe > 0)
        r.push_back(Accion::registrarAbono);
    r.push_back(Accion::deuda);
    r.push_back(Accion::nuevaOrden);
    r.push_back(Accion::editar);
    // Without sellers there is nobody to hand the client to, so the action is left out.
    if (!store.vendedores().empty())
        r.push_back(Accion::cambiarVendedor);
    r.push_back(Accion::eliminar);
    return r;
}

QString preguntaCobrarTodo(const Cliente& c, double debe)
{
    return u'¿' + c.nombre + QStringLiteral(" pagó los ") + fmtMoney(debe)
         + QStringLiteral(" que debe? Todo queda cobrado.");
}

QString preguntaEliminar(const Store& store, const Cliente& c)
{
    // Every order that ordenesDe returns counts here, paid or not, unlike in cajaSaldo. The
    // function only words the question and removes nothing.
    const std::size_t n = store.ordenesDe(c.id).size();
    if (n == 0)
        return QStringLiteral("¿Eliminar a ") + c.nombre + u'?';
    return QStringLiteral("¿Eliminar a ") + c.nombre + QStringLiteral("? Sus ") + QString::number(n)
         + QStringLiteral(" órdenes se conservan en el historial.");
}

} // namespace clientes
