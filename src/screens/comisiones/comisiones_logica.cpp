/*
 * Computes what the commissions screen shows for one month and decides which typed percentages are
 * accepted. contenido() takes each seller's figures from the Store, sorts the rows, adds them up
 * and then writes their texts. Months are handled as the local first day, which the month helpers
 * return. leerComision() and motivoComision() share one reading rule, so that a refusal and its
 * reason agree.
 */
#include "screens/comisiones/comisiones_logica.h"

#include "data/formato.h"
#include "data/store.h"
#include "widgets/numero_logica.h"

#include <algorithm>
#include <cmath>

namespace comisiones {

FechaHora inicioMes(const FechaHora& fecha)
{
    // Converted to local time before the year and month are taken: 03:00 UTC on 1 April is still
    // 31 March at UTC-4 and belongs to March.
    const FechaHora l = fecha.aLocal();
    return FechaHora::local(l.anio(), l.mes(), 1);
}

FechaHora mesAnterior(const FechaHora& mes)
{
    const FechaHora l = mes.aLocal();
    // January passes month 0, which FechaHora::local() has to carry into December of the year
    // before.
    return FechaHora::local(l.anio(), l.mes() - 1, 1);
}

FechaHora mesSiguiente(const FechaHora& mes)
{
    const FechaHora l = mes.aLocal();
    // December passes month 13, to be carried into January of the next year.
    return FechaHora::local(l.anio(), l.mes() + 1, 1);
}

QString etiquetaMes(const FechaHora& mes)
{
    return fmtMes(mes).toUpper() + u' ' + QString::number(mes.aLocal().anio());
}

bool esMesActual(const FechaHora& mes, const FechaHora& ahora) { return mes.mismoMesLocal(ahora); }

namespace {

QString primeraPalabra(const QString& nombre)
{
    // Empty parts are skipped, so "  Ana Paz" gives "Ana"; a name of spaces alone gives an empty
    // text.
    const QStringList partes = nombre.split(u' ', Qt::SkipEmptyParts);
    return partes.isEmpty() ? QString() : partes.first();
}

} // namespace

QString textoPorcentaje(double pct) { return fmtNum(pct) + u'%'; }

Contenido contenido(const Store& store, const FechaHora& mes, const FechaHora& ahora)
{
    // The steps depend on each other: the best seller is read from the first row after sorting,
    // and each row's progress needs the maximum of them all.
    Contenido c;
    for (const auto& v : store.vendedores()) {
        Fila f;
        f.vendedor = v;
        // Orders without a seller count for nobody, also not for a member saved without an id.
        if (!v->id.isEmpty()) {
            const Store::ResumenVendedor r = store.resumenVendedor(*v, mes);
            f.ventas = r.pedidos;
            f.vendido = r.ventas;
            f.comision = r.comision;
        }
        c.filas.push_back(std::move(f));
    }
    // Stable, so sellers who sold the same stay in the Store's order.
    std::stable_sort(c.filas.begin(), c.filas.end(),
                     [](const Fila& a, const Fila& b) { return a.vendido > b.vendido; });
    // The totals beside the rows are the rows' sums as the rows show them.
    for (const Fila& f : c.filas) {
        // Rounded row by row before adding: two commissions of 0.334 show as 0.33 each and total
        // 0.66, where rounding their sum would give 0.67.
        c.totalComision += alCentavo(f.comision);
        c.totalVendido += alCentavo(f.vendido);
        c.totalVentas += f.ventas;
        c.maximo = std::max(c.maximo, f.vendido);
    }
    for (Fila& f : c.filas) {
        f.detalle = QString::number(f.ventas) + (f.ventas == 1 ? QStringLiteral(" venta") : QStringLiteral(" ventas"))
                  + QStringLiteral(" · ") + fmtMoney(f.vendido) + QStringLiteral(" vendido");
        if (!f.vendedor->activo)
            f.detalle += QStringLiteral(" · inactivo");
        f.chip = textoPorcentaje(f.vendedor->comision);
        f.monto = fmtMoney(f.comision);
        // The row that sold most gets 1, and 50 against a maximum of 200 gets 0.25. `maximo`
        // starts at 0, and the test avoids dividing by it when nobody sold.
        f.progreso = c.maximo > 0 ? f.vendido / c.maximo : 0.0;
    }
    c.mesActual = esMesActual(mes, ahora);
    c.mejor = !c.filas.empty() && c.filas.front().vendido != 0 ? primeraPalabra(c.filas.front().vendedor->nombre)
                                                               : QStringLiteral("—");
    // Covers a best seller whose name is blank.
    if (c.mejor.isEmpty())
        c.mejor = QStringLiteral("—");
    if (c.mesActual) {
        // ventasMes() takes no month, so the share is worked out only when the current month is
        // shown: 300 sold out of 400 gives "75%". A total of zero or one that is not finite leaves
        // the hint unset.
        const double mesTotal = store.ventasMes();
        if (mesTotal != 0 && std::isfinite(mesTotal))
            c.pistaVendido = QString::number(c.totalVendido / mesTotal * 100, 'f', 0)
                           + QStringLiteral("% de las ventas del mes");
    }
    return c;
}

QString tituloFormulario(const Empleado& empleado)
{
    return QStringLiteral("Comisión de ") + primeraPalabra(empleado.nombre);
}

namespace {
// Read with its sign, so that "-1" gets the range's message rather than the sign's.
constexpr numero::Regla kComision{.signo = true};
} // namespace

std::optional<double> leerComision(const QString& texto)
{
    const std::optional<double> v = numero::leer(texto, kComision);
    // Both ends are allowed: 0 and 100 are read, while -1 and 100.5 give none.
    if (!v || *v < 0 || *v > 100)
        return std::nullopt;
    return v;
}

QString motivoComision(const QString& texto)
{
    // Reasons go from the most basic to the most specific: empty text, text the rule cannot read,
    // then a number out of range such as "120". An accepted text gives an empty reason.
    if (texto.trimmed().isEmpty())
        return QStringLiteral("Escribe la comisión.");
    const QString motivo = numero::motivoLectura(texto, kComision);
    if (!motivo.isEmpty())
        return motivo;
    return leerComision(texto) ? QString() : QStringLiteral("La comisión va de 0 a 100%.");
}

} // namespace comisiones
