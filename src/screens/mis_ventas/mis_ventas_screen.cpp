/*
 * Shows the signed-in seller's month and lets him step through the months. The state is _mes,
 * always set through inicioMes, and the seller held by CuentaService; recalcular asks
 * mis_ventas::contenido for everything that follows from the two and spreads it over the header,
 * the month bar, the commission card, the tiles and the order list. The month buttons go through
 * irAMes, while changes in the data, the clock, the exchange rate or the account arrive through
 * one Refresco.
 */
#include "screens/mis_ventas/mis_ventas_screen.h"

#include "cuenta/cuenta_service.h"
#include "data/formato.h"
#include "data/store.h"
#include "screens/comisiones/comisiones_logica.h"
#include "screens/comisiones/comisiones_mes.h"
#include "screens/mis_ventas/mis_ventas_logica.h"
#include "moneda/tasa.h"
#include "screens/pedidos/pedido_detalle.h"
#include "screens/pedidos/pedido_fila.h"
#include "widgets/pieza.h"
#include "widgets/ui.h"

#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The commission card on the brand gradient, with its texts painted as items.
class TarjetaComision : public QWidget {
public:
    explicit TarjetaComision(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("tarjetaComision"));
        // Its texts are painted items in the palette's colours.
        repintarConTema(this);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        {
            // The inner block ends this painter before pintarPiezas draws on the same widget,
            // since Qt allows only one active painter on a widget at a time.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QLinearGradient g = TPalette::brand();
            // In ObjectMode the gradient's coordinates run from 0 to 1 over the painted shape, so
            // it stretches with the card whatever its size.
            g.setCoordinateMode(QGradient::ObjectMode);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(QRectF(rect()), metrica::radioHero, metrica::radioHero);
        }
        pintarPiezas(this, e->rect());
    }
};

QColor blanco70()
{
    // A plain colour, not a palette member, so the theme does not change it.
    QColor c(Qt::white);
    c.setAlphaF(0.7);
    return c;
}

} // namespace

MisVentasScreen::MisVentasScreen(ServiciosShell servicios, QWidget* parent)
    : QWidget(parent), _servicios(servicios), _mes(comisiones::inicioMes(FechaHora::ahora()))
{
    setObjectName(QStringLiteral("misVentasScreen"));
    const PaginaDesplazable pagina = paginaDesplazable(this, {0, metrica::panelArriba, 0, metrica::panelAbajo});
    // Everything sits in this one widget so that recalcular can hide the page with a single call
    // when no seller is signed in.
    _contenido = new QWidget(pagina.cuerpo);
    pagina.columna->addWidget(_contenido);
    pagina.columna->addStretch(1);
    auto* col = new QVBoxLayout(_contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(metrica::entreBloques);

    _nuevaVenta = botonLleno(QStringLiteral("Nueva venta"), _contenido, QStringLiteral("add_shopping_cart"));
    _nuevaVenta->setObjectName(QStringLiteral("nuevaVenta"));
    connect(_nuevaVenta, &QPushButton::clicked, this, [this] { _servicios.navegacion.irA(IdSeccion::catalogo); });
    _encabezado = new PageHeader(QStringLiteral("Mis ventas"), QString(), {_nuevaVenta}, _contenido);
    col->addWidget(_encabezado);

    _barraMes = new BarraMes(_contenido);
    // The bar only reports the step. The month is kept here, read at the moment of the click, and
    // goes back to the bar through mostrar.
    connect(_barraMes, &BarraMes::anterior, this, [this] { irAMes(comisiones::mesAnterior(_mes)); });
    connect(_barraMes, &BarraMes::siguiente, this, [this] { irAMes(comisiones::mesSiguiente(_mes)); });
    col->addWidget(_barraMes);

    auto* tarjeta = new TarjetaComision(_contenido);
    auto* tc = new QVBoxLayout(tarjeta);
    tc->setContentsMargins(metrica::rellenoHero, metrica::rellenoHero, metrica::rellenoHero, metrica::rellenoHero);
    tc->setSpacing(6);
    _tituloComision = poner(tc, new PiezaTexto(tarjeta, QString(), rampa::saludoHero, blanco70()));
    _comision = poner(tc, new PiezaTexto(tarjeta, QString(), rampa::ventasHero, &TPalette::resalte));
    _comision->setNombre(QStringLiteral("montoComision"));
    // The amount shrinks to fit, because one cut short could be read as another figure; the line
    // below it may be cut.
    _comision->setModo(PiezaTexto::Modo::encoger);
    _pieComision = poner(tc, new PiezaTexto(tarjeta, QString(), rampa::lineaHero, blanco70()));
    _pieComision->setModo(PiezaTexto::Modo::elidir);
    col->addWidget(tarjeta);

    // recalcular fills these by position, so their order here is fixed: count, amount sold, amount
    // owed.
    _cifras = {
        new StatTile(QStringLiteral("Ventas"), QString(), QStringLiteral("receipt_long"), &TPalette::acento,
                     &TPalette::acentoSuave, QString(), std::nullopt, _contenido),
        new StatTile(QStringLiteral("Vendido"), QString(), QStringLiteral("trending_up"), &TPalette::exito,
                     &TPalette::exitoSuave, QString(), std::nullopt, _contenido),
        new StatTile(QStringLiteral("Tus clientes deben"), QString(), QStringLiteral("account_balance_wallet"),
                     &TPalette::aviso, &TPalette::avisoSuave, QString(), std::nullopt, _contenido),
    };
    auto* cifras = new ResponsiveGrid({_cifras[0], _cifras[1], _cifras[2]}, metrica::anchoMinimoCifra, 16, _contenido);
    cifras->rejilla()->setAltoComun(true);
    col->addWidget(cifras);

    _pila = new QStackedWidget(_contenido);
    auto* lista = new TCard(nullptr, metrica::rellenoTarjeta, _pila);
    lista->setObjectName(QStringLiteral("pedidosMes"));
    // recalcular replaces the contents of _pedidos and then only tells the list, so the painter
    // has to be built on this member and not on a separate list. Whether the layout is compact is
    // asked through the callback.
    _pintor = std::make_unique<PedidosPintor>(
        _pedidos, _servicios.tasa, false, [this] { return compacto(this); }, false);
    _lista = new ColumnaTarjetas(_pintor.get(), 0, lista);
    _lista->setObjectName(QStringLiteral("filasPedidos"));
    // The card is as tall as the empty state beside it in the stack: the few rows spread over it.
    _lista->setRepartir(true);
    connect(_lista, &ColumnaTarjetas::tocada, this, [this](int fila) {
        // The sign is tested before the cast: a negative row turned into size_t would become a
        // huge number.
        if (fila >= 0 && std::size_t(fila) < _pedidos.size())
            abrirPedido(this, _servicios, *_pedidos[std::size_t(fila)]);
    });
    // The painter asks for the compact state itself, so a repaint is enough here.
    alCambiarCompacto(this, [this](bool) { _lista->repintar(); });
    lista->cuerpo()->addWidget(_lista);
    auto* vacio = new TCard(new EmptyState(QStringLiteral("receipt_long"), QStringLiteral("Sin ventas en este mes.")),
                            metrica::rellenoTarjeta, _pila);
    vacio->setObjectName(QStringLiteral("sinVentas"));
    // The order of adding gives the indexes: 0 is the list and 1 the empty state, as recalcular
    // and muestraVacio expect.
    _pila->addWidget(lista);
    _pila->addWidget(vacio);
    col->addWidget(_pila);

    auto* refresco = new Refresco(this, [this] { recalcular(); });
    // Besides the orders it follows equipo, because the commission percentage belongs to the
    // seller's own record.
    refresco->seguir(_servicios.store, TipoRegistro::pedidos | TipoRegistro::equipo);
    refresco->seguirMinuto(_servicios.reloj);
    refresco->seguirTasa(_servicios.tasa);
    // The seller comes from the account and not from the Store, so signing in or out needs this
    // connection of its own.
    connect(&_servicios.cuenta, &CuentaService::cambio, this, [refresco] { refresco->marcar(); });
    recalcular();
}

void MisVentasScreen::irAMes(const FechaHora& mes)
{
    _mes = comisiones::inicioMes(mes);
    recalcular();
}

MisVentasScreen::~MisVentasScreen()
{
    // The rows paint from the painter: they go first.
    delete _lista;
}

void MisVentasScreen::reiniciar() { irAMes(FechaHora::ahora()); }

void MisVentasScreen::recalcular()
{
    // A copy of the pointer keeps the seller alive until the end of this method, even if the
    // account lets go of him.
    const std::shared_ptr<Empleado> vendedor = _servicios.cuenta.vendedor;
    _contenido->setVisible(vendedor != nullptr);
    if (!vendedor)
        return;
    const mis_ventas::Contenido c = mis_ventas::contenido(_servicios.store, *vendedor, _mes, FechaHora::ahora());
    _encabezado->setSubtitulo(c.subtitulo);
    _barraMes->mostrar(_mes, c.mesActual);
    _tituloComision->setTexto(c.tituloComision);
    _comision->setTexto(c.comision);
    _pieComision->setTexto(c.pieComision);
    _cifras[0]->setValor(QString::number(c.ventas));
    _cifras[1]->setValor(fmtMoney(c.vendido));
    _cifras[2]->setValor(fmtMoney(c.deben));
    // The orders must be in place before the list recalculates its rows from them.
    _pedidos = c.pedidos;
    _lista->recalcular();
    _pila->setCurrentIndex(c.pedidos.empty() ? 1 : 0);
}

QStringList MisVentasScreen::textosComision() const
{
    return {_tituloComision->texto(), _comision->texto(), _pieComision->texto()};
}


bool MisVentasScreen::muestraVacio() const { return _pila->currentIndex() == 1; }
// isVisibleTo ignores whether the screen itself is on show, so a page in a hidden section is not
// mistaken for one without a seller.
bool MisVentasScreen::vacia() const { return !_contenido->isVisibleTo(this); }
