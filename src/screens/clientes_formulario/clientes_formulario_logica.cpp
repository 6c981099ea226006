/*
 * Holds the rules of the client form as free functions over the Store: starting values, seller
 * entries, who may see which client, and the save. A null session stands for the owner throughout.
 * guardarCliente() is the only function here that changes the Store; the others just read it.
 */
#include "screens/clientes_formulario/clientes_formulario_logica.h"

#include "data/store.h"

DatosCliente datosIniciales(const Cliente* cliente, const Empleado* sesion)
{
    if (!cliente) {
        DatosCliente d;
        d.vendedor = sesion ? sesion->id : QString();
        return d;
    }
    return DatosCliente{.nombre = cliente->nombre,
                        .telefono = cliente->telefono,
                        .rif = cliente->rif,
                        .direccion = cliente->direccion,
                        .email = cliente->email,
                        .notas = cliente->notas,
                        .mayorista = cliente->mayorista,
                        .vendedor = cliente->vendedor};
}

bool muestraVendedor(const Store& store, const Empleado* sesion) { return !sesion && !store.vendedores().empty(); }

QList<OpcionVendedor> opcionesVendedor(const Store& store)
{
    // The entry with the empty id has to stay first, because indiceVendedor() falls back to index
    // 0.
    QList<OpcionVendedor> r{{QStringLiteral("Ninguno (del negocio)"), QString()}};
    for (const auto& v : store.vendedores())
        r.append({v->nombre, v->id});
    return r;
}

int indiceVendedor(const QList<OpcionVendedor>& opciones, const QString& valor)
{
    for (int i = 0; i < opciones.size(); ++i)
        if (opciones[i].valor == valor)
            return i;
    return 0;
}

bool clienteVisible(const Cliente& cliente, const Empleado* sesion)
{
    // A client without a seller has an empty id, so a seller with an id of his own does not see
    // it.
    return !sesion || cliente.vendedor == sesion->id;
}

Lista<Cliente> clientesVisibles(const Store& store, const Empleado* sesion)
{
    Lista<Cliente> r;
    for (const auto& c : store.clientes)
        if (clienteVisible(*c, sesion))
            r.push_back(c);
    return r;
}

std::shared_ptr<Cliente> guardarCliente(Store& store, std::shared_ptr<Cliente> cliente, const DatosCliente& datos)
{
    // Tested before anything is created or changed, so a refused save leaves the Store and the
    // client untouched.
    if (datos.nombre.trimmed().isEmpty())
        return nullptr;
    const bool nuevo = !cliente;
    if (nuevo) {
        cliente = std::make_shared<Cliente>();
        cliente->id = store.nuevoId();
        cliente->favor = 0;
    }
    // "  Ana " is stored as "Ana"; the seller's id below is copied untouched.
    cliente->nombre = datos.nombre.trimmed();
    cliente->telefono = datos.telefono.trimmed();
    cliente->direccion = datos.direccion.trimmed();
    cliente->email = datos.email.trimmed();
    cliente->rif = datos.rif.trimmed();
    cliente->notas = datos.notas.trimmed();
    cliente->mayorista = datos.mayorista;
    cliente->vendedor = datos.vendedor;
    // Added only after its fields are filled, and before the notice, so that listeners find the
    // complete client in the list.
    if (nuevo)
        store.clientes.push_back(cliente);
    store.notifyListeners(TipoRegistro::clientes);
    return cliente;
}
