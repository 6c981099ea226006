#pragma once

// The owner's home screen, "Inicio": the greeting card with today's sales and five quick figures, four
// key-figure tiles, the sales chart over 7, 30 or 90 days, this month's sales by category, the latest
// orders, the products to restock and the month's best sellers. It only reads the Store; its taps move
// to another section or open a view of another screen through the actions it is given.

#include "data/models.h"
#include "screens/servicios_shell.h"
#include "screens/dashboard/dashboard_logica.h"
#include "theme/t_theme.h"
#include "widgets/refresco.h"

#include <QWidget>

#include <functional>
#include <memory>

class CardTitle;
class ColumnaTarjetas;
class PedidosPintor;
class EmptyState;
class GraficoDona;
class GraficoVentas;
class QBoxLayout;
class QScrollArea;
class QVBoxLayout;
class Refresco;
class Segmented;
class StatTile;
class TCard;
class PiezaTexto;

namespace dashboard {
class Hero;
class ChipHero;
class FilaLeyenda;
class FilaStockVista;
class FilaTopVista;
} // namespace dashboard

// The page is built once; every refresh fills the same widgets again from the view data, and only a
// list whose length changed gains or loses rows.
class DashboardScreen : public QWidget, public PantallaReiniciable {
    Q_OBJECT
public:
    // The services give the Store and the clock it reads, the sections its buttons lead to (the orders,
    // the purchases) and what the latest orders' rows open their sheet with. `abrirPorCobrar` is the
    // receivables view, when the shell offers it.
    DashboardScreen(const ServiciosShell& servicios, std::function<void()> abrirPorCobrar = {},
                    QWidget* parent = nullptr);
    ~DashboardScreen() override;

    // What is on screen now, and the chart's day choice (7, 30 or 90; 30 on every opening).
    const dashboard::Contenido& contenido() const { return _contenido; }
    int dias() const { return _dias; }
    void setDias(int dias);
    // Back to 30 days.
    void reiniciar() override;
    bool dosColumnas() const { return _dosColumnas; }
    Refresco& refresco() const { return *_refresco; }
    // The recent orders' rows and what they show.
    ColumnaTarjetas* ordenesRecientes() const { return _listaRecientes; }
    const PedidosPintor* pintorRecientes() const { return _pintorRecientes.get(); }
    GraficoVentas* grafico() const { return _grafico; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void _recalcular();
    void _construir();
    void _llenar();
    void _aplicarCompacto(bool compacto);
    void _disponer();
    QWidget* _hero();
    QWidget* _tarjetaVentas();
    QWidget* _tarjetaCategorias();
    QWidget* _tarjetaRecientes();
    QWidget* _tarjetaStock();
    QWidget* _tarjetaTop();
    void _llenarCategorias();
    void _llenarRecientes();
    void _llenarStock();
    void _llenarTop();

    ServiciosShell _servicios;
    std::function<void()> _abrirPorCobrar;
    Refresco* _refresco;
    dashboard::Contenido _contenido;
    int _dias = dashboard::kDiasIniciales;
    bool _dosColumnas = false;
    QScrollArea* _scroll;
    QWidget* _pagina = nullptr;
    QList<QBoxLayout*> _filas;

    dashboard::Hero* _tarjetaHero = nullptr;
    PiezaTexto* _saludo = nullptr;
    PiezaTexto* _ventasHoy = nullptr;
    PiezaTexto* _lineaHoy = nullptr;
    QWidget* _cajaChips = nullptr;
    std::vector<dashboard::ChipHero*> _chips;
    std::vector<StatTile*> _cifras;

    CardTitle* _tituloVentas = nullptr;
    GraficoVentas* _grafico = nullptr;
    Segmented* _segmentado = nullptr;

    EmptyState* _sinCategorias = nullptr;
    QWidget* _conCategorias = nullptr;
    GraficoDona* _dona = nullptr;
    QVBoxLayout* _leyenda = nullptr;
    std::vector<dashboard::FilaLeyenda*> _filasLeyenda;

    TCard* _recientes = nullptr;
    Lista<Pedido> _pedidosRecientes;
    std::unique_ptr<PedidosPintor> _pintorRecientes;
    ColumnaTarjetas* _listaRecientes = nullptr;

    TCard* _stock = nullptr;
    CardTitle* _tituloStock = nullptr;
    EmptyState* _sinStock = nullptr;
    std::vector<dashboard::FilaStockVista*> _filasStock;

    TCard* _top = nullptr;
    EmptyState* _sinTop = nullptr;
    std::vector<dashboard::FilaTopVista*> _filasTop;
};
