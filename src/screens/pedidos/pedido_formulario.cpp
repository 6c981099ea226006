/*
 * Builds the order form and keeps it in step with its Estado. A handler changes _estado, mostly
 * through the pedido_formulario functions, and then redraws from it, so what is on screen follows
 * the state. rehacerFilas matches rows to lines when a key comes or goes, refrescar rewrites the
 * rows, refrescarGrupo only those that share stock, and each of them ends in refrescarResto for
 * what sits around the rows. Picking a product or making a client waits on a dialog in a
 * coroutine, and a QPointer tells afterwards whether the form is still there. nuevaOrden prepares
 * the first state, builds the form from it and supplies the message for a saved order.
 */
#include "screens/pedidos/pedido_formulario.h"

#include "data/store.h"
#include "screens/clientes_formulario/clientes_formulario.h"
#include "screens/documentos/documentos_compartir.h"
#include "screens/pedidos/pedidos_metricas.h"
#include "vendedor/elegir_presentacion.h"
#include "vendedor/elegir_producto.h"
#include "widgets/campo.h"
#include "widgets/desplegable.h"
#include "widgets/dialogos.h"
#include "widgets/formulario_registro.h"
#include "widgets/interruptor.h"
#include "widgets/monto.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace m = metrica::pedidos;
namespace r = rampa::pedidos;

// ---- The stepper ---------------------------------------------------------------------------------------

CantidadPedido::CantidadPedido(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cantidadPedido"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    auto boton = [this](const char* nombre, const QString& ayuda) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(ayuda);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedSize(int(m::botonPaso), int(m::botonPaso));
        b->setIconSize(QSize(int(m::iconoPaso), int(m::iconoPaso)));
        return b;
    };
    _menos = boton("menos", QStringLiteral("Quitar uno"));
    _mas = boton("mas", QStringLiteral("Agregar uno"));
    _valor = new TEtiqueta(QString(), r::cantidadPaso, &TPalette::texto, this);
    _valor->setObjectName(QStringLiteral("valorCantidad"));
    _valor->setAlineacion(Qt::AlignCenter);
    _valor->setModo(TEtiqueta::Modo::encoger);
    _valor->setFixedWidth(m::anchoCantidad);
    // Fixed both ways (it is one line tall whatever the number), so a step repaints the number without
    // a new layout of the form's rows.
    _valor->setFixedHeight(_valor->sizeHint().height());
    h->addWidget(_menos);
    h->addWidget(_valor);
    h->addWidget(_mas);
    // The stepper asks for a quantity and never changes its own: _cantidad moves only when the
    // form answers through mostrar. A minus at 1 asks for 0, and at 0.5 for -0.5; fijarCantidad
    // takes both as removing the line.
    connect(_menos, &QToolButton::clicked, this, [this] { Q_EMIT cambio(_cantidad - 1); });
    connect(_mas, &QToolButton::clicked, this, [this] {
        // The plus stays enabled at the cap, because a disabled button would give no click to
        // explain the limit with.
        if (alTope()) {
            toast(this, _textoMaximo);
            return;
        }
        Q_EMIT cambio(_cantidad + 1);
    });
    // The icons are made with a palette colour, so a theme change needs them made again.
    connect(&TemaOscuro::i(), &TemaOscuro::paletaCambio, this, &CantidadPedido::pintarIconos);
}

// Shows what the form decided. It emits nothing, so a redraw cannot come back as a new request for
// a quantity.
void CantidadPedido::mostrar(double cantidad, double maximo, const QString& textoMaximo)
{
    _cantidad = cantidad;
    _maximo = maximo;
    _textoMaximo = textoMaximo;
    _valor->setTexto(fmtNum(cantidad));
    // At 1 or less the next minus removes the line, hence the trash can. From 1.5 a minus still
    // leaves 0.5, so the plain minus stays.
    const QString menos = cantidad > 1 ? QStringLiteral("remove") : QStringLiteral("delete_outline");
    const bool tope = pedido_formulario::alTope(cantidad, maximo);
    // A step from 5 to 6 below the cap changes neither the glyph nor the cap state, so only the
    // number is repainted. New icons are made when one of the two flips.
    if (menos != _iconoMenos || tope != _tope || _menos->icon().isNull()) {
        _iconoMenos = menos;
        _tope = tope;
        pintarIconos();
    }
}

void CantidadPedido::pintarIconos()
{
    const TPalette& pal = t(this);
    _menos->setIcon(icono(_iconoMenos, _iconoMenos == u"remove" ? pal.texto : pal.peligro, m::iconoPaso));
    QColor mas = pal.texto;
    // The dimmed plus is a hint only; the clicked handler asks alTope again before it emits.
    if (_tope) {
        mas = pal.textoSuave;
        mas.setAlphaF(m::opacidadTope);
    }
    _mas->setIcon(icono(QStringLiteral("add"), mas, m::iconoPaso));
}

QString CantidadPedido::texto() const { return _valor->texto(); }

bool CantidadPedido::alTope() const { return pedido_formulario::alTope(_cantidad, _maximo); }

// ---- The form ------------------------------------------------------------------------------------------

FormularioPedido::FormularioPedido(ServiciosShell servicios, pedido_formulario::Estado estado, QWidget* parent)
    : QWidget(parent), _s(servicios), _estado(std::move(estado))
{
    // The form owns its copy of the state, and edits reach the Store only in guardar. The widgets
    // take their first values from that copy, and the rows and computed texts are written at the
    // end by rehacerFilas.
    setObjectName(QStringLiteral("formularioPedido"));
    auto* col = columnaFormulario(this);

    // 1–2. The client. Each widget is made on the parent it stays on: moving one later restyles it and
    // everything in it again.
    auto* campoCliente = new CampoEtiquetado(QStringLiteral("Cliente"), this);
    auto* cajaCliente = new QWidget(campoCliente);
    auto* filaCliente = new QHBoxLayout(cajaCliente);
    filaCliente->setContentsMargins(0, 0, 0, 0);
    filaCliente->setSpacing(metrica::entreBotones);
    _cliente = new Desplegable(cajaCliente);
    _cliente->setObjectName(QStringLiteral("cliente"));
    // The list is locked for an existing order: the save of an edit hands the Store no client, so
    // another choice here would not reach the order.
    _cliente->setEnabled(!_estado.editando());
    // QComboBox emits activated only for the user's choice, not for setCurrentIndex, so setting
    // the index from code does not call the handler.
    connect(_cliente, &QComboBox::activated, this, &FormularioPedido::elegirCliente);
    filaCliente->addWidget(_cliente, 1);
    _nuevoCliente = botonContorno(QStringLiteral("Nuevo cliente"), cajaCliente, QStringLiteral("person_add"));
    _nuevoCliente->setObjectName(QStringLiteral("nuevoCliente"));
    connect(_nuevoCliente, &QPushButton::clicked, this, [this] { nuevoCliente(); });
    filaCliente->addWidget(_nuevoCliente);
    campoCliente->ponerCampo(cajaCliente);
    col->addWidget(campoCliente);
    _notaMayorista = new TEtiqueta(QStringLiteral("Cliente mayorista: se usa el precio mayor de cada producto."),
                                   rampa::ayuda, &TPalette::acento, this);
    _notaMayorista->setObjectName(QStringLiteral("notaMayorista"));
    col->addWidget(_notaMayorista);
    llenarClientes();

    // 3–5. The lines.
    col->addWidget(new TEtiqueta(QStringLiteral("Productos"), rampa::encabezadoSeccion, &TPalette::texto, this));
    _vacio = new TCard(nullptr, QMargins(16, 20, 16, 20), this);
    _vacio->setObjectName(QStringLiteral("lineasVacias"));
    _vacio->setColor(&TPalette::fondo);
    _textoVacio = new TEtiqueta(QStringLiteral("Agrega los productos de la orden."), rampa::cuerpo,
                                &TPalette::textoSuave, _vacio);
    _textoVacio->setObjectName(QStringLiteral("textoLineasVacias"));
    _textoVacio->setAlineacion(Qt::AlignCenter);
    _vacio->cuerpo()->addWidget(_textoVacio);
    col->addWidget(_vacio);
    _lineas = new QWidget(this);
    _lineas->setObjectName(QStringLiteral("lineasPedido"));
    _columnaLineas = new QVBoxLayout(_lineas);
    _columnaLineas->setContentsMargins(0, 0, 0, 0);
    _columnaLineas->setSpacing(m::entreLineas);
    col->addWidget(_lineas);
    _agregar = botonTexto(QStringLiteral("Agregar producto"), this, QStringLiteral("add"));
    _agregar->setObjectName(QStringLiteral("agregarProducto"));
    connect(_agregar, &QPushButton::clicked, this, [this] { agregarProducto(); });
    col->addWidget(_agregar, 0, Qt::AlignLeft);

    // 6. Payment and shipping.
    auto* par = new QHBoxLayout;
    par->setSpacing(metrica::entreCampos);
    auto* campoPago = new CampoEtiquetado(QStringLiteral("Forma de pago"), this);
    _pago = new Desplegable(campoPago);
    _pago->setObjectName(QStringLiteral("formaPago"));
    for (const QString& metodo : _estado.pagos)
        _pago->addItem(metodo);
    // The method is in the list in either mode: inicial appends an edited order's method to pagos
    // when the usual ones lack it.
    _pago->setCurrentIndex(int(_estado.pagos.indexOf(_estado.pago)));
    connect(_pago, &QComboBox::activated, this, &FormularioPedido::elegirPago);
    campoPago->ponerCampo(_pago);
    par->addWidget(campoPago, 1);
    auto* campoEnvio = new CampoEtiquetado(QStringLiteral("Envío"), this);
    _envio = new CampoMonto(pedido_formulario::envio(_estado), QStringLiteral("$ "), campoEnvio);
    _envio->setObjectName(QStringLiteral("envio"));
    // Connected only after the field has its first amount: refrescar writes to _total, _error and
    // other widgets that are still null at this point of the constructor. The state keeps the text
    // as typed, and envio() reads the number out of it for each total.
    connect(_envio, &QLineEdit::textChanged, this, [this](const QString& texto) {
        _estado.envioTexto = texto;
        refrescar();
    });
    campoEnvio->ponerCampo(_envio);
    par->addWidget(campoEnvio, 1);
    col->addLayout(par);

    // 7. Paid.
    auto* filaCobrada = new QHBoxLayout;
    filaCobrada->setSpacing(metrica::entreCampos);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(new TEtiqueta(QStringLiteral("Ya está cobrada"), rampa::tituloInterruptor, &TPalette::texto,
                                    this));
    _subCobrada = new TEtiqueta(QString(), rampa::ayuda, &TPalette::textoSuave, this);
    textos->addWidget(_subCobrada);
    filaCobrada->addLayout(textos, 1);
    _cobrada = new TInterruptor(this);
    _cobrada->setObjectName(QStringLiteral("cobrada"));
    _cobrada->setChecked(_estado.pagada);
    // refrescarResto sets the switch from the state, which can fire toggled again. The comparison
    // ends that round trip; without it a payment change that flips the switch would start a second
    // refresh inside the first.
    connect(_cobrada, &TInterruptor::toggled, this, [this](bool activo) {
        if (activo == _estado.pagada)
            return;
        _estado.pagada = activo;
        refrescar();
    });
    filaCobrada->addWidget(_cobrada, 0, Qt::AlignVCenter);
    col->addLayout(filaCobrada);

    // 8. The note.
    auto* campoNota = new CampoEtiquetado(QStringLiteral("Nota (opcional)"), this);
    _nota = lineaDeCampo(QStringLiteral("nota"), _estado.nota, campoNota);
    // No other text depends on the note, so typing in it needs no refresh.
    connect(_nota, &QLineEdit::textChanged, this, [this](const QString& texto) { _estado.nota = texto; });
    campoNota->ponerCampo(_nota);
    col->addWidget(campoNota);

    // 9. The total.
    auto* cajaTotal = new TCard(nullptr, m::rellenoCaja, this);
    cajaTotal->setObjectName(QStringLiteral("cajaTotal"));
    cajaTotal->setColor(&TPalette::fondo);
    auto* filaTotal = new QHBoxLayout;
    filaTotal->addWidget(new TEtiqueta(QStringLiteral("Total"), r::totalCaja, &TPalette::texto, cajaTotal), 1,
                         Qt::AlignTop);
    auto* colTotal = new QVBoxLayout;
    colTotal->setSpacing(2);
    _total = new TEtiqueta(QString(), rampa::totalVenta, &TPalette::texto, cajaTotal);
    _total->setObjectName(QStringLiteral("totalPedido"));
    _total->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
    colTotal->addWidget(_total, 0, Qt::AlignRight);
    _bolivares = new Bolivares(_s.tasa, 0, std::nullopt, 12, Qt::AlignRight, cajaTotal);
    colTotal->addWidget(_bolivares, 0, Qt::AlignRight);
    filaTotal->addLayout(colTotal);
    cajaTotal->cuerpo()->addLayout(filaTotal);
    col->addWidget(cajaTotal);

    // 10. The error.
    _error = lineaDeError(col, QStringLiteral("errorPedido"), rampa::errorCampo, this);

    // 11. The buttons.
    auto* acciones = new FormActions(
        _estado.editando() ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear orden"), [this] { guardar(); },
        this);
    // Stored as a plain QWidget; botonGuardar casts it back.
    _acciones = acciones;
    col->addWidget(acciones);

    // Has to come last: through refrescar it writes to the widgets made above.
    rehacerFilas();
}

// The static_cast is unchecked and holds because the constructor puts a FormActions, and nothing
// else, in _acciones.
QPushButton* FormularioPedido::botonGuardar() const { return static_cast<FormActions*>(_acciones)->botonAccion(); }

// Refills the list from the Store and finds the state's client again by id, since a new client can
// shift the positions.
void FormularioPedido::llenarClientes()
{
    const QSignalBlocker bloqueo(_cliente);
    _cliente->clear();
    // Stays -1, which leaves the list with no selection, when no client is chosen or the chosen
    // one is not in the Store. inicial can bring in such a client as a copy of its own.
    int actual = -1;
    for (const auto& c : _s.store.clientes) {
        if (_estado.cliente && c->id == _estado.cliente->id)
            actual = _cliente->count();
        // The id goes along as item data and elegirCliente looks the client up by it, so neither
        // equal names nor the suffix can lead to the wrong one.
        _cliente->addItem(c->mayorista ? c->nombre + QStringLiteral(" · mayorista") : c->nombre, c->id);
    }
    _cliente->setCurrentIndex(actual);
}

// Makes the widgets of one row without any text. The caller has to put the row in the layout and
// in _filas, and a refresh then fills it. The widgets belong to _lineas through Qt's parent chain;
// a Fila holds plain pointers, so copying or dropping one frees nothing.
FormularioPedido::Fila FormularioPedido::nuevaFila(const QString& clave)
{
    Fila f;
    f.clave = clave;
    f.widget = new QWidget(_lineas);
    f.widget->setObjectName(QStringLiteral("lineaPedido"));
    auto* h = new QHBoxLayout(f.widget);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(m::iconoTexto);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(1);
    f.nombre = new TEtiqueta(QString(), r::nombreLineaForm, &TPalette::texto, f.widget);
    f.nombre->setModo(TEtiqueta::Modo::elidir);
    textos->addWidget(f.nombre);
    f.etiqueta = new TEtiqueta(QString(), r::etiquetaLinea, &TPalette::acento, f.widget);
    f.etiqueta->setModo(TEtiqueta::Modo::elidir);
    textos->addWidget(f.etiqueta);
    f.detalle = new TEtiqueta(QString(), r::detalleLinea, &TPalette::textoSuave, f.widget);
    f.detalle->setModo(TEtiqueta::Modo::elidir);
    textos->addWidget(f.detalle);
    h->addLayout(textos, 1);
    f.cantidad = new CantidadPedido(f.widget);
    // The handler keeps the key and not the row's index: when a row above goes away the index
    // shifts, while the key still names the same line.
    connect(f.cantidad, &CantidadPedido::cambio, this, [this, clave](double q) { fijarCantidad(clave, q); });
    h->addWidget(f.cantidad);
    f.importe = new TEtiqueta(QString(), r::cantidad, &TPalette::texto, f.widget);
    f.importe->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
    f.importe->setModo(TEtiqueta::Modo::encoger);
    f.importe->setFixedWidth(m::anchoMonto);
    // One line tall whatever the amount: with its width fixed too, a new amount repaints the label
    // without asking the rows above it for a new layout.
    f.importe->setFixedHeight(f.importe->sizeHint().height());
    h->addWidget(f.importe);
    return f;
}

void FormularioPedido::rehacerFilas()
{
    // Only the rows whose line came or went are made or dropped: the minus on a quantity of 1 in a form
    // of a hundred lines leaves the other ninety-nine rows' widgets as they are. The lines keep their
    // order and a new key goes at the end, so the rows that stay are already in line order.
    QSet<QString> claves;
    claves.reserve(qsizetype(_estado.lineas.size()));
    for (const auto& [clave, cantidad] : _estado.lineas) {
        Q_UNUSED(cantidad);
        claves.insert(clave);
    }
    std::vector<Fila> quedan;
    quedan.reserve(_estado.lineas.size());
    for (Fila& f : _filas) {
        if (claves.contains(f.clave)) {
            quedan.push_back(f);
            continue;
        }
        // Later: the row's own minus button is still inside its clicked signal.
        f.widget->hide();
        // Hidden first, the row leaves the screen at once, while the widget lives on until control
        // is back in the event loop.
        f.widget->deleteLater();
    }
    _filas = std::move(quedan);
    // Walks lines and rows side by side, with i as the place of the next row. With rows A, C and
    // lines A, C, D, the first two match and move i to 2; D finds no row there and gets one made
    // at 2.
    std::size_t i = 0;
    for (const auto& [clave, cantidad] : _estado.lineas) {
        Q_UNUSED(cantidad);
        if (i < _filas.size() && _filas[i].clave == clave) {
            ++i;
            continue;
        }
        Fila f = nuevaFila(clave);
        _columnaLineas->insertWidget(int(i), f.widget);
        _filas.insert(_filas.begin() + std::ptrdiff_t(i), f);
        ++i;
    }
    // Needed for the new rows, which have no text yet, and for the old ones too: a line that came
    // or went changes the room left to the others of its product and size.
    refrescar();
}

void FormularioPedido::mostrarFila(Fila& f, const pedido_formulario::FilaLinea& d)
{
    f.nombre->setTexto(d.nombre);
    f.etiqueta->setTexto(d.etiqueta);
    f.etiqueta->setVisible(!d.etiqueta.isEmpty());
    f.detalle->setTexto(d.detalle);
    // f.excede remembers which colour the detail has now, so the label is restyled only when the
    // line crosses its limit. It starts false to match the soft colour given in nuevaFila, and f
    // must refer to the entry in _filas or the memory is lost.
    if (d.excede != f.excede) {
        f.excede = d.excede;
        f.detalle->setColor(d.excede ? &TPalette::peligro : &TPalette::textoSuave);
    }
    f.cantidad->mostrar(d.cantidad, d.maximo, d.textoMaximo);
    f.importe->setTexto(d.importe);
}

// Rewrites the rows by position, which relies on _filas having the order of _estado.lineas. A
// change in the set of keys therefore has to go through rehacerFilas first.
void FormularioPedido::refrescar()
{
    const std::vector<pedido_formulario::FilaLinea> filas = pedido_formulario::filas(_s.store, _estado);
    for (std::size_t i = 0; i < filas.size() && i < _filas.size(); ++i)
        mostrarFila(_filas[i], filas[i]);
    // Recorded here and not in refrescarGrupo, because only a full pass brings every row up to the
    // Store's present stock and prices.
    _generacion = _s.store.generacion();
    refrescarResto();
}

// The index that comes with each result is the line's place in the state, and so its place in
// _filas.
void FormularioPedido::refrescarGrupo(const QString& clave)
{
    for (const auto& [i, d] : pedido_formulario::filasDelGrupo(_s.store, _estado, clave))
        if (i < _filas.size())
            mostrarFila(_filas[i], d);
    refrescarResto();
}

// Redraws what depends on the state outside the rows. It runs after any change, since even a
// single quantity moves the total.
void FormularioPedido::refrescarResto()
{
    const bool elegibles = pedido_formulario::hayElegibles(_s.store, _estado);
    _vacio->setVisible(_estado.lineas.empty());
    // Without anything to pick, "Agregar producto" is not there: the card says what is missing instead.
    _textoVacio->setTexto(pedido_formulario::textoSinLineas(_s.store, elegibles));
    _lineas->setVisible(!_estado.lineas.empty());
    _agregar->setVisible(elegibles);
    _notaMayorista->setVisible(_estado.cliente && _estado.cliente->mayorista);
    // Not with the signals blocked: the switch moves its thumb on its own toggled signal.
    _cobrada->setChecked(_estado.pagada);
    {
        // The payment can change without this list being touched: choosing a wholesale client sets
        // it to credit. The index is therefore taken from the state each time.
        const QSignalBlocker b(_pago);
        _pago->setCurrentIndex(int(_estado.pagos.indexOf(_estado.pago)));
    }
    _subCobrada->setTexto(_estado.pagada ? QStringLiteral("El cliente ya pagó")
                                         : QStringLiteral("Queda en \"por cobrar\""));
    // The dollar total adds lines rounded to cents, as the rows show them; the bolívares get the
    // unrounded sum.
    const double total = pedido_formulario::total(_s.store, _estado);
    _total->setTexto(fmtMoney(total));
    _bolivares->setAmountUsd(pedido_formulario::totalSinRedondear(_s.store, _estado));
    _error->setTexto(_estado.error.value_or(QString()));
    _error->setVisible(_estado.error.has_value());
}

QList<CantidadPedido*> FormularioPedido::cantidades() const
{
    QList<CantidadPedido*> r;
    for (const Fila& f : _filas)
        r << f.cantidad;
    return r;
}

// Reads the labels and not the state, so it gives what was last written on screen. An empty label
// still keeps its place between the bars.
QStringList FormularioPedido::filas() const
{
    QStringList r;
    for (const Fila& f : _filas)
        r << QStringList{f.nombre->texto(), f.etiqueta->texto(), f.detalle->texto(), f.cantidad->texto(),
                         f.importe->texto()}
                 .join(QStringLiteral(" | "));
    return r;
}

QString FormularioPedido::textoTotal() const { return _total->texto(); }
// isHidden answers for the label's own flag. isVisible would also be false while a parent is not
// shown yet, and an error that is set would then read as none. The checks below use isHidden for
// the same reason.
QString FormularioPedido::textoError() const { return _error->isHidden() ? QString() : _error->texto(); }
bool FormularioPedido::muestraNotaMayorista() const { return !_notaMayorista->isHidden(); }
bool FormularioPedido::muestraVacio() const { return !_vacio->isHidden(); }
QString FormularioPedido::subtituloCobrada() const { return _subCobrada->texto(); }

// Also callable directly, with an index that did not come from the list, hence the range check and
// the setCurrentIndex.
void FormularioPedido::elegirCliente(int indice)
{
    if (_estado.editando() || indice < 0 || indice >= _cliente->count())
        return;
    _cliente->setCurrentIndex(indice);
    // The client is read from the Store by id at this moment. A wholesale one also changes payment
    // and paid state, and lines without a saved price take the new client's price, so everything
    // is redrawn.
    pedido_formulario::elegirCliente(_estado, _s.store.cliente(_cliente->itemData(indice).toString()));
    refrescar();
}

// The index is good for _estado.pagos too, because the list was filled from it in the same order.
// A -1 is ignored.
void FormularioPedido::elegirPago(int indice)
{
    if (indice < 0 || indice >= _estado.pagos.size())
        return;
    pedido_formulario::elegirPago(_estado, _estado.pagos[indice]);
    refrescar();
}

void FormularioPedido::fijarCantidad(const QString& clave, double cantidad)
{
    // A change in the number of lines tells that the key went, or that a new one came. A minus at
    // 1 arrives as 0, the line is dropped, the size differs and the rows are matched again; from 3
    // to 2 the size holds and the cheaper refresh is enough.
    const std::size_t antes = _estado.lineas.size();
    pedido_formulario::fijarCantidad(_estado, clave, cantidad);
    if (_estado.lineas.size() != antes)
        rehacerFilas();
    else if (_s.store.generacion() == _generacion)
        // Nothing in the Store moved since the rows were last written: a new quantity changes only the
        // limits of the lines of the same product and size, not every line's.
        refrescarGrupo(clave);
    else
        refrescar();
}

QCoro::Task<> FormularioPedido::agregarProducto()
{
    Lista<Producto> lista = pedido_formulario::elegibles(_s.store, _estado);
    // With nothing to offer, the picker is not opened.
    if (lista.empty())
        co_return;
    // The form can be destroyed while the picker is open. The QPointer turns null then, and it has
    // to be tested before any member is used after the wait.
    QPointer<FormularioPedido> yo(this);
    OpcionesElegirProducto opciones{.cliente = _estado.cliente, .store = _s.store, .tasa = _s.tasa};
    const auto eleccion = co_await elegirProducto(this, std::move(lista), opciones);
    if (!eleccion || !eleccion->producto || !yo)
        co_return;
    co_await yo->agregar(eleccion->producto, eleccion->bulto);
}

QCoro::Task<> FormularioPedido::agregar(std::shared_ptr<Producto> producto, bool bulto)
{
    if (!producto)
        co_return;
    // An error is already in the state and only needs showing. A simple product has its line by
    // now. The third outcome has changed nothing yet and goes on to the dialog that asks for
    // presentation and quantity.
    switch (pedido_formulario::agregar(_s.store, _estado, *producto)) {
    case pedido_formulario::Agregado::error:
        refrescar();
        co_return;
    case pedido_formulario::Agregado::agregado:
        rehacerFilas();
        co_return;
    case pedido_formulario::Agregado::presentacion:
        break;
    }
    QPointer<FormularioPedido> yo(this);
    Store& store = _s.store;
    // The dialog's callback works on this copy, so it touches neither the form nor _estado and
    // still works if the form goes first. The product is kept alive by its shared pointer, while
    // the Store is held by reference and has to outlive the dialog.
    const pedido_formulario::Estado foto = _estado;
    Reservado reservado = [&store, foto, producto](const QString& talla) {
        return pedido_formulario::reservaParaElegir(store, foto, *producto, talla);
    };
    const auto elegida = co_await elegirPresentacion(this, _s.tasa, producto, _estado.cliente, std::move(reservado),
                                                     bulto);
    if (!elegida || !yo)
        co_return;
    // Added to the live state and not to the copy, so what changed during the wait is kept. The
    // result may be a new line or a larger quantity on an old one; rehacerFilas covers both.
    pedido_formulario::sumarPresentacion(yo->_estado, elegida->presentacion, elegida->cantidad);
    yo->rehacerFilas();
}

QCoro::Task<> FormularioPedido::nuevoCliente()
{
    QPointer<FormularioPedido> yo(this);
    const auto cliente = co_await editarCliente(this, _s.store, nullptr, std::nullopt);
    if (!cliente || !yo)
        co_return;
    // clienteNuevo changes the client alone, while elegirCliente may also move payment and paid
    // state. The list is refilled before the refresh because it does not hold the new client yet.
    pedido_formulario::clienteNuevo(yo->_estado, cliente);
    yo->llenarClientes();
    yo->refrescar();
}

// Takes note and shipping once more from their fields, so that what is saved is what they show.
void FormularioPedido::guardar()
{
    _estado.nota = _nota->text();
    _estado.envioTexto = _envio->text();
    const pedido_formulario::Guardado g = pedido_formulario::guardar(_s.store, _estado);
    // The reason is already in _estado.error, so a redraw is enough to show it, and the form stays
    // open with the input intact.
    if (!g.ok) {
        refrescar();
        return;
    }
    // g.pedido may be used only after the check of ok: a failed save returns an empty result.
    cerrarConResultado(this, g.pedido->id);
}

QCoro::Task<> nuevaOrden(QWidget* contexto, ServiciosShell servicios, std::optional<Cliente> cliente,
                         std::optional<Pedido> editar)
{
    // Kept in the task's own frame: the caller's services may not outlive the form.
    ServiciosShell s = servicios;
    // Pointers into this task's own parameters are enough here, as inicial copies what it needs
    // before it returns.
    pedido_formulario::Estado estado = pedido_formulario::inicial(s.store, cliente ? &*cliente : nullptr,
                                                                  editar ? &*editar : nullptr);
    // These three are read before the state is moved into the lambda below; afterwards estado
    // holds nothing dependable.
    const bool editando = estado.editando();
    const QString titulo = pedido_formulario::titulo(estado);
    const std::int64_t numero = estado.numero;
    // The lambda is not mutable, so its state is const and each form it builds gets a copy of the
    // same starting point.
    auto constructor = [s, estado = std::move(estado)](Formulario* f) -> QWidget* {
        return new FormularioPedido(s, estado, f->padreCuerpo());
    };
    // An edit is reported by the number known from the start. A new order is looked up by the id
    // the form closed with, and if the Store does not have it nothing is shown.
    auto informar = [s, editando, numero](QWidget* donde, const QString& id) {
        if (editando) {
            toast(donde, QStringLiteral("Orden #") + QString::number(numero) + QStringLiteral(" actualizada"));
            return;
        }
        if (const auto p = s.store.pedido(id))
            ventaRegistrada(donde, s, *p);
    };
    auto operacion = ejecutarOperacion<QString>(contexto, titulo, std::move(constructor), std::move(informar));
    co_await std::move(operacion);
}
