/*
 * Works out what each client bought and owes, then decides who is listed, in what order and with
 * which texts. resumenes builds a table by client id, contenido looks its figures up there to
 * filter and sort, and tarjeta words one client's figures. Nothing is cached here, so the table
 * must be rebuilt after a Store change and before contenido is called again.
 */
#include "screens/clientes/clientes_logica.h"

#include "data/store.h"
#include "screens/clientes_formulario/clientes_formulario_logica.h"

#include <algorithm>

namespace clientes {

QHash<QString, Resumen> resumenes(const Store& store, const Lista<Cliente>& lista)
{
    QHash<QString, Resumen> r;
    r.reserve(qsizetype(lista.size()));
    // Every listed client gets an entry up front, so one without orders still has zeros, and a
    // failed lookup below means the record belongs to somebody outside `lista`.
    for (const auto& c : lista)
        r.insert(c->id, Resumen{});
    // `debe` gathers what the orders and debts ask first; the credit comes off once, from the whole, and
    // the floor at 0 is applied then, as debeCliente does.
    for (const auto& p : store.pedidos) {
        if (!p->valido())
            continue;
        const auto it = r.find(p->clienteId);
        if (it == r.end())
            continue;
        Resumen& x = *it;
        ++x.ordenes;
        x.comprado += p->total();
        // Compares dates instead of trusting the order of `pedidos`, so the latest wins wherever
        // it stands.
        if (!x.ultima || *x.ultima < p->fecha)
            x.ultima = p->fecha;
        x.debe += p->pendiente();
    }
    for (const auto& d : store.deudas)
        if (const auto it = r.find(d->cliente); it != r.end())
            it->debe += d->pendiente();
    // Runs only after both sums are complete. With 10 pending on orders, 5 on debts and a credit
    // of 8 he owes 7; with a credit of 20 the result is 0, not -5.
    for (const auto& c : lista)
        if (const auto it = r.find(c->id); it != r.end())
            it->debe = std::max(0.0, it->debe - c->favor);
    return r;
}

namespace {

// `q` is the search in lower case.
bool pasaCon(const Cliente& c, const Resumen& resumen, const Filtro& f, const QString& q)
{
    // An empty string is still a filter and passes only clients whose `vendedor` is empty; only
    // nullopt lifts the test.
    if (f.vendedor && c.vendedor != *f.vendedor)
        return false;
    if (f.soloDeudores && !(resumen.debe > 0))
        return false;
    // The phone is searched as stored and only the name is lower-cased, since `q` already is. An
    // empty search passes everybody.
    if (!q.isEmpty() && !c.telefono.contains(q) && !c.nombre.toLower().contains(q))
        return false;
    return true;
}

} // namespace

bool pasa(const Cliente& c, const Resumen& resumen, const Filtro& f)
{
    // Lower-cases the search on each call, which suits testing a single client; contenido calls
    // pasaCon directly to do that once.
    return pasaCon(c, resumen, f, f.busqueda.toLower());
}

QString primeraPalabra(const QString& nombre)
{
    // A name without blanks comes back whole; one that starts with a blank gives an empty string.
    const qsizetype i = nombre.indexOf(u' ');
    return i < 0 ? nombre : nombre.left(i);
}

Contenido contenido(const Store& store, const Empleado* sesion, const Filtro& filtro,
                    const QHash<QString, Resumen>& figuras)
{
    Contenido r;
    const Lista<Cliente> visibles = clientesVisibles(store, sesion);
    // An id missing from `figuras` yields a default Resumen, so that client counts as having
    // bought and owing nothing.
    auto figura = [&](const Cliente& c) { return figuras.value(c.id); };

    double debeTotal = 0;
    int deben = 0;
    // The totals and chip counts come from all visible clients, before the filter, so typing a
    // search does not change them.
    for (const auto& c : visibles) {
        // Two debts of 1.004 read as 1,00 each and add up to 2,00 here; summed unrounded they
        // would make 2.008 and show 2,01.
        const double d = figura(*c).debe;
        // The header's sum adds the cards' "Debe" as they read, in cents.
        debeTotal += alCentavo(d);
        if (d > 0)
            ++deben;
    }
    r.titulo = sesion ? QStringLiteral("Mis clientes") : QStringLiteral("Clientes");
    r.subtitulo = QString::number(visibles.size()) + QStringLiteral(" clientes · ") + fmtMoney(debeTotal)
                + QStringLiteral(" por cobrar");
    r.deben = QStringLiteral("Deben  ") + QString::number(deben);

    if (!sesion) {
        const Lista<Empleado> vendedores = store.vendedores();
        if (!vendedores.empty()) {
            auto contar = [&](const QString& valor) {
                return std::count_if(visibles.begin(), visibles.end(),
                                     [&](const auto& c) { return c->vendedor == valor; });
            };
            r.chips.push_back({QStringLiteral("Todos  ") + QString::number(visibles.size()), std::nullopt});
            r.chips.push_back({QStringLiteral("Sin vendedor  ") + QString::number(contar(QString())), QString()});
            for (const auto& v : vendedores)
                r.chips.push_back({primeraPalabra(v->nombre) + QStringLiteral("  ") + QString::number(contar(v->id)),
                                   v->id});
            for (ChipVendedor& c : r.chips)
                c.elegido = c.valor == filtro.vendedor;
        }
    }

    // The lower-cased search is made once, not once per client.
    const QString q = filtro.busqueda.toLower();
    // Each client travels with the amount he bought, so the sort needs no table lookup per
    // comparison.
    std::vector<std::pair<double, std::shared_ptr<Cliente>>> lista;
    lista.reserve(visibles.size());
    for (const auto& c : visibles) {
        const Resumen x = figura(*c);
        if (pasaCon(*c, x, filtro, q))
            lista.emplace_back(x.comprado, c);
    }
    // Equal amounts keep the Store's order.
    std::stable_sort(lista.begin(), lista.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    r.listados.reserve(lista.size());
    for (auto& [_, c] : lista)
        r.listados.push_back(std::move(c));
    return r;
}

Tarjeta tarjeta(const Store& store, const Cliente& c, const Resumen& x, bool dueno)
{
    Tarjeta t;
    t.nombre = c.nombre;
    QStringList partes;
    partes << (x.ultima ? QStringLiteral("Última orden ") + haceCuanto(*x.ultima) : QStringLiteral("Sin órdenes"));
    // The seller's name is added for the owner only, and left out when the Store finds no employee
    // under that id.
    if (dueno)
        if (const auto e = store.empleado(c.vendedor))
            partes << e->nombre;
    t.linea = partes.join(QStringLiteral(" · "));
    t.mayorista = c.mayorista;
    t.ordenes = QString::number(x.ordenes);
    t.comprado = fmtMoney(x.comprado, false);
    t.debe = fmtMoney(x.debe);
    t.debeAviso = x.debe > 0;
    return t;
}

} // namespace clientes
