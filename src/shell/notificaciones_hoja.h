#pragma once

// The owner's notices of the sales sellers registered, in a form titled "Notificaciones": mark them read,
// open the order behind one, or go to the business alerts.

#include "shell/notificaciones_logica.h"

#include <QWidget>

#include <functional>
#include <memory>

class ColumnaTarjetas;
class NotificacionesFiltro;
class NotificacionesPintor;
class QPushButton;
class Refresco;
class RelojApp;
class TEtiqueta;

using AbrirPedido = std::function<void(QWidget* contexto, const Pedido& pedido)>;

// Opens the form and returns at once. A tapped notice's order opens through `abrirPedido`, once the
// form has closed.
void abrirNotificaciones(QWidget* contexto, Store& store, RelojApp& reloj, AbrirPedido abrirPedido);

// The form's body; follows the Store and the app clock's minute while open (the alerts' count and the
// times since each notice). The notices are a list over the Store's, painted as cards by a
// NotificacionesPintor in the form's own scroll.
class NotificacionesLista : public QWidget {
    Q_OBJECT
public:
    NotificacionesLista(Store& store, RelojApp& reloj, AbrirPedido abrirPedido, QWidget* parent = nullptr);
    ~NotificacionesLista() override;

    const ContenidoNotificaciones& contenido() const { return _contenido; }
    // The notices shown, a row each (roles of NotificacionesRasgos), and their cards.
    const NotificacionesFiltro* filas() const { return _filtro; }
    ColumnaTarjetas* columna() const { return _columna; }
    QPushButton* botonMarcarTodas() const { return _marcarTodas; }
    QPushButton* botonAlertas() const { return _alertas; }
    Refresco* refresco() const { return _refresco; }

private:
    void _recalcular();
    // The rows changed: the empty state or the cards, measured again.
    void _mostrarFilas();
    void _tocar(int fila);

    Store& _store;
    AbrirPedido _abrirPedido;
    ContenidoNotificaciones _contenido;
    NotificacionesFiltro* _filtro = nullptr;
    TEtiqueta* _resumen = nullptr;
    QPushButton* _marcarTodas = nullptr;
    QWidget* _vacio = nullptr;
    std::unique_ptr<NotificacionesPintor> _pintor;
    ColumnaTarjetas* _columna = nullptr;
    QPushButton* _alertas = nullptr;
    Refresco* _refresco = nullptr;
};
