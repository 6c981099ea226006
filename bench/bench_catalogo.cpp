// The selling catalogue with 5 000 products that all have photos: opening the section, each search
// keystroke and a category chip once the visible photos are decoded, a page down onto cards whose photos
// were never decoded (their decoding runs in the thread pool), and a cart step (+/−) with 50 lines in the
// cart while the cart form is open over the catalogue, so that the card, the bar and the form follow it.
// Floors measured in the same run: a bare QSortFilterProxyModel substring filter over the same names in a
// plain QListView of the same size, and building and showing that bare view.

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "nube/imagenes.h"
#include "nube/sincronizador.h"
#include "base/reloj_app.h"
#include "base/rutas.h"
#include "screens/catalogo/catalogo_carrito.h"
#include "screens/catalogo/catalogo_screen.h"
#include "theme/t_theme.h"
#include "vendedor/carrito_logica.h"
#include "widgets/dialogos.h"
#include "widgets/ui_busqueda.h"
#include "informe.h"
#include "piso_busqueda.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kProductos = 5000;
constexpr int kLineas = 50;

const char* const kNombres[] = {"Camisa", "Franela", "Pantalón", "Harina", "Arroz", "Aceite", "Jabón", "Ácido",
                                "Ñame", "Queso", "Café", "Azúcar", "Clavos", "Martillo", "Cuaderno", "Lápiz"};
const char* const kDetalles[] = {"blanco", "azul marino", "grande", "económico", "premium", "de algodón",
                                 "multiuso", "integral", "tamaño familiar", "con cierre"};

QByteArray foto(int i)
{
    QImage img(240, 160, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 85);
    return b;
}

struct Negocio {
    Store store{Store::Semilla::ninguna};
    CuentaService cuenta;
    Sincronizador sync{store, []() -> ClienteNube* { return nullptr; }};
    Tasa tasa;
    RelojApp reloj;
    Carrito carrito{store};

    Negocio()
    {
        tasa.setValor(36.5);
        const QString carpeta = Imagenes::carpetaLocal() + QStringLiteral("/productos");
        QDir().mkpath(carpeta);
        for (int c = 0; c < 12; ++c) {
            auto cat = std::make_shared<Categoria>();
            cat->id = QStringLiteral("cat%1").arg(c);
            cat->nombre = QStringLiteral("Categoría %1").arg(c);
            store.categorias.push_back(cat);
        }
        for (int i = 0; i < kProductos; ++i) {
            auto p = std::make_shared<Producto>();
            p->id = QStringLiteral("p%1").arg(i);
            p->sku = QStringLiteral("SKU-%1").arg(i, 5, 10, QLatin1Char('0'));
            p->nombre = QString::fromUtf8(kNombres[i % 16]) + u' ' + QString::fromUtf8(kDetalles[(i / 16) % 10])
                        + QStringLiteral(" %1").arg(i);
            p->cat = QStringLiteral("cat%1").arg(i % 12);
            p->stock = 5 + i % 40;
            p->precioBase = 1 + (i % 97) * 0.25;
            if (i % 4 == 0)
                p->ofertaBase = p->precioBase * 0.9;
            if (i % 9 == 0) {
                p->unidadesBulto = 12;
                p->bultoBase = p->precioBase * 10;
            }
            p->imagen = carpeta + QStringLiteral("/p%1-1.jpg").arg(i);
            QFile f(p->imagen);
            f.open(QIODevice::WriteOnly);
            f.write(foto(i));
            store.productos.push_back(p);
        }
        auto c = std::make_shared<Cliente>();
        c->id = QStringLiteral("c1");
        c->nombre = QStringLiteral("Bodega La Esquina");
        store.clientes.push_back(c);
    }
    ServiciosShell servicios() { return ServiciosShell{store, cuenta, sync, tasa, reloj}; }
};

Negocio* g = nullptr;

const QStringList kTeclas = {"c", "ca", "cam", "cami", "camis", "camisa", "camisa ", "camisa b", "camisa bl",
                             "camisa b", "camisa ", "camisa", "camis", "cami", "cam", "ca", "c", "",
                             "a", "ac", "ace", "acei", "aceit", "aceite", "acei", "ace", "ac", "a", ""};

void esperarFotos()
{
    for (int i = 0; i < 200; ++i) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

struct VistaCatalogo {
    QWidget ventana;
    CatalogoScreen* pantalla;

    VistaCatalogo()
    {
        ventana.resize(1280, 800);
        auto* l = new QVBoxLayout(&ventana);
        pantalla = new CatalogoScreen(g->servicios(), g->carrito, &ventana);
        l->addWidget(pantalla);
        ventana.show();
        QCoreApplication::processEvents();
        pantalla->lista()->viewport()->repaint();
    }
    void escribir(const QString& t) { pantalla->buscador()->setText(t); }
    QListView* lista() const { return pantalla->lista(); }
};

struct VistaPiso : PisoBusqueda {
    VistaPiso() : PisoBusqueda(g->store.productos) {}
};

template<class Vista>
void teclear(benchmark::State& estado)
{
    Vista v;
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

void teclaCatalogo(benchmark::State& e) { teclear<VistaCatalogo>(e); }
void teclaPiso(benchmark::State& e) { teclear<VistaPiso>(e); }

// Each tap goes to the next chip ("Todo", then every category, round again).
void chip(benchmark::State& estado)
{
    VistaCatalogo v;
    const int n = int(v.pantalla->chips().size());
    for (int i = 0; i < n; ++i) {
        v.pantalla->chips()[i]->click();
        QCoreApplication::processEvents();
        v.lista()->viewport()->repaint();
        esperarFotos();
    }
    int k = 0;
    for (auto _ : estado) {
        v.pantalla->chips()[k]->click();
        QCoreApplication::processEvents();
        v.lista()->viewport()->repaint();
        k = (k + 1) % n;
    }
}

template<class Construir>
void abrir(benchmark::State& estado, Construir construir)
{
    QWidget ventana;
    ventana.resize(1280, 800);
    auto* l = new QVBoxLayout(&ventana);
    ventana.show();
    QCoreApplication::processEvents();
    {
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

void aperturaCatalogo(benchmark::State& e)
{
    abrir(e, [] { return new CatalogoScreen(g->servicios(), g->carrito); });
}

void aperturaPiso(benchmark::State& e)
{
    abrir(e, [] {
        auto* w = new QWidget;
        QStringList nombres;
        for (const auto& p : g->store.productos)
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

void desplazar(benchmark::State& estado)
{
    VistaCatalogo v;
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
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QApplication app(argc, argv);
    instalarTema(app);
    dialogos::duracionAnimacionMs = 0;
    QTemporaryDir datos;
    rutas::fijarCarpetaDatos(datos.path());
    Negocio negocio;
    g = &negocio;
    Store::instalar(&negocio.store);
    Tasa::instalar(&negocio.tasa);

    auto registrar = [](const char* nombre, void (*f)(benchmark::State&)) {
        benchmark::RegisterBenchmark(nombre, f)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    registrar("tecla_catalogo", teclaCatalogo);
    registrar("tecla_piso", teclaPiso);
    registrar("chip_catalogo", chip);
    registrar("apertura_catalogo", aperturaCatalogo);
    registrar("apertura_piso", aperturaPiso);
    registrar("desplazar_fotos_nuevas", desplazar);
    registrar("paso_carrito", pasoCarrito);
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);

    auto linea = [&](const char* que, const char* propio, const char* piso) {
        const double t = informe.ms[propio], p = informe.ms[piso];
        std::printf("%s: %.2f ms (meta < 16), piso %.2f ms, %.2f× el piso\n", que, t, p, p > 0 ? t / p : 0.0);
    };
    std::printf("\n%d productos con foto\n", kProductos);
    linea("tecla de búsqueda", "tecla_catalogo", "tecla_piso");
    linea("chip de categoría", "chip_catalogo", "tecla_piso");
    linea("abrir la sección", "apertura_catalogo", "apertura_piso");
    linea("página abajo sobre fotos sin decodificar", "desplazar_fotos_nuevas", "tecla_piso");
    linea("paso del carrito con 50 líneas y el carrito abierto", "paso_carrito", "tecla_piso");
    Tasa::instalar(nullptr);
    Store::instalar(nullptr);
    rutas::fijarCarpetaDatos(QString());
    return 0;
}
