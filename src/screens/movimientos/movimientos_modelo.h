#pragma once

// The stock movements as a list model, in the Store's order (newest first). Movements carry no id, so
// their rows are kept by record object (data/lista_modelo.h). Segment: the kind's stored name
// ("entrada", "salida", "ajuste"), which the screen's kind filter chooses. The search looks in the
// product's name. A row shows its product's name and how long ago it was: the screen reports every row
// changed when the products or the minute change.

#include "data/lista_modelo.h"

struct MovimientosRasgos {
    using Registro = Movimiento;
    enum Rol : int {
        rolDetalle = rolPropio, // QString
        rolCantidad,            // QString, with its sign
        rolTipo,                // int, TipoMovimiento
    };
    static QHash<int, QByteArray> roles();
    static QVariant dato(const Store& store, const Movimiento& movimiento, int rol);
    // The kind's segment, "entrada".
    static QString segmento(TipoMovimiento tipo);
};

extern template class ListaModelo<MovimientosRasgos>;
using MovimientosModel = ListaModelo<MovimientosRasgos>;
