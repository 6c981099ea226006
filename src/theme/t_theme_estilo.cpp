// The app's style over Fusion (check boxes and radio buttons) and the installation of the whole theme.

#include "theme/t_theme.h"

#include "base/recursos.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace {

// Check boxes and radio buttons in the app's shape; Fusion draws the rest.
class EstiloTendalia : public QProxyStyle {
public:
    // The proxy style takes ownership of the Fusion style created here and hands it whatever the
    // overrides below don't handle.
    EstiloTendalia() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override
    {
        // Layouts reserve the same 18 pixels that cuadro() uses as its upper limit, so change the
        // two together or the mark will no longer fill its space.
        switch (m) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            return 18;
        default:
            return QProxyStyle::pixelMetric(m, o, w);
        }
    }

    void drawPrimitive(PrimitiveElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override
    {
        switch (e) {
        case PE_IndicatorCheckBox:
        case PE_IndicatorItemViewItemCheck:
            casilla(o, p);
            return;
        case PE_IndicatorRadioButton:
            radio(o, p);
            return;
        // Nothing is drawn for Fusion's own focus rectangle; buttons get their ring from the
        // filter that instalarAnilloFoco() installs.
        case PE_FrameFocusRect:
            return;
        default:
            QProxyStyle::drawPrimitive(e, o, p, w);
        }
    }

private:
    // The largest centred square that fits, up to 18 pixels a side: a 30 × 14 rectangle gives a
    // 14-pixel square starting 8 pixels in.
    static QRectF cuadro(const QStyleOption* o)
    {
        const double lado = std::min({18.0, double(o->rect.width()), double(o->rect.height())});
        QRectF r(0, 0, lado, lado);
        r.moveCenter(QRectF(o->rect).center());
        return r;
    }

    static void casilla(const QStyleOption* o, QPainter* p)
    {
        const TPalette& pal = TemaOscuro::i().paleta();
        const bool activo = o->state & State_Enabled;
        const bool marcado = o->state & State_On;
        const bool parcial = o->state & State_NoChange;
        const QRectF r = cuadro(o).adjusted(1, 1, -1, -1);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The tick wins if both states are set; the dash needs parcial without marcado.
        if (marcado || parcial) {
            p->setPen(Qt::NoPen);
            p->setBrush(activo ? pal.acento : pal.borde);
            p->drawRoundedRect(r, 4.5, 4.5);
            QPen trazo(pal.superficie, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p->setPen(trazo);
            p->setBrush(Qt::NoBrush);
            if (parcial && !marcado) {
                p->drawLine(QPointF(r.left() + r.width() * 0.28, r.center().y()),
                            QPointF(r.right() - r.width() * 0.28, r.center().y()));
            } else {
                QPainterPath v;
                v.moveTo(r.left() + r.width() * 0.24, r.top() + r.height() * 0.52);
                v.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.70);
                v.lineTo(r.left() + r.width() * 0.77, r.top() + r.height() * 0.32);
                p->drawPath(v);
            }
        } else {
            // The path is inset by half the 1.6 pen, so the stroke's outer edge lands on r and an
            // empty box measures the same as a filled one: 14.4 + 1.6 = 16 pixels at full size.
            p->setPen(QPen(activo ? pal.textoSuave : pal.borde, 1.6));
            p->setBrush(pal.superficie);
            p->drawRoundedRect(r.adjusted(0.8, 0.8, -0.8, -0.8), 4, 4);
        }
        p->restore();
    }

    static void radio(const QStyleOption* o, QPainter* p)
    {
        const TPalette& pal = TemaOscuro::i().paleta();
        const bool activo = o->state & State_Enabled;
        const bool marcado = o->state & State_On;
        // The inset is the check box's 1 pixel plus half the 1.6 pen, which gives the circle the
        // same 16-pixel outer size.
        const QRectF r = cuadro(o).adjusted(1.8, 1.8, -1.8, -1.8);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Being disabled outranks being checked, and the inner dot reuses this colour, so a
        // disabled checked button is wholly in the border colour.
        const QColor color = !activo ? pal.borde : marcado ? pal.acento : pal.textoSuave;
        p->setPen(QPen(color, 1.6));
        p->setBrush(pal.superficie);
        p->drawEllipse(r);
        if (marcado) {
            p->setPen(Qt::NoPen);
            p->setBrush(color);
            p->drawEllipse(r.center(), r.width() * 0.27, r.height() * 0.27);
        }
        p->restore();
    }
};

// Stock widgets follow the blend step by step, as the painted views do. The stylesheet's arrow pictures
// are written once per mode (the muted text colour they use changes little), not once per step.
void aplicarTema()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    const TPalette& p = TemaOscuro::i().paleta();
    static TPalette ultima;
    static bool aplicada = false;
    // Setting the application's stylesheet restyles its widgets, so an unchanged palette is
    // skipped, unless the sheet has been emptied and must be put back.
    if (aplicada && p == ultima && !app->styleSheet().isEmpty())
        return;
    ultima = p;
    aplicada = true;
    QApplication::setPalette(paletaQt(p));
    app->setStyleSheet(hojaDeEstilo(p, imagenesTema(TemaOscuro::i().destino())));
}

} // namespace

// The fonts are registered before fuente() asks for their family, and the style is in place before
// aplicarTema() sets the palette and the stylesheet over it. QApplication takes ownership of the
// style.
void instalarTema(QApplication& app)
{
    recursos::registrarFuentes();
    QApplication::setStyle(new EstiloTendalia);
    QApplication::setFont(fuente(rampa::cuerpo));
    aplicarTema();
    instalarAnilloFoco(app);
    // Kept across calls so that a repeated installation replaces the connection; otherwise each
    // palette change would run aplicarTema() once per installation. On the first call the
    // connection is empty and disconnecting it does nothing.
    static QMetaObject::Connection conexion;
    QObject::disconnect(conexion);
    conexion = QObject::connect(&TemaOscuro::i(), &TemaOscuro::paletaCambio, &app, &aplicarTema);
}
