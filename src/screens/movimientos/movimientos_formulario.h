#pragma once

// The stock movement form ("Movimiento de inventario"): an entry, an exit or a count for one product,
// and the receipt of goods in transit ("Recibir mercancía").

#include "data/models.h"

#include <QPushButton>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class Segmented;
class Store;
class TEtiqueta;
class CampoEtiquetado;
class FlujoLayout;

// Opens the form preset to `producto`, or to the first product; with no product and an empty catalogue
// it shows "Primero agrega un producto en Productos." instead. Completes when it closes.
QCoro::Task<> ajustarStock(QWidget* contexto, Store& store, std::shared_ptr<Producto> producto = nullptr);

// One size's chip in the movement form ("Talla M · 3"). A chip stands for whichever size it was last filled
// with: choosing another product fills the chips again.
class ChipTalla : public QPushButton {
    Q_OBJECT
public:
    struct Datos {
        QString talla;
        QString texto;
    };
    explicit ChipTalla(QWidget* parent);
    void mostrar(const Datos& datos);
    const QString& talla() const { return _talla; }

Q_SIGNALS:
    void elegida(const QString& talla);

private:
    QString _talla;
};

class FormularioMovimiento : public QWidget {
    Q_OBJECT
public:
    FormularioMovimiento(Store& store, std::shared_ptr<Producto> producto, QWidget* parent = nullptr);

    std::shared_ptr<Producto> producto() const { return _producto; }
    QString talla() const { return _talla; }
    TipoMovimiento tipo() const { return _tipo; }
    QComboBox* selectorProducto() const { return _selector; }
    QLineEdit* campoCantidad() const { return _cantidad; }
    QLineEdit* campoMotivo() const { return _motivo; }
    // "Talla M: 3 → 7 und".
    QString vistaPrevia() const;
    QList<QPushButton*> chipsTallas() const;

    void elegirProducto(int indice);
    void elegirTalla(const QString& talla);
    void elegirTipo(TipoMovimiento tipo);
    // "Guardar": true when the movement was recorded (the form then closes).
    bool guardar();

private:
    void refrescar();
    void rehacerChips();

    Store& _store;
    std::shared_ptr<Producto> _producto;
    QString _talla;
    TipoMovimiento _tipo = TipoMovimiento::entrada;
    QComboBox* _selector = nullptr;
    QWidget* _filaChips = nullptr;
    FlujoLayout* _flujoChips = nullptr;
    std::vector<ChipTalla*> _chips;
    Segmented* _tipos = nullptr;
    CampoEtiquetado* _campoCantidad = nullptr;
    QLineEdit* _cantidad = nullptr;
    QLineEdit* _motivo = nullptr;
    TEtiqueta* _previaEtiqueta = nullptr;
    TEtiqueta* _previaActual = nullptr;
    TEtiqueta* _previaResultado = nullptr;
};

// Opens "Recibir mercancía" for a product with goods in transit. Completes when it closes.
QCoro::Task<> recibirTransito(QWidget* contexto, Store& store, std::shared_ptr<Producto> producto);

class FormularioRecibir : public QWidget {
    Q_OBJECT
public:
    FormularioRecibir(Store& store, std::shared_ptr<Producto> producto, QWidget* parent = nullptr);

    QLineEdit* campoCantidad() const { return _cantidad; }
    QString talla() const { return _talla; }
    void elegirTalla(const QString& talla);
    QList<QPushButton*> chipsTallas() const { return _chips; }
    QString resumen() const;
    // "Guardar": nothing for a quantity not above 0; else receives and closes the form with the toast's text.
    bool guardar();

private:
    void refrescar();

    Store& _store;
    std::shared_ptr<Producto> _producto;
    QString _talla;
    QList<QPushButton*> _chips;
    QLineEdit* _cantidad = nullptr;
    TEtiqueta* _actual = nullptr;
    TEtiqueta* _despues = nullptr;
    TEtiqueta* _valor = nullptr;
};
