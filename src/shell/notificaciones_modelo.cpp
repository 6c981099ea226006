/*
 * Answers the list model's questions about a notice role by role, and cuts the list the sheet sees
 * to its first rows.
 */
#include "shell/notificaciones_modelo.h"

#include "data/formato.h"
#include "shell/notificaciones_logica.h"

QHash<int, QByteArray> NotificacionesRasgos::roles()
{
    return {{rolDetalle, "detalle"},
            {rolLeida, "leida"},
            {rolVendedor, "vendedor"},
            {rolHace, "hace"},
            {rolPedido, "pedido"}};
}

QVariant NotificacionesRasgos::dato(const Store& store, const Notificacion& n, int rol)
{
    switch (rol) {
    case Qt::DisplayRole:
        return n.titulo;
    case rolBusqueda:
        return n.titulo.toLower();
    case rolSegmentos:
        return QStringList{n.leida ? QStringLiteral("leida") : QStringLiteral("nueva")};
    case rolDetalle:
        return n.detalle;
    case rolLeida:
        return n.leida;
    case rolVendedor:
        // Looked up at each read, like the time below, so a view shows a renamed seller or a later
        // minute only once it asks again.
        return nombreVendedorNotificacion(store, n);
    case rolHace:
        return haceCuanto(n.fecha);
    case rolPedido:
        return n.pedido.value_or(QString());
    default:
        return {};
    }
}

NotificacionesFiltro::NotificacionesFiltro(QObject* parent) : FiltroLista(parent) {}

bool NotificacionesFiltro::filterAcceptsRow(int fila, const QModelIndex& padre) const
{
    // `fila` counts rows of the source model, before the base filter: a row the base rejects among
    // the first ones leaves the list shorter, and no later row moves up to fill it.
    return fila < kNotificacionesMostradas && FiltroLista::filterAcceptsRow(fila, padre);
}
