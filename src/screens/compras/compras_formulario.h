#pragma once

// The purchase-order form ("Nueva orden de compra", or "Reposición sugerida" filled with the restock of
// the products under their minimum).

#include "nube/imagenes.h"
#include "screens/compras/compras_logica.h"

#include <QDate>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class CampoEtiquetado;
class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Store;
class Tasa;
class TCard;
class TEtiqueta;

// Opens the form; completes when it closes. A created order is already in the Store. A product created
// from the form keeps its photo among `negocio`'s pictures.
QCoro::Task<> nuevaOrdenDeCompra(QWidget* contexto, Store& store, Tasa& tasa, NegocioImagenes negocio,
                                 bool sugerida = false);

class FormularioCompra;

// One line of the order: its product, the quantity field, its amount and "Quitar".
class LineaCompra : public QWidget {
    Q_OBJECT
public:
    struct Datos {
        QString nombre;
        QString cantidad;
    };
    // The row stands for the order's line at `indice` while it lives.
    LineaCompra(FormularioCompra* formulario, std::size_t indice, QWidget* parent);
    void mostrar(const Datos& datos);
    void ponerImporte(const QString& texto);
    QLineEdit* cantidad() const { return _cantidad; }
    QString importe() const;

private:
    TEtiqueta* _nombre = nullptr;
    QLineEdit* _cantidad = nullptr;
    TEtiqueta* _importe = nullptr;
};

class FormularioCompra : public QWidget {
    Q_OBJECT
public:
    FormularioCompra(Store& store, Tasa& tasa, NegocioImagenes negocio, compras::Formulario estado,
                     QWidget* parent = nullptr);

    const compras::Formulario& estado() const { return _estado; }
    QComboBox* selectorProveedor() const { return _proveedor; }
    QLineEdit* campoFecha() const { return _fecha; }
    // The quantity fields of the lines, in order.
    QList<QLineEdit*> camposCantidad() const;
    // The line rows' texts: "Camisa · Talla M | 2 | $10,00".
    QStringList filas() const;
    QPushButton* botonAgregar() const { return _agregar; }
    QPushButton* botonNuevo() const { return _nuevo; }
    QString textoTotal() const;
    bool muestraVacio() const;
    bool muestraPista() const;

    // The drop-down's choice, by its index.
    void elegirProveedor(int indice);
    QCoro::Task<> elegirFechaFactura();
    QCoro::Task<> agregarProducto();
    QCoro::Task<> productoNuevo();
    QCoro::Task<> agregar(std::shared_ptr<Producto> producto);
    void quitarLinea(int indice);
    // A line's quantity as typed in its field.
    void cambiarCantidad(std::size_t indice, const QString& texto);
    // "Crear orden": nothing without lines; else the order is made and the form closes with it.
    void crearOrden();

private:
    void rehacerLineas();
    void refrescar();

    Store& _store;
    Tasa& _tasa;
    NegocioImagenes _negocio;
    compras::Formulario _estado;
    QComboBox* _proveedor = nullptr;
    QLineEdit* _fecha = nullptr;
    TEtiqueta* _pista = nullptr;
    TCard* _vacio = nullptr;
    QWidget* _lineas = nullptr;
    QVBoxLayout* _columnaLineas = nullptr;
    std::vector<LineaCompra*> _filasLineas;
    QPushButton* _agregar = nullptr;
    QPushButton* _nuevo = nullptr;
    TEtiqueta* _total = nullptr;
};
