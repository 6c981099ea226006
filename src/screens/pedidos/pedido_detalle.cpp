/*
 * Shows one order in a sheet and carries out what can be done to it: advance, collect, edit, share
 * the delivery note, cancel, delete. The sheet keeps the order's id rather than the order: a
 * notice from the Store or the rate runs recalcular, which looks the order up again and has
 * mostrar refill the widgets that construir made. pedidos::detalle supplies the texts and
 * pedidos::acciones says which buttons show. The actions look the order up by id as well before
 * they act. Cancelling, deleting and the note are coroutines that may outlive the sheet, so after
 * their wait they check that it still exists before touching it.
 */
#include "screens/pedidos/pedido_detalle.h"

#include "cuenta/cuenta_service.h"
#include "data/models.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "widgets/tono.h"
#include "screens/documentos/documentos_compartir.h"
#include "screens/pedidos/pedido_formulario.h"
#include "screens/pedidos/pedidos_logica.h"
#include "screens/pedidos/pedidos_metricas.h"
#include "widgets/dialogos.h"
#include "widgets/espera_vista.h"
#include "widgets/monto.h"
#include "widgets/pieza.h"
#include "widgets/refresco.h"
#include "widgets/menu_en_ventana.h"
#include "widgets/ui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace m = metrica::pedidos;
namespace r = rampa::pedidos;

namespace {

// A double click is a press, a release and a second press that Qt reports as a double click: the
// buttons that change the order take the first click only, so a hurried double click advances, pays,
// cancels or deletes once.
class SinDobleClic : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Returning true swallows the second press, so the button is not down when its release
        // arrives and emits no second click.
        if (e->type() == QEvent::MouseButtonDblClick)
            return true;
        return QObject::eventFilter(o, e);
    }
};

// The filter is a child of the button it watches and is destroyed with it.
void unaVez(QWidget* boton) { boton->installEventFilter(new SinDobleClic(boton)); }

// An account with no seller counts as the owner's; mostrar passes the answer to pedidos::acciones.
bool esDueno(const ServiciosShell& s) { return s.cuenta.vendedor == nullptr; }

} // namespace

namespace pedido_detalle {

// Who, where or how: an icon and its text.
class LineaInfo : public TLienzo {
public:
    explicit LineaInfo(QWidget* parent) : TLienzo(parent)
    {
        setObjectName(QStringLiteral("lineaInfo"));
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(m::iconoTexto);
        // Aligned to the top so that the icon stays by the start of the text when the text is the
        // taller of the two; the text takes the remaining width.
        _icono = poner(h, new PiezaIcono(this, QString(), m::iconoInfo, &TPalette::textoSuave), 0, Qt::AlignTop);
        _texto = poner(h, new PiezaTexto(this, QString(), r::info, &TPalette::texto), 1);
    }
    // The icon's name and the text.
    void mostrar(const std::pair<QString, QString>& linea)
    {
        _icono->setIcono(linea.first);
        _texto->setTexto(linea.second);
    }

private:
    PiezaIcono* _icono;
    PiezaTexto* _texto;
};

// One line of the order: how many, what, and what it comes to.
class LineaPedido : public TLienzo {
public:
    explicit LineaPedido(QWidget* parent) : TLienzo(parent)
    {
        setObjectName(QStringLiteral("lineaPedido"));
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(m::iconoTexto);
        // Quantity and amount keep their own width at the top of the row, and the description
        // between them takes the stretch.
        _cantidad = poner(fila, new PiezaTexto(this, QString(), r::cantidad, &TPalette::acento), 0, Qt::AlignTop);
        _descripcion = poner(fila, new PiezaTexto(this, QString(), r::info, &TPalette::texto), 1);
        _descripcion->setNombre(QStringLiteral("descripcionLinea"));
        _importe = poner(fila, new PiezaTexto(this, QString(), r::cantidad, &TPalette::texto), 0, Qt::AlignTop);
    }
    void mostrar(const pedidos::Detalle::Linea& l)
    {
        _cantidad->setTexto(l.cantidad);
        _descripcion->setTexto(l.descripcion);
        _importe->setTexto(l.importe);
    }

private:
    PiezaTexto* _cantidad;
    PiezaTexto* _descripcion;
    PiezaTexto* _importe;
};

} // namespace pedido_detalle

using pedido_detalle::LineaInfo;
using pedido_detalle::LineaPedido;

void abrirPedido(QWidget* contexto, ServiciosShell servicios, const Pedido& pedido)
{
    ServiciosShell s = servicios;
    // The order passed in serves for the title and its id; the sheet finds the order in the Store
    // by that id, so the caller's reference is not kept.
    const QString id = pedido.id;
    // The context may be destroyed while the sheet is open; a QPointer then reads as null instead
    // of dangling.
    QPointer<QWidget> ctx(contexto);
    auto tarea = abrirFormulario(
        contexto, [s, id, ctx](Formulario* f) -> QWidget* { return new DetallePedido(s, id, ctx, f->padreCuerpo()); },
        pedidos::tituloOrden(pedido));
    Q_UNUSED(tarea);
}

DetallePedido::DetallePedido(ServiciosShell servicios, const QString& pedidoId, QWidget* contexto, QWidget* parent)
    : QWidget(parent), _s(servicios), _id(pedidoId), _contexto(contexto)
{
    setObjectName(QStringLiteral("detallePedido"));
    _columna = new QVBoxLayout(this);
    _columna->setContentsMargins(0, 0, 0, 0);
    _columna->setSpacing(0);
    _refresco = new Refresco(this, [this] { recalcular(); });
    // Products are followed as well as orders because pedidos::detalle reads the Store beside the
    // order itself.
    _refresco->seguir(_s.store, TipoRegistro::pedidos | TipoRegistro::productos);
    _refresco->seguirTasa(_s.tasa);
    // With no such order in the Store the sheet starts empty, and the next notice settles it:
    // recalcular builds the content if the order has appeared, or closes the sheet if it has not.
    if (const auto p = _s.store.pedido(_id)) {
        _numero = p->numero;
        construir();
        mostrar(*p);
    }
}

void DetallePedido::recalcular()
{
    // Once the sheet has begun to close, a late notice must neither refill it nor announce a
    // second time that the order is gone.
    if (_cerrada)
        return;
    const auto p = _s.store.pedido(_id);
    if (!p) {
        // The order no longer exists, so a blank one carrying the last number shown is what
        // textoYaNoEsta gets to work with.
        Pedido ido;
        ido.numero = _numero;
        // Shown on the context where there is one, because the sheet itself closes on the next
        // line.
        toast(_contexto ? _contexto.data() : this, pedidos::textoYaNoEsta(ido));
        cerrarHoja();
        return;
    }
    if (!_contenido)
        construir();
    mostrar(*p);
}

void DetallePedido::cerrarHoja()
{
    // Set before closing, so that a notice arriving during the close already finds it; it also
    // holds when the sheet sits in no Formulario and there is nothing to close.
    _cerrada = true;
    if (Formulario* f = Formulario::de(this))
        f->cerrar();
}

// Built once; every notice refills it in place, so the button that has the focus keeps it and the sheet
// stays where it was scrolled.
void DetallePedido::construir()
{
    // Runs once per sheet, since a second run would stack another set of widgets in _columna;
    // recalcular tests _contenido for that. The texts and colours given here are placeholders
    // until mostrar runs, which both callers do right after.
    _contenido = new QWidget(this);
    auto* col = new QVBoxLayout(_contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(m::entreBloques);

    // Header.
    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(m::entrePills);
    _pillEstado = new Pill(QString(), &TPalette::acento, &TPalette::acentoSuave, true, _contenido);
    _pillEstado->setObjectName(QStringLiteral("pillEstado"));
    cabecera->addWidget(_pillEstado);
    _pillPago = new Pill(QString(), &TPalette::aviso, &TPalette::avisoSuave, false, _contenido);
    _pillPago->setObjectName(QStringLiteral("pillPago"));
    cabecera->addWidget(_pillPago);
    _fecha = new TEtiqueta(QString(), r::linea, &TPalette::textoSuave, _contenido);
    _fecha->setObjectName(QStringLiteral("fechaPedido"));
    _fecha->setModo(TEtiqueta::Modo::elidir);
    cabecera->addWidget(_fecha, 1);
    _botonMenu = new QToolButton(_contenido);
    _botonMenu->setObjectName(QStringLiteral("masOpciones"));
    _botonMenu->setToolTip(QStringLiteral("Más opciones"));
    _botonMenu->setAutoRaise(true);
    _botonMenu->setCursor(Qt::PointingHandCursor);
    _botonMenu->setIconSize(QSize(22, 22));
    _botonMenu->setPopupMode(QToolButton::InstantPopup);
    // The three dots say it is a menu: no arrow beside them.
    _botonMenu->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    _menu = new QMenu(_botonMenu);
    mantenerEnVentana(_menu);
    _accionCancelar = _menu->addAction(QStringLiteral("Cancelar orden"));
    _accionCancelar->setObjectName(QStringLiteral("cancelar"));
    // The action carries the same key as data and as object name, so it can be told apart without
    // its visible text.
    _accionCancelar->setData(QStringLiteral("cancelar"));
    connect(_accionCancelar, &QAction::triggered, this, [this] { cancelar(); });
    _accionEliminar = _menu->addAction(QStringLiteral("Eliminar orden"));
    _accionEliminar->setObjectName(QStringLiteral("eliminar"));
    _accionEliminar->setData(QStringLiteral("eliminar"));
    connect(_accionEliminar, &QAction::triggered, this, [this] { eliminar(); });
    _botonMenu->setMenu(_menu);
    cabecera->addWidget(_botonMenu);
    col->addLayout(cabecera);

    // Who, where, how.
    _info = new QVBoxLayout;
    _info->setSpacing(m::entreInfo);
    col->addLayout(_info);

    // The lines and the totals.
    auto* caja = new TCard(nullptr, m::rellenoCaja, _contenido);
    caja->setObjectName(QStringLiteral("cajaLineas"));
    caja->setColor(&TPalette::fondo);
    caja->cuerpo()->setSpacing(m::entreLineas);
    // The lines in a column of their own, so that the totals stay under them however many there are.
    auto* lineas = new QWidget(caja);
    // mostrar and textos reach the card as the parent of this column's parent. Another widget
    // placed between the two would make both stop at the wrong one.
    _lineas = new QVBoxLayout(lineas);
    _lineas->setContentsMargins(0, 0, 0, 0);
    _lineas->setSpacing(m::entreLineas);
    caja->cuerpo()->addWidget(lineas);
    caja->cuerpo()->addWidget(new TDivider(caja));
    auto* filaEnvio = new QHBoxLayout;
    _etiquetaEnvio = new TEtiqueta(QStringLiteral("Envío"), r::info, &TPalette::textoSuave, caja);
    filaEnvio->addWidget(_etiquetaEnvio, 1);
    _envio = new TEtiqueta(QString(), r::info, &TPalette::texto, caja);
    filaEnvio->addWidget(_envio);
    caja->cuerpo()->addLayout(filaEnvio);
    auto* filaTotal = new QHBoxLayout;
    filaTotal->addWidget(new TEtiqueta(QStringLiteral("Total"), r::totalCaja, &TPalette::texto, caja), 1, Qt::AlignTop);
    auto* colTotal = new QVBoxLayout;
    colTotal->setSpacing(2);
    _total = new TEtiqueta(QString(), r::totalCaja, &TPalette::texto, caja);
    _total->setObjectName(QStringLiteral("totalPedido"));
    _total->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
    colTotal->addWidget(_total, 0, Qt::AlignRight);
    // Starts at 0 with no rate of its own; mostrar gives it the order's rate and amount.
    _bolivares = new Bolivares(_s.tasa, 0, std::nullopt, 12, Qt::AlignRight, caja);
    _bolivares->setObjectName(QStringLiteral("bolivaresPedido"));
    colTotal->addWidget(_bolivares, 0, Qt::AlignRight);
    filaTotal->addLayout(colTotal);
    caja->cuerpo()->addLayout(filaTotal);
    _abonado = new TEtiqueta(QString(), r::linea, &TPalette::aviso, caja);
    _abonado->setObjectName(QStringLiteral("lineaAbonado"));
    caja->cuerpo()->addWidget(_abonado);
    _tasaVenta = new TEtiqueta(QString(), r::pequeno, &TPalette::textoSuave, caja);
    _tasaVenta->setObjectName(QStringLiteral("lineaTasa"));
    caja->cuerpo()->addWidget(_tasaVenta);
    col->addWidget(caja);

    // The buttons.
    auto* botones = new QVBoxLayout;
    botones->setSpacing(m::entreBotones);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(m::entreBotones);
    _editar = botonContorno(QStringLiteral("Editar"), _contenido, QStringLiteral("edit"));
    _editar->setObjectName(QStringLiteral("editarPedido"));
    connect(_editar, &QPushButton::clicked, this, &DetallePedido::editar);
    fila->addWidget(_editar, 1);
    _nota = botonContorno(QStringLiteral("Nota de entrega"), _contenido, QStringLiteral("description"));
    _nota->setObjectName(QStringLiteral("notaEntrega"));
    connect(_nota, &QPushButton::clicked, this, &DetallePedido::nota);
    fila->addWidget(_nota, 1);
    botones->addLayout(fila);
    _cobrar = botonContorno(QStringLiteral("Marcar cobrada"), _contenido, QStringLiteral("check_circle_outline"));
    _cobrar->setObjectName(QStringLiteral("marcarCobrada"));
    unaVez(_cobrar);
    connect(_cobrar, &QPushButton::clicked, this, &DetallePedido::cobrar);
    botones->addWidget(_cobrar);
    _paso = botonLleno(QString(), _contenido, QStringLiteral("arrow_forward"));
    _paso->setObjectName(QStringLiteral("pasoPedido"));
    unaVez(_paso);
    connect(_paso, &QPushButton::clicked, this, [this] {
        // A click meant for the step of another state (the order moved on meanwhile) does nothing.
        const auto actual = _s.store.pedido(_id);
        if (actual && actual->estado == _estadoDelPaso)
            avanzar();
    });
    botones->addWidget(_paso);
    col->addLayout(botones);

    _columna->addWidget(_contenido);
}

void DetallePedido::mostrar(const Pedido& p)
{
    // Kept for recalcular, which needs a number to name once the order has gone.
    _numero = p.numero;
    // The title carries the number, which the backend's sale notice may change while the sheet is open.
    if (Formulario* f = Formulario::de(this))
        f->setTitulo(pedidos::tituloOrden(p));

    const pedidos::Detalle d = pedidos::detalle(_s.store, p, _s.tasa.verBolivares);
    // Each button and optional label below has its visibility set both ways, because the same
    // widgets pass from one state of the order to another and would otherwise keep what the last
    // one showed.
    const pedidos::Acciones a = pedidos::acciones(p, esDueno(_s));
    const TPalette& pal = t(this);

    // Header.
    const TPar par = colorEstadoPedido(p.estado);
    _pillEstado->setTexto(d.estado);
    _pillEstado->setColores(par.fuerte, par.suave);
    _pillPago->setVisible(d.pago.has_value());
    if (d.pago) {
        _pillPago->setTexto(*d.pago);
        // The pill is reused, so both colour pairs are set explicitly: an order collected while
        // the sheet is open goes from the warning colours to the success ones.
        if (d.cobrada)
            _pillPago->setColores(&TPalette::exito, &TPalette::exitoSuave);
        else
            _pillPago->setColores(&TPalette::aviso, &TPalette::avisoSuave);
    }
    _fecha->setTexto(d.fecha);
    _botonMenu->setVisible(a.menu);
    // The icon is drawn in a colour of the palette in force, so it is made anew at each refill, as
    // are the two menu icons below.
    _botonMenu->setIcon(icono(QStringLiteral("more_vert"), pal.textoSuave, 22));
    // A new sheet restyles the menu and all it holds: only when the colour changed (the theme), not at
    // every notice.
    if (const QString hoja = QStringLiteral("QMenu::item { color: %1; }").arg(pal.peligro.name());
        hoja != _menu->styleSheet())
        _menu->setStyleSheet(hoja);
    _accionCancelar->setIcon(icono(QStringLiteral("cancel"), pal.peligro, 18));
    _accionCancelar->setVisible(a.menuCancelar);
    _accionEliminar->setIcon(icono(QStringLiteral("delete_outline"), pal.peligro, 18));
    _accionEliminar->setVisible(a.menuEliminar);

    // Who, where, how.
    std::vector<std::pair<QString, QString>> info;
    // The two lists run in parallel: icon i belongs to text i, so iconosInfo must be at least as
    // long as lineasInfo.
    for (int i = 0; i < d.lineasInfo.size(); ++i)
        info.emplace_back(d.iconosInfo[i], d.lineasInfo[i]);
    llenarColumna(_info, _filasInfo, info, [this] { return new LineaInfo(_contenido); });

    // The lines and the totals.
    QWidget* caja = _lineas->parentWidget()->parentWidget();
    llenarColumna(_lineas, _filasLinea, d.lineas, [caja] { return new LineaPedido(caja); });
    // A hidden widget takes no room in its layout, so an order without lines leaves no empty strip
    // above the divider.
    _lineas->parentWidget()->setVisible(!d.lineas.empty());
    _etiquetaEnvio->setVisible(d.envio.has_value());
    _envio->setVisible(d.envio.has_value());
    _envio->setTexto(d.envio.value_or(QString()));
    _total->setTexto(d.total);
    // An order with no rate of its own holds 0 and must pass nullopt, not a rate of zero: 40 goes
    // in as 40, 0 as nullopt.
    _bolivares->setTasa(p.tasa > 0 ? std::optional<double>(p.tasa) : std::nullopt);
    // Given the number from the order, not the text in d.total, so the conversion starts from the
    // unrounded total.
    _bolivares->setAmountUsd(p.totalSinRedondear());
    _abonado->setVisible(d.abonado.has_value());
    _abonado->setTexto(d.abonado.value_or(QString()));
    _tasaVenta->setVisible(d.tasaVenta.has_value());
    _tasaVenta->setTexto(d.tasaVenta.value_or(QString()));

    // The buttons.
    _editar->setVisible(a.editar);
    _nota->setVisible(a.nota);
    _cobrar->setVisible(a.cobrar);
    _paso->setVisible(a.paso.has_value());
    _paso->setText(a.paso.value_or(QString()));
    // Stored together with the button's text: the click handler compares it with the state in the
    // Store, so a click on a label that is out of date advances nothing.
    _estadoDelPaso = p.estado;
}

namespace {

template<class T>
T* mostrado(T* w)
{
    // isHidden rather than !isVisible: a button that mostrar left showing counts even while the
    // sheet around it is not on screen yet. The null test covers a sheet whose content was not
    // built.
    return w && !w->isHidden() ? w : nullptr;
}

} // namespace

QPushButton* DetallePedido::botonEditar() const { return mostrado(_editar); }
QPushButton* DetallePedido::botonNota() const { return mostrado(_nota); }
QPushButton* DetallePedido::botonCobrar() const { return mostrado(_cobrar); }
QPushButton* DetallePedido::botonPaso() const { return mostrado(_paso); }
QToolButton* DetallePedido::botonMenu() const { return mostrado(_botonMenu); }
// Goes through botonMenu, so the menu is null whenever its button is hidden or was not built.
QMenu* DetallePedido::menu() const { return botonMenu() ? _menu : nullptr; }

QStringList DetallePedido::textos() const
{
    QStringList r;
    if (!_contenido)
        return r;
    // Direct children only, so that labels inside the card are not picked up with the header's;
    // the card gets its own call at the end, which keeps the texts in reading order.
    auto etiquetas = [&r](const QWidget* w) {
        for (const auto* e : w->findChildren<TEtiqueta*>(QString(), Qt::FindDirectChildrenOnly))
            if (!e->isHidden())
                r << e->texto();
    };
    // The rows hold pieces rather than labels, so they are walked through piezasDe; the cast
    // passes over the icons.
    auto piezas = [&r](const QWidget* fila) {
        for (const Pieza* p : piezasDe(fila))
            if (const auto* texto = dynamic_cast<const PiezaTexto*>(p); texto && texto->isVisible())
                r << texto->texto();
    };
    etiquetas(_contenido);
    for (const QWidget* f : _filasInfo)
        piezas(f);
    for (const QWidget* f : _filasLinea)
        piezas(f);
    // The shipping, the totals, the payment and the rate.
    etiquetas(_lineas->parentWidget()->parentWidget());
    return r;
}

void DetallePedido::avanzar()
{
    const auto p = _s.store.pedido(_id);
    // A state without a step text has no next step, so the call leaves before touching the Store.
    if (!p || !pedidos::textoPaso(p->estado))
        return;
    _s.store.avanzarPedido(*p);
    toast(this, pedidos::toastAvance(*p));
}

void DetallePedido::cobrar()
{
    const auto p = _s.store.pedido(_id);
    // Checked again here whatever the button shows: an order already paid or cancelled is left
    // alone, with no second notice and no second toast.
    if (!p || p->pagada || p->estado == EstadoPedido::cancelado)
        return;
    // The flag is set on the object the Store handed out, and the notice that follows tells the
    // listeners, this sheet among them, to read it again. Without the notice the button and the
    // payment pill would stay as they were.
    p->pagada = true;
    _s.store.notifyListeners(TipoRegistro::pedidos);
    toast(this, pedidos::tituloOrden(*p) + QStringLiteral(" cobrada"));
}

void DetallePedido::editar()
{
    const auto p = _s.store.pedido(_id);
    if (!p)
        return;
    // The copy, the services and the context are taken before cerrarHoja, since closing may bring
    // this sheet to its end; the call after it uses nothing but these locals.
    const Pedido copia = *p;
    ServiciosShell s = _s;
    QWidget* ctx = _contexto ? _contexto.data() : window();
    cerrarHoja();
    auto tarea = nuevaOrden(ctx, s, std::nullopt, copia);
    Q_UNUSED(tarea);
}

QCoro::Task<> DetallePedido::nota()
{
    const auto p = _s.store.pedido(_id);
    // A second click while a note is still being prepared leaves here, so one sheet has one note
    // under way at a time.
    if (!p || _notaEnCurso)
        co_return;
    _notaEnCurso = true;
    // The services in this task's own frame: the sheet may close while the note is on its way.
    ServiciosShell s = _s;
    auto nota = compartirNotaEntrega(_contexto ? _contexto.data() : this, s, *p);
    auto espera = esperarEnVista(this, std::move(nota), AvisoDeFallo::registro(QStringLiteral("DetallePedido.nota")));
    const EnVista<void> hecho = co_await std::move(espera);
    // viva tells whether the sheet outlived the wait; when it did not, the flag is gone with it
    // and must not be written.
    if (hecho.viva)
        _notaEnCurso = false;
}

QCoro::Task<> DetallePedido::cancelar()
{
    const auto p = _s.store.pedido(_id);
    // eliminar tests the same flag, so the sheet has one question open at a time, whichever of the
    // two was asked for.
    if (_preguntando || !p)
        co_return;
    _preguntando = true;
    QPointer<DetallePedido> yo(this);
    // Taken now, with the id, because _s and _id belong to the sheet and may not be there after
    // the question. From the co_await on, the code works with these locals and reaches the sheet
    // through yo.
    Store& store = _s.store;
    const QString id = _id;
    const bool si = co_await confirmar(this, QStringLiteral("Cancelar orden"), pedidos::textoCancelar(*p),
                                       QStringLiteral("Sí, cancelar"));
    // Cleared before the answer is looked at, so that a "no" leaves both menu entries usable
    // again.
    if (yo)
        yo->_preguntando = false;
    if (!si)
        co_return;
    // Looked up again: the order may have changed or gone while the question was open.
    const auto ahora = store.pedido(id);
    // An order that was delivered or cancelled while the question stood open keeps that state,
    // even though the answer was yes.
    if (!ahora || ahora->estado == EstadoPedido::cancelado || ahora->estado == EstadoPedido::entregado)
        co_return;
    store.cancelarPedido(*ahora);
    if (yo)
        yo->cerrarHoja();
}

QCoro::Task<> DetallePedido::eliminar()
{
    const auto p = _s.store.pedido(_id);
    if (_preguntando || !p)
        co_return;
    _preguntando = true;
    QPointer<DetallePedido> yo(this);
    // Copied because the toast at the end may have to be shown after the sheet, and _contexto with
    // it, is gone.
    QPointer<QWidget> ctx = _contexto;
    Store& store = _s.store;
    const QString id = _id;
    const bool si = co_await confirmar(this, pedidos::tituloEliminar(*p), pedidos::textoEliminar(*p),
                                       QStringLiteral("Eliminar"));
    if (yo)
        yo->_preguntando = false;
    if (!si)
        co_return;
    const auto ahora = store.pedido(id);
    // Unlike cancelar, this asks just that the order still exists: its state does not matter for
    // deleting. If it has gone meanwhile, nothing is done and no toast claims a deletion.
    if (!ahora)
        co_return;
    // Written while the order is still in the Store, since the title is read from it and the next
    // line removes it.
    const QString aviso = pedidos::tituloOrden(*ahora) + QStringLiteral(" eliminada");
    store.eliminarPedido(*ahora);
    if (yo) {
        // The place for the toast is settled before closing, while the sheet can still be asked
        // for its window; the toast then comes after the close and does not depend on the sheet.
        QWidget* donde = ctx ? ctx.data() : yo->window();
        yo->cerrarHoja();
        toast(donde, aviso);
    } else if (ctx) {
        // The sheet closed during the question, but the order was deleted all the same, so the
        // context still reports it; with neither left there is nowhere to show it.
        toast(ctx, aviso);
    }
}
