/*
 * Shows the purchase orders as painted cards under three figures, and carries out sending,
 * receiving, paying and discarding them. compras::contenido turns the Store into texts; recalcular
 * puts them in the tiles and in _contenido.tarjetas, which OrdenesPintor reads by reference to
 * measure and paint for ColumnaTarjetas. A press comes back as a card and button index, _pulsado
 * maps it through compras::pasos to a Paso, and the action changes the Store, whose notices lead
 * back to recalcular. Positions are cached, so olvidar has to run after the cards change and
 * before the column lays them out.
 */
#include "screens/compras/compras_screen.h"

#include "cuenta/cuenta_service.h"
#include "data/reloj_app.h"
#include "data/store.h"
#include "screens/compras/compras_formulario.h"
#include "screens/compras/compras_metricas.h"
#include "theme/t_texto_pintado.h"
#include "widgets/columna_tarjetas.h"
#include "widgets/dialogos.h"
#include "widgets/refresco.h"
#include "widgets/tono.h"
#include "widgets/ui.h"

#include <QFontMetricsF>
#include <QHash>
#include <QHBoxLayout>
#include <QPainterPath>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextLayout>
#include <QTimer>

#include <optional>
#include <utility>
#include <QVBoxLayout>

namespace m = metrica::compras;
namespace r = rampa::compras;

namespace {

// The button looks of a card: the tonal one (acento on acentoSuave), the danger text button (peligro, no
// fill until hovered) and the stock outlined one.
struct AspectoBoton {
    // Empty for a button without an icon; size and painting then leave out the icon and its gap.
    QString icono;
    // A member of TPalette, read from the palette at paint time so a change of theme needs no new
    // look. Null only in the outlined look, which never reads it.
    TRol color = nullptr;
    // Null means no fill at rest; hover and press then tint the card's own surface.
    TRol fondo = nullptr;
    // True sends the button to pintarContorno and the stock button's size; colour and fill are
    // then ignored.
    bool contorno = false;
};

// The danger look stands after the switch, so descartar leaves by break and the function still
// returns on every path.
AspectoBoton aspectoPaso(compras::Paso paso)
{
    switch (paso) {
    case compras::Paso::enviar:
        return {QStringLiteral("send"), &TPalette::acento, &TPalette::acentoSuave};
    case compras::Paso::recibir:
        return {QStringLiteral("inventory_2"), &TPalette::acento, &TPalette::acentoSuave};
    case compras::Paso::pagar:
        return {QStringLiteral("check"), nullptr, nullptr, true};
    case compras::Paso::descartar:
        break;
    }
    return {QString(), &TPalette::peligro, nullptr};
}

// The width has to add up the same parts that pintarTonal draws: text, and with an icon its size
// plus the gap. A change in one needs the same change in the other.
QSize tamanoTonal(const QString& texto, const QString& icono)
{
    double ancho = 2 * metrica::rellenoBotonLlenoH + anchoAjustado(fuente(rampa::boton), texto);
    if (!icono.isEmpty())
        ancho += metrica::iconoBoton + metrica::entreBotones;
    return {enPixeles(ancho), int(metrica::altoControl)};
}

// Needs a look with a colour: the outlined one has a null colour pointer and must go to
// pintarContorno instead.
void pintarTonal(QPainter& p, const QRectF& caja, const TPalette& pal, const QString& texto, const AspectoBoton& a,
                 bool encima, bool pulsado, bool foco)
{
    const QColor color = pal.*a.color;
    QColor fondo = a.fondo ? pal.*a.fondo : QColor(Qt::transparent);
    // Pressed is tested first, so a button both hovered and pressed takes the stronger tint, 0.16
    // and not 0.08. Without a fill the tint is mixed into superficie, the colour the card is
    // painted with.
    if (pulsado)
        fondo = mezclarColor(a.fondo ? fondo : pal.superficie, color, m::botonPulsado);
    else if (encima)
        fondo = mezclarColor(a.fondo ? fondo : pal.superficie, color, m::botonEncima);
    p.setPen(Qt::NoPen);
    p.setBrush(fondo);
    p.drawRoundedRect(caja, metrica::radioBoton, metrica::radioBoton);
    const QFont f = fuente(rampa::boton);
    const double anchoTexto = anchoAjustado(f, texto);
    const double anchoIcono = a.icono.isEmpty() ? 0 : metrica::iconoBoton + metrica::entreBotones;
    // Centres icon, gap and text as one group: in a box 100 wide with 60 of text and 24 of icon
    // and gap, the group starts 8 from the left.
    double x = caja.left() + (caja.width() - anchoTexto - anchoIcono) / 2;
    if (!a.icono.isEmpty()) {
        pintarIcono(p,
                    QRectF(x, caja.top() + (caja.height() - metrica::iconoBoton) / 2, metrica::iconoBoton,
                           metrica::iconoBoton),
                    a.icono, color, metrica::iconoBoton);
        x += anchoIcono;
    }
    p.setFont(f);
    p.setPen(color);
    // The extra pixel gives slack over the measured, possibly fractional, text width.
    pintarLinea(p, QRectF(x, caja.top(), anchoTexto + 1, caja.height()), Qt::AlignLeft | Qt::AlignVCenter, texto);
    if (foco) {
        // The focus ring is drawn last and one pixel inside the box, over the fill and within the
        // area the layout gave the button.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(color, metrica::grosorFoco));
        p.drawRoundedRect(caja.adjusted(1, 1, -1, -1), metrica::radioBoton, metrica::radioBoton);
    }
}

} // namespace

// Breaks the text at word boundaries, or inside a word that is wider than the line, into at most
// m::lineasMaximas lines. The last permitted line takes the whole remaining text and cuts it to
// the width.
QStringList renglonesLineas(const QString& texto, double ancho)
{
    const QFont f = fuente(r::lineasOrden);
    QTextLayout disposicion(texto, f);
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    disposicion.setTextOption(opcion);
    QStringList r;
    disposicion.beginLayout();
    for (QTextLine l = disposicion.createLine(); l.isValid(); l = disposicion.createLine()) {
        // A line holds its text range only after its width is set, so this comes before textStart
        // and textLength. A width of 0 is raised to 1.
        l.setLineWidth(std::max(1.0, ancho));
        // With a maximum of 2, the first line finds r empty (0 + 1) and is added whole; the second
        // finds one entry (1 + 1 = 2) and takes everything from its start on, then the loop ends.
        if (r.size() + 1 == m::lineasMaximas) {
            // The lines are broken again at every call: the cut is not kept either.
            r << LineaCortada().cortar(f, texto.mid(l.textStart()).trimmed(), ancho);
            break;
        }
        // Trimming drops the blank left at the break.
        r << texto.mid(l.textStart(), l.textLength()).trimmed();
    }
    disposicion.endLayout();
    return r;
}

// ---- The order card ------------------------------------------------------------------------------------

// One order painted as its card: who and when, the total, the state and payment pills, the lines and the
// actions. Where each piece goes is worked out once per card and width and kept until the rows change.
class OrdenesPintor : public ColumnaTarjetas::Pintor {
public:
    // Keeps a reference to the caller's vector and a plain pointer to the button, so both must
    // outlive the painter, and the vector may be refilled but not replaced by another object.
    OrdenesPintor(const std::vector<compras::Tarjeta>& tarjetas, QPushButton* plantillaContorno)
        : _tarjetas(tarjetas), _contorno(plantillaContorno), _fTitulo(fuente(r::tituloOrden)),
          _fDetalle(fuente(r::detalleOrden)), _fTotal(fuente(r::totalOrden)), _fLineas(fuente(r::lineasOrden)),
          _tamanoContorno(plantillaContorno->sizeHint())
    {
    }

    // The rows changed (and with a new theme's stylesheet the stock button may have another size).
    void olvidar()
    {
        // The caches indexed by row are dropped here, because their own check compares only the
        // number of cards: one order changing its state would otherwise keep its old boxes. Those
        // keyed by text, Paso or order id stay valid.
        _disposiciones.clear();
        _anchosLineas.clear();
        _tamanoContorno = _contorno->sizeHint();
    }

    int cantidad() const override { return int(_tarjetas.size()); }
    QString clave(int fila) const override { return _tarjetas[std::size_t(fila)].id; }
    // Answered by altoEn and not by disponer, so asking for heights at several widths does not
    // throw away the positions kept for the painted width.
    int alto(int fila, int ancho) const override { return altoEn(fila, ancho); }
    std::vector<QRectF> botones(int fila, int ancho) const override
    {
        const Disposicion& d = disponer(fila, ancho);
        // Same order as compras::pasos, which is what lets _pulsado turn a button index back into
        // a Paso.
        return {d.botones.begin(), d.botones.end()};
    }

    // The pieces are drawn where disponer put them, counted from the card's top left corner and
    // not shifted by caja, so the painter must already stand at the card's origin.
    void pintar(QPainter& p, int fila, const QRectF& caja, const ColumnaTarjetas::Estado& e) const override
    {
        const compras::Tarjeta& t = _tarjetas[std::size_t(fila)];
        const Disposicion& d = disponer(fila, int(caja.width()));
        const TPalette& pal = e.paleta;
        // The card itself is not tapped (its buttons are): it never shades.
        pintarFondoTarjeta(p, caja, pal, AspectoTarjeta{}, pal.superficie);

        pintarIniciales(p, d.iniciales, t.proveedor, pal);
        // The orders a list shows are few: past that many kept, it starts again.
        if (_cortadas.size() > 4096)
            _cortadas.clear();
        // The reference points into the hash, so nothing may be added to or removed from _cortadas
        // until the title and detail are drawn.
        LineasOrden& cortadas = _cortadas[t.id];
        auto linea = [&](const QRectF& r, const TipoTexto& tipo, const QColor& color, const QString& texto,
                         LineaCortada& cortada) {
            const QFont f = fuente(tipo);
            p.setFont(f);
            p.setPen(color);
            cortada.cortar(f, texto, r.width());
            cortada.pintar(p, r, Qt::AlignLeft | Qt::AlignVCenter);
        };
        linea(d.titulo, r::tituloOrden, pal.texto, t.titulo, cortadas.titulo);
        linea(d.detalle, r::detalleOrden, pal.textoSuave, t.detalle, cortadas.detalle);
        p.setFont(fuente(r::totalOrden));
        p.setPen(pal.texto);
        // The total is drawn uncut: calcular gives it its full width and lets the title and detail
        // shrink.
        pintarLinea(p, d.total, Qt::AlignLeft | Qt::AlignVCenter, t.total);

        for (std::size_t i = 0; i < d.pills.size(); ++i) {
            // Pill 0 is the state and pill 1 the payment. calcular adds the second only when pago
            // has a value, so the dereference depends on positions worked out from the present
            // cards.
            const compras::PillVista& v = i == 0 ? t.estado : *t.pago;
            const TPar par = colorTono(v.tono);
            pintarPill(p, d.pills[i], v.texto, pal.*par.fuerte, pal.*par.suave, true);
        }

        // calcular leaves this box at its default, which is null, when the order has no lines.
        if (!d.lineas.isNull()) {
            const QFont f = fuente(r::lineasOrden);
            p.setFont(f);
            p.setPen(pal.textoSuave);
            const double alto = altoLinea(f);
            double y = d.lineas.top();
            for (const QString& l : renglonesLineas(t.lineas, d.lineas.width())) {
                pintarLinea(p, QRectF(d.lineas.left(), y, d.lineas.width(), alto), Qt::AlignLeft | Qt::AlignVCenter, l);
                y += alto;
            }
        }

        const std::vector<compras::Paso> pasos = compras::pasos(t.acciones);
        for (std::size_t i = 0; i < pasos.size(); ++i) {
            const AspectoBoton a = aspectoPaso(pasos[i]);
            // One index serves the steps, their boxes and the column's hovered, pressed and
            // focused button, so all three must keep the order of compras::pasos.
            const QRectF b = d.botones[i];
            const bool encima = e.botonEncima == int(i);
            const bool pulsado = e.botonPulsado == int(i);
            const bool foco = e.botonFoco == int(i);
            if (a.contorno)
                pintarContorno(p, b, pal, encima, pulsado, foco);
            else
                pintarTonal(p, b, pal, compras::textoPaso(pasos[i]), a, encima, pulsado, foco);
        }
    }

private:
    // The pieces of one card at one width, relative to its top left corner: one or two pills, and
    // one box per step.
    struct Disposicion {
        int alto = 0;
        QRectF iniciales, titulo, detalle, total, lineas;
        std::vector<QRectF> pills, botones;
    };
    // A card's title and detail as its width cuts them, kept per order: every hover, scroll and ripple
    // paints them again. A line is cut again when its text or its width changes.
    struct LineasOrden {
        LineaCortada titulo, detalle;
    };

    // The outlined button is the stock one: the stylesheet's own look is drawn from a hidden button.
    void pintarContorno(QPainter& p, const QRectF& caja, const TPalette& pal, bool encima, bool pulsado,
                        bool foco) const
    {
        // The hidden button is borrowed for one drawing: it takes the box's size and the wanted
        // state, is rendered, and is then put back to rest so the next card does not inherit a
        // hover or a press.
        _contorno->resize(caja.size().toSize());
        _contorno->setAttribute(Qt::WA_UnderMouse, encima);
        _contorno->setDown(pulsado);
        // DrawChildren alone leaves out the window background, which would otherwise cover the
        // card behind the button.
        _contorno->render(&p, caja.topLeft().toPoint(), QRegion(), QWidget::DrawChildren);
        _contorno->setDown(false);
        _contorno->setAttribute(Qt::WA_UnderMouse, false);
        if (foco) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(pal.acento, metrica::grosorFoco));
            p.drawRoundedRect(caja.adjusted(1, 1, -1, -1), metrica::radioBoton, metrica::radioBoton);
        }
    }

    // What the height depends on, the same at every width, so a layout that asks for many widths shapes
    // each text once: the lines text's single-line width; the pills' and buttons' sizes by their text.
    double anchoLineas(int fila) const
    {
        // After olvidar the vector is empty, so it is refilled with -1, meaning not measured yet;
        // a real width is never negative.
        if (_anchosLineas.size() != _tarjetas.size())
            _anchosLineas.assign(_tarjetas.size(), -1);
        double& a = _anchosLineas[std::size_t(fila)];
        if (a < 0)
            a = QFontMetricsF(_fLineas).horizontalAdvance(_tarjetas[std::size_t(fila)].lineas);
        return a;
    }
    QSize pill(const QString& texto) const
    {
        // Keyed by the text alone, so cards with the same state share one measurement.
        auto it = _pills.constFind(texto);
        if (it == _pills.constEnd())
            it = _pills.insert(texto, tamanoPill(texto, true));
        return *it;
    }
    QSize boton(compras::Paso paso) const
    {
        const AspectoBoton a = aspectoPaso(paso);
        if (a.contorno)
            return _tamanoContorno;
        // One slot per Paso, indexed by its value, so a new Paso needs a larger array. A default
        // QSize counts as empty and marks a slot not measured yet.
        QSize& t = _botones[std::size_t(paso)];
        if (t.isEmpty())
            t = tamanoTonal(compras::textoPaso(paso), a.icono);
        return t;
    }

    // The card's height at a width, from the measures above only.
    int altoEn(int fila, int ancho) const
    {
        // Repeats the vertical sums of calcular without placing anything. Both must change
        // together: a difference would leave the column's card shorter or taller than its
        // contents.
        const compras::Tarjeta& t = _tarjetas[std::size_t(fila)];
        const QMargins relleno = m::rellenoTarjeta;
        // Padding wider than the card gives 0, never a negative width.
        const int dentro = std::max(0, ancho - relleno.left() - relleno.right());
        const int hTextos = enPixeles(altoLinea(_fTitulo)) + m::tituloDetalle + enPixeles(altoLinea(_fDetalle));
        int y = relleno.top() + std::max({int(m::iniciales), hTextos, enPixeles(altoLinea(_fTotal))});
        std::vector<QSize> pills{pill(t.estado.texto)};
        if (t.pago)
            pills.push_back(pill(t.pago->texto));
        y += m::entreFilas + colocarEnFlujo(pills, dentro, m::entrePills, m::entrePills).alto;
        if (!t.lineas.isEmpty()) {
            // Two lines are reserved as soon as the text is wider than the inside: 310 of text in
            // 300 takes two, 300 in 300 takes one.
            const int renglones = anchoLineas(fila) <= dentro ? 1 : m::lineasMaximas;
            y += m::entreFilas + enPixeles(renglones * altoLinea(_fLineas));
        }
        const std::vector<compras::Paso> pasos = compras::pasos(t.acciones);
        if (!pasos.empty()) {
            std::vector<QSize> botones;
            for (compras::Paso paso : pasos)
                botones.push_back(boton(paso));
            y += m::entreFilas + colocarEnFlujo(botones, dentro, m::entreAcciones, m::entreAcciones).alto;
        }
        return y + relleno.bottom();
    }

    const Disposicion& disponer(int fila, int ancho) const
    {
        // Positions are kept for one width at a time, and another width discards them all. The
        // returned reference points into this vector, so it lasts only until a different width is
        // asked for or olvidar runs.
        if (ancho != _ancho || _disposiciones.size() != _tarjetas.size()) {
            _disposiciones.assign(_tarjetas.size(), std::nullopt);
            _ancho = ancho;
        }
        std::optional<Disposicion>& hecha = _disposiciones[std::size_t(fila)];
        // Worked out on first use, so cards that are never painted or asked for their buttons cost
        // nothing here.
        if (!hecha)
            hecha = calcular(fila, ancho);
        return *hecha;
    }

    // Places the card from top to bottom, with y as the top of the next free row; each block after
    // the head first adds entreFilas, and an absent block adds neither gap nor height.
    Disposicion calcular(int fila, int ancho) const
    {
        const compras::Tarjeta& t = _tarjetas[std::size_t(fila)];
        Disposicion d;
        const QMargins relleno = m::rellenoTarjeta;
        const int izquierda = relleno.left();
        const int dentro = std::max(0, ancho - relleno.left() - relleno.right());
        int y = relleno.top();

        // 1. Initials, number and supplier over date and lines, the total.
        const int hTitulo = enPixeles(altoLinea(_fTitulo));
        const int hDetalle = enPixeles(altoLinea(_fDetalle));
        const QFont& fTotal = _fTotal;
        const int hTotal = enPixeles(altoLinea(fTotal));
        // Rounded up so the whole-pixel box never falls short of the total's text.
        const int wTotal = int(std::ceil(QFontMetricsF(fTotal).horizontalAdvance(t.total)));
        const int lado = int(m::iniciales);
        const int hTextos = hTitulo + m::tituloDetalle + hDetalle;
        // The head is as tall as its tallest piece; initials and total are centred in it.
        const int hCabeza = std::max({lado, hTextos, hTotal});
        d.iniciales = QRectF(izquierda, y + (hCabeza - lado) / 2, lado, lado);
        const int xTextos = izquierda + lado + m::inicialesTexto;
        // What initials, total and the two gaps leave over: 300 inside with a total 80 wide gives
        // 300 - 42 - 12 - 12 - 80 = 154. A very wide total brings it to 0.
        const int wTextos = std::max(0, dentro - lado - m::inicialesTexto - m::textoTotal - wTotal);
        // Two fixed lines in a taller row share the spare height above, between and below them.
        const int sobra = hCabeza - hTextos;
        const int yTextos = y + sobra / 3;
        d.titulo = QRectF(xTextos, yTextos, wTextos, hTitulo);
        d.detalle = QRectF(xTextos, yTextos + hTitulo + m::tituloDetalle + sobra / 3, wTextos, hDetalle);
        d.total = QRectF(izquierda + dentro - wTotal, y + (hCabeza - hTotal) / 2, wTotal + 1, hTotal);
        y += hCabeza;

        // 2. The pills.
        std::vector<QSize> tamanos{pill(t.estado.texto)};
        if (t.pago)
            tamanos.push_back(pill(t.pago->texto));
        // The flow counts its boxes from its own corner, so they are moved by the left padding and
        // y; y therefore has to include the gap before the move and the flow's height only after
        // it.
        const Flujo pills = colocarEnFlujo(tamanos, dentro, m::entrePills, m::entrePills);
        y += m::entreFilas;
        for (const QRect& c : pills.cajas)
            d.pills.push_back(QRectF(c.translated(izquierda, y)));
        y += pills.alto;

        // 3. The lines, on one line or two.
        if (!t.lineas.isEmpty()) {
            const QFont& f = _fLineas;
            const int renglones = anchoLineas(fila) <= dentro ? 1 : m::lineasMaximas;
            y += m::entreFilas;
            // Same count and rounding as in altoEn, so the reserved height agrees.
            const int alto = enPixeles(renglones * altoLinea(f));
            d.lineas = QRectF(izquierda, y, dentro, alto);
            y += alto;
        }

        // 4. The actions.
        const std::vector<compras::Paso> pasos = compras::pasos(t.acciones);
        if (!pasos.empty()) {
            std::vector<QSize> botones;
            for (compras::Paso paso : pasos) {
                botones.push_back(boton(paso));
            }
            // From here to the end of the block fila is the laid-out flow and hides the row number
            // of the same name.
            const Flujo fila = colocarEnFlujo(botones, dentro, m::entreAcciones, m::entreAcciones);
            y += m::entreFilas;
            for (const QRect& c : fila.cajas)
                d.botones.push_back(QRectF(c.translated(izquierda, y)));
            y += fila.alto;
        }
        d.alto = y + relleno.bottom();
        return d;
    }

    // The screen's own vector, refilled in place by recalcular.
    const std::vector<compras::Tarjeta>& _tarjetas;
    // Not owned: the button is a child of the page's body.
    QPushButton* _contorno;
    QFont _fTitulo, _fDetalle, _fTotal, _fLineas;
    QSize _tamanoContorno;
    // The mutable members are caches filled from the const methods that the column calls while
    // measuring and painting.
    mutable std::vector<double> _anchosLineas;
    mutable QHash<QString, QSize> _pills;
    mutable std::array<QSize, 4> _botones;
    // -1 matches no real width, so the first request always sets up the vector.
    mutable int _ancho = -1;
    mutable std::vector<std::optional<Disposicion>> _disposiciones;
    mutable QHash<QString, LineasOrden> _cortadas;
};

// ---- The screen ----------------------------------------------------------------------------------------


ComprasScreen::ComprasScreen(Store& store, RelojApp& reloj, Tasa& tasa, const CuentaService& cuenta, QWidget* parent)
    : QWidget(parent), _store(store), _tasa(tasa), _cuenta(cuenta)
{
    setObjectName(QStringLiteral("comprasScreen"));
    const PaginaDesplazable pagina = paginaDesplazable(this, {0, m::arribaPantalla, 0, m::abajoPantalla});
    QWidget* cuerpo = pagina.cuerpo;
    QVBoxLayout* col = pagina.columna;

    _sugerir = botonContorno(QStringLiteral("Sugerir reposición"), this, QStringLiteral("auto_awesome"));
    _sugerir->setObjectName(QStringLiteral("sugerirReposicion"));
    connect(_sugerir, &QPushButton::clicked, this, [this] { _nuevaOrden(true); });
    _nueva = botonLleno(QStringLiteral("Nueva orden"), this, QStringLiteral("add"));
    _nueva->setObjectName(QStringLiteral("nuevaOrden"));
    connect(_nueva, &QPushButton::clicked, this, [this] { _nuevaOrden(false); });
    col->addWidget(new PageHeader(QStringLiteral("Compras"),
                                  QStringLiteral("Órdenes a proveedores y cuentas por pagar"), {_sugerir, _nueva},
                                  cuerpo));

    // The tiles start without a value; recalcular fills them by these same indexes.
    _cifras[0] = new StatTile(QStringLiteral("Por pagar"), QString(), QStringLiteral("request_quote"),
                              &TPalette::peligro, &TPalette::peligroSuave);
    _cifras[1] = new StatTile(QStringLiteral("En camino"), QString(), QStringLiteral("local_shipping"), &TPalette::info,
                              &TPalette::infoSuave);
    _cifras[2] = new StatTile(QStringLiteral("Comprado este mes"), QString(), QStringLiteral("shopping_cart"),
                              &TPalette::acento, &TPalette::acentoSuave);
    auto* cifras = new ResponsiveGrid({_cifras[0], _cifras[1], _cifras[2]}, m::anchoCifra, m::espacioCifras, cuerpo);
    cifras->rejilla()->setAltoComun(true);
    col->addWidget(cifras);
    col->addSpacing(m::bajoCifras);

    // The stock outlined button that "Marcar pagada" is drawn from; never shown.
    auto* contorno = botonContorno(compras::textoPaso(compras::Paso::pagar), cuerpo, QStringLiteral("check"));
    contorno->hide();
    // Applies the stylesheet to the button although it is never shown, before the painter's
    // constructor reads its size hint.
    contorno->ensurePolished();
    _pintor = std::make_unique<OrdenesPintor>(_contenido.tarjetas, contorno);
    _columna = new ColumnaTarjetas(_pintor.get(), m::entreTarjetas, cuerpo);
    _columna->setObjectName(QStringLiteral("ordenesCompra"));
    connect(_columna, &ColumnaTarjetas::pulsado, this, &ComprasScreen::_pulsado);
    col->addWidget(_columna);
    col->addStretch(1);

    _refresco = new Refresco(this, [this] { recalcular(); });
    // Products and suppliers count too, because the cards show their names and a supplier's days
    // of credit move the due date.
    _refresco->seguir(_store, TipoRegistro::compras | TipoRegistro::proveedores | TipoRegistro::productos);
    // Time alone changes the screen: a payment pill passes from aviso to peligro at its due
    // instant, and the month's figure starts anew with the month.
    _refresco->seguirMinuto(reloj);
    // Comes last because it writes to the tiles, the painter and the column made above.
    recalcular();
}

// Left alone, the members would be destroyed before QWidget deletes its children, and _pintor
// would be gone while _columna still pointed to it.
ComprasScreen::~ComprasScreen()
{
    // The column paints from the painter: it goes first.
    delete _columna;
}

// Reads everything anew from the Store and updates the figures each time, but lays the cards out
// again only when one of them differs.
void ComprasScreen::recalcular()
{
    compras::Contenido nuevo = compras::contenido(_store, FechaHora::ahora());
    // The clock's minute and notices about other records mostly change nothing shown: the cards stay.
    const bool mismas = _listo && nuevo.tarjetas == _contenido.tarjetas;
    // The painter reads the cards in place: the figures and texts change, the vector stays this one.
    _contenido.cifras = nuevo.cifras;
    _contenido.porPagar = std::move(nuevo.porPagar);
    _contenido.enCamino = std::move(nuevo.enCamino);
    _contenido.compradoMes = std::move(nuevo.compradoMes);
    // Still false during the first pass, so a start without orders, where empty equals empty, lays
    // out the column all the same.
    _listo = true;
    _cifras[0]->setValor(_contenido.porPagar);
    _cifras[1]->setValor(_contenido.enCamino);
    _cifras[2]->setValor(_contenido.compradoMes);
    // Taken and cleared before the early return, so the mark lasts for one pass and a later
    // refresh does not scroll to an old order.
    const QString actuada = std::exchange(_actuada, QString());
    if (mismas)
        return;
    _contenido.tarjetas = std::move(nuevo.tarjetas);
    // Must come before the column's recalcular, which asks the painter for heights and would
    // otherwise get those of the old cards.
    _pintor->olvidar();
    _columna->recalcular();
    if (!actuada.isEmpty()) {
        const QString& id = actuada;
        // Looked up by id because the new list may hold the order at another index. If it is no
        // longer there, nothing scrolls.
        for (std::size_t i = 0; i < _contenido.tarjetas.size(); ++i)
            if (_contenido.tarjetas[i].id == id) {
                // Once the page has taken the new heights.
                QTimer::singleShot(0, _columna, [c = _columna, f = int(i)] { c->mostrarFila(f); });
                break;
            }
    }
}

// The place of an order's button, found by its text; a null rectangle when the order is not listed
// or does not offer that step.
QRect ComprasScreen::rectBoton(const QString& id, const QString& texto) const
{
    for (std::size_t i = 0; i < _contenido.tarjetas.size(); ++i) {
        if (_contenido.tarjetas[i].id != id)
            continue;
        const std::vector<compras::Paso> pasos = compras::pasos(_contenido.tarjetas[i].acciones);
        for (std::size_t b = 0; b < pasos.size(); ++b)
            if (compras::textoPaso(pasos[b]) == texto)
                return _columna->rectBoton(int(i), int(b));
    }
    return {};
}

void ComprasScreen::_pulsado(int fila, int boton)
{
    // Indexes outside the present cards or their steps are ignored.
    if (fila < 0 || std::size_t(fila) >= _contenido.tarjetas.size())
        return;
    const compras::Tarjeta& t = _contenido.tarjetas[std::size_t(fila)];
    const std::vector<compras::Paso> pasos = compras::pasos(t.acciones);
    if (boton < 0 || std::size_t(boton) >= pasos.size())
        return;
    // Copied because the action notifies the Store, and a refresh replaces the cards that t refers
    // to.
    const QString id = t.id;
    switch (pasos[std::size_t(boton)]) {
    case compras::Paso::enviar:
        enviar(id);
        break;
    case compras::Paso::recibir:
        recibir(id);
        break;
    case compras::Paso::pagar:
        pagar(id);
        break;
    case compras::Paso::descartar:
        descartar(id);
        break;
    }
}

// Serves both header buttons; sugerida asks the form to start with the suggested restock. Nothing
// of the screen is used after the wait, so no QPointer is kept as in recibir.
QCoro::Task<> ComprasScreen::_nuevaOrden(bool sugerida)
{
    auto formulario = nuevaOrdenDeCompra(this, _store, _tasa, _cuenta.negocioImagenes(), sugerida);
    co_await std::move(formulario);
}

// Only a draft can be sent; an unknown id or an order already past that state does nothing, so a
// repeated press has no second effect.
void ComprasScreen::enviar(const QString& id)
{
    const auto c = compras::compra(_store, id);
    if (!c || c->estado != EstadoCompra::borrador)
        return;
    c->estado = EstadoCompra::enviada;
    // Set before the notice, so that the refresh it causes finds the order to scroll to.
    _actuada = id;
    _store.notifyListeners(TipoRegistro::compras);
    toast(this, compras::toastEnviada(_store, *c));
}

// Takes the id by value: the coroutine goes on after its caller has returned, when a reference
// could be left dangling.
QCoro::Task<> ComprasScreen::recibir(QString id)
{
    const auto antes = compras::compra(_store, id);
    if (!antes || antes->estado != EstadoCompra::enviada)
        co_return;
    // The screen can be destroyed while the question is open. The pointer then turns null and must
    // be tested before _store or _actuada is touched.
    QPointer<ComprasScreen> yo(this);
    const bool si = co_await confirmar(this, QStringLiteral("Recibir mercancía"),
                                       compras::textoConfirmarRecibir(*antes), QStringLiteral("Recibir"));
    if (!si || !yo)
        co_return;
    // The order may have been received, discarded or replaced by sync while the question was open.
    if (const auto c = compras::compra(_store, id)) {
        // The order is fetched again and this one is passed on; antes serves only the first check
        // and the question's text.
        _actuada = id;
        _store.recibirCompra(*c);
    }
}

// Payment is apart from the state: a sent or a received order can be paid and keeps its state,
// while a draft or an order already paid is left as it is.
void ComprasScreen::pagar(const QString& id)
{
    const auto c = compras::compra(_store, id);
    if (!c || c->pagada || c->estado == EstadoCompra::borrador)
        return;
    c->pagada = true;
    _actuada = id;
    _store.notifyListeners(TipoRegistro::compras);
}

void ComprasScreen::descartar(const QString& id)
{
    auto& lista = _store.compras;
    // Searches for the position and not through compras::compra, since erasing needs an iterator.
    const auto it = std::find_if(lista.begin(), lista.end(), [&](const auto& c) { return c->id == id; });
    if (it == lista.end() || (*it)->estado != EstadoCompra::borrador)
        return;
    // Only a draft gets this far. _actuada stays unset, because the card disappears and there is
    // nothing to scroll to.
    lista.erase(it);
    _store.notifyListeners(TipoRegistro::compras);
}
