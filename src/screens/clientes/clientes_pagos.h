#pragma once

// The owner's money operations on one client: the payment form, the debt form, the open debt's menu
// actions and the seller reassignment. Each form stores nothing until its button succeeds, stores once
// however often the button is pressed, and closes saying so when its client is removed meanwhile.

#include "data/models.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class CampoEtiquetado;
class CampoMonto;
class FormActions;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class Segmented;
class Store;
class TEtiqueta;
#include "shell/admin_shell.h"

// "Registrar abono". Completes when the form closes.
QCoro::Task<> abrirAbono(QWidget* contexto, ServiciosShell servicios, std::shared_ptr<Cliente> cliente);
// "Deuda por cobrar". Completes when the form closes.
QCoro::Task<> nuevaDeuda(QWidget* contexto, ServiciosShell servicios, std::shared_ptr<Cliente> cliente);
// The open debt's menu: "cobrar" (marked collected, no payment recorded) or "eliminar" (asked first).
QCoro::Task<> accionDeuda(QWidget* contexto, Store& store, QString deudaId, QString valor);
// "¿Quién atiende a …?", then the confirmation; writes only on yes.
QCoro::Task<> cambiarVendedor(QWidget* contexto, ServiciosShell servicios, std::shared_ptr<Cliente> cliente);

// The payment form's body.
class FormularioAbono : public QWidget {
    Q_OBJECT
public:
    FormularioAbono(const ServiciosShell& servicios, const Cliente& cliente, QWidget* parent = nullptr);

    CampoMonto* campoMonto() const { return _monto; }
    Segmented* moneda() const { return _moneda; }
    QComboBox* metodo() const { return _metodo; }
    QLineEdit* nota() const { return _nota; }
    QWidget* previa() const { return _previa; }
    TEtiqueta* textoPrevia() const { return _textoPrevia; }
    TEtiqueta* equivalente() const { return _equivalente; }
    TEtiqueta* error() const { return _error; }
    FormActions* acciones() const { return _acciones; }

    void setMoneda(const QString& moneda);
    // "Registrar abono".
    void guardar();
    // Redraws from the Store and the rate.
    void actualizar();

Q_SIGNALS:
    void guardado(const QString& aviso);

private:
    double tasa() const;

    ServiciosShell _servicios;
    QString _id;
    QString _monedaElegida = QStringLiteral("USD");
    bool _hecho = false;
    TEtiqueta* _debe = nullptr;
    CampoMonto* _monto = nullptr;
    CampoEtiquetado* _campo = nullptr;
    Segmented* _moneda = nullptr;
    TEtiqueta* _equivalente = nullptr;
    QComboBox* _metodo = nullptr;
    QLineEdit* _nota = nullptr;
    QWidget* _previa = nullptr;
    TEtiqueta* _textoPrevia = nullptr;
    TEtiqueta* _error = nullptr;
    FormActions* _acciones = nullptr;
};

// The debt form's body.
class FormularioDeuda : public QWidget {
    Q_OBJECT
public:
    FormularioDeuda(const ServiciosShell& servicios, const Cliente& cliente, QWidget* parent = nullptr);

    CampoMonto* campoMonto() const { return _monto; }
    Segmented* moneda() const { return _moneda; }
    QLineEdit* motivo() const { return _motivo; }
    QCheckBox* conVencimiento() const { return _conVence; }
    QPushButton* botonFecha() const { return _fecha; }
    TEtiqueta* equivalente() const { return _equivalente; }
    TEtiqueta* error() const { return _error; }
    FormActions* acciones() const { return _acciones; }
    FechaHora vence() const { return _vence; }
    void setVence(const FechaHora& vence);

    void setMoneda(const QString& moneda);
    QCoro::Task<> elegirVencimiento();
    // "Anotar deuda".
    void guardar();
    void actualizar();

Q_SIGNALS:
    void guardado(const QString& aviso);

private:
    ServiciosShell _servicios;
    QString _id;
    QString _monedaElegida = QStringLiteral("USD");
    FechaHora _vence;
    bool _hecho = false;
    CampoMonto* _monto = nullptr;
    CampoEtiquetado* _campo = nullptr;
    Segmented* _moneda = nullptr;
    TEtiqueta* _equivalente = nullptr;
    QLineEdit* _motivo = nullptr;
    QCheckBox* _conVence = nullptr;
    QPushButton* _fecha = nullptr;
    TEtiqueta* _error = nullptr;
    FormActions* _acciones = nullptr;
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
