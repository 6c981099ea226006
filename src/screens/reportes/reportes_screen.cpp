/*
 * Builds the widgets of the reports page once and afterwards only changes what they show.
 * recalcular() takes the figures for _dias from reportes::contenido() into _contenido, and
 * _llenar() copies them to the tiles, the chart and the rows; the constructor, setDias() and the
 * Refresco callback all go through it. _disponer() works apart from the figures and puts the
 * weekday and payment cards side by side or one above the other, according to the window's width.
 * Both need the widgets to exist, so the constructor calls them last.
 */
#include "screens/reportes/reportes_screen.h"

#include "data/store.h"
#include "screens/reportes/reportes_metricas.h"
#include "widgets/grafico_vista.h"
#include "widgets/pieza.h"
#include "widgets/ui.h"

#include <QBoxLayout>

#include <tuple>

namespace m = metrica::reportes;
namespace r = rampa::reportes;

namespace reportes {

// One payment method: its name, amount and percentage on a line, with a bar under them. It is
// built empty and mostrar() sets every part, so nothing of an earlier payment stays when a row is
// given another one.
class FilaPago : public TLienzo {
public:
    explicit FilaPago(QWidget* parent = nullptr) : TLienzo(parent)
    {
        setObjectName(QStringLiteral("filaPago"));
        auto* col = new QVBoxLayout(this);
        // The space between rows is this bottom margin, because the column that holds them has a
        // spacing of 0.
        col->setContentsMargins(0, 0, 0, m::bajoPago);
        col->setSpacing(m::sobreBarraPago);
        auto* fila = new QHBoxLayout;
        fila->setSpacing(0);
        // The name takes the spare width and is the part that gets elided, so a long one does not
        // push out the amount and the percentage.
        _pago = poner(fila, new PiezaTexto(this, QString(), r::pago, &TPalette::texto), 1);
        _pago->setNombre(QStringLiteral("pago"));
        _pago->setModo(PiezaTexto::Modo::elidir);
        fila->addSpacing(m::pagoMonto);
        _monto = poner(fila, new PiezaTexto(this, QString(), r::montoPago, &TPalette::texto));
        _monto->setNombre(QStringLiteral("monto"));
        fila->addSpacing(m::montoPorcentaje);
        _porcentaje = poner(fila, new PiezaTexto(this, QString(), r::porcentajePago, &TPalette::textoSuave));
        _porcentaje->setNombre(QStringLiteral("porcentaje"));
        col->addLayout(fila);
        _barra = new TProgress(0, &TPalette::info, m::altoBarraPago, this);
        col->addWidget(_barra);
    }
    void mostrar(const reportes::Pago& p)
    {
        _pago->setTexto(p.pago);
        _monto->setTexto(p.montoTexto);
        _porcentaje->setTexto(p.porcentaje);
        // Already clamped to 0…1 by contenido().
        _barra->setValor(p.fraccion);
    }

private:
    PiezaTexto* _pago;
    PiezaTexto* _monto;
    PiezaTexto* _porcentaje;
    TProgress* _barra;
};

// One client: initials, name over detail, and the sum at the right. Like FilaPago it is built
// empty, and mostrar() replaces all its texts, which arrive already formatted.
class FilaCliente : public TLienzo {
public:
    explicit FilaCliente(QWidget* parent = nullptr) : TLienzo(parent)
    {
        setObjectName(QStringLiteral("filaCliente"));
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(0, m::filaCliente, 0, m::filaCliente);
        fila->setSpacing(m::inicialesTexto);
        _iniciales = poner(fila, new PiezaIniciales(this, QString(), m::iniciales), 0, Qt::AlignVCenter);
        std::tie(_nombre, _detalle) = ponerTituloDetalle(
            fila, this, {r::nombreCliente, r::detalleCliente, m::nombreDetalle, QStringLiteral("nombre")});
        _suma = poner(fila, new PiezaTexto(this, QString(), r::sumaCliente, &TPalette::texto), 0, Qt::AlignVCenter);
        _suma->setNombre(QStringLiteral("suma"));
    }
    void mostrar(const reportes::Cliente& c)
    {
        _iniciales->setNombre(c.nombre);
        _nombre->setTexto(c.nombre);
        _detalle->setTexto(c.detalle);
        _suma->setTexto(c.sumaTexto);
    }

private:
    PiezaIniciales* _iniciales;
    PiezaTexto* _nombre;
    PiezaTexto* _detalle;
    PiezaTexto* _suma;
};

} // namespace reportes

using namespace reportes;

// The Store is kept by reference and must outlive the screen; the clock is only passed on to the
// Refresco.
ReportesScreen::ReportesScreen(Store& store, RelojApp& reloj, QWidget* parent) : QWidget(parent), _store(store)
{
    setObjectName(QStringLiteral("reportesScreen"));
    const PaginaDesplazable pagina = paginaDesplazable(this, {0, metrica::panelArriba, 0, metrica::panelAbajo});
    QWidget* contenido = pagina.cuerpo;
    QVBoxLayout* col = pagina.columna;
    col->setSpacing(m::entreBloques);

    Segmented::Opciones opciones;
    // Paired by index with kPeriodos: 7 is "Semana", 30 "Mes", 90 "Trimestre" and 180 "Semestre".
    // A period added there needs its name here, or the loop reads past the end of this array.
    const QString nombres[] = {QStringLiteral("Semana"), QStringLiteral("Mes"), QStringLiteral("Trimestre"),
                               QStringLiteral("Semestre")};
    for (std::size_t i = 0; i < reportes::kPeriodos.size(); ++i)
        opciones.append({reportes::kPeriodos[i], nombres[i]});
    // A choice comes back as a QVariant and goes through setDias(), which recomputes and refills
    // the page.
    _periodo = new Segmented(
        _dias, opciones, [this](const QVariant& v) { setDias(v.toInt()); }, contenido);
    _periodo->setObjectName(QStringLiteral("periodo"));
    _encabezado = new PageHeader(QStringLiteral("Reportes"), QString(), {_periodo}, contenido);
    col->addWidget(_encabezado);

    struct Tile {
        QString etiqueta;
        QString icono;
        TPar colores;
    };
    // _llenar() matches its figures to these tiles by position, so both lists must keep the same
    // order.
    const Tile tiles[] = {
        {QStringLiteral("Ventas"), QStringLiteral("payments"), {&TPalette::acento, &TPalette::acentoSuave}},
        {QStringLiteral("Ganancia bruta"), QStringLiteral("savings"), {&TPalette::exito, &TPalette::exitoSuave}},
        {QStringLiteral("Órdenes"), QStringLiteral("shopping_bag"), {&TPalette::info, &TPalette::infoSuave}},
        {QStringLiteral("Clientes únicos"), QStringLiteral("people"), {&TPalette::aviso, &TPalette::avisoSuave}},
    };
    QList<QWidget*> cifras;
    for (const Tile& t : tiles) {
        auto* tile = new StatTile(t.etiqueta, QString(), t.icono, t.colores.fuerte, t.colores.suave);
        // The size is read before the tile is added, so the names run from cifra0 to cifra3.
        tile->setObjectName(QStringLiteral("cifra%1").arg(_cifras.size()));
        _cifras.push_back(tile);
        cifras.append(tile);
    }
    auto* rejillaCifras = new ResponsiveGrid(cifras, m::anchoMinimoCifra, m::entreBloques, contenido);
    rejillaCifras->rejilla()->setAltoComun(true);
    col->addWidget(rejillaCifras);

    _invCosto = new StatTile(QStringLiteral("Inventario a costo"), QString(), QStringLiteral("warehouse"),
                             &TPalette::aviso, &TPalette::avisoSuave);
    _invCosto->setObjectName(QStringLiteral("inventarioCosto"));
    _invVenta = new StatTile(QStringLiteral("Inventario a precio de venta"), QString(), QStringLiteral("sell"),
                             &TPalette::exito, &TPalette::exitoSuave);
    _invVenta->setObjectName(QStringLiteral("inventarioVenta"));
    _invTransito = new StatTile(QStringLiteral("Mercancía en tránsito"), QString(), QStringLiteral("local_shipping"),
                                &TPalette::info, &TPalette::infoSuave);
    _invTransito->setObjectName(QStringLiteral("inventarioTransito"));
    _rejillaInventario = new ResponsiveGrid({_invCosto, _invVenta, _invTransito}, m::anchoMinimoInventario,
                                            m::entreBloques, contenido);
    // A tile without a hint stands as tall as its neighbours.
    _rejillaInventario->rejilla()->setAltoComun(true);
    col->addWidget(_rejillaInventario);

    auto* semana = new TCard;
    semana->setObjectName(QStringLiteral("tarjetaSemana"));
    semana->cuerpo()->addWidget(new CardTitle(QStringLiteral("Ventas por día de la semana"),
                                              QStringLiteral("¿Qué días se vende más?")));
    _grafico = new GraficoBarras;
    _grafico->setObjectName(QStringLiteral("graficoSemana"));
    _grafico->setRoles({}, &TPalette::acento, &TPalette::peligro, &TPalette::acentoSuave);
    semana->cuerpo()->addWidget(_grafico);

    auto* pagos = new TCard;
    pagos->setObjectName(QStringLiteral("tarjetaPagos"));
    pagos->cuerpo()->addWidget(new CardTitle(QStringLiteral("Métodos de pago")));
    // Left empty here; _llenar() puts in the rows.
    _columnaPagos = new QVBoxLayout;
    _columnaPagos->setSpacing(0);
    pagos->cuerpo()->addLayout(_columnaPagos);

    // The direction and the factors 3 and 2 repeat the wide case of _disponer(), which returns
    // early when the direction already fits and would then not set them.
    _fila = new QBoxLayout(QBoxLayout::LeftToRight);
    _fila->setSpacing(m::entreBloques);
    // Aligned to the top, each card keeps its own height instead of growing to that of the taller
    // one.
    _fila->addWidget(semana, 3, Qt::AlignTop);
    _fila->addWidget(pagos, 2, Qt::AlignTop);
    col->addLayout(_fila);

    auto* clientes = new TCard;
    clientes->setObjectName(QStringLiteral("tarjetaClientes"));
    clientes->cuerpo()->addWidget(new CardTitle(QStringLiteral("Mejores clientes")));
    _columnaClientes = new QVBoxLayout;
    _columnaClientes->setSpacing(0);
    clientes->cuerpo()->addLayout(_columnaClientes);
    col->addWidget(clientes);
    // Takes the height left over, so the cards stay together at the top.
    col->addStretch(1);

    // Not a listener of the Store: the figures are taken when the screen is shown again, at each change of
    // period and at the app clock's minute.
    _refresco = new Refresco(this, [this] { recalcular(); });
    _refresco->seguirMinuto(reloj);
    // _llenar() uses the tiles, the chart and both columns through their pointers, so this must
    // come after all of them are made.
    recalcular();
    _disponer();
}

void ReportesScreen::setDias(int dias)
{
    // A value outside kPeriodos, such as 45, changes nothing. The current period chosen again is
    // still recomputed.
    if (std::find(reportes::kPeriodos.begin(), reportes::kPeriodos.end(), dias) == reportes::kPeriodos.end())
        return;
    _dias = dias;
    recalcular();
}

void ReportesScreen::reiniciar()
{
    // The selector keeps its old choice until the next _llenar() brings it into line with _dias.
    _dias = 30;
    // Called while hidden: the figures are taken again when the screen shows.
    _refresco->marcar();
}

void ReportesScreen::recalcular()
{
    // The whole content is replaced, so no figure of the former period remains, and the clock is
    // read once for all of them.
    _contenido = reportes::contenido(_store, _dias, FechaHora::ahora());
    _llenar();
}

void ReportesScreen::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    _disponer();
}

// Runs from the constructor too, when the screen may not be inside its final window yet; later
// resizes correct the choice.
void ReportesScreen::_disponer()
{
    // The rule reads the whole window's width, not what the sidebar leaves.
    const bool dos = window()->width() >= m::anchoDosColumnas;
    const auto direccion = dos ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Set before the early return: in a wide window the first call finds the direction already
    // right, and the flag must still turn from false to true.
    _dosColumnas = dos;
    if (_fila->direction() == direccion)
        return;
    _fila->setDirection(direccion);
    // Items 0 and 1 are the weekday and payment cards. Stacked, the factors would share out height
    // instead of width, so they go back to 0.
    _fila->setStretch(0, dos ? 3 : 0);
    _fila->setStretch(1, dos ? 2 : 0);
}

void ReportesScreen::_llenar()
{
    const reportes::Contenido& c = _contenido;
    _encabezado->setSubtitulo(c.subtitulo);
    // After a tap the selector already holds the value; it lags only when _dias was changed from
    // code, as reiniciar() does.
    if (_periodo->valor().toInt() != _dias)
        _periodo->setValor(_dias);
    // In the order of the tiles made in the constructor, one figure for each entry of _cifras.
    const reportes::Cifra* cifras[] = {&c.tileVentas, &c.tileGanancia, &c.tileOrdenes, &c.tileClientes};
    for (std::size_t i = 0; i < _cifras.size(); ++i) {
        _cifras[i]->setValor(cifras[i]->valor);
        _cifras[i]->setHint(cifras[i]->pista);
    }
    _invCosto->setValor(c.inventarioCosto.valor);
    _invCosto->setHint(c.inventarioCosto.pista);
    _invVenta->setValor(c.inventarioVenta.valor);
    _invVenta->setHint(c.inventarioVenta.pista);
    // Without goods in transit the tile is hidden, and its two texts are empty because contenido()
    // leaves them unset.
    _invTransito->setVisible(c.conTransito);
    _invTransito->setValor(c.transito.valor);
    _invTransito->setHint(c.transito.pista);

    graficos::Barras b;
    for (std::size_t i = 0; i < c.semana.size(); ++i) {
        // Each weekday is a group of a single bar, with its letter at the same index, Monday
        // first.
        b.grupos.push_back({c.semana[i]});
        b.etiquetas.push_back(reportes::letrasSemana()[i]);
    }
    b.medidas = {m::anchoBarra, 0, m::radioBarra, 1.15, false};
    b.alto = m::altoBarras;
    b.sobreBanda = m::sobreBanda;
    b.altoBanda = m::altoBanda;
    b.fuenteEtiquetas = fuente(r::letraDia);
    b.resaltarMejor = true;
    _grafico->setBarras(std::move(b));

    // Both lists arrive sorted, and the clients already cut to the best ones. The row vectors are
    // members, so the rows outlast one refill.
    llenarColumna(_columnaPagos, _filasPago, c.pagos, [] { return new FilaPago; });
    llenarColumna(_columnaClientes, _filasCliente, c.clientes, [] { return new FilaCliente; });
}
