// Text in the app's line box: one line or wrapped, measured and painted, cut to a number of lines or
// elided; and TextoPintado, the texts shaped once and shared by the views that repaint them.

#include "theme/t_texto_pintado.h"
#include "theme/t_theme.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QString comoLineas(QString texto)
{
    texto.replace(u'\n', QChar::LineSeparator);
    return texto;
}

// Lays `texto` out in lines of at most `ancho`; returns the widest line.
double disponer(QTextLayout& capa, double ancho)
{
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WordWrap);
    capa.setTextOption(opcion);
    capa.setCacheEnabled(true);
    const double alto = altoLinea(capa.font());
    const double ascenso = ascensoLinea(capa.font());
    double mayor = 0;
    double y = 0;
    // beginLayout shapes the whole text again; a text already broken into lines keeps its shaped glyphs,
    // and breaking it at another width only needs its lines dropped.
    if (capa.lineCount() > 0)
        capa.clearLayout();
    else
        capa.beginLayout();
    for (QTextLine l = capa.createLine(); l.isValid(); l = capa.createLine()) {
        l.setLineWidth(ancho);
        // QTextLine puts the baseline at its own (OS/2) ascent below the position given.
        l.setPosition(QPointF(0, y + ascenso - l.ascent()));
        mayor = std::max(mayor, l.naturalTextWidth());
        y += alto;
    }
    capa.endLayout();
    return mayor;
}

} // namespace

namespace {

// Where a line of text starts in its box, as the alignment places it (the top of the line, not its
// baseline). Measuring shapes the text once more than drawing it does: `ancho` is asked only when the
// line is not left-aligned.
template<class Ancho>
QPointF origenLinea(const QRectF& caja, Qt::Alignment alineacion, const QFont& f, Ancho ancho)
{
    double x = caja.left();
    if (alineacion & (Qt::AlignHCenter | Qt::AlignRight)) {
        const double a = ancho();
        if (alineacion & Qt::AlignHCenter)
            x += (caja.width() - a) / 2;
        else
            x += caja.width() - a;
    }
    double y = caja.top();
    if (alineacion & Qt::AlignVCenter)
        y += (caja.height() - altoLinea(f)) / 2;
    else if (alineacion & Qt::AlignBottom)
        y += caja.height() - altoLinea(f);
    return {x, y};
}

} // namespace

namespace {

// Text that a single shaped line lays out whole and left to right, so that the distance between two of
// its cursor positions is the advance of what lies between them: no control or separator character
// (which would break or hide part of the line), nothing written right to left, no character outside the
// basic plane.
bool enUnaLineaPlana(const QString& texto)
{
    if (!sinControles(texto))
        return false;
    for (const QChar c : texto) {
        if (c.isSurrogate())
            return false;
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirPDF:
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return false;
        default:
            break;
        }
    }
    return true;
}

} // namespace

bool sinControles(const QString& texto)
{
    return std::none_of(texto.cbegin(), texto.cend(), [](QChar c) {
        return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f) || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator;
    });
}

struct TextoPintado::Compartida {
    QTextLayout capa;
    double ancho = -1;
    double avance = -1;
    double palabra = -1;
    // How many lines the text takes at the widths it was broken at: a layout asks a wrapped label for
    // its height at several widths, and every label of the same text asks again.
    QHash<double, int> lineas;
    Compartida(const QString& texto, const QFont& f) : capa(texto, f) {}
};

namespace {

// The shaped texts, by text and type, one store for single lines and one for wrapped texts. Used on the UI
// thread only (the labels and painted rows that hold them). Only what no label holds any more is let go,
// once there are many.
class TextosCompartidos {
public:
    using Compartida = TextoPintado::Compartida;

    template<class Hacer>
    std::shared_ptr<Compartida> de(const QString& texto, const QFont& f, Hacer hacer)
    {
        auto& mismos = _porTexto[texto];
        for (const auto& c : mismos)
            if (c->capa.font() == f)
                return c;
        if (++_cuantos > kMuchos)
            podar();
        auto nueva = hacer();
        _porTexto[texto].push_back(nueva);
        return nueva;
    }

private:
    static constexpr int kMuchos = 4096;

    void podar()
    {
        _cuantos = 0;
        for (auto it = _porTexto.begin(); it != _porTexto.end();) {
            std::erase_if(*it, [](const std::shared_ptr<Compartida>& c) { return c.use_count() == 1; });
            _cuantos += int(it->size());
            it = it->empty() ? _porTexto.erase(it) : std::next(it);
        }
    }

    QHash<QString, std::vector<std::shared_ptr<Compartida>>> _porTexto;
    int _cuantos = 0;
};

TextosCompartidos& lineasCompartidas()
{
    static TextosCompartidos t;
    return t;
}

TextosCompartidos& ajustadosCompartidos()
{
    static TextosCompartidos t;
    return t;
}

// `texto` shaped on one line in `f`, from the shared store.
std::shared_ptr<TextoPintado::Compartida> lineaCompartida(const QFont& f, const QString& texto)
{
    return lineasCompartidas().de(texto, f, [&] {
        auto n = std::make_shared<TextoPintado::Compartida>(texto, f);
        n->capa.setCacheEnabled(true);
        n->capa.beginLayout();
        n->capa.createLine().setPosition(QPointF(0, 0));
        n->capa.endLayout();
        return n;
    });
}

} // namespace

void pintarLinea(QPainter& p, const QRectF& caja, Qt::Alignment alineacion, const QString& texto)
{
    if (texto.isEmpty())
        return;
    const QFont f = p.font();
    // A struck-out or underlined line is drawn by the painter itself: a laid-out line puts its stroke a
    // pixel apart.
    if (f.strikeOut() || f.underline() || f.overline()) {
        const QPointF o = origenLinea(caja, alineacion, f, [&] { return QFontMetricsF(f).horizontalAdvance(texto); });
        p.drawText(QPointF(o.x(), o.y() + ascensoLinea(f)), texto);
        return;
    }
    // Painted views draw the same texts at every repaint of their window: each is shaped once, as a
    // label's is.
    const auto c = lineaCompartida(f, texto);
    const QTextLine l = c->capa.lineAt(0);
    const QPointF o = origenLinea(caja, alineacion, f, [&] {
        if (c->avance < 0)
            c->avance = l.horizontalAdvance();
        return c->avance;
    });
    l.draw(&p, QPointF(o.x(), o.y() + ascensoLinea(f) - l.ascent()));
}

double altoAjustado(const QFont& f, const QString& texto, double ancho) { return TextoAjustado(f, texto).alto(ancho); }

TextoAjustado::TextoAjustado(const QFont& f, const QString& texto)
    : _capa(texto.isEmpty() ? nullptr : std::make_unique<QTextLayout>(comoLineas(texto), f)), _linea(altoLinea(f))
{
}

TextoAjustado::~TextoAjustado() = default;

double TextoAjustado::alto(double ancho)
{
    if (!_capa)
        return _linea;
    disponer(*_capa, std::max(1.0, ancho));
    return _capa->lineCount() * _linea;
}

double anchoAjustado(const QFont& f, const QString& texto)
{
    QTextLayout capa(comoLineas(texto), f);
    return disponer(capa, 1e6);
}

namespace {

// Draws the lines of a laid-out text in its box, as the alignment places them.
void dibujarLineas(QPainter& p, const QTextLayout& capa, const QFont& f, const QRectF& caja, Qt::Alignment alineacion)
{
    const double alto = capa.lineCount() * altoLinea(f);
    double y = caja.top();
    if (alineacion & Qt::AlignVCenter)
        y += (caja.height() - alto) / 2;
    else if (alineacion & Qt::AlignBottom)
        y += caja.height() - alto;
    for (int i = 0; i < capa.lineCount(); ++i) {
        QTextLine l = capa.lineAt(i);
        double x = caja.left();
        if (alineacion & Qt::AlignHCenter)
            x += (caja.width() - l.naturalTextWidth()) / 2;
        else if (alineacion & Qt::AlignRight)
            x += caja.width() - l.naturalTextWidth();
        l.draw(&p, QPointF(x, y));
    }
}

} // namespace

void pintarAjustado(QPainter& p, const QRectF& caja, Qt::Alignment alineacion, const QString& texto)
{
    const QFont f = p.font();
    QTextLayout capa(comoLineas(texto), f);
    disponer(capa, std::max(1.0, caja.width()));
    dibujarLineas(p, capa, f, caja, alineacion);
}

QString recortarLineas(const QFont& f, const QString& texto, double ancho, int maxLineas)
{
    if (maxLineas <= 0 || texto.isEmpty())
        return texto;
    const QString lineas = comoLineas(texto);
    QTextLayout capa(lineas, f);
    disponer(capa, std::max(1.0, ancho));
    if (capa.lineCount() <= maxLineas)
        return texto;
    // The lines before the last one stay as they break; the last one takes the rest, elided.
    const int desde = capa.lineAt(maxLineas - 1).textStart();
    QString resto = lineas.mid(desde);
    resto.replace(QChar::LineSeparator, u' ');
    return texto.left(desde) + QFontMetricsF(f).elidedText(resto, Qt::ElideRight, std::max(1.0, ancho));
}

const QString& LineaCortada::cortar(const QFont& f, const QString& t, double a)
{
    if (ancho != a || texto != t || visible.isNull() || fuente != f) {
        texto = t;
        ancho = a;
        fuente = f;
        visible = QFontMetricsF(f).elidedText(t, Qt::ElideRight, a);
    }
    return visible;
}

TextoPintado::TextoPintado() = default;
TextoPintado::~TextoPintado() = default;

QTextLayout& TextoPintado::linea(const QFont& f, const QString& texto)
{
    Capa& c = _linea;
    if (!c.capa || c.texto != texto || c.fuente != f) {
        c.capa = lineaCompartida(f, texto);
        c.texto = texto;
        c.fuente = f;
        ++_disposiciones;
    }
    return c.capa->capa;
}

bool TextoPintado::tomarAjustado(const QFont& f, const QString& texto)
{
    Capa& c = _ajustado;
    if (c.capa && c.texto == texto && c.fuente == f)
        return false;
    c.capa = ajustadosCompartidos().de(texto, f, [&] { return std::make_shared<Compartida>(comoLineas(texto), f); });
    c.texto = texto;
    c.fuente = f;
    return true;
}

QTextLayout& TextoPintado::partir(double ancho, bool otra)
{
    Compartida& c = *_ajustado.capa;
    // A new width only breaks the shaped text into lines again (another holder may have broken it at its
    // own width meanwhile). A text found already broken at this width counts as laid out once here too.
    if (c.ancho != ancho) {
        disponer(c.capa, ancho);
        c.ancho = ancho;
        if (c.lineas.size() >= 64)
            c.lineas.clear();
        c.lineas.insert(ancho, c.capa.lineCount());
        ++_disposiciones;
    } else if (otra) {
        ++_disposiciones;
    }
    return c.capa;
}

QTextLayout& TextoPintado::ajustado(const QFont& f, const QString& texto, double ancho)
{
    const bool otra = tomarAjustado(f, texto);
    return partir(ancho, otra);
}

double TextoPintado::avance(const QFont& f, const QString& texto)
{
    if (texto.isEmpty())
        return 0;
    QTextLayout& capa = linea(f, texto);
    if (_linea.capa->avance < 0)
        _linea.capa->avance = capa.lineAt(0).horizontalAdvance();
    return _linea.capa->avance;
}

double TextoPintado::palabraMasLarga(const QFont& f, const QString& texto)
{
    if (texto.isEmpty())
        return 0;
    QTextLayout& capa = linea(f, texto);
    double& palabra = _linea.capa->palabra;
    if (palabra < 0) {
        palabra = 0;
        // The words are what lies between runs of the ASCII blanks that `\s` matches without Unicode
        // properties (a no-break space joins two words into one, as it does in the line breaker).
        auto blanco = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
        if (enUnaLineaPlana(texto)) {
            // Each word's width is read off the line already shaped for the whole text: the same glyphs
            // and advances shaping the word alone gives, without shaping every word once more.
            const QTextLine l = capa.lineAt(0);
            for (qsizetype i = 0, n = texto.size(); i < n;) {
                while (i < n && blanco(texto[i]))
                    ++i;
                qsizetype j = i;
                while (j < n && !blanco(texto[j]))
                    ++j;
                if (j > i)
                    palabra = std::max(palabra, l.cursorToX(int(j)) - l.cursorToX(int(i)));
                i = j;
            }
        } else {
            const QFontMetricsF fm(f);
            static const QRegularExpression blancos(QStringLiteral("\\s+"));
            for (const QString& p : texto.split(blancos, Qt::SkipEmptyParts))
                palabra = std::max(palabra, fm.horizontalAdvance(p));
        }
    }
    return palabra;
}

double TextoPintado::alto(const QFont& f, const QString& texto, double ancho)
{
    if (texto.isEmpty())
        return altoLinea(f);
    const double a = std::max(1.0, ancho);
    const bool otra = tomarAjustado(f, texto);
    // A width this text was already broken at, here or by another holder, needs no breaking again.
    if (const auto it = _ajustado.capa->lineas.constFind(a); it != _ajustado.capa->lineas.constEnd()) {
        if (otra)
            ++_disposiciones;
        return *it * altoLinea(f);
    }
    return partir(a, otra).lineCount() * altoLinea(f);
}

void TextoPintado::pintarLinea(QPainter& p, const QRectF& caja, Qt::Alignment alineacion, const QString& texto)
{
    if (texto.isEmpty())
        return;
    const QFont f = p.font();
    const QTextLine l = linea(f, texto).lineAt(0);
    const QPointF o = origenLinea(caja, alineacion, f, [&] { return avance(f, texto); });
    // The line draws its baseline at its own ascent below the point: put it where pintarLinea puts it.
    l.draw(&p, QPointF(o.x(), o.y() + ascensoLinea(f) - l.ascent()));
}

void TextoPintado::pintarEncogido(QPainter& p, const QRectF& caja, Qt::Alignment alineacion, const QString& texto,
                                  double escala)
{
    if (escala >= 1.0) {
        pintarLinea(p, caja, alineacion, texto);
        return;
    }
    const double alto = caja.height();
    p.save();
    p.translate(caja.left(), caja.top() + alto / 2);
    p.scale(escala, escala);
    p.translate(0, -alto / 2);
    pintarLinea(p, QRectF(0, 0, caja.width() / escala, alto), alineacion, texto);
    p.restore();
}

void TextoPintado::pintarAjustado(QPainter& p, const QRectF& caja, Qt::Alignment alineacion, const QString& texto)
{
    const QFont f = p.font();
    dibujarLineas(p, ajustado(f, texto, std::max(1.0, caja.width())), f, caja, alineacion);
}
