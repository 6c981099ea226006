#pragma once

// The member form: adds or edits a person. For a seller it also gives the login he signs in with on his
// own device: through the backend with a cloud account, else as a password hash in his record. Every
// check and backend failure shows in the form's error line, never as a toast, and keeps what was typed.

#include "screens/equipo/equipo_logica.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class CampoEtiquetado;
class CampoMonto;
class CuentaService;
class Desplegable;
class FormActions;
class QLineEdit;
class QPushButton;
class Store;
class TEtiqueta;
class TInterruptor;

// Opens "Agregar persona" (no member) or "Editar persona"; completes when the form closes.
QCoro::Task<> editarEmpleado(QWidget* contexto, Store& store, CuentaService& cuenta,
                             std::shared_ptr<Empleado> empleado = nullptr);

// How the form reaches "crear-vendedor"; tests may put another path to the same backend in its place.
using LlamadaFuncion = std::function<QCoro::Task<QJsonObject>(QString nombre, QByteArray cuerpo)>;

class FormularioEmpleado : public QWidget {
    Q_OBJECT
public:
    FormularioEmpleado(Store& store, CuentaService& cuenta, std::shared_ptr<Empleado> empleado,
                       QWidget* parent = nullptr);

    QLineEdit* campoNombre() const { return _nombre; }
    Desplegable* rol() const { return _rol; }
    CampoMonto* campoSueldo() const { return _sueldo; }
    QLineEdit* campoTelefono() const { return _telefono; }
    QWidget* bloqueVendedor() const { return _bloque; }
    QLineEdit* campoCorreo() const { return _correo; }
    QLineEdit* campoClave() const { return _clave; }
    CampoEtiquetado* etiquetaClave() const { return _campoClave; }
    QPushButton* botonVerClave() const { return _verClave; }
    QLineEdit* campoComision() const { return _comision; }
    TInterruptor* interruptorActivo() const { return _activo; }
    TEtiqueta* subtituloActivo() const { return _subActivo; }
    QString error() const;
    FormActions* acciones() const { return _acciones; }
    bool guardando() const { return _guardando; }
    // The role the form keeps (a stored role outside the six stays until another is chosen).
    QString rolElegido() const { return _rolElegido; }
    void elegirRol(const QString& rol);

    static LlamadaFuncion& llamada();

    QCoro::Task<> guardar();

private:
    equipo::Datos datos() const;
    void setError(const QString& texto);
    void mostrarBloque();

    Store& _store;
    CuentaService& _cuenta;
    std::shared_ptr<Empleado> _empleado;
    QString _rolElegido;
    bool _guardando = false;
    QLineEdit* _nombre = nullptr;
    Desplegable* _rol = nullptr;
    CampoMonto* _sueldo = nullptr;
    QLineEdit* _telefono = nullptr;
    QWidget* _bloque = nullptr;
    QLineEdit* _correo = nullptr;
    CampoEtiquetado* _campoClave = nullptr;
    QLineEdit* _clave = nullptr;
    QPushButton* _verClave = nullptr;
    QLineEdit* _comision = nullptr;
    TInterruptor* _activo = nullptr;
    TEtiqueta* _subActivo = nullptr;
    TEtiqueta* _error = nullptr;
    FormActions* _acciones = nullptr;
};
