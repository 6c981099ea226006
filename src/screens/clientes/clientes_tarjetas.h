#pragma once

// The clients' cards for the painted card view: equal-width cards in as many columns as fit at the
// minimum width (as ResponsiveGrid places tiles), all of one height. Two thousand clients then cost what a
// screenful costs, on opening, on each keystroke of the search and after each Store notice.

#include "screens/clientes/clientes_logica.h"
#include "screens/clientes_formulario/clientes_formulario_logica.h"
#include "theme/t_texto_pintado.h"
#include "widgets/columna_tarjetas.h"

#include <QHash>

class Store;

class TarjetasClientes : public ColumnaTarjetas::Pintor {
public:
    // `store` must outlive the painter; `espacio` is the view's gap between cards.
    TarjetasClientes(const Store& store, double anchoMinimo, int espacio);

    // The listed clients, in order, with the figures of each (by id), and whether the owner looks. The
    // view is told to measure again by whoever calls this.
    void mostrar(Lista<Cliente> clientes, const QHash<QString, clientes::Resumen>* figuras, bool dueno);

    std::shared_ptr<Cliente> cliente(int i) const;
    // The texts the card `i` shows.
    clientes::Tarjeta tarjeta(int i) const;
    static int altoTarjeta();

    int cantidad() const override { return int(_clientes.size()); }
    QString clave(int fila) const override { return _clientes[std::size_t(fila)]->id; }
    int columnas(int ancho) const override;
    int alto(int, int) const override { return _alto; }
    bool tocable(int) const override { return true; }
    void pintar(QPainter& p, int fila, const QRectF& caja, const ColumnaTarjetas::Estado& estado) const override;

private:
    const Store& _store;
    double _anchoMinimo;
    int _espacio;
    // The card's height, measured once: the type ramp does not change while the app runs.
    int _alto;
    // What every card repeats, measured on first paint: the "Mayorista" pill and the figures' labels.
    mutable QSize _pill;
    // The three labels are the same on every card, cut once for the cards' width.
    mutable LineaCortada _etiquetas[3];
    // A card's name and line as its width cuts them, kept per client: every hover and scroll paints
    // them again.
    struct LineasTarjeta {
        LineaCortada nombre, linea;
    };
    mutable QHash<QString, LineasTarjeta> _lineas;
    Lista<Cliente> _clientes;
    const QHash<QString, clientes::Resumen>* _figuras = nullptr;
    bool _dueno = true;
};
