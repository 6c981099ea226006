#pragma once
// A menu opened near a window's edge (a row's menu at the right of a narrow window) would stand partly
// outside it, over the desktop or cut by the screen: this keeps it inside the window it belongs to.

class QMenu;

// From now on, every time `menu` opens it is moved, if need be, to lie within its parent's window (its
// top-left corner kept inside when the menu is larger than the window).
void mantenerEnVentana(QMenu* menu);
