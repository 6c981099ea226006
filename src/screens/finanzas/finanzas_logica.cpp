/*
 * Turns the store's records into the figures and texts of the finances screen, and holds the rules
 * by which an expense is checked, written and removed. contenido() depends on its order: expenses
 * are grouped by category first, and their total then becomes the statement's operating expenses,
 * from which the net result and the shares follow. For the form, datosIniciales supplies the
 * starting values and guardar takes the edited ones back after valido accepts them. guardar and
 * eliminar notify the store's listeners only once the list is in its final state.
 */
#include "screens/finanzas/finanzas_logica.h"

#include "data/formato.h"
#include "data/store.h"
#include "base/monto_logica.h"

#include <algorithm>
#include <cmath>

namespace finanzas {

namespace {

// NaN and infinity count as 0, so one bad amount cannot spread through a whole sum.
double finito(double v) { return std::isfinite(v) ? v : 0.0; }

// An amount taken away, "− $12,50"; one that rounds to nothing is just "$0,00": no amount reads "−0".
QString menos(double monto, const QString& separador)
{
    // The sign of the input is dropped, so -80 and 80 both read "− $80,00". Comparing texts
    // instead of numbers leaves the rounding limit to fmtMoney.
    const QString texto = fmtMoney(std::fabs(monto));
    return texto == fmtMoney(0) ? texto : QString(signoMenos) + separador + texto;
}

QString resta(double monto) { return menos(monto, QStringLiteral(" ")); }

// A whole percentage as the legends write it ("38%"), never "-0%".
QString porcentajeEntero(double x)
{
    const double r = std::round(finito(x));
    // Rounding -0.3 gives negative zero, which equals 0 and is replaced here by a plain 0.
    return QString::number(r == 0 ? 0.0 : r, 'f', 0) + QStringLiteral("%");
}

} // namespace

QString margenNeto(double neta, double ventas)
{
    if (!std::isfinite(neta) || !std::isfinite(ventas) || ventas == 0)
        return QStringLiteral("0.0");
    const double m = neta / ventas * 100;
    // 25 over 200 gives "12.5". -0.05 over 200 is -0.025, which rounds to "0.0" and so gets no
    // sign.
    QString texto = QString::number(std::abs(m), 'f', 1);
    // The sign is written only when the rounded figure is not zero.
    if (m < 0 && texto != QStringLiteral("0.0"))
        texto.prepend(u'-');
    return texto;
}

Contenido contenido(const Store& store, const FechaHora& ahora)
{
    Contenido c;
    const FechaHora local = ahora.aLocal();
    const FechaHora::Campos hoy = local.campos();

    Resultado& r = c.resultado;
    r.subtitulo = fmtMes(local) + QStringLiteral(" ") + QString::number(hoy.anio);
    // Each line of the statement in cents, as shown, so every result is the sum of the lines above it as
    // they read; the operating expenses are the category card's total (below), each expense in cents.
    r.ventas = alCentavo(finito(store.ventasMes()));
    r.costo = alCentavo(finito(store.costoVendidoMes()));
    // Rounded again because subtracting two cent values can leave a binary residue: 0.30 - 0.10 is
    // not exactly 0.20 in a double.
    r.bruta = alCentavo(r.ventas - r.costo);
    // Negative months are raised to 0 for the chart only; the statement above keeps its sign.
    for (const auto& m : store.resultadoPorMes())
        c.meses.push_back({fmtMes(m.mes), std::max(0.0, finito(m.ventas)), std::max(0.0, finito(m.gastos))});

    // This month's expenses by their exact category text, in order of first appearance.
    const std::int64_t desde = FechaHora::local(hoy.anio, hoy.mes, 1).micros();
    // Exclusive end of the month. In December this asks for month 13, so it depends on
    // FechaHora::local carrying over into January of the next year.
    const std::int64_t hasta = FechaHora::local(hoy.anio, hoy.mes + 1, 1).micros();
    std::vector<CategoriaGasto>& cats = c.categorias;
    for (const auto& g : store.gastos) {
        if (g->fecha.micros() < desde || g->fecha.micros() >= hasta)
            continue;
        // The match is exact and case-sensitive: "Local" and "local" form two groups.
        auto it = std::find_if(cats.begin(), cats.end(),
                               [&](const CategoriaGasto& e) { return e.categoria == g->categoria; });
        if (it == cats.end()) {
            CategoriaGasto nueva;
            nueva.categoria = g->categoria;
            cats.push_back(std::move(nueva));
            // push_back may reallocate the vector, so the iterator has to be taken again.
            it = cats.end() - 1;
        }
        // Each expense is rounded before it is added: two of 10.004 make 20.00, where rounding
        // only their sum would give 20.01.
        it->monto += alCentavo(finito(g->monto));
    }
    // Largest first; categories with equal sums stay in order of first appearance.
    std::stable_sort(cats.begin(), cats.end(),
                     [](const CategoriaGasto& a, const CategoriaGasto& b) { return a.monto > b.monto; });
    for (auto& e : cats) {
        e.monto = alCentavo(e.monto);
        c.totalCategorias += e.monto;
    }
    c.totalCategorias = alCentavo(c.totalCategorias);
    // Taking the card's own total keeps the statement and the category card from disagreeing.
    r.gastos = c.totalCategorias;
    r.neta = alCentavo(r.bruta - r.gastos);
    // A line that takes nothing away reads "$0,00" in the ordinary colour.
    const QString costo = resta(r.costo);
    const QString gastos = resta(r.gastos);
    // The three flags are fuerte, resta and divisor. resta is read from the text itself, so a cost
    // shown as "$0,00", without a minus sign, is not marked as subtracting.
    r.lineas = {
        {QStringLiteral("Ventas"), fmtMoney(r.ventas), true, false, false},
        {QStringLiteral("Costo de lo vendido"), costo, false, costo.startsWith(signoMenos), false},
        {QString(), QString(), false, false, true},
        {QStringLiteral("Ganancia bruta"), fmtMoney(r.bruta), true, false, false},
        {QStringLiteral("Gastos operativos"), gastos, false, gastos.startsWith(signoMenos), false},
    };
    r.positiva = r.neta >= 0;
    r.neto = fmtMoney(r.neta);
    r.margen = margenNeto(r.neta, r.ventas) + QStringLiteral("%\nmargen neto");
    // A month whose expenses sum to 0 or less (only from loaded data) has no shares: every category
    // then takes an equal part of the bar and 0%.
    const bool conTotal = c.totalCategorias > 0;
    for (int i = 0; i < int(cats.size()); ++i) {
        CategoriaGasto& e = cats[i];
        const double parte = conTotal ? e.monto / c.totalCategorias : 0.0;
        // 300 of 1200 is a share of 0.25: flex 250 and "25%". 0.10 of 1200 rounds to 0 thousandths
        // and is raised to 1, as is a negative category, so each keeps a sliver of the bar.
        e.flex = std::max(1, int(std::lround(parte * 1000)));
        // An eighth category, at index 7, starts again with colour 0.
        e.color = i % kColoresCategoria;
        e.montoTexto = fmtMoney(e.monto);
        e.porcentaje = porcentajeEntero(parte * 100);
    }
    c.subtituloCategorias = QStringLiteral("Gastos de este mes · ") + fmtMoney(c.totalCategorias);

    c.subtituloRecientes = QString::number(store.gastos.size()) + QStringLiteral(" registrados");
    // Takes the head of the list without sorting, so "recent" rests on the newest-first order that
    // guardar keeps.
    const int n = std::min<int>(kRecientes, int(store.gastos.size()));
    for (int i = 0; i < n; ++i) {
        const auto& g = store.gastos[i];
        FilaGasto f;
        f.gasto = g;
        f.concepto = g->concepto;
        f.detalle = g->categoria + QStringLiteral(" · ") + fmtFecha(g->fecha);
        if (g->fijo)
            f.detalle += QStringLiteral(" · fijo");
        f.monto = menos(finito(g->monto), QString());
        f.fijo = g->fijo;
        c.recientes.push_back(std::move(f));
    }
    return c;
}

// ---- The expense form ----------------------------------------------------------------------------------

const std::vector<QString>& categorias()
{
    static const std::vector<QString> lista{QStringLiteral("Local"),         QStringLiteral("Servicios"),
                                            QStringLiteral("Insumos"),       QStringLiteral("Marketing"),
                                            QStringLiteral("Mantenimiento"), QStringLiteral("Nómina"),
                                            QStringLiteral("Otros")};
    return lista;
}

Datos datosIniciales(const Gasto* g, const FechaHora& ahora)
{
    if (!g)
        return {QString(), formatearMonto(0), QStringLiteral("Local"), ahora.aLocal(), false};
    // The category is passed on unchanged even when it is not in the list; a non-finite amount
    // starts as 0, which valido refuses until it is replaced.
    return {g->concepto, formatearMonto(finito(g->monto)), g->categoria, g->fecha, g->fijo};
}

QString categoriaMostrada(const QString& categoria)
{
    const auto& lista = categorias();
    return std::find(lista.begin(), lista.end(), categoria) != lista.end() ? categoria : QStringLiteral("Otros");
}

bool valido(const Datos& d)
{
    const double monto = leerMonto(d.montoTexto);
    // NaN already fails the comparison with 0; the finite test is what stops infinity.
    return !d.concepto.trimmed().isEmpty() && std::isfinite(monto) && monto > 0;
}

QDate primeraFecha() { return {2020, 1, 1}; }
QDate ultimaFecha() { return {2100, 1, 1}; }

FechaHora fechaElegida(const QDate& dia)
{
    const QDate d = std::clamp(dia, primeraFecha(), ultimaFecha());
    return FechaHora::local(d.year(), d.month(), d.day());
}

std::shared_ptr<Gasto> guardar(Store& store, const std::shared_ptr<Gasto>& gasto, const Datos& d)
{
    // Checked before anything is created, so refused data never leaves an empty record in the
    // list.
    if (!valido(d))
        return nullptr;
    std::shared_ptr<Gasto> g = gasto;
    // An expense passed in is changed in place, visible to everyone sharing it, and is not added
    // to the list; only a new one is pushed.
    if (!g) {
        g = std::make_shared<Gasto>();
        g->id = store.nuevoId();
        store.gastos.push_back(g);
    }
    g->concepto = d.concepto.trimmed();
    g->categoria = d.categoria;
    g->monto = leerMonto(d.montoTexto);
    g->fecha = d.fecha;
    g->fijo = d.fijo;
    // An edited date can move the record, so the list is sorted on each save. Picked days are
    // midnights, so ties are common: a new expense lands after those of the same instant.
    std::stable_sort(store.gastos.begin(), store.gastos.end(),
                     [](const auto& a, const auto& b) { return a->fecha > b->fecha; });
    store.notifyListeners(TipoRegistro::gastos);
    return g;
}

bool eliminar(Store& store, const QString& id)
{
    auto& lista = store.gastos;
    const auto it = std::find_if(lista.begin(), lista.end(), [&](const auto& g) { return g->id == id; });
    if (it == lista.end())
        return false;
    // Drops only the list's share; other holders of the shared_ptr still have a valid object.
    lista.erase(it);
    store.notifyListeners(TipoRegistro::gastos);
    return true;
}

} // namespace finanzas
