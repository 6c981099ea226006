// The app's type, its natural line box, Material icons by name and soft shadows.

#include "theme/t_theme.h"
#include "theme/t_texto_pintado.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QRegularExpression>
#include <QScreen>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

// ---- Type and icons --------------------------------------------------------------------------------------

namespace {

// Sizes are given in logical pixels; fonts take points so that fractional sizes survive.
double puntosPorPixel()
{
    double dpi = 96.0;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = app->primaryScreen())
            dpi = s->logicalDotsPerInchY();
    if (!(dpi > 0.0))
        dpi = 96.0;
    return 72.0 / dpi;
}

} // namespace

QFont fuente(double px, int peso, double espaciado)
{
    QFont f(kFamiliaTexto);
    f.setPointSizeF(std::max(1.0, px) * puntosPorPixel());
    f.setWeight(pesoDeCara(peso));
    if (espaciado != 0.0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, espaciado);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont fuente(const TipoTexto& tipo) { return fuente(tipo.px, tipo.peso, tipo.espaciado); }

QFont::Weight pesoDeCara(int peso)
{
    if (peso < 450)
        return QFont::Normal;
    if (peso <= 500)
        return QFont::Medium;
    if (peso <= 700)
        return QFont::Bold;
    return QFont::Black;
}

namespace {

struct CajaLinea {
    double ascenso; // em
    double alto;    // em
};

// Roboto's hhea values (1900 and 500 of 2048 units), for a font whose tables cannot be read.
constexpr CajaLinea kCajaRoboto{1900.0 / 2048.0, 2400.0 / 2048.0};

CajaLinea cajaDe(const QFont& f)
{
    // A handful of faces, asked for at every line measured and painted: a short list compared in place,
    // with no key text made for each question.
    struct Cara {
        QString familia;
        int peso;
        int estilo;
        CajaLinea caja;
    };
    static std::vector<Cara> cache;
    const QString familia = f.family();
    const int peso = int(f.weight());
    const int estilo = int(f.style());
    for (const Cara& cara : cache)
        if (cara.peso == peso && cara.estilo == estilo && cara.familia == familia)
            return cara.caja;
    CajaLinea c = kCajaRoboto;
    const QRawFont crudo = QRawFont::fromFont(f);
    const QByteArray hhea = crudo.fontTable("hhea");
    const QByteArray head = crudo.fontTable("head");
    if (hhea.size() >= 10 && head.size() >= 20) {
        const auto* h = reinterpret_cast<const uchar*>(hhea.constData());
        const auto* d = reinterpret_cast<const uchar*>(head.constData());
        const double unidades = qFromBigEndian<quint16>(d + 18);
        const double asc = qFromBigEndian<qint16>(h + 4);
        const double desc = -double(qFromBigEndian<qint16>(h + 6));
        const double hueco = qFromBigEndian<qint16>(h + 8);
        if (unidades > 0 && asc > 0 && desc >= 0)
            c = {asc / unidades, (asc + desc + std::max(0.0, hueco)) / unidades};
    }
    cache.push_back({familia, peso, estilo, c});
    return c;
}

double pxDe(const QFont& f)
{
    if (f.pixelSize() > 0)
        return f.pixelSize();
    return f.pointSizeF() / puntosPorPixel();
}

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

double ascensoLinea(const QFont& f) { return cajaDe(f).ascenso * pxDe(f); }

double altoLinea(const QFont& f) { return cajaDe(f).alto * pxDe(f); }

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
    if (ancho != a || texto != t || visible.isNull()) {
        texto = t;
        ancho = a;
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

void TextoPintado::pintarAjustado(QPainter& p, const QRectF& caja, Qt::Alignment alineacion, const QString& texto)
{
    const QFont f = p.font();
    dibujarLineas(p, ajustado(f, texto, std::max(1.0, caja.width())), f, caja, alineacion);
}

QFont fuenteIconos(double px)
{
    QFont f(kFamiliaIconos);
    f.setPointSizeF(std::max(1.0, px) * puntosPorPixel());
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString nombreIcono(const QString& nombre)
{
    for (QLatin1StringView sufijo :
         {QLatin1StringView("_outlined"), QLatin1StringView("_rounded"), QLatin1StringView("_sharp")}) {
        if (nombre.endsWith(sufijo))
            return nombre.left(nombre.size() - sufijo.size());
    }
    return nombre;
}

bool hayIcono(const QString& nombre)
{
    static QHash<QString, bool> cache;
    const QString n = nombreIcono(nombre);
    if (n.isEmpty())
        return false;
    auto it = cache.constFind(n);
    if (it != cache.constEnd())
        return *it;
    QTextLayout capa(n, fuenteIconos(24));
    capa.beginLayout();
    capa.createLine();
    capa.endLayout();
    qsizetype glifos = 0;
    for (const QGlyphRun& run : capa.glyphRuns())
        glifos += run.glyphIndexes().size();
    const bool ok = glifos == 1;
    cache.insert(n, ok);
    return ok;
}

namespace {

// An icon's ligature shaped once, for its name, type size and device resolution: icons are repainted with
// their window far more often than anything about them changes, and shaping a ligature costs many times
// drawing its one glyph.
struct LigaduraIcono {
    QTextLayout capa;
    double alto = 0;    // the line's ascent and descent
    double natural = 0; // its natural width
    double avance = 0;
};

const LigaduraIcono& ligaduraIcono(const QString& nombre, const QFont& f, const QPaintDevice* dispositivo, double px)
{
    static std::map<std::tuple<QString, double, int>, std::unique_ptr<LigaduraIcono>> hechas;
    static const bool limpiar = [] {
        // The shaped lines hold the type's engines: they go with the application, not after it.
        qAddPostRoutine([] { hechas.clear(); });
        return true;
    }();
    Q_UNUSED(limpiar);
    const int dpi = dispositivo ? dispositivo->logicalDpiY() : 0;
    auto& hecha = hechas[std::make_tuple(nombre, px, dpi)];
    if (hecha)
        return *hecha;
    if (hechas.size() > 512) {
        // Fewer than a hundred icons, in a handful of sizes: past this, sizes come from an animation.
        hechas.clear();
        return ligaduraIcono(nombre, f, dispositivo, px);
    }
    hecha = std::make_unique<LigaduraIcono>();
    QTextLayout& capa = hecha->capa;
    capa.setText(nombre);
    capa.setFont(dispositivo ? QFont(f, dispositivo) : f);
    // What QPainter::drawText lays a one-line text out with: left to right, no width limit.
    QTextOption opcion;
    opcion.setTextDirection(Qt::LeftToRight);
    opcion.setAlignment(Qt::AlignLeft);
    capa.setTextOption(opcion);
    capa.setCacheEnabled(true);
    capa.beginLayout();
    QTextLine l = capa.createLine();
    l.setLineWidth(0x01000000);
    l.setPosition(QPointF(0, 0));
    capa.endLayout();
    hecha->alto = l.ascent() + l.descent();
    hecha->natural = l.naturalTextWidth();
    hecha->avance = l.horizontalAdvance();
    return *hecha;
}

} // namespace

void pintarIcono(QPainter& p, const QRectF& caja, const QString& nombre, const QColor& color, double px)
{
    p.save();
    if (hayIcono(nombre) && p.layoutDirection() == Qt::LeftToRight) {
        p.setFont(fuenteIconos(px));
        p.setPen(color);
        // Placed as drawText(caja, Qt::AlignCenter, …) places it, clipped to the box as it is when the
        // line's box does not fit in it.
        const LigaduraIcono& l = ligaduraIcono(nombreIcono(nombre), p.font(), p.device(), px);
        const double arriba = (caja.height() - l.alto) / 2;
        if (!caja.contains(QRectF(caja.x() + (caja.width() - l.natural) / 2, caja.y() + arriba, l.natural, l.alto)))
            p.setClipRect(caja, Qt::IntersectClip);
        l.capa.lineAt(0).draw(&p, QPointF(caja.x() + (caja.width() - l.avance) / 2, caja.y() + arriba));
    } else if (hayIcono(nombre)) {
        p.setFont(fuenteIconos(px));
        p.setPen(color);
        p.drawText(caja, Qt::AlignCenter, nombreIcono(nombre));
    } else {
        // A missing glyph would spell the name out in the icon font; a small ring is less confusing.
        p.setRenderHint(QPainter::Antialiasing);
        QPen pluma(color, std::max(1.0, px / 12.0));
        p.setPen(pluma);
        p.setBrush(Qt::NoBrush);
        const double r = px * 0.3;
        p.drawEllipse(caja.center(), r, r);
    }
    p.restore();
}

QPixmap pixmapIcono(const QString& nombre, const QColor& color, double px, qreal dpr)
{
    const int lado = int(std::ceil(px));
    QPixmap pm(QSize(lado, lado) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    pintarIcono(p, QRectF(0, 0, lado, lado), nombre, color, px);
    return pm;
}

QIcon icono(const QString& nombre, const QColor& color, double px)
{
    // A form of a hundred lines asks for the same few icons two hundred times; a theme step asks for
    // them again in its new colours.
    static std::map<std::tuple<QString, quint64, double>, QIcon> hechos;
    static const bool limpiar = [] {
        // Pictures go with the application, not after it.
        qAddPostRoutine([] { hechos.clear(); });
        return true;
    }();
    Q_UNUSED(limpiar);
    const auto clave = std::make_tuple(nombre, quint64(color.rgba64()), px);
    if (const auto it = hechos.find(clave); it != hechos.end())
        return it->second;
    QIcon ic;
    ic.addPixmap(pixmapIcono(nombre, color, px, 1.0));
    ic.addPixmap(pixmapIcono(nombre, color, px, 2.0));
    if (hechos.size() >= 1024)
        hechos.clear();
    hechos.emplace(clave, ic);
    return ic;
}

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
