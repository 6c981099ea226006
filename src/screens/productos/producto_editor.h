#pragma once

// The product form: creates or edits one product, with its prices, sizes, stock and photo.

#include "nube/imagenes.h"
#include "screens/productos/producto_editor_logica.h"

#include <QMetaType>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

template<class T>
struct Registros;
class CampoMonto;
class FormActions;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class Segmented;
class Store;
class Tasa;
class TCard;
class TEtiqueta;
class TInterruptor;
class QStackedWidget;
class QVBoxLayout;
class CampoEtiquetado;

Q_DECLARE_METATYPE(std::shared_ptr<Producto>)

// Opens "Nuevo producto" (no `producto`) or "Editar producto". `proveedorId` preselects a new
// product's supplier. Completes with the saved product, or null when the form closed without saving;
// a photo picked and not kept is deleted then.
// The photo is kept among `negocio`'s pictures.
QCoro::Task<std::shared_ptr<Producto>> editarProducto(QWidget* contexto, Store& store, Tasa& tasa,
                                                      NegocioImagenes negocio, std::shared_ptr<Producto> producto,
                                                      QString proveedorId = {});

// The products as their forms find them again ("Este producto ya no está en la lista.").
Registros<Producto> registrosProducto(Store& store);

// One size's field in the form's grid, with its "Quitar" button when the size may go. A cell stands for
// whichever size it was last filled with: removing a size fills the cells after it again.
class CeldaTalla : public QWidget {
    Q_OBJECT
public:
    struct Datos {
        QString talla;
        QString texto;
        bool editable = true;
        bool quitable = false;
    };
    explicit CeldaTalla(QWidget* parent);
    void mostrar(const Datos& datos);
    const QString& talla() const { return _talla; }
    QLineEdit* campo() const { return _campo; }

Q_SIGNALS:
    void editada();
    void quitar(const QString& talla);

private:
    QString _talla;
    CampoEtiquetado* _etiquetado = nullptr;
    QLineEdit* _campo = nullptr;
    QPushButton* _quitar = nullptr;
};

// The form's body. It shares its working state with editarProducto, which looks at it after the form
// closed.
class EditorProducto : public QWidget {
    Q_OBJECT
public:
    // `tasa` converts a price when the currency changes; the photo is one of `negocio`'s pictures.
    EditorProducto(Store& store, Tasa& tasa, NegocioImagenes negocio, std::shared_ptr<producto_editor::Estado> estado,
                   QWidget* parent = nullptr);

    const producto_editor::Estado& estado() const { return *_estado; }
    bool fotoOcupada() const { return _fotoOcupada; }
    FormActions* acciones() const { return _acciones; }

    // "Guardar": a failed check shows its toast; else saves and closes the form with the product.
    void guardar();
    // "Agregar foto" / "Cambiar" and "Quitar".
    QCoro::Task<> elegirFoto();
    void quitarFoto();
    // The currency choice, the size controls and "Usar", as their buttons do.
    void elegirMoneda(const QString& moneda);
    void agregarOtraTalla();
    void agregarPreset(int indice);
    void quitarTalla(const QString& talla);
    void ponerConTallas(bool activo);
    void usarPrecio();

private:
    // The form's sections, top to bottom.
    void seccionFoto(QVBoxLayout* col);
    void seccionDatos(QVBoxLayout* col);
    void seccionMoneda(QVBoxLayout* col);
    void seccionPrecios(QVBoxLayout* col);
    void seccionMargen(QVBoxLayout* col);
    void seccionTallas(QVBoxLayout* col);
    void seccionStock(QVBoxLayout* col);
    QWidget* campoDinero(const char* nombre, const QString& etiqueta, QString producto_editor::Estado::*texto);

    void refrescar();
    void rehacerTallas();
    void leerCampos();
    void fotoLista(const QString& ruta);

    Store& _store;
    Tasa& _tasa;
    NegocioImagenes _negocio;
    std::shared_ptr<producto_editor::Estado> _estado;
    bool _fotoOcupada = false;
    bool _cargando = true;

    QWidget* _vistaFoto = nullptr;
    QStackedWidget* _pilaFoto = nullptr;
    QPushButton* _botonFoto = nullptr;
    QPushButton* _quitarFoto = nullptr;
    QLineEdit* _nombre = nullptr;
    QLineEdit* _sku = nullptr;
    QComboBox* _unidad = nullptr;
    QComboBox* _categoria = nullptr;
    QComboBox* _proveedor = nullptr;
    Segmented* _moneda = nullptr;
    TEtiqueta* _notaMoneda = nullptr;
    struct Dinero {
        CampoMonto* campo;
        TEtiqueta* pista;
        QString producto_editor::Estado::*texto;
    };
    QList<Dinero> _dineros;
    QLineEdit* _unidadesBulto = nullptr;
    TEtiqueta* _margen = nullptr;
    TEtiqueta* _margenDetalle = nullptr;
    QPushButton* _usar = nullptr;
    TInterruptor* _conTallas = nullptr;
    QWidget* _seccionTallas = nullptr;
    QLineEdit* _otraTalla = nullptr;
    QWidget* _camposTallas = nullptr;
    QGridLayout* _rejillaTallas = nullptr;
    std::vector<CeldaTalla*> _celdasTallas;
    QStackedWidget* _pilaStock = nullptr;
    TEtiqueta* _stockTotal = nullptr;
    QLineEdit* _stockInicial = nullptr;
    QLineEdit* _stockFijo = nullptr;
    QLineEdit* _min = nullptr;
    QLineEdit* _transito = nullptr;
    FormActions* _acciones = nullptr;
};
