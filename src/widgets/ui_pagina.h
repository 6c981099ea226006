#pragma once

// A screen's scrolling page: the whole screen scrolls vertically under the shell's bars, never sideways,
// over the page background. The screen fills the returned column.

#include <QMargins>

class QScrollArea;
class QVBoxLayout;
class QWidget;

struct PaginaDesplazable {
    QScrollArea* scroll = nullptr;
    QWidget* cuerpo = nullptr; // the scrolled widget, transparent through the stylesheet
    QVBoxLayout* columna = nullptr;
};

// Lays the page out in `pantalla`, which must have no layout yet.
PaginaDesplazable paginaDesplazable(QWidget* pantalla, const QMargins& margenes);
