#include "data/clientes_modelo.h"

QHash<int, QByteArray> ClientesRasgos::roles()
{
    return {{rolTelefono, "telefono"}, {rolDebe, "debe"}, {rolMayorista, "mayorista"}};
}

QVariant ClientesRasgos::dato(const Store& store, const Cliente& c, int rol)
{
    switch (rol) {
    case Qt::DisplayRole:
        return c.nombre;
    case rolBusqueda:
        return c.nombre.toLower() + u'\n' + c.telefono;
    case rolSegmentos:
        return c.mayorista ? QStringList{QStringLiteral("mayorista")} : QStringList{};
    case rolTelefono:
        return c.telefono;
    case rolDebe:
        // Asked for by the rows a view shows, not for the whole list.
        return store.debeCliente(c);
    case rolMayorista:
        return c.mayorista;
    default:
        return {};
    }
}

// Built once here rather than in every file that uses it.
template class ListaModelo<ClientesRasgos>;
