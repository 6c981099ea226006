/*
 * Paints six miniature app screens, and the phone frame that can hold one, from code with fixed
 * sample texts and amounts. pintarTelefono scales the painter to the frame's own units, clips to
 * its screen and hands over to pintarCaptura, which wraps painter and palette in a canvas and
 * picks the drawing. The screens share that canvas's helpers for text, cards, pills and bars.
 * Except for the closing one, they draw a header and then move a `y` cursor down, working out
 * block heights from the text styles before painting.
 */
#include "bienvenida/bienvenida_capturas.h"

#include "bienvenida/bienvenida_metricas.h"
#include "theme/t_texto_pintado.h"
#include "theme/t_theme.h"
#include "widgets/marca.h"

#include <QPainter>
#include <QPainterPath>

#include <initializer_list>
#include <utility>
#include <vector>

// The sizes in these drawings are the drawings themselves, like the coordinates of the brand mark: a
// miniature of each screen at a tenth of its type, fixed by design and used nowhere else.

using bienvenida::Captura;

namespace {

// The layout counts on this ratio and not on the font's own metrics, so block heights don't depend
// on the font loaded: 8.5 px takes a line of 10.2.
constexpr double kAlturaLinea = 1.2;

// The type of every sample text: `px`/`peso`, on a line of 1.2 × px.
struct Estilo {
    // Brace lists such as `{letras.px, letras.peso, fuerte}` fill these by position, so the order
    // of the members matters.
    double px;
    int peso = 600;
    QColor color;
};

// What a screen draws with: a painter and a palette, both held by reference, so a canvas must not
// outlive either. Coordinates are those of the sample, with the origin at its top left corner. The
// methods leave the painter's pen, brush and font as they last set them; pintarCaptura puts them
// back.
class Lienzo {
public:
    Lienzo(QPainter& p, const TPalette& pal) : p(p), pal(pal) {}

    QPainter& p;
    const TPalette& pal;

    // The colour arrives as a pointer to a palette member and is looked up here: screens name a
    // role and the palette given decides the shade.
    Estilo t(double px, int peso = 600, TRol color = &TPalette::texto) const { return {px, peso, pal.*color}; }
    Estilo t(double px, int peso, const QColor& color) const { return {px, peso, color}; }

    static double alto(const Estilo& e) { return e.px * kAlturaLinea; }

    // One line in the box of `e` at the top of `caja`, cut with an ellipsis when it does not fit.
    void texto(const QRectF& caja, const QString& s, const Estilo& e, Qt::Alignment h = Qt::AlignLeft) const
    {
        const QFont f = fuente(e.px, e.peso);
        const QFontMetricsF m(f);
        // Painted once: cut as the views cut a line, without keeping it.
        const QString visible = LineaCortada().cortar(f, s, caja.width());
        // Measured on the cut text, so right-aligned and centred lines are placed by what is
        // really shown.
        const double ancho = m.horizontalAdvance(visible);
        double x = caja.left();
        if (h & Qt::AlignRight)
            x = caja.right() - ancho;
        else if (h & Qt::AlignHCenter)
            x = caja.left() + (caja.width() - ancho) / 2;
        // Half the difference between the reserved line and the font's own goes above the text; it
        // is negative when the font's line is the taller, which still centres it. drawText takes a
        // baseline, hence the ascent added below.
        const double caida = (alto(e) - altoLinea(f)) / 2;
        p.setFont(f);
        p.setPen(e.color);
        p.drawText(QPointF(x, caja.top() + caida + ascensoLinea(f)), visible);
    }
    double anchoTexto(const QString& s, const Estilo& e) const
    {
        // The whole text, uncut, in the font that texto uses, so that a box can be sized to its
        // text beforehand.
        return QFontMetricsF(fuente(e.px, e.peso)).horizontalAdvance(s);
    }

    void caja(const QRectF& r, double radio, const QColor& relleno) const
    {
        // Otherwise the fill would get an outline in the pen left by the last text or card.
        p.setPen(Qt::NoPen);
        p.setBrush(relleno);
        p.drawRoundedRect(r, radio, radio);
    }
    void icono(const QPointF& esquina, double lado, const QString& nombre, const QColor& color) const
    {
        pintarIcono(p, QRectF(esquina, QSizeF(lado, lado)), nombre, color, lado);
    }

    // _Tarjeta: `superficie`, a 1-wide `borde` side, radius 14; gives the inner area (1 + 10 in).
    QRectF tarjeta(const QRectF& r) const
    {
        // A line is centred on its path, so the path goes in by 0.5 to keep the whole border
        // inside `r`, and the radius drops with it from 14 to 13.5.
        p.setPen(QPen(pal.borde, 1));
        p.setBrush(pal.superficie);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 13.5, 13.5);
        return r.adjusted(11, 11, -11, -11);
    }
    // Undoes what tarjeta takes away, 11 above and 11 below: 30.6 of content needs a card of 52.6.
    static double altoTarjeta(double contenido) { return contenido + 22; }

    // _Etiqueta: a pill sized to its text; gives its width.
    static constexpr double kAltoEtiqueta = 3 + 8.5 * kAlturaLinea + 3;
    // The pill hangs from its top right corner and grows to the left, so it can be right-aligned
    // before its width is known.
    double etiqueta(const QPointF& derechaArriba, const QString& s, const QColor& color, const QColor& fondo) const
    {
        // The size is repeated in kAltoEtiqueta, and size and weight where ordenes measures its
        // state text; they have to change together.
        const Estilo e{8.5, 800, color};
        const double ancho = anchoTexto(s, e) + 14;
        const QRectF r(derechaArriba.x() - ancho, derechaArriba.y(), ancho, kAltoEtiqueta);
        caja(r, 10, fondo);
        // Only the left and top padding come off: the box keeps 7 spare on the right, so the text
        // it was measured for isn't cut.
        texto(r.adjusted(7, 3, 0, 0), s, e);
        return ancho;
    }

    // _Encabezado: gives the y below it.
    double encabezado(double ancho, const QString& titulo) const
    {
        const double arriba = 2;
        const Estilo e = t(13, 800);
        // The taller of icon and title sets the row and both are centred in it. Here that is 15.6,
        // so the header ends at 2 + 15.6 + 10 = 27.6.
        const double fila = std::max(15.0, alto(e));
        icono(QPointF(0, arriba + (fila - 15) / 2), 15, QStringLiteral("menu"), pal.texto);
        // Starts after the menu icon and a gap of 8 and stops 4 before the bell, so a long title
        // is cut instead of running under it.
        texto(QRectF(23, arriba + (fila - alto(e)) / 2, ancho - 23 - 15 - 4, alto(e)), titulo, e);
        icono(QPointF(ancho - 15, arriba + (fila - 15) / 2), 15, QStringLiteral("notifications_none"), pal.textoSuave);
        return arriba + fila + 10;
    }

    // _Kpi in `r` (its height is altoKpi).
    static double altoKpi() { return altoTarjeta(22 + 6 + 7.5 * kAlturaLinea + 13 * kAlturaLinea); }
    // The steps down have to add up to altoKpi, which sizes `r`: 22 + 6 + 9 + 15.6 of content,
    // 74.6 with the card's edges.
    void kpi(const QRectF& r, const QString& nombreIcono, TRol color, TRol suave, const QString& valor,
             const QString& etiqueta) const
    {
        const QRectF c = tarjeta(r);
        caja(QRectF(c.topLeft(), QSizeF(22, 22)), 7, pal.*suave);
        icono(c.topLeft() + QPointF(4.5, 4.5), 13, nombreIcono, pal.*color);
        double y = c.top() + 22 + 6;
        const Estilo e = t(7.5, 500, &TPalette::textoSuave);
        texto(QRectF(c.left(), y, c.width(), alto(e)), etiqueta, e);
        y += alto(e);
        texto(QRectF(c.left(), y, c.width(), alto(t(13, 800))), valor, t(13, 800));
    }

    // _Barras: equal bars 5 apart on the bottom of `r`, the last at full colour.
    void barras(const QRectF& r, std::initializer_list<double> fracciones, const QColor& color) const
    {
        const int n = int(fracciones.size());
        // Without bars the width below would divide by zero.
        if (n == 0)
            return;
        // n bars have n - 1 gaps: in a width of 190, eight bars get (190 - 35) / 8 = 19.375 each.
        const double ancho = (r.width() - 5.0 * (n - 1)) / n;
        int i = 0;
        for (double f : fracciones) {
            // Fractions run from 0 to 1 of the height of `r`; a larger one would rise above it.
            const double h = r.height() * f;
            QColor c = color;
            // Multiplied and not set, so a colour that is already translucent stays in proportion.
            if (i < n - 1)
                c.setAlphaF(c.alphaF() * 0.35);
            caja(QRectF(r.left() + i * (ancho + 5), r.bottom() - h, ancho, h), 4, c);
            ++i;
        }
    }
};

// ---- 1. Home ---------------------------------------------------------------------------------------------

void inicio(const Lienzo& l)
{
    // Greeting card, two figures side by side, and a chart in the height left over. The month's
    // sales and net profit are those of the finance screen without their cents, so both screens
    // have to change together.
    const double w = kAnchoCaptura;
    double y = l.encabezado(w, QStringLiteral("Inicio"));

    // 70 % white: 178.5 is truncated to an alpha of 178.
    const QColor blanco70(255, 255, 255, int(255 * 0.7));
    const Estilo saludo = l.t(8.5, 600, blanco70), monto = l.t(22, 800, Qt::white), pie = l.t(8, 500, blanco70),
                 valorMini = l.t(11, 800, Qt::white), etiquetaMini = l.t(7.5, 500, blanco70);
    const double altoMini = 7 + Lienzo::alto(valorMini) + Lienzo::alto(etiquetaMini) + 7;
    // Added up first because the coloured background is painted before the texts on it. The sum
    // must follow the steps of `yy` below: 12 + 10.2 + 3 + 26.4 + 9.6 + 10 + 36.2 + 12 = 119.4.
    const double altoSaludo = 12 + Lienzo::alto(saludo) + 3 + Lienzo::alto(monto) + Lienzo::alto(pie) + 10 + altoMini
                            + 12;
    const QRectF tarjeta(0, y, w, altoSaludo);
    QPainterPath forma;
    forma.addRoundedRect(tarjeta, 16, 16);
    l.p.fillPath(forma, TPalette::brand());
    double yy = y + 12;
    const double x = 12, ancho = w - 24;
    l.texto(QRectF(x, yy, ancho, Lienzo::alto(saludo)), QStringLiteral("Buenos días, María"), saludo);
    yy += Lienzo::alto(saludo) + 3;
    l.texto(QRectF(x, yy, ancho, Lienzo::alto(monto)), QStringLiteral("$609,94"), monto);
    yy += Lienzo::alto(monto);
    l.texto(QRectF(x, yy, ancho, Lienzo::alto(pie)), QStringLiteral("en órdenes hoy"), pie);
    yy += Lienzo::alto(pie) + 10;
    const double anchoMini = (ancho - 6) / 2;
    const std::pair<const char*, const char*> minis[] = {{"20", "órdenes"}, {"6", "por despachar"}};
    for (int i = 0; i < 2; ++i) {
        const QRectF r(x + i * (anchoMini + 6), yy, anchoMini, altoMini);
        l.caja(r, 9, QColor(255, 255, 255, int(255 * 0.12)));
        l.texto(QRectF(r.left() + 7, r.top() + 7, r.width() - 14, Lienzo::alto(valorMini)),
                QString::fromUtf8(minis[i].first), valorMini);
        l.texto(QRectF(r.left() + 7, r.top() + 7 + Lienzo::alto(valorMini), r.width() - 14, Lienzo::alto(etiquetaMini)),
                QString::fromUtf8(minis[i].second), etiquetaMini);
    }
    y += altoSaludo + 8;

    const double anchoKpi = (w - 8) / 2;
    l.kpi(QRectF(0, y, anchoKpi, Lienzo::altoKpi()), QStringLiteral("payments"), &TPalette::acento,
          &TPalette::acentoSuave, QStringLiteral("$3.536"), QStringLiteral("Ventas del mes"));
    l.kpi(QRectF(anchoKpi + 8, y, anchoKpi, Lienzo::altoKpi()), QStringLiteral("savings"), &TPalette::exito,
          &TPalette::exitoSuave, QStringLiteral("$345"), QStringLiteral("Ganancia neta"));
    y += Lienzo::altoKpi() + 8;

    // Takes what remains down to the bottom edge, 352 - 237.6 = 114.4, so anything added above
    // shrinks the chart.
    const QRectF c = l.tarjeta(QRectF(0, y, w, kAltoCaptura - y));
    const Estilo titulo = l.t(10, 800);
    l.texto(QRectF(c.left(), c.top(), c.width(), Lienzo::alto(titulo)), QStringLiteral("Ventas"), titulo);
    const double arriba = c.top() + Lienzo::alto(titulo) + 6;
    l.barras(QRectF(c.left(), arriba, c.width(), c.bottom() - arriba), {0.4, 0.55, 0.35, 0.7, 0.5, 0.8, 0.65, 0.95},
             l.pal.acento);
}

// ---- 2. Orders -------------------------------------------------------------------------------------------

struct Orden {
    const char* iniciales;
    const char* nombre;
    const char* linea;
    const char* monto;
    const char* estado;
    TRol color;
    TRol suave;
    // Last and defaulted, so that rows without a debt can leave it out.
    bool debe = false;
};

// Four order cards and a floating button in the corner. In each card the right column, amount and
// pill, is measured first and takes the width it needs; the name and the line below it share the
// rest and are cut if too long.
void ordenes(const Lienzo& l)
{
    const double w = kAnchoCaptura;
    double y = l.encabezado(w, QStringLiteral("Órdenes"));
    const Orden filas[] = {
        {"BE", "Bodega El Progreso", "#3401 · hace 2 min", "$191,54", "", &TPalette::info, &TPalette::infoSuave, true},
        {"CR", "Carmen Rojas", "#3400 · hace 20 min", "$37,15", "Preparando", &TPalette::aviso, &TPalette::avisoSuave},
        {"LM", "Luis Mendoza", "#3399 · hace 1 h", "$21,80", "Despachada", &TPalette::acento, &TPalette::acentoSuave},
        {"AT", "Ana Torres", "#3398 · hace 2 h", "$48,30", "Entregada", &TPalette::exito, &TPalette::exitoSuave},
    };
    const Estilo nombre = l.t(9.5, 700), linea = l.t(7.5, 500, &TPalette::textoSuave), monto = l.t(9.5, 800),
                 letras = l.t(9, 800);
    // One height for the four cards, from the tallest of avatar, name block and right column:
    // max(26, 20.4, 30.6) = 30.6.
    const double contenido = std::max({26.0, Lienzo::alto(nombre) + Lienzo::alto(linea),
                                       Lienzo::alto(monto) + 3 + Lienzo::kAltoEtiqueta});
    for (const Orden& o : filas) {
        const QRectF c = l.tarjeta(QRectF(0, y, w, Lienzo::altoTarjeta(contenido)));
        const QColor fuerte = l.pal.*o.color, suave = l.pal.*o.suave;
        const QRectF avatar(c.left(), c.center().y() - 13, 26, 26);
        l.caja(avatar, 8, suave);
        l.texto(QRectF(avatar.left(), avatar.center().y() - Lienzo::alto(letras) / 2, 26, Lienzo::alto(letras)),
                QString::fromUtf8(o.iniciales), {letras.px, letras.peso, fuerte}, Qt::AlignHCenter);

        // An unpaid order ignores its `estado`, empty in the table, and its pill takes the warning
        // colours; the avatar keeps the row's own.
        const QString estado = o.debe ? QStringLiteral("Por cobrar") : QString::fromUtf8(o.estado);
        const QColor colorPill = o.debe ? l.pal.aviso : fuerte, fondoPill = o.debe ? l.pal.avisoSuave : suave;
        // The wider of amount and pill sets the column, so neither reaches into the name. The 14
        // is the padding that etiqueta adds to its text.
        const double anchoDerecha = std::max(l.anchoTexto(QString::fromUtf8(o.monto), monto),
                                             l.anchoTexto(estado, l.t(8.5, 800)) + 14);
        const double arribaDerecha = c.center().y() - (Lienzo::alto(monto) + 3 + Lienzo::kAltoEtiqueta) / 2;
        l.texto(QRectF(c.right() - anchoDerecha, arribaDerecha, anchoDerecha, Lienzo::alto(monto)),
                QString::fromUtf8(o.monto), monto, Qt::AlignRight);
        l.etiqueta(QPointF(c.right(), arribaDerecha + Lienzo::alto(monto) + 3), estado, colorPill, fondoPill);

        const double x = avatar.right() + 8;
        const double anchoNombre = c.right() - anchoDerecha - 6 - x;
        const double arribaNombre = c.center().y() - (Lienzo::alto(nombre) + Lienzo::alto(linea)) / 2;
        l.texto(QRectF(x, arribaNombre, anchoNombre, Lienzo::alto(nombre)), QString::fromUtf8(o.nombre), nombre);
        l.texto(QRectF(x, arribaNombre + Lienzo::alto(nombre), anchoNombre, Lienzo::alto(linea)),
                QString::fromUtf8(o.linea), linea);
        // Each step is 52.6 of card and 7 of gap: the fourth card ends at 259, clear of the
        // button, which starts at 316.
        y += Lienzo::altoTarjeta(contenido) + 7;
    }

    // The floating "Nueva orden" button, 4 in from the bottom-right corner.
    const Estilo e = l.t(9.5, 800, &TPalette::sobreResalte);
    const QString texto = QStringLiteral("Nueva orden");
    const double alto = 9 + std::max(14.0, Lienzo::alto(e)) + 9;
    // Padding 12, icon 14, gap 4, text, padding 12. The first three make the offset of 30 at which
    // the text is painted below.
    const double ancho = 12 + 14 + 4 + l.anchoTexto(texto, e) + 12;
    const QRectF boton(kAnchoCaptura - 4 - ancho, kAltoCaptura - 4 - alto, ancho, alto);
    // The shadow goes first; painted later it would darken the button.
    pintarSombra(l.p, boton, 14, QColor(0, 0, 0, int(255 * 0.15)), 4, 10);
    l.caja(boton, 14, l.pal.resalte);
    l.icono(QPointF(boton.left() + 12, boton.center().y() - 7), 14, QStringLiteral("add"), l.pal.sobreResalte);
    l.texto(QRectF(boton.left() + 30, boton.center().y() - Lienzo::alto(e) / 2, ancho - 30, Lienzo::alto(e)), texto, e);
}

// ---- 3. Inventory ----------------------------------------------------------------------------------------

void inventario(const Lienzo& l)
{
    // A warning strip, then a row per product with the name on the left and its stock over a level
    // bar on the right. The strip names the first product of the table, so the two texts go
    // together.
    const double w = kAnchoCaptura;
    double y = l.encabezado(w, QStringLiteral("Productos"));

    const Estilo alerta = l.t(9, 700, &TPalette::aviso);
    const double altoAlerta = 9 + std::max(15.0, Lienzo::alto(alerta)) + 9;
    const QRectF franja(0, y, w, altoAlerta);
    l.caja(franja, 12, l.pal.avisoSuave);
    l.icono(QPointF(9, franja.center().y() - 7.5), 15, QStringLiteral("warning_amber"), l.pal.aviso);
    l.texto(QRectF(9 + 15 + 7, franja.center().y() - Lienzo::alto(alerta) / 2, w - 9 - 15 - 7 - 9,
                   Lienzo::alto(alerta)),
            QStringLiteral("Arroz blanco 1kg está por agotarse"), alerta);
    y += altoAlerta + 8;

    const struct {
        const char* nombre;
        const char* stock;
        // Share of the track to fill, 0 to 1, given apart from `stock` and not worked out from it:
        // even "0 und" has 0.02, which leaves a sliver of colour.
        double fraccion;
        TRol color;
    } filas[] = {
        {"Arroz blanco 1kg", "5 und", 0.12, &TPalette::aviso},
        {"Aceite vegetal 1L", "86 und", 0.85, &TPalette::exito},
        {"Café molido 250g", "29 und", 0.45, &TPalette::exito},
        {"Harina de maíz 1kg", "0 und", 0.02, &TPalette::peligro},
        {"Refresco cola 2L", "64 und", 0.7, &TPalette::exito},
    };
    const Estilo nombre = l.t(9.5, 700), stock = l.t(8.5, 800);
    // The right column sets the row: text, gap of 3 and bar of 4 make 17.2, against 11.4 for the
    // name.
    const double contenido = std::max(Lienzo::alto(nombre), Lienzo::alto(stock) + 3 + 4);
    for (const auto& f : filas) {
        const QRectF c = l.tarjeta(QRectF(0, y, w, Lienzo::altoTarjeta(contenido)));
        // The columns share what the gap of 8 leaves, 5 parts to 4: 182 gives about 101 and 81.
        const double anchoNombre = (c.width() - 8) * 5 / 9, anchoStock = (c.width() - 8) * 4 / 9;
        l.texto(QRectF(c.left(), c.center().y() - Lienzo::alto(nombre) / 2, anchoNombre, Lienzo::alto(nombre)),
                QString::fromUtf8(f.nombre), nombre);
        const double x = c.left() + anchoNombre + 8;
        const double arriba = c.center().y() - (Lienzo::alto(stock) + 3 + 4) / 2;
        const QColor color = l.pal.*f.color;
        l.texto(QRectF(x, arriba, anchoStock, Lienzo::alto(stock)), QString::fromUtf8(f.stock),
                {stock.px, stock.peso, color});
        const QRectF pista(x, arriba + Lienzo::alto(stock) + 3, anchoStock, 4);
        l.caja(pista, 3, l.pal.borde);
        // Painted over the track from the same corner, so the track shows only where the level
        // doesn't reach.
        l.caja(QRectF(pista.topLeft(), QSizeF(pista.width() * f.fraccion, 4)), 3, color);
        y += Lienzo::altoTarjeta(contenido) + 7;
    }
}

// ---- 4. Clients and receivables --------------------------------------------------------------------------

void cobros(const Lienzo& l)
{
    // Two client cards and a strip with a debt to collect. The strip's amount is the debt of the
    // first client in the table, so they have to change together.
    const double w = kAnchoCaptura;
    double y = l.encabezado(w, QStringLiteral("Clientes"));

    const struct {
        const char* iniciales;
        const char* nombre;
        const char* ordenes;
        const char* comprado;
        const char* debe;
        bool mayorista;
    } clientes[] = {
        {"BE", "Bodega El Progreso", "92", "$15.535", "$196,86", true},
        {"RS", "Restaurante Sazón", "90", "$12.769", "$1.165", true},
    };
    const Estilo nombre = l.t(10, 800), letras = l.t(9.5, 800, &TPalette::acento),
                 etiqueta = l.t(7.5, 500, &TPalette::textoSuave), valor = l.t(10, 800);
    const double fila = std::max({28.0, Lienzo::alto(nombre), Lienzo::kAltoEtiqueta});
    const double altoDatos = 7 + Lienzo::alto(etiqueta) + Lienzo::alto(valor) + 7;
    // Name row, gap of 8 and panel of figures: 28 + 8 + 35 = 71, or 93 with the card's edges.
    const double contenido = fila + 8 + altoDatos;
    for (const auto& k : clientes) {
        const QRectF c = l.tarjeta(QRectF(0, y, w, Lienzo::altoTarjeta(contenido)));
        const QRectF avatar(c.left(), c.top() + (fila - 28) / 2, 28, 28);
        l.caja(avatar, 9, l.pal.acentoSuave);
        l.texto(QRectF(avatar.left(), avatar.center().y() - Lienzo::alto(letras) / 2, 28, Lienzo::alto(letras)),
                QString::fromUtf8(k.iniciales), letras, Qt::AlignHCenter);
        double derecha = c.right();
        // The pill is drawn before the name because its width, plus a gap of 6, decides where the
        // name must stop. Without a pill the name may run to the card's inner edge.
        if (k.mayorista)
            derecha -= l.etiqueta(QPointF(c.right(), c.top() + (fila - Lienzo::kAltoEtiqueta) / 2),
                                  QStringLiteral("Mayorista"), l.pal.acento, l.pal.acentoSuave)
                     + 6;
        const double x = avatar.right() + 8;
        l.texto(QRectF(x, c.top() + (fila - Lienzo::alto(nombre)) / 2, derecha - x, Lienzo::alto(nombre)),
                QString::fromUtf8(k.nombre), nombre);

        const QRectF datos(c.left(), c.top() + fila + 8, c.width(), altoDatos);
        l.caja(datos, 9, l.pal.fondo);
        // Equal columns inside a padding of 7 on each side, (190 - 14) / 3 or about 58.7; the 3 is
        // the number of entries in `cifras`.
        const double tercio = (datos.width() - 14) / 3;
        const std::pair<const char*, const char*> cifras[] = {{"Órdenes", k.ordenes},
                                                              {"Comprado", k.comprado},
                                                              {"Debe", k.debe}};
        for (int i = 0; i < 3; ++i) {
            const double xi = datos.left() + 7 + i * tercio;
            l.texto(QRectF(xi, datos.top() + 7, tercio, Lienzo::alto(etiqueta)), QString::fromUtf8(cifras[i].first),
                    etiqueta);
            Estilo e = valor;
            // Picked by position: the debt has to stay third in `cifras` to get the warning
            // colour.
            if (i == 2)
                e.color = l.pal.aviso;
            l.texto(QRectF(xi, datos.top() + 7 + Lienzo::alto(etiqueta), tercio, Lienzo::alto(valor)),
                    QString::fromUtf8(cifras[i].second), e);
        }
        y += Lienzo::altoTarjeta(contenido) + 8;
    }

    const Estilo deuda = l.t(9.5, 800, &TPalette::aviso), boton = l.t(8.5, 800, &TPalette::sobreResalte);
    const double altoBoton = 5 + Lienzo::alto(boton) + 5;
    // The button is the tallest piece, 20.2 against 15 and 11.4, which makes the strip 38.2 high.
    const double alto = 9 + std::max({15.0, Lienzo::alto(deuda), altoBoton}) + 9;
    const QRectF franja(0, y, w, alto);
    l.caja(franja, 12, l.pal.avisoSuave);
    l.icono(QPointF(9, franja.center().y() - 7.5), 15, QStringLiteral("request_quote"), l.pal.aviso);
    const QString cobrar = QStringLiteral("Cobrar todo");
    const double anchoBoton = 8 + l.anchoTexto(cobrar, boton) + 8;
    // Placed from the right edge inwards, so its left side tells the debt text, painted last,
    // where to stop.
    const QRectF caja(franja.right() - 9 - anchoBoton, franja.center().y() - altoBoton / 2, anchoBoton, altoBoton);
    l.caja(caja, 8, l.pal.resalte);
    l.texto(caja.adjusted(8, 5, 0, 0), cobrar, boton);
    const double x = 9 + 15 + 7;
    l.texto(QRectF(x, franja.center().y() - Lienzo::alto(deuda) / 2, caja.left() - 6 - x, Lienzo::alto(deuda)),
            QStringLiteral("Debe $196,86"), deuda);
}

// ---- 5. Finances -----------------------------------------------------------------------------------------

void ganancias(const Lienzo& l)
{
    // An account that ends in the net profit, above a chart of sales against expenses. The amounts
    // add up, 3.536,46 - 2.452,10 - 739,18 = 345,18, so changing one means changing the result
    // too, here and on the home screen.
    const double w = kAnchoCaptura;
    double y = l.encabezado(w, QStringLiteral("Finanzas"));

    const struct {
        const char* etiqueta;
        const char* monto;
        bool fuerte;
        TRol c;
    } lineas[] = {
        {"Ventas", "$3.536,46", true, &TPalette::texto},
        {"Costo de lo vendido", "\u2212 $2.452,10", false, &TPalette::peligro},
        {"Gastos del mes", "\u2212 $739,18", false, &TPalette::peligro},
    };
    const Estilo fuerte = l.t(9, 800), suave = l.t(9, 500, &TPalette::textoSuave), monto = l.t(9.5, 800);
    const double altoFila = 3 + std::max(Lienzo::alto(fuerte), Lienzo::alto(monto)) + 3;
    const Estilo neta = l.t(9, 700, &TPalette::exito), cifra = l.t(14, 800, &TPalette::exito);
    const double altoNeta = 9 + std::max({16.0, Lienzo::alto(neta), Lienzo::alto(cifra)}) + 9;
    // The 3 is the number of rows in `lineas`: another row needs it raised, or the net box would
    // run out of the card.
    const double contenido = 3 * altoFila + 6 + altoNeta;
    const QRectF c = l.tarjeta(QRectF(0, y, w, Lienzo::altoTarjeta(contenido)));
    double yy = c.top();
    for (const auto& f : lineas) {
        const Estilo& e = f.fuerte ? fuerte : suave;
        // Label and amount differ in type size, so each is centred on the middle of the row and
        // not aligned by its top.
        const double medio = yy + altoFila / 2;
        const QString m = QString::fromUtf8(f.monto);
        // The amount is measured whole and keeps its width; the label gets the rest less 6 and is
        // the one that would be cut.
        const double anchoMonto = l.anchoTexto(m, monto);
        l.texto(QRectF(c.left(), medio - Lienzo::alto(e) / 2, c.width() - anchoMonto - 6, Lienzo::alto(e)),
                QString::fromUtf8(f.etiqueta), e);
        l.texto(QRectF(c.right() - anchoMonto, medio - Lienzo::alto(monto) / 2, anchoMonto, Lienzo::alto(monto)), m,
                {monto.px, monto.peso, l.pal.*f.c});
        yy += altoFila;
    }
    yy += 6;
    const QRectF caja(c.left(), yy, c.width(), altoNeta);
    l.caja(caja, 10, l.pal.exitoSuave);
    l.icono(QPointF(caja.left() + 9, caja.center().y() - 8), 16, QStringLiteral("trending_up"), l.pal.exito);
    const QString valor = QStringLiteral("$345,18");
    const double anchoValor = l.anchoTexto(valor, cifra);
    l.texto(QRectF(caja.left() + 9 + 16 + 7, caja.center().y() - Lienzo::alto(neta) / 2, caja.width(),
                   Lienzo::alto(neta)),
            QStringLiteral("Ganancia neta"), neta);
    l.texto(QRectF(caja.right() - 9 - anchoValor, caja.center().y() - Lienzo::alto(cifra) / 2, anchoValor,
                   Lienzo::alto(cifra)),
            valor, cifra);
    y += Lienzo::altoTarjeta(contenido) + 8;

    // Fills the sample down to its bottom edge, 352 - 150.6 = 201.4 high.
    const QRectF g = l.tarjeta(QRectF(0, y, w, kAltoCaptura - y));
    const Estilo titulo = l.t(10, 800);
    l.texto(QRectF(g.left(), g.top(), g.width(), Lienzo::alto(titulo)), QStringLiteral("Ventas vs. gastos"), titulo);
    const double arriba = g.top() + Lienzo::alto(titulo) + 8;
    // Sales first, expenses second, as fractions of the chart's height.
    const std::pair<double, double> pares[] = {{0.35, 0.7},  {0.45, 0.72}, {0.55, 0.7},
                                               {0.62, 0.74}, {0.8, 0.7},   {0.95, 0.68}};
    const double alto = g.bottom() - arriba;
    // The first 6 counts the pairs, the second is the gap after each: 190 / 6 - 6 is about 25.7,
    // which holds two bars of 11.8 with 2 between them.
    const double anchoPar = g.width() / 6 - 6;
    const double anchoBarra = (anchoPar - 2) / 2;
    for (int i = 0; i < 6; ++i) {
        const double x = g.left() + i * (anchoPar + 6);
        const auto [ventas, gastos] = pares[i];
        // The top is worked back from the bottom edge, so bars of different heights stand on one
        // line.
        l.caja(QRectF(x, g.bottom() - alto * ventas, anchoBarra, alto * ventas), 3, l.pal.acento);
        l.caja(QRectF(x + anchoBarra + 2, g.bottom() - alto * gastos, anchoBarra, alto * gastos), 3, l.pal.aviso);
    }
}

// ---- 6. Closing screen -----------------------------------------------------------------------------------

void final_(const Lienzo& l)
{
    const Estilo palabra = l.t(26, 800), lema = l.t(11, 500, &TPalette::textoSuave);
    // The mark, the name and the motto are centred as one block: 96 + 16 + 31.2 + 4 + 13.2 =
    // 160.4, which starts at (352 - 160.4) / 2 = 95.8.
    const double alto = 96 + 16 + Lienzo::alto(palabra) + 4 + Lienzo::alto(lema);
    double y = (kAltoCaptura - alto) / 2;
    MarcaIcono::pintar(l.p, QRectF((kAnchoCaptura - 96) / 2, y, 96, 96));
    y += 96 + 16;
    l.texto(QRectF(0, y, kAnchoCaptura, Lienzo::alto(palabra)), QStringLiteral("tendalia"), palabra, Qt::AlignHCenter);
    y += Lienzo::alto(palabra) + 4;
    l.texto(QRectF(0, y, kAnchoCaptura, Lienzo::alto(lema)), QStringLiteral("Tu negocio en orden"), lema,
            Qt::AlignHCenter);
}

} // namespace

// Paints one sample at the painter's current origin and in its current scale: placing and clipping
// are left to the caller. Whatever the drawing changes in the painter is undone at the end.
void pintarCaptura(QPainter& p, Captura captura, const TPalette& pal)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Lienzo l(p, pal);
    // A value without a case paints nothing; with no `default`, a compiler can warn of a screen
    // left out.
    switch (captura) {
    case Captura::inicio:
        inicio(l);
        break;
    case Captura::ordenes:
        ordenes(l);
        break;
    case Captura::inventario:
        inventario(l);
        break;
    case Captura::cobros:
        cobros(l);
        break;
    case Captura::ganancias:
        ganancias(l);
        break;
    case Captura::final:
        final_(l);
        break;
    }
    p.restore();
}

// Paints the phone with a sample on its screen, filling `caja`. Width and height are scaled apart,
// so a box with other proportions than kAnchoTelefono by kAltoTelefono stretches the drawing.
void pintarTelefono(QPainter& p, const QRectF& caja, Captura captura, const TPalette& pal)
{
    using namespace metrica::bienvenida;
    using bienvenida::kAltoTelefono;
    using bienvenida::kAnchoTelefono;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The corner is in the caller's units, so the move comes before the scale; the other way
    // round, the offset would be scaled too.
    p.translate(caja.topLeft());
    p.scale(caja.width() / kAnchoTelefono, caja.height() / kAltoTelefono);

    const QRectF cuerpo(0, 0, kAnchoTelefono, kAltoTelefono);
    p.setPen(Qt::NoPen);
    p.setBrush(kMarcaFondo);
    p.drawRoundedRect(cuerpo, radioTelefono, radioTelefono);

    const QRectF pantalla = cuerpo.adjusted(bordeTelefono, bordeTelefono, -bordeTelefono, -bordeTelefono);
    QPainterPath recorte;
    recorte.addRoundedRect(pantalla, radioPantalla, radioPantalla);
    // Set after the body is painted, since the body reaches beyond the screen. From here on the
    // rounded corners also cut the background and the sample.
    p.setClipPath(recorte);
    p.fillRect(pantalla, pal.fondo);
    p.setBrush(kMarcaFondo);
    p.drawRoundedRect(QRectF(pantalla.center().x() - anchoAuricular / 2, pantalla.top() + sobreAuricular,
                             anchoAuricular, altoAuricular),
                      radioAuricular, radioAuricular);
    // The sample's own y = 0 lies below the earpiece and its margins, not at the top of the
    // screen.
    const double arriba = pantalla.top() + sobreAuricular + altoAuricular + bajoAuricular;
    // The frame's screen leaves the sample exactly 212 × 352.
    p.translate(pantalla.left() + margenCaptura, arriba);
    pintarCaptura(p, captura, pal);
    p.restore();
}
