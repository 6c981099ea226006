#pragma once

// The clients' cards painted in one widget: equal-width cards in as many columns as fit at the minimum
// width (as ResponsiveGrid places tiles), all of one height, and only those in the part of the page that
// shows are painted. Two thousand clients then cost what a screenful costs, on opening, on each keystroke
// of the search and after each Store notice. A card reacts as a tappable card does: hover shade, pressed
// shade, a click when press and release land on the same card, and the keyboard (arrows move, Enter and
// Space open, Tab leaves).

#include "screens/clientes/clientes_logica.h"
#include "screens/clientes_formulario/clientes_formulario_logica.h"

#include <QWidget>

class Store;

class RejillaClientes : public QWidget {
    Q_OBJECT
public:
    RejillaClientes(const Store& store, double anchoMinimo, int espacio, QWidget* parent = nullptr);

    // The listed clients, in order, with the figures of each (by id), and whether the owner looks.
    void mostrar(Lista<Cliente> clientes, const QHash<QString, clientes::Resumen>* figuras, bool dueno);

    int cantidad() const { return int(_clientes.size()); }
    int columnas() const { return columnasPara(width()); }
    std::shared_ptr<Cliente> cliente(int i) const;
    QRect rectTarjeta(int i) const;
    // The texts the card `i` shows.
    clientes::Tarjeta tarjeta(int i) const;
    static int altoTarjeta();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

Q_SIGNALS:
    void tocado(const std::shared_ptr<Cliente>& cliente);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int columnasPara(int ancho) const;
    int indiceEn(const QPoint& p) const;
    void pintarTarjeta(QPainter& p, int i, const QRectF& caja) const;
    void actualizar(int i);
    void enfocar(int i);

    const Store& _store;
    double _anchoMinimo;
    int _espacio;
    // The card's height, measured once: the type ramp does not change while the app runs.
    int _alto;
    // What every card repeats, measured on first paint: the "Mayorista" pill and the figures' labels.
    mutable QSize _pill;
    mutable double _anchoEtiquetas[3] = {-1, -1, -1};
    Lista<Cliente> _clientes;
    const QHash<QString, clientes::Resumen>* _figuras = nullptr;
    bool _dueno = true;
    int _encima = -1;
    int _pulsado = -1;
    int _foco = -1;
    QString _idFoco;
};
