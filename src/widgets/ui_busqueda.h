#pragma once

// The search field of list screens.

#include "theme/t_theme.h"

#include <QLineEdit>

#include <functional>

// A one-line search field with a search icon, filled with `superficie` so that it stands out on the page.
// The action receives the whole text after every change.
class SearchBox : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchBox(const QString& hint, std::function<void(const QString&)> alCambiar = {},
                       QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};
