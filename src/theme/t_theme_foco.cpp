// The keyboard's focus ring on buttons: the stylesheet has no state for "focused from the keyboard", and
// the painted buttons would each draw it their own way, so it is painted here, over the focused button's
// own painting, from the one place that follows the focus.

#include "theme/t_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {

// The widget that got the focus from a click, until the focus moves again.
QPointer<QWidget>& porRaton()
{
    static QPointer<QWidget> w;
    return w;
}

double radioDe(const QWidget* w)
{
    bool ok = false;
    const double propio = w->property(kPropRadioFoco).toDouble(&ok);
    if (ok)
        return propio;
    const double mitad = std::min(w->width(), w->height()) / 2.0;
    if (qobject_cast<const QPushButton*>(w))
        return w->property(kPropTipoBoton).toString() == u"chip" ? mitad : std::min(mitad, metrica::radioBoton);
    if (qobject_cast<const QToolButton*>(w))
        return std::min(mitad, 10.0);
    return mitad;
}

bool llevaAnillo(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) && !w->property(kPropFocoPropio).toBool();
}

// Follows the focus: the focused button is painted as usual and then gets the ring on top.
class AnilloFoco : public QObject {
public:
    explicit AnilloFoco(QApplication& app) : QObject(&app)
    {
        connect(&app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) {
            // Qt keeps the window's "focus came from the keyboard" mark across clicks: a focus that moves
            // while a mouse button is down came from the mouse.
            porRaton() = QGuiApplication::mouseButtons() != Qt::NoButton ? ahora : nullptr;
            seguir(ahora);
        });
        seguir(QApplication::focusWidget());
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != _boton || e->type() != QEvent::Paint)
            return false;
        QWidget* w = _boton;
        // Its own painting first, as if nobody were watching.
        static_cast<QObject*>(w)->event(e);
        if (focoVisible(w)) {
            QPainter p(w);
            const bool lleno = w->property(kPropTipoBoton).toString() == u"lleno";
            pintarAnilloFoco(p, QRectF(w->rect()), radioDe(w), t(w), lleno);
        }
        return true;
    }

private:
    void seguir(QWidget* ahora)
    {
        if (_boton) {
            _boton->removeEventFilter(this);
            _boton->update();
        }
        _boton = ahora && llevaAnillo(ahora) ? ahora : nullptr;
        if (_boton) {
            _boton->installEventFilter(this);
            _boton->update();
        }
    }

    QPointer<QWidget> _boton;
};

} // namespace

bool focoVisible(const QWidget* w)
{
    return w && w->hasFocus() && w != porRaton() && w->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void pintarAnilloFoco(QPainter& p, const QRectF& caja, double radio, const TPalette& pal, bool sobreRelleno)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const double g = metrica::grosorFoco;
    if (sobreRelleno) {
        const double d = g + 0.75;
        p.setPen(QPen(pal.superficie, 1.5));
        p.drawRoundedRect(caja.adjusted(d, d, -d, -d), std::max(0.0, radio - d), std::max(0.0, radio - d));
    }
    p.setPen(QPen(pal.acento, g));
    p.drawRoundedRect(caja.adjusted(g / 2, g / 2, -g / 2, -g / 2), std::max(0.0, radio - g / 2),
                      std::max(0.0, radio - g / 2));
    p.restore();
}

void instalarAnilloFoco(QApplication& app)
{
    static QPointer<QObject> instalado;
    if (!instalado)
        instalado = new AnilloFoco(app);
}
