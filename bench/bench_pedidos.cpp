// The orders family at 10 000 orders: opening "Órdenes", a search keystroke, a chip change and a Store
// notice while the screen shows, counts included; the board with 3 000 open orders opening and following
// an advance; and a quantity step in an order form of 100 lines. Floors measured in the same run: a bare
// QSortFilterProxyModel substring filter over the same orders' texts in a plain QListView, and building
// and showing that bare view.

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "generador.h"
#include "informe.h"
#include "moneda/tasa.h"
#include "nube/sincronizador.h"
#include "base/reloj_app.h"
#include "base/rutas.h"
#include "screens/pedidos/pedido_formulario.h"
#include "screens/pedidos/pedidos_screen.h"
#include "screens/tablero/tablero_screen.h"
#include "theme/t_theme.h"
#include "widgets/ui_busqueda.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>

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
    ServiciosShell s{store, cuenta, sync, tasa, reloj};

    Negocio()
    {
        escalarEspacio(store, kPedidos);
        // The board's load: 3 000 orders in progress, the rest delivered.
        const EstadoPedido abiertos[] = {EstadoPedido::nuevo, EstadoPedido::preparando, EstadoPedido::enCamino};
        for (std::size_t i = 0; i < store.pedidos.size(); ++i)
            store.pedidos[i]->estado = i < std::size_t(kAbiertas) ? abiertos[i % 3] : EstadoPedido::entregado;
    }
};

Negocio* g = nullptr;

const QStringList kTeclas = {"m", "ma", "mar", "mari", "maria", "mari", "mar", "ma", "m", "", "1", "10", "100",
                             "1000", "100", "10", "1", ""};

template<class Construir>
void abrir(benchmark::State& estado, Construir construir)
{
    QWidget ventana;
    ventana.resize(1280, 800);
    auto* l = new QVBoxLayout(&ventana);
    ventana.show();
    QCoreApplication::processEvents();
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

void aperturaPedidos(benchmark::State& e)
{
    abrir(e, [] { return new PedidosScreen(g->s); });
}

void aperturaTablero(benchmark::State& e)
{
    abrir(e, [] { return new TableroScreen(g->s); });
}

// The floor: the orders' texts in a bare filter and list under a search field.
QWidget* vistaPiso(QLineEdit** campo = nullptr)
{
    auto* w = new QWidget;
    QStringList textos;
    for (const auto& p : g->store.pedidos)
        textos << QStringLiteral("#%1 · %2").arg(p->numero).arg(p->cliente);
    auto* modelo = new QStringListModel(textos, w);
    auto* filtro = new QSortFilterProxyModel(w);
    filtro->setSourceModel(modelo);
    filtro->setFilterCaseSensitivity(Qt::CaseInsensitive);
    auto* l = new QVBoxLayout(w);
    auto* c = new QLineEdit(w);
    l->addWidget(c);
    auto* vista = new QListView(w);
    vista->setModel(filtro);
    vista->setUniformItemSizes(true);
    l->addWidget(vista, 1);
    QObject::connect(c, &QLineEdit::textChanged, filtro, &QSortFilterProxyModel::setFilterFixedString);
    if (campo)
        *campo = c;
    return w;
}

void aperturaPiso(benchmark::State& e)
{
    abrir(e, [] { return vistaPiso(); });
}

struct Ventana {
    QWidget ventana;
    explicit Ventana(QWidget* w)
    {
        ventana.resize(1280, 800);
        auto* l = new QVBoxLayout(&ventana);
        l->addWidget(w);
        ventana.show();
        QCoreApplication::processEvents();
    }
    void pintar()
    {
        QCoreApplication::processEvents();
        ventana.repaint();
    }
};

void teclaPedidos(benchmark::State& estado)
{
    auto* s = new PedidosScreen(g->s);
    Ventana v(s);
    int k = 0;
    for (auto _ : estado) {
        s->buscador()->setText(kTeclas[k]);
        v.pintar();
        k = (k + 1) % int(kTeclas.size());
    }
}

void teclaPiso(benchmark::State& estado)
{
    QLineEdit* campo = nullptr;
    Ventana v(vistaPiso(&campo));
    int k = 0;
    for (auto _ : estado) {
        campo->setText(kTeclas[k]);
        v.pintar();
        k = (k + 1) % int(kTeclas.size());
    }
}

void chipPedidos(benchmark::State& estado)
{
    auto* s = new PedidosScreen(g->s);
    Ventana v(s);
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
    Ventana v(s);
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
    Ventana v(s);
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
    Ventana v(f);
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
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QApplication app(argc, argv);
    instalarTema(app);
    QTemporaryDir datos;
    rutas::fijarCarpetaDatos(datos.path());
    Negocio negocio;
    g = &negocio;
    Store::instalar(&negocio.store);

    auto registrar = [](const char* nombre, void (*f)(benchmark::State&)) {
        benchmark::RegisterBenchmark(nombre, f)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    registrar("apertura_pedidos", aperturaPedidos);
    registrar("apertura_piso", aperturaPiso);
    registrar("tecla_pedidos", teclaPedidos);
    registrar("tecla_piso", teclaPiso);
    registrar("chip_pedidos", chipPedidos);
    registrar("aviso_pedidos", avisoPedidos);
    registrar("apertura_tablero", aperturaTablero);
    registrar("avance_tablero", avanceTablero);
    registrar("paso_formulario", pasoFormulario);
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);

    auto linea = [&](const char* que, const char* propio, const char* piso) {
        const double t = informe.ms[propio], p = informe.ms[piso];
        std::printf("%s: %.2f ms (meta < 16), piso %.2f ms, %.2f× el piso\n", que, t, p, p > 0 ? t / p : 0.0);
    };
    std::printf("\n%d órdenes, %d en curso\n", kPedidos, kAbiertas);
    linea("abrir \"Órdenes\"", "apertura_pedidos", "apertura_piso");
    linea("tecla de búsqueda", "tecla_pedidos", "tecla_piso");
    linea("cambio de chip", "chip_pedidos", "tecla_piso");
    linea("aviso del Store con la pantalla a la vista", "aviso_pedidos", "tecla_piso");
    linea("abrir el tablero", "apertura_tablero", "apertura_piso");
    linea("avance en el tablero", "avance_tablero", "tecla_piso");
    linea("paso de cantidad, 100 líneas", "paso_formulario", "tecla_piso");
    Store::instalar(nullptr);
    rutas::fijarCarpetaDatos(QString());
    return 0;
}
