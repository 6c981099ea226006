#pragma once

// The owner's section "Movimientos": every stock movement, newest first, with a filter by kind, and the
// button that records one by hand.

#include "data/models.h"
#include "screens/movimientos/movimientos_modelo.h"
#include "widgets/refresco.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class FiltroLista;
class ListaConVacio;
class PageHeader;
class QListView;
class RelojApp;
class Segmented;
class Store;

class MovimientosScreen : public QWidget, public PantallaReiniciable {
    Q_OBJECT
public:
    // `reloj` moves the "hace 5 min" of the rows on each minute.
    MovimientosScreen(Store& store, RelojApp& reloj, QWidget* parent = nullptr);

    // Every movement; the rows the list shows, after the kind filter.
    MovimientosModel* modelo() const { return _modelo; }
    FiltroLista* filtrado() const { return _filtrado; }
    Segmented* segmentos() const { return _segmentos; }
    QListView* lista() const;
    bool muestraVacio() const;

    void setFiltro(std::optional<TipoMovimiento> filtro);
    // Every kind of movement again.
    void reiniciar() override;
    // "Registrar movimiento".
    QCoro::Task<> registrar();
    // The rows again for what they show of the products and the clock; the movements themselves the
    // model follows on its own.
    void recalcular();

private:
    Store& _store;
    MovimientosModel* _modelo = nullptr;
    FiltroLista* _filtrado = nullptr;
    Segmented* _segmentos = nullptr;
    ListaConVacio* _lista = nullptr;
};
