#pragma once

// The app's look: one palette of twenty colour roles in a light and a dark version, the dark-mode switch,
// the narrow-layout test, fonts, Material icons and the stylesheet for Qt's stock widgets. Every colour a
// view paints comes from here (the brand mark's two fixed colours and the data's category colours aside).

#include "theme/t_theme_metricas.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cmath>
#include <functional>
#include <memory>

class QApplication;
class QIcon;
class QPainter;
class QPalette;
class QPixmap;
class QRectF;
class QTextLayout;
class QVariantAnimation;
class QWidget;

struct TPalette {
    QColor texto;
    QColor textoSuave;
    QColor borde;
    QColor superficie;
    QColor fondo;
    QColor barra;
    QColor barraTexto;
    QColor barraSuave;
    QColor acento;
    QColor acentoSuave;
    QColor exito;
    QColor exitoSuave;
    QColor aviso;
    QColor avisoSuave;
    QColor peligro;
    QColor peligroSuave;
    QColor info;
    QColor infoSuave;
    QColor resalte;
    QColor sobreResalte;

    static const TPalette& claro();
    static const TPalette& oscuro();
    static const TPalette& de(bool oscuro) { return oscuro ? TPalette::oscuro() : claro(); }

    // Every role blended toward `otro` by fraction `f` (0 keeps this palette, 1 gives the other).
    TPalette lerp(const TPalette& otro, double f) const;

    // Corner-to-corner gradients in object coordinates: they fill whatever rectangle is painted with them.
    // `brand` ignores the palette, so it is the same in both modes.
    static QLinearGradient brand();
    QLinearGradient aquaGradient() const;

    bool operator==(const TPalette&) const = default;
};

// A palette role, named as a member: `&TPalette::exito`. Views keep roles, not colours, so that they follow
// the theme when it changes.
using TRol = QColor TPalette::*;

// A state colour and its soft partner: the strong one for text, icons, dots and bars, the soft one behind them.
struct TPar {
    TRol fuerte;
    TRol suave;
    bool operator==(const TPar&) const = default;
};

// Either a palette role or a fixed colour (a category's own colour). Empty means "the view's default".
class TColor {
public:
    TColor() = default;
    TColor(TRol rol) : _rol(rol) {}
    TColor(const QColor& fijo) : _fijo(fijo) {}
    TColor(Qt::GlobalColor fijo) : _fijo(fijo) {}

    bool vacio() const { return !_rol && !_fijo.isValid(); }
    TRol rol() const { return _rol; }
    QColor en(const TPalette& p) const { return _rol ? p.*_rol : _fijo; }
    // The colour, or `porDefecto` of the palette when empty.
    QColor en(const TPalette& p, TRol porDefecto) const { return vacio() ? p.*porDefecto : en(p); }

private:
    TRol _rol = nullptr;
    QColor _fijo;
};

// Straight blend of two colours channel by channel, alpha included.
QColor mezclarColor(const QColor& a, const QColor& b, double f);

// The dark-mode switch. It starts light at every run and is never saved. `cambio()` fires once per switch;
// `paletaCambio()` fires on every step of the short blend between the two palettes (and once at its end),
// which is what custom-painted views repaint on.
class TemaOscuro : public QObject {
    Q_OBJECT
public:
    explicit TemaOscuro(QObject* parent = nullptr);
    ~TemaOscuro() override;

    static TemaOscuro& i();

    bool valor() const { return _oscuro; }
    void fijar(bool oscuro);

    // The palette to paint with right now: mid-blend while the switch animates, else the mode's own.
    const TPalette& paleta() const { return _actual; }
    // The mode's own palette, already while the blend runs: what pictures made once per switch use (the
    // stylesheet's arrow images).
    const TPalette& destino() const { return TPalette::de(_oscuro); }

    // Length of the blend; 0 switches at once (tests use 0).
    int duracionMs = 200;

Q_SIGNALS:
    void cambio();
    void paletaCambio();

private:
    bool _oscuro = false;
    TPalette _desde;
    TPalette _actual;
    QVariantAnimation* _animacion = nullptr;
};

// Views' own short animations (ripples, the segmented choice, the switch thumb); tests turn them off so
// that a picture taken right after a change shows its end state.
inline bool animarVistas = true;

// Shorthand for the switch itself, as the shell's theme button and the settings screen use it.
inline TemaOscuro& temaOscuro() { return TemaOscuro::i(); }

// ---- Context getters -------------------------------------------------------------------------------------

inline constexpr double kAnchoCompacto = 900.0;

// The palette of the current theme; the widget is accepted so that every view asks the same way.
const TPalette& t(const QWidget* w = nullptr);

// True when the window is narrower than 900 logical pixels; exactly 900 is wide.
bool esCompacto(double anchoVentana);
bool compacto(const QWidget* w);

// Calls `f(compacto)` whenever `w`'s window crosses the 900 line (also when `w` moves to another window),
// for as long as `w` lives.
void alCambiarCompacto(QWidget* w, std::function<void(bool)> f);

// Repaints `w` on every palette step while it lives.
void repintarConTema(QWidget* w);

// ---- Type and icons --------------------------------------------------------------------------------------

inline const QString kFamiliaTexto = QStringLiteral("Roboto");
inline const QString kFamiliaIconos = QStringLiteral("Material Icons");

// Roboto at `px` logical pixels (fractions kept), weight on the 100…900 scale, letter spacing in pixels.
QFont fuente(double px, int peso = 400, double espaciado = 0.0);
QFont fuente(const TipoTexto& tipo);
QFont fuenteIconos(double px);

// The bundled face a weight is drawn with: Regular, Medium, Bold or Black. Between two faces the heavier
// one is taken above 500 (as CSS font matching does), so 500 labels, 700 titles and 800 headings stay
// three visibly different weights.
QFont::Weight pesoDeCara(int peso);

// The line box of the app's type is the font's natural one (its hhea ascender plus descender, 1.17 em for
// Roboto): Qt's own metrics take the taller OS/2 box, which would make every label, pill and tile about
// 12 % taller than the design. Every painted view lays text out with these.
double ascensoLinea(const QFont& f);
double altoLinea(const QFont& f);
// One line of text in `caja`, placed by `alineacion` (horizontal and vertical) on the natural line box.
void pintarLinea(QPainter& p, const QRectF& caja, Qt::Alignment alineacion, const QString& texto);
// Text wrapped at word boundaries (and at "\n") into `ancho`, line after line on the natural line box:
// the height it takes, the widest line, and the painting.
double altoAjustado(const QFont& f, const QString& texto, double ancho);
// The same height for one text asked at many widths, as a layout does: the text is shaped once and only
// broken into lines again for each width.
class TextoAjustado {
public:
    TextoAjustado(const QFont& f, const QString& texto);
    ~TextoAjustado();
    double alto(double ancho);

private:
    std::unique_ptr<QTextLayout> _capa;
    double _linea;
};
// A measure in whole pixels for a size hint: rounded up, except for a hair over a whole pixel (a 24.06 px
// pill is 24 px, not 25).
inline int enPixeles(double v) { return int(std::ceil(v - 0.1)); }
double anchoAjustado(const QFont& f, const QString& texto);
void pintarAjustado(QPainter& p, const QRectF& caja, Qt::Alignment alineacion, const QString& texto);
// `texto` as it wraps into `ancho` in at most `maxLineas` lines: whole when it fits, else its first lines
// and the rest cut on the last one with an ellipsis.
QString recortarLineas(const QFont& f, const QString& texto, double ancho, int maxLineas);
// True when `texto` holds no control character and no line or paragraph separator: one shaped line then
// lays it all out, and its width is the text's advance.
bool sinControles(const QString& texto);

// The Material icon font only has its regular style: "_outlined", "_rounded" and "_sharp" names are drawn
// with the regular glyph of the same name.
QString nombreIcono(const QString& nombre);
// True when the font turns the name into one glyph.
bool hayIcono(const QString& nombre);
// Draws the icon centred in `caja` at `px`; an unknown name draws a neutral placeholder, never letters.
void pintarIcono(QPainter& p, const QRectF& caja, const QString& nombre, const QColor& color, double px);
QPixmap pixmapIcono(const QString& nombre, const QColor& color, double px, qreal dpr = 1.0);
QIcon icono(const QString& nombre, const QColor& color, double px = 24);

// A soft drop shadow under a rounded rectangle (blurred, offset), painted before the shape itself.
void pintarSombra(QPainter& p, const QRectF& forma, double radio, const QColor& color, double dy, double difuminado);

// The same shadow kept between paints: it is blurred again only when the shape's size, its radius, the
// colour, the offset, the blur or the device's pixel ratio change, so a layer repainted many times a
// second (a spinner turning on it) pays for the blur once.
class SombraGuardada {
public:
    void pintar(QPainter& p, const QRectF& forma, double radio, const QColor& color, double dy, double difuminado);

private:
    QImage _imagen;
    QSizeF _tam;
    double _radio = -1, _difuminado = -1;
    QColor _color;
    qreal _dpr = 0;
};

// How many shadows have been blurred so far (what repainting a shadow costs is counted here).
quint64 sombrasDifuminadas();

// ---- Stock widgets ---------------------------------------------------------------------------------------

// Push buttons take their look from the dynamic property "tipo": "lleno" (filled, highlight colour),
// "texto" (text button), "chip" (a checkable rounded choice), anything else outlined. Fields with the property "buscador" are filled with
// `superficie` instead of `fondo`.
inline constexpr const char* kPropTipoBoton = "tipo";
// With `carpetaImagenes` (from imagenesTema) combo and spin boxes get chevron arrows.
QString hojaDeEstilo(const TPalette& p, const QString& carpetaImagenes = {});
// Writes the stylesheet's arrow pictures for the palette, unless they are there already, into the
// user's cache folder (or a folder that lives as long as the app when that cannot be written) and
// returns the folder (empty when nothing can be written: the arrows are then Qt's own).
QString imagenesTema(const TPalette& p);
QPalette paletaQt(const TPalette& p);

// Fusion with our check boxes and radio buttons, Roboto 14, the palette and the stylesheet; both follow
// `temaOscuro` from then on, step by step through its blend, so stock widgets fade with the painted
// views. Needs the fonts registered (done here too). Buttons get the keyboard's focus ring from here too.
void instalarTema(QApplication& app);

// ---- Keyboard focus --------------------------------------------------------------------------------------

// True while `w` has the focus and its window's last focus move came from the keyboard (Tab, a
// shortcut), not from a click: the ring shows then, as Qt's own styles show theirs.
bool focoVisible(const QWidget* w);
// The focus ring inside `caja`: a `grosorFoco` line in `acento` along its edge, rounded by `radio`, and,
// over a filled shape (`sobreRelleno`), a thin `superficie` line inside it, so that the ring stands out
// where the fill is the accent's own colour (the filled buttons in the dark theme).
void pintarAnilloFoco(QPainter& p, const QRectF& caja, double radio, const TPalette& pal, bool sobreRelleno);
// A button that paints its own focus mark carries this property set to true; every other button
// (stock ones, the app's painted ones) gets the ring over its own painting while `focoVisible`, rounded
// by its "radioFoco" property when it has one.
inline constexpr const char* kPropFocoPropio = "focoPropio";
inline constexpr const char* kPropRadioFoco = "radioFoco";
// What paints that ring; instalarTema calls it, once per application.
void instalarAnilloFoco(QApplication& app);
