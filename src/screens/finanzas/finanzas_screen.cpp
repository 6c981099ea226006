/*
 * Builds the finance page once and refills the same widgets from then on. The constructor computes
 * a Contenido, makes the four cards from it and calls _llenar to write the values in; later
 * Refresco calls recalcular, which replaces the Contenido and runs _llenar again. The small
 * widgets in the namespace only display: they start blank and take their values through mostrar or
 * setPesos. The button and a tap on an expense row both end in _editar, which does not refill the
 * page itself: that is left to the store notices Refresco follows.
 */
#include "screens/finanzas/finanzas_screen.h"

#include "data/store.h"
#include "screens/finanzas/finanzas_formulario.h"
#include "screens/finanzas/finanzas_metricas.h"
#include "widgets/grafico_vista.h"
#include "widgets/pieza.h"
#include "widgets/ui.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

#include <array>
#include <tuple>

namespace m = metrica::finanzas;
namespace r = rampa::finanzas;

namespace finanzas {

// The colours of the categories, in turn.
const std::array<TRol, finanzas::kColoresCategoria> kCiclo{&TPalette::acento, &TPalette::aviso,   &TPalette::exito,
                                                           &TPalette::info,   &TPalette::peligro, &TPalette::textoSuave,
                                                           &TPalette::texto};

// The net result: its box takes the success or the danger colours.
class CajaNeta : public QWidget {
public:
    explicit CajaNeta(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("cajaNeta"));
        repintarConTema(this);
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(m::rellenoNeto);
        fila->setSpacing(m::iconoNetoTexto);
        // The pieces start in the success role to agree with the initial value of _positiva;
        // mostrar then sets icon, colours and texts together.
        _icono = poner(fila, new PiezaIcono(this, QStringLiteral("trending_up"), m::iconoNeto, &TPalette::exito), 0,
                       Qt::AlignVCenter);
        auto* col = new QVBoxLayout;
        col->setSpacing(m::etiquetaNetoValor);
        _etiqueta = poner(col,
                          new PiezaTexto(this, QStringLiteral("Ganancia neta"), r::etiquetaNeto, &TPalette::exito));
        _valor = poner(col, new PiezaTexto(this, QString(), r::valorNeto, &TPalette::exito));
        _valor->setNombre(QStringLiteral("neto"));
        _valor->setModo(PiezaTexto::Modo::encoger);
        fila->addLayout(col, 1);
        _margen = poner(fila, new PiezaTexto(this, QString(), r::margenNeto, &TPalette::textoSuave), 0,
                        Qt::AlignVCenter);
        _margen->setNombre(QStringLiteral("margenNeto"));
        _margen->setModo(PiezaTexto::Modo::ajustar);
        _margen->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
    }

    void mostrar(const finanzas::Resultado& r)
    {
        // Kept because paintEvent picks the fill from it long after this call; the update() below
        // is what brings the new fill to the screen.
        _positiva = r.positiva;
        const TRol fuerte = r.positiva ? &TPalette::exito : &TPalette::peligro;
        _icono->setIcono(r.positiva ? QStringLiteral("trending_up") : QStringLiteral("trending_down"));
        _icono->setColores(fuerte);
        _etiqueta->setColor(fuerte);
        _valor->setColor(fuerte);
        _valor->setTexto(r.neto);
        _margen->setTexto(r.margen);
        update();
    }
    bool positiva() const { return _positiva; }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        {
            // The inner block ends this painter before pintarPiezas runs. That call is given the
            // widget and not a painter, and Qt does not allow two active painters on one widget.
            // The box also has to be filled first, or it would cover the icon and the texts.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(_positiva ? t(this).exitoSuave : t(this).peligroSuave);
            p.drawRoundedRect(QRectF(rect()), m::radioNeto, m::radioNeto);
        }
        pintarPiezas(this, e->rect());
    }

private:
    bool _positiva = true;
    PiezaIcono* _icono;
    PiezaTexto* _etiqueta;
    PiezaTexto* _valor;
    PiezaTexto* _margen;
};

// The month's expenses as one bar split by category.
class BarraCategorias : public QWidget {
public:
    explicit BarraCategorias(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("barraCategorias"));
        setFixedHeight(enPixeles(m::altoBarraCategorias));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        repintarConTema(this);
    }
    void setPesos(std::vector<double> pesos)
    {
        _pesos = std::move(pesos);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const TPalette& pal = t(this);
        // Roles are pointers to TPalette members, so they turn into real colours only here, with
        // the palette in force at this paint. Storing the colours instead would leave the bar in
        // the old theme after a change.
        std::vector<QColor> colores;
        for (TRol r : kCiclo)
            colores.push_back(pal.*r);
        graficos::pintarBarraApilada(p, QRectF(0, 0, width(), m::altoBarraCategorias), _pesos, colores,
                                     m::radioBarraCategorias);
    }

private:
    std::vector<double> _pesos;
};

// One category of the month: dot, name, amount and share. It is built without data and mostrar
// sets everything that varies, so the same row can show another category later.
class FilaCategoria : public TLienzo {
public:
    explicit FilaCategoria(QWidget* parent = nullptr) : TLienzo(parent)
    {
        setObjectName(QStringLiteral("filaCategoria"));
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(0, m::filaCategoria, 0, m::filaCategoria);
        fila->setSpacing(m::entreColumnasCategoria);
        // Half the side as corner radius turns the square mark into a round dot.
        _punto = poner(fila, new PiezaMarca(this, &TPalette::acento, m::puntoCategoria, m::puntoCategoria / 2), 0,
                       Qt::AlignVCenter);
        _nombre = poner(fila, new PiezaTexto(this, QString(), r::categoria, &TPalette::texto), 1);
        _nombre->setNombre(QStringLiteral("categoria"));
        _nombre->setModo(PiezaTexto::Modo::elidir);
        _monto = poner(fila, new PiezaTexto(this, QString(), r::montoCategoria, &TPalette::texto));
        _monto->setNombre(QStringLiteral("monto"));
        _porcentaje = poner(fila, new PiezaTexto(this, QString(), r::porcentaje, &TPalette::textoSuave));
        _porcentaje->setNombre(QStringLiteral("porcentaje"));
        _porcentaje->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
        // Each row has a layout of its own, so nothing else lines the rows up: the fixed width
        // keeps the amounts ending at the same place whether the share is short or long.
        _porcentaje->setFixedWidth(m::anchoPorcentaje);
    }
    void mostrar(const finanzas::CategoriaGasto& c)
    {
        // The index is not checked: c.color must lie from 0 to kColoresCategoria - 1. The bar is
        // given the same kCiclo, so a new colour order belongs there and reaches both.
        _punto->setColor(kCiclo[std::size_t(c.color)]);
        _nombre->setTexto(c.categoria);
        _monto->setTexto(c.montoTexto);
        _porcentaje->setTexto(c.porcentaje);
    }

private:
    PiezaMarca* _punto;
    PiezaTexto* _nombre;
    PiezaTexto* _monto;
    PiezaTexto* _porcentaje;
};

// One recent expense; a tap opens its form.
class FilaGastoVista : public TLienzo {
public:
    FilaGastoVista(std::function<void(const std::shared_ptr<Gasto>&)> alTocar, QWidget* parent = nullptr)
        : TLienzo(parent), _alTocar(std::move(alTocar))
    {
        setObjectName(QStringLiteral("filaGasto"));
        setCursor(Qt::PointingHandCursor);
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(0, m::filaGasto, 0, m::filaGasto);
        fila->setSpacing(m::insigniaTexto);
        _insignia = poner(fila,
                          new PiezaIcono(this, QStringLiteral("receipt_long"), m::iconoGasto, &TPalette::aviso,
                                         &TPalette::avisoSuave, m::insigniaGasto, m::radioInsigniaGasto),
                          0, Qt::AlignVCenter);
        std::tie(_concepto, _detalle) = ponerTituloDetalle(
            fila, this, {r::concepto, r::detalle, m::conceptoDetalle, QStringLiteral("concepto")});
        _monto = poner(fila, new PiezaTexto(this, QString(), r::montoGasto, &TPalette::peligro), 0, Qt::AlignVCenter);
        _monto->setNombre(QStringLiteral("monto"));
    }
    void mostrar(const finanzas::FilaGasto& f)
    {
        // The row shares ownership of the expense it shows, so a tap hands over a live record even
        // if the Contenido it came from has been replaced since.
        _gasto = f.gasto;
        _insignia->setIcono(f.fijo ? QStringLiteral("repeat") : QStringLiteral("receipt_long"));
        _insignia->setColores(f.fijo ? &TPalette::acento : &TPalette::aviso,
                              f.fijo ? &TPalette::acentoSuave : &TPalette::avisoSuave);
        _concepto->setTexto(f.concepto);
        _detalle->setTexto(f.detalle);
        _monto->setTexto(f.monto);
    }
    QString icono() const { return _insignia->icono(); }

protected:
    // Acts on release, not on press. Qt sends the release to the widget that took the press even
    // when the pointer has left it, so the rect() test lets the user slide off the row to cancel.
    // _gasto is null until the first mostrar, and calling an empty std::function would throw.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _alTocar && _gasto)
            _alTocar(_gasto);
    }

private:
    std::function<void(const std::shared_ptr<Gasto>&)> _alTocar;
    std::shared_ptr<Gasto> _gasto;
    PiezaIcono* _insignia;
    PiezaTexto* _concepto;
    PiezaTexto* _detalle;
    PiezaTexto* _monto;
};

} // namespace finanzas

using namespace finanzas;

FinanzasScreen::FinanzasScreen(Store& store, RelojApp& reloj, QWidget* parent) : QWidget(parent), _store(store)
{
    setObjectName(QStringLiteral("finanzasScreen"));
    const PaginaDesplazable pagina = paginaDesplazable(this, {0, metrica::panelArriba, 0, metrica::panelAbajo});
    QWidget* contenido = pagina.cuerpo;
    QVBoxLayout* col = pagina.columna;
    col->setSpacing(m::entreTarjetas);

    auto* nuevo = botonLleno(QStringLiteral("Registrar gasto"), contenido, QStringLiteral("add"));
    nuevo->setObjectName(QStringLiteral("registrarGasto"));
    // Called without an argument, _editar gets a null expense, which means a new one.
    connect(nuevo, &QPushButton::clicked, this, [this] { _editar(); });
    col->addWidget(new PageHeader(QStringLiteral("Finanzas"),
                                  QStringLiteral("Cuánto entra, cuánto sale y cuánto queda"), {nuevo}, contenido));

    // Must come before the cards are made: _tarjetaResultado creates one row of widgets for each
    // line it finds in _contenido.
    _contenido = finanzas::contenido(_store, FechaHora::ahora());
    _fila1 = new QBoxLayout(QBoxLayout::LeftToRight);
    _fila1->setSpacing(m::entreTarjetas);
    _fila1->addWidget(_tarjetaResultado(), 2);
    _fila1->addWidget(_tarjetaBarras(), 3);
    col->addLayout(_fila1);
    // Narrow, the category card comes before the list: the row runs bottom to top.
    _fila2 = new QBoxLayout(QBoxLayout::LeftToRight);
    _fila2->setSpacing(m::entreTarjetas);
    // AlignTop lets each card of this row keep its own height. The first row has no alignment, so
    // its two cards grow to the taller one's height, and the stretch at the end of each takes up
    // the difference.
    _fila2->addWidget(_tarjetaLista(), 3, Qt::AlignTop);
    _fila2->addWidget(_tarjetaCategorias(), 2, Qt::AlignTop);
    col->addLayout(_fila2);
    col->addStretch(1);

    _refresco = new Refresco(this, [this] { recalcular(); });
    _refresco->seguir(store, TipoRegistro::pedidos | TipoRegistro::productos | TipoRegistro::gastos);
    // "This month" moves at midnight of its last day, and the cost follows the rate.
    _refresco->seguirMinuto(reloj);
    // The cards exist but still lack their values. _contenido was computed above, so filling is
    // enough and recalcular would only do that work twice.
    _llenar();
    _disponer();
}

void FinanzasScreen::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    _disponer();
}

// Switches both rows between side by side and stacked. It runs on every resize, so it returns
// early when nothing changes.
void FinanzasScreen::_disponer()
{
    // The rule reads the whole window's width, not what the sidebar leaves.
    const bool dos = window()->width() >= m::anchoDosColumnas;
    // The direction is tested too because _dosColumnas starts false while the rows start left to
    // right. In a window that is narrow from the start, dos equals _dosColumnas at the first call,
    // and without the second test the cards would stay side by side.
    if (dos == _dosColumnas && _fila1->direction() == (dos ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom))
        return;
    _dosColumnas = dos;
    _fila1->setDirection(dos ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    _fila2->setDirection(dos ? QBoxLayout::LeftToRight : QBoxLayout::BottomToTop);
    // Stretch works along the row's direction. Side by side, 2 and 3 share 1000 free pixels as 400
    // and 600; stacked, the same factors would share out height, so they drop to 0 and the cards
    // follow their own heights. Indexes are the order of insertion, which the direction does not
    // alter: in _fila2, 0 is the list even when it is shown below.
    _fila1->setStretch(0, dos ? 2 : 0);
    _fila1->setStretch(1, dos ? 3 : 0);
    _fila2->setStretch(0, dos ? 3 : 0);
    _fila2->setStretch(1, dos ? 2 : 0);
}

// Replaces the data first, then refills; the cards and the arrangement of the rows are left as
// they are.
void FinanzasScreen::recalcular()
{
    _contenido = finanzas::contenido(_store, FechaHora::ahora());
    _llenar();
}

QWidget* FinanzasScreen::_tarjetaResultado()
{
    // Created without a parent, as in the other card methods: the card gets its owner when the
    // constructor adds its row to the page's column.
    auto* card = new TCard;
    card->setObjectName(QStringLiteral("tarjetaResultado"));
    _tituloResultado = new CardTitle(QStringLiteral("Resultado del mes"), QString());
    card->cuerpo()->addWidget(_tituloResultado);
    auto* lineas = new QVBoxLayout;
    lineas->setSpacing(m::entreLineas);
    // Labels, weights and colours are read only here, once. Later refills change just the amounts,
    // matched by position, so finanzas::contenido has to give the same lines in the same order
    // each time.
    for (const auto& l : _contenido.resultado.lineas) {
        if (l.divisor) {
            lineas->addWidget(new TDivider);
            // An empty pair holds the divider's place so that _lineas keeps the indexes of
            // resultado.lineas. With a line, a divider and a line, the last one is at index 2 in
            // both.
            _lineas.emplace_back(nullptr, nullptr);
            continue;
        }
        auto* fila = new QHBoxLayout;
        auto* etiqueta = poner(fila,
                               new PiezaTexto(card, l.etiqueta, l.fuerte ? r::lineaFuerte : r::lineaSuave,
                                              l.fuerte ? &TPalette::texto : &TPalette::textoSuave),
                               1);
        etiqueta->setModo(PiezaTexto::Modo::elidir);
        auto* monto = poner(fila, new PiezaTexto(card, QString(), l.fuerte ? r::montoFuerte : r::montoSuave,
                                                 l.resta ? &TPalette::peligro : &TPalette::texto));
        // The size before the pair is added is this line's index, so the name counts dividers as
        // well: the line after a divider at 1 is "linea2".
        monto->setNombre(QStringLiteral("linea%1").arg(_lineas.size()));
        lineas->addLayout(fila);
        _lineas.emplace_back(etiqueta, monto);
    }
    card->cuerpo()->addLayout(lineas);
    card->cuerpo()->addSpacing(m::sobreNeto);
    _neta = new CajaNeta;
    card->cuerpo()->addWidget(_neta);
    card->cuerpo()->addStretch(1);
    return card;
}

QWidget* FinanzasScreen::_tarjetaBarras()
{
    auto* card = new TCard;
    card->setObjectName(QStringLiteral("tarjetaVentasGastos"));
    auto* leyenda = new TLienzo;
    auto* fila = new QHBoxLayout(leyenda);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(m::cuadroTexto);
    const std::pair<TRol, QString> entradas[] = {{&TPalette::acento, QStringLiteral("Ventas")},
                                                 {&TPalette::aviso, QStringLiteral("Gastos")}};
    for (const auto& [rol, texto] : entradas) {
        if (fila->count() > 0)
            fila->addSpacing(m::entreLeyendas - m::cuadroTexto);
        poner(fila, new PiezaMarca(leyenda, rol, m::cuadroLeyenda, m::radioCuadroLeyenda), 0, Qt::AlignVCenter);
        poner(fila, new PiezaTexto(leyenda, texto, r::leyenda, &TPalette::textoSuave), 0, Qt::AlignVCenter);
    }
    card->cuerpo()->addWidget(new CardTitle(QStringLiteral("Ventas vs. gastos"), QStringLiteral("Últimos 6 meses"),
                                            leyenda));
    _grafico = new GraficoBarras;
    _grafico->setObjectName(QStringLiteral("graficoVentasGastos"));
    // The order matters: sales, then expenses, as in the legend above and in the pairs _llenar
    // pushes for each month.
    _grafico->setRoles({&TPalette::acento, &TPalette::aviso});
    card->cuerpo()->addWidget(_grafico);
    card->cuerpo()->addStretch(1);
    return card;
}

QWidget* FinanzasScreen::_tarjetaCategorias()
{
    auto* card = new TCard;
    card->setObjectName(QStringLiteral("tarjetaCategorias"));
    _tituloCategorias = new CardTitle(QStringLiteral("¿En qué se va el dinero?"), QString());
    card->cuerpo()->addWidget(_tituloCategorias);
    _sinCategorias = new EmptyState(QStringLiteral("receipt_long"), QStringLiteral("Sin gastos este mes."));
    card->cuerpo()->addWidget(_sinCategorias);
    // One container for the bar and its legend, so that _llenar can swap both for the empty state
    // with a single call.
    _conCategorias = new QWidget;
    auto* col = new QVBoxLayout(_conCategorias);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _barraCategorias = new BarraCategorias(_conCategorias);
    col->addWidget(_barraCategorias);
    // Each legend row brings filaCategoria as its own top margin; taking it off here leaves a
    // visible gap of sobreLeyendaCategorias.
    col->addSpacing(m::sobreLeyendaCategorias - m::filaCategoria);
    _leyenda = new QVBoxLayout;
    _leyenda->setSpacing(0);
    col->addLayout(_leyenda);
    card->cuerpo()->addWidget(_conCategorias);
    return card;
}

// Makes only the title and an empty column; the rows come from _llenar, as their number varies
// with the data.
QWidget* FinanzasScreen::_tarjetaLista()
{
    auto* card = new TCard;
    card->setObjectName(QStringLiteral("tarjetaGastos"));
    _tituloLista = new CardTitle(QStringLiteral("Gastos recientes"), QString());
    card->cuerpo()->addWidget(_tituloLista);
    _columnaLista = new QVBoxLayout;
    _columnaLista->setSpacing(0);
    card->cuerpo()->addLayout(_columnaLista);
    return card;
}

// Writes _contenido into the widgets. All the cards must exist by now, since their pointers are
// used unchecked.
void FinanzasScreen::_llenar()
{
    const finanzas::Contenido& c = _contenido;
    _tituloResultado->setSubtitulo(c.resultado.subtitulo);
    // Stops at the shorter of the two lists, and the null test skips the dividers.
    for (std::size_t i = 0; i < _lineas.size() && i < c.resultado.lineas.size(); ++i)
        if (_lineas[i].second)
            _lineas[i].second->setTexto(c.resultado.lineas[i].monto);
    _neta->mostrar(c.resultado);

    graficos::Barras b;
    for (const auto& m : c.meses) {
        b.grupos.push_back({m.ventas, m.gastos});
        b.etiquetas.push_back(m.etiqueta);
    }
    b.medidas = {m::anchoBarra, m::entreBarras, m::radioBarra, 1.15, false};
    b.alto = m::altoBarras;
    b.anchoEje = metrica::anchoEjeGrafico;
    b.rejilla = true;
    b.sobreBanda = m::sobreBanda;
    b.altoBanda = m::altoBanda;
    b.fuenteEtiquetas = fuente(r::ejeMes);
    _grafico->setBarras(std::move(b));

    _tituloCategorias->setSubtitulo(c.subtituloCategorias);
    const bool vacio = c.categorias.empty();
    // Exactly one of the two is visible, so the card is never blank, nor does it show an empty
    // bar.
    _sinCategorias->setVisible(vacio);
    _conCategorias->setVisible(!vacio);
    std::vector<double> pesos;
    for (const auto& e : c.categorias)
        pesos.push_back(e.flex);
    _barraCategorias->setPesos(std::move(pesos));
    // The row vector is a member, so the rows outlive this call; the lambda is how llenarColumna
    // gets a new one.
    llenarColumna(_leyenda, _filasCategoria, c.categorias, [this] { return new FilaCategoria(_conCategorias); });

    _tituloLista->setSubtitulo(c.subtituloRecientes);
    // Two nested callbacks: the outer one makes a row, the inner one is what that row calls when
    // tapped, with the expense it shows at that moment.
    llenarColumna(_columnaLista, _filasGasto, c.recientes,
                  [this] { return new FilaGastoVista([this](const std::shared_ptr<Gasto>& g) { _editar(g); }); });
}

// The expense is taken by value on purpose: a coroutine keeps its own copy across co_await, while
// a reference could dangle if the row were refilled with the form still open.
QCoro::Task<> FinanzasScreen::_editar(std::shared_ptr<Gasto> gasto)
{
    co_await editarGasto(this, _store, std::move(gasto));
}
