#include "data/pedidos_modelo.h"

QHash<int, QByteArray> PedidosRasgos::roles()
{
    return {{rolNumero, "numero"},     {rolCliente, "cliente"},     {rolEstado, "estado"},
            {rolTotal, "total"},       {rolPendiente, "pendiente"}, {rolFecha, "fecha"}};
}

QVariant PedidosRasgos::dato(const Store&, const Pedido& p, int rol)
{
    switch (rol) {
    case Qt::DisplayRole:
        return QStringLiteral("#") + QString::number(p.numero) + QStringLiteral(" · ") + p.cliente;
    case rolBusqueda:
        // The separator keeps a search from matching across the name's end and the number.
        return p.cliente.toLower() + u'\n' + QString::number(p.numero);
    case rolSegmentos: {
        const std::string_view e = nombre(p.estado);
        QStringList r{QString::fromLatin1(e.data(), qsizetype(e.size()))};
        if (!p.pagada && p.valido())
            r << QStringLiteral("porCobrar");
        return r;
    }
    case rolNumero:
        return qint64(p.numero);
    case rolCliente:
        return p.cliente;
    case rolEstado:
        return int(p.estado);
    case rolTotal:
        return p.total();
    case rolPendiente:
        return p.pendiente();
    case rolFecha:
        return qint64(p.fecha.micros());
    default:
        return {};
    }
}

// Built once here rather than in every file that uses it.
template class ListaModelo<PedidosRasgos>;
