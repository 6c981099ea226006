#pragma once

// What the screens' benchmarks share: a run without a screen, with the app's theme and a data folder of
// its own; the shop of 5 000 products (with photos where a screen shows them); the app's window; the
// measures of opening a section, typing in a search and scrolling onto new photos; the bare list that
// is their floor; and the summary lines.

#include "base/rutas.h"
#include "data/store.h"
#include "informe.h"
#include "moneda/tasa.h"
#include "nube/imagenes.h"
#include "theme/t_theme.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>

// For main(), before the QApplication: offscreen, unless QT_QPA_PLATFORM names another platform.
inline void plataformaSinPantalla()
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
}

// A run of a screens' benchmark, main()'s first line: the application without a screen, the app's theme
// and, for as long as the run lasts, a data folder of its own. The Store and the rate service the run
// installed are uninstalled with it.
class CorridaBench {
    struct Plataforma {
        Plataforma() { plataformaSinPantalla(); }
    } _plataforma; // before the application, which reads it
    QApplication _app;
    QTemporaryDir _datos;

public:
    CorridaBench(int& argc, char** argv) : _app(argc, argv)
    {
        instalarTema(_app);
        rutas::fijarCarpetaDatos(_datos.path());
    }
    ~CorridaBench()
    {
        Tasa::instalar(nullptr);
        Store::instalar(nullptr);
        rutas::fijarCarpetaDatos(QString());
    }
    CorridaBench(const CorridaBench&) = delete;
    CorridaBench& operator=(const CorridaBench&) = delete;
};

// `f` as the benchmark `nombre`, in milliseconds of wall time.
inline void registrar(const char* nombre, void (*f)(benchmark::State&))
{
    benchmark::RegisterBenchmark(nombre, f)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// One line of the summary: the measure `propio` against the 16 ms of a frame and beside its floor.
inline void resumir(Informe& informe, const char* que, const char* propio, const char* piso)
{
    const double t = informe.ms[propio], p = informe.ms[piso];
    std::printf("%s: %.2f ms (meta < 16), piso %.2f ms, %.2f× el piso\n", que, t, p, p > 0 ? t / p : 0.0);
}

// --- The shop ----------------------------------------------------------------------------------------

constexpr int kProductosTienda = 5000;

// The i-th product's name: "Camisa azul marino 17".
inline QString nombreDeProducto(int i)
{
    static const char* const nombres[] = {"Camisa", "Franela",  "Pantalón", "Harina", "Arroz", "Aceite",
                                          "Jabón",  "Ácido",    "Ñame",     "Queso",  "Café",  "Azúcar",
                                          "Clavos", "Martillo", "Cuaderno", "Lápiz"};
    static const char* const detalles[] = {"blanco",     "azul marino", "grande",   "económico",       "premium",
                                           "de algodón", "multiuso",    "integral", "tamaño familiar", "con cierre"};
    return QString::fromUtf8(nombres[i % 16]) + u' ' + QString::fromUtf8(detalles[(i / 16) % 10])
         + QStringLiteral(" %1").arg(i);
}

// The shop's 12 categories ("cat0" … "cat11") and `n` products spread over them, each with its id, SKU,
// name and category; `rellenar(producto, i)` gives the i-th the rest.
template<class Rellenar>
void sembrarTienda(Store& store, int n, Rellenar rellenar)
{
    for (int c = 0; c < 12; ++c) {
        auto cat = std::make_shared<Categoria>();
        cat->id = QStringLiteral("cat%1").arg(c);
        cat->nombre = QStringLiteral("Categoría %1").arg(c);
        store.categorias.push_back(cat);
    }
    for (int i = 0; i < n; ++i) {
        auto p = std::make_shared<Producto>();
        p->id = QStringLiteral("p%1").arg(i);
        p->sku = QStringLiteral("SKU-%1").arg(i, 5, 10, QLatin1Char('0'));
        p->nombre = nombreDeProducto(i);
        p->cat = QStringLiteral("cat%1").arg(i % 12);
        rellenar(*p, i);
        store.productos.push_back(p);
    }
}

// A photo of its own for the i-th product, `ancho` × `alto`, written where the app keeps its pictures.
inline void ponerFoto(Producto& p, int i, int ancho, int alto)
{
    const QString carpeta = Imagenes::carpetaLocal() + QStringLiteral("/productos");
    QDir().mkpath(carpeta);
    QImage img(ancho, alto, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 85);
    p.imagen = carpeta + QStringLiteral("/p%1-1.jpg").arg(i);
    QFile f(p.imagen);
    f.open(QIODevice::WriteOnly);
    f.write(b);
}

// Until every photo asked for has been decoded and handed back.
inline void esperarFotos()
{
    for (int i = 0; i < 200; ++i) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

// --- The window and the measures -------------------------------------------------------------------

// The app's 1280 × 800 window, shown, with `w` (if any) in its column.
struct VentanaBench {
    QWidget ventana;
    QVBoxLayout* columna;

    explicit VentanaBench(QWidget* w = nullptr)
    {
        ventana.resize(1280, 800);
        columna = new QVBoxLayout(&ventana);
        if (w)
            columna->addWidget(w);
        ventana.show();
        QCoreApplication::processEvents();
    }
    // What a change marked is laid out and painted, as on screen.
    void pintar()
    {
        QCoreApplication::processEvents();
        ventana.repaint();
    }
};

// A screen with a search field and a list in the app's window: what typing and scrolling drive.
// `pintar`: its rows are painted once shown, as the first frame does.
template<class Pantalla>
struct VistaDe : VentanaBench {
    Pantalla* pantalla;

    explicit VistaDe(Pantalla* p, bool pintar = true) : VentanaBench(p), pantalla(p)
    {
        if (pintar)
            pantalla->lista()->viewport()->repaint();
    }
    void escribir(const QString& t) { pantalla->buscador()->setText(t); }
    QListView* lista() const { return pantalla->lista(); }
};

// A step's rows painted. A list view lays its rows out on a timer of its own after a change, so the
// event loop alone leaves them unpainted and the step ends with their repaint; a view that lays itself
// out and paints in the event loop (`repintarLista()` of its own) has painted them by then, and a
// repaint would paint every row a second time.
template<class Vista>
void repintarLista(Vista& vista)
{
    if constexpr (requires { vista.repintarLista(); })
        vista.repintarLista();
    else
        vista.lista()->viewport()->repaint();
}

// One keystroke a step in `campo`, in turn from `teclas`, and the window laid out and painted after it.
inline void teclearEnVentana(benchmark::State& estado, VentanaBench& v, QLineEdit* campo, const QStringList& teclas)
{
    int k = 0;
    for (auto _ : estado) {
        campo->setText(teclas[k]);
        v.pintar();
        k = (k + 1) % int(teclas.size());
    }
}

// Opening a section: the shell's window is there already; the screen is built, laid out and painted in
// it, and the one before it goes (not measured). `conFotos`: the first rows' photos are in the cache
// beforehand, as after the section was once open.
template<class Construir>
void abrir(benchmark::State& estado, Construir construir, bool conFotos = false)
{
    VentanaBench v;
    if (conFotos) {
        QWidget* w = construir();
        v.columna->addWidget(w);
        QCoreApplication::processEvents();
        esperarFotos();
        delete w;
    }
    for (auto _ : estado) {
        QWidget* w = construir();
        v.columna->addWidget(w);
        v.pintar();
        estado.PauseTiming();
        delete w;
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
}

// One keystroke a step, in turn from `teclas`: the text changes, the list lays itself out on the next
// turn, and the visible rows are painted. `vista` has escribir(texto) and lista().
template<class Vista>
void teclear(benchmark::State& estado, Vista& vista, const QStringList& teclas)
{
    int k = 0;
    for (auto _ : estado) {
        vista.escribir(teclas[k]);
        QCoreApplication::processEvents();
        repintarLista(vista);
        k = (k + 1) % int(teclas.size());
    }
}

// teclear() once every photo one of `teclas` can show is decoded: the keystrokes measure the screen's
// own work.
template<class Vista>
void teclearConFotos(benchmark::State& estado, Vista& vista, const QStringList& teclas)
{
    for (const QString& t : teclas) {
        vista.escribir(t);
        QCoreApplication::processEvents();
        repintarLista(vista);
        esperarFotos();
    }
    teclear(estado, vista, teclas);
}

// A page down a step onto rows never shown: their photos are asked for and decoded elsewhere; the step
// itself paints their initials. The decoded ones come back between steps (not measured).
template<class Vista>
void desplazarSobreFotosNuevas(benchmark::State& estado, Vista& vista)
{
    QScrollBar* barra = vista.lista()->verticalScrollBar();
    int pos = 0;
    for (auto _ : estado) {
        pos += vista.lista()->viewport()->height();
        if (pos > barra->maximum()) {
            estado.PauseTiming();
            pos = 0;
            estado.ResumeTiming();
        }
        barra->setValue(pos);
        vista.lista()->viewport()->repaint();
        estado.PauseTiming();
        esperarFotos();
        estado.ResumeTiming();
    }
}

// The floor of a searchable list: `textos` in a bare substring filter and list under a search field
// (`campo`, when asked for, gets the field); `ordenada` sorts them as a screen that sorts by name.
inline QWidget* pisoLista(const QStringList& textos, QLineEdit** campo = nullptr, bool ordenada = false)
{
    auto* w = new QWidget;
    auto* modelo = new QStringListModel(textos, w);
    auto* filtro = new QSortFilterProxyModel(w);
    filtro->setSourceModel(modelo);
    filtro->setFilterCaseSensitivity(Qt::CaseInsensitive);
    if (ordenada)
        filtro->sort(0);
    auto* l = new QVBoxLayout(w);
    auto* e = new QLineEdit(w);
    l->addWidget(e);
    auto* vista = new QListView(w);
    vista->setModel(filtro);
    vista->setUniformItemSizes(true);
    l->addWidget(vista, 1);
    QObject::connect(e, &QLineEdit::textChanged, filtro, &QSortFilterProxyModel::setFilterFixedString);
    if (campo)
        *campo = e;
    return w;
}

// The floor of the keystrokes: `teclas` typed into pisoLista(textos) with teclearEnVentana().
inline void teclearEnPiso(benchmark::State& estado, const QStringList& textos, const QStringList& teclas)
{
    QLineEdit* campo = nullptr;
    VentanaBench v(pisoLista(textos, &campo));
    teclearEnVentana(estado, v, campo, teclas);
}

// The products' names, for a floor over the same rows.
inline QStringList nombresDe(const Lista<Producto>& productos)
{
    QStringList r;
    for (const auto& p : productos)
        r << p->nombre;
    return r;
}
