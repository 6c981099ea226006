/*
 * Lays out, paints and handles input for a grid of client cards drawn by a single widget. A card
 * is just an index: columnasPara turns the width into columns, and rectTarjeta turns the index
 * into the box used for painting, hit testing, repaint requests and scrolling. mostrar replaces
 * the list and resets the indices that pointed into the old one. Mouse and keyboard handlers then
 * move the hovered, pressed and focused indices, ask for a repaint of the cards affected and emit
 * tocado with the chosen client.
 */
#include "screens/clientes/clientes_rejilla.h"

#include "data/store.h"
#include "screens/clientes/clientes_metricas.h"
#include "theme/t_theme.h"
#include "widgets/columna_tarjetas.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace m = metrica::clientes;
namespace r = rampa::clientes;

RejillaClientes::RejillaClientes(const Store& store, double anchoMinimo, int espacio, QWidget* parent)
    : QWidget(parent), _store(store), _anchoMinimo(anchoMinimo), _espacio(espacio), _alto(altoTarjeta())
{
    setObjectName(QStringLiteral("rejillaClientes"));
    QSizePolicy pol(QSizePolicy::Preferred, QSizePolicy::Preferred);
    pol.setHeightForWidth(true);
    setSizePolicy(pol);
    // Tab reaches the grid but a click does not, so clicking a card leaves the keyboard focus
    // where it was.
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, moves would arrive only with a button held and the hover shade would not
    // follow the pointer.
    setMouseTracking(true);
    repintarConTema(this);
}

void RejillaClientes::mostrar(Lista<Cliente> clientes, const QHash<QString, clientes::Resumen>* figuras, bool dueno)
{
    // Compared before the move below replaces the old list.
    const bool mismoAlto = clientes.size() == _clientes.size();
    _clientes = std::move(clientes);
    // The hash is borrowed, not copied: it must outlive its use here, and painting reads it
    // whenever a card is drawn.
    _figuras = figuras;
    _dueno = dueno;
    // The old indices may now name other clients. Clearing the press means a release after a list
    // change opens nobody.
    _pulsado = -1;
    _encima = -1;
    // The focus stays on its client wherever he went.
    _foco = -1;
    // _idFoco is kept even when its client is not listed, so the focus returns to him if a later
    // list has him again.
    for (int i = 0; !_idFoco.isEmpty() && i < cantidad(); ++i)
        if (_clientes[std::size_t(i)]->id == _idFoco)
            _foco = i;
    // For a given width the height depends on the number of cards alone, so an equal count needs a
    // repaint but no new layout.
    if (!mismoAlto)
        updateGeometry();
    update();
}

std::shared_ptr<Cliente> RejillaClientes::cliente(int i) const
{
    return i >= 0 && i < cantidad() ? _clientes[std::size_t(i)] : nullptr;
}

clientes::Tarjeta RejillaClientes::tarjeta(int i) const
{
    const auto c = cliente(i);
    if (!c)
        return {};
    // A client without an entry in the hash gets a default Resumen.
    return clientes::tarjeta(_store, *c, _figuras ? _figuras->value(c->id) : clientes::Resumen{}, _dueno);
}

// Adds up the same pieces pintarTarjeta stacks: padding, initials, gap, figures box, padding. A
// change to the card's vertical layout must be made in both.
int RejillaClientes::altoTarjeta()
{
    const int cifras = m::rellenoCifras + enPixeles(altoLinea(fuente(r::etiquetaCifra))) + m::etiquetaValor
        + enPixeles(altoLinea(fuente(r::valorCifra))) + m::rellenoCifras;
    return m::relleno + int(m::iniciales) + m::sobreCifras + cifras + m::relleno;
}

int RejillaClientes::columnasPara(int ancho) const
{
    const int n = cantidad();
    if (n == 0)
        return 1;
    // c columns need c minimum widths and c - 1 gaps, so one gap is added to both sides of the
    // division. With minimum 300 and gap 10, a width of 920 gives 930 / 310 = 3 columns, and 919
    // gives 2.
    const int c = int(std::floor((ancho + _espacio) / (_anchoMinimo + _espacio)));
    // Fewer clients than columns share the whole width; at least one column remains even when
    // narrower than the minimum.
    return std::clamp(c, 1, n);
}

int RejillaClientes::heightForWidth(int ancho) const
{
    const int n = cantidad();
    if (n == 0)
        return 0;
    const int c = columnasPara(ancho);
    // Rounds up: 7 cards in 3 columns give (7 + 2) / 3 = 3 rows, with 2 gaps between them.
    const int filas = (n + c - 1) / c;
    return filas * _alto + (filas - 1) * _espacio;
}

QSize RejillaClientes::sizeHint() const { return {int(_anchoMinimo), heightForWidth(width())}; }

QRect RejillaClientes::rectTarjeta(int i) const
{
    if (i < 0 || i >= cantidad())
        return {};
    const int c = columnas();
    const double ancho = (width() - (c - 1) * _espacio) / double(c);
    const int fila = i / c;
    const int col = i % c;
    // Both edges are rounded from exact positions, so errors do not add up across the row. Width
    // 1000, gap 10 and 3 columns give cards 327, 326 and 327 wide, the last ending exactly at
    // 1000.
    const int x0 = int(std::round(col * (ancho + _espacio)));
    const int x1 = int(std::round(col * (ancho + _espacio) + ancho));
    return QRect(x0, fila * (_alto + _espacio), x1 - x0, _alto);
}

int RejillaClientes::indiceEn(const QPoint& p) const
{
    const int c = columnas();
    const int paso = _alto + _espacio;
    if (p.y() < 0 || paso <= 0)
        return -1;
    // The division gives the row at once, leaving one row to test. Gaps and the blank cells after
    // the last card lie in no box and give -1.
    const int fila = p.y() / paso;
    for (int col = 0; col < c; ++col) {
        const int i = fila * c + col;
        if (rectTarjeta(i).contains(p))
            return i;
    }
    return -1;
}

void RejillaClientes::actualizar(int i)
{
    // An index of -1 has a null box and is ignored, so callers pass old and new indices unchecked.
    // The margin covers a border stroke wider than the card's edge.
    if (const QRect r = rectTarjeta(i); !r.isNull())
        update(r.adjusted(-2, -2, 2, 2));
}

void RejillaClientes::paintEvent(QPaintEvent* e)
{
    const int n = cantidad();
    if (n == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int c = columnas();
    const int paso = _alto + _espacio;
    // Rows come from the area to repaint, so the cost follows what is exposed and not the length
    // of the list.
    const int primera = std::max(0, e->rect().top() / paso);
    const int ultima = e->rect().bottom() / paso;
    for (int fila = primera; fila <= ultima; ++fila)
        for (int col = 0; col < c; ++col) {
            const int i = fila * c + col;
            // Indices grow along the loops, so nothing is left to paint after the first one past
            // the end.
            if (i >= n)
                return;
            const QRect caja = rectTarjeta(i);
            if (!caja.intersects(e->rect()))
                continue;
            // pintarTarjeta draws from a local origin and changes pen, brush and font; restoring
            // keeps that from the next card.
            p.save();
            p.translate(caja.topLeft());
            pintarTarjeta(p, i, QRectF(0, 0, caja.width(), caja.height()));
            p.restore();
        }
}

void RejillaClientes::pintarTarjeta(QPainter& p, int i, const QRectF& caja) const
{
    const TPalette& pal = t(this);
    const clientes::Tarjeta d = tarjeta(i);

    QPainterPath forma;
    // The half-pixel inset keeps a one-pixel stroke, centred on the path, within the card.
    forma.addRoundedRect(caja.adjusted(0.5, 0.5, -0.5, -0.5), metrica::radioTarjeta, metrica::radioTarjeta);
    p.fillPath(forma, pal.superficie);
    if (_encima == i || _pulsado == i) {
        QColor sombra = pal.texto;
        // The stronger pressed shade wins when the card is also hovered.
        sombra.setAlphaF(_pulsado == i ? 0.06f : 0.035f);
        p.fillPath(forma, sombra);
    }
    // _foco is remembered while the keyboard is elsewhere, so the ring also needs the widget to
    // have focus.
    const bool foco = hasFocus() && _foco == i;
    p.setPen(QPen(foco ? pal.acento : pal.borde, foco ? metrica::grosorFoco : metrica::grosorBorde));
    p.setBrush(Qt::NoBrush);
    p.drawPath(forma);

    const double x0 = m::relleno;
    const double ancho = caja.width() - 2 * m::relleno;
    const QRectF ini(x0, m::relleno, m::iniciales, m::iniciales);
    pintarIniciales(p, ini, d.nombre, pal);

    // Right limit of the name and line; the pill, when drawn, moves it left.
    double derecha = x0 + ancho;
    if (d.mayorista) {
        if (!_pill.isValid())
            _pill = tamanoPill(QStringLiteral("Mayorista"), false);
        const QSize s = _pill;
        const QRectF pill(derecha - s.width(), ini.center().y() - s.height() / 2.0, s.width(), s.height());
        pintarPill(p, pill, QStringLiteral("Mayorista"), pal.acento, pal.acentoSuave, false);
        derecha = pill.left() - m::antesPill;
    }
    const QFont fNombre = fuente(r::nombre);
    const QFont fLinea = fuente(r::linea);
    const double hNombre = altoLinea(fNombre);
    const double hLinea = altoLinea(fLinea);
    const double xt = ini.right() + m::inicialesTexto;
    // Centres the two text lines as one block on the initials.
    const double yt = ini.center().y() - (hNombre + m::nombreLinea + hLinea) / 2;
    // On a very narrow card the pill can pass the text's start, which would give a negative width.
    const double wt = std::max(0.0, derecha - xt);
    p.setFont(fNombre);
    p.setPen(pal.texto);
    pintarLinea(p, QRectF(xt, yt, wt, hNombre), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(fNombre).elidedText(d.nombre, Qt::ElideRight, wt));
    p.setFont(fLinea);
    p.setPen(pal.textoSuave);
    pintarLinea(p, QRectF(xt, yt + hNombre + m::nombreLinea, wt, hLinea), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(fLinea).elidedText(d.linea, Qt::ElideRight, wt));

    // Takes the height left under the initials, which matches the figures' part of altoTarjeta.
    const QRectF cifras(x0, ini.bottom() + m::sobreCifras, ancho, caja.height() - m::relleno - ini.bottom() - m::sobreCifras);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.fondo);
    p.drawRoundedRect(cifras, m::radioCifras, m::radioCifras);
    const QFont fEtiqueta = fuente(r::etiquetaCifra);
    const QFont fValor = fuente(r::valorCifra);
    const double hEtiqueta = altoLinea(fEtiqueta);
    const double hValor = altoLinea(fValor);
    const double wCol = (cifras.width() - 2 * m::rellenoCifras - 2 * m::entreCifras) / 3.0;
    const std::tuple<QString, QString, QColor> columnas[] = {
        {QStringLiteral("Órdenes"), d.ordenes, pal.texto},
        {QStringLiteral("Comprado"), d.comprado, pal.texto},
        {QStringLiteral("Debe"), d.debe, d.debeAviso ? pal.aviso : pal.texto},
    };
    // The three labels are the same on every card: measured once, they are cut only where they do not fit.
    if (_anchoEtiquetas[0] < 0)
        for (int k = 0; k < 3; ++k)
            _anchoEtiquetas[k] = QFontMetricsF(fEtiqueta).horizontalAdvance(std::get<0>(columnas[k]));
    for (int k = 0; k < 3; ++k) {
        const auto& [etiqueta, valor, color] = columnas[k];
        const double x = cifras.left() + m::rellenoCifras + k * (wCol + m::entreCifras);
        const double y = cifras.top() + m::rellenoCifras;
        p.setFont(fEtiqueta);
        p.setPen(pal.textoSuave);
        pintarLinea(p, QRectF(x, y, wCol, hEtiqueta), Qt::AlignLeft | Qt::AlignVCenter,
                    _anchoEtiquetas[k] <= wCol ? etiqueta
                                               : QFontMetricsF(fEtiqueta).elidedText(etiqueta, Qt::ElideRight, wCol));
        // A large amount shrinks to its column rather than being cut.
        QFont f = fValor;
        const double w = QFontMetricsF(f).horizontalAdvance(valor);
        // Scales the font by the ratio of widths: a 12-point amount 120 wide in a column of 80 is
        // drawn at 8 points.
        if (w > wCol && w > 0)
            f.setPointSizeF(f.pointSizeF() * wCol / w);
        p.setFont(f);
        p.setPen(color);
        pintarLinea(p, QRectF(x, y + hEtiqueta + m::etiquetaValor, wCol, hValor), Qt::AlignLeft | Qt::AlignVCenter, valor);
    }
}

void RejillaClientes::mouseMoveEvent(QMouseEvent* e)
{
    const int i = indiceEn(e->position().toPoint());
    if (i != _encima) {
        actualizar(_encima);
        _encima = i;
        actualizar(i);
        setCursor(i >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QWidget::mouseMoveEvent(e);
}

void RejillaClientes::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    _pulsado = indiceEn(e->position().toPoint());
    actualizar(_pulsado);
}

void RejillaClientes::mouseReleaseEvent(QMouseEvent* e)
{
    // _pulsado is also negative when the press fell in a gap or mostrar ran in between.
    if (e->button() != Qt::LeftButton || _pulsado < 0) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    const int antes = _pulsado;
    // Cleared before the signal, so a slot that shows another list or opens a window finds no card
    // still pressed.
    _pulsado = -1;
    actualizar(antes);
    // Releasing elsewhere cancels the click. The local shared pointer keeps the client alive while
    // slots run, even if one replaces the list.
    if (indiceEn(e->position().toPoint()) == antes)
        if (const auto c = cliente(antes))
            Q_EMIT tocado(c);
}

void RejillaClientes::leaveEvent(QEvent* e)
{
    actualizar(_encima);
    _encima = -1;
    QWidget::leaveEvent(e);
}

void RejillaClientes::enfocar(int i)
{
    // Out-of-range targets are ignored, so Left on the first card and Right on the last stay put.
    if (i < 0 || i >= cantidad())
        return;
    actualizar(_foco);
    _foco = i;
    _idFoco = _clientes[std::size_t(i)]->id;
    actualizar(i);
    // Looks upwards for the nearest scroll area whose content holds this grid; without one,
    // nothing scrolls.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* a = qobject_cast<QScrollArea*>(w); a && a->widget() && a->widget()->isAncestorOf(this)) {
            const QRect r = rectTarjeta(i);
            const QPoint centro = mapTo(a->widget(), r.center());
            // The vertical margin around the centre is half the card plus 8, so the whole card
            // comes into view: 68 pixels each way for a card 120 high.
            a->ensureVisible(centro.x(), centro.y(), 0, r.height() / 2 + 8);
            break;
        }
}

void RejillaClientes::keyPressEvent(QKeyEvent* e)
{
    const int c = columnas();
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Without a focused card the client is null and nothing opens.
        if (const auto cl = cliente(_foco))
            Q_EMIT tocado(cl);
        return;
    case Qt::Key_Right:
        enfocar(_foco + 1);
        return;
    case Qt::Key_Left:
        enfocar(_foco - 1);
        return;
    case Qt::Key_Down:
        // Down goes to the last card when none lies below: with 7 cards in 3 columns, index 5
        // moves to 6.
        enfocar(std::min(_foco + c, cantidad() - 1));
        return;
    case Qt::Key_Up:
        // In the top row Up does nothing.
        if (_foco - c >= 0)
            enfocar(_foco - c);
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

void RejillaClientes::focusInEvent(QFocusEvent* e)
{
    // Entering without a focused card picks the first and records its id, so the next mostrar can
    // follow that client. Otherwise the earlier card is kept.
    if (_foco < 0 && cantidad() > 0) {
        _foco = 0;
        _idFoco = _clientes.front()->id;
    }
    actualizar(_foco);
    QWidget::focusInEvent(e);
}

void RejillaClientes::focusOutEvent(QFocusEvent* e)
{
    // Repaints to remove the ring; the index stays for when focus returns.
    actualizar(_foco);
    QWidget::focusOutEvent(e);
}

void RejillaClientes::resizeEvent(QResizeEvent* e)
{
    // A new width can change the columns and so the height needed; a change of height alone asks
    // for no new layout.
    if (e->oldSize().width() != e->size().width())
        updateGeometry();
    QWidget::resizeEvent(e);
}
