/*
 * Keeps a menu inside its window through an event filter that the menu owns: at each Show it
 * compares the two rectangles in screen coordinates and moves the menu if it sticks out.
 */
#include "widgets/menu_en_ventana.h"

#include <QEvent>
#include <QMenu>

#include <algorithm>

namespace {

class MenuEnVentana : public QObject {
public:
    explicit MenuEnVentana(QMenu* menu) : QObject(menu), _menu(menu)
    {
        setObjectName(kNombre);
        menu->installEventFilter(this);
    }

    static inline const QString kNombre = QStringLiteral("menuEnVentana");

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // At Show the menu already has the place popup() chose and the size it needs.
        if (e->type() == QEvent::Show && _menu->parentWidget())
            recolocar();
        return false;
    }

private:
    void recolocar()
    {
        const QWidget* ventana = _menu->parentWidget()->window();
        const QRect marco(ventana->mapToGlobal(QPoint(0, 0)), ventana->size());
        QRect r = _menu->geometry();
        // In a window from 100 to 899, a menu 200 wide at 800 moves to 700. The outer max wins
        // when the menu is the wider one.
        r.moveLeft(std::max(marco.left(), std::min(r.left(), marco.right() + 1 - r.width())));
        r.moveTop(std::max(marco.top(), std::min(r.top(), marco.bottom() + 1 - r.height())));
        if (r.topLeft() != _menu->pos())
            _menu->move(r.topLeft());
    }

    QMenu* _menu;
};

} // namespace

void mantenerEnVentana(QMenu* menu)
{
    // The filter's name marks a menu that already has one.
    if (menu && !menu->findChild<QObject*>(MenuEnVentana::kNombre, Qt::FindDirectChildrenOnly))
        new MenuEnVentana(menu);
}
