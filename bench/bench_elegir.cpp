// Search as you type in the product chooser with 5 000 products: each keystroke's filtering, the list's
// new layout and the repaint of what it shows, against a floor measured in the same run — a bare
// QSortFilterProxyModel substring filter over the same names in a plain QListView of the same size.

#include "moneda/tasa.h"
#include "vendedor/elegir_producto.h"
#include "widgets/ui_busqueda.h"
#include "piso_busqueda.h"
#include "vistas_bench.h"

namespace {

const char* const kUnidades[] = {"und", "kg", "und", "caja", "lt", "und"};

struct Negocio {
    Store store{Store::Semilla::ninguna};

    Negocio()
    {
        Store::instalar(&store);
        sembrarTienda(store, kProductosTienda, [](Producto& p, int i) {
            p.unidad = QString::fromUtf8(kUnidades[i % 6]);
            p.stock = i % 40;
            p.precioBase = 1 + (i % 97) * 0.25;
            if (i % 3 == 0) {
                p.unidadesBulto = 12;
                p.bultoBase = p.precioBase * 10;
            }
            if (i % 5 == 0)
                p.tallas = Tallas{{QStringLiteral("S"), double(i % 3)}, {QStringLiteral("M"), 4}};
        });
        for (std::size_t c = 0; c < store.categorias.size(); ++c)
            store.categorias[c]->color = 0xFF000000 | (0x1F3A5Fu * unsigned(c + 1));
    }
};

// What is typed and taken back, one keystroke per step: from thousands of rows down to a few and back.
const QStringList kTeclas = {"c",        "ca",        "cam",      "cami",    "camis",  "camisa", "camisa ",
                             "camisa b", "camisa bl", "camisa b", "camisa ", "camisa", "camis",  "cami",
                             "cam",      "ca",        "c",        "",        "a",      "ac",     "aci",
                             "acid",     "acido",     "acid",     "aci",     "ac",     "a",      ""};

Negocio* g_negocio = nullptr;

struct VistaSelector : VistaDe<SelectorProductos> {
    VistaSelector()
        : VistaDe(new SelectorProductos(g_negocio->store.productos, g_negocio->store, Tasa::i(), nullptr, false), false)
    {
    }
};

void teclaSelector(benchmark::State& estado)
{
    VistaSelector v;
    teclear(estado, v, kTeclas);
}

void teclaPiso(benchmark::State& estado)
{
    PisoBusqueda v(g_negocio->store.productos);
    teclear(estado, v, kTeclas);
}

void apertura(benchmark::State& estado)
{
    for (auto _ : estado) {
        VistaSelector v;
        benchmark::DoNotOptimize(v.lista()->model()->rowCount());
    }
}

} // namespace

int main(int argc, char** argv)
{
    CorridaBench corrida(argc, argv);
    Negocio negocio;
    g_negocio = &negocio;

    registrar("tecla_selector", teclaSelector);
    registrar("tecla_piso", teclaPiso);
    registrar("apertura_selector", apertura);
    Informe informe;
    correr(argc, argv, informe);

    const double t = informe.ms["tecla_selector"];
    const double p = informe.ms["tecla_piso"];
    std::printf("\nbúsqueda con %d productos: %.2f ms por tecla (meta < 16), piso %.2f ms, %.2f× el piso; "
                "abrir la hoja %.1f ms\n",
                kProductosTienda, t, p, p > 0 ? t / p : 0.0, informe.ms["apertura_selector"]);
    return 0;
}
