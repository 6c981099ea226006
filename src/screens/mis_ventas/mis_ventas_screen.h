#pragma once

// The signed-in seller's "Mis ventas": one month at a time, what he sold and earned in commission, what
// the month's orders still owe, and the month's orders, each opening its detail. Nothing is edited here.

#include "data/fecha.h"
#include "screens/servicios_shell.h"
#include "widgets/refresco.h"

#include <QWidget>

#include <vector>

class BarraMes;
class PageHeader;
class PedidoFila;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class StatTile;
class TEtiqueta;

class MisVentasScreen : public QWidget, public PantallaReiniciable {
    Q_OBJECT
public:
    MisVentasScreen(ServiciosShell servicios, QWidget* parent = nullptr);

    FechaHora mes() const { return _mes; }
    PageHeader* encabezado() const { return _encabezado; }
    BarraMes* barraMes() const { return _barraMes; }
    QPushButton* botonNuevaVenta() const { return _nuevaVenta; }
    // The commission card's three lines.
    QStringList textosComision() const;
    // "Ventas", "Vendido", "Tus clientes deben".
    const std::vector<StatTile*>& cifras() const { return _cifras; }
    // The order rows shown, in order.
    std::vector<PedidoFila*> filas() const;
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
    TEtiqueta* _tituloComision = nullptr;
    TEtiqueta* _comision = nullptr;
    TEtiqueta* _pieComision = nullptr;
    std::vector<StatTile*> _cifras;
    QStackedWidget* _pila = nullptr;
    QWidget* _columnaFilas = nullptr;
    QVBoxLayout* _filasLayout = nullptr;
    std::vector<PedidoFila*> _filas;
};
