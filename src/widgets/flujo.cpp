/*
 * Keeps layout items in a list and arranges them as wrapping rows or as a grid of equal columns.
 * Measuring and placing share one path: heightForWidth runs colocar without applying, setGeometry
 * runs it with the real rectangle, so the promised height and the final positions follow the same
 * row breaks. Items that report themselves empty are left out through visibles(). Changes to the
 * items or settings call invalidate() so that Qt asks for the sizes again.
 */
#include "widgets/flujo.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

// ---- The items' list -------------------------------------------------------------------------------------

ListaLayout::ListaLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

ListaLayout::~ListaLayout()
{
    // A layout owns its items, and takeAt returns null once the list is empty, which ends the
    // loop. Deleting an item does not delete the widget it wraps.
    while (QLayoutItem* i = takeAt(0))
        delete i;
}

void ListaLayout::addItem(QLayoutItem* item)
{
    _items << item;
    invalidate();
}

QLayoutItem* ListaLayout::itemAt(int i) const { return i >= 0 && i < _items.size() ? _items.at(i) : nullptr; }

QLayoutItem* ListaLayout::takeAt(int i)
{
    if (i < 0 || i >= _items.size())
        return nullptr;
    QLayoutItem* item = _items.takeAt(i);
    invalidate();
    return item;
}

// Zero height is enough because both colocar versions read just the width and the top-left corner.
int ListaLayout::heightForWidth(int ancho) const { return colocar(QRect(0, 0, ancho, 0), false); }

void ListaLayout::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    colocar(r, true);
}

QList<QLayoutItem*> ListaLayout::visibles() const
{
    QList<QLayoutItem*> r;
    for (QLayoutItem* i : _items)
        if (!i->isEmpty())
            r << i;
    return r;
}

// ---- Flow ------------------------------------------------------------------------------------------------

FlujoLayout::FlujoLayout(QWidget* parent, int espacioH, int espacioV)
    : ListaLayout(parent), _espacioH(espacioH), _espacioV(espacioV)
{
}

void FlujoLayout::setEspacios(int horizontal, int vertical)
{
    _espacioH = horizontal;
    _espacioV = vertical;
    invalidate();
}

QSize FlujoLayout::minimumSize() const
{
    QSize s;
    // Everything can wrap, so the narrowest useful flow is as wide as its widest single item.
    for (QLayoutItem* i : visibles())
        s = s.expandedTo(i->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlujoLayout::sizeHint() const
{
    int ancho = 0;
    int alto = 0;
    const QList<QLayoutItem*> v = visibles();
    for (QLayoutItem* i : v) {
        const QSize h = i->sizeHint();
        ancho += h.width();
        alto = std::max(alto, h.height());
    }
    if (!v.isEmpty())
        ancho += _espacioH * int(v.size() - 1);
    const QMargins m = contentsMargins();
    return QSize(ancho + m.left() + m.right(), alto + m.top() + m.bottom());
}

int FlujoLayout::colocar(const QRect& r, bool aplicar) const
{
    const QMargins m = contentsMargins();
    const QRect zona = r.marginsRemoved(m);
    const int ancho = std::max(0, zona.width());

    struct Fila {
        QList<QPair<QLayoutItem*, QSize>> items;
        int alto = 0;
    };
    QList<Fila> filas;
    int x = 0;
    bool filaLlena = false;
    for (QLayoutItem* i : visibles()) {
        QSize h = i->sizeHint().expandedTo(i->minimumSize());
        // An item that expands sideways (a search in a narrow header) takes a row of its own, whole.
        const bool llena = i->expandingDirections() & Qt::Horizontal;
        // An ordinary item is cut to the row but never below its minimum: in a 200 wide row, a
        // hint of 300 becomes 200, or 250 if that is its minimum, and then it overflows.
        h.setWidth(llena ? std::max(ancho, i->minimumSize().width())
                         : std::min(h.width(), std::max(ancho, i->minimumSize().width())));
        // x already includes the gap after the previous item. With width 200 and gap 10, two items
        // of 95 share a row (105 + 95 = 200) and a third wraps. filaLlena closes the row behind an
        // expanding item.
        if (filas.isEmpty() || filaLlena || (x > 0 && (llena || x + h.width() > ancho))) {
            filas << Fila{};
            x = 0;
        }
        filas.last().items << qMakePair(i, h);
        filas.last().alto = std::max(filas.last().alto, h.height());
        x += h.width() + _espacioH;
        filaLlena = llena;
    }

    int y = zona.top();
    for (qsizetype f = 0; f < filas.size(); ++f) {
        if (f > 0)
            y += _espacioV;
        const Fila& fila = filas.at(f);
        if (aplicar) {
            int xi = zona.left();
            for (const auto& [item, h] : fila.items) {
                // Centred in the row: an item 30 high in a row of 40 starts 5 lower.
                item->setGeometry(QRect(xi, y + (fila.alto - h.height()) / 2, h.width(), h.height()));
                xi += h.width() + _espacioH;
            }
        }
        y += fila.alto;
    }
    return (y - zona.top()) + m.top() + m.bottom();
}

// ---- Responsive grid -------------------------------------------------------------------------------------

int columnasRejilla(double ancho, double anchoMinimo, int tiles)
{
    if (tiles <= 0)
        return 0;
    // Written as a negation so that a NaN minimum also lands here; without a usable width, all
    // tiles go in one row.
    if (!(anchoMinimo > 0.0) || !std::isfinite(ancho))
        return tiles;
    // Gaps are not counted: 700 over a minimum of 220 gives 3. Clamping happens while still a
    // double, so a huge quotient cannot overflow the int.
    const double c = std::floor(std::max(0.0, ancho) / anchoMinimo);
    return int(std::clamp(c, 1.0, double(tiles)));
}

double anchoCeldaRejilla(double ancho, int columnas, double espacio)
{
    if (columnas <= 0)
        return 0.0;
    // Three columns in 700 with a gap of 16 get (700 - 32) / 3, about 222.67 each.
    return std::max(0.0, (ancho - (columnas - 1) * espacio) / columnas);
}

RejillaLayout::RejillaLayout(double anchoMinimo, double espacio, QWidget* parent)
    : ListaLayout(parent), _anchoMinimo(anchoMinimo), _espacio(std::max(0.0, espacio))
{
}

void RejillaLayout::setAltoComun(bool comun)
{
    _altoComun = comun;
    invalidate();
}

QSize RejillaLayout::minimumSize() const
{
    const QMargins m = contentsMargins();
    // Asks for no tile width, so a parent may shrink the grid freely and the columns drop towards
    // one.
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize RejillaLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int n = int(visibles().size());
    if (n == 0)
        return QSize(m.left() + m.right(), m.top() + m.bottom());
    // One row at the minimum width: three tiles of 220 with gaps of 16 ask for 692.
    const int ancho = int(std::ceil(n * std::max(0.0, _anchoMinimo) + (n - 1) * _espacio));
    const int total = ancho + m.left() + m.right();
    return QSize(total, heightForWidth(total));
}

int RejillaLayout::colocar(const QRect& r, bool aplicar) const
{
    const QMargins m = contentsMargins();
    const QRect zona = r.marginsRemoved(m);
    const QList<QLayoutItem*> v = visibles();
    const int n = int(v.size());
    const int columnas = columnasRejilla(zona.width(), _anchoMinimo, n);
    // Recorded just when placing, so that measuring another width does not change what columnas()
    // reports.
    if (aplicar)
        _columnas = columnas;
    if (n == 0)
        return m.top() + m.bottom();
    const double celda = anchoCeldaRejilla(zona.width(), columnas, _espacio);
    // Heights are measured at the rounded-down width; a tile may be placed a pixel wider.
    const int anchoCelda = std::max(0, int(std::floor(celda)));

    double y = zona.top();
    // There is at least one tile here, so columnas is at least 1 and the loop advances.
    for (int inicio = 0; inicio < n; inicio += columnas) {
        if (inicio > 0)
            y += _espacio;
        const int fin = std::min(n, inicio + columnas);
        // Each tile keeps its own height, at the top of its row (or takes the row's, when common); the row
        // is as tall as its tallest tile.
        int alto = 0;
        std::vector<int> propios;
        propios.reserve(std::size_t(fin - inicio));
        for (int k = inicio; k < fin; ++k) {
            QLayoutItem* i = v.at(k);
            const int h = i->hasHeightForWidth() ? i->heightForWidth(anchoCelda) : i->sizeHint().height();
            propios.push_back(std::max({0, h, i->minimumSize().height()}));
            alto = std::max(alto, propios.back());
        }
        if (aplicar)
            for (int k = inicio; k < fin; ++k) {
                const double x0 = zona.left() + (k - inicio) * (celda + _espacio);
                // Both edges are rounded from the exact position, so rounding errors do not add
                // up. Cells of 222.67 with gaps of 16 span 0-223, 239-461 and 477-700, ending
                // flush with the right edge.
                const int izq = int(std::lround(x0));
                const int der = int(std::lround(x0 + celda));
                v.at(k)->setGeometry(QRect(izq, int(std::lround(y)), der - izq,
                                           _altoComun ? alto : propios[std::size_t(k - inicio)]));
            }
        y += alto;
    }
    // Rounded up so that a fractional gap cannot cut off the last row.
    return int(std::ceil(y - zona.top())) + m.top() + m.bottom();
}
