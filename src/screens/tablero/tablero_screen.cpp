/*
 * Paints the orders board as one column per open state, each a single widget that draws all its
 * cards, and keeps it in step with the Store. A refresh takes the lists from the board's logic,
 * moves each into its column, and the column has its cards measured again by a painter that reads
 * that same list by reference. A tap travels the other way: the card's row becomes an order id,
 * and the screen looks that id up in the Store before opening the sheet. Layout switches between
 * columns sharing the width and fixed-width columns that scroll sideways.
 */
#include "screens/tablero/tablero_screen.h"

#include "data/store.h"
#include "moneda/tasa.h"
#include "data/reloj_app.h"
#include "widgets/tono.h"
#include "screens/pedidos/pedido_detalle.h"
#include "screens/pedidos/pedido_formulario.h"
#include "screens/pedidos/pedidos_metricas.h"
#include "screens/tablero/tablero_logica.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace m = metrica::pedidos;
namespace r = rampa::pedidos;

// ---- Cards ---------------------------------------------------------------------------------------------

TarjetasTablero::TarjetasTablero(const Lista<Pedido>& pedidos, const Tasa& tasa) : _pedidos(pedidos), _tasa(tasa) {}

// The id also keys the cached lines in pintar, so a card keeps its shaped text when its row
// changes.
QString TarjetasTablero::clave(int fila) const { return _pedidos[std::size_t(fila)]->id; }

// Must add up the same lines and gaps that pintar draws, or cards would be clipped or leave blank
// space. The width is ignored because each text takes one line, cut to fit. The line heights are
// static: worked out on the first call and reused for every card.
int TarjetasTablero::alto(int fila, int) const
{
    const Pedido& p = *_pedidos[std::size_t(fila)];
    static const double lNumero = altoLinea(fuente(r::numeroTarjeta));
    static const double lCliente = altoLinea(fuente(r::linea));
    static const double lMonto = altoLinea(fuente(r::montoTarjeta));
    static const double lBs = altoLinea(fuente(r::bolivares));
    // Three lines and the two gaps between them; the optional fourth line brings its own gap.
    double h = m::rellenoTarjeta.top() + lNumero + m::entreRenglones + lCliente + m::entreRenglones + lMonto
             + m::rellenoTarjeta.bottom();
    // Whether the bolívar line shows, without writing it: measuring thousands of cards formats nothing.
    if (_tasa.verBolivares && ((std::isfinite(p.tasa) && p.tasa > 0) || _tasa.valor()))
        h += m::entreRenglones + lBs;
    return enPixeles(h);
}

// Draws from top to bottom with y as the cursor. The texts are written here, at paint time, while
// alto only decides whether the bolívar line exists.
void TarjetasTablero::pintar(QPainter& p, int fila, const QRectF& caja, const ColumnaTarjetas::Estado& e) const
{
    const tablero::Tarjeta t = tablero::tarjeta(*_pedidos[std::size_t(fila)], _tasa);
    const TPalette& pal = e.paleta;
    p.setRenderHint(QPainter::Antialiasing);
    pintarFondoTarjeta(p, caja, pal, e, pal.superficie, m::radioTarjeta);

    const QRectF d = caja.marginsRemoved(m::rellenoTarjeta);
    double y = d.top();
    // Orders that went leave their lines behind; a reload of the workspace would keep them all.
    if (std::size_t(_renglones.size()) > 2 * _pedidos.size() + 256)
        _renglones.clear();
    // Creates the entry the first time an order is painted. The reference must be taken after the
    // clearing above, which would leave it dangling. With 10 orders the limit is 276 entries, so
    // the 277th makes the next paint start afresh.
    Renglones& rs = _renglones[_pedidos[std::size_t(fila)]->id];
    // Draws one line at the current y and returns its height without moving y, so two texts can
    // share a row and the caller decides when to go down.
    auto renglon = [&](LineaCortada& rr, const TipoTexto& tipo, const QColor& color, const QString& texto,
                       Qt::Alignment al, double ancho) {
        const QFont f = fuente(tipo);
        p.setFont(f);
        p.setPen(color);
        const double h = altoLinea(f);
        const double x = al & Qt::AlignRight ? d.right() - ancho : d.left();
        rr.cortar(f, texto, ancho);
        rr.pintar(p, QRectF(x, y, ancho, h), al | Qt::AlignVCenter);
        return h;
    };
    // 1. Number and age.
    const double anchoHace = std::min(d.width() / 2, rs.hace.pintado->avance(fuente(r::pequeno), t.hace) + 1);
    // The returned height is dropped so that the number lands on the same row. The age is measured
    // first, up to half the card, and the number gets the rest: with 200 px inside and an age
    // measuring 60, the age takes 61 and the number 200 - 61 - 8 = 131.
    renglon(rs.hace, r::pequeno, pal.textoSuave, t.hace, Qt::AlignRight, anchoHace);
    y += renglon(rs.numero, r::numeroTarjeta, pal.texto, t.numero, Qt::AlignLeft, d.width() - anchoHace - 8)
       + m::entreRenglones;
    // 2. Client.
    y += renglon(rs.cliente, r::linea, pal.textoSuave, t.cliente, Qt::AlignLeft, d.width()) + m::entreRenglones;
    // 3. Total and "por cobrar".
    double anchoCobrar = 0;
    // Drawn before the total because its width decides where the total is cut. When nothing is due
    // the width stays 0 and the total has the whole row.
    if (t.porCobrar) {
        const QString pc = QStringLiteral("por cobrar");
        const QFont fm = fuente(r::montoTarjeta);
        const QFont fe = fuente(r::estadoBajo);
        anchoCobrar = rs.cobrar.pintado->avance(fe, pc) + 1;
        const double yy = y;
        p.setFont(fe);
        p.setPen(pal.aviso);
        // The box is as tall as the amount's line, not its own, so the two texts are centred on
        // the same height. y stays put for the total that follows.
        rs.cobrar.pintado->pintarLinea(p, QRectF(d.right() - anchoCobrar, yy, anchoCobrar, altoLinea(fm)),
                                       Qt::AlignRight | Qt::AlignVCenter, pc);
    }
    y += renglon(rs.total, r::montoTarjeta, pal.texto, t.total, Qt::AlignLeft,
                 d.width() - anchoCobrar - (t.porCobrar ? 8 : 0));
    // 4. Bolívares.
    if (t.bolivares) {
        // The gap is added only when the line exists, as in alto.
        y += m::entreRenglones;
        renglon(rs.bolivares, r::bolivares, pal.textoSuave, *t.bolivares, Qt::AlignLeft, d.width());
    }
}

// ---- A column ------------------------------------------------------------------------------------------

namespace {
// Shared by the layout's top margin and, through the same font, by the header that paintEvent
// draws there.
int altoCabecera() { return enPixeles(altoLinea(fuente(r::cabeceraColumna))); }
} // namespace

ColumnaTablero::ColumnaTablero(EstadoPedido estado, const Tasa& tasa, QWidget* parent)
    : QWidget(parent), _estado(estado)
{
    setObjectName(QStringLiteral("columnaTablero"));
    repintarConTema(this);
    auto* col = new QVBoxLayout(this);
    const QMargins rc = m::rellenoColumna;
    // The header is not a widget: the top margin keeps the notice and the cards below the strip
    // where it is painted.
    col->setContentsMargins(rc.left(), rc.top() + altoCabecera() + m::bajoCabecera, rc.right(), rc.bottom());
    col->setSpacing(0);
    _vacio = new TEtiqueta(QStringLiteral("Nada por aquí"), rampa::cuerpo, &TPalette::textoSuave, this);
    _vacio->setObjectName(QStringLiteral("nadaPorAqui"));
    _vacio->setAlineacion(Qt::AlignHCenter | Qt::AlignTop);
    col->addWidget(_vacio);
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    auto* cuerpo = new QWidget;
    // Transparent through the stylesheet, as a screen's scrolling page: the column's tint shows through.
    cuerpo->setObjectName(QStringLiteral("contenidoDesplazable"));
    auto* colCuerpo = new QVBoxLayout(cuerpo);
    colCuerpo->setContentsMargins(0, 0, 0, 0);
    // Handed to the scroll area while still empty: the area polishes and lays out what it is given at
    // once, and the cards would be laid out for a width they are never shown at.
    _scroll->setWidget(cuerpo);
    // The painter keeps a reference to _pedidos, not a copy, so later lists must be assigned into
    // that same member.
    _pintor = std::make_unique<TarjetasTablero>(_pedidos, tasa);
    _tarjetas = new ColumnaTarjetas(_pintor.get(), m::entreTarjetas, cuerpo);
    _tarjetas->setObjectName(QStringLiteral("tarjetasTablero"));
    colCuerpo->addWidget(_tarjetas);
    colCuerpo->addStretch(1);
    col->addWidget(_scroll, 1);
    // A row outside the current list is ignored. The id is sent rather than the row, which means
    // nothing once the list is replaced.
    connect(_tarjetas, &ColumnaTarjetas::tocada, this, [this](int fila) {
        if (fila >= 0 && std::size_t(fila) < _pedidos.size())
            Q_EMIT tocado(_pedidos[std::size_t(fila)]->id);
    });
    // Starts with the notice showing and the scroll area hidden, until the first real list
    // arrives.
    setPedidos({});
}

// The cards widget lives inside the scroll area and holds a raw pointer to _pintor. Members are
// destroyed before QWidget deletes its children, so without this the cards would outlive their
// painter.
ColumnaTablero::~ColumnaTablero() { delete _scroll; }

// The list is replaced first because recalcular measures through the painter, which reads it. The
// final update repaints the header, whose count this widget draws itself.
void ColumnaTablero::setPedidos(Lista<Pedido> pedidos)
{
    _pedidos = std::move(pedidos);
    _vacio->setVisible(_pedidos.empty());
    _scroll->setVisible(!_pedidos.empty());
    _tarjetas->recalcular();
    update();
}

// Asks for the notice's own hidden flag: isVisible would also be false whenever the column or a
// parent is not on screen.
bool ColumnaTablero::muestraVacio() const { return !_vacio->isHidden(); }

void ColumnaTablero::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TPalette& pal = t(this);
    // The pair holds pointers to palette members, so the colours are resolved against the theme in
    // force at each paint.
    const TPar par = colorEstadoPedido(_estado);
    QColor fondo = pal.*par.suave;
    // Multiplies rather than sets the alpha, so a palette colour that is already translucent keeps
    // its share: 0.8 with a factor of 0.5 would give 0.4.
    fondo.setAlphaF(fondo.alphaF() * m::opacidadColumna);
    p.setPen(Qt::NoPen);
    p.setBrush(fondo);
    p.drawRoundedRect(QRectF(rect()), m::radioColumna, m::radioColumna);

    const QMargins rc = m::rellenoColumna;
    const QFont f = fuente(r::cabeceraColumna);
    const double h = altoLinea(f);
    const QRectF fila(rc.left(), rc.top(), width() - rc.left() - rc.right(), h);
    p.setBrush(pal.*par.fuerte);
    p.drawEllipse(QPointF(fila.left() + m::puntoColumna / 2, fila.center().y()), m::puntoColumna / 2,
                  m::puntoColumna / 2);
    p.setFont(f);
    p.setPen(pal.*par.fuerte);
    const QString cuenta = QString::number(_pedidos.size());
    // The count is measured first and kept whole at the right; the state's name gets what remains
    // between the dot and the count, less 8 px on each side.
    const double anchoCuenta = QFontMetricsF(f).horizontalAdvance(cuenta) + 1;
    pintarLinea(p, QRectF(fila.right() - anchoCuenta, fila.top(), anchoCuenta, h), Qt::AlignRight | Qt::AlignVCenter,
                cuenta);
    const double x = fila.left() + m::puntoColumna + 8;
    pintarLinea(p, QRectF(x, fila.top(), fila.right() - anchoCuenta - 8 - x, h), Qt::AlignLeft | Qt::AlignVCenter,
                etiqueta(_estado));
}

// ---- The screen ----------------------------------------------------------------------------------------

TableroScreen::TableroScreen(ServiciosShell servicios, QWidget* parent) : QWidget(parent), _s(servicios)
{
    setObjectName(QStringLiteral("tableroScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, m::arribaPantalla, 0, m::abajoPantalla);
    col->setSpacing(0);
    _nueva = botonLleno(QStringLiteral("Nueva orden"), this, QStringLiteral("add"));
    _nueva->setObjectName(QStringLiteral("nuevaOrden"));
    connect(_nueva, &QPushButton::clicked, this, [this] {
        // Nothing here waits for the task's outcome. An order that reaches the Store shows up
        // through the Refresco set up below.
        auto tarea = nuevaOrden(this, _s);
        Q_UNUSED(tarea);
    });
    _encabezado = new PageHeader(QStringLiteral("Tablero"), QString(), {_nueva}, this);
    col->addWidget(_encabezado);

    _desplazamiento = new QScrollArea(this);
    _desplazamiento->setObjectName(QStringLiteral("desplazamientoTablero"));
    _desplazamiento->setFrameShape(QFrame::NoFrame);
    _desplazamiento->setWidgetResizable(true);
    _desplazamiento->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The other sections scroll up and down and keep their scroll bar's room at the right; the board,
    // whose columns scroll by themselves, keeps the same room so that it is as wide as they are.
    col->setContentsMargins(0, m::arribaPantalla,
                            style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                 _desplazamiento->verticalScrollBar()),
                            m::abajoPantalla);
    _desplazamiento->viewport()->setAutoFillBackground(false);
    _fila = new QWidget;
    _fila->setObjectName(QStringLiteral("contenidoDesplazable"));
    _filaLayout = new QHBoxLayout(_fila);
    _filaLayout->setContentsMargins(0, 0, 0, 0);
    _filaLayout->setSpacing(m::entreColumnas);
    // Empty as well, for the same reason: the columns are laid out once, at the board's width.
    _desplazamiento->setWidget(_fila);
    // Column i is tied to kEstados[i], and recalcular fills it with list i, so both arrays must
    // keep the same order. The equal stretch gives the columns equal widths on a wide window.
    for (std::size_t i = 0; i < tablero::kEstados.size(); ++i) {
        _columnas[i] = new ColumnaTablero(tablero::kEstados[i], _s.tasa, _fila);
        connect(_columnas[i], &ColumnaTablero::tocado, this, [this](const QString& id) {
            // The order is read from the Store at the moment of the tap, so the sheet does not
            // depend on the list the column holds. An id no longer there opens nothing.
            if (const auto p = _s.store.pedido(id))
                abrirPedido(this, _s, *p);
        });
        _filaLayout->addWidget(_columnas[i], 1);
    }
    col->addWidget(_desplazamiento, 1);

    // Must come after the columns exist, since its callback fills them. Following the minute keeps
    // the cards' ages moving even when no order changes.
    _refresco = new Refresco(this, [this] { recalcular(); });
    _refresco->seguir(_s.store, TipoRegistro::pedidos);
    _refresco->seguirMinuto(_s.reloj);
    // A card's bolívar line comes and goes with the rate: the columns measure their cards again.
    _refresco->seguirTasa(_s.tasa);
    alCambiarCompacto(this, [this](bool) { disponer(); });
    recalcular();
    disponer();
}

// Each list is moved into its column, replacing the old one whole; nothing is compared or merged.
void TableroScreen::recalcular()
{
    _encabezado->setSubtitulo(tablero::subtitulo(_s.store));
    auto columnas = tablero::columnas(_s.store);
    for (std::size_t i = 0; i < columnas.size(); ++i)
        _columnas[i]->setPedidos(std::move(columnas[i]));
}

// Needed besides the compact-mode notice: in the compact layout the columns' width is a share of
// the window's and must follow each resize.
void TableroScreen::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    disponer();
}

void TableroScreen::disponer()
{
    _compacto = compacto(this);
    if (!_compacto) {
        _desplazamiento->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (ColumnaTablero* c : _columnas) {
            // Undoes setFixedWidth, which sets both the minimum and the maximum. Without this,
            // columns would keep their narrow width after the window grows.
            c->setMinimumWidth(0);
            c->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        return;
    }
    _desplazamiento->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Taken from the whole window, not from this widget, and truncated to whole pixels. If the
    // fraction were 0.8, a 400 px window would give three columns of 320, wider together than the
    // board, hence the sideways scrolling.
    const int ancho = int(window()->width() * m::fraccionCompacta);
    for (ColumnaTablero* c : _columnas)
        c->setFixedWidth(ancho);
}
