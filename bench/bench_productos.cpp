// The products screen with 5 000 products that all have photos: opening the section and each search
// keystroke once the visible photos are decoded, and a scroll step onto rows whose photos were never
// decoded (their decoding runs in the thread pool, so the step costs what a step with photos costs).
// Floors measured in the same run: a bare QSortFilterProxyModel substring filter over the same names in a
// plain QListView of the same size, and building and showing that bare view.

#include "data/store.h"
#include "moneda/tasa.h"
#include "nube/imagenes.h"
#include "base/rutas.h"
#include "screens/productos/productos_screen.h"
#include "theme/t_theme.h"
#include "widgets/imagen_guardada.h"
#include "widgets/ui_busqueda.h"
#include "piso_busqueda.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

constexpr int kProductos = 5000;

const char* const kNombres[] = {"Camisa", "Franela", "Pantalón", "Harina", "Arroz", "Aceite", "Jabón", "Ácido",
                                "Ñame", "Queso", "Café", "Azúcar", "Clavos", "Martillo", "Cuaderno", "Lápiz"};
const char* const kDetalles[] = {"blanco", "azul marino", "grande", "económico", "premium", "de algodón",
                                 "multiuso", "integral", "tamaño familiar", "con cierre"};

QByteArray foto(int i)
{
    QImage img(240, 240, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 85);
    return b;
}

struct Negocio {
    Store store{Store::Semilla::ninguna};

    Negocio()
    {
        const QString carpeta = Imagenes::carpetaLocal() + QStringLiteral("/productos");
        QDir().mkpath(carpeta);
        for (int c = 0; c < 12; ++c) {
            auto cat = std::make_shared<Categoria>();
            cat->id = QStringLiteral("cat%1").arg(c);
            cat->nombre = QStringLiteral("Categoría %1").arg(c);
            cat->margen = 25;
            store.categorias.push_back(cat);
        }
        for (int i = 0; i < kProductos; ++i) {
            auto p = std::make_shared<Producto>();
            p->id = QStringLiteral("p%1").arg(i);
            p->sku = QStringLiteral("SKU-%1").arg(i, 5, 10, QLatin1Char('0'));
            p->nombre = QString::fromUtf8(kNombres[i % 16]) + u' ' + QString::fromUtf8(kDetalles[(i / 16) % 10])
                        + QStringLiteral(" %1").arg(i);
            p->cat = QStringLiteral("cat%1").arg(i % 12);
            p->stock = i % 40;
            p->min = 10;
            p->transito = i % 7 == 0 ? 3 : 0;
            p->costoBase = 0.5 + (i % 97) * 0.2;
            p->precioBase = 1 + (i % 97) * 0.25;
            if (i % 4 == 0)
                p->ofertaBase = p->precioBase * 0.9;
            p->imagen = carpeta + QStringLiteral("/p%1-1.jpg").arg(i);
            QFile f(p->imagen);
            f.open(QIODevice::WriteOnly);
            f.write(foto(i));
            store.productos.push_back(p);
        }
    }
};

const QStringList kTeclas = {"c", "ca", "cam", "cami", "camis", "camisa", "camisa ", "camisa b", "camisa bl",
                             "camisa b", "camisa ", "camisa", "camis", "cami", "cam", "ca", "c", "",
                             "a", "ac", "aci", "acid", "acido", "acid", "aci", "ac", "a", ""};

Negocio* g_negocio = nullptr;

// Until every photo asked for has been decoded and handed back.
void esperarFotos()
{
    for (int i = 0; i < 200; ++i) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

struct VistaProductos {
    QWidget ventana;
    ProductosScreen* pantalla;

    VistaProductos()
    {
        ventana.resize(1280, 800);
        auto* l = new QVBoxLayout(&ventana);
        pantalla = new ProductosScreen(g_negocio->store, Tasa::i(), &ventana);
        l->addWidget(pantalla);
        ventana.show();
        QCoreApplication::processEvents();
        pantalla->lista()->viewport()->repaint();
    }
    void escribir(const QString& t) { pantalla->buscador()->setText(t); }
    QListView* lista() const { return pantalla->lista(); }
};

struct VistaPiso : PisoBusqueda {
    VistaPiso() : PisoBusqueda(g_negocio->store.productos) {}
};

template<class Vista>
void teclear(benchmark::State& estado)
{
    Vista v;
    // Every photo a keystroke can show is decoded beforehand: the measure is the screen's own work.
    for (const QString& t : kTeclas) {
        v.escribir(t);
        QCoreApplication::processEvents();
        v.lista()->viewport()->repaint();
        esperarFotos();
    }
    int k = 0;
    for (auto _ : estado) {
        v.escribir(kTeclas[k]);
        QCoreApplication::processEvents();
        v.lista()->viewport()->repaint();
        k = (k + 1) % int(kTeclas.size());
    }
}

void teclaProductos(benchmark::State& e) { teclear<VistaProductos>(e); }
void teclaPiso(benchmark::State& e) { teclear<VistaPiso>(e); }

// Opening a section: the shell's window is there already; the screen is built, laid out and painted
// in it, and the one before it goes (not measured).
template<class Construir>
void abrir(benchmark::State& estado, Construir construir)
{
    QWidget ventana;
    ventana.resize(1280, 800);
    auto* l = new QVBoxLayout(&ventana);
    ventana.show();
    QCoreApplication::processEvents();
    { // the first rows' photos into the cache
        QWidget* w = construir();
        l->addWidget(w);
        QCoreApplication::processEvents();
        esperarFotos();
        delete w;
    }
    for (auto _ : estado) {
        QWidget* w = construir();
        l->addWidget(w);
        QCoreApplication::processEvents();
        ventana.repaint();
        estado.PauseTiming();
        delete w;
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
}

void aperturaProductos(benchmark::State& e)
{
    abrir(e, [] { return new ProductosScreen(g_negocio->store, Tasa::i()); });
}

// The floor: the same names in a bare filter and list with a search field.
void aperturaPiso(benchmark::State& e)
{
    abrir(e, [] {
        auto* w = new QWidget;
        QStringList nombres;
        for (const auto& p : g_negocio->store.productos)
            nombres << p->nombre;
        auto* modelo = new QStringListModel(nombres, w);
        auto* filtro = new QSortFilterProxyModel(w);
        filtro->setSourceModel(modelo);
        filtro->sort(0);
        auto* l = new QVBoxLayout(w);
        l->addWidget(new QLineEdit(w));
        auto* vista = new QListView(w);
        vista->setModel(filtro);
        vista->setUniformItemSizes(true);
        l->addWidget(vista, 1);
        return w;
    });
}

// A page down onto rows never shown: their photos are asked for and decoded elsewhere; the step itself
// paints their initials. The decoded ones come back between steps (not measured).
void desplazar(benchmark::State& estado)
{
    VistaProductos v;
    QScrollBar* barra = v.lista()->verticalScrollBar();
    int pos = 0;
    for (auto _ : estado) {
        pos += v.lista()->viewport()->height();
        if (pos > barra->maximum()) {
            estado.PauseTiming();
            pos = 0;
            estado.ResumeTiming();
        }
        barra->setValue(pos);
        v.lista()->viewport()->repaint();
        estado.PauseTiming();
        esperarFotos();
        estado.ResumeTiming();
    }
}

class Informe : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                ms[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QApplication app(argc, argv);
    instalarTema(app);
    QTemporaryDir datos;
    rutas::fijarCarpetaDatos(datos.path());
    Negocio negocio;
    g_negocio = &negocio;
    Store::instalar(&negocio.store);

    benchmark::RegisterBenchmark("tecla_productos", teclaProductos)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("tecla_piso", teclaPiso)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("apertura_productos", aperturaProductos)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("apertura_piso", aperturaPiso)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("desplazar_fotos_nuevas", desplazar)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (qEnvironmentVariableIsSet("TENDALIA_FASES")) {
        for (int r = 0; r < 3; ++r) {
            QElapsedTimer t;
            t.start();
            QWidget w;
            w.resize(1280, 800);
            auto* l = new QVBoxLayout(&w);
            auto* s = new ProductosScreen(negocio.store, &w);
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
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);

    auto linea = [&](const char* que, const char* propio, const char* piso) {
        const double t = informe.ms[propio], p = informe.ms[piso];
        std::printf("%s: %.2f ms (meta < 16), piso %.2f ms, %.2f× el piso\n", que, t, p, p > 0 ? t / p : 0.0);
    };
    std::printf("\n%d productos con foto\n", kProductos);
    linea("tecla de búsqueda", "tecla_productos", "tecla_piso");
    linea("abrir la sección", "apertura_productos", "apertura_piso");
    linea("página abajo sobre fotos sin decodificar", "desplazar_fotos_nuevas", "tecla_piso");
    Store::instalar(nullptr);
    rutas::fijarCarpetaDatos(QString());
    return 0;
}
