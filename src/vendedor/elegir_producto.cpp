/*
 * Shows the offered products as a list narrowed by search text and category, and hands back the
 * one chosen. Typing and chips change the filter that sits between the model and the list, and
 * each change is followed by actualizarVacio so that the empty message fits the rows. A choice
 * travels the other way: the list's index is mapped to the model's row, emitted as elegido, and
 * closes the form with that value, which elegirProducto returns to its caller.
 */
#include "vendedor/elegir_producto.h"

#include "data/store.h"
#include "moneda/tasa.h"
#include "vendedor/elegir_producto_delegate.h"
#include "vendedor/elegir_producto_logica.h"
#include "vendedor/elegir_producto_modelo.h"
#include "widgets/dialogos.h"
#include "widgets/imagen_guardada.h"
#include "widgets/lista_filas.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The sheet opens at this share of the window's height.
constexpr double kAltoHoja = 0.85;

} // namespace

SelectorProductos::SelectorProductos(Lista<Producto> productos, Store& store, Tasa& tasa,
                                     std::shared_ptr<const Cliente> cliente, bool paraCompra, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("selectorProductos"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    _buscador = new SearchBox(QStringLiteral("Buscar producto…"), {}, this);
    _buscador->setObjectName(QStringLiteral("buscarProducto"));
    _borrar = _buscador->addAction(icono(QStringLiteral("close"), t(this).textoSuave, metrica::iconoBuscador),
                                   QLineEdit::TrailingPosition);
    _borrar->setObjectName(QStringLiteral("borrarBusqueda"));
    _borrar->setToolTip(QStringLiteral("Borrar"));
    _borrar->setVisible(false);
    connect(_borrar, &QAction::triggered, _buscador, &QLineEdit::clear);
    // The icon's colour is fixed when it is made, so a theme change needs a new icon in the colour
    // of the theme being entered.
    connect(&TemaOscuro::i(), &TemaOscuro::cambio, _borrar, [this] {
        _borrar->setIcon(icono(QStringLiteral("close"), TemaOscuro::i().destino().textoSuave, metrica::iconoBuscador));
    });
    col->addWidget(_buscador);

    // Has to run before the list is moved into the model below, since it reads the same products.
    _categorias = elegir::categoriasDeChips(store, productos);
    if (!_categorias.empty()) {
        col->addSpacing(metrica::entreCampos);
        auto* tira = new QScrollArea(this);
        tira->setObjectName(QStringLiteral("chipsCategorias"));
        tira->setFrameShape(QFrame::NoFrame);
        tira->setWidgetResizable(true);
        tira->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tira->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tira->viewport()->setAutoFillBackground(false);
        tira->setFocusPolicy(Qt::NoFocus);
        auto* fila = new QWidget;
        fila->setAutoFillBackground(false);
        auto* l = new QHBoxLayout(fila);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(metrica::entreBotones);
        auto* grupo = new QButtonGroup(this);
        grupo->setExclusive(true);
        auto agregar = [&](const QString& texto, bool marcado) {
            QPushButton* b = botonChip(texto, marcado, fila);
            const int i = int(_chips.size());
            grupo->addButton(b, i);
            // Connected to clicked, which setChecked does not emit, so elegirCategoria can mark
            // the chips without calling itself again.
            connect(b, &QPushButton::clicked, this, [this, i] { elegirCategoria(i); });
            l->addWidget(b);
            _chips.append(b);
        };
        agregar(QStringLiteral("Todos"), true);
        for (const auto& c : _categorias)
            agregar(c->nombre, false);
        l->addStretch(1);
        // The scroll area takes ownership of the row, which was made without a parent. Qt needs
        // the row's layout to be set before this call.
        tira->setWidget(fila);
        // The scroll area paints its content's background itself; the chips stand on the sheet.
        fila->setAutoFillBackground(false);
        // Measured once the chips are in the row, as its height comes from them.
        tira->setFixedHeight(fila->sizeHint().height());
        // A wheel turned over the chips moves them sideways.
        tira->horizontalScrollBar()->setSingleStep(24);
        col->addWidget(tira);
    }
    col->addSpacing(metrica::entreCampos);

    _modelo = new ProductosElegiblesModel(std::move(productos), paraCompra, this);
    _filtro = new ProductosElegiblesFiltro(this);
    _filtro->setSourceModel(_modelo);
    _delegate = new ProductoFilaDelegate(cliente, paraCompra, FotoProducto::coloresDe(store), tasa, this);

    ListaConVacio::Opciones comoLista;
    comoLista.tocable = true;
    // A row with packs is taller than one without.
    comoLista.filasIguales = false;
    comoLista.margenVacio = QMargins(0, metrica::vacioMargen, 0, metrica::vacioMargen);
    _vacio = new TEtiqueta(QString(), rampa::mensajeVacio, &TPalette::textoSuave);
    _vacio->setObjectName(QStringLiteral("sinProductos"));
    _vacio->setAlineacion(Qt::AlignHCenter | Qt::AlignTop);
    _pila = new ListaConVacio(QStringLiteral("listaProductos"), _filtro, _delegate, _vacio, comoLista, this);
    _lista = _pila->lista();
    col->addWidget(_pila, 1);

    // The filter gets the new text before actualizarVacio asks whether the list is empty.
    connect(_buscador, &QLineEdit::textChanged, this, [this](const QString& texto) {
        _borrar->setVisible(!texto.isEmpty());
        _filtro->setBusqueda(texto);
        actualizarVacio();
    });
    connect(_delegate, &ProductoFilaDelegate::elegido, this, [this](const QModelIndex& i, bool bulto) {
        // The index belongs to the filter, whose row numbers differ from the model's once rows are
        // hidden: the first visible row may be the model's eighth. An index that maps to nothing
        // emits nothing.
        const QModelIndex fuente = _filtro->mapToSource(i);
        if (fuente.isValid())
            Q_EMIT elegido({_modelo->producto(fuente.row()), bulto});
    });
    // Activating a row, with Enter for example, says nothing about packs, so it chooses the
    // product without its pack.
    connect(_lista, &QListView::activated, this, [this](const QModelIndex& i) {
        const QModelIndex fuente = _filtro->mapToSource(i);
        if (fuente.isValid())
            Q_EMIT elegido({_modelo->producto(fuente.row()), false});
    });
    // The offered products are a fixed list, but their stock and prices are edited in place (a sale
    // on another device, a sync): the rows show them as they are now, and their bolívar lines at the
    // day's rate.
    auto* refresco = new Refresco(_lista->viewport(), [v = _lista->viewport()] { v->update(); });
    refresco->seguir(store, TipoRegistro::productos | TipoRegistro::categorias);
    refresco->seguirTasa(tasa);
    // A photo decoded in the pool repaints the rows that wait for it.
    connect(&CargaImagenes::i(), &CargaImagenes::lista, _lista->viewport(), [v = _lista->viewport()] { v->update(); });
    // No text change has happened yet, so a list that starts empty gets its message here.
    actualizarVacio();
}

void SelectorProductos::elegirCategoria(int chip)
{
    if (chip <= 0 || chip > int(_categorias.size()))
        _filtro->setCategoria(std::nullopt);
    else
        _filtro->setCategoria(_categorias[std::size_t(chip - 1)]->id);
    for (int i = 0; i < _chips.size(); ++i)
        _chips[i]->setChecked(i == std::max(0, chip));
    actualizarVacio();
}

void SelectorProductos::actualizarVacio()
{
    // The message is written only while it is visible, so it can be out of date behind the rows;
    // textoVacio makes the same test before returning it.
    if (_pila->muestraVacio())
        _vacio->setTexto(elegir::textoSinProductos(_buscador->text()));
}

QString SelectorProductos::textoVacio() const { return _pila->muestraVacio() ? _vacio->texto() : QString(); }

QCoro::Task<std::optional<ProductoElegido>> elegirProducto(QWidget* contexto, Lista<Producto> productos,
                                                           OpcionesElegirProducto opciones)
{
    Store& store = opciones.store;
    // The builder keeps its own list and options, but the options hold the store and the rate by
    // reference, so both must outlive the open sheet.
    auto constructor = [&store, productos = std::move(productos), opciones](Formulario* f) -> QWidget* {
        auto* s = new SelectorProductos(productos, store, opciones.tasa, opciones.cliente, opciones.paraCompra,
                                        f->padreCuerpo());
        // The list takes what is left of the sheet's height; the title and margins come first.
        const QWidget* ventana = f->window();
        const int ancho = f->tipo() == Formulario::Tipo::hoja ? std::min(640, ventana->width()) : 520;
        // The form's height is taken before the body is handed back to it, at the width it is
        // expected to have: up to 640 for a sheet, 520 for a dialog.
        const int marco = f->heightForWidth(ancho);
        // With a window 1000 high and 150 for the frame, the list body gets 850 - 150 = 700. With
        // a window 400 high, 340 - 150 = 190 is raised to the minimum of 240.
        s->setFixedHeight(std::max(240, int(std::lround(ventana->height() * kAltoHoja)) - marco));
        // The type stored in the QVariant has to match the one given to abrirFormulario below,
        // which reads the result.
        QObject::connect(s, &SelectorProductos::elegido, f,
                         [f](const ProductoElegido& e) { f->cerrar(QVariant::fromValue(e)); });
        // Focus is queued because the body is not yet in the form while the builder runs; the
        // request is carried out when control returns to the event loop. The QPointer turns it
        // into nothing if the field is gone by then.
        QMetaObject::invokeMethod(
            s->buscador(),
            [b = QPointer<SearchBox>(s->buscador())] {
                if (b)
                    b->setFocus();
            },
            Qt::QueuedConnection);
        return s;
    };
    // The coroutine is suspended here while the form is open, and its frame keeps the parameters
    // passed by value alive until then.
    co_return co_await abrirFormulario<ProductoElegido>(contexto, std::move(constructor),
                                                        QStringLiteral("Agregar producto"));
}
