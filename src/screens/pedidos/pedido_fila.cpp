/*
 * Paints an order row in one piece and feeds the rows of an order list to a ColumnaTarjetas.
 * PedidosPintor::pintar builds the row's texts afresh, finds what it kept for that order id and
 * hands both to pintarPedidoFila, which runs medirFila again only when the texts or the width
 * differ from the last paint. Measuring goes right to left: the amounts first, then the pills, and
 * the name and second line get the width left over. Painting repeats the same arithmetic to place
 * each piece, so measures and positions must change together.
 */
#include "screens/pedidos/pedido_fila.h"

#include "data/store.h"
#include "moneda/tasa.h"
#include "widgets/tono.h"
#include "screens/pedidos/pedidos_logica.h"
#include "screens/pedidos/pedidos_metricas.h"
#include "widgets/fila_delegate.h"
#include "theme/t_texto_pintado.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace m = metrica::pedidos;
namespace r = rampa::pedidos;

int altoPedidoFila() { return m::altoFila; }

// The texts of one row as last painted, and the width they were cut to.
struct PedidoFilaPintada {
    bool hecha = false;
    pedidos::TextosFila textos;
    double ancho = -1;
    // Widths granted by medirFila, reused at paint time to place the right column and the name
    // without measuring again.
    double anchoDerecha = 0;
    double anchoNombre = 0;
    QString total, bolivares, estadoBajo, nombre, linea;
    // Set only when the row shows the pill in question; painting tests the same flags before
    // reading them.
    QSize pillEstado, pillPorCobrar;
    TextoPintado tTotal, tBolivares, tEstadoBajo, tNombre, tLinea, tIniciales, tPillEstado, tPillPorCobrar;
};

namespace {

// Decides whether a kept row can be painted as it is. A field that affects the row's widths or
// wording must be compared here, or the row goes on showing its old cut.
bool mismosTextos(const pedidos::TextosFila& a, const pedidos::TextosFila& b)
{
    return a.nombre == b.nombre && a.linea == b.linea && a.total == b.total && a.bolivares == b.bolivares
        && a.pills == b.pills && a.pillPorCobrar == b.pillPorCobrar && a.estado == b.estado
        && a.estadoBajo == b.estadoBajo && a.bajoEnAviso == b.bajoEnAviso;
}

// One string for both measuring and painting the pill, so its size and its text cannot drift
// apart.
const QString& textoPorCobrar()
{
    static const QString texto = QStringLiteral("Por cobrar");
    return texto;
}

// Where the row's texts go and what they read at its width: the same measures whether they are kept or
// not, so that a kept row paints exactly what a fresh one does.
void medirFila(PedidoFilaPintada& g, const pedidos::TextosFila& t, double ancho, bool guardar)
{
    const QFont fMonto = fuente(r::monto);
    const QFont fBs = fuente(r::bolivares);
    const QFont fEstado = fuente(r::estadoBajo);
    // With `guardar`, the measuring goes through the same TextoPintado that later paints the text;
    // without it, plain font metrics are enough.
    auto avance = [guardar](TextoPintado& tp, const QFont& f, const QString& texto) {
        return guardar ? tp.avance(f, texto) : QFontMetricsF(f).horizontalAdvance(texto);
    };
    // The amounts on the right, as wide as their widest text.
    double anchoDerecha = avance(g.tTotal, fMonto, t.total);
    if (t.bolivares)
        anchoDerecha = std::max(anchoDerecha, avance(g.tBolivares, fBs, *t.bolivares));
    if (t.estadoBajo)
        anchoDerecha = std::max(anchoDerecha, avance(g.tEstadoBajo, fEstado, *t.estadoBajo));
    // A very long amount never takes more than half the row.
    g.anchoDerecha = std::min(std::ceil(anchoDerecha), ancho / 2);
    // The row keeps what was cut (and cuts again only when its texts or its width change).
    const auto cortar = [&](const QFont& f, const QString& texto, double espacio) {
        return LineaCortada().cortar(f, texto, espacio);
    };
    // A text that fits is its own elided text: only one that does not is measured again to be cut.
    const auto cortarSiHace = [&](TextoPintado& tp, const QFont& f, const QString& texto, double espacio) {
        return guardar && avance(tp, f, texto) <= espacio ? texto : cortar(f, texto, espacio);
    };
    // Rounding the column up lets its widest text stay whole: 81.3 gets 82. In a row 300 wide, an
    // amount of 170 gets only 150 and is cut.
    g.total = cortarSiHace(g.tTotal, fMonto, t.total, g.anchoDerecha);
    g.bolivares = t.bolivares ? cortarSiHace(g.tBolivares, fBs, *t.bolivares, g.anchoDerecha) : QString();
    g.estadoBajo = t.estadoBajo ? cortarSiHace(g.tEstadoBajo, fEstado, *t.estadoBajo, g.anchoDerecha) : QString();

    double finTexto = ancho - g.anchoDerecha - m::pillsMonto;
    if (t.pills) {
        // The flag (true here, false for the other pill) must match the one pintarPill receives,
        // so that the size reserved is the size painted.
        g.pillEstado = tamanoPill(t.estado, true, guardar ? &g.tPillEstado : nullptr);
        finTexto -= g.pillEstado.width() + m::entrePills;
        if (t.pillPorCobrar) {
            g.pillPorCobrar = tamanoPill(textoPorCobrar(), false, guardar ? &g.tPillPorCobrar : nullptr);
            finTexto -= g.pillPorCobrar.width() + m::entrePills;
        }
        // Each pill above also took a gap to its left, but the leftmost borders the text, so its
        // gap is swapped for the wider or narrower `textoPills`. With pills of 60 and 70,
        // `entrePills` 6 and `textoPills` 12, the total taken is 66 + 76 + 6 = 148, that is 60 + 6
        // + 70 + 12.
        finTexto -= m::textoPills - m::entrePills;
    }
    const double x = m::iniciales + m::inicialesTexto;
    // On a very narrow row the pills and amounts can use up everything; the name then gets zero
    // width, not a negative one.
    g.anchoNombre = std::max(0.0, finTexto - x);
    g.nombre = cortarSiHace(g.tNombre, fuente(r::nombre), t.nombre, g.anchoNombre);
    g.linea = cortarSiHace(g.tLinea, fuente(r::linea), t.linea, g.anchoNombre);
}

} // namespace

void pintarPedidoFila(QPainter& p, const QRectF& caja, const pedidos::TextosFila& t, EstadoPedido estado,
                      const TPalette& pal, PedidoFilaPintada* guardada)
{
    const QRectF dentro = caja.adjusted(m::margenFila, 0, -m::margenFila, 0);
    // Stands in when the caller keeps nothing: it is measured on every call and dropped at the
    // end.
    PedidoFilaPintada suelta;
    PedidoFilaPintada& g = guardada ? *guardada : suelta;
    // Colours play no part in this test: they are taken from `pal` on each paint, so a change of
    // palette alone needs no new measuring.
    if (!guardada || !g.hecha || g.ancho != dentro.width() || !mismosTextos(g.textos, t)) {
        medirFila(g, t, dentro.width(), guardada);
        g.textos = t;
        g.ancho = dentro.width();
        g.hecha = true;
    }
    // Each text through what it was measured with, kept or not.
    const auto linea = [&](TextoPintado& tp, const QRectF& donde, Qt::Alignment a, const QString& texto) {
        if (guardada)
            tp.pintarLinea(p, donde, a, texto);
        else
            pintarLinea(p, donde, a, texto);
    };

    const double cy = dentro.center().y();
    const QRectF ini(dentro.left(), cy - m::iniciales / 2, m::iniciales, m::iniciales);
    pintarIniciales(p, ini, t.nombre, pal, guardada ? &g.tIniciales : nullptr);

    const QFont fMonto = fuente(r::monto);
    const QFont fBs = fuente(r::bolivares);
    const QFont fEstado = fuente(r::estadoBajo);
    // Height of the stacked amounts, needed first to centre them. It must add the same lines that
    // are painted below: heights 20, 14 and 14 with gaps of 2 make 52, so they start at cy - 26,
    // cy - 4 and cy + 12.
    double altoDerecha = altoLinea(fMonto);
    if (t.bolivares)
        altoDerecha += m::entreMontos + altoLinea(fBs);
    if (t.estadoBajo)
        altoDerecha += m::entreMontos + altoLinea(fEstado);
    const double anchoDerecha = g.anchoDerecha;
    const double xDerecha = dentro.right() - anchoDerecha;
    double y = cy - altoDerecha / 2;
    // Paints one line of the right column and moves `y` down past it, so the order of the calls is
    // the order on screen. The gap added after the last line is never used.
    auto derecha = [&](TextoPintado& tp, const QFont& f, const QColor& color, const QString& texto) {
        p.setFont(f);
        p.setPen(color);
        const double h = altoLinea(f);
        linea(tp, QRectF(xDerecha, y, anchoDerecha, h), Qt::AlignRight | Qt::AlignVCenter, texto);
        y += h + m::entreMontos;
    };
    derecha(g.tTotal, fMonto, pal.texto, g.total);
    if (t.bolivares)
        derecha(g.tBolivares, fBs, pal.textoSuave, g.bolivares);
    const TPar par = colorEstadoPedido(estado);
    if (t.estadoBajo)
        derecha(g.tEstadoBajo, fEstado, t.bajoEnAviso ? pal.aviso : pal.*par.fuerte, g.estadoBajo);

    // The pills, right to left: the state's, then "Por cobrar".
    if (t.pills) {
        // Starts from the same edge as in medirFila; a different step here would let the pills run
        // over the name.
        double finTexto = xDerecha - m::pillsMonto;
        const QSize e = g.pillEstado;
        QRectF r(finTexto - e.width(), cy - e.height() / 2.0, e.width(), e.height());
        pintarPill(p, r, t.estado, pal.*par.fuerte, pal.*par.suave, true, guardada ? &g.tPillEstado : nullptr);
        finTexto = r.left() - m::entrePills;
        if (t.pillPorCobrar) {
            const QSize c = g.pillPorCobrar;
            const QRectF rc(finTexto - c.width(), cy - c.height() / 2.0, c.width(), c.height());
            pintarPill(p, rc, textoPorCobrar(), pal.aviso, pal.avisoSuave, false,
                       guardada ? &g.tPillPorCobrar : nullptr);
        }
    }

    // The same offset that medirFila subtracted, now counted from the row's inner left edge.
    const double x = ini.right() + m::inicialesTexto;
    const double ancho = g.anchoNombre;
    const QFont fNombre = fuente(r::nombre);
    const QFont fLinea = fuente(r::linea);
    const double alto = altoLinea(fNombre) + m::nombreLinea + altoLinea(fLinea);
    const double y0 = cy - alto / 2;
    p.setFont(fNombre);
    p.setPen(pal.texto);
    linea(g.tNombre, QRectF(x, y0, ancho, altoLinea(fNombre)), Qt::AlignLeft | Qt::AlignVCenter, g.nombre);
    p.setFont(fLinea);
    p.setPen(pal.textoSuave);
    linea(g.tLinea, QRectF(x, y0 + altoLinea(fNombre) + m::nombreLinea, ancho, altoLinea(fLinea)),
          Qt::AlignLeft | Qt::AlignVCenter, g.linea);
}

namespace {

// Hover and press share one shade, with a press mixed halfway towards the border colour; a row in
// neither state gets no fill.
void pintarFondo(QPainter& p, const QRectF& caja, const TPalette& pal, bool encima, bool pulsada, bool foco)
{
    if (encima || pulsada) {
        QColor c = FilaDelegate::fondoDe(pal, false, true);
        if (pulsada)
            c = mezclarColor(c, pal.borde, 0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(caja, m::radioFila, m::radioFila);
    }
    if (foco) {
        // Clears the brush left by the fill above, which would otherwise flood the ring's inside.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(pal.acento, metrica::grosorFoco));
        // A stroke is centred on its path, so the inset of 1 keeps a ring up to 2 wide inside the
        // row.
        p.drawRoundedRect(caja.adjusted(1, 1, -1, -1), m::radioFila, m::radioFila);
    }
}

} // namespace

// ---- The list painter -----------------------------------------------------------------------------------

PedidosPintor::PedidosPintor(const Lista<Pedido>& pedidos, const Tasa& tasa, bool resumida,
                             std::function<bool()> compacto, bool divisores)
    : _pedidos(pedidos), _tasa(tasa), _resumida(resumida), _compacto(std::move(compacto)), _divisores(divisores)
{
}

// Defined here because destroying the kept rows needs the full PedidoFilaPintada, which the header
// only declares.
PedidosPintor::~PedidosPintor() = default;

QString PedidosPintor::clave(int fila) const { return _pedidos[std::size_t(fila)]->id; }

// `fila` is used as an index with no check, so it must be below cantidad(). An empty `_compacto`
// counts as not compact. Since the texts are rebuilt on each call, an edited order, another rate
// or a layout switch reaches the next paint by itself.
pedidos::TextosFila PedidosPintor::textos(int fila) const
{
    return pedidos::textosFila(*_pedidos[std::size_t(fila)], _resumida, _compacto && _compacto(), _tasa);
}

int PedidosPintor::alto(int, int) const { return altoPedidoFila(); }

// Layers go from back to front: shade, ripple, texts, divider. The ripple's origin is relative to
// the row, hence the shift by the box's corner.
void PedidosPintor::pintar(QPainter& p, int fila, const QRectF& caja, const ColumnaTarjetas::Estado& e) const
{
    const Pedido& pedido = *_pedidos[std::size_t(fila)];
    const TPalette& pal = e.paleta;
    p.setRenderHint(QPainter::Antialiasing);
    pintarFondo(p, caja, pal, e.encima, e.pulsada, e.foco);
    if (e.opacidadOnda > 0) {
        QPainterPath forma;
        forma.addRoundedRect(caja, m::radioFila, m::radioFila);
        pintarOnda(p, forma, pal, caja.topLeft() + e.origenOnda, e.radioOnda, e.opacidadOnda);
    }
    // A screenful of rows is all a list paints at once; a long scroll starts the memory again.
    if (_pintadas.size() > 256)
        _pintadas.clear();
    // Taken after the clearing above, which would destroy the entry in use if it came later.
    // Keying by id, not by position, lets an order that moves in the list keep its shaped texts.
    auto& guardada = _pintadas[pedido.id];
    if (!guardada)
        guardada = std::make_unique<PedidoFilaPintada>();
    pintarPedidoFila(p, caja, textos(fila), pedido.estado, pal, guardada.get());
    // The last row has nothing below to be divided from, and a hovered row is already set apart by
    // its shade.
    if (_divisores && fila + 1 < cantidad() && !e.encima) {
        p.setPen(QPen(pal.borde, 1.0));
        // Half a unit up, the 1-wide line stays inside the row: with a bottom of 64 it is centred
        // on 63.5 and covers 63 to 64.
        const double yy = caja.bottom() - 0.5;
        p.drawLine(QPointF(caja.left() + m::margenFila, yy), QPointF(caja.right() - m::margenFila, yy));
    }
}
