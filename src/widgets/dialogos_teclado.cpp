// The keyboard on a modal layer: what has the focus when it opens, what Return and Escape do, and the
// focus kept inside it while it is open.

#include "widgets/dialogos.h"

#include "widgets/dialogos_interno.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

using namespace dialogos;

namespace {

// What the user types or picks into: a form opens with the first of these focused.
bool esCampo(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLineEdit*>(w))
        return !l->isReadOnly();
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return !t->isReadOnly();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return !t->isReadOnly();
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

// Lets the field have its Return and keeps it there.
class IntroDelCampo : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter)
            return false;
        o->event(e);
        // Taken, or the key would go on up to the layer.
        e->accept();
        return true;
    }
};

bool alcanzable(const QWidget* w, const QWidget* capa)
{
    return esDescendiente(w, capa) && w->isVisibleTo(capa) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

} // namespace

QWidget* CapaModal::primerCampo() const
{
    // The focus chain holds the widgets in the order Tab walks them.
    QWidget* w = _panel;
    for (int vueltas = 0; vueltas < 10000; ++vueltas) {
        w = w->nextInFocusChain();
        if (!w || w == _panel)
            break;
        if (alcanzable(w, _panel) && esCampo(w))
            return w;
    }
    return nullptr;
}

void CapaModal::enfocarAlAbrir()
{
    QWidget* campo = primerCampo();
    (campo ? campo : _panel)->setFocus(Qt::OtherFocusReason);
}

QAbstractButton* CapaModal::predeterminado() const
{
    QAbstractButton* elegido = nullptr;
    for (QAbstractButton* b : _panel->findChildren<QAbstractButton*>())
        if (b->property(kPropPredeterminado).toBool() && b->isVisibleTo(_panel))
            elegido = b;
    return elegido;
}

void CapaModal::keyPressEvent(QKeyEvent* e)
{
    const bool intro = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (e->key() == Qt::Key_Escape) {
        descartar();
    } else if (intro && !e->isAutoRepeat() && !_cerrada) {
        // A focused button takes Return as it takes Space; from anywhere else (a one-line field, a
        // drop-down, the panel itself) Return presses the form's or the question's own action. Held
        // down, it presses nothing more: a save is not sent twice.
        QWidget* foco = QApplication::focusWidget();
        auto* enfocado = qobject_cast<QAbstractButton*>(foco);
        QAbstractButton* boton = enfocado && esDescendiente(enfocado, this) ? enfocado : predeterminado();
        if (boton && boton->isEnabled())
            boton->click();
    }
    // Keys nobody inside wanted stop here, so shortcuts of the screen below do not fire.
    e->accept();
}

// The focused widget of the layer on top went away (deleted, or Qt handed the focus to the screen below):
// the keyboard must still reach this layer, or Escape falls on the window and closes nothing. Popups
// (menus, a drop-down's list) are windows of their own and have the focus for a while; the layers
// above this one keep theirs.
void CapaModal::focoCambiado(QWidget* ahora)
{
    if (_cerrada || _retomando || !isVisible())
        return;
    if (ahora && (ahora->window() != window() || esDescendiente(ahora, this)))
        return;
    _retomando = true;
    // Once the change that moved it is over: the widget losing it may be halfway through its deletion.
    QMetaObject::invokeMethod(this, &CapaModal::retomarFoco, Qt::QueuedConnection);
}

void CapaModal::retomarFoco()
{
    _retomando = false;
    if (_cerrada || !isVisible())
        return;
    const QList<CapaModal*> abiertas = capasAbiertas(this);
    if (abiertas.isEmpty() || abiertas.last() != this)
        return;
    QWidget* foco = window()->focusWidget();
    if (foco && esDescendiente(foco, this))
        return;
    _panel->setFocus(Qt::OtherFocusReason);
}

bool CapaModal::focusNextPrevChild(bool siguiente)
{
    if (_cerrada)
        return QWidget::focusNextPrevChild(siguiente);
    // Tab walks the widgets of this layer only.
    QWidget* actual = focusWidget();
    if (!actual || !esDescendiente(actual, this))
        actual = _panel;
    QWidget* w = actual;
    for (int vueltas = 0; vueltas < 10000; ++vueltas) {
        w = siguiente ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == actual)
            break;
        if (alcanzable(w, this)) {
            w->setFocus(siguiente ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // Nothing else to go to (Qt also asks when the focused widget is hidden or disabled): the panel
    // keeps it, so that the keys still reach this layer.
    if (actual != _panel && !(actual->isVisibleTo(this) && actual->isEnabled()))
        _panel->setFocus(siguiente ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void introSoloDelCampo(QWidget* campo) { campo->installEventFilter(new IntroDelCampo(campo)); }
