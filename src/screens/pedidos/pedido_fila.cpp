#include "screens/pedidos/pedido_fila.h"

#include "data/store.h"
#include "moneda/tasa.h"
#include "widgets/tono.h"
#include "screens/pedidos/pedidos_logica.h"
#include "screens/pedidos/pedidos_metricas.h"
#include "widgets/fila_delegate.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace m = metrica::pedidos;
namespace r = rampa::pedidos;

int altoPedidoFila() { return m::altoFila; }

void pintarPedidoFila(QPainter& p, const QRectF& caja, const pedidos::TextosFila& t, EstadoPedido estado,
                      const TPalette& pal)
{
    const QRectF dentro = caja.adjusted(m::margenFila, 0, -m::margenFila, 0);
    const double cy = dentro.center().y();
    const QRectF ini(dentro.left(), cy - m::iniciales / 2, m::iniciales, m::iniciales);
    pintarIniciales(p, ini, t.nombre, pal);

    // The amounts on the right, as wide as their widest text.
    const QFont fMonto = fuente(r::monto);
    const QFont fBs = fuente(r::bolivares);
    const QFont fEstado = fuente(r::estadoBajo);
    double anchoDerecha = QFontMetricsF(fMonto).horizontalAdvance(t.total);
    double altoDerecha = altoLinea(fMonto);
    if (t.bolivares) {
        anchoDerecha = std::max(anchoDerecha, QFontMetricsF(fBs).horizontalAdvance(*t.bolivares));
        altoDerecha += m::entreMontos + altoLinea(fBs);
    }
    if (t.estadoBajo) {
        anchoDerecha = std::max(anchoDerecha, QFontMetricsF(fEstado).horizontalAdvance(*t.estadoBajo));
        altoDerecha += m::entreMontos + altoLinea(fEstado);
    }
    // A very long amount never takes more than half the row.
    anchoDerecha = std::min(std::ceil(anchoDerecha), dentro.width() / 2);
    const double xDerecha = dentro.right() - anchoDerecha;
    double y = cy - altoDerecha / 2;
    auto derecha = [&](const QFont& f, const QColor& color, const QString& texto) {
        p.setFont(f);
        p.setPen(color);
        const double h = altoLinea(f);
        pintarLinea(p, QRectF(xDerecha, y, anchoDerecha, h), Qt::AlignRight | Qt::AlignVCenter,
                    QFontMetricsF(f).elidedText(texto, Qt::ElideRight, anchoDerecha));
        y += h + m::entreMontos;
    };
    derecha(fMonto, pal.texto, t.total);
    if (t.bolivares)
        derecha(fBs, pal.textoSuave, *t.bolivares);
    const TPar par = colorEstadoPedido(estado);
    if (t.estadoBajo)
        derecha(fEstado, t.bajoEnAviso ? pal.aviso : pal.*par.fuerte, *t.estadoBajo);

    // The pills, right to left: the state's, then "Por cobrar".
    double finTexto = xDerecha - m::pillsMonto;
    if (t.pills) {
        const QSize e = tamanoPill(t.estado, true);
        QRectF r(finTexto - e.width(), cy - e.height() / 2.0, e.width(), e.height());
        pintarPill(p, r, t.estado, pal.*par.fuerte, pal.*par.suave, true);
        finTexto = r.left() - m::entrePills;
        if (t.pillPorCobrar) {
            const QString texto = QStringLiteral("Por cobrar");
            const QSize c = tamanoPill(texto, false);
            const QRectF rc(finTexto - c.width(), cy - c.height() / 2.0, c.width(), c.height());
            pintarPill(p, rc, texto, pal.aviso, pal.avisoSuave, false);
            finTexto = rc.left() - m::entrePills;
        }
        finTexto -= m::textoPills - m::entrePills;
    }

    const double x = ini.right() + m::inicialesTexto;
    const double ancho = std::max(0.0, finTexto - x);
    const QFont fNombre = fuente(r::nombre);
    const QFont fLinea = fuente(r::linea);
    const double alto = altoLinea(fNombre) + m::nombreLinea + altoLinea(fLinea);
    const double y0 = cy - alto / 2;
    p.setFont(fNombre);
    p.setPen(pal.texto);
    pintarLinea(p, QRectF(x, y0, ancho, altoLinea(fNombre)), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(fNombre).elidedText(t.nombre, Qt::ElideRight, ancho));
    p.setFont(fLinea);
    p.setPen(pal.textoSuave);
    pintarLinea(p, QRectF(x, y0 + altoLinea(fNombre) + m::nombreLinea, ancho, altoLinea(fLinea)),
                Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(fLinea).elidedText(t.linea, Qt::ElideRight, ancho));
}

namespace {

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
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(pal.acento, metrica::grosorFoco));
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

QString PedidosPintor::clave(int fila) const { return _pedidos[std::size_t(fila)]->id; }

pedidos::TextosFila PedidosPintor::textos(int fila) const
{
    return pedidos::textosFila(*_pedidos[std::size_t(fila)], _resumida, _compacto && _compacto(), _tasa);
}

int PedidosPintor::alto(int, int) const { return altoPedidoFila(); }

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
    pintarPedidoFila(p, caja, textos(fila), pedido.estado, pal);
    if (_divisores && fila + 1 < cantidad() && !e.encima) {
        p.setPen(QPen(pal.borde, 1.0));
        const double yy = caja.bottom() - 0.5;
        p.drawLine(QPointF(caja.left() + m::margenFila, yy), QPointF(caja.right() - m::margenFila, yy));
    }
}
