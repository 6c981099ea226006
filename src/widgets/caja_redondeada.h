#pragma once

// A rounded box in a palette colour, with an optional outline, behind whatever its layout holds. It takes
// no clicks: they fall through to what it stands on (a tappable card). It paints the items of its layout
// (`pieza.h`) over the box.

#include "theme/t_theme.h"

#include <QWidget>

class CajaRedondeada : public QWidget {
    Q_OBJECT
public:
    CajaRedondeada(TColor fondo, double radio, QWidget* parent = nullptr);

    void setFondo(TColor fondo);
    // A `grosorBorde` line in `color` (at `opacidad`) round the box; the shape then lies half a pixel
    // inside the widget so that the line stays crisp.
    void setBorde(TColor color, double opacidad = 1.0);
    // How far inside the widget's edge the shape lies (0, or ½ with an outline).
    void setMargen(double margen);
    // Off, the box paints nothing and only its content shows.
    void setPintada(bool pintada);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TColor _fondo;
    double _radio;
    TColor _borde;
    double _opacidadBorde = 1.0;
    double _margen = 0;
    bool _pintada = true;
};
