/*
 * Turns the Store's goals into what the cards show, and what the form holds back into a goal. On
 * the way out, tarjetas derives every text and tone of a card from one progress figure, the same
 * one subtitulo counts with, so header and cards agree. On the way in, guardar and eliminar change
 * store.metas and then notify. fijarVentasDelMes writes silently and has to run before the cards
 * are built if they are to show the month's sales.
 */
#include "screens/metas/metas_logica.h"

#include "data/store.h"

#include "widgets/numero_logica.h"

#include <algorithm>
#include <cmath>

namespace metas {

QString valor(const Meta& meta, double x)
{
    if (meta.unidad == u"$")
        return fmtMoney(x, false);
    return fmtNum(x) + u' ' + meta.unidad;
}

double objetivoMinimo(const QString& unidad) { return unidad == u"$" ? 1.0 : 0.01; }

double progreso(const Meta& meta) { return meta.objetivo >= objetivoMinimo(meta.unidad) ? meta.progreso() : 0.0; }

std::int64_t diasRestantes(const FechaHora& ahora, const FechaHora& vence)
{
    // Integer division truncates toward zero: a part of a day, before or after, counts as none.
    return vence.diferencia(ahora) / FechaHora::microsPorDia;
}

void fijarVentasDelMes(Store& store)
{
    // The screen calls this while it recalculates and also follows notices of metas, so a notice
    // from here would ask for yet another recalculation.
    if (!store.metas.empty())
        store.metas.front()->actual = store.ventasMes();
}

QString subtitulo(const Store& store)
{
    const auto cumplidas = std::count_if(store.metas.begin(), store.metas.end(),
                                         [](const auto& m) { return progreso(*m) >= 1; });
    return QStringLiteral("%1 de %2 cumplidas").arg(cumplidas).arg(store.metas.size());
}

std::vector<Tarjeta> tarjetas(const Store& store, const FechaHora& ahora)
{
    std::vector<Tarjeta> r;
    r.reserve(store.metas.size());
    for (const auto& m : store.metas) {
        Tarjeta t;
        // Sharing ownership keeps the goal alive for a card on show after it has left the list.
        t.meta = m;
        t.titulo = m->titulo;
        t.progreso = progreso(*m);
        t.cumplida = t.progreso >= 1;
        t.avance = valor(*m, m->actual) + QStringLiteral(" de ") + valor(*m, m->objetivo);
        // Exactly 0.6 still gets aviso; acento needs more than that.
        t.tonoAnillo = t.cumplida ? Tono::exito : t.progreso > 0.6 ? Tono::acento : Tono::aviso;
        if (!t.cumplida)
            t.centro = QString::number(std::lround(t.progreso * 100)) + u'%';
        // Truncation decides the wording: five hours past the due time gives 0 and still reads "0
        // días", thirty hours past gives -1 and reads "Venció".
        const std::int64_t dias = diasRestantes(ahora, m->vence);
        if (t.cumplida) {
            t.estado = QStringLiteral("¡Cumplida! 🎉");
            t.tonoEstado = Tono::exito;
        } else if (dias < 0) {
            t.estado = QStringLiteral("Venció");
        } else {
            t.estado = QStringLiteral("Faltan ") + valor(*m, m->objetivo - m->actual) + QStringLiteral(" · ")
                     + QString::number(dias) + QStringLiteral(" días");
        }
        r.push_back(std::move(t));
    }
    return r;
}

std::optional<double> leerNumero(const QString& texto) { return numero::leer(texto, numero::kCantidad); }

FechaHora venceInicial(const FechaHora& ahora)
{
    // The month is read in local time, because near midnight the same instant can belong to
    // another month elsewhere.
    const FechaHora local = ahora.aLocal();
    // Day 0 of the next month is the last day of this one.
    return FechaHora::local(local.anio(), local.mes() + 1, 0);
}

Datos datosIniciales(const Meta* meta, const FechaHora& ahora)
{
    Datos d;
    if (!meta) {
        // The target is left empty here, which guardar refuses until a number is typed.
        d.actual = QStringLiteral("0");
        d.unidad = QStringLiteral("$");
        d.vence = venceInicial(ahora);
        return d;
    }
    d.titulo = meta->titulo;
    d.objetivo = numero::texto(meta->objetivo);
    d.actual = numero::texto(meta->actual);
    d.unidad = meta->unidad;
    d.vence = meta->vence;
    return d;
}

std::shared_ptr<Meta> guardar(Store& store, const std::shared_ptr<Meta>& destino, const Datos& datos)
{
    // An unreadable target becomes 0, which lies below both minimums and is refused by the same
    // test.
    const double objetivo = leerNumero(datos.objetivo).value_or(0);
    const QString titulo = datos.titulo.trimmed();
    if (titulo.isEmpty() || objetivo < objetivoMinimo(datos.unidad.trimmed()))
        return nullptr;
    // A current value typed as something else than a number is not taken for 0; left empty it is 0.
    const std::optional<double> actual = datos.actual.trimmed().isEmpty() ? std::optional<double>(0.0)
                                                                          : leerNumero(datos.actual);
    if (!actual)
        return nullptr;
    std::shared_ptr<Meta> m = destino;
    if (!m) {
        m = std::make_shared<Meta>();
        m->id = store.nuevoId();
        // Appending leaves the front goal of a filled list in place, the one fijarVentasDelMes
        // overwrites.
        store.metas.push_back(m);
    }
    m->titulo = titulo;
    m->objetivo = objetivo;
    m->actual = *actual;
    m->unidad = datos.unidad.trimmed();
    m->vence = datos.vence;
    store.notifyListeners(TipoRegistro::metas);
    return m;
}

void eliminar(Store& store, const QString& id)
{
    // If the first goal goes, the next one becomes front() and takes the month's sales from then
    // on.
    std::erase_if(store.metas, [&id](const auto& m) { return m->id == id; });
    store.notifyListeners(TipoRegistro::metas);
}

} // namespace metas
