// The products screen with 5 000 products that all have photos: opening the section and each search
// keystroke once the visible photos are decoded, and a scroll step onto rows whose photos were never
// decoded (their decoding runs in the thread pool, so the step costs what a step with photos costs).
// Floors measured in the same run: a bare QSortFilterProxyModel substring filter over the same names in a
// plain QListView of the same size, and building and showing that bare view.

#include "cuenta/cuenta_service.h"
#include "screens/productos/productos_screen.h"
#include "widgets/ui_busqueda.h"
#include "piso_busqueda.h"
#include "vistas_bench.h"

#include <QElapsedTimer>

namespace {

struct Negocio {
    Store store{Store::Semilla::ninguna};

    Negocio()
    {
        Store::instalar(&store);
        sembrarTienda(store, kProductosTienda, [](Producto& p, int i) {
            p.stock = i % 40;
            p.min = 10;
            p.transito = i % 7 == 0 ? 3 : 0;
            p.costoBase = 0.5 + (i % 97) * 0.2;
            p.precioBase = 1 + (i % 97) * 0.25;
            if (i % 4 == 0)
                p.ofertaBase = p.precioBase * 0.9;
            ponerFoto(p, i, 240, 240);
        });
        for (const auto& c : store.categorias)
            c->margen = 25;
    }
};

const QStringList kTeclas = {"c",        "ca",        "cam",      "cami",    "camis",  "camisa", "camisa ",
                             "camisa b", "camisa bl", "camisa b", "camisa ", "camisa", "camis",  "cami",
                             "cam",      "ca",        "c",        "",        "a",      "ac",     "aci",
                             "acid",     "acido",     "acid",     "aci",     "ac",     "a",      ""};

Negocio* g_negocio = nullptr;

struct VistaProductos : VistaDe<ProductosScreen> {
    VistaProductos() : VistaDe(new ProductosScreen(g_negocio->store, Tasa::i(), CuentaService::i())) {}
};

template<class Vista>
void tecla(benchmark::State& estado)
{
    Vista v;
    teclearConFotos(estado, v, kTeclas);
}

void teclaPiso(benchmark::State& estado)
{
    PisoBusqueda v(g_negocio->store.productos);
    teclearConFotos(estado, v, kTeclas);
}

void aperturaProductos(benchmark::State& e)
{
    abrir(
        e, [] { return new ProductosScreen(g_negocio->store, Tasa::i(), CuentaService::i()); }, true);
}

// The floor: the same names in a bare filter and list with a search field.
void aperturaPiso(benchmark::State& e)
{
    abrir(
        e, [] { return pisoLista(nombresDe(g_negocio->store.productos), nullptr, true); }, true);
}

void desplazar(benchmark::State& estado)
{
    VistaProductos v;
    desplazarSobreFotosNuevas(estado, v);
}

// Where the opening's time goes: building, showing, the posted events and the first paint, three times.
void fases(Store& store)
{
    for (int r = 0; r < 3; ++r) {
        QElapsedTimer t;
        t.start();
        QWidget w;
        w.resize(1280, 800);
        auto* l = new QVBoxLayout(&w);
        auto* s = new ProductosScreen(store, Tasa::i(), CuentaService::i(), &w);
        const qint64 a = t.nsecsElapsed();
        l->addWidget(s);
        w.show();
        const qint64 b = t.nsecsElapsed();
        QCoreApplication::processEvents();
        const qint64 c = t.nsecsElapsed();
        s->lista()->viewport()->repaint();
        const qint64 d = t.nsecsElapsed();
        std::printf("construir %.2f, mostrar %.2f, eventos %.2f, pintar %.2f ms\n", a / 1e6, (b - a) / 1e6,
                    (c - b) / 1e6, (d - c) / 1e6);
        esperarFotos();
    }
}

} // namespace

int main(int argc, char** argv)
{
    CorridaBench corrida(argc, argv);
    Negocio negocio;
    g_negocio = &negocio;

    if (qEnvironmentVariableIsSet("TENDALIA_FASES")) {
        fases(negocio.store);
        return 0;
    }
    registrar("tecla_productos", tecla<VistaProductos>);
    registrar("tecla_piso", teclaPiso);
    registrar("apertura_productos", aperturaProductos);
    registrar("apertura_piso", aperturaPiso);
    registrar("desplazar_fotos_nuevas", desplazar);
    Informe informe;
    correr(argc, argv, informe);

    std::printf("\n%d productos con foto\n", kProductosTienda);
    resumir(informe, "tecla de búsqueda", "tecla_productos", "tecla_piso");
    resumir(informe, "abrir la sección", "apertura_productos", "apertura_piso");
    resumir(informe, "página abajo sobre fotos sin decodificar", "desplazar_fotos_nuevas", "tecla_piso");
    return 0;
}
