#pragma once

// The supplier form: creates or edits one supplier and returns the saved record.

#include "screens/proveedores/proveedores_logica.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class FormActions;
class QLineEdit;
class Store;
class TInterruptor;

// Opens "Nuevo proveedor" (no `proveedor`) or "Editar proveedor". Completes with the saved supplier, or
// null when the form is closed without saving.
QCoro::Task<std::shared_ptr<Proveedor>> editarProveedor(QWidget* contexto, Store& store,
                                                        std::shared_ptr<Proveedor> proveedor = nullptr);

// The form's body.
class FormularioProveedor : public QWidget {
    Q_OBJECT
public:
    FormularioProveedor(Store& store, std::shared_ptr<Proveedor> proveedor, QWidget* parent = nullptr);

    QLineEdit* campoNombre() const { return _nombre; }
    QLineEdit* campoRif() const { return _rif; }
    QLineEdit* campoCredito() const { return _credito; }
    QLineEdit* campoContacto() const { return _contacto; }
    QLineEdit* campoTelefono() const { return _telefono; }
    TInterruptor* interruptorActivo() const { return _activo; }
    FormActions* acciones() const { return _acciones; }
    proveedores::Datos datos() const;

    // "Guardar": nothing for a blank name; else saves and closes the form with the supplier.
    void guardar();

private:
    Store& _store;
    std::shared_ptr<Proveedor> _proveedor;
    QLineEdit* _nombre = nullptr;
    QLineEdit* _rif = nullptr;
    QLineEdit* _credito = nullptr;
    QLineEdit* _contacto = nullptr;
    QLineEdit* _telefono = nullptr;
    TInterruptor* _activo = nullptr;
    FormActions* _acciones = nullptr;
};
