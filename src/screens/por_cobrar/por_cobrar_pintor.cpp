#include "screens/por_cobrar/por_cobrar_pintor.h"

#include "screens/clientes/clientes_metricas.h"
#include "theme/t_theme.h"
#include "widgets/etiqueta.h"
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

struct PintorCobros::Textos {
    Textos()
        : titulo(QString(), r::tituloFila, &TPalette::texto), detalle(QString(), r::detalleFila, &TPalette::textoSuave),
          monto(QString(), r::montoFila, &TPalette::texto)
    {
        titulo.setModo(TextoEtiqueta::Modo::elidir);
        detalle.setModo(TextoEtiqueta::Modo::elidir);
        monto.setModo(TextoEtiqueta::Modo::encoger);
        monto.setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
    }
    TextoEtiqueta titulo;
    TextoEtiqueta detalle;
    TextoEtiqueta monto;
};

PintorCobros::PintorCobros(const std::vector<Fila>& filas) : _filas(filas) {}

PintorCobros::~PintorCobros() = default;

PintorCobros::Geometria PintorCobros::geometria(int ancho, int anchoMonto)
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

const PintorCobros::Textos& PintorCobros::textos(int fila) const
{
    if (_textos.size() != _filas.size())
        _textos.resize(_filas.size());
    std::unique_ptr<Textos>& t = _textos[std::size_t(fila)];
    if (!t)
        t = std::make_unique<Textos>();
    const Fila& f = _filas[std::size_t(fila)];
    // A text that did not change keeps what was shaped and measured for it.
    t->titulo.setTexto(f.titulo);
    t->detalle.setTexto(f.detalle);
    t->detalle.setColor(f.detallePeligro ? TColor(&TPalette::peligro) : TColor(&TPalette::textoSuave));
    t->monto.setTexto(f.monto);
    return *t;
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
    const Textos& t = textos(fila);
    const Geometria g = geometria(int(caja.width()), t.monto.sizeHint().width());
    // Each text is kept inside its own box, and drawn on the hints a label's own painter has.
    const auto texto = [&p, &pal](const TextoEtiqueta& texto, const QRect& r) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setClipRect(r, Qt::IntersectClip);
        texto.pintar(p, QRectF(r), pal);
        p.restore();
    };
    texto(t.titulo, g.titulo);
    texto(t.detalle, g.detalle);
    texto(t.monto, g.monto);
    p.save();
    chevron().pintar(p, QRectF(g.chevron), pal);
    p.restore();
}

} // namespace por_cobrar
