#include "screens/clientes/clientes_piezas.h"

#include "data/store.h"
#include "widgets/dialogos.h"

#include <QPainter>

#include <memory>

CajaTono::CajaTono(TColor fondo, double radio, QWidget* parent) : QWidget(parent), _fondo(fondo), _radio(radio)
{
    repintarConTema(this);
}

void CajaTono::setFondo(TColor fondo)
{
    _fondo = fondo;
    update();
}

void CajaTono::setBorde(TColor borde, double opacidad)
{
    _borde = borde;
    _opacidadBorde = opacidad;
    update();
}

void CajaTono::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TPalette& pal = t(this);
    if (_borde.vacio()) {
        p.setPen(Qt::NoPen);
    } else {
        QColor c = _borde.en(pal);
        c.setAlphaF(float(c.alphaF() * _opacidadBorde));
        p.setPen(QPen(c, metrica::grosorBorde));
    }
    p.setBrush(_fondo.en(pal, &TPalette::fondo));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _radio, _radio);
}

QString clienteYaNoEsta() { return QStringLiteral("Este cliente ya no está en la lista."); }

void cerrarSiFalta(QWidget* cuerpo, Store& store, const QString& id, QPointer<QWidget> contexto)
{
    auto cerrada = std::make_shared<bool>(false);
    QObject::connect(&store, &Store::cambio, cuerpo, [cuerpo, &store, id, contexto, cerrada] {
        if (*cerrada || store.cliente(id))
            return;
        *cerrada = true;
        QWidget* donde = contexto ? contexto.data() : cuerpo->window();
        toast(donde, clienteYaNoEsta());
        cerrarFormulario(cuerpo);
    });
}
