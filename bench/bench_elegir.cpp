// Search as you type in the product chooser with 5 000 products: each keystroke's filtering, the list's
// new layout and the repaint of what it shows, against a floor measured in the same run — a bare
// QSortFilterProxyModel substring filter over the same names in a plain QListView of the same size.

#include "data/store.h"
#include "theme/t_theme.h"
#include "vendedor/elegir_producto.h"
#include "widgets/ui_busqueda.h"

#include <QApplication>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QVBoxLayout>

#include "informe.h"
#include "piso_busqueda.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

constexpr int kProductos = 5000;

const char* const kNombres[] = {"Camisa", "Franela", "Pantalón", "Harina", "Arroz", "Aceite", "Jabón", "Ácido",
                                "Ñame", "Queso", "Café", "Azúcar", "Clavos", "Martillo", "Cuaderno", "Lápiz"};
const char* const kDetalles[] = {"blanco", "azul marino", "grande", "económico", "premium", "de algodón",
                                 "multiuso", "integral", "tamaño familiar", "con cierre"};
const char* const kUnidades[] = {"und", "kg", "und", "caja", "lt", "und"};

struct Negocio {
    Store store{Store::Semilla::ninguna};

    Negocio()
    {
        for (int c = 0; c < 12; ++c) {
            auto cat = std::make_shared<Categoria>();
            cat->id = QStringLiteral("cat%1").arg(c);
            cat->nombre = QStringLiteral("Categoría %1").arg(c);
            cat->color = 0xFF000000 | (0x1F3A5Fu * unsigned(c + 1));
            store.categorias.push_back(cat);
        }
        for (int i = 0; i < kProductos; ++i) {
            auto p = std::make_shared<Producto>();
            p->id = QStringLiteral("p%1").arg(i);
            p->sku = QStringLiteral("SKU-%1").arg(i, 5, 10, QLatin1Char('0'));
            p->nombre = QString::fromUtf8(kNombres[i % 16]) + u' ' + QString::fromUtf8(kDetalles[(i / 16) % 10])
                        + QStringLiteral(" %1").arg(i);
            p->cat = QStringLiteral("cat%1").arg(i % 12);
            p->unidad = QString::fromUtf8(kUnidades[i % 6]);
            p->stock = i % 40;
            p->precioBase = 1 + (i % 97) * 0.25;
            if (i % 3 == 0) {
                p->unidadesBulto = 12;
                p->bultoBase = p->precioBase * 10;
            }
            if (i % 5 == 0)
                p->tallas = Tallas{{QStringLiteral("S"), double(i % 3)}, {QStringLiteral("M"), 4}};
            store.productos.push_back(p);
        }
    }
};

// What is typed and taken back, one keystroke per step: from thousands of rows down to a few and back.
const QStringList kTeclas = {"c", "ca", "cam", "cami", "camis", "camisa", "camisa ", "camisa b", "camisa bl",
                             "camisa b", "camisa ", "camisa", "camis", "cami", "cam", "ca", "c", "",
                             "a", "ac", "aci", "acid", "acido", "acid", "aci", "ac", "a", ""};

Negocio* g_negocio = nullptr;

// One keystroke: the text changes, the list lays itself out on the next turn, and the visible rows
// are painted.
template<class Vista>
void teclear(benchmark::State& estado, Vista& vista)
{
    int k = 0;
    for (auto _ : estado) {
        vista.escribir(kTeclas[k]);
        QCoreApplication::processEvents();
        vista.lista()->viewport()->repaint();
        k = (k + 1) % int(kTeclas.size());
    }
}

struct VistaSelector {
    QWidget ventana;
    SelectorProductos* selector;

    VistaSelector()
    {
        ventana.resize(1280, 800);
        auto* l = new QVBoxLayout(&ventana);
        selector = new SelectorProductos(g_negocio->store.productos, g_negocio->store, nullptr, false, &ventana);
        l->addWidget(selector);
        ventana.show();
        QCoreApplication::processEvents();
    }
    void escribir(const QString& t) { selector->buscador()->setText(t); }
    QListView* lista() const { return selector->lista(); }
};

struct VistaPiso : PisoBusqueda {
    VistaPiso() : PisoBusqueda(g_negocio->store.productos) {}
};

void selector(benchmark::State& estado)
{
    VistaSelector v;
    teclear(estado, v);
}

void piso(benchmark::State& estado)
{
    VistaPiso v;
    teclear(estado, v);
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
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QApplication app(argc, argv);
    instalarTema(app);
    Negocio negocio;
    g_negocio = &negocio;
    Store::instalar(&negocio.store);

    benchmark::RegisterBenchmark("tecla_selector", selector)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("tecla_piso", piso)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("apertura_selector", apertura)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);

    const double t = informe.ms["tecla_selector"];
    const double p = informe.ms["tecla_piso"];
    std::printf("\nbúsqueda con %d productos: %.2f ms por tecla (meta < 16), piso %.2f ms, %.2f× el piso; "
                "abrir la hoja %.1f ms\n",
                kProductos, t, p, p > 0 ? t / p : 0.0, informe.ms["apertura_selector"]);
    Store::instalar(nullptr);
    return 0;
}
