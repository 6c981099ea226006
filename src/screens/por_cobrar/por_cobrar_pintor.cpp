#include "screens/por_cobrar/por_cobrar_pintor.h"

#include "screens/clientes/clientes_metricas.h"
#include "theme/t_theme.h"
#include "theme/t_texto_pintado.h"
#include "widgets/ui_tarjeta.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace m = metrica::clientes;
namespace r = rampa::clientes;

namespace {

// Around the row's parts, and between them.
constexpr int kIzquierda = 10;
constexpr int kDerecha = 6;
constexpr int kVertical = 10;
constexpr int kEntrePartes = 10;
constexpr int kBajoTitulo = 2;
constexpr double kRadio = 12;
constexpr double kSombraEncima = 0.04;
constexpr double kSombraPulsada = 0.07;

int alturaLinea(const TipoTexto& tipo) { return enPixeles(altoLinea(fuente(tipo))); }

const DibujoIcono& chevron()
{
    static const DibujoIcono d{QStringLiteral("chevron_right"), m::chevron, &TPalette::textoSuave, {}, 0, 0};
    return d;
}

} // namespace

namespace por_cobrar {

// A row's texts, kept shaped and cut while they stay the same at the same width.
struct PintorCobros::Textos {
    LineaCortada titulo;
    LineaCortada detalle;
    TextoPintado monto;
};

PintorCobros::PintorCobros(const std::vector<Fila>& filas) : _filas(filas) {}

PintorCobros::~PintorCobros() = default;

PintorCobros::Geometria PintorCobros::disponer(int ancho, int anchoMonto)
{
    const int hTitulo = alturaLinea(r::tituloFila);
    const int hDetalle = alturaLinea(r::detalleFila);
    const int hMonto = alturaLinea(r::montoFila);
    const int lado = chevron().medida().width();
    const int hTextos = hTitulo + kBajoTitulo + hDetalle;
    const int dentro = std::max({hTextos, hMonto, lado});

    // Across, as the row's box layout shares its width out: the chevron keeps its size, the amount its
    // whole width while the texts can give way, and the texts stretch into what is left. Only once the
    // texts are down to nothing does the amount shrink.
    const int espacio = std::max(0, ancho - kIzquierda - kDerecha - 2 * kEntrePartes - lado);
    const int wMonto = std::min(anchoMonto, espacio);
    const int wTextos = espacio - wMonto;
    // Down, each part centred on the row's height; the two texts, which cannot grow, share what is left
    // over them as equal gaps above, between and under them.
    const int sobra = (dentro - hTextos) / 3;

    Geometria g;
    g.alto = dentro + 2 * kVertical;
    g.titulo = QRect(kIzquierda, kVertical + sobra, wTextos, hTitulo);
    g.detalle = QRect(kIzquierda, kVertical + sobra + hTitulo + kBajoTitulo + sobra, wTextos, hDetalle);
    const int xMonto = kIzquierda + wTextos + kEntrePartes;
    g.monto = QRect(xMonto, kVertical + (dentro - hMonto) / 2, wMonto, hMonto);
    g.chevron = QRect(xMonto + wMonto + kEntrePartes, kVertical + (dentro - lado) / 2, lado, lado);
    return g;
}

PintorCobros::Textos& PintorCobros::textos(int fila) const
{
    if (_textos.size() != _filas.size())
        _textos.resize(_filas.size());
    std::unique_ptr<Textos>& t = _textos[std::size_t(fila)];
    if (!t)
        t = std::make_unique<Textos>();
    return *t;
}

PintorCobros::Geometria PintorCobros::geometria(int fila, int ancho) const
{
    const QFont f = fuente(r::montoFila);
    return disponer(ancho, int(std::ceil(textos(fila).monto.avance(f, _filas[std::size_t(fila)].monto))));
}

QString PintorCobros::ayuda(int fila, const QPointF& donde, int ancho) const
{
    const Fila& f = _filas[std::size_t(fila)];
    const Geometria g = geometria(fila, ancho);
    Textos& t = textos(fila);
    // The amount shrinks instead of being cut: it is always whole.
    if (g.titulo.contains(donde.toPoint())
        && t.titulo.cortar(fuente(r::tituloFila), f.titulo, g.titulo.width()) != f.titulo)
        return f.titulo;
    if (g.detalle.contains(donde.toPoint())
        && t.detalle.cortar(fuente(r::detalleFila), f.detalle, g.detalle.width()) != f.detalle)
        return f.detalle;
    return {};
}

void PintorCobros::pintar(QPainter& p, int fila, const QRectF& caja, const ColumnaTarjetas::Estado& estado) const
{
    const TPalette& pal = estado.paleta;
    // A row has no surface of its own: only the shade under the pointer or the press, and no ripple.
    if (estado.encima || estado.pulsada) {
        QColor c = pal.texto;
        c.setAlphaF(float(estado.pulsada ? kSombraPulsada : kSombraEncima));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(caja.adjusted(0, 1, 0, -1), kRadio, kRadio);
    }
    if (estado.foco) {
        p.setPen(QPen(pal.acento, metrica::grosorFoco));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(caja.adjusted(1, 1, -1, -1), kRadio, kRadio);
    }
    const Fila& f = _filas[std::size_t(fila)];
    Textos& t = textos(fila);
    const Geometria g = geometria(fila, int(caja.width()));
    // Each text is kept inside its own box, on the hints a label paints with.
    const auto enCaja = [&p](const QRect& r, const TipoTexto& tipo, const QColor& color, const auto& dibujar) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setClipRect(r, Qt::IntersectClip);
        p.setFont(fuente(tipo));
        p.setPen(color);
        dibujar();
        p.restore();
    };
    constexpr Qt::Alignment kIzquierdaCentro = Qt::AlignLeft | Qt::AlignVCenter;
    enCaja(g.titulo, r::tituloFila, pal.texto, [&] {
        t.titulo.cortar(p.font(), f.titulo, g.titulo.width());
        t.titulo.pintar(p, QRectF(g.titulo), kIzquierdaCentro);
    });
    enCaja(g.detalle, r::detalleFila, f.detallePeligro ? pal.peligro : pal.textoSuave, [&] {
        t.detalle.cortar(p.font(), f.detalle, g.detalle.width());
        t.detalle.pintar(p, QRectF(g.detalle), kIzquierdaCentro);
    });
    enCaja(g.monto, r::montoFila, pal.texto, [&] {
        const double avance = t.monto.avance(p.font(), f.monto);
        const double escala = avance > g.monto.width() && avance > 0 ? g.monto.width() / avance : 1.0;
        t.monto.pintarEncogido(p, QRectF(g.monto), Qt::AlignRight | Qt::AlignVCenter, f.monto, escala);
    });
    p.save();
    chevron().pintar(p, QRectF(g.chevron), pal);
    p.restore();
}

} // namespace por_cobrar
