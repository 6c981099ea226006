#pragma once

// The owner's section "Finanzas": the month's income statement, six months of sales against expenses,
// where this month's expenses went and the recent expenses, from which expenses are recorded and
// edited through the expense form.

#include "screens/finanzas/finanzas_logica.h"
#include "widgets/refresco.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <vector>

class CardTitle;
class EmptyState;
class GraficoBarras;
class QBoxLayout;
class QVBoxLayout;
class Refresco;
class RelojApp;
class Store;
class TCard;
class PiezaTexto;

namespace finanzas {
class CajaNeta;
class BarraCategorias;
class FilaCategoria;
class FilaGastoVista;
} // namespace finanzas

class FinanzasScreen : public QWidget {
    Q_OBJECT
public:
    FinanzasScreen(Store& store, RelojApp& reloj, QWidget* parent = nullptr);

    const finanzas::Contenido& contenido() const { return _contenido; }
    Refresco& refresco() const { return *_refresco; }
    bool dosColumnas() const { return _dosColumnas; }
    GraficoBarras* grafico() const { return _grafico; }

    // Opens the expense form for a new expense (null) or for `gasto`; completes when it closes.
    QCoro::Task<> _editar(std::shared_ptr<Gasto> gasto = nullptr);
    // Recomputes now (the screen does it on the next turn after a notice by itself).
    void recalcular();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void _disponer();
    void _llenar();
    QWidget* _tarjetaResultado();
    QWidget* _tarjetaBarras();
    QWidget* _tarjetaCategorias();
    QWidget* _tarjetaLista();

    Store& _store;
    finanzas::Contenido _contenido;
    Refresco* _refresco = nullptr;
    bool _dosColumnas = false;
    QBoxLayout* _fila1 = nullptr;
    QBoxLayout* _fila2 = nullptr;

    CardTitle* _tituloResultado = nullptr;
    std::vector<std::pair<PiezaTexto*, PiezaTexto*>> _lineas;
    finanzas::CajaNeta* _neta = nullptr;
    GraficoBarras* _grafico = nullptr;
    CardTitle* _tituloCategorias = nullptr;
    EmptyState* _sinCategorias = nullptr;
    QWidget* _conCategorias = nullptr;
    finanzas::BarraCategorias* _barraCategorias = nullptr;
    QVBoxLayout* _leyenda = nullptr;
    std::vector<finanzas::FilaCategoria*> _filasCategoria;
    CardTitle* _tituloLista = nullptr;
    QVBoxLayout* _columnaLista = nullptr;
    std::vector<finanzas::FilaGastoVista*> _filasGasto;
};
