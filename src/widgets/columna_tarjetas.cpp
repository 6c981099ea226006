/*
 * Turns the rows of a Pintor into card rectangles and maps painting, pointer and keyboard onto
 * them. The tops of the grid rows are kept in _y, which heightForWidth refreshes when the width
 * changes or the old measures were dropped. Hover, press and focus are each a row and a button;
 * hover and focus also keep the record's key, so that recalcular can find the record again.
 * Whoever owns the rows must call recalcular when they change, or the old measures go on being
 * used. The functions at the end draw pills and initials and place wrapped items for the painters.
 */
#include "widgets/columna_tarjetas.h"

#include "theme/t_texto_pintado.h"

#include "widgets/onda.h"
#include "widgets/ui_insignias.h"
#include "widgets/ui_tarjeta.h"

#include <QEasingCurve>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

ColumnaTarjetas::ColumnaTarjetas(const Pintor* pintor, int espacio, QWidget* parent)
    : QWidget(parent), _pintor(pintor), _espacio(espacio)
{
    QSizePolicy pol(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask heightForWidth only of a widget whose size policy carries this flag.
    pol.setHeightForWidth(true);
    setSizePolicy(pol);
    // Tab gives the view the focus, a click does not.
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, move events would come only with a button held and there would be no
    // hover.
    setMouseTracking(true);
    repintarConTema(this);
}

int ColumnaTarjetas::cantidad() const { return _pintor->cantidad(); }

int ColumnaTarjetas::columnas() const
{
    // Called for its side effect: it brings _columnas up to date with the present width.
    heightForWidth(width());
    return _columnas;
}

std::pair<int, int> ColumnaTarjetas::horizontal(int fila, int columnas, int ancho) const
{
    // Rounded at both edges, so the gaps stay even and the last card ends on the right edge.
    const double w = (ancho - (columnas - 1) * _espacio) / double(columnas);
    // With `ancho` 100, 3 columns and a gap of 10, w is 26.67 and the cards start at 0, 37 and 73
    // with widths 27, 26 and 27: both gaps are 10 and the last card ends at 100.
    const double x = (fila % columnas) * (w + _espacio);
    const int x0 = int(std::round(x));
    return {x0, int(std::round(x + w)) - x0};
}

void ColumnaTarjetas::medir(int ancho) const
{
    // An estimate is good enough only while the column is not visible. A stored exact measure
    // serves at any time, a stored estimate only while estimating.
    const bool estimar = !isVisible();
    for (const Medida& m : _medidas)
        if (m.ancho == ancho && (!m.estimada || estimar)) {
            _y = m.y;
            _columnas = m.columnas;
            _anchoMedido = ancho;
            _estimada = m.estimada;
            return;
        }
    const int n = _pintor->cantidad();
    const int c = std::max(1, _pintor->columnas(ancho));
    // Rounds up, so 7 cards in 3 columns make 3 rows. With no cards there are 0 rows and _y holds
    // a single 0.
    const int filas = (n + c - 1) / c;
    _y.resize(std::size_t(filas) + 1);
    int y = 0;
    for (int f = 0; f < filas; ++f) {
        _y[std::size_t(f)] = y;
        int alto = 0;
        for (int i = f * c; i < std::min(n, (f + 1) * c); ++i) {
            const int w = horizontal(i, c, ancho).second;
            alto = std::max(alto, estimar ? _pintor->altoEstimado(i, w) : _pintor->alto(i, w));
        }
        // The gap belongs to every row but the last. Rows 50 and 60 high with a gap of 10 give _y
        // = 0, 60, 120.
        y += alto + (f + 1 < filas ? _espacio : 0);
    }
    _y[std::size_t(filas)] = y;
    _columnas = c;
    _anchoMedido = ancho;
    _estimada = estimar;
    // At most four measures are kept; the oldest one makes room.
    if (_medidas.size() >= 4)
        _medidas.erase(_medidas.begin());
    _medidas.push_back({ancho, estimar, c, _y});
}

int ColumnaTarjetas::heightForWidth(int ancho) const
{
    // The last condition replaces an estimate as soon as the column is visible, even at the same
    // width.
    if (ancho != _anchoMedido || _y.empty() || (_estimada && isVisible()))
        medir(ancho);
    return _y.back();
}

QSize ColumnaTarjetas::sizeHint() const
{
    // The layout asks for the height at the real width through heightForWidth; before the first layout
    // the width is Qt's default for a new child, and measuring every card at it would be wasted.
    return {0, _y.empty() ? 0 : _y.back()};
}

QSize ColumnaTarjetas::minimumSizeHint() const { return {0, 0}; }

QRect ColumnaTarjetas::rectFila(int fila) const
{
    heightForWidth(width());
    const int filas = int(_y.size()) - 1;
    // Integer division would turn -1 into row 0 in a grid, so negative rows are ruled out before
    // dividing.
    const int f = fila >= 0 ? fila / _columnas : -1;
    if (f < 0 || f >= filas || fila >= _pintor->cantidad())
        return {};
    // The height comes back from the difference of two tops less the gap: with tops 0 and 60 and a
    // gap of 10, the card is 50 high. Every card of a grid row gets that same height.
    const int alto = _y[std::size_t(f) + 1] - _y[std::size_t(f)] - (f + 1 < filas ? _espacio : 0);
    const auto [x, ancho] = horizontal(fila, _columnas, width());
    return {x, arriba(f), ancho, alto};
}

int ColumnaTarjetas::sobrante() const
{
    // Reads _y as it stands, so callers bring the measure up to date first.
    const int filas = int(_y.size()) - 1;
    if (!_repartir || filas <= 0 || height() <= _y.back())
        return 0;
    // As a box layout spreads items that cannot grow: equal gaps before, between and after them.
    return (height() - _y.back()) / (filas + 1);
}

int ColumnaTarjetas::arriba(int filaRejilla) const
{
    // Each row is pushed down by its own gap and those above it. Tops 0 and 60 with a total of 120
    // in a height of 150 leave 30 over, 10 per gap, so the rows start at 10 and 80 and 10 remain
    // below.
    return _y[std::size_t(filaRejilla)] + (filaRejilla + 1) * sobrante();
}

int ColumnaTarjetas::anchoTarjeta(int fila) const
{
    // Asks the painter for the columns because _columnas may still belong to an older measure, for
    // instance in the middle of recalcular.
    return horizontal(fila, std::max(1, _pintor->columnas(width())), width()).second;
}

QRect ColumnaTarjetas::rectBoton(int fila, int boton) const
{
    const QRect r = rectFila(fila);
    if (r.isNull())
        return {};
    const std::vector<QRectF> bs = _pintor->botones(fila, r.width());
    if (boton < 0 || std::size_t(boton) >= bs.size())
        return {};
    // Grows outwards to whole pixels, so no edge of a button with fractional coordinates is left
    // out.
    return bs[std::size_t(boton)].translated(r.topLeft()).toAlignedRect();
}

int ColumnaTarjetas::filaEn(const QPoint& punto) const
{
    heightForWidth(width());
    const int filas = int(_y.size()) - 1;
    if (filas <= 0 || punto.y() < 0)
        return -1;
    // Finds the last row that starts at or above the point: with tops 0 and 60, y = 70 gives row
    // 1. The search stops before the total height, which is not the top of a row.
    const auto it = std::upper_bound(_y.begin(), _y.begin() + filas, punto.y());
    int f = int(it - _y.begin()) - 1;
    // When the rows are spread, _y no longer holds where they are drawn, so the row is searched
    // again by its real top.
    if (sobrante() > 0) {
        f = -1;
        while (f + 1 < filas && arriba(f + 1) <= punto.y())
            ++f;
    }
    // Being level with a row is not enough: the point may be in a gap or in an empty place of the
    // last row, and there no rectangle contains it.
    for (int i = f * _columnas; f >= 0 && i < (f + 1) * _columnas; ++i)
        if (rectFila(i).contains(punto))
            return i;
    return -1;
}

ColumnaTarjetas::Punto ColumnaTarjetas::puntoEn(const QPointF& p) const
{
    const int fila = filaEn(p.toPoint());
    if (fila < 0)
        return {};
    const QRect r = rectFila(fila);
    const QPointF local = p - QPointF(r.topLeft());
    const std::vector<QRectF> bs = _pintor->botones(fila, r.width());
    for (std::size_t b = 0; b < bs.size(); ++b)
        if (bs[b].contains(local))
            return {fila, int(b)};
    return {fila, -1};
}

void ColumnaTarjetas::actualizarFila(int fila)
{
    // Row -1 and rows that are gone give a null rectangle and repaint nothing, so callers pass old
    // and new rows without checking them.
    const QRect r = rectFila(fila);
    if (!r.isNull())
        update(r.adjusted(-2, -2, 2, 2));
}

void ColumnaTarjetas::ponerEncima(Punto p)
{
    // Moves within the same card or button end here, without a repaint.
    if (p == _encima)
        return;
    const Punto antes = _encima;
    _encima = p;
    // The key is taken now, while the index still points at this record.
    _claveEncima = p.fila >= 0 ? _pintor->clave(p.fila) : QString();
    actualizarFila(antes.fila);
    actualizarFila(p.fila);
    const bool mano = p.fila >= 0 && (p.boton >= 0 || _pintor->tocable(p.fila));
    setCursor(mano ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ColumnaTarjetas::recalcular()
{
    const int n = _pintor->cantidad();
    auto buscar = [&](const QString& clave) {
        // An empty key means that nothing was hovered or focused, so it must not match a row.
        if (clave.isEmpty())
            return -1;
        for (int i = 0; i < n; ++i)
            if (_pintor->clave(i) == clave)
                return i;
        return -1;
    };
    // Only drops the measures; the next request for a height or a rectangle measures again.
    _anchoMedido = -1;
    _medidas.clear();
    // The pressed index may now belong to another record, so the press is forgotten and its
    // release emits nothing.
    _pulsado = {};
    _filaOnda = -1;
    _opacidadOnda = 0.0;
    _encima.fila = buscar(_claveEncima);
    if (_encima.fila < 0)
        _encima = {};
    _foco.fila = buscar(_claveFoco);
    if (_foco.fila >= 0) {
        // The button focused may be gone with the step it took (a sent order loses "Enviar al proveedor"):
        // the focus stays on the card's nearest one.
        const int nb = int(_pintor->botones(_foco.fila, anchoTarjeta(_foco.fila)).size());
        // With button 2 focused and two buttons left, the focus moves to button 1. With none left
        // it becomes -1, the card itself, which holds only if the card is tappable.
        _foco.boton = std::min(_foco.boton, nb - 1);
        if (_foco.boton < 0 && !_pintor->tocable(_foco.fila))
            _foco = nb > 0 ? Punto{_foco.fila, 0} : Punto{};
    } else {
        // _claveFoco is kept, so a record that comes back in a later recalcular recovers the focus
        // if nothing else took it meanwhile.
        _foco = {};
    }
    updateGeometry();
    update();
}

bool ColumnaTarjetas::enfocable(Punto p) const
{
    if (p.fila < 0 || p.fila >= _pintor->cantidad())
        return false;
    if (p.boton < 0)
        return _pintor->tocable(p.fila);
    return std::size_t(p.boton) < _pintor->botones(p.fila, anchoTarjeta(p.fila)).size();
}

ColumnaTarjetas::Punto ColumnaTarjetas::vecino(Punto desde, bool siguiente) const
{
    // The order within a card is the card itself, if tappable, and then its buttons: (4,-1),
    // (4,0), (4,1). Going back walks it in reverse. An empty Punto starts before the first card,
    // and a row equal to the count starts after the last.
    const int n = _pintor->cantidad();
    if (siguiente) {
        if (desde.fila >= 0 && desde.fila < n) {
            const int nb = int(_pintor->botones(desde.fila, anchoTarjeta(desde.fila)).size());
            if (desde.boton + 1 < nb)
                return {desde.fila, desde.boton + 1};
        }
        for (int f = std::max(desde.fila + 1, 0); f < n; ++f) {
            if (_pintor->tocable(f))
                return {f, -1};
            if (!_pintor->botones(f, anchoTarjeta(f)).empty())
                return {f, 0};
        }
        return {};
    }
    if (desde.fila >= 0 && desde.fila < n) {
        if (desde.boton > 0)
            return {desde.fila, desde.boton - 1};
        if (desde.boton == 0 && _pintor->tocable(desde.fila))
            return {desde.fila, -1};
    }
    for (int f = std::min(desde.fila, n) - 1; f >= 0; --f) {
        const int nb = int(_pintor->botones(f, anchoTarjeta(f)).size());
        if (nb > 0)
            return {f, nb - 1};
        if (_pintor->tocable(f))
            return {f, -1};
    }
    return {};
}

void ColumnaTarjetas::enfocar(Punto p, bool traer)
{
    const Punto antes = _foco;
    _foco = p;
    // Kept beside the index so that the focus follows the record when the rows change.
    _claveFoco = p.fila >= 0 ? _pintor->clave(p.fila) : QString();
    actualizarFila(antes.fila);
    actualizarFila(p.fila);
    if (p.fila < 0 || !traer)
        return;
    QScrollArea* area = pagina();
    if (!area)
        return;
    const QRect r = p.boton >= 0 ? rectBoton(p.fila, p.boton) : rectFila(p.fila);
    const QPoint centro = mapTo(area->widget(), r.center());
    // ensureVisible works around the centre, so the margin is half the height plus 8: a card 100
    // high asks for 58 on each side. Half the viewport is the limit, since a larger margin could
    // not be met.
    const int margen = std::min(r.height() / 2 + 8, area->viewport()->height() / 2);
    area->ensureVisible(centro.x(), centro.y(), 0, margen);
}

QScrollArea* ColumnaTarjetas::pagina() const
{
    // Takes the nearest scroll area whose content holds this column; with none, nothing scrolls.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* a = qobject_cast<QScrollArea*>(w); a && a->widget() && a->widget()->isAncestorOf(this))
            return a;
    return nullptr;
}

void ColumnaTarjetas::mostrarFila(int fila)
{
    QScrollArea* area = pagina();
    const QRect r = rectFila(fila);
    if (!area || r.isNull())
        return;
    // The least scrolling: nothing when the card is in sight already.
    const int arriba = mapTo(area->widget(), r.topLeft()).y();
    const int alto = area->viewport()->height();
    QScrollBar* barra = area->verticalScrollBar();
    // The bar's value is the first visible y of the page. In a viewport 300 high at value 0, a
    // card at 250 that is 100 high ends at 350, so the bar goes to 50. A card taller than the
    // viewport counts as 300 high, which leaves its top at the top.
    if (arriba < barra->value())
        barra->setValue(arriba);
    else if (arriba + std::min(r.height(), alto) > barra->value() + alto)
        barra->setValue(arriba + std::min(r.height(), alto) - alto);
}

QString ColumnaTarjetas::ayudaEn(const QPoint& punto) const
{
    const int fila = filaEn(punto);
    if (fila < 0)
        return {};
    const QRect r = rectFila(fila);
    return _pintor->ayuda(fila, QPointF(punto - r.topLeft()), r.width());
}

bool ColumnaTarjetas::event(QEvent* e)
{
    if (e->type() != QEvent::ToolTip)
        return QWidget::event(e);
    auto* ayuda = static_cast<QHelpEvent*>(e);
    const QString texto = ayudaEn(ayuda->pos());
    if (texto.isEmpty()) {
        QToolTip::hideText();
        e->ignore();
    } else {
        QToolTip::showText(ayuda->globalPos(), texto, this);
    }
    // The event counts as handled in both cases; ignoring it above only says that there is no help
    // at this point.
    return true;
}

void ColumnaTarjetas::paintEvent(QPaintEvent* e)
{
    // The tops must match the present width before they are read below.
    heightForWidth(width());
    const int filas = int(_y.size()) - 1;
    if (filas <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const TPalette& paleta = t(this);
    const QRect zona = e->rect();
    const auto it = std::upper_bound(_y.begin(), _y.begin() + filas, zona.top());
    const bool conFoco = hasFocus();
    const int n = _pintor->cantidad();
    // Starts at the first card of the row that holds the top of the exposed part, skipping those
    // above. Spread rows are not where _y says, so then it starts at 0 and the intersection test
    // discards what is not exposed.
    const int desde = sobrante() > 0 ? 0 : std::max(0, int(it - _y.begin()) - 1) * _columnas;
    for (int i = desde; i < n && arriba(i / _columnas) <= zona.bottom(); ++i) {
        const QRect r = rectFila(i);
        if (!r.intersects(zona))
            continue;
        Estado estado(paleta);
        estado.encima = _encima.fila == i;
        estado.botonEncima = _encima.fila == i ? _encima.boton : -1;
        estado.pulsada = _pulsado.fila == i && _pulsado.boton < 0;
        estado.botonPulsado = _pulsado.fila == i ? _pulsado.boton : -1;
        estado.foco = conFoco && _foco.fila == i && _foco.boton < 0;
        estado.botonFoco = conFoco && _foco.fila == i ? _foco.boton : -1;
        if (_filaOnda == i && _opacidadOnda > 0) {
            estado.origenOnda = _origenOnda;
            estado.radioOnda = onda::radio(_origenOnda, r.size(), _progresoOnda);
            estado.opacidadOnda = _opacidadOnda;
        }
        // The painter draws with the card's corner at 0, 0, and whatever it changes in `p` is
        // undone before the next card.
        p.save();
        p.translate(r.topLeft());
        _pintor->pintar(p, i, QRectF(0, 0, r.width(), r.height()), estado);
        p.restore();
    }
}

void ColumnaTarjetas::mouseMoveEvent(QMouseEvent* e)
{
    ponerEncima(puntoEn(e->position()));
    QWidget::mouseMoveEvent(e);
}

void ColumnaTarjetas::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    const Punto p = puntoEn(e->position());
    // A press can arrive with no move before it, as on a touch screen, so the hover is set here as
    // well.
    ponerEncima(p);
    // A card that is not tappable, pressed outside its buttons, records no press, and so its
    // release emits nothing.
    _pulsado = (p.fila >= 0 && (p.boton >= 0 || _pintor->tocable(p.fila))) ? p : Punto{};
    if (_pulsado.fila >= 0 && _pulsado.boton < 0)
        empezarOnda(p.fila, e->position() - QPointF(rectFila(p.fila).topLeft()));
    actualizarFila(_pulsado.fila);
}

// The same ripple as a tappable card's (onda::).
void ColumnaTarjetas::empezarOnda(int fila, const QPointF& origen)
{
    // One animation serves every card. Its functions read the members on each step, so a new
    // ripple only has to change those before starting it.
    if (!_onda)
        _onda = onda::animacion(
            this,
            [this](double progreso) {
                _progresoOnda = progreso;
                _opacidadOnda = onda::opacidad(_pulsado.fila == _filaOnda, _progresoOnda);
                actualizarFila(_filaOnda);
            },
            [this] {
                // If the card is still held when the animation ends, the ripple stays until the
                // release clears it.
                if (_pulsado.fila != _filaOnda)
                    _opacidadOnda = 0.0;
                actualizarFila(_filaOnda);
            });
    _onda->stop();
    // The card of the previous ripple is repainted before _filaOnda forgets which one it was.
    actualizarFila(_filaOnda);
    _filaOnda = fila;
    _origenOnda = origen;
    _progresoOnda = 0.0;
    _opacidadOnda = animarVistas ? 1.0 : 0.0;
    if (animarVistas)
        _onda->start();
}

void ColumnaTarjetas::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || _pulsado.fila < 0) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    // The press is copied and cleared before any signal, so a slot that changes the rows finds no
    // press pending.
    const Punto antes = _pulsado;
    _pulsado = {};
    // A ripple still running is left to fade by itself; one that has ended, or never ran, is
    // removed now.
    if (!_onda || _onda->state() != QAbstractAnimation::Running)
        _opacidadOnda = 0.0;
    actualizarFila(antes.fila);
    if (puntoEn(e->position()) != antes)
        return;
    if (antes.boton >= 0)
        Q_EMIT pulsado(antes.fila, antes.boton);
    else
        Q_EMIT tocada(antes.fila);
}

void ColumnaTarjetas::leaveEvent(QEvent* e)
{
    ponerEncima({});
    QWidget::leaveEvent(e);
}

void ColumnaTarjetas::keyPressEvent(QKeyEvent* e)
{
    const int k = e->key();
    // A focus that is no longer valid presses nothing.
    if ((k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space) && enfocable(_foco)) {
        if (_foco.boton >= 0)
            Q_EMIT pulsado(_foco.fila, _foco.boton);
        else
            Q_EMIT tocada(_foco.fila);
        return;
    }
    if (_rejilla && (k == Qt::Key_Down || k == Qt::Key_Up || k == Qt::Key_Left || k == Qt::Key_Right)) {
        const int c = columnas();
        const int n = _pintor->cantidad();
        // With 3 columns and 7 cards, Down from 5 stops at min(8, 6) = 6, and Up from 1 leaves -1,
        // which cannot be focused, so nothing moves. Right from 2 goes on to 3, in the next row.
        // The key is consumed even when the focus stays.
        int i = -1;
        if (k == Qt::Key_Right)
            i = _foco.fila + 1;
        else if (k == Qt::Key_Left)
            i = _foco.fila - 1;
        else if (k == Qt::Key_Down)
            i = std::min(_foco.fila + c, n - 1);
        else if (_foco.fila - c >= 0)
            i = _foco.fila - c;
        // A card that is not tapped as a whole is reached at its first button.
        if (const Punto destino = enfocable({i, -1}) ? Punto{i, -1} : Punto{i, 0}; enfocable(destino))
            enfocar(destino);
        return;
    }
    if (k == Qt::Key_Down || k == Qt::Key_Up) {
        // At either end there is no neighbour: the focus stays, and the arrow is still consumed.
        if (const Punto v = vecino(_foco, k == Qt::Key_Down); v.fila >= 0)
            enfocar(v);
        return;
    }
    QWidget::keyPressEvent(e);
}

void ColumnaTarjetas::focusInEvent(QFocusEvent* e)
{
    if (_rejilla) {
        // Coming back to a grid lands where the user left it, without scrolling.
        if (!enfocable(_foco))
            enfocar(vecino({}, true), false);
    } else if (e->reason() == Qt::TabFocusReason)
        enfocar(vecino({}, true));
    else if (e->reason() == Qt::BacktabFocusReason)
        enfocar(vecino({_pintor->cantidad(), -1}, false));
    else if (!enfocable(_foco))
        // Focus given back (a dialog closed, the window raised) never scrolls the page.
        enfocar(vecino({}, true), false);
    // The ring is painted only while the view has the focus, so the card needs a repaint even if
    // the focused place did not change.
    actualizarFila(_foco.fila);
    QWidget::focusInEvent(e);
}

void ColumnaTarjetas::focusOutEvent(QFocusEvent* e)
{
    actualizarFila(_foco.fila);
    QWidget::focusOutEvent(e);
}

bool ColumnaTarjetas::focusNextPrevChild(bool siguiente)
{
    if (hasFocus() && !_rejilla) {
        // While there is another stop, Tab stays inside the view. After the last one, or before
        // the first with Shift+Tab, the event goes to QWidget and the focus leaves.
        if (const Punto v = vecino(_foco, siguiente); v.fila >= 0) {
            enfocar(v);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(siguiente);
}

void ColumnaTarjetas::showEvent(QShowEvent* e)
{
    // Heights estimated before the column was shown are measured at the real width now.
    if (std::any_of(_medidas.begin(), _medidas.end(), [](const Medida& m) { return m.estimada; })) {
        std::erase_if(_medidas, [](const Medida& m) { return m.estimada; });
        // With no valid width, the next request measures again, and updateGeometry makes the
        // layout ask for it.
        _anchoMedido = -1;
        updateGeometry();
    }
    QWidget::showEvent(e);
}

void ColumnaTarjetas::resizeEvent(QResizeEvent* e)
{
    // The heights depend on the width alone, so a change of height needs no new layout.
    if (e->oldSize().width() != e->size().width())
        updateGeometry();
    QWidget::resizeEvent(e);
}

// ---- Pieces of a painted card ------------------------------------------------------------------------------

QSize tamanoPill(const QString& texto, bool punto, TextoPintado* pintado)
{
    using namespace metrica;
    const QFont f = fuente(rampa::insignia);
    const double avance = pintado ? pintado->avance(f, texto) : QFontMetricsF(f).horizontalAdvance(texto);
    const double ancho = rellenoPillH + (punto ? pillPunto + pillHuecoPunto : 0) + avance + rellenoPillH;
    // Rounded up, so a fraction of a pixel in the text's width does not leave the pill too narrow.
    return QSize(int(std::ceil(ancho)), enPixeles(rellenoPillV + altoLinea(f) + rellenoPillV));
}

void pintarPill(QPainter& g, const QRectF& r, const QString& texto, const QColor& color, const QColor& fondo,
                bool punto, TextoPintado* pintado)
{
    using namespace metrica;
    // Limited to half the height, at which the ends are already full half circles.
    const double radio = std::min(radioInsignia, r.height() / 2);
    g.setPen(Qt::NoPen);
    g.setBrush(fondo);
    g.drawRoundedRect(r, radio, radio);
    double x = r.left() + rellenoPillH;
    if (punto) {
        g.setBrush(color);
        g.drawEllipse(QPointF(x + pillPunto / 2.0, r.center().y()), pillPunto / 2.0, pillPunto / 2.0);
        x += pillPunto + pillHuecoPunto;
    }
    g.setFont(fuente(rampa::insignia));
    g.setPen(color);
    // The box runs from after the dot to the right padding, plus one pixel of room for rounding
    // between the measured and the painted width.
    const QRectF caja(x, r.top(), r.right() - x - rellenoPillH + 1, r.height());
    if (pintado)
        pintado->pintarLinea(g, caja, Qt::AlignLeft | Qt::AlignVCenter, texto);
    else
        pintarLinea(g, caja, Qt::AlignLeft | Qt::AlignVCenter, texto);
}

void pintarIniciales(QPainter& g, const QRectF& caja, const QString& nombre, const TPalette& p, TextoPintado* pintado)
{
    const TPar par = colorIniciales(nombre);
    const double lado = caja.width();
    g.setPen(Qt::NoPen);
    // `par` holds pointers to members of the palette, so the colours come from whichever palette
    // is passed.
    g.setBrush(p.*par.suave);
    // The radius and the letter size are fractions of the side, so the drawing keeps its
    // proportions at any size.
    g.drawRoundedRect(caja, metrica::radioIniciales * lado, metrica::radioIniciales * lado);
    g.setFont(fuente(rampa::letraIniciales * lado, rampa::pesoLetraIniciales));
    g.setPen(p.*par.fuerte);
    if (pintado)
        pintado->pintarLinea(g, caja, Qt::AlignCenter, letrasIniciales(nombre));
    else
        pintarLinea(g, caja, Qt::AlignCenter, letrasIniciales(nombre));
}

Flujo colocarEnFlujo(const std::vector<QSize>& tamanos, int ancho, int espacioH, int espacioV)
{
    Flujo r;
    ancho = std::max(0, ancho);
    struct Fila {
        std::size_t desde = 0, hasta = 0;
        int alto = 0;
    };
    // Two passes: the rows are formed first, because an item can be centred only when the height
    // of its whole row is known.
    std::vector<Fila> filas;
    std::vector<QSize> h(tamanos.size());
    int x = 0;
    for (std::size_t i = 0; i < tamanos.size(); ++i) {
        h[i] = QSize(std::min(tamanos[i].width(), std::max(ancho, tamanos[i].width())), tamanos[i].height());
        // With widths 40, 50 and 30, a gap of 8 and `ancho` 100, the second item ends at 98 and
        // fits, and the third would end at 136 and wraps. The test on x keeps an item wider than
        // `ancho` from wrapping when it is first in its row; it keeps its width there, and the
        // next one wraps.
        if (filas.empty() || (x > 0 && x + h[i].width() > ancho)) {
            filas.push_back({i, i, 0});
            x = 0;
        }
        filas.back().hasta = i + 1;
        filas.back().alto = std::max(filas.back().alto, h[i].height());
        x += h[i].width() + espacioH;
    }
    r.cajas.resize(tamanos.size());
    int y = 0;
    for (std::size_t f = 0; f < filas.size(); ++f) {
        if (f > 0)
            y += espacioV;
        int xi = 0;
        for (std::size_t i = filas[f].desde; i < filas[f].hasta; ++i) {
            // Centred in the height of its row: an item 14 high in a row of 20 goes down 3.
            r.cajas[i] = QRect(xi, y + (filas[f].alto - h[i].height()) / 2, h[i].width(), h[i].height());
            xi += h[i].width() + espacioH;
        }
        y += filas[f].alto;
    }
    // The vertical gap is added only before the second and later rows, so none is left at the end,
    // and with no items the height is 0.
    r.alto = y;
    return r;
}
