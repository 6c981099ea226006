#pragma once

// The owner's "Comisiones": for one month at a time, what each seller sold and the commission owed on
// it, with totals, and the chip that changes a seller's percentage. Nothing about commissions is
// stored: the figures come from the orders every time.

#include "data/fecha.h"
#include "screens/navegacion.h"
#include "widgets/refresco.h"

#include <QWidget>

#include <vector>

class BarraMes;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class RelojApp;
class PiezaTexto;
class StatTile;
class Store;

class ComisionesScreen : public QWidget, public PantallaReiniciable {
    Q_OBJECT
public:
    // "Agregar vendedor" asks `navegacion` for the team.
    ComisionesScreen(Store& store, RelojApp& reloj, Navegacion navegacion, QWidget* parent = nullptr);

    FechaHora mes() const { return _mes; }
    BarraMes* barraMes() const { return _barraMes; }
    QPushButton* botonAgregar() const { return _agregar; }
    // "Comisiones a pagar", "Vendido por vendedores", "Ventas", "Mejor vendedor".
    const std::vector<StatTile*>& cifras() const { return _cifras; }
    // Each seller's entry as shown: "nombre | detalle | chip | monto".
    QStringList textosFilas() const;
    // The percentage chips, in the rows' order.
    QList<QPushButton*> chipsComision() const;
    QString textoTotal() const;
    bool muestraVacio() const;

    void irAMes(const FechaHora& mes);
    void reiniciar() override;
    void recalcular();

private:
    struct FilaVendedor;

    Store& _store;
    Navegacion _navegacion;
    FechaHora _mes;
    BarraMes* _barraMes = nullptr;
    QPushButton* _agregar = nullptr;
    std::vector<StatTile*> _cifras;
    QStackedWidget* _pila = nullptr;
    QVBoxLayout* _filasLayout = nullptr;
    QWidget* _columnaFilas = nullptr;
    std::vector<FilaVendedor*> _filas;
    PiezaTexto* _total = nullptr;
};
