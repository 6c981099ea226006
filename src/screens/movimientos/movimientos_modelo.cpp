/*
 * Answers, role by role, what the list model hands out for one movement: the row's texts come from
 * the movimientos functions, and the search text is the product's name in lower case, to be
 * matched against a lower-case query.
 */
#include "screens/movimientos/movimientos_modelo.h"

#include "screens/movimientos/movimientos_logica.h"

QHash<int, QByteArray> MovimientosRasgos::roles()
{
    return {{rolDetalle, "detalle"}, {rolCantidad, "cantidad"}, {rolTipo, "tipo"}};
}

QVariant MovimientosRasgos::dato(const Store& store, const Movimiento& m, int rol)
{
    switch (rol) {
    case Qt::DisplayRole:
        return movimientos::producto(store, m);
    case rolBusqueda:
        return movimientos::producto(store, m).toLower();
    case rolSegmentos:
        return QStringList{segmento(m.tipo)};
    case rolDetalle:
        return movimientos::detalle(m);
    case rolCantidad:
        return movimientos::textoCantidad(m.tipo, m.cantidad);
    case rolTipo:
        return int(m.tipo);
    default:
        return {};
    }
}

QString MovimientosRasgos::segmento(TipoMovimiento tipo)
{
    const std::string_view t = nombre(tipo);
    // A string_view need not end in a zero, so its length goes along.
    return QString::fromLatin1(t.data(), qsizetype(t.size()));
}

// Built once here rather than in every file that uses it.
template class ListaModelo<MovimientosRasgos>;
