#pragma once

// A rounded box in a palette role, with an optional outline, behind whatever its layout holds. It takes
// no clicks: they fall through to what it stands on (a tappable card).

#include "theme/t_theme.h"

#include <QWidget>

#include <optional>

class CajaRedondeada : public QWidget {
    Q_OBJECT
public:
    CajaRedondeada(TRol fondo, double radio, QWidget* parent = nullptr);

    // A `grosorBorde` line in `rol` round the box; the shape then lies half a pixel inside the widget so
    // that the line stays crisp.
    void setBorde(TRol rol);
    // How far inside the widget's edge the shape lies (0, or ½ with an outline).
    void setMargen(double margen);
    // Off, the box paints nothing and only its content shows.
    void setPintada(bool pintada);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TRol _fondo;
    double _radio;
    std::optional<TRol> _borde;
    double _margen = 0;
    bool _pintada = true;
};
