#pragma once

// The owner's section "Órdenes": what is left to dispatch and to collect, a search, the state chips with
// their counts and the "Por cobrar" switch, and at most 80 order rows; a row opens the order's sheet.

#include "screens/pedidos/pedido_fila.h"
#include "screens/pedidos/pedidos_logica.h"
#include "screens/servicios_shell.h"
#include "widgets/refresco.h"

#include <QWidget>

#include <memory>

class ColumnaTarjetas;
class PageHeader;
class QPushButton;
class SearchBox;
class TCard;

class PedidosScreen : public QWidget, public PantallaReiniciable {
    Q_OBJECT
public:
    PedidosScreen(ServiciosShell servicios, QWidget* parent = nullptr);
    ~PedidosScreen() override;

    PageHeader* encabezado() const { return _encabezado; }
    SearchBox* buscador() const { return _buscador; }
    QPushButton* botonNueva() const { return _nueva; }
    // "Todas", the five states, "Por cobrar".
    const QList<QPushButton*>& chips() const { return _chips; }
    ColumnaTarjetas* lista() const { return _lista; }
    const pedidos::Filtro& filtro() const { return _filtro; }
    // The orders listed now, in order.
    const Lista<Pedido>& filas() const { return _filas; }
    bool muestraVacio() const;
    Refresco& refresco() const { return *_refresco; }

    void elegirEstado(std::optional<EstadoPedido> estado);
    void alternarPorCobrar();
    void buscar(const QString& texto);
    void reiniciar() override;
    // Recomputes now (the screen does it by itself on the turn after a notice).
    void recalcular();

private:
    void ponerCompacto(bool compacto);

    ServiciosShell _s;
    pedidos::Filtro _filtro;
    Lista<Pedido> _filas;
    std::unique_ptr<PedidosPintor> _pintor;
    PageHeader* _encabezado = nullptr;
    SearchBox* _buscador = nullptr;
    QPushButton* _nueva = nullptr;
    QList<QPushButton*> _chips;
    TCard* _tarjeta = nullptr;
    QWidget* _vacio = nullptr;
    ColumnaTarjetas* _lista = nullptr;
    Refresco* _refresco = nullptr;
    bool _compacto = false;
};
