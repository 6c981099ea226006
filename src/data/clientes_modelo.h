#pragma once

// The clients as a list model, in the Store's order. Segment: "mayorista" for a wholesale client. The
// search looks in the name and the phone.

#include "data/lista_modelo.h"

struct ClientesRasgos {
    using Registro = Cliente;
    enum Rol : int {
        rolTelefono = rolPropio, // QString
        rolDebe,                 // double, dollars owed after credit (Store::debeCliente)
        rolMayorista,            // bool
    };
    static QHash<int, QByteArray> roles();
    static QVariant dato(const Store& store, const Cliente& cliente, int rol);
};

extern template class ListaModelo<ClientesRasgos>;
using ClientesModel = ListaModelo<ClientesRasgos>;
