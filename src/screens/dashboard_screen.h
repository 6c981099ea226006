#pragma once

// The owner's home screen, "Inicio": the greeting card with today's sales and five quick figures, four
// key-figure tiles, the sales chart over 7, 30 or 90 days, this month's sales by category, the latest
// orders, the products to restock and the month's best sellers. It only reads the Store; its taps move
// to another section or open a view of another screen through the actions it is given.

#include "data/models.h"
#include "screens/dashboard_logica.h"
#include "theme/t_theme.h"

#include <QWidget>

#include <functional>

class GraficoDona;
class GraficoVentas;
class QBoxLayout;
class QScrollArea;
class Refresco;
class RelojApp;
class Segmented;
class Store;
class TEtiqueta;

// The (strong, soft) colour pair of an order state, shared by every order view.
TPar colorEstadoPedido(EstadoPedido estado);

class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    struct Acciones {
        // Selects a section of the shell by its name ("Órdenes", "Compras").
        std::function<void(const QString& seccion)> irA;
        // The receivables view and an order's detail, when the shell offers them.
        std::function<void()> abrirPorCobrar;
        std::function<void(const QString& pedidoId)> abrirPedido;
    };

    DashboardScreen(Store& store, RelojApp& reloj, Acciones acciones, QWidget* parent = nullptr);

    // What is on screen now, and the chart's day choice (7, 30 or 90; 30 on every opening).
    const dashboard::Contenido& contenido() const { return _contenido; }
    int dias() const { return _dias; }
    void setDias(int dias);
    bool dosColumnas() const { return _dosColumnas; }
    Refresco& refresco() const { return *_refresco; }
    GraficoVentas* grafico() const { return _grafico; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void _recalcular();
    void _construir();
    void _disponer();
    QWidget* _hero();
    QWidget* _tarjetaVentas();
    QWidget* _tarjetaCategorias();
    QWidget* _tarjetaRecientes();
    QWidget* _tarjetaStock();
    QWidget* _tarjetaTop();

    Store& _store;
    Acciones _acciones;
    Refresco* _refresco;
    dashboard::Contenido _contenido;
    int _dias = dashboard::kDiasIniciales;
    bool _dosColumnas = false;
    QScrollArea* _scroll;
    QWidget* _pagina = nullptr;
    QList<QBoxLayout*> _filas;
    GraficoVentas* _grafico = nullptr;
    TEtiqueta* _subtituloVentas = nullptr;
    Segmented* _segmentado = nullptr;
};
