// The orders family at 10 000 orders: opening "Órdenes", a search keystroke, a chip change and a Store
// notice while the screen shows, counts included; the board with 3 000 open orders opening and following
// an advance; and a quantity step in an order form of 100 lines. Floors measured in the same run: a bare
// QSortFilterProxyModel substring filter over the same orders' texts in a plain QListView, and building
// and showing that bare view.

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "generador.h"
#include "nube/sincronizador.h"
#include "data/reloj_app.h"
#include "screens/pedidos/pedido_formulario.h"
#include "screens/pedidos/pedidos_screen.h"
#include "screens/tablero/tablero_screen.h"
#include "vendedor/carrito_logica.h"
#include "widgets/ui_busqueda.h"
#include "vistas_bench.h"

#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int kPedidos = 10000;
constexpr int kAbiertas = 3000;
constexpr int kLineas = 100;

struct Negocio {
    Store store;
    CuentaService cuenta;
    Sincronizador sync{store, [] { return nullptr; }};
    Tasa tasa;
    RelojApp reloj;
    Carrito carrito{store};
    ServiciosShell s{store, cuenta, sync, tasa, reloj, carrito, {}};

    Negocio()
    {
        Store::instalar(&store);
        escalarEspacio(store, kPedidos);
        // The board's load: 3 000 orders in progress, the rest delivered.
        const EstadoPedido abiertos[] = {EstadoPedido::nuevo, EstadoPedido::preparando, EstadoPedido::enCamino};
        for (std::size_t i = 0; i < store.pedidos.size(); ++i)
            store.pedidos[i]->estado = i < std::size_t(kAbiertas) ? abiertos[i % 3] : EstadoPedido::entregado;
    }
};

Negocio* g = nullptr;

const QStringList kTeclas = {"m", "ma", "mar", "mari", "maria", "mari", "mar", "ma", "m",
                             "",  "1",  "10",  "100",  "1000",  "100",  "10",  "1",  ""};

void aperturaPedidos(benchmark::State& e)
{
    abrir(e, [] { return new PedidosScreen(g->s); });
}

void aperturaTablero(benchmark::State& e)
{
    abrir(e, [] { return new TableroScreen(g->s); });
}

// The floor: the orders' texts in a bare filter and list under a search field.
QStringList textosPiso()
{
    QStringList textos;
    for (const auto& p : g->store.pedidos)
        textos << QStringLiteral("#%1 · %2").arg(p->numero).arg(p->cliente);
    return textos;
}

void aperturaPiso(benchmark::State& e)
{
    abrir(e, [] { return pisoLista(textosPiso()); });
}

void teclaPedidos(benchmark::State& estado)
{
    auto* s = new PedidosScreen(g->s);
    VentanaBench v(s);
    teclearEnVentana(estado, v, s->buscador(), kTeclas);
}

void teclaPiso(benchmark::State& estado) { teclearEnPiso(estado, textosPiso(), kTeclas); }

void chipPedidos(benchmark::State& estado)
{
    auto* s = new PedidosScreen(g->s);
    VentanaBench v(s);
    int k = 0;
    for (auto _ : estado) {
        s->chips()[k]->click();
        v.pintar();
        k = (k + 1) % int(s->chips().size());
    }
}

void avisoPedidos(benchmark::State& estado)
{
    auto* s = new PedidosScreen(g->s);
    VentanaBench v(s);
    for (auto _ : estado) {
        g->store.pedidos.front()->pagada = !g->store.pedidos.front()->pagada;
        g->store.notifyListeners(TipoRegistro::pedidos);
        v.pintar();
    }
}

// An advance on the board: the Store's operation, its notice and the board following it.
void avanceTablero(benchmark::State& estado)
{
    auto* s = new TableroScreen(g->s);
    VentanaBench v(s);
    for (auto _ : estado) {
        estado.PauseTiming();
        auto p = g->store.pedidos.front();
        p->estado = EstadoPedido::nuevo;
        g->store.notifyListeners(TipoRegistro::pedidos);
        v.pintar();
        estado.ResumeTiming();
        g->store.avanzarPedido(*p);
        v.pintar();
    }
}

// A quantity step in a form of 100 lines.
void pasoFormulario(benchmark::State& estado)
{
    pedido_formulario::Estado e = pedido_formulario::inicial(g->store, g->store.clientes.front().get(), nullptr);
    for (int i = 0; i < kLineas && i < int(g->store.productos.size()); ++i)
        e.lineas.fijar(Presentacion{g->store.productos[std::size_t(i)]->id, {}, false}.clave(), 1);
    auto* f = new FormularioPedido(g->s, e);
    VentanaBench v(f);
    int k = 0;
    for (auto _ : estado) {
        const auto cantidades = f->cantidades();
        CantidadPedido* c = cantidades[k % cantidades.size()];
        // Up and down again, so the lines never reach their cap.
        (k / cantidades.size()) % 2 == 0 ? c->mas()->click() : c->menos()->click();
        v.pintar();
        ++k;
    }
}

} // namespace

int main(int argc, char** argv)
{
    CorridaBench corrida(argc, argv);
    Negocio negocio;
    g = &negocio;

    registrar("apertura_pedidos", aperturaPedidos);
    registrar("apertura_piso", aperturaPiso);
    registrar("tecla_pedidos", teclaPedidos);
    registrar("tecla_piso", teclaPiso);
    registrar("chip_pedidos", chipPedidos);
    registrar("aviso_pedidos", avisoPedidos);
    registrar("apertura_tablero", aperturaTablero);
    registrar("avance_tablero", avanceTablero);
    registrar("paso_formulario", pasoFormulario);
    Informe informe;
    correr(argc, argv, informe);

    std::printf("\n%d órdenes, %d en curso\n", kPedidos, kAbiertas);
    resumir(informe, "abrir \"Órdenes\"", "apertura_pedidos", "apertura_piso");
    resumir(informe, "tecla de búsqueda", "tecla_pedidos", "tecla_piso");
    resumir(informe, "cambio de chip", "chip_pedidos", "tecla_piso");
    resumir(informe, "aviso del Store con la pantalla a la vista", "aviso_pedidos", "tecla_piso");
    resumir(informe, "abrir el tablero", "apertura_tablero", "apertura_piso");
    resumir(informe, "avance en el tablero", "avance_tablero", "tecla_piso");
    resumir(informe, "paso de cantidad, 100 líneas", "paso_formulario", "tecla_piso");
    return 0;
}
