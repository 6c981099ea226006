/*
 * Runs the new-order form, from the dialog that opens it to the order it leaves in the Store. The
 * order in progress lives in `_estado`, and the widgets mirror it: an action changes `_estado`
 * first, then calls rehacerLineas() if lines were added, removed or replaced, or refrescar() if
 * just a quantity or the date changed. The rules for suggesting, adding and creating come from the
 * compras functions. Choosing a date, a product or a size suspends a coroutine, and the form may
 * be destroyed meanwhile, so each one checks a QPointer before touching `_estado` again.
 */
#include "screens/compras/compras_formulario.h"
#include "widgets/desplegable.h"
#include "widgets/numero.h"

#include "data/formato.h"
#include "data/store.h"
#include "screens/compras/compras_metricas.h"
#include "screens/productos/producto_editor.h"
#include "screens/proveedores/proveedores_logica.h"
#include "vendedor/elegir_presentacion.h"
#include "vendedor/elegir_producto.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/elegir_fecha.h"
#include "widgets/formulario_registro.h"
#include "widgets/ui.h"
#include "widgets/ui_rejilla.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace m = metrica::compras;
namespace r = rampa::compras;

namespace {

// A read-only field that opens something when tapped (or on Enter / Space while focused).
class CampoToque : public QLineEdit {
public:
    CampoToque(std::function<void()> alTocar, QWidget* parent) : QLineEdit(parent), _alTocar(std::move(alTocar))
    {
        setReadOnly(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QLineEdit::mouseReleaseEvent(e);
        // Acts on release and with the pointer still over the field, as a button does, so dragging
        // away cancels. The callback runs after the line edit has finished with the event, since
        // it may open a dialog.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _alTocar)
            _alTocar();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // Returning here leaves the event accepted, so Enter does not travel on to the parent
        // widgets as a key of theirs.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && _alTocar) {
            _alTocar();
            return;
        }
        QLineEdit::keyPressEvent(e);
    }

private:
    std::function<void()> _alTocar;
};

// An icon that follows the theme's blend, as the stock buttons' icons do.
void iconoConTema(QObject* dueno, std::function<void(const QIcon&)> poner, const QString& nombre, TRol color, double px)
{
    // The captures are copies because the lambda lives on in the connection, long after this call
    // returns. `color` is a pointer to a palette member, so each run reads the colour the palette
    // has at that moment.
    auto pintar = [poner, nombre, color, px] { poner(icono(nombre, TemaOscuro::i().paleta().*color, px)); };
    // The signal comes only with a later change, so the first icon is set directly.
    pintar();
    QObject::connect(&TemaOscuro::i(), &TemaOscuro::paletaCambio, dueno, pintar);
}

} // namespace

// ---- The order form ------------------------------------------------------------------------------------

FormularioCompra::FormularioCompra(Store& store, Tasa& tasa, NegocioImagenes negocio, compras::Formulario estado,
                                   QWidget* parent)
    : QWidget(parent), _store(store), _tasa(tasa), _negocio(std::move(negocio)), _estado(std::move(estado))
{
    setObjectName(QStringLiteral("formularioCompra"));
    auto* col = columnaFormulario(this);

    _proveedor = new Desplegable(this);
    _proveedor->setObjectName(QStringLiteral("proveedor"));
    // For a QComboBox, -1 means no choice, and it stays so if the preset supplier is not among the
    // active ones.
    int actual = -1;
    for (const auto& p : proveedores::proveedoresActivos(_store)) {
        // The count before adding is the index the new entry is about to get: with two entries
        // present, the third goes to index 2.
        if (p->id == _estado.prov)
            actual = _proveedor->count();
        _proveedor->addItem(p->nombre, p->id);
    }
    // An inactive preset supplier is not offered: the drop-down shows no choice and the order still
    // goes to it until another one is chosen.
    _proveedor->setCurrentIndex(actual);
    // `activated` is emitted for a user's choice and not for setCurrentIndex(). Setting the first
    // choice above therefore leaves prefilled lines alone, and elegirProveedor() can set the index
    // without calling itself.
    connect(_proveedor, &QComboBox::activated, this, &FormularioCompra::elegirProveedor);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Proveedor"), _proveedor, this));

    // The task returned by elegirFechaFactura() is dropped here, as are those of the buttons
    // below. A QCoro task starts at once and runs on without being awaited.
    _fecha = new CampoToque([this] { elegirFechaFactura(); }, this);
    _fecha->setObjectName(QStringLiteral("fechaFactura"));
    auto* calendario = _fecha->addAction(QIcon(), QLineEdit::TrailingPosition);
    iconoConTema(
        calendario, [calendario](const QIcon& i) { calendario->setIcon(i); }, QStringLiteral("calendar_today"),
        &TPalette::textoSuave, metrica::iconoBuscador);
    connect(calendario, &QAction::triggered, this, [this] { elegirFechaFactura(); });
    col->addWidget(new CampoEtiquetado(QStringLiteral("Fecha de la factura"), _fecha, this));

    // In an ordinary order `_pista` stays null, which muestraPista() allows for.
    if (_estado.sugerida) {
        _pista = new TEtiqueta(QStringLiteral("Incluye lo que está bajo el mínimo, para llegar a 3× el mínimo."),
                               r::pista, &TPalette::textoSuave, this);
        _pista->setObjectName(QStringLiteral("pistaSugerida"));
        _pista->setModo(TEtiqueta::Modo::ajustar);
        col->addWidget(_pista);
    }

    // This card and the `_lineas` container both exist from the start; refrescar() shows one and
    // hides the other as the order gains or loses lines.
    _vacio = new TCard(nullptr, m::rellenoVacio, this);
    _vacio->setObjectName(QStringLiteral("lineasVacias"));
    _vacio->setColor(&TPalette::fondo);
    auto* textoVacio = new TEtiqueta(QStringLiteral("Agrega productos a la orden."), rampa::cuerpo,
                                     &TPalette::textoSuave, _vacio);
    textoVacio->setAlineacion(Qt::AlignCenter);
    _vacio->cuerpo()->addWidget(textoVacio);
    col->addWidget(_vacio);

    _lineas = new QWidget(this);
    _lineas->setObjectName(QStringLiteral("lineasOrden"));
    _columnaLineas = new QVBoxLayout(_lineas);
    _columnaLineas->setContentsMargins(0, 0, 0, 0);
    _columnaLineas->setSpacing(m::entreLineas);
    col->addWidget(_lineas);

    auto* botones = new QHBoxLayout;
    botones->setSpacing(metrica::entreBotones);
    _agregar = botonContorno(QStringLiteral("Agregar producto"), this, QStringLiteral("add"));
    _agregar->setObjectName(QStringLiteral("agregarProducto"));
    connect(_agregar, &QPushButton::clicked, this, [this] { agregarProducto(); });
    botones->addWidget(_agregar);
    _nuevo = botonTexto(QStringLiteral("Producto nuevo"), this, QStringLiteral("add_box"));
    _nuevo->setObjectName(QStringLiteral("productoNuevo"));
    connect(_nuevo, &QPushButton::clicked, this, [this] { productoNuevo(); });
    botones->addWidget(_nuevo);
    botones->addStretch(1);
    col->addLayout(botones);

    col->addWidget(new TDivider(this));
    auto* filaTotal = new QHBoxLayout;
    filaTotal->setContentsMargins(0, m::sobreTotal, 0, 0);
    filaTotal->addWidget(new TEtiqueta(QStringLiteral("Total"), r::etiquetaTotal, &TPalette::texto, this));
    filaTotal->addStretch(1);
    _total = new TEtiqueta(QString(), r::total, &TPalette::texto, this);
    _total->setObjectName(QStringLiteral("totalOrden"));
    filaTotal->addWidget(_total);
    col->addLayout(filaTotal);

    col->addWidget(new FormActions(
        QStringLiteral("Crear orden"), [this] { crearOrden(); }, this));

    // Has to come last, because it ends in refrescar(), which writes to the date, the total, the
    // empty card and the add button.
    rehacerLineas();
}

LineaCompra::LineaCompra(FormularioCompra* formulario, std::size_t indice, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lineaCompra"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(m::entreColumnas);
    _nombre = new TEtiqueta(QString(), r::nombreLinea, &TPalette::texto, this);
    _nombre->setModo(TEtiqueta::Modo::elidir);
    h->addWidget(_nombre, 1);
    _cantidad = new QLineEdit(this);
    _cantidad->setObjectName(QStringLiteral("cantidad"));
    _cantidad->setFixedWidth(m::anchoCantidad);
    _cantidad->setAlignment(Qt::AlignCenter);
    campoNumerico(_cantidad);
    // A row stands for the same place in the order for as long as it lives: the rows are filled in order.
    connect(_cantidad, &QLineEdit::textChanged, formulario,
            [formulario, indice](const QString& texto) { formulario->cambiarCantidad(indice, texto); });
    h->addWidget(_cantidad);
    _importe = new TEtiqueta(QString(), r::importeLinea, &TPalette::texto, this);
    _importe->setFixedWidth(m::anchoImporte);
    _importe->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
    _importe->setModo(TEtiqueta::Modo::encoger);
    h->addWidget(_importe);
    auto* quitar = new QToolButton(this);
    quitar->setObjectName(QStringLiteral("quitarLinea"));
    quitar->setCursor(Qt::PointingHandCursor);
    quitar->setToolTip(QStringLiteral("Quitar"));
    quitar->setIconSize(QSize(int(m::iconoQuitar), int(m::iconoQuitar)));
    iconoConTema(
        quitar, [quitar](const QIcon& ic) { quitar->setIcon(ic); }, QStringLiteral("close"), &TPalette::textoSuave,
        m::iconoQuitar);
    // The index is fixed when the row is built, as for the quantity. After a removal the row stays
    // in its place and is refilled with whichever line moved into it.
    connect(quitar, &QToolButton::clicked, formulario, [formulario, indice] { formulario->quitarLinea(int(indice)); });
    h->addWidget(quitar);
}

void LineaCompra::mostrar(const Datos& datos)
{
    _nombre->setTexto(datos.nombre);
    // The line's own typing already reached the order; only a quantity the form set is written back.
    if (_cantidad->text() != datos.cantidad) {
        // Without the blocker, setText() would emit textChanged and call cambiarCantidad(), which
        // refreshes the whole form while the rows are still being filled.
        const QSignalBlocker callar(_cantidad);
        _cantidad->setText(datos.cantidad);
        olvidarRechazo(_cantidad);
    }
}

void LineaCompra::ponerImporte(const QString& texto) { _importe->setTexto(texto); }
QString LineaCompra::importe() const { return _importe->texto(); }

// Needed after any change in the number, order or identity of the lines. The rows receive names
// and quantities by position; the amounts are not part of Datos and are written by refrescar(), so
// that call must follow once the rows exist.
void FormularioCompra::rehacerLineas()
{
    std::vector<LineaCompra::Datos> datos;
    datos.reserve(_estado.lineas.size());
    for (const ItemCompra& l : _estado.lineas)
        datos.push_back({compras::nombreLinea(_store, l), compras::textoCantidad(l.cantidad)});
    // A new row takes as its index the number of rows already there: with two rows present it gets
    // 2, the third line. This depends on each row being added to `_filasLineas` before the next
    // one is requested.
    llenarColumna(_columnaLineas, _filasLineas, datos,
                  [this] { return new LineaCompra(this, _filasLineas.size(), _lineas); });
    refrescar();
}

void FormularioCompra::cambiarCantidad(std::size_t indice, const QString& texto)
{
    // A signal from a row beyond the end of the order has no line to change and is ignored.
    if (indice >= _estado.lineas.size())
        return;
    // Text that gives no number counts as 0: the amounts drop, but the line stays in the order
    // while the user goes on typing. Calling just refrescar() next is deliberate in effect, since
    // rehacerLineas() could rewrite the field under the cursor.
    _estado.lineas[indice].cantidad = compras::leerCantidad(texto);
    refrescar();
}

// Writes what is derived from `_estado` and leaves the names and quantity fields alone, which is
// why it can run on each keystroke.
void FormularioCompra::refrescar()
{
    _fecha->setText(fmtFecha(_estado.fecha));
    // Bounded by both lists, as there may be more rows than lines.
    for (std::size_t i = 0; i < _filasLineas.size() && i < _estado.lineas.size(); ++i) {
        const ItemCompra& l = _estado.lineas[i];
        // Rounded to cents per line, as totalLineas() does, so the rows add up to the total shown:
        // 3 × 0.333 is 0.999 and appears as 1.00 in both.
        _filasLineas[i]->ponerImporte(fmtMoney(alCentavo(l.cantidad * l.costo)));
    }
    _total->setTexto(fmtMoney(compras::totalLineas(_estado.lineas)));
    _vacio->setVisible(_estado.lineas.empty());
    _lineas->setVisible(!_estado.lineas.empty());
    // The button goes away when there is nothing left to add, that is, when each product is
    // already in the order and none of them has sizes.
    _agregar->setVisible(!compras::agregables(_store, _estado).empty());
}

QStringList FormularioCompra::filas() const
{
    QStringList r;
    for (std::size_t i = 0; i < _filasLineas.size(); ++i)
        r << compras::nombreLinea(_store, _estado.lineas[i]) + QStringLiteral(" | ")
                 + _filasLineas[i]->cantidad()->text() + QStringLiteral(" | ") + _filasLineas[i]->importe();
    return r;
}

QList<QLineEdit*> FormularioCompra::camposCantidad() const
{
    QList<QLineEdit*> campos;
    for (LineaCompra* fila : _filasLineas)
        campos << fila->cantidad();
    return campos;
}

QString FormularioCompra::textoTotal() const { return _total->texto(); }
// isHidden() reports whether the card itself was hidden, so the answer also holds before the form
// is on screen, when isVisible() would be false.
bool FormularioCompra::muestraVacio() const { return !_vacio->isHidden(); }
bool FormularioCompra::muestraPista() const { return _pista && !_pista->isHidden(); }

void FormularioCompra::elegirProveedor(int indice)
{
    if (indice < 0 || indice >= _proveedor->count())
        return;
    // After a user's choice this index is already current; the call matters when the method is
    // used directly from code.
    _proveedor->setCurrentIndex(indice);
    // Lines do not survive a change of supplier: they are suggested anew or cleared, depending on
    // the kind of form, so the rows have to be rebuilt afterwards.
    compras::cambiarProveedor(_store, _estado, _proveedor->itemData(indice).toString());
    rehacerLineas();
}

QCoro::Task<> FormularioCompra::elegirFechaFactura()
{
    QPointer<FormularioCompra> yo(this);
    const FechaHora ahora = FechaHora::ahora();
    const auto dia = co_await elegirFecha(this, _estado.fecha.aLocal().fecha(), compras::primerDiaFactura(),
                                          compras::ultimoDiaFactura(ahora));
    // No date means nothing was chosen, and a null `yo` means the form was destroyed while the
    // picker was open. Either way `_estado` must not be touched.
    if (!dia || !yo)
        co_return;
    _estado.fecha = compras::conDia(_estado.fecha, *dia);
    refrescar();
}

QCoro::Task<> FormularioCompra::agregarProducto()
{
    // Computed again here because the button's visibility is no guarantee for a direct call. The
    // list stays in the coroutine's frame while the chooser is open.
    const Lista<Producto> lista = compras::agregables(_store, _estado);
    if (lista.empty())
        co_return;
    QPointer<FormularioCompra> yo(this);
    const OpcionesElegirProducto opciones{.cliente = nullptr, .paraCompra = true, .store = _store, .tasa = _tasa};
    const auto eleccion = co_await elegirProducto(this, lista, opciones);
    if (!eleccion || !eleccion->producto || !yo)
        co_return;
    co_await agregar(eleccion->producto);
}

QCoro::Task<> FormularioCompra::productoNuevo()
{
    QPointer<FormularioCompra> yo(this);
    // The null product asks the editor for a new one, and the order's supplier is passed along
    // with it. The result goes through agregar(), so a new product with sizes also asks which size
    // to order.
    auto formulario = editarProducto(this, _store, _tasa, _negocio, nullptr, _estado.prov);
    const auto producto = co_await std::move(formulario);
    if (!producto || !yo)
        co_return;
    co_await agregar(producto);
}

// The product is taken by value, so the coroutine holds its own share of it while the size chooser
// is open. Without sizes the line is added straight away; with sizes nothing changes until one is
// chosen.
QCoro::Task<> FormularioCompra::agregar(std::shared_ptr<Producto> producto)
{
    if (!producto)
        co_return;
    if (!producto->tieneTallas()) {
        _estado.lineas.push_back(compras::lineaPara(*producto));
        rehacerLineas();
        co_return;
    }
    QPointer<FormularioCompra> yo(this);
    const auto talla = co_await elegirTalla(this, producto);
    if (!talla || !yo)
        co_return;
    _estado.lineas.push_back(compras::lineaPara(*producto, *talla));
    rehacerLineas();
}

void FormularioCompra::quitarLinea(int indice)
{
    if (indice < 0 || std::size_t(indice) >= _estado.lineas.size())
        return;
    // Later lines move up one place while the rows keep their indexes. With A, B and C, removing
    // index 1 makes row 1 show C. Deleting the row widget instead would leave C's row writing to
    // index 2, which no longer exists.
    _estado.lineas.erase(_estado.lineas.begin() + indice);
    rehacerLineas();
}

void FormularioCompra::crearOrden()
{
    // Must come before creating: a quantity that cannot be read is already 0 in `_estado`, and
    // crear() would leave its line out without a word.
    if (!camposNumericosLegibles(this))
        return;
    // crear() returns null for an order without lines, and then the form stays open. Otherwise it
    // closes with the new order's id, matching the QString result that nuevaOrdenDeCompra() waits
    // for.
    if (const auto c = compras::crear(_store, _estado))
        cerrarConResultado(this, c->id);
}

QCoro::Task<> nuevaOrdenDeCompra(QWidget* contexto, Store& store, Tasa& tasa, NegocioImagenes negocio, bool sugerida)
{
    // The starting state is worked out before the dialog opens and travels inside the lambda.
    // `store` and `tasa` are captured by reference and must outlive the dialog. The id it returns
    // is not used here.
    auto estado = compras::formularioInicial(store, sugerida, FechaHora::ahora());
    auto constructor = [&store, &tasa, negocio, estado = std::move(estado)](Formulario*) -> QWidget* {
        return new FormularioCompra(store, tasa, negocio, estado);
    };
    auto operacion = ejecutarOperacion<QString>(contexto, compras::tituloFormulario(sugerida), std::move(constructor));
    co_await std::move(operacion);
}
