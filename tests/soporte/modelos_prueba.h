#pragma once

// Two kinds of records as list models, for the tests of the list model itself and of what listens to
// it: orders (several roles, segments from the state) and clients (a role that asks the Store).

#include "data/lista_modelo.h"

#include <string_view>

// The orders in the Store's order (newest first). Segments: the state's stored name ("enCamino") and
// "porCobrar" for an order that is neither paid nor cancelled. The search looks in the client's name and
// the order number.
struct PedidosRasgos {
    using Registro = Pedido;
    enum Rol : int {
        rolNumero = rolPropio, // qint64
        rolCliente,            // QString
        rolEstado,             // int, an EstadoPedido
        rolTotal,              // double, dollars
        rolPendiente,          // double, dollars still owed
        rolFecha,              // qint64, microseconds since the epoch
    };
    static QHash<int, QByteArray> roles()
    {
        return {{rolNumero, "numero"}, {rolCliente, "cliente"},     {rolEstado, "estado"},
                {rolTotal, "total"},   {rolPendiente, "pendiente"}, {rolFecha, "fecha"}};
    }
    static QVariant dato(const Store&, const Pedido& p, int rol)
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
};

using PedidosModel = ListaModelo<PedidosRasgos>;

// The clients in the Store's order. Segment: "mayorista" for a wholesale client. The search looks in the
// name and the phone.
struct ClientesRasgos {
    using Registro = Cliente;
    enum Rol : int {
        rolTelefono = rolPropio, // QString
        rolDebe,                 // double, dollars owed after credit (Store::debeCliente)
        rolMayorista,            // bool
    };
    static QHash<int, QByteArray> roles()
    {
        return {{rolTelefono, "telefono"}, {rolDebe, "debe"}, {rolMayorista, "mayorista"}};
    }
    static QVariant dato(const Store& store, const Cliente& c, int rol)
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
};

using ClientesModel = ListaModelo<ClientesRasgos>;
