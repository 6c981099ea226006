/*
 * Paints the box first and the layout's pieces over it, resolving the colours from the current
 * palette at each paint. The setters only store a value and ask for a repaint.
 */
#include "widgets/caja_redondeada.h"

#include "widgets/pieza.h"

#include <QPaintEvent>
#include <QPainter>

CajaRedondeada::CajaRedondeada(TColor fondo, double radio, QWidget* parent)
    : QWidget(parent), _fondo(fondo), _radio(radio)
{
    repintarConTema(this);
}

void CajaRedondeada::setFondo(TColor fondo)
{
    _fondo = fondo;
    update();
}

void CajaRedondeada::setBorde(TColor color, double opacidad)
{
    _borde = color;
    _opacidadBorde = opacidad;
    // Replaces any earlier margin, so a caller wanting another one calls `setMargen` after this.
    _margen = 0.5;
    update();
}

void CajaRedondeada::setMargen(double margen)
{
    _margen = margen;
    update();
}

void CajaRedondeada::setPintada(bool pintada)
{
    _pintada = pintada;
    update();
}

void CajaRedondeada::paintEvent(QPaintEvent* e)
{
    if (_pintada) {
        const TPalette& pal = t(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (_borde.vacio()) {
            p.setPen(Qt::NoPen);
        } else {
            QColor c = _borde.en(pal);
            // Multiplies the colour's own alpha: 0.5 at an opacity of 0.5 gives 0.25.
            if (_opacidadBorde != 1.0)
                c.setAlphaF(float(c.alphaF() * _opacidadBorde));
            p.setPen(QPen(c, metrica::grosorBorde));
        }
        p.setBrush(_fondo.en(pal, &TPalette::fondo));
        p.drawRoundedRect(QRectF(rect()).adjusted(_margen, _margen, -_margen, -_margen), _radio, _radio);
    }
    // Outside the condition, so the content still shows when the box is switched off.
    pintarPiezas(this, e->rect());
}
