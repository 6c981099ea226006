#pragma once

// The forms' drop-down: as wide as the column it sits in, never as wide as its longest entry, with the
// chosen entry and the entries of its list cut with an ellipsis. A product or supplier named in a
// hundred characters then cannot push a form wider than its dialog.

#include "theme/t_texto_pintado.h"

#include <QComboBox>

class Desplegable : public QComboBox {
    Q_OBJECT
public:
    explicit Desplegable(QWidget* parent = nullptr);

    // The chosen entry as it is drawn at the current width.
    QString textoVisible() const;

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // The chosen entry as the field's width cuts it: every hover and focus paints it again.
    mutable LineaCortada _visible;
};
