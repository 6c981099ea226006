#pragma once

// The size and pack chooser (size, unit or pack, and a quantity within the stock still free) and the
// plain size chooser of purchases. Both open as sheets (dialogs on a wide window), return the choice
// and change no data.

#include "vendedor/elegir_presentacion_logica.h"

#include <QLineEdit>
#include <QMetaType>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class Bolivares;
class Tasa;
class CampoCantidad;
class CampoEtiquetado;
class FlujoLayout;
class QPushButton;
class Segmented;
class TEtiqueta;

struct PresentacionElegida {
    Presentacion presentacion;
    double cantidad = 0;
};
Q_DECLARE_METATYPE(PresentacionElegida)

// Units of this product and a size already taken elsewhere (the cart's, or the order form's lines).
using Reservado = std::function<double(const QString& talla)>;

// Opens the chooser of `producto` for `cliente` (none: retail prices); `bulto` starts in pack mode
// when the product has a valid pack. None when it is closed without "Agregar".
QCoro::Task<std::optional<PresentacionElegida>> elegirPresentacion(QWidget* contexto, const Tasa& tasa,
                                                                   std::shared_ptr<const Producto> producto,
                                                                   std::shared_ptr<const Cliente> cliente,
                                                                   Reservado reservado, bool bulto = false);

// Opens "<nombre>: ¿qué talla?" with a chip per size; none when it is closed without one.
QCoro::Task<std::optional<QString>> elegirTalla(QWidget* contexto, std::shared_ptr<const Producto> producto);

// The quantity field: large centred digits and the unit code painted at its right end.
class CampoCantidad : public QLineEdit {
    Q_OBJECT
public:
    explicit CampoCantidad(QWidget* parent = nullptr);
    void setSufijo(const QString& sufijo);
    QString sufijo() const { return _sufijo; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _sufijo;
};

// The size and pack chooser's body.
class SelectorPresentacion : public QWidget {
    Q_OBJECT
public:
    // `tasa` gives the total's bolívar line.
    SelectorPresentacion(const Tasa& tasa, std::shared_ptr<const Producto> producto,
                         std::shared_ptr<const Cliente> cliente, Reservado reservado, bool bulto,
                         QWidget* parent = nullptr);

    const elegir::EstadoPresentacion& estado() const { return _estado; }
    const elegir::ContenidoPresentacion& contenido() const { return _contenido; }
    CampoCantidad* campoCantidad() const { return _cantidad; }
    QPushButton* botonAgregar() const { return _agregar; }
    // The size chips, in the order of the sizes; empty for a product without sizes.
    const QList<QPushButton*>& chipsTalla() const { return _chips; }
    Segmented* opcionBulto() const { return _segmento; }
    QString textoDisponible() const;
    QString textoPrecio() const;
    QString textoTotal() const;
    QString error() const;

    // What "Agregar" does: the first failing check shows under the field, else `elegida`.
    void agregar();

Q_SIGNALS:
    void elegida(const PresentacionElegida& eleccion);

private:
    void recalcular();
    void paso(int delta);

    std::shared_ptr<const Producto> _producto;
    std::shared_ptr<const Cliente> _cliente;
    Reservado _reservado;
    elegir::EstadoPresentacion _estado;
    elegir::ContenidoPresentacion _contenido;

    TEtiqueta* _disponible = nullptr;
    QList<QPushButton*> _chips;
    Segmented* _segmento = nullptr;
    CampoEtiquetado* _campo = nullptr;
    CampoCantidad* _cantidad = nullptr;
    TEtiqueta* _precio = nullptr;
    TEtiqueta* _total = nullptr;
    Bolivares* _bolivares = nullptr;
    QPushButton* _agregar = nullptr;
};

// The plain size chooser's body.
class SelectorTalla : public QWidget {
    Q_OBJECT
public:
    explicit SelectorTalla(const Producto& producto, QWidget* parent = nullptr);
    const QList<QPushButton*>& chips() const { return _chips; }

Q_SIGNALS:
    void elegida(const QString& talla);

private:
    QList<QPushButton*> _chips;
};
