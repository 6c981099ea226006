// The clients screen with 2 000 clients and 10 000 orders: opening the section, each search keystroke and
// following a Store notice; and a client detail whose account has 2 000 lines, opened. Floors measured in
// the same run: a bare substring filter over the same names in a plain QListView of the window's size
// (opening it, and a keystroke), one pass over the orders and debts summing by client into a hash (the
// least a notice can cost), and a plain column of 18 labels (what the detail shows at most).

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "documentos/movimientos_cuenta.h"
#include "nube/sincronizador.h"
#include "data/reloj_app.h"
#include "screens/clientes/clientes_detalle.h"
#include "screens/clientes/clientes_screen.h"
#include "shell/admin_shell.h"
#include "vendedor/carrito_logica.h"
#include "widgets/refresco.h"
#include "widgets/ui_busqueda.h"
#include "vistas_bench.h"

#include <QLabel>

namespace {

// Builds one synthetic shop in memory, times views and calculations over it, and prints each
// screen's time beside that of its floor. Negocio fills the store once; the benchmark functions
// reach it through the pointer g, so main must set g before the run starts. Main registers each
// function under a name, and the report later finds its milliseconds by that same name. The
// benchmarks share a single store and add no records to it, so they work on the same data whatever
// their order.
constexpr int kClientes = 2000;
constexpr int kPedidos = 10000;
constexpr int kLineasDetalle = 2000;

const char* const kNombres[] = {"Bodega",    "Abasto",    "Kiosco",   "Farmacia",   "Ferretería", "Panadería",
                                "Licorería", "Quincalla", "Frutería", "Carnicería", "Papelería",  "Zapatería"};
const char* const kApellidos[] = {"Rosa",         "Sol",       "Luna", "El Carmen", "San José",
                                  "La Esperanza", "Los Andes", "Ñaña", "Oriente",   "Central"};

// Member order matters: sync, carrito and servicios are built from the members above them, so
// store has to be declared first. Since g and the installed store pointer refer into this object,
// it must stay in place for the whole run.
struct Negocio {
    Store store{Store::Semilla::ninguna};
    CuentaService cuenta;
    Sincronizador sync{store, [] { return nullptr; }};
    Tasa tasa;
    RelojApp reloj;
    Carrito carrito{store};
    ServiciosShell servicios{store, cuenta, sync, tasa, reloj, carrito, {}};
    std::shared_ptr<Cliente> grande;

    Negocio()
    {
        Store::instalar(&store);
        // Read once, so that the dates below are offsets from a single instant.
        const FechaHora hoy = FechaHora::ahora();
        for (int v = 0; v < 4; ++v) {
            auto e = std::make_shared<Empleado>();
            e->id = QStringLiteral("v%1").arg(v);
            e->nombre = QStringLiteral("Vendedor %1 Apellido").arg(v);
            e->rol = QStringLiteral("Vendedor");
            store.equipo.push_back(e);
        }
        for (int i = 0; i < kClientes; ++i) {
            auto c = std::make_shared<Cliente>();
            c->id = QStringLiteral("c%1").arg(i);
            // Twelve first words and ten second ones give 120 pairs, and the index makes each name
            // unique: i = 13 gives "Abasto Sol 13".
            c->nombre = QString::fromUtf8(kNombres[i % 12]) + u' ' + QString::fromUtf8(kApellidos[(i / 12) % 10])
                      + QStringLiteral(" %1").arg(i);
            // Stays at seven digits, from 1000000 to 1073963, so each generated phone begins with
            // 0414-10.
            c->telefono = QStringLiteral("0414-%1").arg(1000000 + i * 37);
            // Every fifth client has no seller; the others take theirs from i % 4, so client 6
            // gets v2.
            c->vendedor = i % 5 == 0 ? QString() : QStringLiteral("v%1").arg(i % 4);
            c->mayorista = i % 7 == 0;
            c->favor = i % 11 == 0 ? 5 : 0;
            store.clientes.push_back(c);
        }
        for (int i = 0; i < kPedidos; ++i) {
            auto p = std::make_shared<Pedido>();
            // 7919 shares no factor with 2000, so each run of 2000 orders visits every generated
            // client once, five orders each in total, in scattered order: order 1 goes to client
            // 1919, order 2 to client 1838. The largest product, about 79 million, still fits in
            // an int.
            const auto& c = store.clientes[std::size_t((i * 7919) % kClientes)];
            p->id = QStringLiteral("pe%1").arg(i);
            p->numero = 1001 + i;
            p->clienteId = c->id;
            p->cliente = c->nombre;
            // One order every three hours going back, about 1250 days in all.
            p->fecha = hoy.masHoras(-i * 3);
            p->items = {ItemPedido{.productoId = QStringLiteral("x"),
                                   .cantidad = 2,
                                   .precio = 3.5 + i % 40,
                                   .talla = {},
                                   .unidadesBulto = 0}};
            p->pagada = i % 3 != 0;
            // Independent of the paid flag: orders whose index is a multiple of 51 are both unpaid
            // and cancelled.
            p->estado = i % 17 == 0 ? EstadoPedido::cancelado : EstadoPedido::entregado;
            store.pedidos.push_back(p);
        }
        for (int i = 0; i < 1000; ++i) {
            auto d = std::make_shared<Deuda>();
            d->id = QStringLiteral("de%1").arg(i);
            // The same scattering with another multiplier coprime to 2000, so the 1000 debts fall
            // on 1000 different clients; debt 1 goes to client 729.
            d->cliente = store.clientes[std::size_t((i * 104729) % kClientes)]->id;
            d->motivo = QStringLiteral("Préstamo %1").arg(i);
            d->montoBase = 10 + i % 50;
            // The minus applies before the remainder, which keeps its sign, so the offset runs
            // from 0 down to -299 days: i = 301 gives -1.
            d->fecha = hoy.masDias(-i % 300);
            store.deudas.push_back(d);
        }
        // One client with a long account: orders and payments, one ledger line each.
        grande = std::make_shared<Cliente>();
        grande->id = QStringLiteral("grande");
        grande->nombre = QStringLiteral("Cliente de toda la vida");
        store.clientes.push_back(grande);
        // 1000 rounds of one order and one payment make the 2000 lines.
        for (int i = 0; i < kLineasDetalle / 2; ++i) {
            auto p = std::make_shared<Pedido>();
            p->id = QStringLiteral("pg%1").arg(i);
            // Starts far above the 1001 to 11000 used by the other orders, so no number repeats.
            p->numero = 100000 + i;
            p->clienteId = grande->id;
            p->cliente = grande->nombre;
            p->fecha = hoy.masHoras(-i * 5);
            p->items = {ItemPedido{
                .productoId = QStringLiteral("x"), .cantidad = 1, .precio = 10, .talla = {}, .unidadesBulto = 0}};
            p->pagada = true;
            store.pedidos.push_back(p);
            auto a = std::make_shared<Abono>();
            a->id = QStringLiteral("ab%1").arg(i);
            a->cliente = grande->id;
            a->monto = 10;
            // Orders are five hours apart, so by date each payment falls between its own order and
            // the next one. Its amount equals the order's 1 × 10.
            a->fecha = p->fecha.masMinutos(5);
            a->metodo = QStringLiteral("Efectivo");
            a->detalle = QStringLiteral("Orden #%1 cobrada").arg(p->numero);
            store.abonos.push_back(a);
        }
    }
};

Negocio* g = nullptr;

// Builds a new list on each call, with the long-account client last: 2001 names.
QStringList nombres()
{
    QStringList r;
    for (const auto& c : g->store.clientes)
        r << c->nombre;
    return r;
}

void aperturaClientes(benchmark::State& e)
{
    abrir(e, [] { return new ClientesScreen(g->servicios); });
}

void aperturaPiso(benchmark::State& e)
{
    abrir(e, [] { return pisoLista(nombres()); });
}

// Types a name, deletes it, then does the same with a phone prefix, so the filter both narrows and
// widens. The list ends on an empty text, leaving the field clear if it is replayed. Ignoring
// case, "bodega ro" occurs in 17 names, those at multiples of 120, while "0414" occurs in none, so
// the floor finds nothing there.
const QStringList kTeclas = {"b",         "bo",       "bod",     "bode",   "bodeg", "bodega", "bodega ", "bodega r",
                             "bodega ro", "bodega r", "bodega ", "bodega", "bodeg", "bode",   "bod",     "bo",
                             "b",         "",         "0",       "04",     "041",   "0414",   "0414-",   "0414-1",
                             "0414-",     "0414",     "041",     "04",     "0",     ""};

void teclaClientes(benchmark::State& estado)
{
    auto* s = new ClientesScreen(g->servicios);
    VentanaBench v(s);
    teclearEnVentana(estado, v, s->buscador(), kTeclas);
}

void teclaPiso(benchmark::State& estado) { teclearEnPiso(estado, nombres(), kTeclas); }

// A notice of the kinds a payment changes, followed as the screen follows it on the next turn.
void avisoClientes(benchmark::State& estado)
{
    auto* s = new ClientesScreen(g->servicios);
    VentanaBench v(s);
    for (auto _ : estado) {
        g->store.notifyListeners(Store::tiposDeUnPago);
        // Emits the timer's signal by name within this call, so the refresh need not wait for the
        // event loop to reach the timeout.
        QMetaObject::invokeMethod(&s->refresco()->turno, "timeout");
        // repaint() paints before returning, whereas update() would only queue it, so the drawing
        // counts in this iteration.
        v.ventana.repaint();
    }
}

void avisoPiso(benchmark::State& estado)
{
    for (auto _ : estado) {
        QHash<QString, double> suma;
        // Sized beforehand so that growing the table does not inflate the floor.
        suma.reserve(kClientes);
        for (const auto& p : g->store.pedidos)
            suma[p->clienteId] += p->pendiente();
        for (const auto& d : g->store.deudas)
            suma[d->cliente] += d->pendiente();
        // Keeps the compiler from dropping a sum nobody reads.
        benchmark::DoNotOptimize(suma);
    }
}

void aperturaDetalle(benchmark::State& e)
{
    abrir(e, [] { return new DetalleCliente(g->servicios, g->grande, nullptr); });
}

// The ledger alone, as the detail asks for it (its count and its newest lines): what of the detail's
// opening is the ledger's.
void libroDetalle(benchmark::State& estado)
{
    // The time is read anew in each iteration, so that small cost is included.
    for (auto _ : estado)
        benchmark::DoNotOptimize(ultimosMovimientosCuenta(g->store, *g->grande, FechaHora::ahora().aQDateTime(), 8));
}

// The whole ledger written out, as the account statement asks for it.
void libroCompleto(benchmark::State& estado)
{
    for (auto _ : estado)
        benchmark::DoNotOptimize(movimientosCuenta(g->store, *g->grande, FechaHora::ahora().aQDateTime()));
}

void aperturaDetallePiso(benchmark::State& e)
{
    abrir(e, [] {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        for (int i = 0; i < 18; ++i)
            l->addWidget(new QLabel(QStringLiteral("Orden #%1 · 2 productos · $20,00").arg(i), w));
        return w;
    });
}

} // namespace

int main(int argc, char** argv)
{
    CorridaBench corrida(argc, argv);
    // Built after corrida and therefore destroyed before it.
    Negocio negocio;
    g = &negocio;

    // These names are also the lookup keys of the tables printed below; rename one here and its
    // lookups must change too.
    const std::pair<const char*, void (*)(benchmark::State&)> todos[] = {
        {"apertura_clientes", aperturaClientes}, {"apertura_piso", aperturaPiso},
        {"tecla_clientes", teclaClientes},       {"tecla_piso", teclaPiso},
        {"aviso_clientes", avisoClientes},       {"aviso_piso", avisoPiso},
        {"apertura_detalle", aperturaDetalle},   {"apertura_detalle_piso", aperturaDetallePiso},
        {"libro_2000_lineas", libroDetalle},     {"libro_completo", libroCompleto},
    };
    for (const auto& [nombre, f] : todos)
        registrar(nombre, f);
    Informe informe;
    correr(argc, argv, informe);

    std::printf("\n%-18s %10s %10s %8s   (budget 16 ms of UI-thread work)\n", "", "ms", "floor", "ratio");
    const std::pair<const char*, const char*> pares[] = {{"apertura_clientes", "apertura_piso"},
                                                         {"tecla_clientes", "tecla_piso"},
                                                         {"aviso_clientes", "aviso_piso"},
                                                         {"apertura_detalle", "apertura_detalle_piso"}};
    for (const auto& [medida, piso] : pares) {
        const double a = informe.ms[medida];
        const double b = informe.ms[piso];
        // A floor of zero prints a ratio of 0.00 instead of dividing by it.
        std::printf("%-18s %10.2f %10.2f %8.2f\n", medida, a, b, b > 0 ? a / b : 0.0);
    }
    std::printf("%-18s %10.2f   (of apertura_detalle)\n", "libro_2000_lineas", informe.ms["libro_2000_lineas"]);
    std::printf("%-18s %10.2f   (the statement's whole ledger)\n", "libro_completo", informe.ms["libro_completo"]);
    return 0;
}
