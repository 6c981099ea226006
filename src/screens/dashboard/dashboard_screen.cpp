/*
 * Builds the home dashboard once and then refreshes it in place. The constructor computes a
 * Contenido, builds the cards from it and fills them; later triggers, from the refresher or a new
 * choice of days, go through _recalcular(), which computes the contents anew and hands them to
 * _llenar(). The row and chip classes keep no data of their own beyond what they need to skip
 * needless repaints, and take their texts through mostrar(). Layout is a separate path: resizing
 * picks one or two columns, and the compact state sets the greeting card's padding and type.
 */
#include "screens/dashboard/dashboard_screen.h"

#include "screens/dashboard/dashboard_metricas.h"
#include "moneda/tasa.h"
#include "screens/pedidos/pedido_detalle.h"
#include "screens/pedidos/pedido_fila.h"

#include "data/store.h"
#include "data/reloj_app.h"
#include "widgets/grafico_vista.h"
#include "widgets/barra_progreso.h"
#include "widgets/flujo.h"
#include "widgets/pieza.h"
#include "widgets/refresco.h"
#include "widgets/tono.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// White at an opacity from 0 to 1. The greeting card uses it for text and chips because they sit
// on the brand gradient, so their colour does not come from the palette roles.
QColor blanco(double opacidad)
{
    QColor c(Qt::white);
    c.setAlphaF(opacidad);
    return c;
}

// Installs the layout on the widget it is given, so that widget must not have a layout yet.
// Callers that want a margin set it afterwards, as FilaStockVista does for its foot.
QVBoxLayout* columnaSinMargen(QWidget* w)
{
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return l;
}

// A widget that runs an action when clicked, with the hand cursor.
class Tocable : public QWidget {
public:
    // An empty function makes the widget inert: it keeps the normal cursor and ignores clicks.
    // ChipHero relies on this for chips that are not tappable.
    explicit Tocable(std::function<void()> alTocar, QWidget* parent = nullptr)
        : QWidget(parent), _alTocar(std::move(alTocar))
    {
        if (_alTocar)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The action runs on release, and only if the left button comes up inside the widget, so
        // dragging out before letting go cancels the click. The event position is already in the
        // widget's own coordinates, like rect().
        if (_alTocar && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            _alTocar();
    }
    std::function<void()> _alTocar;
};

// The rank of a best seller on its small rounded box.
class Puesto : public Pieza {
public:
    explicit Puesto(QWidget* anfitrion) : Pieza(anfitrion)
    {
        setFixedSize({int(metrica::dashboard::insigniaPuesto), int(metrica::dashboard::insigniaPuesto)});
    }
    // The stored rank starts at 0, so the first real place, counted from 1, always differs and
    // triggers a repaint. After that an unchanged rank costs nothing.
    void setPuesto(int puesto)
    {
        if (puesto == _puesto)
            return;
        _puesto = puesto;
        repintar();
    }
    void pintar(QPainter& p, const TPalette& pal) const override
    {
        // Only the size is taken from geometry(); the box is drawn from the origin, so the painter
        // is expected to be already moved to the piece's corner.
        const QRectF caja(QPointF(0, 0), geometry().size());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // First place stands out in the warning colours; the other places share the plain
        // background and soft text. The same test picks the number's colour below, so both must
        // change together.
        p.setBrush(_puesto == 1 ? pal.avisoSuave : pal.fondo);
        p.drawRoundedRect(caja, metrica::dashboard::radioPuesto, metrica::dashboard::radioPuesto);
        p.setPen(_puesto == 1 ? pal.aviso : pal.textoSuave);
        p.setFont(fuente(rampa::dashboard::puesto));
        pintarLinea(p, caja, Qt::AlignCenter, QString::number(_puesto));
    }

protected:
    // Of a fixed size, with no hint of its own.
    QSize medida() const override { return {-1, -1}; }
    QSizePolicy politica() const override { return {QSizePolicy::Preferred, QSizePolicy::Preferred}; }

private:
    int _puesto = 0;
};

// A list row's bar, as the progress bar widget draws it.
class Barra : public Pieza {
public:
    Barra(QWidget* anfitrion, TColor color) : Pieza(anfitrion), _color(color) {}
    void setValor(double valor)
    {
        // The comparison is made on the converted value because that is what _valor holds.
        // Comparing the raw argument could repaint for two inputs that valorProgreso() maps to the
        // same bar.
        if (valorProgreso(valor) == _valor)
            return;
        _valor = valorProgreso(valor);
        repintar();
    }
    // Repaints even when the colour is the same, so the rows check for a change before calling it.
    void setColor(TColor color)
    {
        _color = color;
        repintar();
    }
    void pintar(QPainter& p, const TPalette& pal) const override
    {
        pintarBarraProgreso(p, QRectF(QPointF(0, 0), geometry().size()), _valor, metrica::dashboard::altoBarraLista,
                            _color, pal);
    }

protected:
    // Rounds up so that a fractional bar height would still fit in whole pixels; the present 6
    // stays 6. The 120 is a width hint only, since the horizontal policy expands.
    QSize medida() const override { return {120, int(std::ceil(metrica::dashboard::altoBarraLista))}; }
    QSizePolicy politica() const override { return {QSizePolicy::Expanding, QSizePolicy::Fixed}; }

private:
    double _valor = 0;
    TColor _color;
};

} // namespace

namespace dashboard {

// The greeting card: the brand gradient with a soft circle behind the top-right corner.
class Hero : public QWidget {
public:
    using QWidget::QWidget;
    // Shared by two places: _aplicarCompacto() uses it for the layout margins and paintEvent() for
    // the circle's position. Whoever changes it must also set the margins and call update(), or
    // the text and the circle drift apart.
    int relleno = metrica::rellenoHero;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        {
            // The painter lives in its own block so that it ends before pintarPiezas() runs on the
            // same widget; Qt allows just one active painter per widget.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath forma;
            forma.addRoundedRect(QRectF(rect()), metrica::radioHero, metrica::radioHero);
            QLinearGradient g = TPalette::brand();
            // The gradient runs from the top-left to the bottom-right corner in pixels. Logical
            // mode is what makes those pixel values valid; in an object mode they would be read as
            // fractions of the shape.
            g.setStart(0, 0);
            g.setFinalStop(width(), height());
            g.setCoordinateMode(QGradient::LogicalMode);
            p.fillPath(forma, g);
            QColor c = t(this).resalte;
            c.setAlphaF(metrica::dashboard::opacidadCirculoHero);
            const double d = metrica::dashboard::circuloHero;
            // Measured from the padded corner and then pushed outwards. With a card 400 wide and
            // the compact padding of 20, x is 400 − 20 + 40 − 180 = 240 and y is 20 − 60 = −40, so
            // the circle reaches 20 past the right edge and 40 above the top, where the widget's
            // bounds cut it.
            const QRectF circulo(width() - relleno + metrica::dashboard::circuloHeroDerecha - d,
                                 relleno - metrica::dashboard::circuloHeroArriba, d, d);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(circulo);
        }
        pintarPiezas(this, e->rect());
    }
};

// A key figure at the foot of the greeting card. Whether it can be tapped is settled in the
// constructor, which then adds the arrow and passes the action to the base class; mostrar()
// changes only the icon and texts.
class ChipHero : public Tocable {
public:
    ChipHero(const dashboard::Chip& chip, std::function<void()> alTocar, QWidget* parent)
        : Tocable(chip.tocable ? std::move(alTocar) : std::function<void()>{}, parent), _tocable(chip.tocable)
    {
        setObjectName(QStringLiteral("chipHero"));
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(metrica::dashboard::rellenoChipHero);
        fila->setSpacing(metrica::dashboard::chipIconoTexto);
        _icono = poner(fila, new PiezaIcono(this, chip.icono, metrica::dashboard::iconoChipHero, blanco(1)));
        auto* columna = new QVBoxLayout;
        columna->setSpacing(0);
        _valor = poner(columna, new PiezaTexto(this, chip.valor, rampa::dashboard::valorChip, blanco(1)));
        _valor->setNombre(QStringLiteral("valorChip"));
        _etiqueta = poner(columna, new PiezaTexto(this, chip.etiqueta, rampa::dashboard::etiquetaChip, blanco(0.8)));
        fila->addLayout(columna);
        if (chip.tocable) {
            // The row already puts its own spacing of 10 between the text and the arrow, so the
            // spacer adds the difference, 4 − 10 = −6, to bring that gap down to 4.
            fila->addSpacing(metrica::dashboard::chipTextoFlecha - metrica::dashboard::chipIconoTexto);
            poner(fila, new PiezaIcono(this, QStringLiteral("chevron_right"), metrica::dashboard::flechaChipHero,
                                       blanco(0.7)));
        }
    }
    // Read by _llenar() to tell whether this chip can be reused for new contents or has to be
    // built again.
    bool tocable() const { return _tocable; }
    void mostrar(const dashboard::Chip& chip)
    {
        _icono->setIcono(chip.icono);
        _valor->setTexto(chip.valor);
        _etiqueta->setTexto(chip.etiqueta);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            // The stronger tone marks a chip that reacts to clicks; an inert one keeps 0.14 under
            // the mouse.
            p.setBrush(blanco(underMouse() && _alTocar ? 0.22 : 0.14));
            p.drawRoundedRect(QRectF(rect()), metrica::dashboard::radioChipHero, metrica::dashboard::radioChipHero);
        }
        pintarPiezas(this, e->rect());
    }
    // underMouse() is read while painting, so entering and leaving must each ask for a repaint or
    // the highlight would lag behind the mouse.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    bool _tocable;
    PiezaIcono* _icono;
    PiezaTexto* _valor;
    PiezaTexto* _etiqueta;
};

// A legend row of the categories card: the colour square, the name and the share.
class FilaLeyenda : public TLienzo {
public:
    FilaLeyenda()
    {
        auto* r = new QHBoxLayout(this);
        r->setContentsMargins(0, metrica::dashboard::filaLeyenda, 0, metrica::dashboard::filaLeyenda);
        r->setSpacing(metrica::dashboard::cuadroTexto);
        // The legend's square is an icon piece with no icon and icon size 0, leaving just its box
        // with the given side and radius. Its colours arrive in mostrar().
        _cuadro = poner(r, new PiezaIcono(this, {}, 0, QColor(), QColor(), metrica::cuadroLeyenda,
                                          metrica::radioCuadroLeyenda));
        // The name takes the spare width and is the part that gets elided, which leaves the share
        // readable when the legend is narrow.
        _nombre = poner(r, new PiezaTexto(this, QString(), rampa::dashboard::leyenda, &TPalette::texto), 1);
        _nombre->setModo(PiezaTexto::Modo::elidir);
        _parte = poner(r, new PiezaTexto(this, QString(), rampa::dashboard::leyendaParte, &TPalette::texto));
    }
    // Colour setters repaint whatever they are given: only a new colour is set.
    void mostrar(const dashboard::EntradaCategoria& e)
    {
        if (e.color != _color) {
            _color = e.color;
            _cuadro->setColores(e.color, e.color);
        }
        _nombre->setTexto(e.nombre);
        _parte->setTexto(e.porcentaje);
    }

private:
    // Invalid until the first mostrar(), so the first valid colour counts as a change and reaches
    // the square.
    QColor _color;
    PiezaIcono* _cuadro;
    PiezaTexto* _nombre;
    PiezaTexto* _parte;
};

// A product to restock: its name and "stock / min" over a bar, in the warning or the danger colour.
class FilaStockVista : public TLienzo {
public:
    FilaStockVista()
    {
        setObjectName(QStringLiteral("filaStock"));
        auto* l = columnaSinMargen(this);
        l->setContentsMargins(0, 0, 0, metrica::dashboard::bajoFilaStock);
        auto* r = new QHBoxLayout;
        _nombre = poner(r, new PiezaTexto(this, QString(), rampa::nombreLista, &TPalette::texto), 1);
        _nombre->setModo(PiezaTexto::Modo::elidir);
        _cifras = poner(r, new PiezaTexto(this, QString(), rampa::dashboard::cifraLista, &TPalette::aviso));
        l->addLayout(r);
        l->addSpacing(metrica::dashboard::sobreBarra);
        _barra = poner(l, new Barra(this, &TPalette::aviso));
    }
    void mostrar(const dashboard::FilaStock& f)
    {
        _nombre->setTexto(f.nombre);
        _cifras->setTexto(f.cifras);
        _barra->setValor(f.progreso);
        // Colours are touched only when the row crosses between low and out of stock, in either
        // direction. A row first shown as low needs no call, because _agotado starts false and
        // matches the colours set in the constructor.
        if (f.agotado != _agotado) {
            _agotado = f.agotado;
            const TRol color = f.agotado ? &TPalette::peligro : &TPalette::aviso;
            _cifras->setColor(color);
            _barra->setColor(color);
        }
    }

private:
    // Built in the warning colour.
    bool _agotado = false;
    PiezaTexto* _nombre;
    PiezaTexto* _cifras;
    Barra* _barra;
};

// A best seller: the rank, name and revenue over a bar in its category's colour, and the units sold.
class FilaTopVista : public TLienzo {
public:
    FilaTopVista()
    {
        setObjectName(QStringLiteral("filaTop"));
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(0, 0, 0, metrica::dashboard::bajoFilaTop);
        fila->setSpacing(metrica::dashboard::puestoTexto);
        // Aligned to the top so the box sits beside the name and revenue instead of centring on
        // the full height of the row.
        _puesto = poner(fila, new Puesto(this), 0, Qt::AlignTop);
        auto* col = new QVBoxLayout;
        col->setSpacing(0);
        auto* r = new QHBoxLayout;
        _nombre = poner(r, new PiezaTexto(this, QString(), rampa::nombreLista, &TPalette::texto), 1);
        _nombre->setModo(PiezaTexto::Modo::elidir);
        _ingresos = poner(r, new PiezaTexto(this, QString(), rampa::montoLista, &TPalette::texto));
        col->addLayout(r);
        col->addSpacing(metrica::dashboard::sobreBarra);
        // Starts with an invalid colour, as _color does; the category's colour is set by mostrar()
        // when it differs from the last one.
        _barra = poner(col, new Barra(this, QColor()));
        col->addSpacing(metrica::dashboard::bajoBarra);
        _vendidos = poner(col, new PiezaTexto(this, QString(), rampa::pieLista, &TPalette::textoSuave));
        fila->addLayout(col, 1);
    }
    void mostrar(const dashboard::FilaTop& f)
    {
        _puesto->setPuesto(f.puesto);
        _nombre->setTexto(f.nombre);
        _ingresos->setTexto(f.ingresos);
        _barra->setValor(f.progreso);
        if (f.color != _color) {
            _color = f.color;
            _barra->setColor(f.color);
        }
        _vendidos->setTexto(f.vendidos);
    }

private:
    QColor _color;
    Puesto* _puesto;
    PiezaTexto* _nombre;
    PiezaTexto* _ingresos;
    Barra* _barra;
    PiezaTexto* _vendidos;
};

} // namespace dashboard

using namespace dashboard;

// The order of the steps matters: the refresher has to exist before _construir(), because the
// latest orders card registers the exchange rate with it, and the contents have to be computed
// first, because one tile is made per figure. _llenar() comes last, as it writes into widgets that
// _construir() creates.
DashboardScreen::DashboardScreen(const ServiciosShell& servicios, std::function<void()> abrirPorCobrar, QWidget* parent)
    : QWidget(parent), _servicios(servicios), _abrirPorCobrar(std::move(abrirPorCobrar))
{
    setObjectName(QStringLiteral("dashboard"));
    auto* raiz = columnaSinMargen(this);
    _scroll = new QScrollArea(this);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    raiz->addWidget(_scroll);

    _refresco = new Refresco(this, [this] { _recalcular(); });
    _refresco->seguir(_servicios.store, kTodosLosTipos);
    _refresco->seguirMinuto(_servicios.reloj);
    // The constructor does not use _recalcular() here, since that would also call _llenar() before
    // there are widgets to fill.
    _contenido = contenidoDashboard(_servicios.store, FechaHora::ahora(), _dias);
    _construir();
    // The greeting card's spacing and type follow the 900 line.
    alCambiarCompacto(this, [this](bool c) { _aplicarCompacto(c); });
    _llenar();
}

// Called by the segmented control and by reiniciar(). The early return avoids a needless
// recalculation and also ends any callback that merely reports the value already in use, such as
// one caused by _llenar() moving the control.
void DashboardScreen::setDias(int dias)
{
    if (dias == _dias)
        return;
    _dias = dias;
    _recalcular();
}

void DashboardScreen::reiniciar() { setDias(dashboard::kDiasIniciales); }

// Recomputes the whole contents, not just the sales series, so all the cards show the same moment.
// The data, minute and rate triggers and the change of days all end up here.
void DashboardScreen::_recalcular()
{
    _contenido = contenidoDashboard(_servicios.store, FechaHora::ahora(), _dias);
    _llenar();
}

void DashboardScreen::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    _disponer();
}

// Runs at the end of _construir() and again on each resize. While the screen has not yet been
// placed in its window, window() may be the screen itself, so the first answer is provisional and
// resizeEvent() asks again.
void DashboardScreen::_disponer()
{
    // The rule reads the whole window's width, not what the sidebar leaves.
    const bool dos = window()->width() >= dashboard::kAnchoDosColumnas;
    _dosColumnas = dos;
    const auto direccion = dos ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Setting the stretches invalidates the page's layout even when they do not change.
    if (_filas.isEmpty() || _filas.front()->direction() == direccion)
        return;
    for (QBoxLayout* fila : _filas) {
        fila->setDirection(dos ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        // Side by side, the cards share the width 3 to 2: of 1000 pixels, 600 and 400, if their
        // minimum widths allow it. Stacked, the stretch would act on the height instead, so it is
        // cleared.
        fila->setStretch(0, dos ? 3 : 0);
        fila->setStretch(1, dos ? 2 : 0);
    }
}

// Runs once, from the constructor. The helpers it calls create the widgets that the fill methods
// write to, mostly with empty texts, so _llenar() has to follow before the page is shown.
void DashboardScreen::_construir()
{
    _pagina = new QWidget;
    _pagina->setObjectName(QStringLiteral("paginaDashboard"));
    auto* l = new QVBoxLayout(_pagina);
    l->setContentsMargins(0, metrica::panelArriba, 0, metrica::panelAbajo);
    l->setSpacing(metrica::entreBloques);
    // Handed to the scroll area while still empty: the area measures what it is given at once, and a
    // full page would be laid out whole for a width it is never shown at.
    _scroll->setWidget(_pagina);
    l->addWidget(_hero());

    QList<QWidget*> tiles;
    // Colours and icons are matched to the figures by position: the first figure gets the first
    // pair and the first icon. Reordering the figures in the contents means reordering both
    // arrays.
    const TPar colores[] = {{&TPalette::acento, &TPalette::acentoSuave},
                            {&TPalette::exito, &TPalette::exitoSuave},
                            {&TPalette::info, &TPalette::infoSuave},
                            {&TPalette::aviso, &TPalette::avisoSuave}};
    const QString iconos[] = {QStringLiteral("payments"), QStringLiteral("savings"), QStringLiteral("receipt_long"),
                              QStringLiteral("warehouse")};
    // Stops at 4 because the arrays above hold four entries. A fifth figure would need a new entry
    // in each of them, and this limit raised.
    for (int i = 0; i < int(_contenido.cifras.size()) && i < 4; ++i) {
        const auto& c = _contenido.cifras[std::size_t(i)];
        auto* tile = new StatTile(c.etiqueta, c.valor, iconos[i], colores[i].fuerte, colores[i].suave, c.hint,
                                  c.cambio);
        tile->setObjectName(QStringLiteral("cifra%1").arg(i));
        tiles.append(tile);
        _cifras.push_back(tile);
    }
    auto* cifras = new ResponsiveGrid(tiles, metrica::anchoMinimoCifra, metrica::entreBloques);
    cifras->rejilla()->setAltoComun(true);
    l->addWidget(cifras);

    // Pairs two cards in a row and records its layout in _filas for _disponer(). Rows start side
    // by side at 3 to 2, and the top alignment lets each card keep its own height instead of
    // stretching to match its neighbour.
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
    l->addStretch(1);

    // Both calls need what was built above: the first uses the greeting card and its sales text,
    // the second the rows in _filas.
    _aplicarCompacto(compacto(this));
    _disponer();
}

// Writes _contenido into the existing widgets and computes no figures itself, so _contenido must
// be up to date. It may run any number of times after _construir().
void DashboardScreen::_llenar()
{
    _saludo->setTexto(_contenido.saludo);
    _ventasHoy->setTexto(_contenido.ventasHoy);
    _lineaHoy->setTexto(_contenido.lineaHoy);
    // Chips are reused when their number and each one's tappability match the new contents. If,
    // say, the second of three turns from plain to tappable, all three are rebuilt, since the
    // arrow and the action are set only in the constructor.
    bool mismosChips = _chips.size() == _contenido.chips.size();
    for (std::size_t i = 0; mismosChips && i < _chips.size(); ++i)
        mismosChips = _chips[i]->tocable() == _contenido.chips[i].tocable;
    if (!mismosChips) {
        // Deleting a chip also takes it out of the flow layout. The pointers left in _chips are
        // then invalid, so the list is cleared before the new chips go in.
        for (ChipHero* c : _chips)
            delete c;
        _chips.clear();
        for (const auto& c : _contenido.chips) {
            // The action is passed as a copy, so _abrirPorCobrar stays usable for the next chip
            // and for later rebuilds.
            auto* chip = new ChipHero(c, _abrirPorCobrar, _cajaChips);
            _cajaChips->layout()->addWidget(chip);
            _chips.push_back(chip);
        }
    }
    for (std::size_t i = 0; i < _chips.size(); ++i)
        _chips[i]->mostrar(_contenido.chips[i]);

    // Tiles are never added or removed after _construir(), and their labels and icons stay as
    // built. The double bound keeps the loop within both lists if their sizes differ.
    for (std::size_t i = 0; i < _cifras.size() && i < _contenido.cifras.size(); ++i) {
        const auto& c = _contenido.cifras[i];
        _cifras[i]->setValor(c.valor);
        _cifras[i]->setHint(c.hint);
        _cifras[i]->setCambio(c.cambio);
    }

    _tituloVentas->setSubtitulo(_contenido.ventas.subtitulo);
    // Brings the control in line when the days changed without it, as reiniciar() does. After a
    // click on the control the values already match and nothing is set.
    if (_segmentado->valor().toInt() != _dias)
        _segmentado->setValor(_dias);
    _grafico->setSerie(_contenido.ventas.valores, _contenido.ventas.fechas, _contenido.ventas.dias);

    _llenarCategorias();
    _llenarRecientes();
    _llenarStock();
    _llenarTop();
}

// Applies the greeting card's two looks. The margins and font go through setters, but relleno is a
// plain field, so the final update() is what redraws the circle at its new place.
void DashboardScreen::_aplicarCompacto(bool estrecho)
{
    _tarjetaHero->relleno = estrecho ? metrica::dashboard::rellenoHeroCompacto : metrica::rellenoHero;
    const int r = _tarjetaHero->relleno;
    _tarjetaHero->layout()->setContentsMargins(r, r, r, r);
    _ventasHoy->setFuente(estrecho ? rampa::dashboard::ventasHeroCompacto : rampa::ventasHero);
    _tarjetaHero->update();
}

// Texts start empty and are filled by _llenar(). The padding is left to _aplicarCompacto(), which
// depends on _tarjetaHero, _ventasHoy and this layout being in place.
QWidget* DashboardScreen::_hero()
{
    auto* hero = new Hero;
    _tarjetaHero = hero;
    hero->setObjectName(QStringLiteral("hero"));
    auto* l = new QVBoxLayout(hero);
    l->setSpacing(0);
    _saludo = poner(l, new PiezaTexto(hero, QString(), rampa::saludoHero, blanco(0.85)));
    _saludo->setNombre(QStringLiteral("saludo"));
    l->addSpacing(metrica::dashboard::bajoSaludo);
    _ventasHoy = poner(l, new PiezaTexto(hero, QString(), rampa::ventasHero, blanco(1)));
    _ventasHoy->setModo(PiezaTexto::Modo::encoger);
    _ventasHoy->setNombre(QStringLiteral("ventasHoy"));
    _lineaHoy = poner(l, new PiezaTexto(hero, QString(), rampa::lineaHero, blanco(0.8)));
    l->addSpacing(metrica::dashboard::sobreChips);
    _cajaChips = new QWidget(hero);
    // The flow layout installs itself on _cajaChips, which starts empty; _llenar() later reaches
    // it through layout() to add the chips.
    new FlujoLayout(_cajaChips, metrica::dashboard::entreChips, metrica::dashboard::entreChips);
    l->addWidget(_cajaChips);
    return hero;
}

QWidget* DashboardScreen::_tarjetaVentas()
{
    auto* card = new TCard;
    card->setObjectName(QStringLiteral("tarjetaVentas"));
    // The choices carry the number of days as an integer, which setDias() receives unchanged. The
    // control starts at _dias, so it agrees with the series computed in the constructor.
    _segmentado = new Segmented(_dias,
                                {{7, QStringLiteral("7d")}, {30, QStringLiteral("30d")}, {90, QStringLiteral("90d")}},
                                [this](const QVariant& v) { setDias(v.toInt()); });
    _tituloVentas = new CardTitle(QStringLiteral("Ventas"), QString(), _segmentado);
    card->cuerpo()->addWidget(_tituloVentas);
    _grafico = new GraficoVentas;
    _grafico->setObjectName(QStringLiteral("graficoVentas"));
    card->cuerpo()->addWidget(_grafico);
    return card;
}

// Builds both the empty notice and the chart with its legend; _llenarCategorias() then shows one
// or the other, so moving between an empty month and one with sales builds no new card.
QWidget* DashboardScreen::_tarjetaCategorias()
{
    auto* card = new TCard;
    card->setObjectName(QStringLiteral("tarjetaCategorias"));
    card->cuerpo()->addWidget(new CardTitle(QStringLiteral("Ventas por categoría"), QStringLiteral("Este mes")));
    _sinCategorias = new EmptyState(QStringLiteral("pie_chart_outline"), QStringLiteral("Sin ventas este mes."));
    card->cuerpo()->addWidget(_sinCategorias);
    _conCategorias = new QWidget;
    auto* fila = new QHBoxLayout(_conCategorias);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(metrica::dashboard::donaLeyenda);
    _dona = new GraficoDona;
    fila->addWidget(_dona, 0, Qt::AlignTop);
    auto* leyenda = new QWidget;
    _leyenda = columnaSinMargen(leyenda);
    // The legend's rows have a widget and layout to themselves, and the stretch goes in this outer
    // column. That keeps the rows at the top beside the donut without a spacer among them.
    auto* columna = new QVBoxLayout;
    columna->setSpacing(0);
    columna->addWidget(leyenda);
    columna->addStretch(1);
    fila->addLayout(columna, 1);
    card->cuerpo()->addWidget(_conCategorias);
    return card;
}

void DashboardScreen::_llenarCategorias()
{
    const bool vacio = _contenido.categorias.empty();
    _sinCategorias->setVisible(vacio);
    _conCategorias->setVisible(!vacio);
    std::vector<double> montos;
    std::vector<QColor> colores;
    // Amounts and colours are split into two lists whose positions must correspond, so each entry
    // adds to both. The legend below follows the same order, which ties every slice to its row.
    for (const auto& e : _contenido.categorias) {
        montos.push_back(e.monto);
        colores.push_back(e.color);
    }
    _dona->setEntradas(std::move(montos), std::move(colores), _contenido.totalCategorias);
    llenarColumna(_leyenda, _filasLeyenda, _contenido.categorias, [] { return new FilaLeyenda; });
}

// Members are destroyed after this body but before QWidget deletes its children, so the painter
// held by _pintorRecientes would be gone while the list still pointed to it. Deleting the list
// here also removes it from its parent, so it is not deleted twice.
DashboardScreen::~DashboardScreen()
{
    // The rows paint from their painter: they go first.
    delete _listaRecientes;
}

// Must be called after _refresco is created, because it registers the exchange rate there. The
// list starts without orders; _llenarRecientes() supplies them.
QWidget* DashboardScreen::_tarjetaRecientes()
{
    _recientes = new TCard(nullptr, QMargins(20, 20, 20, metrica::dashboard::rellenoPieRecientes));
    _recientes->setObjectName(QStringLiteral("tarjetaRecientes"));
    auto* ver = botonTexto(QStringLiteral("Ver todas"));
    connect(ver, &QPushButton::clicked, this, [this] { _servicios.navegacion.irA(IdSeccion::ordenes); });
    _recientes->cuerpo()->addWidget(new CardTitle(QStringLiteral("Órdenes recientes"), {}, ver));
    const Tasa& tasa = _servicios.tasa;
    // The compact state is passed as a function, so the painter can ask for the current value
    // rather than keep the one from build time. This is why the list is repainted when that state
    // changes.
    _pintorRecientes = std::make_unique<PedidosPintor>(
        _pedidosRecientes, tasa, true, [this] { return compacto(this); }, false);
    _listaRecientes = new ColumnaTarjetas(_pintorRecientes.get(), 0, _recientes);
    _listaRecientes->setObjectName(QStringLiteral("ordenesRecientes"));
    // The rows take their own height and no more, whatever room is left around them.
    {
        QSizePolicy pol = _listaRecientes->sizePolicy();
        pol.setVerticalPolicy(QSizePolicy::Fixed);
        _listaRecientes->setSizePolicy(pol);
    }
    connect(_listaRecientes, &ColumnaTarjetas::tocada, this, [this](int fila) {
        // The index is checked against the current orders, which are replaced on each refresh, so
        // a tap outside them does nothing.
        if (fila >= 0 && std::size_t(fila) < _pedidosRecientes.size())
            abrirPedido(this, _servicios, *_pedidosRecientes[std::size_t(fila)]);
    });
    _refresco->seguirTasa(_servicios.tasa);
    alCambiarCompacto(_listaRecientes, [l = _listaRecientes](bool) { l->repintar(); });
    _recientes->cuerpo()->addWidget(_listaRecientes);
    return _recientes;
}

// Looks each row's order up again in the store by its id. An order that is not found is skipped,
// so the list can be shorter than the contents.
void DashboardScreen::_llenarRecientes()
{
    _pedidosRecientes.clear();
    for (const auto& f : _contenido.recientes)
        if (auto p = _servicios.store.pedido(f.id))
            _pedidosRecientes.push_back(std::move(p));
    // The list is recalculated after the orders are replaced and before it is shown. Visibility
    // follows the orders actually found, so it is hidden if none were, even when the contents had
    // rows.
    _listaRecientes->recalcular();
    _listaRecientes->setVisible(!_pedidosRecientes.empty());
}

// The title and the empty notice stay in the card's body for good; the product rows share that
// body but are tracked apart in _filasStock.
QWidget* DashboardScreen::_tarjetaStock()
{
    _stock = new TCard;
    _stock->setObjectName(QStringLiteral("tarjetaStock"));
    auto* comprar = botonTexto(QStringLiteral("Comprar"));
    connect(comprar, &QPushButton::clicked, this, [this] { _servicios.navegacion.irA(IdSeccion::compras); });
    _tituloStock = new CardTitle(QStringLiteral("Reponer pronto"), QString(), comprar);
    _stock->cuerpo()->addWidget(_tituloStock);
    _sinStock = new EmptyState(QStringLiteral("check"), QStringLiteral("Todo el inventario está sobre el mínimo."));
    _stock->cuerpo()->addWidget(_sinStock);
    return _stock;
}

// An empty list shows the notice that stock is above the minimum; otherwise the notice is hidden
// and each product gets a FilaStockVista, made by the function passed here when a new row is
// needed.
void DashboardScreen::_llenarStock()
{
    _tituloStock->setSubtitulo(_contenido.subtituloStock);
    _sinStock->setVisible(_contenido.stock.empty());
    llenarColumna(_stock->cuerpo(), _filasStock, _contenido.stock, [] { return new FilaStockVista; });
}

// Unlike the stock card, the title has no button and its subtitle is fixed, so no pointer to it is
// kept; only the empty notice and the rows change later.
QWidget* DashboardScreen::_tarjetaTop()
{
    _top = new TCard;
    _top->setObjectName(QStringLiteral("tarjetaTop"));
    _top->cuerpo()->addWidget(new CardTitle(QStringLiteral("Lo más vendido"), QStringLiteral("Por ingresos este mes")));
    _sinTop = new EmptyState(QStringLiteral("star_outline"), QStringLiteral("Aún no hay ventas este mes."));
    _top->cuerpo()->addWidget(_sinTop);
    return _top;
}

// The rows follow the order of _contenido.top, while the number drawn in each box comes from the
// row's own puesto, not from its position here.
void DashboardScreen::_llenarTop()
{
    _sinTop->setVisible(_contenido.top.empty());
    llenarColumna(_top->cuerpo(), _filasTop, _contenido.top, [] { return new FilaTopVista; });
}
