#pragma once

// Coloured labels: the change badge, pills, the margin pill and a name's initials, with the choices they
// make (colours by threshold, letters of a name) as plain functions testable without painting.

#include "theme/t_theme.h"

#include <QString>
#include <QWidget>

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

// Up to two letters: the first letter or digit of each of the first two words that have one, upper-cased
// ("sol de oro" → "SD", "\"La Fe\" C.A." → "LF"); "?" for a name of signs only.
QString letrasIniciales(const QString& nombre);
// Which of the five state pairs a name is drawn in; the same name always gives the same pair.
int indiceColorIniciales(const QString& nombre);
TPar colorIniciales(const QString& nombre);

// A change in percent as a small coloured badge with an arrow.
class DeltaBadge : public QWidget {
    Q_OBJECT
public:
    explicit DeltaBadge(double delta, QWidget* parent = nullptr);
    void setDelta(double delta);
    AspectoDelta aspecto() const { return aspectoDelta(_delta); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double _delta;
};

// A small rounded label in a colour on a background, with an optional leading dot: what the pill widget
// and the painted pill item draw.
struct DibujoPildora {
    QString texto;
    TColor color;
    TColor fondo;
    bool punto;
    QSize medida() const;
    void pintar(QPainter& p, const QRectF& caja, const TPalette& paleta) const;
};

class Pill : public QWidget {
    Q_OBJECT
public:
    Pill(const QString& texto, TColor color, TColor fondo, bool punto = false, QWidget* parent = nullptr);
    void setTexto(const QString& texto);
    void setColores(TColor color, TColor fondo);
    QString texto() const { return _d.texto; }
    TColor color() const { return _d.color; }
    TColor fondo() const { return _d.fondo; }
    QSize sizeHint() const override { return _d.medida(); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DibujoPildora _d;
};

// A margin in percent as a pill coloured by `colorMargen`.
class MargenPill : public Pill {
    Q_OBJECT
public:
    explicit MargenPill(double porcentaje, QWidget* parent = nullptr);
};

// A name's initials on a `lado` rounded square in the name's colour pair, centred in `area`.
void pintarInicialesCentradas(QPainter& p, const QRectF& area, const QString& nombre, double lado,
                              const TPalette& paleta);

// A name's initials on a rounded square in the name's colour pair.
class Initials : public QWidget {
    Q_OBJECT
public:
    Initials(const QString& nombre, double lado = 40, QWidget* parent = nullptr);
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
