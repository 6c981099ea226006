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
#include "widgets/monto.h"
#include "widgets/refresco.h"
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
        if (e->type() == QEvent::MouseButtonDblClick)
            return true;
        return QObject::eventFilter(o, e);
    }
};

void unaVez(QWidget* boton)
{
    boton->installEventFilter(new SinDobleClic(boton));
}

QWidget* lineaInfo(const QString& iconoNombre, const QString& texto, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("lineaInfo"));
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(m::iconoTexto);
    h->addWidget(new TIcono(iconoNombre, m::iconoInfo, &TPalette::textoSuave), 0, Qt::AlignTop);
    auto* e = new TEtiqueta(texto, r::info, &TPalette::texto, w);
    h->addWidget(e, 1);
    return w;
}

bool esDueno(const ServiciosShell& s)
{
    return s.cuenta.vendedor == nullptr;
}

} // namespace

void abrirPedido(QWidget* contexto, ServiciosShell servicios, const Pedido& pedido)
{
    ServiciosShell s = servicios;
    const QString id = pedido.id;
    QPointer<QWidget> ctx(contexto);
    auto tarea = abrirFormulario(
        contexto, [s, id, ctx](Formulario*) -> QWidget* { return new DetallePedido(s, id, ctx); },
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
    _refresco->seguir(_s.store, TipoRegistro::pedidos | TipoRegistro::productos);
    connect(&_s.tasa, &Tasa::cambio, _refresco, &Refresco::marcar);
    if (const auto p = _s.store.pedido(_id)) {
        _numero = p->numero;
        construir(*p);
    }
}

void DetallePedido::recalcular()
{
    if (_cerrada)
        return;
    const auto p = _s.store.pedido(_id);
    if (!p) {
        Pedido ido;
        ido.numero = _numero;
        toast(_contexto ? _contexto.data() : this, pedidos::textoYaNoEsta(ido));
        cerrarHoja();
        return;
    }
    construir(*p);
}

void DetallePedido::cerrarHoja()
{
    _cerrada = true;
    if (Formulario* f = Formulario::de(this))
        f->cerrar();
}

void DetallePedido::construir(const Pedido& p)
{
    _numero = p.numero;
    // The title carries the number, which the backend's sale notice may change while the sheet is open.
    if (Formulario* f = Formulario::de(this))
        f->setTitulo(pedidos::tituloOrden(p));
    if (_contenido) {
        _contenido->hide();
        _contenido->deleteLater();
    }
    _editar = _nota = _cobrar = _paso = nullptr;
    _botonMenu = nullptr;
    _menu = nullptr;

    const pedidos::Detalle d = pedidos::detalle(_s.store, p, _s.tasa.verBolivares);
    const pedidos::Acciones a = pedidos::acciones(p, esDueno(_s));

    _contenido = new QWidget(this);
    auto* col = new QVBoxLayout(_contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(m::entreBloques);

    // Header.
    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(m::entrePills);
    const TPar par = colorEstadoPedido(p.estado);
    auto* estado = new Pill(d.estado, par.fuerte, par.suave, true, _contenido);
    estado->setObjectName(QStringLiteral("pillEstado"));
    cabecera->addWidget(estado);
    if (d.pago) {
        auto* pago = d.cobrada ? new Pill(*d.pago, &TPalette::exito, &TPalette::exitoSuave, false, _contenido)
                               : new Pill(*d.pago, &TPalette::aviso, &TPalette::avisoSuave, false, _contenido);
        pago->setObjectName(QStringLiteral("pillPago"));
        cabecera->addWidget(pago);
    }
    auto* fecha = new TEtiqueta(d.fecha, r::linea, &TPalette::textoSuave, _contenido);
    fecha->setObjectName(QStringLiteral("fechaPedido"));
    fecha->setModo(TEtiqueta::Modo::elidir);
    cabecera->addWidget(fecha, 1);
    if (a.menu) {
        _botonMenu = new QToolButton(_contenido);
        _botonMenu->setObjectName(QStringLiteral("masOpciones"));
        _botonMenu->setToolTip(QStringLiteral("Más opciones"));
        _botonMenu->setAutoRaise(true);
        _botonMenu->setCursor(Qt::PointingHandCursor);
        _botonMenu->setIcon(icono(QStringLiteral("more_vert"), t(this).textoSuave, 22));
        _botonMenu->setIconSize(QSize(22, 22));
        _botonMenu->setPopupMode(QToolButton::InstantPopup);
        // The three dots say it is a menu: no arrow beside them.
        _botonMenu->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
        _menu = new QMenu(_botonMenu);
        const QColor peligro = t(this).peligro;
        _menu->setStyleSheet(QStringLiteral("QMenu::item { color: %1; }").arg(peligro.name()));
        if (a.menuCancelar) {
            QAction* c = _menu->addAction(icono(QStringLiteral("cancel"), peligro, 18), QStringLiteral("Cancelar orden"));
            c->setObjectName(QStringLiteral("cancelar"));
            c->setData(QStringLiteral("cancelar"));
            connect(c, &QAction::triggered, this, [this] { cancelar(); });
        }
        if (a.menuEliminar) {
            QAction* e = _menu->addAction(icono(QStringLiteral("delete_outline"), peligro, 18), QStringLiteral("Eliminar orden"));
            e->setObjectName(QStringLiteral("eliminar"));
            e->setData(QStringLiteral("eliminar"));
            connect(e, &QAction::triggered, this, [this] { eliminar(); });
        }
        _botonMenu->setMenu(_menu);
        cabecera->addWidget(_botonMenu);
    }
    col->addLayout(cabecera);

    // Who, where, how.
    auto* info = new QVBoxLayout;
    info->setSpacing(m::entreInfo);
    for (int i = 0; i < d.lineasInfo.size(); ++i)
        info->addWidget(lineaInfo(d.iconosInfo[i], d.lineasInfo[i], _contenido));
    col->addLayout(info);

    // The lines and the totals.
    auto* caja = new TCard(nullptr, m::rellenoCaja, _contenido);
    caja->setObjectName(QStringLiteral("cajaLineas"));
    caja->setColor(&TPalette::fondo);
    caja->cuerpo()->setSpacing(m::entreLineas);
    for (const auto& l : d.lineas) {
        auto* fila = new QHBoxLayout;
        fila->setSpacing(m::iconoTexto);
        auto* cant = new TEtiqueta(l.cantidad, r::cantidad, &TPalette::acento, caja);
        fila->addWidget(cant, 0, Qt::AlignTop);
        auto* desc = new TEtiqueta(l.descripcion, r::info, &TPalette::texto, caja);
        desc->setObjectName(QStringLiteral("descripcionLinea"));
        fila->addWidget(desc, 1);
        auto* imp = new TEtiqueta(l.importe, r::cantidad, &TPalette::texto, caja);
        fila->addWidget(imp, 0, Qt::AlignTop);
        caja->cuerpo()->addLayout(fila);
    }
    caja->cuerpo()->addWidget(new TDivider(caja));
    if (d.envio) {
        auto* fila = new QHBoxLayout;
        fila->addWidget(new TEtiqueta(QStringLiteral("Envío"), r::info, &TPalette::textoSuave, caja), 1);
        fila->addWidget(new TEtiqueta(*d.envio, r::info, &TPalette::texto, caja));
        caja->cuerpo()->addLayout(fila);
    }
    auto* filaTotal = new QHBoxLayout;
    filaTotal->addWidget(new TEtiqueta(QStringLiteral("Total"), r::totalCaja, &TPalette::texto, caja), 1, Qt::AlignTop);
    auto* colTotal = new QVBoxLayout;
    colTotal->setSpacing(2);
    auto* total = new TEtiqueta(d.total, r::totalCaja, &TPalette::texto, caja);
    total->setObjectName(QStringLiteral("totalPedido"));
    total->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
    colTotal->addWidget(total, 0, Qt::AlignRight);
    auto* bs = new Bolivares(_s.tasa, p.subtotal() + p.envio, p.tasa > 0 ? std::optional<double>(p.tasa) : std::nullopt, 12,
                             Qt::AlignRight, caja);
    bs->setObjectName(QStringLiteral("bolivaresPedido"));
    colTotal->addWidget(bs, 0, Qt::AlignRight);
    filaTotal->addLayout(colTotal);
    caja->cuerpo()->addLayout(filaTotal);
    if (d.abonado) {
        auto* ab = new TEtiqueta(*d.abonado, r::linea, &TPalette::aviso, caja);
        ab->setObjectName(QStringLiteral("lineaAbonado"));
        caja->cuerpo()->addWidget(ab);
    }
    if (d.tasaVenta) {
        auto* tv = new TEtiqueta(*d.tasaVenta, r::pequeno, &TPalette::textoSuave, caja);
        tv->setObjectName(QStringLiteral("lineaTasa"));
        caja->cuerpo()->addWidget(tv);
    }
    col->addWidget(caja);

    // The buttons.
    auto* botones = new QVBoxLayout;
    botones->setSpacing(m::entreBotones);
    if (a.editar || a.nota) {
        auto* fila = new QHBoxLayout;
        fila->setSpacing(m::entreBotones);
        if (a.editar) {
            _editar = botonContorno(QStringLiteral("Editar"), _contenido, QStringLiteral("edit"));
            _editar->setObjectName(QStringLiteral("editarPedido"));
            connect(_editar, &QPushButton::clicked, this, &DetallePedido::editar);
            fila->addWidget(_editar, 1);
        }
        if (a.nota) {
            _nota = botonContorno(QStringLiteral("Nota de entrega"), _contenido, QStringLiteral("description"));
            _nota->setObjectName(QStringLiteral("notaEntrega"));
            connect(_nota, &QPushButton::clicked, this, &DetallePedido::nota);
            fila->addWidget(_nota, 1);
        }
        botones->addLayout(fila);
    }
    if (a.cobrar) {
        _cobrar = botonContorno(QStringLiteral("Marcar cobrada"), _contenido, QStringLiteral("check_circle_outline"));
        _cobrar->setObjectName(QStringLiteral("marcarCobrada"));
        unaVez(_cobrar);
        connect(_cobrar, &QPushButton::clicked, this, &DetallePedido::cobrar);
        botones->addWidget(_cobrar);
    }
    if (a.paso) {
        _paso = botonLleno(*a.paso, _contenido, QStringLiteral("arrow_forward"));
        _paso->setObjectName(QStringLiteral("pasoPedido"));
        unaVez(_paso);
        const EstadoPedido mostrado = p.estado;
        connect(_paso, &QPushButton::clicked, this, [this, mostrado] {
            // A click that reaches a button drawn for another state (a second click after the sheet
            // rebuilt) does nothing.
            const auto actual = _s.store.pedido(_id);
            if (actual && actual->estado == mostrado)
                avanzar();
        });
        botones->addWidget(_paso);
    }
    if (botones->count() > 0)
        col->addLayout(botones);
    else
        delete botones;

    _columna->addWidget(_contenido);
}

QStringList DetallePedido::textos() const
{
    QStringList r;
    if (!_contenido)
        return r;
    for (const auto* e : _contenido->findChildren<TEtiqueta*>())
        if (!e->isHidden())
            r << e->texto();
    return r;
}

void DetallePedido::avanzar()
{
    const auto p = _s.store.pedido(_id);
    if (!p || !pedidos::textoPaso(p->estado))
        return;
    _s.store.avanzarPedido(*p);
    toast(this, pedidos::toastAvance(*p));
}

void DetallePedido::cobrar()
{
    const auto p = _s.store.pedido(_id);
    if (!p || p->pagada || p->estado == EstadoPedido::cancelado)
        return;
    p->pagada = true;
    _s.store.notifyListeners(TipoRegistro::pedidos);
    toast(this, pedidos::tituloOrden(*p) + QStringLiteral(" cobrada"));
}

void DetallePedido::editar()
{
    const auto p = _s.store.pedido(_id);
    if (!p)
        return;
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
    if (!p || _notaEnCurso)
        co_return;
    _notaEnCurso = true;
    QPointer<DetallePedido> yo(this);
    // The services in this task's own frame: the sheet may close while the note is on its way.
    ServiciosShell s = _s;
    co_await compartirNotaEntrega(_contexto ? _contexto.data() : this, s, *p);
    if (yo)
        yo->_notaEnCurso = false;
}

QCoro::Task<> DetallePedido::cancelar()
{
    const auto p = _s.store.pedido(_id);
    if (_preguntando || !p)
        co_return;
    _preguntando = true;
    QPointer<DetallePedido> yo(this);
    Store& store = _s.store;
    const QString id = _id;
    const bool si = co_await confirmar(this, QStringLiteral("Cancelar orden"), pedidos::textoCancelar(*p),
                                       QStringLiteral("Sí, cancelar"));
    if (yo)
        yo->_preguntando = false;
    if (!si)
        co_return;
    // Looked up again: the order may have changed or gone while the question was open.
    const auto ahora = store.pedido(id);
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
    if (!ahora)
        co_return;
    const QString aviso = pedidos::tituloOrden(*ahora) + QStringLiteral(" eliminada");
    store.eliminarPedido(*ahora);
    if (yo) {
        QWidget* donde = ctx ? ctx.data() : yo->window();
        yo->cerrarHoja();
        toast(donde, aviso);
    } else if (ctx) {
        toast(ctx, aviso);
    }
}
