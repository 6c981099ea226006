#pragma once
// The owner's order form: a new order (optionally for a given client) or the edit of an existing one.
// Completes when the form closes.

#include "data/models.h"
#include "screens/pedidos/pedido_formulario_logica.h"
#include "screens/servicios_shell.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

class Bolivares;
class CampoMonto;
class Desplegable;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TCard;
class TEtiqueta;
class TInterruptor;

QCoro::Task<> nuevaOrden(QWidget* contexto, ServiciosShell servicios, std::optional<Cliente> cliente = std::nullopt,
                         std::optional<Pedido> editar = std::nullopt);

// The quantity stepper of a line: minus (a trash can at 1 or less), the quantity, plus. At the line's cap
// the plus shows the limit in a toast and changes nothing.
class CantidadPedido : public QWidget {
    Q_OBJECT
public:
    explicit CantidadPedido(QWidget* parent = nullptr);
    void mostrar(double cantidad, double maximo, const QString& textoMaximo);
    QToolButton* menos() const { return _menos; }
    QToolButton* mas() const { return _mas; }
    QString texto() const;
    bool alTope() const;

Q_SIGNALS:
    void cambio(double cantidad);

private:
    void pintarIconos();

    double _cantidad = 0;
    double _maximo = 0;
    QString _textoMaximo;
    QToolButton* _menos;
    QToolButton* _mas;
    TEtiqueta* _valor;
    QString _iconoMenos;
    bool _tope = false;
};

// The form's body.
class FormularioPedido : public QWidget {
    Q_OBJECT
public:
    FormularioPedido(ServiciosShell servicios, pedido_formulario::Estado estado, QWidget* parent = nullptr);

    const pedido_formulario::Estado& estado() const { return _estado; }
    Desplegable* selectorCliente() const { return _cliente; }
    QPushButton* botonNuevoCliente() const { return _nuevoCliente; }
    QPushButton* botonAgregar() const { return _agregar; }
    Desplegable* selectorPago() const { return _pago; }
    TInterruptor* interruptorCobrada() const { return _cobrada; }
    CampoMonto* campoEnvio() const { return _envio; }
    QLineEdit* campoNota() const { return _nota; }
    QPushButton* botonGuardar() const;
    // The steppers of the rows, in line order.
    QList<CantidadPedido*> cantidades() const;
    // The rows' texts: "name | label | detail | quantity | amount".
    QStringList filas() const;
    QString textoTotal() const;
    QString textoError() const;
    bool muestraNotaMayorista() const;
    bool muestraVacio() const;
    QString subtituloCobrada() const;

    void elegirCliente(int indice);
    void elegirPago(int indice);
    void fijarCantidad(const QString& clave, double cantidad);
    QCoro::Task<> agregarProducto();
    QCoro::Task<> agregar(std::shared_ptr<Producto> producto, bool bulto);
    QCoro::Task<> nuevoCliente();
    // "Crear orden" / "Guardar cambios": the checks, then the save; the form closes with the order's id.
    void guardar();

private:
    void llenarClientes();
    // The rows follow the lines: made for new keys, dropped for keys that went.
    void rehacerFilas();
    void refrescar();
    // The rows of the product and size of `clave`, and what sits under the rows.
    void refrescarGrupo(const QString& clave);
    void refrescarResto();

    ServiciosShell _s;
    pedido_formulario::Estado _estado;
    Desplegable* _cliente = nullptr;
    QPushButton* _nuevoCliente = nullptr;
    TEtiqueta* _notaMayorista = nullptr;
    TCard* _vacio = nullptr;
    TEtiqueta* _textoVacio = nullptr;
    QWidget* _lineas = nullptr;
    QVBoxLayout* _columnaLineas = nullptr;
    struct Fila {
        QString clave;
        QWidget* widget;
        TEtiqueta* nombre;
        TEtiqueta* etiqueta;
        TEtiqueta* detalle;
        CantidadPedido* cantidad;
        TEtiqueta* importe;
        bool excede = false;
    };
    Fila nuevaFila(const QString& clave);
    void mostrarFila(Fila& f, const pedido_formulario::FilaLinea& d);
    std::vector<Fila> _filas;
    // The Store's generation the rows were last written at.
    std::uint64_t _generacion = 0;
    QPushButton* _agregar = nullptr;
    Desplegable* _pago = nullptr;
    CampoMonto* _envio = nullptr;
    TInterruptor* _cobrada = nullptr;
    TEtiqueta* _subCobrada = nullptr;
    QLineEdit* _nota = nullptr;
    TEtiqueta* _total = nullptr;
    Bolivares* _bolivares = nullptr;
    TEtiqueta* _error = nullptr;
    QWidget* _acciones = nullptr;
};
