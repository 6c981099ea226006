#pragma once

// One row of the sheet "Por cobrar", painted as a card of a ColumnaTarjetas: the title over the detail,
// both cut with an ellipsis, the amount (shrunk when it cannot fit) and a chevron, with the row's hover
// and pressed shade and its focus ring. Every row is as tall as its three lines of type; the whole row
// is tapped, and a title or detail cut with "…" shows whole as the tooltip.

#include "screens/por_cobrar/por_cobrar_logica.h"
#include "widgets/columna_tarjetas.h"

#include <QRect>

#include <memory>
#include <vector>

namespace por_cobrar {

class PintorCobros : public ColumnaTarjetas::Pintor {
public:
    // The gap between two rows.
    static constexpr int entreFilas = 2;

    // `filas` must outlive the painter.
    explicit PintorCobros(const std::vector<Fila>& filas);
    ~PintorCobros() override;

    // Where a row of that width and an amount that wide puts its parts, from its top left corner.
    struct Geometria {
        QRect titulo;
        QRect detalle;
        QRect monto;
        QRect chevron;
        int alto = 0;
    };
    static Geometria disponer(int ancho, int anchoMonto);

    int cantidad() const override { return int(_filas.size()); }
    QString clave(int fila) const override { return _filas[std::size_t(fila)].id; }
    int alto(int /*fila*/, int /*ancho*/) const override { return disponer(0, 0).alto; }
    bool tocable(int /*fila*/) const override { return true; }
    void pintar(QPainter& p, int fila, const QRectF& caja, const ColumnaTarjetas::Estado& estado) const override;
    QString ayuda(int fila, const QPointF& donde, int ancho) const override;

private:
    struct Textos;
    Textos& textos(int fila) const;
    // Row `fila`'s geometry, at its amount's width.
    Geometria geometria(int fila, int ancho) const;

    const std::vector<Fila>& _filas;
    mutable std::vector<std::unique_ptr<Textos>> _textos;
};

} // namespace por_cobrar
