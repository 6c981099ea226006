#pragma once

// A row of filter chips over a list that scrolls sideways instead of wrapping: one chip high, no scroll
// bars, the page showing through behind the chips.

#include "widgets/ui_botones.h"

#include <QList>
#include <QScrollArea>

#include <vector>

class QHBoxLayout;
class QPushButton;

class FilaChips : public QScrollArea {
    Q_OBJECT
public:
    explicit FilaChips(const QString& nombre, QWidget* parent = nullptr);

    // The row becomes `datos`; chips that stay are refilled where they stand (rellenarChips).
    void rellenar(std::vector<ChipFiltro> datos);
    const QList<QPushButton*>& chips() const { return _chips; }

private:
    QWidget* _fila = nullptr;
    QHBoxLayout* _layout = nullptr;
    QList<QPushButton*> _chips;
};
