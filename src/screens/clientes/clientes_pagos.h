#pragma once

// The owner's money operations on one client: the payment form, the debt form, the open debt's menu
// actions and the seller reassignment. Each form stores nothing until its button succeeds, stores once
// however often the button is pressed, and closes saying so when its client is removed meanwhile.

#include "data/models.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class CampoMonto;
class FormActions;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Segmented;
class Store;
class TEtiqueta;
#include "screens/servicios_shell.h"

// "Registrar abono". Completes when the form closes.
QCoro::Task<> abrirAbono(QWidget* contexto, ServiciosShell servicios, std::shared_ptr<Cliente> cliente);
// "Deuda por cobrar". Completes when the form closes.
QCoro::Task<> nuevaDeuda(QWidget* contexto, ServiciosShell servicios, std::shared_ptr<Cliente> cliente);
// The open debt's menu: "cobrar" (marked collected, no payment recorded) or "eliminar" (asked first).
QCoro::Task<> accionDeuda(QWidget* contexto, Store& store, QString deudaId, QString valor);
// "¿Quién atiende a …?", then the confirmation; writes only on yes.
QCoro::Task<> cambiarVendedor(QWidget* contexto, ServiciosShell servicios, std::shared_ptr<Cliente> cliente);

// What the payment and the debt forms share: the client they are for, the amount in dollars or bolívares
// with its equivalent under it, the error line and the button, which stores at most once.
class FormularioMontoCliente : public QWidget {
    Q_OBJECT
public:
    CampoMonto* campoMonto() const { return _monto; }
    Segmented* moneda() const { return _moneda; }
    TEtiqueta* equivalente() const { return _equivalente; }
    TEtiqueta* error() const { return _error; }
    FormActions* acciones() const { return _acciones; }

    void setMoneda(const QString& moneda);
    // The form's button.
    virtual void guardar() = 0;
    // Redraws from the Store and the rate.
    virtual void actualizar() = 0;

protected:
    FormularioMontoCliente(const ServiciosShell& servicios, const Cliente& cliente, QWidget* parent);

    // The column the form is laid out in.
    QVBoxLayout* columna() const { return _columna; }
    // The amount under `etiqueta` beside the currency choice, and the equivalent line under them.
    void ponerMonto(const QString& etiqueta);
    // The error line and `boton` at the end of the form, which closes when its client goes and follows
    // the rate from then on.
    void ponerAcciones(const QString& boton);
    void mostrarEquivalente(const QString& texto);
    // The client to store for, or null: after a stored press (a second one while the form closes must
    // not store twice), or when the client is gone, which is said and closes the form.
    std::shared_ptr<Cliente> clienteParaGuardar();
    // A refused press: what is wrong, under the fields.
    void mostrarError(const QString& texto);
    // A stored press: the form closes with `aviso`, which the opener shows.
    void hecho(const QString& aviso);
    double tasa() const;

    ServiciosShell _servicios;
    QString _id;
    QString _monedaElegida = QStringLiteral("USD");

private:
    QVBoxLayout* _columna = nullptr;
    bool _hecho = false;
    CampoMonto* _monto = nullptr;
    Segmented* _moneda = nullptr;
    TEtiqueta* _equivalente = nullptr;
    TEtiqueta* _error = nullptr;
    FormActions* _acciones = nullptr;
};

// The payment form's body.
class FormularioAbono : public FormularioMontoCliente {
    Q_OBJECT
public:
    FormularioAbono(const ServiciosShell& servicios, const Cliente& cliente, QWidget* parent = nullptr);

    QComboBox* metodo() const { return _metodo; }
    QLineEdit* nota() const { return _nota; }
    QWidget* previa() const { return _previa; }
    TEtiqueta* textoPrevia() const { return _textoPrevia; }

    // "Registrar abono".
    void guardar() override;
    void actualizar() override;

private:
    TEtiqueta* _debe = nullptr;
    QComboBox* _metodo = nullptr;
    QLineEdit* _nota = nullptr;
    QWidget* _previa = nullptr;
    TEtiqueta* _textoPrevia = nullptr;
};

// The debt form's body.
class FormularioDeuda : public FormularioMontoCliente {
    Q_OBJECT
public:
    FormularioDeuda(const ServiciosShell& servicios, const Cliente& cliente, QWidget* parent = nullptr);

    QLineEdit* motivo() const { return _motivo; }
    QCheckBox* conVencimiento() const { return _conVence; }
    QPushButton* botonFecha() const { return _fecha; }
    FechaHora vence() const { return _vence; }
    void setVence(const FechaHora& vence);

    QCoro::Task<> elegirVencimiento();
    // "Anotar deuda".
    void guardar() override;
    void actualizar() override;

private:
    FechaHora _vence;
    QLineEdit* _motivo = nullptr;
    QCheckBox* _conVence = nullptr;
    QPushButton* _fecha = nullptr;
};

// The reassignment sheet's body: one choice per seller and "Sin vendedor"; a tap closes it with the value.
class HojaReasignar : public QWidget {
    Q_OBJECT
public:
    HojaReasignar(const Store& store, const Cliente& cliente, QWidget* parent = nullptr);
    QList<QWidget*> opciones() const { return _opciones; }

Q_SIGNALS:
    void elegido(const QString& valor);

private:
    QList<QWidget*> _opciones;
};
