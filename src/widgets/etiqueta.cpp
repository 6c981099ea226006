#include "widgets/etiqueta.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>

namespace {
constexpr double kAnchoSinLimite = 1e6;
} // namespace

TEtiqueta::TEtiqueta(const QString& texto, const TipoTexto& tipo, TColor color, QWidget* parent)
    : TEtiqueta(texto, tipo.px, tipo.peso, color, parent)
{
    if (tipo.espaciado != 0.0)
        setFuente(tipo);
}

TEtiqueta::TEtiqueta(const QString& texto, double px, int peso, TColor color, QWidget* parent)
    : QWidget(parent), _texto(texto), _fuente(fuente(px, peso)), _color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(_fuente);
    actualizarPolitica();
    repintarConTema(this);
}

void TEtiqueta::setTexto(const QString& texto)
{
    if (texto == _texto)
        return;
    _texto = texto;
    updateGeometry();
    update();
}

void TEtiqueta::setFuente(double px, int peso, double espaciado)
{
    _fuente = fuente(px, peso, espaciado);
    setFont(_fuente);
    updateGeometry();
    update();
}

void TEtiqueta::setFuente(const TipoTexto& tipo)
{
    setFuente(tipo.px, tipo.peso, tipo.espaciado);
}

void TEtiqueta::setColor(TColor color)
{
    _color = color;
    update();
}

void TEtiqueta::setModo(Modo modo)
{
    _modo = modo;
    actualizarPolitica();
    updateGeometry();
    update();
}

void TEtiqueta::setAlineacion(Qt::Alignment a)
{
    _alineacion = a;
    update();
}

void TEtiqueta::actualizarPolitica()
{
    QSizePolicy p(QSizePolicy::Preferred, _modo == Modo::ajustar ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    p.setHeightForWidth(_modo == Modo::ajustar);
    setSizePolicy(p);
}

double TEtiqueta::anchoTexto() const
{
    return QFontMetricsF(_fuente).horizontalAdvance(_texto);
}

int TEtiqueta::alturaLinea() const
{
    return enPixeles(altoLinea(_fuente));
}

QString TEtiqueta::textoVisible() const
{
    if (_modo != Modo::elidir)
        return _texto;
    return QFontMetricsF(_fuente).elidedText(_texto, Qt::ElideRight, width());
}

double TEtiqueta::escala() const
{
    if (_modo != Modo::encoger)
        return 1.0;
    const double a = anchoTexto();
    return a > width() && a > 0 ? std::max(0.0, width() / a) : 1.0;
}

QSize TEtiqueta::sizeHint() const
{
    if (_modo == Modo::ajustar && _texto.contains(u'\n'))
        return QSize(int(std::ceil(anchoAjustado(_fuente, _texto))),
                     enPixeles(altoAjustado(_fuente, _texto, kAnchoSinLimite)));
    return QSize(int(std::ceil(anchoTexto())), alturaLinea());
}

QSize TEtiqueta::minimumSizeHint() const
{
    if (_modo == Modo::ajustar) {
        // The longest word: a wrapped text can get narrower than that only by cutting it.
        double palabra = 0;
        const QFontMetricsF fm(_fuente);
        for (const QString& p : _texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            palabra = std::max(palabra, fm.horizontalAdvance(p));
        return QSize(std::min(int(std::ceil(palabra)), 160), alturaLinea());
    }
    return QSize(0, alturaLinea());
}

int TEtiqueta::heightForWidth(int ancho) const
{
    if (_modo != Modo::ajustar || _texto.isEmpty())
        return alturaLinea();
    return std::max(alturaLinea(), enPixeles(altoAjustado(_fuente, _texto, std::max(1, ancho))));
}

void TEtiqueta::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(_fuente);
    p.setPen(_color.en(t(this), &TPalette::texto));
    const QRectF r = rect();
    switch (_modo) {
    case Modo::ajustar:
        pintarAjustado(p, r, _alineacion, _texto);
        break;
    case Modo::elidir:
        pintarLinea(p, r, _alineacion, textoVisible());
        break;
    case Modo::encoger: {
        const double e = escala();
        if (e >= 1.0) {
            pintarLinea(p, r, _alineacion, _texto);
            break;
        }
        // The whole line is scaled into the width, centred on its height, so the alignment still holds.
        const double alto = r.height();
        p.translate(0, alto / 2);
        p.scale(e, e);
        p.translate(0, -alto / 2);
        pintarLinea(p, QRectF(0, 0, r.width() / e, alto), _alineacion, _texto);
        break;
    }
    }
}
