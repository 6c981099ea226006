/*
 * Gives the app its look: the two palettes, the switch between them, fonts and icons, shadows, and
 * the style that dresses Qt's stock widgets. `TemaOscuro::fijar` is where a theme change starts,
 * and it sends two signals. `cambio` goes out once per switch and makes `aplicarTema` rebuild the
 * Qt palette and the style sheet; `paletaCambio` goes out at each step of the fade and repaints
 * the widgets registered with `repintarConTema`. `instalarTema` sets all this up and needs the
 * QApplication to exist.
 */
#include "theme/t_theme.h"

#include "nucleo/recursos.h"

#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

// ---- Palettes --------------------------------------------------------------------------------------------

namespace {

QColor hex(const char* c) { return QColor(QString::fromLatin1(c)); }

TPalette hacerClaro()
{
    TPalette p;
    p.texto = hex("#2A262B");
    p.textoSuave = hex("#7A7379");
    p.borde = hex("#E8DFDF");
    p.superficie = hex("#FFFFFF");
    p.fondo = hex("#F7F0F0");
    p.barra = hex("#484349");
    p.barraTexto = hex("#F7F0F0");
    p.barraSuave = hex("#B3ABB1");
    p.acento = hex("#0B97A9");
    p.acentoSuave = hex("#DDF9FC");
    p.exito = hex("#13A47A");
    p.exitoSuave = hex("#DDF4EA");
    p.aviso = hex("#DB7B1A");
    p.avisoSuave = hex("#FBEBD9");
    p.peligro = hex("#DB4B62");
    p.peligroSuave = hex("#FAE1E4");
    p.info = hex("#4F7BD9");
    p.infoSuave = hex("#E2E9FA");
    p.resalte = hex("#8AF3FF");
    p.sobreResalte = hex("#2A262B");
    return p;
}

// Here accent and highlight are the same colour, #8AF3FF, while the light palette keeps them apart
// (#0B97A9 and #8AF3FF). Using one for the other therefore looks right in the dark theme and wrong
// in the light one.
TPalette hacerOscuro()
{
    TPalette p;
    p.texto = hex("#F7F0F0");
    p.textoSuave = hex("#A9A1A7");
    p.borde = hex("#3C373D");
    p.superficie = hex("#2D292E");
    p.fondo = hex("#211E22");
    p.barra = hex("#19171A");
    p.barraTexto = hex("#F7F0F0");
    p.barraSuave = hex("#8E878C");
    p.acento = hex("#8AF3FF");
    p.acentoSuave = hex("#1D3D42");
    p.exito = hex("#4FD8A8");
    p.exitoSuave = hex("#173329");
    p.aviso = hex("#FFAE5C");
    p.avisoSuave = hex("#3A2A18");
    p.peligro = hex("#FF8597");
    p.peligroSuave = hex("#3D2025");
    p.info = hex("#8DAEFF");
    p.infoSuave = hex("#1F2A44");
    p.resalte = hex("#8AF3FF");
    p.sobreResalte = hex("#1E1B1F");
    return p;
}

// The roles `TPalette::lerp` walks through. A role left out would keep its default, an invalid
// colour, in each blended palette, and so show wrong only while a fade runs.
constexpr TRol kRoles[] = {
    &TPalette::texto,   &TPalette::textoSuave,  &TPalette::borde,      &TPalette::superficie,
    &TPalette::fondo,   &TPalette::barra,       &TPalette::barraTexto, &TPalette::barraSuave,
    &TPalette::acento,  &TPalette::acentoSuave, &TPalette::exito,      &TPalette::exitoSuave,
    &TPalette::aviso,   &TPalette::avisoSuave,  &TPalette::peligro,    &TPalette::peligroSuave,
    &TPalette::info,    &TPalette::infoSuave,   &TPalette::resalte,    &TPalette::sobreResalte,
};
// Counts the table's entries, not the palette's fields: a new role needs both its row above and a
// higher number here.
static_assert(std::size(kRoles) == 20);

} // namespace

// Built on first use and kept until the program ends, so the reference stays valid and may be
// held. The same goes for `oscuro`.
const TPalette& TPalette::claro()
{
    static const TPalette p = hacerClaro();
    return p;
}

const TPalette& TPalette::oscuro()
{
    static const TPalette p = hacerOscuro();
    return p;
}

// Blends channel by channel, alpha included: 0 gives `a`, 1 gives `b`. Values outside that range
// are clamped, but NaN and both infinities count as 0, because clamp would let NaN through and
// rounding it has no defined result.
QColor mezclarColor(const QColor& a, const QColor& b, double f)
{
    if (!std::isfinite(f))
        f = 0.0;
    f = std::clamp(f, 0.0, 1.0);
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    // Eight-bit channels, rounded: the blends are compared with the palette's own constants.
    auto canal = [f](int u, int v) { return int(std::lround(u + (v - u) * f)); };
    return QColor(canal(x.red(), y.red()), canal(x.green(), y.green()), canal(x.blue(), y.blue()),
                  canal(x.alpha(), y.alpha()));
}

TPalette TPalette::lerp(const TPalette& otro, double f) const
{
    TPalette r;
    for (TRol rol : kRoles)
        r.*rol = mezclarColor(this->*rol, otro.*rol, f);
    return r;
}

// Static and independent of the theme: it runs from #484349 to the same colour 35 % nearer to
// black, which is #2F2C2F (72 becomes 46.8, rounded to 47).
QLinearGradient TPalette::brand()
{
    const QColor base = hex("#484349");
    QLinearGradient g(0.0, 0.0, 1.0, 1.0);
    // In ObjectMode the points 0 and 1 are corners of the shape being painted, so one gradient
    // fits a box of whatever size, from top left to bottom right.
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0.0, base);
    g.setColorAt(1.0, mezclarColor(base, QColor(0, 0, 0), 0.35));
    return g;
}

QLinearGradient TPalette::aquaGradient() const
{
    QLinearGradient g(0.0, 0.0, 1.0, 1.0);
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0.0, resalte);
    // With the highlight at #8AF3FF the far end comes out as #61E3F2: red goes from 138 down 55 %
    // of the way to 63, to 96.75, rounded to 97.
    g.setColorAt(1.0, mezclarColor(resalte, hex("#3FD6E8"), 0.55));
    return g;
}

// ---- The switch ------------------------------------------------------------------------------------------

TemaOscuro::TemaOscuro(QObject* parent)
    : QObject(parent), _desde(TPalette::claro()), _actual(TPalette::claro())
{
}

TemaOscuro::~TemaOscuro() = default;

TemaOscuro& TemaOscuro::i()
{
    // Owned by the application object so that its animation dies before Qt's timers do; made again if a
    // test builds a second application.
    static QPointer<TemaOscuro> instancia;
    if (!instancia)
        instancia = new TemaOscuro(QCoreApplication::instance());
    return *instancia;
}

// Switches the theme, at once or with a fade. Asking for the theme already chosen does nothing,
// even halfway through its fade. A switch back in mid-fade starts from the colours then on screen,
// so nothing jumps.
void TemaOscuro::fijar(bool oscuro)
{
    if (oscuro == _oscuro)
        return;
    _oscuro = oscuro;
    const TPalette& destino = TPalette::de(oscuro);
    // Stopping early leaves `_actual` at the last blend shown, which becomes the new starting
    // point below.
    if (_animacion)
        _animacion->stop();
    // Without an application there is no event loop to drive an animation, so the target is set
    // directly. Both signals still go out, as listeners may follow just one of them.
    if (duracionMs <= 0 || !QCoreApplication::instance()) {
        _actual = destino;
        Q_EMIT cambio();
        Q_EMIT paletaCambio();
        return;
    }
    // Made once and reused. Its handlers read `_desde` and `_oscuro` at each step instead of
    // capturing them, so they serve later switches in either direction.
    if (!_animacion) {
        _animacion = new QVariantAnimation(this);
        _animacion->setStartValue(0.0);
        _animacion->setEndValue(1.0);
        connect(_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _actual = _desde.lerp(TPalette::de(_oscuro), v.toDouble());
            Q_EMIT paletaCambio();
        });
        connect(_animacion, &QVariantAnimation::finished, this, [this] {
            _actual = TPalette::de(_oscuro);
            Q_EMIT paletaCambio();
        });
    }
    _desde = _actual;
    _animacion->setDuration(duracionMs);
    // Sent before the fade begins: stock widgets take the new style sheet straight away, while the
    // widgets that paint themselves follow step by step.
    Q_EMIT cambio();
    _animacion->start();
}

// ---- Context ---------------------------------------------------------------------------------------------

const TPalette& t(const QWidget*)
{
    // The widget is not consulted: one palette serves the whole application.
    return TemaOscuro::i().paleta();
}

bool esCompacto(double anchoVentana)
{
    // Strictly below: a window exactly `kAnchoCompacto` wide is not compact.
    return anchoVentana < kAnchoCompacto;
}

bool compacto(const QWidget* w)
{
    if (!w)
        return false;
    // `window()` is the widget itself while it has no parent window, so before it is placed its
    // own width decides.
    return esCompacto(w->window()->width());
}

namespace {

class ObservadorCompacto : public QObject {
public:
    // Watches a widget and the window it sits in, and calls `f` when the compact state flips. The
    // state at creation is only recorded, so the caller has to lay itself out for that one. As a
    // child of `w` it is destroyed with it.
    ObservadorCompacto(QWidget* w, std::function<void(bool)> f)
        : QObject(w), _w(w), _f(std::move(f)), _ultimo(compacto(w))
    {
        w->installEventFilter(this);
        seguirVentana();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ParentChange:
        case QEvent::Show:
            // A ParentChange reaches the widget that was moved, not those inside it. If an
            // ancestor of `_w` goes to another window, the Show that follows is what brings the
            // filter to the new one.
            if (o == _w)
                seguirVentana();
            revisar();
            break;
        case QEvent::Resize:
            revisar();
            break;
        default:
            break;
        }
        // The events are only observed; true would keep them from the widgets.
        return false;
    }

private:
    void seguirVentana()
    {
        QWidget* v = _w->window();
        if (v == _ventana)
            return;
        // The filter on `_w` itself has to stay, or its own ParentChange and Show would no longer
        // arrive. It is therefore neither removed nor installed again when `_w` is its own window.
        // The QPointer covers an old window destroyed in the meantime.
        if (_ventana && _ventana != _w)
            _ventana->removeEventFilter(this);
        _ventana = v;
        if (v != _w)
            v->installEventFilter(this);
    }

    void revisar()
    {
        const bool ahora = compacto(_w);
        if (ahora == _ultimo)
            return;
        // Stored before the call, so that a callback whose new layout causes another resize does
        // not get called again for the same state.
        _ultimo = ahora;
        _f(ahora);
    }

    QWidget* _w;
    QPointer<QWidget> _ventana;
    std::function<void(bool)> _f;
    bool _ultimo;
};

} // namespace

void alCambiarCompacto(QWidget* w, std::function<void(bool)> f)
{
    // No one keeps the pointer: the observer's parent is `w`, which deletes it.
    new ObservadorCompacto(w, std::move(f));
}

void repintarConTema(QWidget* w)
{
    // With `w` as the context the connection ends when the widget is destroyed, so the lambda
    // cannot run on a dead pointer.
    QObject::connect(&TemaOscuro::i(), &TemaOscuro::paletaCambio, w, [w] { w->update(); });
}

// ---- Type and icons --------------------------------------------------------------------------------------

namespace {

// Sizes are given in logical pixels; fonts take points so that fractional sizes survive.
double puntosPorPixel()
{
    // Used when there is no GUI application or no screen. At 96 dpi a pixel is 72 / 96 = 0.75
    // points, so 14 px becomes 10.5 points.
    double dpi = 96.0;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = app->primaryScreen())
            dpi = s->logicalDotsPerInchY();
    // Written as a negation so that NaN is caught along with zero and negative values.
    if (!(dpi > 0.0))
        dpi = 96.0;
    return 72.0 / dpi;
}

} // namespace

QFont fuente(double px, int peso, double espaciado)
{
    QFont f(kFamiliaTexto);
    // At least one pixel, since Qt rejects a point size of zero or less.
    f.setPointSizeF(std::max(1.0, px) * puntosPorPixel());
    f.setWeight(QFont::Weight(std::clamp(peso, 100, 900)));
    if (espaciado != 0.0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, espaciado);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont fuenteIconos(double px)
{
    QFont f(kFamiliaIconos);
    f.setPointSizeF(std::max(1.0, px) * puntosPorPixel());
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Drops one style suffix, as the icon font knows the plain name: "home_outlined" becomes "home". A
// name without one of the three comes back unchanged.
QString nombreIcono(const QString& nombre)
{
    for (QLatin1StringView sufijo : {QLatin1StringView("_outlined"), QLatin1StringView("_rounded"),
                                     QLatin1StringView("_sharp")}) {
        if (nombre.endsWith(sufijo))
            return nombre.left(nombre.size() - sufijo.size());
    }
    return nombre;
}

// The icon font draws an icon by turning its whole name into one glyph. The name is shaped and its
// glyphs counted: one means the icon exists, while an unknown name falls apart into several. The
// size does not matter to the count.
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
    // Kept for the life of the process, misses too. The fonts have to be registered before the
    // first question, as `instalarTema` does, or a "no" would stick.
    cache.insert(n, ok);
    return ok;
}

void pintarIcono(QPainter& p, const QRectF& caja, const QString& nombre, const QColor& color, double px)
{
    p.save();
    if (hayIcono(nombre)) {
        p.setFont(fuenteIconos(px));
        p.setPen(color);
        p.drawText(caja, Qt::AlignCenter, nombreIcono(nombre));
    } else {
        // A missing glyph would spell the name out in the icon font; a small ring is less confusing.
        p.setRenderHint(QPainter::Antialiasing);
        // The ring scales with the icon: at 24 px its line is 2 px wide and its radius 7.2. Below
        // 12 px the line stays at 1.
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
    // Rounded up so that a fractional size is not cut: 20.5 px gives a side of 21, or 42 device
    // pixels at a ratio of 2.
    const int lado = int(std::ceil(px));
    QPixmap pm(QSize(lado, lado) * dpr);
    // Set before the painter is opened, so that `pintarIcono` draws in logical pixels at either
    // ratio. The fill is needed because a new pixmap holds undefined contents.
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    pintarIcono(p, QRectF(0, 0, lado, lado), nombre, color, px);
    return pm;
}

// Holds the icon at normal and double density, from which Qt picks for the screen. The colour is
// baked in, so an icon has to be made again after a theme change.
QIcon icono(const QString& nombre, const QColor& color, double px)
{
    QIcon ic;
    ic.addPixmap(pixmapIcono(nombre, color, px, 1.0));
    ic.addPixmap(pixmapIcono(nombre, color, px, 2.0));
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
    // A copy of the row or column being worked on. The averages need the values from before the
    // pass, while the pass writes over them in the image.
    std::vector<int> linea(std::max(w, h));
    auto pasada = [&](bool horizontal) {
        const int n = horizontal ? w : h;
        const int m = horizontal ? h : w;
        for (int j = 0; j < m; ++j) {
            auto px = [&](int i) -> uchar& {
                return horizontal ? mascara.scanLine(j)[i] : mascara.scanLine(i)[j];
            };
            for (int i = 0; i < n; ++i)
                linea[i] = px(i);
            // The sum over the window centred on the first pixel. Positions outside the image
            // count as zero, so the blur fades out towards the edges.
            int suma = 0;
            for (int i = -radio; i <= radio; ++i)
                suma += (i >= 0 && i < n) ? linea[i] : 0;
            for (int i = 0; i < n; ++i) {
                px(i) = uchar(suma / (2 * radio + 1));
                // Moves the window on by one instead of adding it up afresh, so the cost does not
                // grow with the radius. With a radius of 2, going from pixel 3 to 4 drops value 1
                // and takes in value 6.
                const int sale = i - radio;
                const int entra = i + radio + 1;
                if (sale >= 0)
                    suma -= linea[sale];
                if (entra < n)
                    suma += linea[entra];
            }
        }
    };
    // Each round blurs along the rows and then the columns, which together spread the mask in both
    // directions.
    for (int k = 0; k < 3; ++k) {
        pasada(true);
        pasada(false);
    }
}

} // namespace

// Paints a blurred rounded rectangle below `forma`, moved down by `dy`. The shape is drawn as a
// mask, blurred, tinted with `color` and placed on `p`; the shape itself is left for the caller to
// paint on top.
void pintarSombra(QPainter& p, const QRectF& forma, double radio, const QColor& color, double dy, double difuminado)
{
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Room for the blur to run out. With a blur of 12 the margin is 19, while three passes of
    // radius 4 reach 12, so the shadow is not cut off at the image's edge.
    const double margen = difuminado * 1.5 + 1.0;
    const QRectF zona = forma.adjusted(-margen, -margen + dy, margen, margen + dy);
    const QSize tam = (zona.size() * dpr).toSize();
    if (tam.isEmpty())
        return;
    QImage mascara(tam, QImage::Format_Alpha8);
    mascara.fill(0);
    {
        // The block ends this painter before `difuminar` writes to the image's bytes directly.
        QPainter m(&mascara);
        m.setRenderHint(QPainter::Antialiasing);
        m.scale(dpr, dpr);
        m.setPen(Qt::NoPen);
        m.setBrush(Qt::black);
        m.drawRoundedRect(QRectF(margen, margen, forma.width(), forma.height()), radio, radio);
    }
    // In device pixels: at a ratio of 2 a blur of 12 gives a radius of 8, whose three passes reach
    // 24 device pixels, again 12 logical ones.
    difuminar(mascara, int(std::lround(difuminado * dpr / 3.0)));
    QImage sombra(tam, QImage::Format_ARGB32_Premultiplied);
    sombra.fill(Qt::transparent);
    {
        QPainter s(&sombra);
        s.fillRect(sombra.rect(), color);
        // Keeps the flat colour in proportion to the mask's alpha. The colour's own alpha is
        // multiplied in, so a translucent `color` gives a lighter shadow.
        s.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        s.drawImage(0, 0, mascara);
    }
    // Set after the tinting, which works in device pixels; from here on the image counts in
    // logical ones and lands at the size of `zona`.
    sombra.setDevicePixelRatio(dpr);
    p.drawImage(zona.topLeft(), sombra);
}

// ---- Stock widgets ---------------------------------------------------------------------------------------

QString hojaDeEstilo(const TPalette& p, const QString& carpetaImagenes)
{
    // HexRgb leaves the alpha out, so the sheet's colours are opaque. That is why the hover and
    // pressed shades below are mixed beforehand instead of laid over as translucent layers.
    auto c = [](const QColor& x) { return x.name(QColor::HexRgb); };
    const QString texto = c(p.texto), suave = c(p.textoSuave), borde = c(p.borde), sup = c(p.superficie),
                  fondo = c(p.fondo), acento = c(p.acento), resalte = c(p.resalte), sobre = c(p.sobreResalte);
    // In the light theme 8 % of #2A262B over #8AF3FF gives #82E3EE.
    const QString llenoEncima = c(mezclarColor(p.resalte, p.sobreResalte, 0.08));
    const QString llenoPulsado = c(mezclarColor(p.resalte, p.sobreResalte, 0.16));
    const QString contornoEncima = c(mezclarColor(p.superficie, p.texto, 0.05));
    const QString contornoPulsado = c(mezclarColor(p.superficie, p.texto, 0.10));
    const QString textoEncima = c(mezclarColor(p.superficie, p.acento, 0.10));
    const QString textoPulsado = c(mezclarColor(p.superficie, p.acento, 0.18));
    const QString seleccion = c(mezclarColor(p.superficie, p.acento, 0.28));

    QString s;
    // Focus widens the border from 1 to 2 px and takes that pixel off the padding (1 + 13 = 2 +
    // 12, and 1 + 6 = 2 + 5 for multi-line text), so the text does not move. Change one and the
    // other has to follow.
    s += QStringLiteral(R"(
QLineEdit, QTextEdit, QPlainTextEdit, QAbstractSpinBox, QComboBox {
    background: %1; color: %2; border: 1px solid %3; border-radius: 14px; padding: 13px 13px;
    min-height: 20px; selection-background-color: %4; selection-color: %2;
}
QTextEdit, QPlainTextEdit { padding: 6px 8px; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus {
    border: 2px solid %5; padding: 12px 12px;
}
QTextEdit:focus, QPlainTextEdit:focus { padding: 5px 7px; }
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled {
    color: %6;
}
QLineEdit[buscador="true"] { background: %7; }
QComboBox QAbstractItemView {
    background: %7; color: %2; border: 1px solid %3; padding: 4px; outline: 0;
    selection-background-color: %4; selection-color: %2;
}
)")
             .arg(fondo, texto, borde, seleccion, acento, suave, sup);

    // The `tipo` property picks the variant. Qt evaluates such selectors when it polishes a
    // widget, so the property has to be set before that or the widget polished again.
    s += QStringLiteral(R"(
QPushButton {
    background: transparent; color: %1; border: 1px solid %2; border-radius: 14px;
    padding: 13px 15px; font-weight: 600; min-height: 20px;
}
QPushButton:hover { background: %3; }
QPushButton:pressed { background: %4; }
QPushButton:disabled { color: %5; }
QPushButton[tipo="lleno"] { background: %6; color: %7; border: 1px solid %6; padding: 13px 17px; }
QPushButton[tipo="lleno"]:hover { background: %8; border-color: %8; }
QPushButton[tipo="lleno"]:pressed { background: %9; border-color: %9; }
QPushButton[tipo="lleno"]:disabled { background: %2; border-color: %2; color: %5; }
)")
             .arg(texto, borde, contornoEncima, contornoPulsado, suave, resalte, sobre, llenoEncima, llenoPulsado);

    // The chip's radius of 17 is half its least height: 18 of content, 7 + 7 of padding and 1 + 1
    // of border make 34, which gives round ends. `%10` is a marker of its own, not `%1` and a
    // zero; the first `arg` call leaves it for the second.
    s += QStringLiteral(R"(
QPushButton[tipo="texto"] { background: transparent; color: %1; border: 1px solid transparent; padding: 13px 14px; }
QPushButton[tipo="texto"]:hover { background: %2; }
QPushButton[tipo="texto"]:pressed { background: %3; }
QPushButton[tipo="texto"]:disabled { color: %4; }
QPushButton[tipo="chip"] {
    background: %8; color: %5; border: 1px solid %9; border-radius: 17px; padding: 7px 14px;
    font-size: 13px; font-weight: 500; min-height: 18px;
}
QPushButton[tipo="chip"]:hover { background: %6; }
QPushButton[tipo="chip"]:checked { background: %10; border-color: %10; }
QToolButton { background: transparent; color: %5; border: none; border-radius: 10px; padding: 6px; }
QToolButton:hover { background: %6; }
QToolButton:pressed { background: %7; }
QCheckBox, QRadioButton { color: %5; spacing: 10px; }
QCheckBox:disabled, QRadioButton:disabled { color: %4; }
)")
             .arg(acento, textoEncima, textoPulsado, suave, texto, contornoEncima, contornoPulsado, sup, borde)
             .arg(c(p.acentoSuave));

    // A scroll area's content is see-through only if its object name is `contenidoDesplazable`.
    // The handle is 12 px less 2 at each side, so 8 wide, and its radius of 4 rounds it fully.
    s += QStringLiteral(R"(
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget#contenidoDesplazable { background: transparent; }
QScrollBar:vertical { background: transparent; width: 12px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: 12px; margin: 0; }
QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 36px; margin: 2px 2px; }
QScrollBar::handle:horizontal { background: %1; border-radius: 4px; min-width: 36px; margin: 2px 2px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QToolTip { background: %3; color: %4; border: 1px solid %3; border-radius: 8px; padding: 6px 10px; font-size: 12px; }
QMenu { background: %5; color: %6; border: 1px solid %1; border-radius: 12px; padding: 6px; }
QMenu::item { padding: 8px 16px; border-radius: 8px; }
QMenu::item:selected { background: %7; }
QMenu::separator { height: 1px; background: %1; margin: 4px 8px; }
)")
             .arg(borde, suave, c(p.barra), c(p.barraTexto), sup, texto, fondo);
    // Without a folder the arrow rules are left out, so the sheet never names a picture that was
    // not written.
    if (!carpetaImagenes.isEmpty()) {
        // Stylesheet arrows can only be pictures: chevrons in the muted text colour, written by instalarTema.
        const QString abajo = carpetaImagenes + QStringLiteral("/abajo-") + suave.mid(1) + QStringLiteral(".png");
        const QString arriba = carpetaImagenes + QStringLiteral("/arriba-") + suave.mid(1) + QStringLiteral(".png");
        // These rules come last so that their right padding overrides the general one. The pair 30
        // and 29 again makes up for the wider focus border.
        s += QStringLiteral(R"(
QComboBox::drop-down { border: none; width: 36px; subcontrol-origin: padding; subcontrol-position: center right; }
QComboBox::down-arrow { image: url("%1"); width: 20px; height: 20px; }
QAbstractSpinBox::up-button { subcontrol-origin: border; subcontrol-position: top right; width: 30px; border: none; }
QAbstractSpinBox::down-button { subcontrol-origin: border; subcontrol-position: bottom right; width: 30px; border: none; }
QAbstractSpinBox::up-arrow { image: url("%2"); width: 18px; height: 18px; }
QAbstractSpinBox::down-arrow { image: url("%1"); width: 18px; height: 18px; }
QAbstractSpinBox { padding-right: 30px; }
QAbstractSpinBox:focus { padding-right: 29px; }
)")
                 .arg(abajo, arriba);
    }
    return s;
}

// Writes the chevrons the style sheet refers to and returns their folder, or an empty string when
// the folder or a picture cannot be made. The folder is temporary and is removed when the program
// exits normally.
QString imagenesTema(const TPalette& p)
{
    static QTemporaryDir carpeta;
    if (!carpeta.isValid())
        return {};
    const QString dir = QDir::fromNativeSeparators(carpeta.path());
    const QString suave = p.textoSuave.name(QColor::HexRgb).mid(1);
    const struct {
        const char* nombre;
        const char* icono;
    } flechas[] = {{"abajo", "expand_more"}, {"arriba", "expand_less"}};
    for (const auto& f : flechas) {
        for (int escala : {1, 2}) {
            const QString ruta = QStringLiteral("%1/%2-%3%4.png")
                                     .arg(dir, QLatin1StringView(f.nombre), suave,
                                          escala == 2 ? QStringLiteral("@2x") : QString());
            if (QFile::exists(ruta))
                continue;
            QImage img = pixmapIcono(QString::fromLatin1(f.icono), p.textoSuave, 20, escala).toImage();
            if (!img.save(ruta)) {
                qWarning("Tema.imagenesTema: no se pudo escribir %s", qPrintable(ruta));
                return {};
            }
        }
    }
    return dir;
}

QPalette paletaQt(const TPalette& p)
{
    QPalette q;
    q.setColor(QPalette::Window, p.fondo);
    q.setColor(QPalette::WindowText, p.texto);
    q.setColor(QPalette::Base, p.superficie);
    q.setColor(QPalette::AlternateBase, p.fondo);
    q.setColor(QPalette::Text, p.texto);
    q.setColor(QPalette::PlaceholderText, p.textoSuave);
    q.setColor(QPalette::Button, p.superficie);
    q.setColor(QPalette::ButtonText, p.texto);
    q.setColor(QPalette::BrightText, p.peligro);
    q.setColor(QPalette::Highlight, p.acento);
    q.setColor(QPalette::HighlightedText, p.superficie);
    q.setColor(QPalette::ToolTipBase, p.barra);
    q.setColor(QPalette::ToolTipText, p.barraTexto);
    q.setColor(QPalette::Link, p.acento);
    q.setColor(QPalette::LinkVisited, p.acento);
    q.setColor(QPalette::Light, p.superficie);
    q.setColor(QPalette::Midlight, p.fondo);
    q.setColor(QPalette::Mid, p.borde);
    q.setColor(QPalette::Dark, p.textoSuave);
    q.setColor(QPalette::Shadow, p.texto);
    // After the calls above, because `setColor` without a group sets the role for the disabled
    // state too and would undo these.
    for (auto rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        q.setColor(QPalette::Disabled, rol, p.textoSuave);
    return q;
}

namespace {

// Check boxes and radio buttons in the app's shape; Fusion draws the rest.
class EstiloTendalia : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the Fusion style made here and passes on whatever is not
    // overridden below.
    EstiloTendalia() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override
    {
        switch (m) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            // The same side that `cuadro` draws, so the layout reserves exactly the room the box
            // or circle needs.
            return 18;
        default:
            return QProxyStyle::pixelMetric(m, o, w);
        }
    }

    void drawPrimitive(PrimitiveElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override
    {
        switch (e) {
        case PE_IndicatorCheckBox:
        case PE_IndicatorItemViewItemCheck:
            casilla(o, p);
            return;
        case PE_IndicatorRadioButton:
            radio(o, p);
            return;
        // Draws nothing, which removes the focus frame; text fields show focus through the style
        // sheet's border.
        case PE_FrameFocusRect:
            return;
        default:
            QProxyStyle::drawPrimitive(e, o, p, w);
        }
    }

private:
    static QRectF cuadro(const QStyleOption* o)
    {
        // Up to 18 px, smaller when the given rectangle is, and centred in it.
        const double lado = std::min({18.0, double(o->rect.width()), double(o->rect.height())});
        QRectF r(0, 0, lado, lado);
        r.moveCenter(QRectF(o->rect).center());
        return r;
    }

    static void casilla(const QStyleOption* o, QPainter* p)
    {
        // `destino()` is also what `aplicarTema` reads, so boxes and style sheet agree on their
        // colours during a fade.
        const TPalette& pal = TemaOscuro::i().destino();
        const bool activo = o->state & State_Enabled;
        const bool marcado = o->state & State_On;
        const bool parcial = o->state & State_NoChange;
        const QRectF r = cuadro(o).adjusted(1, 1, -1, -1);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (marcado || parcial) {
            p->setPen(Qt::NoPen);
            p->setBrush(activo ? pal.acento : pal.borde);
            p->drawRoundedRect(r, 4.5, 4.5);
            QPen trazo(pal.superficie, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p->setPen(trazo);
            p->setBrush(Qt::NoBrush);
            // The dash stands for the partial state alone; if both flags are set, the tick wins.
            if (parcial && !marcado) {
                p->drawLine(QPointF(r.left() + r.width() * 0.28, r.center().y()),
                            QPointF(r.right() - r.width() * 0.28, r.center().y()));
            } else {
                QPainterPath v;
                v.moveTo(r.left() + r.width() * 0.24, r.top() + r.height() * 0.52);
                v.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.70);
                v.lineTo(r.left() + r.width() * 0.77, r.top() + r.height() * 0.32);
                p->drawPath(v);
            }
        } else {
            p->setPen(QPen(activo ? pal.textoSuave : pal.borde, 1.6));
            p->setBrush(pal.superficie);
            // A line is centred on its path, so half of its 1.6 px is taken off here. The empty
            // box then has the same outer edge as the filled one.
            p->drawRoundedRect(r.adjusted(0.8, 0.8, -0.8, -0.8), 4, 4);
        }
        p->restore();
    }

    static void radio(const QStyleOption* o, QPainter* p)
    {
        const TPalette& pal = TemaOscuro::i().destino();
        const bool activo = o->state & State_Enabled;
        const bool marcado = o->state & State_On;
        // The 1 px inset of the check box plus half the line. From 18 px this leaves a circle 14.4
        // across, 16 with its line, and a dot of radius 3.9.
        const QRectF r = cuadro(o).adjusted(1.8, 1.8, -1.8, -1.8);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QColor color = !activo ? pal.borde : marcado ? pal.acento : pal.textoSuave;
        p->setPen(QPen(color, 1.6));
        p->setBrush(pal.superficie);
        p->drawEllipse(r);
        if (marcado) {
            p->setPen(Qt::NoPen);
            p->setBrush(color);
            p->drawEllipse(r.center(), r.width() * 0.27, r.height() * 0.27);
        }
        p->restore();
    }
};

void aplicarTema()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // Both are needed: the Qt palette colours what the base style draws, the sheet colours the
    // widgets it has rules for. Setting a sheet on the application restyles its widgets, too
    // costly for each step of a fade, hence the link to `cambio`.
    const TPalette& p = TemaOscuro::i().destino();
    QApplication::setPalette(paletaQt(p));
    app->setStyleSheet(hojaDeEstilo(p, imagenesTema(p)));
}

} // namespace

void instalarTema(QApplication& app)
{
    // Before the first font or icon is used: `aplicarTema` already draws the chevrons from the
    // icon font.
    recursos::registrarFuentes();
    QApplication::setStyle(new EstiloTendalia);
    QFont base = fuente(14);
    QApplication::setFont(base);
    aplicarTema();
    static QMetaObject::Connection conexion;
    // Drops the link of an earlier call, so that installing the theme again does not run
    // `aplicarTema` twice per switch. On the first call the connection is empty and this does
    // nothing.
    QObject::disconnect(conexion);
    conexion = QObject::connect(&TemaOscuro::i(), &TemaOscuro::cambio, &app, &aplicarTema);
}
