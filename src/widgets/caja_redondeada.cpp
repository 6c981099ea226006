#include "widgets/caja_redondeada.h"

#include <QPainter>

CajaRedondeada::CajaRedondeada(TRol fondo, double radio, QWidget* parent)
    : QWidget(parent), _fondo(fondo), _radio(radio)
{
    repintarConTema(this);
}

void CajaRedondeada::setBorde(TRol rol)
{
    _borde = rol;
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

void CajaRedondeada::paintEvent(QPaintEvent*)
{
    if (!_pintada)
        return;
    const TPalette& pal = t(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(_borde ? QPen(pal.*(*_borde), metrica::grosorBorde) : QPen(Qt::NoPen));
    p.setBrush(pal.*_fondo);
    p.drawRoundedRect(QRectF(rect()).adjusted(_margen, _margen, -_margen, -_margen), _radio, _radio);
}
