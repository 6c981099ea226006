/*
 * Builds the dashboard page from one snapshot of view data and replaces the whole page whenever
 * that snapshot or the compact state changes. _recalcular takes the snapshot from the Store and
 * the current time, then _construir makes the cards, which read only _contenido. A resize merely
 * turns the two card rows between side by side and stacked, through _disponer. Each build deletes
 * the previous page, so _filas, _segmentado and _grafico are good only until the next one. Taps
 * leave through the functions in _acciones.
 */
#include "screens/dashboard_screen.h"

#include "data/store.h"
#include "nucleo/reloj_app.h"
#include "screens/graficos.h"
#include "widgets/flujo.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

// The pair holds pointers to palette members, not colours, strong one first and soft one second,
// so it does not depend on which theme is active.
TPar colorEstadoPedido(EstadoPedido estado)
{
    switch (estado) {
    case EstadoPedido::nuevo: return {&TPalette::info, &TPalette::infoSuave};
    case EstadoPedido::preparando: return {&TPalette::aviso, &TPalette::avisoSuave};
    case EstadoPedido::enCamino: return {&TPalette::acento, &TPalette::acentoSuave};
    case EstadoPedido::entregado: return {&TPalette::exito, &TPalette::exitoSuave};
    case EstadoPedido::cancelado: return {&TPalette::peligro, &TPalette::peligroSuave};
    }
    // Reached only by a value outside the listed states. The switch has no default, which lets a
    // compiler warn when a new state is not handled.
    return {&TPalette::info, &TPalette::infoSuave};
}

namespace {

QColor blanco(double opacidad)
{
    QColor c(Qt::white);
    c.setAlphaF(opacidad);
    return c;
}

// A widget that runs an action when clicked, with the hand cursor.
class Tocable : public QWidget {
public:
    // An empty action is allowed and makes a plain widget: no hand cursor, and clicks do nothing.
    explicit Tocable(std::function<void()> alTocar, QWidget* parent = nullptr)
        : QWidget(parent), _alTocar(std::move(alTocar))
    {
        if (_alTocar)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts on release and only if the pointer is still inside, so a press can be called off by
    // sliding away.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (_alTocar && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            _alTocar();
    }
    std::function<void()> _alTocar;
};

// The greeting card: the brand gradient with a soft circle behind the top-right corner.
class Hero : public QWidget {
public:
    using QWidget::QWidget;
    // The circle is placed from this value, so it has to equal the margins of the card's layout.
    // _hero sets both.
    int relleno = metrica::rellenoHero;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        forma.addRoundedRect(QRectF(rect()), metrica::radioHero, metrica::radioHero);
        QLinearGradient g = TPalette::brand();
        g.setStart(0, 0);
        g.setFinalStop(width(), height());
        // The end point above is given in pixels, which holds only in logical mode. The gradient
        // then runs from the top-left corner to the bottom-right one, whatever the card's size.
        g.setCoordinateMode(QGradient::LogicalMode);
        p.fillPath(forma, g);
        QColor c = t(this).resalte;
        c.setAlphaF(metrica::opacidadCirculoHero);
        const double d = metrica::circuloHero;
        // The circle hangs from the padded top-right corner: with a width of 600, a padding of 24,
        // an offset of 40 and a diameter of 200, it spans from 416 to 616, and the widget's edge
        // cuts the last 16 pixels.
        const QRectF circulo(width() - relleno + metrica::circuloHeroDerecha - d, relleno - metrica::circuloHeroArriba,
                             d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(circulo);
    }
};

class ChipHero : public Tocable {
public:
    // The action reaches the base class only for a chip marked as tappable. The others get an
    // empty one, which also turns off the cursor and the hover colour. The chip is read here and
    // not kept.
    ChipHero(const dashboard::Chip& chip, std::function<void()> alTocar, QWidget* parent)
        : Tocable(chip.tocable ? std::move(alTocar) : std::function<void()>{}, parent)
    {
        setObjectName(QStringLiteral("chipHero"));
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(metrica::rellenoChipHero);
        fila->setSpacing(metrica::chipIconoTexto);
        fila->addWidget(new TIcono(chip.icono, metrica::iconoChipHero, blanco(1), {}, 0, 0, this));
        auto* columna = new QVBoxLayout;
        columna->setSpacing(0);
        auto* valor = new TEtiqueta(chip.valor, rampa::valorChip, blanco(1), this);
        valor->setObjectName(QStringLiteral("valorChip"));
        columna->addWidget(valor);
        columna->addWidget(new TEtiqueta(chip.etiqueta, rampa::etiquetaChip, blanco(0.8), this));
        fila->addLayout(columna);
        if (chip.tocable) {
            // This space adds to the layout's own spacing, so only the difference is asked for:
            // with a spacing of 8 and a wanted gap of 12, it adds 4.
            fila->addSpacing(metrica::chipTextoFlecha - metrica::chipIconoTexto);
            fila->addWidget(new TIcono(QStringLiteral("chevron_right"), metrica::flechaChipHero, blanco(0.7), {}, 0, 0,
                                       this));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The brighter background is a hint that the chip can be tapped, so a chip without an
        // action stays the same under the pointer.
        p.setBrush(blanco(underMouse() && _alTocar ? 0.22 : 0.14));
        p.drawRoundedRect(QRectF(rect()), metrica::radioChipHero, metrica::radioChipHero);
    }
    // Painting looks at underMouse, and a plain widget is not repainted just because the pointer
    // enters or leaves, so both events ask for it.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
};

// The rank of a best seller on its small rounded box.
class Puesto : public QWidget {
public:
    Puesto(int puesto, QWidget* parent) : QWidget(parent), _puesto(puesto)
    {
        setFixedSize(int(metrica::insigniaPuesto), int(metrica::insigniaPuesto));
        // The colours are read from the palette at paint time, so a theme change needs only a
        // repaint.
        repintarConTema(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const TPalette& pal = t(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // First place alone gets the highlighted pair of colours; the rest share the neutral one.
        p.setBrush(_puesto == 1 ? pal.avisoSuave : pal.fondo);
        p.drawRoundedRect(QRectF(rect()), metrica::radioPuesto, metrica::radioPuesto);
        p.setPen(_puesto == 1 ? pal.aviso : pal.textoSuave);
        p.setFont(fuente(rampa::puesto));
        pintarLinea(p, QRectF(rect()), Qt::AlignCenter, QString::number(_puesto));
    }

private:
    int _puesto;
};

// One of the latest orders: a dot in its state's colour, number and client, items and age, total and
// the state's pill.
class FilaPedidoVista : public Tocable {
public:
    // The row copies what it shows into its labels and keeps no reference to f. The text column
    // has the only stretch, so on a narrow card the number, client and detail are shortened while
    // the total and the pill keep their room.
    FilaPedidoVista(const dashboard::FilaPedido& f, std::function<void()> alTocar, QWidget* parent)
        : Tocable(std::move(alTocar), parent)
    {
        setObjectName(QStringLiteral("filaPedido"));
        setMinimumHeight(metrica::altoFilaPedido);
        const TPar par = colorEstadoPedido(f.estado);
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(metrica::puestoTexto);
        fila->addWidget(new TIcono(QStringLiteral("receipt_long"), metrica::iconoCifra * 0.9, par.fuerte, par.suave,
                                   metrica::cajaIconoCifra, metrica::radioCajaIcono, this));
        auto* columna = new QVBoxLayout;
        columna->setSpacing(2);
        auto* titulo = new TEtiqueta(f.numero + QStringLiteral(" · ") + f.cliente, rampa::nombreLista,
                                     &TPalette::texto, this);
        titulo->setModo(TEtiqueta::Modo::elidir);
        columna->addWidget(titulo);
        auto* detalle = new TEtiqueta(f.detalle, rampa::pieLista, &TPalette::textoSuave, this);
        detalle->setModo(TEtiqueta::Modo::elidir);
        columna->addWidget(detalle);
        fila->addLayout(columna, 1);
        auto* derecha = new QVBoxLayout;
        derecha->setSpacing(4);
        auto* total = new TEtiqueta(f.total, rampa::montoLista, &TPalette::texto, this);
        total->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
        derecha->addWidget(total, 0, Qt::AlignRight);
        derecha->addWidget(new Pill(f.textoEstado, par.fuerte, par.suave, true, this), 0, Qt::AlignRight);
        fila->addLayout(derecha);
    }
};

// The layout is installed on w, which then owns it. Margins and spacing are set to zero because a
// new layout otherwise takes them from the style.
QVBoxLayout* columnaSinMargen(QWidget* w)
{
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return l;
}

} // namespace

// The Store is kept by reference and has to outlive the screen. The scroll area must exist before
// the first _recalcular, because _construir reads its scroll bar and hands it the page.
DashboardScreen::DashboardScreen(Store& store, RelojApp& reloj, Acciones acciones, QWidget* parent)
    : QWidget(parent), _store(store), _acciones(std::move(acciones))
{
    setObjectName(QStringLiteral("dashboard"));
    auto* raiz = columnaSinMargen(this);
    _scroll = new QScrollArea(this);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport paints no background of its own, so what lies behind the page shows between the
    // cards.
    _scroll->viewport()->setAutoFillBackground(false);
    raiz->addWidget(_scroll);

    _refresco = new Refresco(this, [this] { _recalcular(); });
    _refresco->seguir(store, kTodosLosTipos);
    // The snapshot depends on the time as well as on the data, so it has to be taken again as the
    // clock moves, even when the Store is quiet.
    _refresco->seguirMinuto(reloj);
    // The greeting card's spacing and type follow the 900 line.
    alCambiarCompacto(this, [this](bool) { _construir(); });
    // The first page is made here, so the widgets exist by the time the constructor ends.
    _recalcular();
}

// Choosing the period already shown returns at once and spares a full rebuild. No check is made on
// the number, which is passed on as it comes.
void DashboardScreen::setDias(int dias)
{
    if (dias == _dias)
        return;
    _dias = dias;
    _recalcular();
}

void DashboardScreen::_recalcular()
{
    // The current time is read once per snapshot, so the cards agree on what today and this month
    // are, even around midnight.
    _contenido = contenidoDashboard(_store, FechaHora::ahora(), _dias);
    _construir();
}

// Only the arrangement is revised here. Rebuilding the page at each step of a window drag would be
// far more work, and the cards do not depend on the width between the two arrangements.
void DashboardScreen::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    _disponer();
}

void DashboardScreen::_disponer()
{
    // The rule reads the whole window's width, not what the sidebar leaves.
    const bool dos = window()->width() >= dashboard::kAnchoDosColumnas;
    _dosColumnas = dos;
    // Side by side the widths go 3 to 2: 1000 pixels to share become 600 and 400. When stacked,
    // the same factors would act on the heights, so they are cleared and each card keeps its
    // natural height.
    for (QBoxLayout* fila : _filas) {
        fila->setDirection(dos ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        fila->setStretch(0, dos ? 3 : 0);
        fila->setStretch(1, dos ? 2 : 0);
    }
}

void DashboardScreen::_construir()
{
    // Read before anything is replaced, because the bar belongs to the scroll area and follows
    // whichever page is set. It lets a refresh leave the reader where they were.
    const int desplazamiento = _scroll->verticalScrollBar()->value();
    // These layouts belong to the page about to be deleted. Left in the list, they would be used
    // by _disponer after their deletion.
    _filas.clear();
    // The page has no parent until setWidget takes it over near the end. The cards are also made
    // without one and get theirs when added to its layout.
    _pagina = new QWidget;
    _pagina->setObjectName(QStringLiteral("paginaDashboard"));
    auto* l = new QVBoxLayout(_pagina);
    l->setContentsMargins(0, metrica::panelArriba, 0, metrica::panelAbajo);
    l->setSpacing(metrica::entreBloques);
    l->addWidget(_hero());

    QList<QWidget*> tiles;
    const TPar colores[] = {{&TPalette::acento, &TPalette::acentoSuave},
                            {&TPalette::exito, &TPalette::exitoSuave},
                            {&TPalette::info, &TPalette::infoSuave},
                            {&TPalette::aviso, &TPalette::avisoSuave}};
    const QString iconos[] = {QStringLiteral("payments"), QStringLiteral("savings"), QStringLiteral("receipt_long"),
                              QStringLiteral("warehouse")};
    // Colours and icons are matched to the figures by position, so cifras must hold at most four
    // entries and keep the order of these two arrays.
    for (int i = 0; i < int(_contenido.cifras.size()); ++i) {
        const auto& c = _contenido.cifras[i];
        auto* tile = new StatTile(c.etiqueta, c.valor, iconos[i], colores[i].fuerte, colores[i].suave, c.hint, c.cambio);
        tile->setObjectName(QStringLiteral("cifra%1").arg(i));
        tiles.append(tile);
    }
    l->addWidget(new ResponsiveGrid(tiles, metrica::anchoMinimoCifra, metrica::entreBloques));

    // Adds a pair of cards as one row and records it for _disponer, which expects exactly two
    // items with the wider card first. Aligning to the top lets a short card keep its height
    // beside a tall one.
    auto fila = [&](QWidget* a, QWidget* b) {
        auto* f = new QBoxLayout(QBoxLayout::LeftToRight);
        f->setSpacing(metrica::entreBloques);
        f->addWidget(a, 3, Qt::AlignTop);
        f->addWidget(b, 2, Qt::AlignTop);
        l->addLayout(f);
        _filas.append(f);
    };
    fila(_tarjetaVentas(), _tarjetaCategorias());
    fila(_tarjetaRecientes(), _tarjetaStock());
    l->addWidget(_tarjetaTop());
    // Takes up the spare height when the page is shorter than the window, so the cards are not
    // spread apart.
    l->addStretch(1);

    // Deletes the previous page with all its widgets. By now _filas, _segmentado and _grafico
    // point into the new one, so nothing may still hold a widget of the old.
    _scroll->setWidget(_pagina);
    // The rows were just made in their side by side form, so a narrow window needs them stacked
    // now, without waiting for a resize.
    _disponer();
    // The bar limits the value to its range, so an offset beyond the end of a shorter page stops
    // at the end.
    _scroll->verticalScrollBar()->setValue(desplazamiento);
}

QWidget* DashboardScreen::_hero()
{
    auto* hero = new Hero;
    hero->setObjectName(QStringLiteral("hero"));
    // Read at build time, which is why a change of the compact state has to build the page again
    // rather than just repaint it.
    const bool estrecho = compacto(this);
    hero->relleno = estrecho ? metrica::rellenoHeroCompacto : metrica::rellenoHero;
    auto* l = new QVBoxLayout(hero);
    l->setContentsMargins(hero->relleno, hero->relleno, hero->relleno, hero->relleno);
    l->setSpacing(0);
    auto* saludo = new TEtiqueta(_contenido.saludo, rampa::saludoHero, blanco(0.85), hero);
    saludo->setObjectName(QStringLiteral("saludo"));
    l->addWidget(saludo);
    l->addSpacing(metrica::bajoSaludo);
    auto* ventas = new TEtiqueta(_contenido.ventasHoy, estrecho ? rampa::ventasHeroCompacto : rampa::ventasHero,
                                 blanco(1), hero);
    ventas->setModo(TEtiqueta::Modo::encoger);
    ventas->setObjectName(QStringLiteral("ventasHoy"));
    l->addWidget(ventas);
    l->addWidget(new TEtiqueta(_contenido.lineaHoy, rampa::lineaHero, blanco(0.8), hero));
    l->addSpacing(metrica::sobreChips);
    auto* chips = new QWidget(hero);
    auto* flujo = new FlujoLayout(chips, metrica::entreChips, metrica::entreChips);
    // All chips are offered the same action; ChipHero keeps it only where the chip is tappable. If
    // the shell gave no action, even those stay inert.
    for (const auto& c : _contenido.chips)
        flujo->addWidget(new ChipHero(c, _acciones.abrirPorCobrar, chips));
    l->addWidget(chips);
    return hero;
}

QWidget* DashboardScreen::_tarjetaVentas()
{
    auto* card = new TCard;
    card->setObjectName(QStringLiteral("tarjetaVentas"));
    // The control is new on each build, so it is started from _dias to show the current choice.
    // The delayed call is tied to this screen, and Qt drops it if the screen is destroyed first.
    _segmentado = new Segmented(_dias,
                                {{7, QStringLiteral("7d")}, {30, QStringLiteral("30d")}, {90, QStringLiteral("90d")}},
                                [this](const QVariant& v) {
                                    // Rebuilding deletes the control that is calling: leave it first.
                                    QMetaObject::invokeMethod(this, [this, d = v.toInt()] { setDias(d); },
                                                              Qt::QueuedConnection);
                                });
    card->cuerpo()->addWidget(new CardTitle(QStringLiteral("Ventas"), _contenido.ventas.subtitulo, _segmentado));
    _grafico = new GraficoVentas;
    _grafico->setObjectName(QStringLiteral("graficoVentas"));
    // The chart is new as well, so it starts with no hovered day and an empty layer after each
    // rebuild.
    _grafico->setSerie(_contenido.ventas.valores, _contenido.ventas.fechas, _contenido.ventas.dias);
    card->cuerpo()->addWidget(_grafico);
    return card;
}

QWidget* DashboardScreen::_tarjetaCategorias()
{
    auto* card = new TCard;
    card->setObjectName(QStringLiteral("tarjetaCategorias"));
    card->cuerpo()->addWidget(new CardTitle(QStringLiteral("Ventas por categoría"), QStringLiteral("Este mes")));
    // With no categories the card ends here, so the donut is never handed an empty list.
    if (_contenido.categorias.empty()) {
        card->cuerpo()->addWidget(new EmptyState(QStringLiteral("pie_chart_outline"), QStringLiteral("Sin ventas este mes.")));
        return card;
    }
    auto* fila = new QHBoxLayout;
    fila->setSpacing(metrica::donaLeyenda);
    auto* dona = new GraficoDona;
    // Both lists are filled in one pass, so an index means the same category in each. The legend
    // below walks the same data in the same order, which keeps its colours in step with the ring.
    std::vector<double> montos;
    std::vector<QColor> colores;
    for (const auto& e : _contenido.categorias) {
        montos.push_back(e.monto);
        colores.push_back(e.color);
    }
    dona->setEntradas(montos, colores, _contenido.totalCategorias);
    fila->addWidget(dona, 0, Qt::AlignTop);
    auto* leyenda = new QVBoxLayout;
    leyenda->setSpacing(0);
    for (const auto& e : _contenido.categorias) {
        auto* r = new QHBoxLayout;
        r->setContentsMargins(0, metrica::filaLeyenda, 0, metrica::filaLeyenda);
        r->setSpacing(metrica::cuadroTexto);
        // The icon size is 0, so only the rounded box is left, used as the legend's colour square.
        r->addWidget(new TIcono({}, 0, e.color, e.color, metrica::cuadroLeyenda, metrica::radioCuadroLeyenda));
        auto* nombre = new TEtiqueta(e.nombre, rampa::leyenda);
        nombre->setModo(TEtiqueta::Modo::elidir);
        r->addWidget(nombre, 1);
        r->addWidget(new TEtiqueta(e.porcentaje, rampa::leyendaParte));
        leyenda->addLayout(r);
    }
    // Keeps the legend rows together at the top when the donut is taller than the list.
    leyenda->addStretch(1);
    fila->addLayout(leyenda, 1);
    card->cuerpo()->addLayout(fila);
    return card;
}

QWidget* DashboardScreen::_tarjetaRecientes()
{
    auto* card = new TCard(nullptr, QMargins(20, 20, 20, metrica::rellenoPieRecientes));
    card->setObjectName(QStringLiteral("tarjetaRecientes"));
    auto* ver = botonTexto(QStringLiteral("Ver todas"));
    // The action is looked up when the button is pressed, not when it is built, and a missing one
    // makes the press do nothing.
    connect(ver, &QPushButton::clicked, this, [this] {
        if (_acciones.irA)
            _acciones.irA(QStringLiteral("Órdenes"));
    });
    card->cuerpo()->addWidget(new CardTitle(QStringLiteral("Órdenes recientes"), {}, ver));
    for (const auto& f : _contenido.recientes) {
        // The action stays empty when the screen was given no way to open an order, and the row
        // then shows no hand cursor.
        std::function<void()> abrir;
        // The function and the id are copied into the closure. A reference to f would point into
        // _contenido, which the next _recalcular overwrites.
        if (_acciones.abrirPedido)
            abrir = [a = _acciones.abrirPedido, id = f.id] { a(id); };
        card->cuerpo()->addWidget(new FilaPedidoVista(f, abrir, card));
    }
    return card;
}

QWidget* DashboardScreen::_tarjetaStock()
{
    auto* card = new TCard;
    card->setObjectName(QStringLiteral("tarjetaStock"));
    auto* comprar = botonTexto(QStringLiteral("Comprar"));
    connect(comprar, &QPushButton::clicked, this, [this] {
        // The section is named by its text, so this string must match the one irA knows it by.
        if (_acciones.irA)
            _acciones.irA(QStringLiteral("Compras"));
    });
    card->cuerpo()->addWidget(new CardTitle(QStringLiteral("Reponer pronto"), _contenido.subtituloStock, comprar));
    // The title and its button are already in place, so the owner can still go to the purchases
    // when nothing is running low.
    if (_contenido.stock.empty()) {
        card->cuerpo()->addWidget(
            new EmptyState(QStringLiteral("check"), QStringLiteral("Todo el inventario está sobre el mínimo.")));
        return card;
    }
    for (const auto& f : _contenido.stock) {
        // One colour serves both the figures and the bar: danger when the product has run out,
        // warning while some is left.
        const TRol color = f.agotado ? &TPalette::peligro : &TPalette::aviso;
        auto* bloque = new QWidget;
        bloque->setObjectName(QStringLiteral("filaStock"));
        auto* l = columnaSinMargen(bloque);
        // Replaces the zero margins just set, to leave a gap under each row. Having it inside the
        // row keeps it apart from the spacing of the card's own layout.
        l->setContentsMargins(0, 0, 0, metrica::bajoFilaStock);
        auto* r = new QHBoxLayout;
        auto* nombre = new TEtiqueta(f.nombre, rampa::nombreLista);
        nombre->setModo(TEtiqueta::Modo::elidir);
        r->addWidget(nombre, 1);
        r->addWidget(new TEtiqueta(f.cifras, rampa::cifraLista, color));
        l->addLayout(r);
        l->addSpacing(metrica::sobreBarra);
        l->addWidget(new TProgress(f.progreso, color, metrica::altoBarraLista));
        card->cuerpo()->addWidget(bloque);
    }
    return card;
}

QWidget* DashboardScreen::_tarjetaTop()
{
    auto* card = new TCard;
    card->setObjectName(QStringLiteral("tarjetaTop"));
    card->cuerpo()->addWidget(new CardTitle(QStringLiteral("Lo más vendido"), QStringLiteral("Por ingresos este mes")));
    // Tests this list by itself rather than reusing the categories' test, so each card shows its
    // own empty message.
    if (_contenido.top.empty()) {
        card->cuerpo()->addWidget(
            new EmptyState(QStringLiteral("star_outline"), QStringLiteral("Aún no hay ventas este mes.")));
        return card;
    }
    for (const auto& f : _contenido.top) {
        auto* bloque = new QWidget;
        bloque->setObjectName(QStringLiteral("filaTop"));
        auto* fila = new QHBoxLayout(bloque);
        fila->setContentsMargins(0, 0, 0, metrica::bajoFilaTop);
        fila->setSpacing(metrica::puestoTexto);
        // Aligned to the top so that the rank sits beside the name and not halfway down a row that
        // also holds the bar and the units sold.
        fila->addWidget(new Puesto(f.puesto, bloque), 0, Qt::AlignTop);
        auto* col = new QVBoxLayout;
        col->setSpacing(0);
        auto* r = new QHBoxLayout;
        auto* nombre = new TEtiqueta(f.nombre, rampa::nombreLista);
        nombre->setModo(TEtiqueta::Modo::elidir);
        // The name has the only stretch in its line, so a long one is shortened before the income
        // beside it.
        r->addWidget(nombre, 1);
        r->addWidget(new TEtiqueta(f.ingresos, rampa::montoLista));
        col->addLayout(r);
        col->addSpacing(metrica::sobreBarra);
        // The bar's colour comes with the data of each product, unlike the stock bars, whose
        // colour is chosen here from their state.
        col->addWidget(new TProgress(f.progreso, f.color, metrica::altoBarraLista));
        col->addSpacing(metrica::bajoBarra);
        col->addWidget(new TEtiqueta(f.vendidos, rampa::pieLista, &TPalette::textoSuave));
        fila->addLayout(col, 1);
        card->cuerpo()->addWidget(bloque);
    }
    return card;
}
