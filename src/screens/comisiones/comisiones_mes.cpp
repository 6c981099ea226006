/*
 * Shows a month's name between two arrow buttons. The bar keeps no month of its own: a click only
 * emits `anterior` or `siguiente`, and the label changes when mostrar() is called with the month
 * to show.
 */
#include "screens/comisiones/comisiones_mes.h"

#include "screens/comisiones/comisiones_logica.h"
#include "screens/comisiones/comisiones_metricas.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

// Makes one arrow button whose icon follows the theme.
QToolButton* flecha(const QString& nombre, const QString& icono, const QString& ayuda, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(nombre);
    b->setToolTip(ayuda);
    b->setCursor(Qt::PointingHandCursor);
    b->setIconSize(QSize(22, 22));
    // The icon is a pixmap with its colour fixed when drawn, so it has to be drawn again for each
    // palette. The disabled state gets its own pixmap in the border colour.
    auto pintar = [b, icono] {
        QIcon ic;
        ic.addPixmap(pixmapIcono(icono, t(b).texto, 22), QIcon::Normal);
        ic.addPixmap(pixmapIcono(icono, t(b).borde, 22), QIcon::Disabled);
        b->setIcon(ic);
    };
    // With `b` as the context object, the connection ends when the button is destroyed, so the
    // lambda never uses a dead pointer.
    QObject::connect(&temaOscuro(), &TemaOscuro::paletaCambio, b, pintar);
    pintar();
    return b;
}

} // namespace

BarraMes::BarraMes(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("barraMes"));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    _anterior = flecha(QStringLiteral("mesAnterior"), QStringLiteral("chevron_left"), QStringLiteral("Mes anterior"),
                       this);
    _mes = new TEtiqueta(QString(), rampa::comisiones::mes, &TPalette::texto, this);
    _mes->setObjectName(QStringLiteral("mes"));
    _mes->setAlineacion(Qt::AlignCenter);
    _siguiente = flecha(QStringLiteral("mesSiguiente"), QStringLiteral("chevron_right"),
                        QStringLiteral("Mes siguiente"), this);
    fila->addWidget(_anterior);
    fila->addWidget(_mes, 1);
    fila->addWidget(_siguiente);
    connect(_anterior, &QToolButton::clicked, this, &BarraMes::anterior);
    connect(_siguiente, &QToolButton::clicked, this, &BarraMes::siguiente);
}

void BarraMes::mostrar(const FechaHora& mes, bool actual)
{
    _mes->setTexto(comisiones::etiquetaMes(mes));
    // With the current month shown, the forward arrow is disabled, so clicks cannot lead into
    // future months.
    _siguiente->setEnabled(!actual);
}

QString BarraMes::texto() const { return _mes->texto(); }
