#include "widgets/etiqueta.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr double kAnchoSinLimite = 1e6;

// A wrapped text that fits its width on one line is that line, shaped once: its height is one line and it
// is painted from the line already shaped for its width, not shaped again to be broken into lines. Only
// where the two cannot differ: one paragraph, left to right, placed from the left, with room for the
// widest overhang of the type past the last advance (the line breaker counts it).
bool enUnaLinea(const QString& texto, const QFont& fuente, double avance, double ancho, Qt::Alignment alineacion)
{
    if (alineacion & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify))
        return false;
    for (const QChar c : texto)
        if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    if (texto.isRightToLeft())
        return false;
    const double sobrante = std::max(0.0, -QFontMetricsF(fuente).minRightBearing());
    return avance + sobrante < ancho;
}

// A line that fits its width is shown whole, which is what cutting it would give: the width of its
// shaped line, already measured for its size, answers without shaping it once more to cut it. Only where
// that width is the one the cut compares (no blank at the end, no control or length-variant separator)
// and not within half a pixel of the limit.
bool cabeEntero(const QString& texto, double avance, int ancho)
{
    return !texto.isEmpty() && !texto.back().isSpace() && avance + 0.5 <= ancho && sinControles(texto);
}
} // namespace

// ---- TextoEtiqueta ---------------------------------------------------------------------------------------

TextoEtiqueta::TextoEtiqueta(const QString& texto, const TipoTexto& tipo, TColor color)
    : _texto(texto), _fuente(::fuente(tipo.px, tipo.peso, tipo.espaciado)), _color(color)
{
}

TextoEtiqueta::TextoEtiqueta(const QString& texto, double px, int peso, TColor color)
    : _texto(texto), _fuente(::fuente(px, peso)), _color(color)
{
}

TextoEtiqueta::~TextoEtiqueta() = default;

TextoEtiqueta::Cambio TextoEtiqueta::setTexto(const QString& texto)
{
    if (texto == _texto)
        return Cambio::ninguno;
    // On one line the layouts see only the width the text takes (the minimum is a line's height): a
    // new text of the same width, a figure whose digits change, moves nothing, and asking them again
    // would lay a whole form out for it.
    const QSize antes = _modo != Modo::ajustar ? sizeHint() : QSize();
    _texto = texto;
    olvidarMedidas();
    return !antes.isValid() || sizeHint() != antes ? Cambio::medida : Cambio::aspecto;
}

void TextoEtiqueta::setFuente(double px, int peso, double espaciado)
{
    _fuente = ::fuente(px, peso, espaciado);
    olvidarMedidas();
}

void TextoEtiqueta::setModo(Modo modo)
{
    _modo = modo;
    _sugerido = _minimo = QSize();
    _anchoVisible = -1;
}

void TextoEtiqueta::setMaximoLineas(int lineas)
{
    _maxLineas = std::max(0, lineas);
    _alturas.clear();
    _anchoVisible = -1;
}

QSizePolicy TextoEtiqueta::politica() const
{
    QSizePolicy p(QSizePolicy::Preferred, _modo == Modo::ajustar ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    p.setHeightForWidth(_modo == Modo::ajustar);
    return p;
}

void TextoEtiqueta::olvidarMedidas()
{
    _ancho = -1;
    _linea = -1;
    _sugerido = _minimo = QSize();
    _alturas.clear();
    _anchoVisible = -1;
}

double TextoEtiqueta::anchoTexto() const
{
    if (_ancho < 0)
        _ancho = _pintado.avance(_fuente, _texto);
    return _ancho;
}

int TextoEtiqueta::alturaLinea() const
{
    if (_linea < 0)
        _linea = enPixeles(altoLinea(_fuente));
    return _linea;
}

QString TextoEtiqueta::textoVisible(int ancho) const
{
    const bool cortado = _modo == Modo::ajustar && _maxLineas > 0;
    if (!cortado && _modo != Modo::elidir)
        return _texto;
    if (ancho != _anchoVisible) {
        if (cortado)
            _visible = recortarLineas(_fuente, _texto, std::max(1, ancho), _maxLineas);
        else if (cabeEntero(_texto, anchoTexto(), ancho))
            _visible = _texto;
        else
            _visible = QFontMetricsF(_fuente).elidedText(_texto, Qt::ElideRight, ancho);
        _anchoVisible = ancho;
    }
    return _visible;
}

double TextoEtiqueta::escala(int ancho) const
{
    if (_modo != Modo::encoger)
        return 1.0;
    const double a = anchoTexto();
    return a > ancho && a > 0 ? std::max(0.0, ancho / a) : 1.0;
}

QSize TextoEtiqueta::sizeHint() const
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

QSize TextoEtiqueta::minimumSizeHint() const
{
    if (_modo == Modo::ajustar) {
        if (_minimo.isValid())
            return _minimo;
        // The longest word: a wrapped text can get narrower than that only by cutting it. Every label of
        // the same text, on a screen built again, finds it measured.
        const double palabra = _pintado.palabraMasLarga(_fuente, _texto);
        _minimo = QSize(std::min(int(std::ceil(palabra)), 160), alturaLinea());
        return _minimo;
    }
    return QSize(0, alturaLinea());
}

int TextoEtiqueta::heightForWidth(int ancho) const
{
    if (_modo != Modo::ajustar || _texto.isEmpty())
        return alturaLinea();
    const int w = std::max(1, ancho);
    if (const auto it = _alturas.constFind(w); it != _alturas.constEnd())
        return *it;
    int alto = alturaLinea();
    if (!enUnaLinea(_texto, _fuente, anchoTexto(), w, _alineacion)) {
        double natural = _pintado.alto(_fuente, _texto, w);
        if (_maxLineas > 0)
            natural = std::min(natural, _maxLineas * altoLinea(_fuente));
        alto = std::max(alto, enPixeles(natural));
    }
    // A layout tries a handful of widths; a label resized by hand through many keeps only the latest.
    if (_alturas.size() >= 32)
        _alturas.clear();
    _alturas.insert(w, alto);
    return alto;
}

void TextoEtiqueta::pintar(QPainter& p, const QRectF& r, const TPalette& paleta) const
{
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(_fuente);
    p.setPen(_color.en(paleta, &TPalette::texto));
    switch (_modo) {
    case Modo::ajustar:
        if (!_texto.isEmpty() && enUnaLinea(_texto, _fuente, anchoTexto(), r.width(), _alineacion))
            _pintado.pintarLinea(p, r, _alineacion, _texto);
        else
            _pintado.pintarAjustado(p, r, _alineacion, _maxLineas > 0 ? textoVisible(int(r.width())) : _texto);
        break;
    case Modo::elidir:
        _pintado.pintarLinea(p, r, _alineacion, textoVisible(int(r.width())));
        break;
    case Modo::encoger:
        _pintado.pintarEncogido(p, r, _alineacion, _texto, escala(int(r.width())));
        break;
    }
}

// ---- TEtiqueta -------------------------------------------------------------------------------------------

TEtiqueta::TEtiqueta(const QString& texto, const TipoTexto& tipo, TColor color, QWidget* parent)
    : QWidget(parent), _t(texto, tipo, color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(_t.fuente());
    setSizePolicy(_t.politica());
    repintarConTema(this);
}

TEtiqueta::TEtiqueta(const QString& texto, double px, int peso, TColor color, QWidget* parent)
    : QWidget(parent), _t(texto, px, peso, color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(_t.fuente());
    setSizePolicy(_t.politica());
    repintarConTema(this);
}

void TEtiqueta::setTexto(const QString& texto)
{
    switch (_t.setTexto(texto)) {
    case TextoEtiqueta::Cambio::ninguno:
        return;
    case TextoEtiqueta::Cambio::medida:
        updateGeometry();
        break;
    case TextoEtiqueta::Cambio::aspecto:
        break;
    }
    update();
}

void TEtiqueta::setFuente(double px, int peso, double espaciado)
{
    _t.setFuente(px, peso, espaciado);
    setFont(_t.fuente());
    updateGeometry();
    update();
}

void TEtiqueta::setFuente(const TipoTexto& tipo) { setFuente(tipo.px, tipo.peso, tipo.espaciado); }

void TEtiqueta::setColor(TColor color)
{
    _t.setColor(color);
    update();
}

void TEtiqueta::setModo(Modo modo)
{
    _t.setModo(modo);
    setSizePolicy(_t.politica());
    updateGeometry();
    update();
}

void TEtiqueta::setAlineacion(Qt::Alignment a)
{
    _t.setAlineacion(a);
    update();
}

void TEtiqueta::setMaximoLineas(int lineas)
{
    _t.setMaximoLineas(lineas);
    updateGeometry();
    update();
}

void TEtiqueta::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A word longer than the label runs past its edge. The window's own paint cuts it there, but a
    // render of the window from its widgets (the picture behind a dialog's veil) does not.
    p.setClipRect(rect());
    _t.pintar(p, rect(), t(this));
}
