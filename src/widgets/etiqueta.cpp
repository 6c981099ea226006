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
    // On one line the layouts see only the width the text takes (the minimum is a line's height): a
    // new text of the same width, a figure whose digits change, moves nothing, and asking them again
    // would lay a whole form out for it.
    const QSize antes = _modo != Modo::ajustar ? sizeHint() : QSize();
    _texto = texto;
    olvidarMedidas();
    if (!antes.isValid() || sizeHint() != antes)
        updateGeometry();
    update();
}

void TEtiqueta::setFuente(double px, int peso, double espaciado)
{
    _fuente = fuente(px, peso, espaciado);
    setFont(_fuente);
    olvidarMedidas();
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
    _sugerido = _minimo = QSize();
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

void TEtiqueta::olvidarMedidas()
{
    _ancho = -1;
    _linea = -1;
    _sugerido = _minimo = QSize();
    _ajustado.reset();
    _alturas.clear();
}

double TEtiqueta::anchoTexto() const
{
    if (_ancho < 0)
        _ancho = QFontMetricsF(_fuente).horizontalAdvance(_texto);
    return _ancho;
}

int TEtiqueta::alturaLinea() const
{
    if (_linea < 0)
        _linea = enPixeles(altoLinea(_fuente));
    return _linea;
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
    if (_sugerido.isValid())
        return _sugerido;
    if (_modo == Modo::ajustar && _texto.contains(u'\n'))
        _sugerido = QSize(int(std::ceil(anchoAjustado(_fuente, _texto))),
                          enPixeles(altoAjustado(_fuente, _texto, kAnchoSinLimite)));
    else
        _sugerido = QSize(int(std::ceil(anchoTexto())), alturaLinea());
    return _sugerido;
}

QSize TEtiqueta::minimumSizeHint() const
{
    if (_modo == Modo::ajustar) {
        if (_minimo.isValid())
            return _minimo;
        // The longest word: a wrapped text can get narrower than that only by cutting it.
        double palabra = 0;
        const QFontMetricsF fm(_fuente);
        static const QRegularExpression blancos(QStringLiteral("\\s+"));
        for (const QString& p : _texto.split(blancos, Qt::SkipEmptyParts))
            palabra = std::max(palabra, fm.horizontalAdvance(p));
        _minimo = QSize(std::min(int(std::ceil(palabra)), 160), alturaLinea());
        return _minimo;
    }
    return QSize(0, alturaLinea());
}

int TEtiqueta::heightForWidth(int ancho) const
{
    if (_modo != Modo::ajustar || _texto.isEmpty())
        return alturaLinea();
    const int w = std::max(1, ancho);
    if (const auto it = _alturas.constFind(w); it != _alturas.constEnd())
        return *it;
    if (!_ajustado)
        _ajustado = std::make_unique<TextoAjustado>(_fuente, _texto);
    const int alto = std::max(alturaLinea(), enPixeles(_ajustado->alto(w)));
    // A layout tries a handful of widths; a label resized by hand through many keeps only the latest.
    if (_alturas.size() >= 32)
        _alturas.clear();
    _alturas.insert(w, alto);
    return alto;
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
