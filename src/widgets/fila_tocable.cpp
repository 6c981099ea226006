/*
 * Turns mouse and key events into the signal tocada, and enter and leave events into a flag plus a
 * repaint.
 */
#include "widgets/fila_tocable.h"

#include "theme/t_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>

FilaTocable::FilaTocable(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    repintarConTema(this);
}

void FilaTocable::enterEvent(QEnterEvent*)
{
    _encima = true;
    update();
}

void FilaTocable::leaveEvent(QEvent*)
{
    _encima = false;
    update();
}

void FilaTocable::mouseReleaseEvent(QMouseEvent* e)
{
    // Qt grabs the mouse on press, so a release outside still arrives here; the bounds test makes
    // dragging off a cancel.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT tocada();
}

void FilaTocable::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
        Q_EMIT tocada();
    else
        QWidget::keyPressEvent(e);
}
