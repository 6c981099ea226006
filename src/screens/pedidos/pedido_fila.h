#pragma once
// The order row shared by the orders list, "Mis ventas", the client detail and the dashboard. A tap opens
// the order's detail sheet.
//
// The row is painted in one piece by `pintarPedidoFila`, so every list of orders paints its rows the same
// way without a widget per row: `PedidosPintor` gives a `ColumnaTarjetas` (widgets/columna_tarjetas.h)
// the rows of an order list, tappable, and the list opens `abrirPedido` on `ColumnaTarjetas::tocada`.

#include "data/models.h"
#include "screens/pedidos/pedidos_logica.h"
#include "screens/servicios_shell.h"
#include "widgets/columna_tarjetas.h"

#include <functional>
#include <memory>
#include <unordered_map>

class QPainter;
class Tasa;

// The row's height, the same in every layout.
int altoPedidoFila();
// What one row keeps between paints: its texts cut to the row's width and shaped, made again when a text
// or the width changes.
struct PedidoFilaPintada;
// One row into `caja` (the row's whole rectangle; the row leaves its own inner margins); with `guardada`,
// what it shapes is kept there for the next paint of the same row.
void pintarPedidoFila(QPainter& p, const QRectF& caja, const pedidos::TextosFila& textos, EstadoPedido estado,
                      const TPalette& paleta, PedidoFilaPintada* guardada = nullptr);

// The rows of an order list for a ColumnaTarjetas: every row tappable, hover shade and, with `divisores`,
// a divider between rows. `pedidos` is read in place and must outlive the painter; `compacto` says which
// layout is in force.
class PedidosPintor : public ColumnaTarjetas::Pintor {
public:
    PedidosPintor(const Lista<Pedido>& pedidos, const Tasa& tasa, bool resumida, std::function<bool()> compacto,
                  bool divisores = true);
    ~PedidosPintor() override;

    int cantidad() const override { return int(_pedidos.size()); }
    QString clave(int fila) const override;
    int alto(int fila, int ancho) const override;
    bool tocable(int) const override { return true; }
    void pintar(QPainter& p, int fila, const QRectF& caja, const ColumnaTarjetas::Estado& estado) const override;
    // What row `fila` shows now.
    pedidos::TextosFila textos(int fila) const;

private:
    const Lista<Pedido>& _pedidos;
    const Tasa& _tasa;
    bool _resumida;
    std::function<bool()> _compacto;
    bool _divisores;
    // The rows painted lately, by order id: a list is repainted with its window far more often than its
    // rows change.
    mutable std::unordered_map<QString, std::unique_ptr<PedidoFilaPintada>> _pintadas;
};
