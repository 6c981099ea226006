#pragma once

// The cart form ("Carrito"): the cart's lines with their steppers, the client, the payment, shipping,
// the paid switch, a note, the totals with the seller's commission, and "Registrar venta", which makes
// the order, empties the cart and offers the delivery note. And the quantity stepper that the cart's
// lines share with the catalogue's cards.

#include "screens/servicios_shell.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <vector>

class Bolivares;
class CampoMonto;
class Carrito;
class Desplegable;
class FormActions;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TEtiqueta;
class TInterruptor;
struct Empleado;
struct Pedido;

// The quantity stepper: a delete or minus sign, the value and a plus sign on a small `resalte` box.
// Plus at the limit shows the limit text as a snack bar and changes nothing.
class Stepper : public QWidget {
    Q_OBJECT
public:
    Stepper(double valor, std::function<void(double)> alCambiar, double maximo, QString textoLimite,
            QWidget* parent = nullptr);
    void setValores(double valor, double maximo, const QString& textoLimite);
    double valor() const { return _valor; }
    double maximo() const { return _maximo; }
    QToolButton* botonMenos() const { return _menos; }
    QToolButton* botonMas() const { return _mas; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void pintarBotones();

    double _valor;
    double _maximo;
    QString _textoLimite;
    std::function<void(double)> _alCambiar;
    QToolButton* _menos;
    TEtiqueta* _cifra;
    QToolButton* _mas;
};

// Opens the services' cart in its form over `contexto`'s window and completes when it closes. The
// signed-in seller is read from the services once, as it opens. `servicios` must live as long as `contexto` does (the
// screen's own): the snack bar after a sale keeps them for its "Nota de entrega".
QCoro::Task<> abrirCarrito(QWidget* contexto, ServiciosShell servicios);

// The form's body.
class FormularioCarrito : public QWidget {
    Q_OBJECT
public:
    // Fills and sells the services' cart.
    FormularioCarrito(ServiciosShell servicios, std::shared_ptr<Empleado> vendedor, QWidget* parent = nullptr);

    Desplegable* selectorCliente() const { return _cliente; }
    QPushButton* botonNuevoCliente() const { return _nuevoCliente; }
    Desplegable* selectorPago() const { return _pago; }
    CampoMonto* campoEnvio() const { return _envio; }
    TInterruptor* interruptorCobrada() const { return _cobrada; }
    QLineEdit* campoNota() const { return _nota; }
    FormActions* acciones() const { return _acciones; }
    QString textoTotal() const;
    // The seller's commission line; empty when none shows.
    QString textoComision() const;
    QString error() const;
    // The steppers of the lines shown, in cart order.
    std::vector<Stepper*> steppers() const;
    // The lines' texts as shown ("nombre | etiqueta | detalle | importe"), for tests.
    QStringList textosLineas() const;

    // "Registrar venta": the first refusal shows above the buttons; else the order is made, the cart
    // emptied and the form closed with the order's id. A second press after a sale does nothing.
    void registrar();
    // "Registrar cliente": the new client becomes the cart's.
    QCoro::Task<> nuevoCliente();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    struct FilaLinea;
    void recalcular();
    void rehacerClientes();
    void rehacerLineas();
    void ponerError(const QString& texto);

    ServiciosShell _servicios;
    Carrito& _carrito;
    std::shared_ptr<Empleado> _vendedor;
    QString _metodo;
    bool _hecha = false;

    Desplegable* _cliente = nullptr;
    QPushButton* _nuevoCliente = nullptr;
    QWidget* _columnaLineas = nullptr;
    QVBoxLayout* _lineas = nullptr;
    TEtiqueta* _vacio = nullptr;
    std::vector<FilaLinea*> _filas;
    Desplegable* _pago = nullptr;
    CampoMonto* _envio = nullptr;
    TInterruptor* _cobrada = nullptr;
    QLineEdit* _nota = nullptr;
    TEtiqueta* _total = nullptr;
    Bolivares* _bolivares = nullptr;
    TEtiqueta* _comision = nullptr;
    TEtiqueta* _error = nullptr;
    FormActions* _acciones = nullptr;
};
