#pragma once

// The small views every screen is built from: cards, headers, figure tiles, coloured labels, initials,
// empty-list messages, the search field, the responsive grid, the progress bar, the segmented choice and
// the button row at the foot of forms. They paint from the palette of the current theme and repaint when
// it changes; the choices they make (colours by threshold, letters of a name) are plain functions below.

#include "theme/t_theme.h"
#include "widgets/etiqueta.h"
#include "widgets/flujo.h"

#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QBoxLayout;
class QPushButton;
class QVariantAnimation;
class QVBoxLayout;

// ---- Decisions, testable without painting ----------------------------------------------------------------

// A change in percent: up (>= 0, green) or down (red), and its text: the absolute value without decimals
// and "%" (-0.4 reads "0%", -37.6 reads "38%").
struct AspectoDelta {
    bool sube;
    QString texto;
    TPar colores;
    QString icono;
};
AspectoDelta aspectoDelta(double delta);

// Margin colours: red below 12, orange below 25, green from 25.
TPar colorMargen(double porcentaje);
// "18%": the value without decimals, halves away from zero.
QString textoPorcentaje(double porcentaje);

// Up to two letters: the first character of each of the first two words, upper-cased ("sol de oro" → "SD").
QString letrasIniciales(const QString& nombre);
// Which of the five state pairs a name is drawn in; the same name always gives the same pair.
int indiceColorIniciales(const QString& nombre);
TPar colorIniciales(const QString& nombre);

double valorProgreso(double valor);

// ---- Buttons ---------------------------------------------------------------------------------------------

// Stock push buttons in the three looks of the stylesheet, optionally with a leading Material icon.
QPushButton* botonLleno(const QString& texto, QWidget* padre = nullptr, const QString& icono = {});
QPushButton* botonContorno(const QString& texto, QWidget* padre = nullptr, const QString& icono = {});
QPushButton* botonTexto(const QString& texto, QWidget* padre = nullptr, const QString& icono = {});
// A checkable chip: `superficie` with a `borde` side, `acentoSuave` while checked.
QPushButton* botonChip(const QString& texto, bool marcado = false, QWidget* padre = nullptr);

// ---- Views -----------------------------------------------------------------------------------------------

// A Material icon in a colour, optionally on a filled box (`lado` square with `radio` corners; a radius
// of half the side gives a circle).
class TIcono : public QWidget {
    Q_OBJECT
public:
    TIcono(const QString& nombre, double px, TColor color, TColor fondo = {}, double lado = 0, double radio = 0,
           QWidget* padre = nullptr);
    void setIcono(const QString& nombre);
    void setColores(TColor color, TColor fondo = {});
    QString nombre() const { return _nombre; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString _nombre;
    double _px;
    TColor _color;
    TColor _fondo;
    double _lado;
    double _radio;
};

// A 1 px line in `borde`, across its parent.
class TDivider : public QWidget {
    Q_OBJECT
public:
    explicit TDivider(QWidget* padre = nullptr);
    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent*) override;
};

// A rounded surface (radius 20, 1 px `borde` outline) holding its content inside `padding`. With a tap
// action the whole card reacts: hover shade, ripple clipped to its shape, Enter/Space when focused.
class TCard : public QWidget {
    Q_OBJECT
public:
    explicit TCard(QWidget* hijo = nullptr, QMargins padding = QMargins(20, 20, 20, 20), QWidget* padre = nullptr);

    // The card's content column; add further views here.
    QVBoxLayout* cuerpo() const { return _cuerpo; }
    void setPadding(QMargins padding);
    void setColor(TColor color);
    void setOnTap(std::function<void()> alTocar);
    bool tocable() const { return bool(_alTocar); }

Q_SIGNALS:
    void tocado();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void tocar();

    QVBoxLayout* _cuerpo;
    TColor _color;
    std::function<void()> _alTocar;
    QVariantAnimation* _onda = nullptr;
    QPointF _origenOnda;
    double _progresoOnda = 0.0;
    double _opacidadOnda = 0.0;
    bool _pulsado = false;
    bool _encima = false;
};

// A screen's title and subtitle with its actions: on the right in the wide layout, wrapped below in the
// compact one. It leaves 20 below itself.
class PageHeader : public QWidget {
    Q_OBJECT
public:
    PageHeader(const QString& titulo, const QString& subtitulo, QList<QWidget*> acciones = {},
               QWidget* padre = nullptr);

    void setSubtitulo(const QString& subtitulo);
    TEtiqueta* etiquetaTitulo() const { return _titulo; }
    TEtiqueta* etiquetaSubtitulo() const { return _subtitulo; }
    // The actions' container (null without actions).
    QWidget* acciones() const { return _acciones; }

private:
    void disponer(bool compacto);

    TEtiqueta* _titulo;
    TEtiqueta* _subtitulo;
    QWidget* _bloque;
    QWidget* _acciones = nullptr;
    QBoxLayout* _fila;
};

// A card's heading with an optional subtitle and an element at its right end; 16 below it.
class CardTitle : public QWidget {
    Q_OBJECT
public:
    CardTitle(const QString& titulo, const QString& subtitulo = {}, QWidget* trailing = nullptr,
              QWidget* padre = nullptr);
};

// A change in percent as a small coloured badge with an arrow.
class DeltaBadge : public QWidget {
    Q_OBJECT
public:
    explicit DeltaBadge(double delta, QWidget* padre = nullptr);
    void setDelta(double delta);
    AspectoDelta aspecto() const { return aspectoDelta(_delta); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double _delta;
};

// A small rounded label in a colour on a background, with an optional leading dot.
class Pill : public QWidget {
    Q_OBJECT
public:
    Pill(const QString& texto, TColor color, TColor fondo, bool punto = false, QWidget* padre = nullptr);
    void setTexto(const QString& texto);
    void setColores(TColor color, TColor fondo);
    QString texto() const { return _texto; }
    TColor color() const { return _color; }
    TColor fondo() const { return _fondo; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString _texto;
    TColor _color;
    TColor _fondo;
    bool _punto;
};

// A margin in percent as a pill coloured by `colorMargen`.
class MargenPill : public Pill {
    Q_OBJECT
public:
    explicit MargenPill(double porcentaje, QWidget* padre = nullptr);
};

// A key figure: icon box and optional change badge, label, the value (shrunk to fit, never enlarged) and
// an optional one-line hint.
class StatTile : public TCard {
    Q_OBJECT
public:
    StatTile(const QString& label, const QString& valor, const QString& icono, TColor colorIcono, TColor fondoIcono,
             const QString& hint = {}, std::optional<double> delta = std::nullopt, QWidget* padre = nullptr);
    void setValor(const QString& valor);
    void setHint(const QString& hint);
    TEtiqueta* etiquetaValor() const { return _valor; }

private:
    TEtiqueta* _valor;
    TEtiqueta* _hint;
};

// A name's initials on a rounded square in the name's colour pair.
class Initials : public QWidget {
    Q_OBJECT
public:
    Initials(const QString& nombre, double lado = 40, QWidget* padre = nullptr);
    void setNombre(const QString& nombre);
    QString letras() const { return letrasIniciales(_nombre); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString _nombre;
    double _lado;
};

// The message of an empty list: an icon on a soft accent circle above a centred muted text.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    EmptyState(const QString& icono, const QString& mensaje, QWidget* padre = nullptr);
};

// A one-line search field with a search icon, filled with `superficie` so that it stands out on the page.
// The action receives the whole text after every change.
class SearchBox : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchBox(const QString& hint, std::function<void(const QString&)> alCambiar = {},
                       QWidget* padre = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// Equal-width tiles in as many columns as fit at `anchoMinimo` (at least one, at most one per tile).
class ResponsiveGrid : public QWidget {
    Q_OBJECT
public:
    ResponsiveGrid(QList<QWidget*> hijos, double anchoMinimo, double espacio = 14, QWidget* padre = nullptr);
    void agregar(QWidget* hijo);
    RejillaLayout* rejilla() const { return _rejilla; }

private:
    RejillaLayout* _rejilla;
};

// A rounded bar filled to `valor` (kept within 0…1) over a `borde` track.
class TProgress : public QWidget {
    Q_OBJECT
public:
    explicit TProgress(double valor, TColor color = {}, double alto = 8, QWidget* padre = nullptr);
    void setValor(double valor);
    double valor() const { return _valor; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double _valor;
    TColor _color;
    double _alto;
};

// A row of options in a rounded box; the selected one is raised. It keeps no choice of its own: a tap
// calls the action with the option's key (also when it is already selected), and the caller keeps the
// value and shows it with `setValor`. An invalid QVariant is a valid key ("Todos").
class Segmented : public QWidget {
    Q_OBJECT
public:
    using Opciones = QList<QPair<QVariant, QString>>;

    Segmented(const QVariant& valor, Opciones opciones, std::function<void(const QVariant&)> alCambiar = {},
              QWidget* padre = nullptr);

    void setValor(const QVariant& valor);
    QVariant valor() const { return _valor; }
    const Opciones& opciones() const { return _opciones; }
    // Index of the selected option, or -1 when the value is none of the keys.
    int indiceSeleccionado() const;
    // Where option `i` is drawn, in the widget's coordinates.
    QRectF rectOpcion(int i) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void elegido(const QVariant& clave);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int opcionEn(const QPointF& p) const;
    QList<double> anchos() const;

    QVariant _valor;
    Opciones _opciones;
    std::function<void(const QVariant&)> _alCambiar;
    QList<double> _seleccion; // 0…1 per option, animated
    QVariantAnimation* _animacion;
    QList<double> _desde;
    int _pulsada = -1;
};

// Typed convenience over `Segmented`: keys are optional values of T (nullopt for the "all" choice).
template <typename T>
Segmented* segmentado(std::optional<T> valor, const std::vector<std::pair<std::optional<T>, QString>>& opciones,
                      std::function<void(std::optional<T>)> alCambiar, QWidget* padre = nullptr)
{
    auto aVariante = [](const std::optional<T>& v) { return v ? QVariant::fromValue(*v) : QVariant(); };
    Segmented::Opciones o;
    for (const auto& [clave, etiqueta] : opciones)
        o.append({aVariante(clave), etiqueta});
    return new Segmented(
        aVariante(valor), o,
        [f = std::move(alCambiar)](const QVariant& v) {
            if (f)
                f(v.isValid() ? std::optional<T>(v.value<T>()) : std::nullopt);
        },
        padre);
}

// The foot of every form: "Cancelar" (closes the form without a result) and a filled button with `label`
// that runs the action; right-aligned, 22 below the fields.
class FormActions : public QWidget {
    Q_OBJECT
public:
    FormActions(const QString& label, std::function<void()> alPulsar, QWidget* padre = nullptr);
    QPushButton* botonCancelar() const { return _cancelar; }
    QPushButton* botonAccion() const { return _accion; }

Q_SIGNALS:
    void cancelado();

private:
    QPushButton* _cancelar;
    QPushButton* _accion;
};
