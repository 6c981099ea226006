// Soft shadows under cards and dialogs: a rounded shape blurred into an image, drawn below it, and kept
// by SombraGuardada for the next paint of the same size.

#include "theme/t_theme.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Three box passes approximate a gaussian; the mask is small (a button or a card), so this stays cheap.
void difuminar(QImage& mascara, int radio)
{
    if (radio < 1)
        return;
    const int w = mascara.width();
    const int h = mascara.height();
    std::vector<int> linea(std::max(w, h));
    // The pixels by hand: scanLine() checks whether the image must be copied at every call, which was most
    // of a dialog's shadow.
    uchar* const pixeles = mascara.bits();
    const qsizetype paso = mascara.bytesPerLine();
    auto pasada = [&](bool horizontal) {
        const int n = horizontal ? w : h;
        const int m = horizontal ? h : w;
        for (int j = 0; j < m; ++j) {
            auto px = [&](int i) -> uchar& {
                return horizontal ? pixeles[j * paso + i] : pixeles[qsizetype(i) * paso + j];
            };
            for (int i = 0; i < n; ++i)
                linea[i] = px(i);
            int suma = 0;
            for (int i = -radio; i <= radio; ++i)
                suma += (i >= 0 && i < n) ? linea[i] : 0;
            for (int i = 0; i < n; ++i) {
                px(i) = uchar(suma / (2 * radio + 1));
                const int sale = i - radio;
                const int entra = i + radio + 1;
                if (sale >= 0)
                    suma -= linea[sale];
                if (entra < n)
                    suma += linea[entra];
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pasada(true);
        pasada(false);
    }
}

} // namespace

namespace {

quint64 g_difuminadas = 0;

double margenSombra(double difuminado) { return difuminado * 1.5 + 1.0; }

// The shadow of a shape of `tam`, blurred, as an image to be drawn `margenSombra` up and left of the shape
// (and `dy` down).
QImage imagenSombra(const QSizeF& tam, double radio, const QColor& color, double difuminado, qreal dpr)
{
    const double margen = margenSombra(difuminado);
    const QSize px = ((tam + QSizeF(2 * margen, 2 * margen)) * dpr).toSize();
    if (px.isEmpty())
        return {};
    QImage mascara(px, QImage::Format_Alpha8);
    mascara.fill(0);
    {
        QPainter m(&mascara);
        m.setRenderHint(QPainter::Antialiasing);
        m.scale(dpr, dpr);
        m.setPen(Qt::NoPen);
        m.setBrush(Qt::black);
        m.drawRoundedRect(QRectF(margen, margen, tam.width(), tam.height()), radio, radio);
    }
    difuminar(mascara, int(std::lround(difuminado * dpr / 3.0)));
    ++g_difuminadas;
    QImage sombra(px, QImage::Format_ARGB32_Premultiplied);
    sombra.fill(Qt::transparent);
    {
        QPainter s(&sombra);
        s.fillRect(sombra.rect(), color);
        s.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        s.drawImage(0, 0, mascara);
    }
    sombra.setDevicePixelRatio(dpr);
    return sombra;
}

QPointF origenSombra(const QRectF& forma, double dy, double difuminado)
{
    const double margen = margenSombra(difuminado);
    return forma.topLeft() + QPointF(-margen, -margen + dy);
}

} // namespace

quint64 sombrasDifuminadas() { return g_difuminadas; }

void pintarSombra(QPainter& p, const QRectF& forma, double radio, const QColor& color, double dy, double difuminado)
{
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QImage sombra = imagenSombra(forma.size(), radio, color, difuminado, dpr);
    if (!sombra.isNull())
        p.drawImage(origenSombra(forma, dy, difuminado), sombra);
}

void SombraGuardada::pintar(QPainter& p, const QRectF& forma, double radio, const QColor& color, double dy,
                            double difuminado)
{
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    if (forma.size() != _tam || radio != _radio || color != _color || difuminado != _difuminado || dpr != _dpr) {
        // A dialog opened again, or the next one of the same size, finds the shadow the last one blurred.
        struct Hecha {
            QSizeF tam;
            double radio, difuminado;
            QColor color;
            qreal dpr;
            QImage imagen;
        };
        static std::vector<Hecha> hechas;
        const auto it = std::find_if(hechas.begin(), hechas.end(), [&](const Hecha& h) {
            return h.tam == forma.size() && h.radio == radio && h.color == color && h.difuminado == difuminado
                && h.dpr == dpr;
        });
        if (it != hechas.end()) {
            _imagen = it->imagen;
        } else {
            _imagen = imagenSombra(forma.size(), radio, color, difuminado, dpr);
            // A few sizes are all a window shows; each picture is the size of its dialog.
            if (hechas.size() >= 4)
                hechas.erase(hechas.begin());
            hechas.push_back({forma.size(), radio, difuminado, color, dpr, _imagen});
        }
        _tam = forma.size();
        _radio = radio;
        _color = color;
        _difuminado = difuminado;
        _dpr = dpr;
    }
    if (!_imagen.isNull())
        p.drawImage(origenSombra(forma, dy, difuminado), _imagen);
}
