#pragma once
// The order detail sheet: one order in full with every action on it. Returns at once.
//
// The sheet keeps the order's id, not the order: it reads the Store's record afresh at every notice, so
// it shows an advance, a payment or an edit made anywhere, and when the order is gone (deleted here, on
// another screen or by sync) it says so and closes.

#include "data/models.h"
#include "screens/servicios_shell.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

class Bolivares;
class Pill;
class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class Refresco;
class TEtiqueta;
namespace pedido_detalle {
class LineaInfo;
class LineaPedido;
} // namespace pedido_detalle

void abrirPedido(QWidget* contexto, ServiciosShell servicios, const Pedido& pedido);

// The sheet's body.
class DetallePedido : public QWidget {
    Q_OBJECT
public:
    // `contexto` is where toasts go once the sheet has closed, and what the edit form opens on.
    DetallePedido(ServiciosShell servicios, const QString& pedidoId, QWidget* contexto, QWidget* parent = nullptr);

    QString pedidoId() const { return _id; }
    // The buttons shown now; null when the order does not offer them to this viewer.
    QPushButton* botonEditar() const;
    QPushButton* botonNota() const;
    QPushButton* botonCobrar() const;
    QPushButton* botonPaso() const;
    QToolButton* botonMenu() const;
    // "Más opciones", with the actions "cancelar" and "eliminar" (object names); those this order does not
    // allow are not visible.
    QMenu* menu() const;
    // The texts shown, top to bottom (pills, date, info rows, lines, totals), for tests.
    QStringList textos() const;
    Refresco& refresco() const { return *_refresco; }

    // Reads the order again; closes the sheet when it is gone.
    void recalcular();

    void avanzar();
    void cobrar();
    void editar();
    // Builds and hands out the delivery note; a second press while one is on its way does nothing.
    QCoro::Task<> nota();
    bool notaEnCurso() const { return _notaEnCurso; }
    QCoro::Task<> cancelar();
    QCoro::Task<> eliminar();

private:
    void construir();
    void mostrar(const Pedido& p);
    void cerrarHoja();

    ServiciosShell _s;
    QString _id;
    std::int64_t _numero = 0;
    QPointer<QWidget> _contexto;
    Refresco* _refresco = nullptr;
    QVBoxLayout* _columna = nullptr;
    QWidget* _contenido = nullptr;
    QPushButton* _editar = nullptr;
    QPushButton* _nota = nullptr;
    QPushButton* _cobrar = nullptr;
    QPushButton* _paso = nullptr;
    QToolButton* _botonMenu = nullptr;
    QMenu* _menu = nullptr;
    QAction* _accionCancelar = nullptr;
    QAction* _accionEliminar = nullptr;
    Pill* _pillEstado = nullptr;
    Pill* _pillPago = nullptr;
    TEtiqueta* _fecha = nullptr;
    QVBoxLayout* _info = nullptr;
    std::vector<pedido_detalle::LineaInfo*> _filasInfo;
    QVBoxLayout* _lineas = nullptr;
    std::vector<pedido_detalle::LineaPedido*> _filasLinea;
    TEtiqueta* _etiquetaEnvio = nullptr;
    TEtiqueta* _envio = nullptr;
    TEtiqueta* _total = nullptr;
    Bolivares* _bolivares = nullptr;
    TEtiqueta* _abonado = nullptr;
    TEtiqueta* _tasaVenta = nullptr;
    // The state the step button was labelled for.
    EstadoPedido _estadoDelPaso{};
    // A confirmation is open: the menu opens no second one.
    bool _preguntando = false;
    bool _notaEnCurso = false;
    bool _cerrada = false;
};
