/*
 * Builds the cart form, keeps its figures in step with the cart, and turns the cart into an order.
 * A stepper press hands the new quantity to the Carrito and leaves the display alone; the cart's
 * change signal then runs recalcular, which refills the rows and the totals from the cart, the
 * Store and the shipping field. The payment method, the paid switch and the note live in the form
 * until registrar reads them. A sale goes through rechazo, a fresh look-up of the client,
 * crearOrden, the emptying of the cart and the closing with the order's id, in that order.
 * abrirCarrito wraps all this in an operation and uses the id to report the sale.
 */
#include "screens/catalogo/catalogo_carrito.h"

#include "cuenta/cuenta_service.h"
#include "data/formato.h"
#include "data/store.h"
#include "screens/catalogo/catalogo_carrito_logica.h"
#include "screens/catalogo/catalogo_logica.h"
#include "screens/catalogo/catalogo_metricas.h"
#include "screens/clientes_formulario/clientes_formulario.h"
#include "screens/documentos/documentos_compartir.h"
#include "vendedor/carrito_logica.h"
#include "widgets/campo.h"
#include "widgets/desplegable.h"
#include "widgets/dialogos.h"
#include "widgets/formulario_registro.h"
#include "widgets/interruptor.h"
#include "widgets/monto.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace m = metrica::catalogo;
namespace r = rampa::catalogo;

// ---- Stepper ------------------------------------------------------------------------------------------------

Stepper::Stepper(double valor, std::function<void(double)> alCambiar, double maximo, QString textoLimite,
                 QWidget* parent)
    : QWidget(parent), _valor(valor), _maximo(maximo), _textoLimite(std::move(textoLimite)),
      _alCambiar(std::move(alCambiar))
{
    setObjectName(QStringLiteral("stepper"));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(2, 2, 2, 2);
    fila->setSpacing(0);
    auto boton = [this](const QString& nombre) {
        auto* b = new QToolButton(this);
        b->setObjectName(nombre);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedSize(int(m::botonStepper), int(m::botonStepper));
        b->setIconSize(QSize(int(m::iconoStepper), int(m::iconoStepper)));
        return b;
    };
    _menos = boton(QStringLiteral("stepperMenos"));
    _cifra = new TEtiqueta(fmtNum(valor), r::cifraStepper, &TPalette::sobreResalte, this);
    _cifra->setAlineacion(Qt::AlignCenter);
    _cifra->setModo(TEtiqueta::Modo::encoger);
    // A fixed width keeps both buttons in place when the figure gains or loses digits, so repeated
    // presses land on the same button.
    _cifra->setFixedWidth(int(m::cifraStepper));
    _mas = boton(QStringLiteral("stepperMas"));
    fila->addWidget(_menos);
    fila->addWidget(_cifra);
    fila->addWidget(_mas);
    // The press proposes a value and does not store it: at 3 it passes 2, and the figure stays at
    // 3 until the owner answers with setValores.
    connect(_menos, &QToolButton::clicked, this, [this] {
        if (_alCambiar)
            _alCambiar(_valor - 1);
    });
    // The button stays enabled at the limit so that a press can still explain itself with the
    // limit text; the callback is then not called.
    connect(_mas, &QToolButton::clicked, this, [this] {
        if (catalogo::alMaximo(_valor, _maximo)) {
            toast(this, _textoLimite);
            return;
        }
        if (_alCambiar)
            _alCambiar(_valor + 1);
    });
    // The icons are made with the palette's colours baked in, so a theme change has to make them
    // again; a plain repaint would keep the old ones.
    connect(&temaOscuro(), &TemaOscuro::paletaCambio, this, [this] { pintarBotones(); });
    pintarBotones();
}

void Stepper::setValores(double valor, double maximo, const QString& textoLimite)
{
    // Compared before the fields are overwritten. The limit text is left out of the test but
    // stored even on the early return, because the next press at the limit shows it and nothing on
    // screen depends on it until then.
    const bool cambia = valor != _valor || maximo != _maximo;
    _valor = valor;
    _maximo = maximo;
    _textoLimite = textoLimite;
    if (!cambia)
        return;
    _cifra->setTexto(fmtNum(valor));
    pintarBotones();
}

// Both icons depend on the current numbers: the left one is chosen from the value, the right one
// fades at the limit. The fields must therefore be up to date before this is called. The closing
// update also repaints the box, whose colour comes from the theme.
void Stepper::pintarBotones()
{
    const TPalette& pal = t(this);
    const double px = m::iconoStepper;
    _menos->setIcon(icono(catalogo::iconoMenos(_valor), pal.sobreResalte, px));
    QColor mas = pal.sobreResalte;
    if (catalogo::alMaximo(_valor, _maximo))
        mas.setAlphaF(m::opacidadMasAlLimite);
    _mas->setIcon(icono(QStringLiteral("add"), mas, px));
    update();
}

void Stepper::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t(this).resalte);
    p.drawRoundedRect(QRectF(rect()), m::radioStepper, m::radioStepper);
}

// ---- One line of the cart -----------------------------------------------------------------------------------

struct FormularioCarrito::FilaLinea : QWidget {
    TEtiqueta* nombre;
    TEtiqueta* etiqueta;
    TEtiqueta* detalle;
    Stepper* stepper;
    TEtiqueta* importe;
    QString clave;
    // Mirrors the colour that detalle has now. It starts false because the constructor gives
    // textoSuave, which lets mostrar set the colour just when the two differ.
    bool excede = false;

    FilaLinea(Carrito& carrito, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("lineaCarrito"));
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(m::entreColumnasLinea);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(1);
        nombre = new TEtiqueta(QString(), r::nombreLinea, &TPalette::texto, this);
        nombre->setModo(TEtiqueta::Modo::elidir);
        etiqueta = new TEtiqueta(QString(), r::detalleLinea, &TPalette::acento, this);
        etiqueta->setModo(TEtiqueta::Modo::elidir);
        detalle = new TEtiqueta(QString(), r::detalleLinea, &TPalette::textoSuave, this);
        detalle->setModo(TEtiqueta::Modo::elidir);
        textos->addWidget(nombre);
        textos->addWidget(etiqueta);
        textos->addWidget(detalle);
        h->addLayout(textos, 1);
        // The callback reads clave at the moment of the press, not when the row is made, so a row
        // refilled with another line steps that line. Value and maximum are placeholders until
        // mostrar runs.
        stepper = new Stepper(
            0, [this, &carrito](double v) { carrito.poner(clave, v); }, 0, QString(), this);
        h->addWidget(stepper, 0, Qt::AlignVCenter);
        importe = new TEtiqueta(QString(), r::importeLinea, &TPalette::texto, this);
        // The same width in each row lines the amounts up at the right edge; the text shrinks to
        // fit.
        importe->setFixedWidth(m::anchoImporte);
        importe->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
        importe->setModo(TEtiqueta::Modo::encoger);
        h->addWidget(importe, 0, Qt::AlignVCenter);
    }

    void mostrar(const catalogo_carrito::Linea& l)
    {
        // Set along with the texts, since the stepper's callback writes to the cart under this
        // key.
        clave = l.clave;
        nombre->setTexto(l.producto->nombre);
        etiqueta->setTexto(l.etiqueta);
        // Hidden when empty, so that a product without size or pack leaves no blank line between
        // name and detail.
        etiqueta->setVisible(!l.etiqueta.isEmpty());
        detalle->setTexto(l.detalle);
        // A step repaints only the rows it changed.
        if (l.excede != excede) {
            excede = l.excede;
            detalle->setColor(excede ? &TPalette::peligro : &TPalette::textoSuave);
        }
        stepper->setValores(l.cantidad, l.maximo, l.textoLimite);
        importe->setTexto(l.importe);
    }
};

// ---- The totals box -----------------------------------------------------------------------------------------

namespace {

// The tinted, rounded ground behind the total, the bolívares and the commission, which are laid
// out as its children.
class CajaTotal : public QWidget {
public:
    explicit CajaTotal(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("cajaTotal"));
        repintarConTema(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(t(this).acentoSuave);
        p.drawRoundedRect(QRectF(rect()), metrica::radioCajaPrecio, metrica::radioCajaPrecio);
    }
};

} // namespace

// ---- The form -----------------------------------------------------------------------------------------------

FormularioCarrito::FormularioCarrito(ServiciosShell servicios, std::shared_ptr<Empleado> vendedor, QWidget* parent)
    : QWidget(parent), _servicios(servicios), _carrito(servicios.carrito), _vendedor(std::move(vendedor))
{
    setObjectName(QStringLiteral("formularioCarrito"));
    // The form's own ground under its fields: a step repaints the figures it changed and stops here,
    // instead of the dialog's veil and shadow and the catalogue's cards behind it too.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The cart may already hold a client when the form opens, so the start values follow him;
    // without one the pointer is null and the retail values apply. The method is kept in _metodo
    // before the payment list exists, because the list takes its first row from it.
    const catalogo_carrito::Pago inicio = catalogo_carrito::pagoInicial(_carrito.cliente.get());
    _metodo = inicio.metodo;

    auto* col = columnaFormulario(this);

    // Client.
    auto* filaCliente = new QHBoxLayout;
    filaCliente->setSpacing(metrica::entreBotones);
    _cliente = new Desplegable(this);
    _cliente->setObjectName(QStringLiteral("cliente"));
    filaCliente->addWidget(new CampoEtiquetado(QStringLiteral("Cliente"), _cliente, this), 1);
    _nuevoCliente = botonContorno(QString(), this, QStringLiteral("person_add"));
    _nuevoCliente->setObjectName(QStringLiteral("registrarCliente"));
    _nuevoCliente->setToolTip(QStringLiteral("Registrar cliente"));
    _nuevoCliente->setFixedSize(int(metrica::altoControl), int(metrica::altoControl));
    filaCliente->addWidget(_nuevoCliente, 0, Qt::AlignBottom);
    col->addLayout(filaCliente);
    // The activated signal comes from the user's choice and not from changes made in code, so
    // rehacerClientes can clear and refill the list without touching the cart's client.
    connect(_cliente, &QComboBox::activated, this, [this](int i) {
        // The row carries an id, which is looked up in the Store at the moment of choice. If the
        // client is no longer there, the cart keeps the one it had.
        auto elegido = _servicios.store.cliente(_cliente->itemData(i).toString());
        if (!elegido)
            return;
        _carrito.cliente = elegido;
        // A retail client gets the current pair back, so choosing one after a wholesale client
        // leaves "Crédito" and unpaid in place until the user changes them.
        const catalogo_carrito::Pago p = catalogo_carrito::alElegirCliente(*elegido, {_metodo, _cobrada->isChecked()});
        _metodo = p.metodo;
        // Moving the list in code does not fire its activated handler, so the paid switch is set
        // separately on the next line.
        _pago->setCurrentIndex(int(catalogo_carrito::metodosPago().indexOf(_metodo)));
        _cobrada->setChecked(p.pagada);
        recalcular();
    });
    connect(_nuevoCliente, &QPushButton::clicked, this, [this] { nuevoCliente(); });

    // Lines.
    _columnaLineas = new QWidget(this);
    _lineas = new QVBoxLayout(_columnaLineas);
    _lineas->setContentsMargins(0, 4, 0, 4);
    _lineas->setSpacing(m::entreLineas);
    _vacio = new TEtiqueta(QStringLiteral("El carrito está vacío."), rampa::cuerpo, &TPalette::textoSuave,
                           _columnaLineas);
    _vacio->setObjectName(QStringLiteral("carritoVacio"));
    _vacio->setAlineacion(Qt::AlignCenter);
    _lineas->addWidget(_vacio);
    col->addWidget(_columnaLineas);

    // Payment and shipping.
    auto* filaPago = new QHBoxLayout;
    filaPago->setSpacing(metrica::entreCampos);
    _pago = new Desplegable(this);
    _pago->setObjectName(QStringLiteral("formaPago"));
    _pago->addItems(catalogo_carrito::metodosPago());
    _pago->setCurrentIndex(int(catalogo_carrito::metodosPago().indexOf(_metodo)));
    filaPago->addWidget(new CampoEtiquetado(QStringLiteral("Forma de pago"), _pago, this), 1);
    _envio = new CampoMonto(0, QStringLiteral("$ "), this);
    _envio->setObjectName(QStringLiteral("envio"));
    auto* campoEnvio = new CampoEtiquetado(QStringLiteral("Envío"), _envio, this);
    campoEnvio->setFixedWidth(m::anchoEnvio);
    filaPago->addWidget(campoEnvio);
    col->addLayout(filaPago);
    // Totals do not depend on the method, so nothing is recalculated here. The switch takes the
    // method's usual state, and the user may still flip it afterwards: registrar reads the switch
    // itself.
    connect(_pago, &QComboBox::activated, this, [this](int i) {
        const catalogo_carrito::Pago p = catalogo_carrito::alElegirMetodo(catalogo_carrito::metodosPago().value(i));
        _metodo = p.metodo;
        _cobrada->setChecked(p.pagada);
    });
    // Connected after the field has its starting amount: recalcular writes to labels that are made
    // further down, and a signal during construction would find them null.
    connect(_envio, &QLineEdit::textChanged, this, [this] { recalcular(); });

    // Paid switch.
    auto* filaCobrada = new QHBoxLayout;
    filaCobrada->addWidget(
        new TEtiqueta(QStringLiteral("Ya está cobrada"), rampa::tituloInterruptor, &TPalette::texto, this), 1);
    _cobrada = new TInterruptor(this);
    _cobrada->setObjectName(QStringLiteral("cobrada"));
    _cobrada->setChecked(inicio.pagada);
    filaCobrada->addWidget(_cobrada, 0, Qt::AlignVCenter);
    col->addLayout(filaCobrada);

    // Note.
    _nota = lineaDeCampo(QStringLiteral("nota"), QString(), this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Nota (opcional)"), _nota, this));

    // Totals.
    auto* caja = new CajaTotal(this);
    auto* cajaCol = new QVBoxLayout(caja);
    cajaCol->setContentsMargins(metrica::rellenoCajaPrecio);
    cajaCol->setSpacing(4);
    auto* filaTotal = new QHBoxLayout;
    filaTotal->addWidget(new TEtiqueta(QStringLiteral("Total"), r::etiquetaTotal, &TPalette::texto, caja), 1,
                         Qt::AlignTop);
    auto* derecha = new QVBoxLayout;
    derecha->setSpacing(2);
    _total = new TEtiqueta(QString(), rampa::totalVenta, &TPalette::texto, caja);
    _total->setObjectName(QStringLiteral("total"));
    _total->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
    _total->setModo(TEtiqueta::Modo::encoger);
    _bolivares = new Bolivares(_servicios.tasa, 0, std::nullopt, 12, Qt::AlignRight, caja);
    derecha->addWidget(_total);
    derecha->addWidget(_bolivares, 0, Qt::AlignRight);
    filaTotal->addLayout(derecha, 3);
    cajaCol->addLayout(filaTotal);
    _comision = new TEtiqueta(QString(), r::comisionLinea, &TPalette::acento, caja);
    _comision->setObjectName(QStringLiteral("comision"));
    _comision->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
    _comision->setModo(TEtiqueta::Modo::elidir);
    cajaCol->addWidget(_comision);
    col->addWidget(caja);

    _error = lineaDeError(col, QStringLiteral("errorCarrito"), rampa::errorCampo, this);

    _acciones = new FormActions(
        QStringLiteral("Registrar venta"), [this] { registrar(); }, this);
    col->addWidget(_acciones);

    // The cart's steps and the Store's notices (a product gone, a client added elsewhere) rebuild the form.
    connect(&_carrito, &Carrito::cambio, this, [this] { recalcular(); });
    // The client list comes from the Store, so it is refilled here but not on a cart step, which
    // cannot change who is on offer.
    connect(&_servicios.store, &Store::cambio, this, [this] {
        rehacerClientes();
        recalcular();
    });
    // The first fill stands last because it writes to the labels, the list and the rows' column,
    // all of which must exist by now.
    rehacerClientes();
    recalcular();
}

void FormularioCarrito::paintEvent(QPaintEvent* e)
{
    // The body stands inside the form's margins, where its rounded ground is flat.
    QPainter p(this);
    // WA_OpaquePaintEvent tells Qt that this widget covers all its pixels, so the whole exposed
    // rectangle has to be filled; a gap would show stale content.
    p.fillRect(e->rect(), t(this).superficie);
}

// Refills the list from the clients on offer and selects the cart's client by id, because the
// Store may hold a newer object for the same person. A client who is not on offer stays in the
// cart but leaves the list without a selection, and rechazo or registrar decides about him.
void FormularioCarrito::rehacerClientes()
{
    const Lista<Cliente> clientes = catalogo_carrito::clientesVendibles(_servicios.store, _vendedor.get());
    _cliente->clear();
    int actual = -1;
    for (const auto& c : clientes) {
        // The count before the item is added is the row it is about to take: 0 for the first
        // client, 1 for the second.
        if (_carrito.cliente && c->id == _carrito.cliente->id)
            actual = _cliente->count();
        _cliente->addItem(catalogo_carrito::textoCliente(*c), c->id);
    }
    // Needed even for -1: a combo box may select its first item by itself when filled, which would
    // show a client the cart does not have.
    _cliente->setCurrentIndex(actual);
}

void FormularioCarrito::rehacerLineas()
{
    const std::vector<catalogo_carrito::Linea> lineas = catalogo_carrito::lineas(_servicios.store, _carrito,
                                                                                 _carrito.cliente.get());
    // Rows are kept and refilled: a step changes texts, not widgets.
    llenarColumna(_lineas, _filas, lineas, [this] { return new FilaLinea(_carrito, _columnaLineas); });
    _vacio->setVisible(_carrito.vacio());
}

// Brings rows and totals up to date from scratch, so it can be run at any time and repeated
// without harm. It leaves the method, the switch, the note and the error text as they are.
void FormularioCarrito::recalcular()
{
    rehacerLineas();
    const catalogo_carrito::Totales tot = catalogo_carrito::totales(_carrito, _carrito.cliente.get(), _envio->monto(),
                                                                    _vendedor.get());
    _total->setTexto(tot.textoTotal);
    // The conversion starts from the unrounded sum, since a rounding difference in dollars would
    // be multiplied by the exchange rate.
    _bolivares->setAmountUsd(tot.totalSinRedondear);
    _comision->setTexto(tot.comision.value_or(QString()));
    _comision->setVisible(tot.comision.has_value());
}

void FormularioCarrito::ponerError(const QString& texto) { mostrarError(_error, texto); }

QString FormularioCarrito::textoTotal() const { return _total->texto(); }
QString FormularioCarrito::textoComision() const
{
    // isVisibleTo asks whether the label is hidden within the form, so the answer also holds while
    // the form itself is not on screen.
    return _comision->isVisibleTo(this) ? _comision->texto() : QString();
}
QString FormularioCarrito::error() const { return _error->isVisibleTo(this) ? _error->texto() : QString(); }

std::vector<Stepper*> FormularioCarrito::steppers() const
{
    std::vector<Stepper*> r;
    // Rows are reused and may stay in _filas while hidden, so those not on show are skipped.
    for (FilaLinea* f : _filas)
        if (f->isVisibleTo(this))
            r.push_back(f->stepper);
    return r;
}

QStringList FormularioCarrito::textosLineas() const
{
    QStringList r;
    for (FilaLinea* f : _filas)
        if (f->isVisibleTo(this))
            r << QStringList{f->nombre->texto(), f->etiqueta->texto(), f->detalle->texto(), f->importe->texto()}.join(
                QStringLiteral(" | "));
    return r;
}

void FormularioCarrito::registrar()
{
    // The form closes after a sale; a second press that reaches it meanwhile (a double click) sells
    // nothing more.
    if (_hecha)
        return;
    // Checked against the Store as it is now, not as it was when the rows were drawn. Passing it
    // also guarantees that the cart has a client, which the look-up below dereferences.
    if (const auto motivo = catalogo_carrito::rechazo(_servicios.store, _carrito, _vendedor.get())) {
        ponerError(*motivo);
        return;
    }
    // The cart keeps the client it was given; sync may have removed him while the form was open, and a
    // sale to nobody would be counted in the figures and never collected.
    const std::shared_ptr<Cliente> cliente = registrosEn(_servicios.store.clientes, QStringLiteral("Este cliente"))
                                                 .vigente(this, _carrito.cliente->id);
    // Cart and form are left untouched, so the user can choose another client and press again.
    if (!cliente)
        return;
    // Prices are worked out for the client just looked up, and the lines are read before vaciar
    // removes them. A sale by the owner carries an empty seller id.
    auto pedido = _servicios.store.crearOrden(*cliente, _carrito.items(cliente.get()), _metodo, _nota->text().trimmed(),
                                              _cobrada->isChecked(), _envio->monto(),
                                              _vendedor ? _vendedor->id : QString());
    // Set once the order exists and not earlier, so a refusal leaves the button working for
    // another try.
    _hecha = true;
    _carrito.vaciar();
    cerrarConResultado(this, pedido->id);
}

QCoro::Task<> FormularioCarrito::nuevoCliente()
{
    // The form can be destroyed while the client dialog is open. After the await no member may be
    // touched until this pointer has been checked.
    QPointer<FormularioCarrito> yo(this);
    std::optional<Empleado> sesion;
    if (_vendedor)
        sesion = *_vendedor;
    Store* store = &_servicios.store;
    auto nuevo = co_await editarCliente(this, *store, nullptr, sesion);
    if (!yo || !nuevo)
        co_return;
    // The cart gets the client before the list is refilled, because rehacerClientes selects
    // whoever the cart holds; the recalculation then prices the lines for him.
    _carrito.cliente = nuevo;
    rehacerClientes();
    recalcular();
}

QCoro::Task<> abrirCarrito(QWidget* contexto, ServiciosShell servicios)
{
    // A copy: the services are references to the app's own, which outlive the sheet, while the struct
    // handed in belongs to the screen and may be gone when the await returns.
    const ServiciosShell s = servicios;
    std::shared_ptr<Empleado> vendedor = servicios.cuenta.vendedor;
    // The form is made without a parent and handed to the operation. The seller is captured here,
    // so the form keeps him even if the session changes while it is open.
    auto constructor = [servicios, vendedor](Formulario*) -> QWidget* {
        return new FormularioCarrito(servicios, vendedor);
    };
    // The operation's result is just the id, so the order is looked up again; if it has left the
    // Store in the meantime, nothing is reported.
    auto informar = [s](QWidget* donde, const QString& id) {
        if (auto pedido = s.store.pedido(id))
            ventaRegistrada(donde, s, *pedido);
    };
    auto operacion = ejecutarOperacion<QString>(contexto, QStringLiteral("Carrito"), std::move(constructor),
                                                std::move(informar));
    co_await std::move(operacion);
}
