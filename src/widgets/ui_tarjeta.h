#pragma once

// Cards and what is built on them: the rounded surface, a key-figure tile, the message of an empty list,
// and the two small pieces they are made of (an icon on an optional box, a divider line).

#include "theme/t_theme.h"
#include "widgets/etiqueta.h"

#include <QWidget>

#include <functional>
#include <optional>

class DeltaBadge;
class PiezaIcono;
class PiezaTexto;
class QHBoxLayout;
class QPainterPath;
class QSpacerItem;
class QVariantAnimation;
class QVBoxLayout;

// How a card looks at a moment: under the pointer, pressed, focused, and its tap ripple (centre in the
// card's coordinates, radius and opacity; opacity 0 is no ripple).
struct AspectoTarjeta {
    bool encima = false;
    bool pulsada = false;
    bool foco = false;
    QPointF origenOnda;
    double radioOnda = 0;
    double opacidadOnda = 0;
};

// The one surface every card has, widget or painted: the fill, the hover or pressed shade and the ripple
// kept inside the rounded edge, then the border (the focus ring while focused). `caja` is the whole card;
// a screen whose cards are smaller gives their own corner radius.
void pintarFondoTarjeta(QPainter& p, const QRectF& caja, const TPalette& paleta, const AspectoTarjeta& aspecto,
                        const QColor& relleno, double radio = metrica::radioTarjeta);
// The ripple alone, inside `forma`: rows that have a surface of their own ripple the same way.
void pintarOnda(QPainter& p, const QPainterPath& forma, const TPalette& paleta, QPointF origen, double radio,
                double opacidad);

// A Material icon in a colour, optionally on a filled box (`lado` square with `radio` corners; a radius
// of half the side gives a circle): what the icon widget and the painted icon item draw.
struct DibujoIcono {
    QString nombre;
    double px;
    TColor color;
    TColor fondo;
    double lado;
    double radio;
    QSize medida() const;
    // Centred in `area`.
    void pintar(QPainter& p, const QRectF& area, const TPalette& paleta) const;
};

class TIcono : public QWidget {
    Q_OBJECT
public:
    TIcono(const QString& nombre, double px, TColor color, TColor fondo = {}, double lado = 0, double radio = 0,
           QWidget* parent = nullptr);
    void setIcono(const QString& nombre);
    void setColores(TColor color, TColor fondo = {});
    QString nombre() const { return _d.nombre; }
    QSize sizeHint() const override { return _d.medida(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DibujoIcono _d;
};

// A 1 px line in `borde`, across its parent.
class TDivider : public QWidget {
    Q_OBJECT
public:
    explicit TDivider(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent*) override;
};

// A rounded surface (radius 20, 1 px `borde` outline) holding its content inside `padding`. With a tap
// action the whole card reacts: hover shade, ripple clipped to its shape, Enter/Space when focused.
class TCard : public QWidget {
    Q_OBJECT
public:
    explicit TCard(QWidget* hijo = nullptr, QMargins padding = metrica::rellenoTarjeta, QWidget* parent = nullptr);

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

// A key figure: icon box and optional change badge, label, the value (shrunk to fit, never enlarged) and
// an optional one-line hint.
class StatTile : public TCard {
    Q_OBJECT
public:
    StatTile(const QString& label, const QString& valor, const QString& icono, TColor colorIcono, TColor fondoIcono,
             const QString& hint = {}, std::optional<double> delta = std::nullopt, QWidget* parent = nullptr);
    void setValor(const QString& valor);
    void setHint(const QString& hint);
    // None: no badge.
    void setCambio(std::optional<double> delta);
    // The value's text, painted by the tile.
    PiezaTexto* etiquetaValor() const { return _valor; }

private:
    QHBoxLayout* _arriba;
    DeltaBadge* _cambio = nullptr;
    // What was set last: a refill that sets the same again changes no layout.
    std::optional<double> _delta;
    bool _hintPuesto = false;
    PiezaTexto* _valor;
    PiezaTexto* _hint;
    // The gap above the hint, there only while there is a hint.
    QSpacerItem* _espacioHint;
};

// The message of an empty list: an icon on a soft accent circle above a centred muted text.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    EmptyState(const QString& icono, const QString& mensaje, QWidget* parent = nullptr);

    // For a list whose emptiness has more than one cause (nothing yet, or nothing that passes a filter).
    void setMensaje(const QString& icono, const QString& mensaje);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    PiezaIcono* _icono = nullptr;
    PiezaTexto* _mensaje = nullptr;
};
