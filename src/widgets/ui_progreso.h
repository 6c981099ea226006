#pragma once

// The progress bar, and the turning arc shown while something runs.

#include "theme/t_theme.h"

#include <QTimer>
#include <QWidget>

// The bar's fill: the value kept within 0…1 (a value that is not a number draws empty).
double valorProgreso(double valor);

// A rounded bar filled to `valor` (kept within 0…1) over a `borde` track.
class TProgress : public QWidget {
    Q_OBJECT
public:
    explicit TProgress(double valor, TColor color = {}, double alto = 8, QWidget* parent = nullptr);
    void setValor(double valor);
    double valor() const { return _valor; }
    void setColor(TColor color);
    TColor color() const { return _color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double _valor;
    TColor _color;
    double _alto;
};

// A `lado`-square arc in `acento` that turns while it is shown (still when views do not animate).
class CirculoProgreso : public QWidget {
    Q_OBJECT
public:
    explicit CirculoProgreso(double lado, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer _giro;
    int _angulo = 0;
};
