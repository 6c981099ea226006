#pragma once

// The app's brand: the mark (a dark rounded square with a T standing on a cart) and the logo (the mark
// beside the product word and the tagline).

#include <QColor>
#include <QWidget>

class QPainter;

// The mark's two colours are the brand's own: the same in light and dark mode.
inline const QColor kMarcaFondo = QColor(0x48, 0x43, 0x49);
inline const QColor kMarcaTrazo = QColor(0xF7, 0xF0, 0xF0);

// Paints the glyph into any rectangle, on a 110 × 110 grid stretched to fill it.
class TCarritoPainter {
public:
    explicit TCarritoPainter(const QColor& color) : _color(color) {}

    QColor color() const { return _color; }
    void paint(QPainter& p, const QRectF& area) const;
    bool shouldRepaint(const TCarritoPainter& anterior) const { return anterior._color != _color; }

private:
    QColor _color;
};

class MarcaIcono : public QWidget {
    Q_OBJECT
public:
    explicit MarcaIcono(double size = 38, QWidget* parent = nullptr);

    double size() const { return _size; }
    // The whole mark in `cuadro`, for views that paint it themselves.
    static void pintar(QPainter& p, const QRectF& cuadro);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double _size;
};

class TendaliaLogo : public QWidget {
    Q_OBJECT
public:
    // `onDark`: drawn on a dark background such as the sidebar.
    explicit TendaliaLogo(bool onDark = false, QWidget* parent = nullptr);

    bool onDark() const { return _onDark; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool _onDark;
};
