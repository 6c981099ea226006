#pragma once

// The client form: creates or edits one client and returns the saved client.

#include "screens/clientes_formulario/clientes_formulario_logica.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class FormActions;
class QComboBox;
class QLineEdit;
class Store;
class TInterruptor;

// Opens "Nuevo cliente" (no `cliente`) or "Editar cliente". `sesion` is the signed-in seller, none for
// the owner: a seller's new clients are his, he gets no seller dropdown and edits only his own
// clients. Completes with the saved client, or null when the form is closed without saving.
QCoro::Task<std::shared_ptr<Cliente>> editarCliente(QWidget* contexto, Store& store, std::shared_ptr<Cliente> cliente,
                                                    std::optional<Empleado> sesion = std::nullopt);

// The form's body.
class FormularioCliente : public QWidget {
    Q_OBJECT
public:
    FormularioCliente(Store& store, std::shared_ptr<Cliente> cliente, std::optional<Empleado> sesion,
                      QWidget* parent = nullptr);

    QLineEdit* campoNombre() const { return _nombre; }
    // Null when the dropdown is not shown.
    QComboBox* selectorVendedor() const { return _vendedor; }
    TInterruptor* interruptorMayorista() const { return _mayorista; }
    FormActions* acciones() const { return _acciones; }
    // What the fields hold now.
    DatosCliente datos() const;

    // "Guardar": nothing for a blank name; else saves and closes the form with the client.
    void guardar();

private:
    Store& _store;
    std::shared_ptr<Cliente> _cliente;
    // The assigned seller: changed only by picking an entry, so an id no longer among the sellers
    // survives a save that did not touch the dropdown.
    QString _vendedorElegido;
    QLineEdit* _nombre = nullptr;
    QLineEdit* _telefono = nullptr;
    QLineEdit* _rif = nullptr;
    QLineEdit* _direccion = nullptr;
    QLineEdit* _email = nullptr;
    QLineEdit* _notas = nullptr;
    TInterruptor* _mayorista = nullptr;
    QComboBox* _vendedor = nullptr;
    FormActions* _acciones = nullptr;
};
