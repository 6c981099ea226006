#pragma once

// The responsive grid of equal-width tiles, and how a grid or a card's column of rows is filled again.

#include "widgets/flujo.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QList>
#include <QWidget>

#include <cstddef>
#include <vector>

// Equal-width tiles in as many columns as fit at `anchoMinimo` (at least one, at most one per tile).
class ResponsiveGrid : public QWidget {
    Q_OBJECT
public:
    ResponsiveGrid(QList<QWidget*> hijos, double anchoMinimo, double espacio = 14, QWidget* parent = nullptr);
    void agregar(QWidget* hijo);
    RejillaLayout* rejilla() const { return _rejilla; }

private:
    RejillaLayout* _rejilla;
};

// Fills the grid's cards from `datos` in order: cards are kept and filled again, new ones made with
// `crear` only when there are more rows than ever before, and the spare ones hidden, so a keystroke in a
// search or a Store notice rebuilds nothing.
template<class Carta, class Datos, class Crear>
void llenarRejilla(ResponsiveGrid* rejilla, std::vector<Carta*>& cartas, const QList<Datos>& datos, Crear crear)
{
    const std::size_t n = std::size_t(datos.size());
    while (cartas.size() < n) {
        Carta* carta = crear(rejilla);
        rejilla->agregar(carta);
        cartas.push_back(carta);
    }
    for (std::size_t i = 0; i < cartas.size(); ++i) {
        if (i < n)
            cartas[i]->mostrar(datos[qsizetype(i)]);
        cartas[i]->setVisible(i < n);
    }
}

namespace ui_rejilla {

// The rows beyond `n` go: hidden at once, which also hands the focus one held on as from any hidden widget,
// and deleted on the next turn, since one may be the row whose button led here (a cart line's delete).
template<class Fila>
void quitarSobrantes(std::vector<Fila*>& filas, std::size_t n)
{
    while (filas.size() > n) {
        filas.back()->hide();
        filas.back()->deleteLater();
        filas.pop_back();
    }
}

} // namespace ui_rejilla

// The column twin: fills the rows of a card's column (or a flow of chips) from `datos` in order. The rows
// there are filled again, new ones made with `crear` and added at the layout's foot only when the list
// grew, and the ones beyond it removed, so a notice that changes figures only rebuilds nothing and no
// hidden row is left behind.
template<class Fila, class Datos, class Crear>
void llenarColumna(QLayout* columna, std::vector<Fila*>& filas, const std::vector<Datos>& datos, Crear crear)
{
    ui_rejilla::quitarSobrantes(filas, datos.size());
    for (std::size_t i = 0; i < datos.size(); ++i) {
        if (i == filas.size()) {
            Fila* f = crear();
            columna->addWidget(f);
            filas.push_back(f);
        }
        filas[i]->mostrar(datos[i]);
    }
}

// The same for a form's few fields laid in a fixed number of columns (a product's sizes, three to a
// line), where a ResponsiveGrid's tiles would change the form's columns with its width: row i sits in
// the cell (i / columnas, i % columnas), and the rows beyond the list are removed as llenarColumna does.
template<class Fila, class Datos, class Crear>
void llenarCuadricula(QGridLayout* cuadricula, int columnas, std::vector<Fila*>& filas, const std::vector<Datos>& datos,
                      Crear crear)
{
    ui_rejilla::quitarSobrantes(filas, datos.size());
    for (std::size_t i = 0; i < datos.size(); ++i) {
        if (i == filas.size()) {
            Fila* f = crear();
            cuadricula->addWidget(f, int(i) / columnas, int(i) % columnas);
            filas.push_back(f);
        }
        filas[i]->mostrar(datos[i]);
    }
}
