#pragma once

// The signed-in seller's "Mis ventas": one month at a time, what he sold and earned in commission, what
// the month's orders still owe, and the month's orders, each opening its detail. Nothing is edited here.

#include "data/fecha.h"
#include "data/models.h"
#include "screens/servicios_shell.h"
#include "widgets/refresco.h"

#include <QWidget>

#include <memory>
#include <vector>

class BarraMes;
class PageHeader;
class ColumnaTarjetas;
class PedidosPintor;
class QPushButton;
class QStackedWidget;
class StatTile;
class PiezaTexto;

class MisVentasScreen : public QWidget, public PantallaReiniciable {
    Q_OBJECT
public:
    MisVentasScreen(ServiciosShell servicios, QWidget* parent = nullptr);
    ~MisVentasScreen() override;

    FechaHora mes() const { return _mes; }
    PageHeader* encabezado() const { return _encabezado; }
    BarraMes* barraMes() const { return _barraMes; }
    QPushButton* botonNuevaVenta() const { return _nuevaVenta; }
    // The commission card's three lines.
    QStringList textosComision() const;
    // "Ventas", "Vendido", "Tus clientes deben".
    const std::vector<StatTile*>& cifras() const { return _cifras; }
    // The month's orders, in the order of their rows, and the rows.
    const Lista<Pedido>& pedidos() const { return _pedidos; }
    ColumnaTarjetas* lista() const { return _lista; }
    const PedidosPintor& pintor() const { return *_pintor; }
    bool muestraVacio() const;
    // Nothing at all: no seller is signed in.
    bool vacia() const;

    void irAMes(const FechaHora& mes);
    void reiniciar() override;
    void recalcular();

private:
    ServiciosShell _servicios;
    FechaHora _mes;
    QWidget* _contenido = nullptr;
    PageHeader* _encabezado = nullptr;
    QPushButton* _nuevaVenta = nullptr;
    BarraMes* _barraMes = nullptr;
    PiezaTexto* _tituloComision = nullptr;
    PiezaTexto* _comision = nullptr;
    PiezaTexto* _pieComision = nullptr;
    std::vector<StatTile*> _cifras;
    QStackedWidget* _pila = nullptr;
    Lista<Pedido> _pedidos;
    std::unique_ptr<PedidosPintor> _pintor;
    ColumnaTarjetas* _lista = nullptr;
};
