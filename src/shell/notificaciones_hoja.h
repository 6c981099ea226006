#pragma once

// The owner's notices of the sales sellers registered, in a form titled "Notificaciones": mark them read,
// open the order behind one, or go to the business alerts.

#include "shell/notificaciones_logica.h"
#include "widgets/fila_tocable.h"

#include <QWidget>

#include <functional>
#include <vector>

class Initials;
class QLabel;
class QPushButton;
class QVBoxLayout;
class Refresco;
class TEtiqueta;

using AbrirPedido = std::function<void(QWidget* contexto, const Pedido& pedido)>;

// Opens the form and returns at once. Without `abrirPedido` an order opens in a form titled "Orden #"
// and its number.
void abrirNotificaciones(QWidget* contexto, Store& store, AbrirPedido abrirPedido = {});

// One notice: the seller's initials, title and detail, the time since it came and, while unread, a dot.
class NotificacionFila : public FilaTocable {
    Q_OBJECT
public:
    NotificacionFila(const FilaNotificacion& fila, QWidget* parent = nullptr);
    // Shows another notice (or the same one changed) in this row.
    void mostrar(const FilaNotificacion& fila);
    const FilaNotificacion& fila() const { return _fila; }
    bool leida() const { return _leida; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FilaNotificacion _fila;
    bool _leida;
    Initials* _iniciales;
    TEtiqueta* _titulo;
    TEtiqueta* _detalle;
    TEtiqueta* _hace;
    QVBoxLayout* _derecha;
    QWidget* _punto = nullptr;
};

// The form's body; follows the Store while open.
class NotificacionesLista : public QWidget {
    Q_OBJECT
public:
    NotificacionesLista(Store& store, AbrirPedido abrirPedido, QWidget* parent = nullptr);

    const ContenidoNotificaciones& contenido() const { return _contenido; }
    QList<NotificacionFila*> filas() const;
    QPushButton* botonMarcarTodas() const { return _marcarTodas; }
    QPushButton* botonAlertas() const { return _alertas; }
    Refresco* refresco() const { return _refresco; }

private:
    void _recalcular();
    void _tocar(const std::shared_ptr<Notificacion>& notificacion);

    Store& _store;
    AbrirPedido _abrirPedido;
    ContenidoNotificaciones _contenido;
    TEtiqueta* _resumen = nullptr;
    QPushButton* _marcarTodas = nullptr;
    QWidget* _filas = nullptr;
    QVBoxLayout* _columnaFilas = nullptr;
    QWidget* _vacio = nullptr;
    // Rows are kept and filled again on every notice: a row or button that goes while it has the focus
    // would hand it to the next widget, and the sheet would scroll there.
    std::vector<NotificacionFila*> _listaFilas;
    QPushButton* _alertas = nullptr;
    Refresco* _refresco = nullptr;
};
