/*
 * Turns figures and names into small painted labels. Free functions choose the text, icon and
 * colour pair; the widgets measure themselves from the same font and paddings that the painting
 * uses, so the two sides must change together. The pairs name palette members and are resolved
 * while painting, so a theme change needs only a repaint. Setters that can change the width also
 * call updateGeometry, because the size policy is fixed and the size comes from the hint.
 */
#include "widgets/ui_insignias.h"

#include "data/formato.h"
#include "widgets/columna_tarjetas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <iterator>

// ---- Decisions -------------------------------------------------------------------------------------------

namespace {

// NaN and the infinities become 0, so that rounding and formatting get an ordinary number.
double finito(double x) { return std::isfinite(x) ? x : 0.0; }

// indiceColorIniciales picks from this table by hash modulo its size, so adding, removing or
// moving a pair changes the colours that names already have.
constexpr TPar kParesIniciales[] = {
    {&TPalette::acento, &TPalette::acentoSuave}, {&TPalette::exito, &TPalette::exitoSuave},
    {&TPalette::aviso, &TPalette::avisoSuave},   {&TPalette::peligro, &TPalette::peligroSuave},
    {&TPalette::info, &TPalette::infoSuave},
};

// The first letter or digit of `palabra`, with the marks that go with it (a decomposed "Ñ"); empty when
// it has none (a quote, a dash): a name in quotes still gives its letters.
QString primeraLetra(const QString& palabra)
{
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, palabra);
    qsizetype desde = 0;
    while (desde < palabra.size()) {
        // toNextBoundary returns -1 when no boundary is left; the fallback then moves on one unit,
        // so the loop is sure to end.
        qsizetype fin = f.toNextBoundary();
        if (fin <= desde)
            fin = desde + 1;
        const QChar a = palabra.at(desde);
        // A letter outside the basic plane takes two UTF-16 units, and half of the pair would not
        // count as a letter.
        const char32_t c = a.isHighSurrogate() && desde + 1 < palabra.size()
                             ? QChar::surrogateToUcs4(a, palabra.at(desde + 1))
                             : char32_t(a.unicode());
        if (QChar::isLetterOrNumber(c))
            return palabra.mid(desde, fin - desde);
        desde = fin;
    }
    return {};
}

} // namespace

// A delta of -3.4 gives the text for 3, the south_east arrow and the peligro pair: the text uses
// the absolute value, so the arrow and colour carry the sign. Zero and non-finite values count as
// a rise.
AspectoDelta aspectoDelta(double delta)
{
    const double d = finito(delta);
    const bool sube = d >= 0;
    return AspectoDelta{
        sube,
        textoPorcentaje(std::abs(d)),
        sube ? TPar{&TPalette::exito, &TPalette::exitoSuave} : TPar{&TPalette::peligro, &TPalette::peligroSuave},
        sube ? QStringLiteral("north_east") : QStringLiteral("south_east"),
    };
}

// Each limit belongs to the band above it: 11.9 is peligro, 12 is aviso, 25 is exito. The
// unrounded value decides, so 11.6 is written as 12 and still gets the peligro pair.
TPar colorMargen(double porcentaje)
{
    // A margin that cannot be computed shows as the worst case rather than as healthy.
    if (!std::isfinite(porcentaje) || porcentaje < 12)
        return {&TPalette::peligro, &TPalette::peligroSuave};
    if (porcentaje < 25)
        return {&TPalette::aviso, &TPalette::avisoSuave};
    return {&TPalette::exito, &TPalette::exitoSuave};
}

QString textoPorcentaje(double porcentaje) { return fmtNum(std::round(finito(porcentaje))) + u'%'; }

// Takes the first letter of the first two words that have one: "(Ana) - del Mar" skips the dash
// and gives AD. An empty or blank name gives an empty string.
QString letrasIniciales(const QString& nombre)
{
    static const QRegularExpression blancos(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList palabras = nombre.trimmed().split(blancos, Qt::SkipEmptyParts);
    QString r;
    // Counted apart from the length of r, because one letter can take several units or grow in
    // upper case, as ß becomes SS.
    int letras = 0;
    for (qsizetype i = 0; i < palabras.size() && letras < 2; ++i) {
        const QString l = primeraLetra(palabras.at(i));
        if (l.isEmpty())
            continue;
        r += l.toUpper();
        ++letras;
    }
    // A name of signs only still shows something.
    if (r.isEmpty() && !palabras.isEmpty())
        return QStringLiteral("?");
    return r;
}

int indiceColorIniciales(const QString& nombre)
{
    // FNV-1a over the UTF-16 text: the same name gets the same colour on every screen and every run.
    quint32 h = 2166136261u;
    for (QChar c : nombre) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    // The modulo is taken while h is unsigned; cast first, a large hash could turn negative and
    // index outside the table. An empty name keeps the start value, and 2166136261 % 5 = 1 gives
    // the exito pair.
    return int(h % std::size(kParesIniciales));
}

TPar colorIniciales(const QString& nombre) { return kParesIniciales[indiceColorIniciales(nombre)]; }

// ---- DeltaBadge ------------------------------------------------------------------------------------------

namespace {

QFont fuenteInsignia() { return fuente(rampa::insignia); }

} // namespace

DeltaBadge::DeltaBadge(double delta, QWidget* parent) : QWidget(parent), _delta(delta)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repintarConTema(this);
}

void DeltaBadge::setDelta(double delta)
{
    _delta = delta;
    updateGeometry();
    update();
}

QSize DeltaBadge::sizeHint() const
{
    using namespace metrica;
    const QFont f = fuenteInsignia();
    const double ancho = rellenoInsigniaH + iconoInsignia + insigniaIconoTexto
                       + QFontMetricsF(f).horizontalAdvance(aspecto().texto) + rellenoInsigniaH;
    const double alto = rellenoInsigniaV + std::max(iconoInsignia, altoLinea(f)) + rellenoInsigniaV;
    // Rounding the width up keeps a fractional text advance from being cut.
    return QSize(int(std::ceil(ancho)), enPixeles(alto));
}

void DeltaBadge::paintEvent(QPaintEvent*)
{
    using namespace metrica;
    const TPalette& p = t(this);
    const AspectoDelta a = aspecto();
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // Half the height is the largest useful radius: it makes the ends semicircles.
    const double radio = std::min(radioInsignia, r.height() / 2);
    g.setPen(Qt::NoPen);
    g.setBrush(p.*a.colores.suave);
    g.drawRoundedRect(r, radio, radio);
    const QColor fuerte = p.*a.colores.fuerte;
    pintarIcono(g, QRectF(rellenoInsigniaH, (r.height() - iconoInsignia) / 2, iconoInsignia, iconoInsignia), a.icono,
                fuerte, iconoInsignia);
    g.setFont(fuenteInsignia());
    g.setPen(fuerte);
    const double x = rellenoInsigniaH + iconoInsignia + insigniaIconoTexto;
    pintarLinea(g, QRectF(x, 0, r.width() - x - rellenoInsigniaH, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                a.texto);
}

// ---- Pill ------------------------------------------------------------------------------------------------

QSize DibujoPildora::medida() const
{
    using namespace metrica;
    const QFont f = fuenteInsignia();
    // Without punto neither the dot nor its gap is counted; pintar moves x on by the same two
    // measures.
    const double ancho = rellenoPillH + (punto ? pillPunto + pillHuecoPunto : 0)
                       + QFontMetricsF(f).horizontalAdvance(texto) + rellenoPillH;
    return QSize(int(std::ceil(ancho)), enPixeles(rellenoPillV + altoLinea(f) + rellenoPillV));
}

void DibujoPildora::pintar(QPainter& g, const QRectF& r, const TPalette& p) const
{
    using namespace metrica;
    g.setRenderHint(QPainter::Antialiasing);
    const double radio = std::min(radioInsignia, r.height() / 2);
    g.setPen(Qt::NoPen);
    g.setBrush(fondo.en(p, &TPalette::fondo));
    g.drawRoundedRect(r, radio, radio);
    const QColor c = color.en(p, &TPalette::texto);
    double x = rellenoPillH;
    if (punto) {
        g.setBrush(c);
        g.drawEllipse(QPointF(x + pillPunto / 2.0, r.center().y()), pillPunto / 2.0, pillPunto / 2.0);
        x += pillPunto + pillHuecoPunto;
    }
    g.setFont(fuenteInsignia());
    g.setPen(c);
    pintarLinea(g, QRectF(x, 0, r.width() - x - rellenoPillH + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, texto);
}

Pill::Pill(const QString& texto, TColor color, TColor fondo, bool punto, QWidget* parent)
    : QWidget(parent), _d{texto, color, fondo, punto}
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repintarConTema(this);
}

void Pill::setTexto(const QString& texto)
{
    // An equal text returns early and spares a layout pass.
    if (texto == _d.texto)
        return;
    _d.texto = texto;
    updateGeometry();
    update();
}

void Pill::setColores(TColor color, TColor fondo)
{
    _d.color = color;
    _d.fondo = fondo;
    // Colours do not affect the size, so a repaint is enough.
    update();
}

void Pill::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    _d.pintar(g, rect(), t(this));
}

// Text and colours are worked out once, from the value given here; a non-finite one reads as zero
// in the peligro pair.
MargenPill::MargenPill(double porcentaje, QWidget* parent)
    : Pill(textoPorcentaje(porcentaje), colorMargen(porcentaje).fuerte, colorMargen(porcentaje).suave, false, parent)
{
}

// ---- Initials --------------------------------------------------------------------------------------------

Initials::Initials(const QString& nombre, double lado, QWidget* parent) : QWidget(parent), _nombre(nombre), _lado(lado)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repintarConTema(this);
}

void Initials::setNombre(const QString& nombre)
{
    _nombre = nombre;
    // The size depends on _lado and not on the name, so the geometry stays as it is.
    update();
}

QSize Initials::sizeHint() const
{
    const int l = int(std::ceil(_lado));
    return {l, l};
}

// The square keeps its exact side when the widget is rounded up: a lado of 35.5 in a 36-pixel
// widget leaves 0.25 on each side.
void pintarInicialesCentradas(QPainter& g, const QRectF& area, const QString& nombre, double lado,
                              const TPalette& paleta)
{
    g.setRenderHint(QPainter::Antialiasing);
    QRectF caja(0, 0, lado, lado);
    caja.moveCenter(area.center());
    pintarIniciales(g, caja, nombre, paleta);
}

void Initials::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    pintarInicialesCentradas(g, QRectF(rect()), _nombre, _lado, t(this));
}
