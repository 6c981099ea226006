#pragma once

// The base of a painted row (or small painted button) that acts when tapped: a left click released inside it,
// or Enter, Return or Space while it has the keyboard focus, emits `tocada`. It takes the focus by Tab,
// shows the hand cursor and repaints as the pointer enters and leaves, so that the kind's paintEvent only
// asks `encima()`.

#include <QWidget>

class FilaTocable : public QWidget {
    Q_OBJECT
public:
    explicit FilaTocable(QWidget* parent = nullptr);

    bool encima() const { return _encima; }

Q_SIGNALS:
    void tocada();

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    bool _encima = false;
};
