#pragma once

// The notifications sheet's list: the Store's notices as rows (data/lista_modelo.h), and the first
// kNotificacionesMostradas of them, which is what the sheet shows.

#include "data/filtro_lista.h"
#include "data/lista_modelo.h"

struct NotificacionesRasgos {
    using Registro = Notificacion;
    enum Rol : int {
        rolDetalle = rolPropio, // QString; the title is the display role
        rolLeida,               // bool
        rolVendedor,            // QString: the seller's name for the initials
        rolHace,                // QString: the time since it came, as of now
        rolPedido,              // QString: the order behind it, empty when none
    };
    static QHash<int, QByteArray> roles();
    static QVariant dato(const Store& store, const Notificacion& n, int rol);
};
using NotificacionesModel = ListaModelo<NotificacionesRasgos>;

class NotificacionesFiltro : public FiltroLista {
    Q_OBJECT
public:
    explicit NotificacionesFiltro(QObject* parent = nullptr);

protected:
    // The list model reports every row changed after any notice, so a row pushed past the last shown
    // one by a new notice is filtered out again then.
    bool filterAcceptsRow(int fila, const QModelIndex& padre) const override;
};
