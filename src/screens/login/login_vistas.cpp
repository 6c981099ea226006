/*
 * Draws the login screen's own widgets with QPainter. The brand panel paints just its background,
 * and its labels and pills are child widgets that a layout places on top. The button has two looks
 * chosen by `_ocupado`: its label, or an arc whose angle comes from a looping animation that
 * stores each step in `_giro` and asks for a repaint. No widget here keeps a colour of its own:
 * palette colours are looked up at each paint, and each constructor calls `repintarConTema`.
 */
#include "screens/login/login_vistas.h"

#include "theme/t_theme.h"
#include "screens/login/login_metricas.h"
#include "widgets/etiqueta.h"
#include "widgets/flujo.h"
#include "widgets/marca.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

// ---- Pills -----------------------------------------------------------------------------------------------

PildoraLogin::PildoraLogin(const QString& texto, QWidget* parent) : QWidget(parent), _texto(texto)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repintarConTema(this);
}

// Measures with the same font that `paintEvent` uses, and the two must stay the same or the text
// would no longer fit. The padding appears only here, since painting simply centres the text: a
// text 100 wide with a padding of 12 asks for 124.
QSize PildoraLogin::sizeHint() const
{
    const QFont f = fuente(rampa::login::pildoraPanel);
    const double ancho = QFontMetricsF(f).horizontalAdvance(_texto) + 2 * metrica::login::rellenoPildoraH;
    const double alto = altoLinea(f) + 2 * metrica::login::rellenoPildoraV;
    return {enPixeles(ancho), enPixeles(alto)};
}

void PildoraLogin::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor relleno(Qt::white), borde(Qt::white);
    relleno.setAlphaF(metrica::login::opacidadPildora);
    borde.setAlphaF(metrica::login::opacidadBordePildora);
    // A stroke runs along the middle of its path, so at the bare edge half of it would be cut off.
    // Half a pixel inwards keeps a one-pixel outline whole: a width of 120 leaves a path from 0.5
    // to 119.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Caps the radius at half the height, where the ends become half circles: a pill 30 high has a
    // path of 29 and a cap of 14.5.
    const double radio = std::min(metrica::login::radioPildora, r.height() / 2);
    p.setPen(QPen(borde, metrica::grosorBorde));
    p.setBrush(relleno);
    p.drawRoundedRect(r, radio, radio);
    p.setFont(fuente(rampa::login::pildoraPanel));
    p.setPen(t(this).barraTexto);
    pintarLinea(p, QRectF(rect()), Qt::AlignCenter, _texto);
}

// ---- Brand panel -----------------------------------------------------------------------------------------

PanelLogin::PanelLogin(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panelMarca"));
    auto* col = new QVBoxLayout(this);
    const int m = metrica::login::margenPanel;
    col->setContentsMargins(m, m, m, m);
    col->setSpacing(0);
    col->addWidget(new TendaliaLogo(true, this), 0, Qt::AlignLeft);
    // Takes all the spare height, which holds the logo at the top and pushes the rest to the foot.
    col->addStretch(1);

    auto* lema = new TEtiqueta(QStringLiteral("Todo tu negocio,\nen un solo lugar."), rampa::login::lemaPanel,
                               &TPalette::barraTexto, this);
    lema->setObjectName(QStringLiteral("lemaPanel"));
    col->addWidget(lema);
    col->addSpacing(metrica::login::lemaTexto);
    auto* texto = new TEtiqueta(
        QStringLiteral("Órdenes a tus clientes, inventario,\ncompras y finanzas en un solo lugar."),
        rampa::login::textoPanel, &TPalette::barraSuave, this);
    col->addWidget(texto);
    col->addSpacing(metrica::login::textoPildoras);

    // Made without a parent because the panel already has `col` as its layout; `addLayout` below
    // takes it over.
    auto* pildoras = new FlujoLayout(nullptr, metrica::login::entrePildoras, metrica::login::entrePildoras);
    for (const char* s : {"Órdenes a clientes", "Alertas de stock", "Cuentas por cobrar"})
        pildoras->addWidget(new PildoraLogin(QString::fromUtf8(s), this));
    col->addLayout(pildoras);
    repintarConTema(this);
}

void PanelLogin::paintEvent(QPaintEvent*)
{
    const TPalette& pal = t(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), pal.barra);
    p.setPen(Qt::NoPen);
    QColor grande = pal.resalte, pequeno = pal.resalte;
    grande.setAlphaF(metrica::login::opacidadCirculoGrande);
    pequeno.setAlphaF(metrica::login::opacidadCirculoPequeno);
    // One circle over the top-right corner, the other across the bottom edge; the panel cuts both.
    const double dg = width() * metrica::login::circuloGrande, dp = width() * metrica::login::circuloPequeno;
    p.setBrush(grande);
    // Sizes and offsets follow the width, so the picture keeps its proportions. With a width of
    // 500 and `dg` at 400 the centre is (428, 48) and the radius 200, which reaches past the top
    // and the right edge.
    p.drawEllipse(QPointF(width() - dg * 0.18, dg * 0.12), dg / 2, dg / 2);
    p.setBrush(pequeno);
    // The centre lies just below the bottom edge: with `dp` at 200 it is 24 under it, so 76 of the
    // radius of 100 stay in view.
    p.drawEllipse(QPointF(width() * 0.22, height() + dp * 0.12), dp / 2, dp / 2);
}

// ---- Main button -----------------------------------------------------------------------------------------

BotonLogin::BotonLogin(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("botonPrincipal"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setProperty(kPropFocoPropio, true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(metrica::login::altoBoton);
    _animacion = new QVariantAnimation(this);
    _animacion->setStartValue(0.0);
    // 0 and 360 are the same angle, so the endless loop shows no jump where it starts again. One
    // turn takes 900 ms.
    _animacion->setEndValue(360.0);
    _animacion->setDuration(900);
    _animacion->setLoopCount(-1);
    connect(_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _giro = v.toDouble();
        update();
    });
    repintarConTema(this);
}

// With `animarVistas` off the arc is still drawn but stands still. The `update` at the end is
// needed then, and also on stopping, because no animation step comes to repaint the button.
void BotonLogin::setOcupado(bool ocupado)
{
    _ocupado = ocupado;
    setEnabled(!ocupado);
    if (ocupado && animarVistas)
        _animacion->start();
    else
        _animacion->stop();
    update();
}

QSize BotonLogin::sizeHint() const
{
    const QFont f = fuente(rampa::login::boton);
    return {enPixeles(QFontMetricsF(f).horizontalAdvance(text()) + 2 * metrica::rellenoBotonLlenoH),
            metrica::login::altoBoton};
}

void BotonLogin::paintEvent(QPaintEvent*)
{
    const TPalette& pal = t(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(rect()), metrica::login::radioBoton, metrica::login::radioBoton);
    p.fillPath(forma, pal.aquaGradient());
    // Pressed wins over hover and gets the stronger veil, 0.16 against 0.08. A disabled button
    // shows no hover.
    if (isDown() || (underMouse() && isEnabled())) {
        QColor velo = pal.sobreResalte;
        velo.setAlphaF(isDown() ? 0.16 : 0.08);
        p.fillPath(forma, velo);
    }
    if (hasFocus()) {
        p.setPen(QPen(pal.sobreResalte, metrica::grosorFoco));
        p.setBrush(Qt::NoBrush);
        // The ring lies 2 inside the edge, so its radius is 2 smaller and its corners run parallel
        // to those of the button.
        const double r = metrica::login::radioBoton - 2;
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), r, r);
    }
    if (_ocupado) {
        const double lado = metrica::login::spinner;
        const QRectF caja(width() / 2.0 - lado / 2, height() / 2.0 - lado / 2, lado, lado);
        QPen pluma(pal.sobreResalte, 2.5, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pluma);
        p.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The negative
        // start makes the arc turn clockwise: `_giro` at 90 gives -1440, which is six o'clock. The
        // length is three quarters of a circle, and the inset of 1.25 is half the pen, so the
        // stroke stays inside its box.
        p.drawArc(caja.adjusted(1.25, 1.25, -1.25, -1.25), int(-_giro * 16), 270 * 16);
        return;
    }
    p.setFont(fuente(rampa::login::boton));
    p.setPen(pal.sobreResalte);
    pintarLinea(p, QRectF(rect()), Qt::AlignCenter, text());
}
