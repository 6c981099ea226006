// The app's type (its faces and sizes, and the natural line box every text is measured and painted
// in) and the Material icons drawn by name. The shaped texts are in t_theme_texto.cpp, the shadows in
// t_theme_sombras.cpp.

#include "theme/t_theme.h"

#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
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

} // namespace

double ascensoLinea(const QFont& f) { return cajaDe(f).ascenso * pxDe(f); }

double altoLinea(const QFont& f) { return cajaDe(f).alto * pxDe(f); }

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
