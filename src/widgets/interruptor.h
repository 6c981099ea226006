#pragma once

// An on/off switch in the Material shape (a track with a sliding thumb), painted from the palette.
// It is a checkable button: `toggled(bool)` reports every change, by click, Space or setChecked.

#include <QAbstractButton>

class QVariantAnimation;

class TInterruptor : public QAbstractButton {
    Q_OBJECT
public:
    explicit TInterruptor(QWidget* parent = nullptr);

    // Room around the 52 × 32 track for the hover halo of the thumb.
    QSize sizeHint() const override { return {60, 40}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QVariantAnimation* _animacion;
    double _posicion = 0.0;
    bool _encima = false;
};
