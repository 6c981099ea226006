// The selling catalogue with 5 000 products that all have photos: opening the section, each search
// keystroke and a category chip once the visible photos are decoded, a page down onto cards whose photos
// were never decoded (their decoding runs in the thread pool), and a cart step (+/−) with 50 lines in the
// cart while the cart form is open over the catalogue, so that the card, the bar and the form follow it.
// Floors measured in the same run: a bare QSortFilterProxyModel substring filter over the same names in a
// plain QListView of the same size, and building and showing that bare view.

#include "cuenta/cuenta_service.h"
#include "nube/sincronizador.h"
#include "data/reloj_app.h"
#include "screens/catalogo/catalogo_carrito.h"
#include "screens/catalogo/catalogo_screen.h"
#include "vendedor/carrito_logica.h"
#include "widgets/dialogos.h"
#include "widgets/ui_busqueda.h"
#include "piso_busqueda.h"
#include "vistas_bench.h"

#include <QPushButton>
#include <QScrollArea>

namespace {

constexpr int kLineas = 50;

struct Negocio {
    Store store{Store::Semilla::ninguna};
    CuentaService cuenta;
    Sincronizador sync{store, []() -> ClienteNube* { return nullptr; }};
    Tasa tasa;
    RelojApp reloj;
    Carrito carrito{store};

    Negocio()
    {
        Store::instalar(&store);
        tasa.setValor(36.5);
        sembrarTienda(store, kProductosTienda, [](Producto& p, int i) {
            p.stock = 5 + i % 40;
            p.precioBase = 1 + (i % 97) * 0.25;
            if (i % 4 == 0)
                p.ofertaBase = p.precioBase * 0.9;
            if (i % 9 == 0) {
                p.unidadesBulto = 12;
                p.bultoBase = p.precioBase * 10;
            }
            ponerFoto(p, i, 240, 160);
        });
        auto c = std::make_shared<Cliente>();
        c->id = QStringLiteral("c1");
        c->nombre = QStringLiteral("Bodega La Esquina");
        store.clientes.push_back(c);
    }
    ServiciosShell servicios() { return ServiciosShell{store, cuenta, sync, tasa, reloj, carrito, {}}; }
};

Negocio* g = nullptr;

const QStringList kTeclas = {"c",         "ca",       "cam",     "cami",   "camis", "camisa", "camisa ", "camisa b",
                             "camisa bl", "camisa b", "camisa ", "camisa", "camis", "cami",   "cam",     "ca",
                             "c",         "",         "a",       "ac",     "ace",   "acei",   "aceit",   "aceite",
                             "acei",      "ace",      "ac",      "a",      ""};

// The catalogue's cards scroll with its page: the page's area is what a step scrolls and paints.
struct VistaCatalogo : VentanaBench {
    CatalogoScreen* pantalla;

    VistaCatalogo() : VistaCatalogo(new CatalogoScreen(g->servicios())) {}
    explicit VistaCatalogo(CatalogoScreen* p) : VentanaBench(p), pantalla(p) { lista()->viewport()->repaint(); }
    void escribir(const QString& t) { pantalla->buscador()->setText(t); }
    QScrollArea* lista() const { return pantalla->pagina(); }
    // The cards are measured and painted in the event loop that follows a change (no timer of a list
    // view's between them): what is left pending is painted, nothing twice.
    void repintarLista() { QCoreApplication::processEvents(); }
};

template<class Vista>
void tecla(benchmark::State& estado)
{
    Vista v;
    teclearConFotos(estado, v, kTeclas);
}

void teclaPiso(benchmark::State& estado)
{
    PisoBusqueda v(g->store.productos);
    teclearConFotos(estado, v, kTeclas);
}

// Each tap goes to the next chip ("Todo", then every category, round again).
void chip(benchmark::State& estado)
{
    VistaCatalogo v;
    const int n = int(v.pantalla->chips().size());
    for (int i = 0; i < n; ++i) {
        v.pantalla->chips()[i]->click();
        QCoreApplication::processEvents();
        repintarLista(v);
        esperarFotos();
    }
    int k = 0;
    for (auto _ : estado) {
        v.pantalla->chips()[k]->click();
        QCoreApplication::processEvents();
        repintarLista(v);
        k = (k + 1) % n;
    }
}

// One opening as the user pays it: `construir` puts the screen into the window, and the event loop lays it
// out and paints it once, as the first frame (a repaint after it would paint every card a second time).
template<class Construir>
void abrirUnFotograma(benchmark::State& estado, Construir construir)
{
    VentanaBench v;
    QWidget* primera = construir(v);
    QCoreApplication::processEvents();
    esperarFotos();
    delete primera;
    for (auto _ : estado) {
        QWidget* w = construir(v);
        QCoreApplication::processEvents();
        estado.PauseTiming();
        delete w;
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
}

// Built inside the window, as the shell builds a section in its stack, with no reparenting of a screen
// built on its own.
void aperturaCatalogo(benchmark::State& e)
{
    abrirUnFotograma(e, [](VentanaBench& v) {
        auto* w = new CatalogoScreen(g->servicios(), &v.ventana);
        v.columna->addWidget(w);
        return w;
    });
}

void aperturaPiso(benchmark::State& e)
{
    abrirUnFotograma(e, [](VentanaBench& v) {
        QWidget* w = pisoLista(nombresDe(g->store.productos), nullptr, true);
        v.columna->addWidget(w);
        return w;
    });
}

void desplazar(benchmark::State& estado)
{
    VistaCatalogo v;
    desplazarSobreFotosNuevas(estado, v);
}

// +1 and −1 in turn on the first line, with 50 lines in the cart and its form open.
void pasoCarrito(benchmark::State& estado)
{
    for (int i = 0; i < kLineas; ++i)
        g->carrito.poner(Presentacion{QStringLiteral("p%1").arg(i * 7 + 1), {}, false}.clave(), 2);
    g->carrito.cliente = g->store.clientes.front();
    VistaCatalogo v;
    v.pantalla->abrirCarrito();
    QCoreApplication::processEvents();
    esperarFotos();
    const QString clave = g->carrito.lineas().begin()->first;
    double q = 2;
    for (auto _ : estado) {
        q = q == 2 ? 3 : 2;
        // What the step marks for repainting (the card, the bar, the form's line and totals) is painted
        // by the event loop, as on screen.
        g->carrito.poner(clave, q);
        QCoreApplication::processEvents();
    }
    cerrarDialogos(&v.ventana);
    g->carrito.vaciar();
}

} // namespace

int main(int argc, char** argv)
{
    CorridaBench corrida(argc, argv);
    dialogos::duracionAnimacionMs = 0;
    Negocio negocio;
    g = &negocio;
    Tasa::instalar(&negocio.tasa);

    registrar("tecla_catalogo", tecla<VistaCatalogo>);
    registrar("tecla_piso", teclaPiso);
    registrar("chip_catalogo", chip);
    registrar("apertura_catalogo", aperturaCatalogo);
    registrar("apertura_piso", aperturaPiso);
    registrar("desplazar_fotos_nuevas", desplazar);
    registrar("paso_carrito", pasoCarrito);
    Informe informe;
    correr(argc, argv, informe);

    std::printf("\n%d productos con foto\n", kProductosTienda);
    resumir(informe, "tecla de búsqueda", "tecla_catalogo", "tecla_piso");
    resumir(informe, "chip de categoría", "chip_catalogo", "tecla_piso");
    resumir(informe, "abrir la sección", "apertura_catalogo", "apertura_piso");
    resumir(informe, "página abajo sobre fotos sin decodificar", "desplazar_fotos_nuevas", "tecla_piso");
    resumir(informe, "paso del carrito con 50 líneas y el carrito abierto", "paso_carrito", "tecla_piso");
    return 0;
}
