/*
 * Builds the monthly commissions page once and refills it from the Store. The constructor creates
 * the fixed widgets and ends with a first count. After that, a change in orders or team, the
 * minute clock and the month arrows lead to recalcular(), which asks comisiones::contenido() for
 * the figures of `_mes` and writes them into the widgets. Seller rows are the part that grows:
 * llenarColumna() gets a factory for them. A click on a row's chip opens the percentage editor,
 * and the page does not refill itself there but waits for the Store's notice.
 */
#include "screens/comisiones/comisiones_screen.h"

#include "data/formato.h"
#include "data/reloj_app.h"
#include "data/store.h"
#include "screens/comisiones/comisiones_formulario.h"
#include "screens/comisiones/comisiones_logica.h"
#include "screens/comisiones/comisiones_mes.h"
#include "widgets/pieza.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <tuple>

// One seller's row. Its widgets are built blank and filled by mostrar(), so the same row can stand
// for different sellers over time. `vendedor` says which one it stands for now, and sharing
// ownership keeps that record alive while the row refers to it.
struct ComisionesScreen::FilaVendedor : TLienzo {
    PiezaIniciales* iniciales;
    PiezaTexto* nombre;
    PiezaTexto* detalle;
    QPushButton* chip;
    PiezaTexto* monto;
    TProgress* barra;
    std::shared_ptr<Empleado> vendedor;

    FilaVendedor(Store& store, QWidget* parent) : TLienzo(parent)
    {
        setObjectName(QStringLiteral("filaVendedor"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        auto* fila = new QHBoxLayout;
        fila->setSpacing(12);
        iniciales = poner(fila, new PiezaIniciales(this, QString(), 40), 0, Qt::AlignVCenter);
        std::tie(nombre, detalle) = ponerTituloDetalle(
            fila, this, {rampa::nombreLista, rampa::pieLista, 2, QStringLiteral("nombre")});
        chip = botonChip(QString(), false, this);
        // The chip acts as a plain button that opens an editor, so a click must not leave it
        // switched on.
        chip->setCheckable(false);
        etiquetaChipEnAcento(chip, false);
        chip->setObjectName(QStringLiteral("chipComision"));
        chip->setToolTip(QStringLiteral("Cambiar comisión"));
        chip->setIcon(icono(QStringLiteral("edit"), t(this).acento, 14));
        // The icon is drawn in one fixed colour, so a palette change needs a new one. The chip is
        // the connection's context, which ends the connection when the chip is destroyed.
        connect(&temaOscuro(), &TemaOscuro::paletaCambio, chip,
                [c = chip] { c->setIcon(icono(QStringLiteral("edit"), t(c).acento, 14)); });
        // `vendedor` is read when the click comes, not when the connection is made, because the
        // row may have been given to another seller in between. `store` refers to the caller's
        // object, which must outlive the row.
        connect(chip, &QPushButton::clicked, this, [this, &store] { editarComision(this, store, vendedor); });
        fila->addWidget(chip, 0, Qt::AlignVCenter);
        monto = poner(fila, new PiezaTexto(this, QString(), rampa::montoLista, &TPalette::texto), 0, Qt::AlignVCenter);
        monto->setNombre(QStringLiteral("monto"));
        monto->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
        // While amounts fit in this width the chips end at the same place in each row, so they
        // read as a column.
        monto->setMinimumWidth(84);
        col->addLayout(fila);
        barra = new TProgress(0, {}, 6, this);
        col->addWidget(barra);
    }

    // Overwrites each field that depends on the seller, so nothing of the one shown before stays
    // behind; a new field in the row has to be set here too. `f.vendedor` must not be null.
    void mostrar(const comisiones::Fila& f)
    {
        vendedor = f.vendedor;
        iniciales->setNombre(f.vendedor->nombre);
        nombre->setTexto(f.vendedor->nombre);
        detalle->setTexto(f.detalle);
        chip->setText(f.chip);
        monto->setTexto(f.monto);
        barra->setValor(f.progreso);
    }
};

ComisionesScreen::ComisionesScreen(Store& store, RelojApp& reloj, Navegacion navegacion, QWidget* parent)
    : QWidget(parent), _store(store), _navegacion(std::move(navegacion)),
      _mes(comisiones::inicioMes(FechaHora::ahora()))
{
    setObjectName(QStringLiteral("comisionesScreen"));
    const PaginaDesplazable pagina = paginaDesplazable(this, {0, metrica::panelArriba, 0, metrica::panelAbajo});
    QVBoxLayout* col = pagina.columna;
    QWidget* cuerpo = pagina.cuerpo;
    col->setSpacing(metrica::entreBloques);

    _agregar = botonContorno(QStringLiteral("Agregar vendedor"), cuerpo, QStringLiteral("person_add"));
    _agregar->setObjectName(QStringLiteral("agregarVendedor"));
    // Uses the member, since the constructor's parameter of nearly the same name has already been
    // moved from.
    connect(_agregar, &QPushButton::clicked, this, [this] { _navegacion.irA(IdSeccion::equipo); });
    col->addWidget(new PageHeader(QStringLiteral("Comisiones"),
                                  QStringLiteral("Lo que vendió cada vendedor y lo que le toca"), {_agregar}, cuerpo));

    _barraMes = new BarraMes(cuerpo);
    // Both arrows start from `_mes` as it is at the press, so repeated presses keep stepping: from
    // March, two presses back reach January.
    connect(_barraMes, &BarraMes::anterior, this, [this] { irAMes(comisiones::mesAnterior(_mes)); });
    connect(_barraMes, &BarraMes::siguiente, this, [this] { irAMes(comisiones::mesSiguiente(_mes)); });
    col->addWidget(_barraMes);

    // recalcular() fills these tiles by position, so a tile added or moved here needs its index
    // changed there.
    _cifras = {
        new StatTile(QStringLiteral("Comisiones a pagar"), QString(), QStringLiteral("payments"), &TPalette::acento,
                     &TPalette::acentoSuave, QStringLiteral("todos los vendedores"), std::nullopt, cuerpo),
        new StatTile(QStringLiteral("Vendido por vendedores"), QString(), QStringLiteral("trending_up"),
                     &TPalette::exito, &TPalette::exitoSuave, QString(), std::nullopt, cuerpo),
        new StatTile(QStringLiteral("Ventas"), QString(), QStringLiteral("receipt_long"), &TPalette::info,
                     &TPalette::infoSuave, QString(), std::nullopt, cuerpo),
        new StatTile(QStringLiteral("Mejor vendedor"), QString(), QStringLiteral("emoji_events"), &TPalette::aviso,
                     &TPalette::avisoSuave, QString(), std::nullopt, cuerpo),
    };
    auto* cifras = new ResponsiveGrid({_cifras[0], _cifras[1], _cifras[2], _cifras[3]}, metrica::anchoMinimoCifra, 16,
                                      cuerpo);
    cifras->rejilla()->setAltoComun(true);
    col->addWidget(cifras);

    _pila = new QStackedWidget(cuerpo);
    auto* tarjeta = new TCard(nullptr, metrica::rellenoTarjeta, _pila);
    tarjeta->setObjectName(QStringLiteral("porVendedor"));
    tarjeta->cuerpo()->addWidget(new CardTitle(QStringLiteral("Por vendedor"),
                                               QStringLiteral("Toca el porcentaje para cambiar su comisión"), nullptr,
                                               tarjeta));
    // The rows get a container of their own, so that filling their layout leaves the title above
    // and the divider and total below untouched.
    _columnaFilas = new QWidget(tarjeta);
    _filasLayout = new QVBoxLayout(_columnaFilas);
    _filasLayout->setContentsMargins(0, 0, 0, 0);
    _filasLayout->setSpacing(18);
    tarjeta->cuerpo()->addWidget(_columnaFilas);
    tarjeta->cuerpo()->addSpacing(16);
    tarjeta->cuerpo()->addWidget(new TDivider(tarjeta));
    tarjeta->cuerpo()->addSpacing(12);
    auto* filaTotal = new QHBoxLayout;
    poner(filaTotal, new PiezaTexto(tarjeta, QStringLiteral("Total de comisiones"), rampa::tituloSeccion), 1);
    _total = poner(filaTotal, new PiezaTexto(tarjeta, QString(), rampa::montoLista));
    _total->setNombre(QStringLiteral("totalComisiones"));
    tarjeta->cuerpo()->addLayout(filaTotal);
    auto* vacio = new TCard(
        new EmptyState(QStringLiteral("groups"),
                       QStringLiteral("Todavía no tienes vendedores. Agrégalos en Equipo con el rol Vendedor.")),
        metrica::rellenoTarjeta, _pila);
    vacio->setObjectName(QStringLiteral("sinVendedores"));
    // The order fixes the page numbers: 0 is the sellers' card and 1 the empty notice.
    // recalcular() and muestraVacio() rely on them.
    _pila->addWidget(tarjeta);
    _pila->addWidget(vacio);
    col->addWidget(_pila);

    col->addWidget(
        new TEtiqueta(QStringLiteral("La comisión se calcula sobre el subtotal de cada venta (sin el envío), con el "
                                     "porcentaje vigente al momento de la venta. Las ventas canceladas no cuentan."),
                      rampa::ayuda, &TPalette::textoSuave, cuerpo));
    col->addStretch(1);

    // The minute matters as well as the data: whether `_mes` is the current month depends on the
    // clock, so a page left open past the end of a month has to be counted again. This comes after
    // the widgets are built because recalcular() writes to them.
    auto* refresco = new Refresco(this, [this] { recalcular(); });
    refresco->seguir(_store, TipoRegistro::pedidos | TipoRegistro::equipo);
    refresco->seguirMinuto(reloj);
    recalcular();
}

// Takes any moment of the wanted month and reduces it to the month's start, so 15 March becomes
// the start of March. reiniciar() compares months with a plain `!=`, which works because `_mes` is
// kept in this form.
void ComisionesScreen::irAMes(const FechaHora& mes)
{
    _mes = comisiones::inicioMes(mes);
    recalcular();
}

void ComisionesScreen::reiniciar()
{
    // Back on the current month. Still on it, there is nothing to count again: a notice or a minute that
    // came while the screen was hidden has marked it, and it is counted once when shown.
    const FechaHora mes = comisiones::inicioMes(FechaHora::ahora());
    if (mes != _mes)
        irAMes(mes);
}

// Takes the figures from a single Contenido, so the tiles, the rows and the total under them
// agree. The first tile and that total are the same amount written twice.
void ComisionesScreen::recalcular()
{
    const comisiones::Contenido c = comisiones::contenido(_store, _mes, FechaHora::ahora());
    _barraMes->mostrar(_mes, c.mesActual);
    _cifras[0]->setValor(fmtMoney(c.totalComision));
    _cifras[1]->setValor(fmtMoney(c.totalVendido));
    // A missing hint is written as empty text; skipping the call would leave the hint of the month
    // shown before.
    _cifras[1]->setHint(c.pistaVendido.value_or(QString()));
    _cifras[2]->setValor(QString::number(c.totalVentas));
    _cifras[3]->setValor(c.mejor);
    llenarColumna(_filasLayout, _filas, c.filas, [this] { return new FilaVendedor(_store, _columnaFilas); });
    _total->setTexto(fmtMoney(c.totalComision));
    _pila->setCurrentIndex(c.filas.empty() ? 1 : 0);
}

QStringList ComisionesScreen::textosFilas() const
{
    QStringList r;
    // `_filas` can hold rows that are hidden at the moment, and those are skipped.
    // isVisibleTo(this) ignores whether the screen itself is on display, so the answer is the same
    // before it is shown. With the empty notice up, the rows' card is hidden and the list comes
    // out empty.
    for (FilaVendedor* f : _filas)
        if (f->isVisibleTo(this))
            r << QStringList{f->nombre->texto(), f->detalle->texto(), f->chip->text(), f->monto->texto()}.join(
                QStringLiteral(" | "));
    return r;
}

QList<QPushButton*> ComisionesScreen::chipsComision() const
{
    QList<QPushButton*> r;
    // Same test as textosFilas(), so that the chip at one position belongs to the text at that
    // position.
    for (FilaVendedor* f : _filas)
        if (f->isVisibleTo(this))
            r << f->chip;
    return r;
}

QString ComisionesScreen::textoTotal() const { return _total->texto(); }
bool ComisionesScreen::muestraVacio() const { return _pila->currentIndex() == 1; }
