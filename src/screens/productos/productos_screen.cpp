/*
 * Builds the products screen and turns its taps into changes of the filter or of the Store. The
 * search box, sort menu and chips write to the filter model, which resets the list by itself; the
 * delegate's signals come back as indexes that the filter resolves to products. Changes of
 * products, categories or the rate arrive through Refresco and end in recalcular, which renews the
 * header, the chips and the painted rows. The actions on a product are coroutines that wait on a
 * dialog, during which the screen or the list may change.
 */
#include "screens/productos/productos_screen.h"

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "nube/imagenes.h"
#include "screens/movimientos/movimientos_formulario.h"
#include "screens/productos/producto_editor.h"
#include "screens/productos/productos_delegate.h"
#include "screens/productos/productos_modelo.h"
#include "screens/productos/productos_metricas.h"
#include "widgets/dialogos.h"
#include "widgets/caja_redondeada.h"
#include "widgets/espera_vista.h"
#include "widgets/imagen_guardada.h"
#include "widgets/lista_filas.h"
#include "widgets/refresco.h"
#include "widgets/menu_en_ventana.h"
#include "widgets/ui.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The band of column titles over the table.
class CabeceraTabla : public QWidget {
public:
    // `margen` must be the side margin the delegate gives its rows, or the titles would not stand
    // over their columns.
    CabeceraTabla(int margen, QWidget* parent) : QWidget(parent), _margen(margen)
    {
        setFixedHeight(40);
        repintarConTema(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const TPalette& pal = t(this);
        // The band follows the card's rounded top corners.
        p.setRenderHint(QPainter::Antialiasing);
        // One less than the card's radius, because the frame's layout leaves a margin of 1 round
        // its contents and the band's curve runs inside the border.
        const double r = metrica::radioTarjeta - 1;
        QPainterPath banda;
        banda.moveTo(0, height());
        banda.lineTo(0, r);
        // Qt measures angles counter-clockwise from three o'clock, so 180 with a sweep of -90 goes
        // from the left edge up to the top; the second arc goes from the top to the right edge.
        banda.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
        banda.lineTo(width() - r, 0);
        banda.arcTo(QRectF(width() - 2 * r, 0, 2 * r, 2 * r), 90, -90);
        banda.lineTo(width(), height());
        banda.closeSubpath();
        p.fillPath(banda, pal.fondo);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(pal.borde);
        p.drawLine(0, height() - 1, width(), height() - 1);
        const QRectF c = QRectF(rect()).adjusted(_margen, 0, -_margen, 0);
        // The same split the delegate offers for a row's content, so titles and cells share one
        // definition. It has to give at least one rectangle per title, including the empty one
        // over the menu buttons.
        const QList<QRectF> col = ProductosDelegate::columnas(c);
        const QStringList titulos{QStringLiteral("PRODUCTO"),
                                  QStringLiteral("CATEGORÍA"),
                                  QStringLiteral("COSTO"),
                                  QStringLiteral("PRECIO"),
                                  QStringLiteral("MARGEN"),
                                  QStringLiteral("   STOCK"),
                                  QString()};
        p.setFont(fuente(rampa::productos::encabezadoTabla));
        p.setPen(pal.textoSuave);
        for (int i = 0; i < titulos.size(); ++i) {
            Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter;
            QRectF caja = col[i];
            // Cost and price are right-aligned and end 14 short of their column's edge; the
            // margin's title is centred.
            if (i == 2 || i == 3) {
                al = Qt::AlignRight | Qt::AlignVCenter;
                caja.adjust(0, 0, -14, 0);
            } else if (i == 4) {
                al = Qt::AlignCenter;
            }
            pintarLinea(p, caja, al, titulos[i]);
        }
    }

private:
    int _margen;
};


} // namespace


// Builds the widgets from top to bottom, then the models and the list, and only then the
// connections. The sort menu's actions use _filtro before it is made, which works because they run
// only when triggered. ponerCompacto and recalcular come last, as they touch the list, the filter,
// the delegate and the frame.
ProductosScreen::ProductosScreen(Store& store, Tasa& tasa, const CuentaService& cuenta, QWidget* parent)
    : QWidget(parent), _store(store), _tasa(tasa), _cuenta(cuenta)
{
    setObjectName(QStringLiteral("productosScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);

    auto* nuevo = botonLleno(QStringLiteral("Nuevo producto"), this, QStringLiteral("add"));
    nuevo->setObjectName(QStringLiteral("nuevoProducto"));
    // The local button hides the method of the same name, hence the explicit this.
    connect(nuevo, &QPushButton::clicked, this, [this] { this->nuevo(); });
    _encabezado = new PageHeader(QStringLiteral("Productos"), productos::subtitulo(_store), {nuevo}, this);
    col->addWidget(_encabezado);

    // Search and sort.
    auto* filaBusqueda = new QHBoxLayout;
    filaBusqueda->setSpacing(metrica::buscadorHueco);
    _buscador = new SearchBox(QStringLiteral("Nombre o SKU…"), {}, this);
    filaBusqueda->addWidget(_buscador, 1);
    _botonOrden = botonContorno(QStringLiteral("Ordenar"), this, QStringLiteral("sort"));
    _botonOrden->setObjectName(QStringLiteral("ordenar"));
    _botonOrden->setToolTip(QStringLiteral("Ordenar"));
    _botonOrden->setFixedHeight(int(metrica::altoControl));
    _menuOrden = new QMenu(this);
    mantenerEnVentana(_menuOrden);
    // An action group is exclusive by default, so checking one order unchecks the one before.
    auto* grupo = new QActionGroup(_menuOrden);
    for (const auto& [orden, etiqueta] : productos::ordenes()) {
        QAction* a = _menuOrden->addAction(etiqueta);
        a->setCheckable(true);
        a->setChecked(orden == productos::Orden::nombre);
        a->setData(int(orden));
        grupo->addAction(a);
        connect(a, &QAction::triggered, this, [this, o = orden] { _filtro->setOrden(o); });
    }
    connect(_botonOrden, &QPushButton::clicked, this,
            [this] { _menuOrden->popup(_botonOrden->mapToGlobal(QPoint(0, _botonOrden->height()))); });
    filaBusqueda->addWidget(_botonOrden);
    col->addLayout(filaBusqueda);

    // Chips, sideways.
    _chips = new FilaChips(QStringLiteral("chipsFiltro"), this);
    col->addWidget(_chips);

    // The list.
    _modelo = new ProductosModel(_store, this);
    _filtro = new ProductosFiltro(this);
    _filtro->setSourceModel(_modelo);
    _delegate = new ProductosDelegate(_store, tasa, this);
    ListaConVacio::Opciones comoLista;
    comoLista.tocable = true;
    auto* vacio = new TCard(new EmptyState(QStringLiteral("inventory_2"),
                                           QStringLiteral("No hay productos con esos filtros.")),
                            metrica::rellenoTarjeta);
    vacio->setObjectName(QStringLiteral("vacio"));
    _lista = new ListaConVacio(QStringLiteral("listaProductos"), _filtro, _delegate, vacio, comoLista, this);
    // The card round the table on a wide window; nothing round the cards on a narrow one.
    _marco = new CajaRedondeada(&TPalette::superficie, metrica::radioTarjeta, _lista);
    _marco->setBorde(&TPalette::borde);
    auto* colMarco = new QVBoxLayout(_marco);
    colMarco->setContentsMargins(1, 1, 1, 8);
    colMarco->setSpacing(0);
    _cabeceraTabla = new CabeceraTabla(_delegate->margenLateral, _marco);
    colMarco->addWidget(_cabeceraTabla);
    colMarco->addWidget(_lista->lista(), 1);
    _lista->ponerMarco(_marco);
    col->addWidget(_lista, 1);

    connect(_delegate, &ProductosDelegate::menuPedido, this, [this](const QModelIndex& i, const QPoint& donde) {
        // The filter may find no product for the index, and then no menu opens.
        if (auto p = _filtro->producto(i))
            menuDe(p)->popup(donde);
    });
    connect(_delegate, &ProductosDelegate::tocado, this, [this](const QModelIndex& i) {
        if (auto p = _filtro->producto(i))
            editar(p);
    });
    connect(_buscador, &QLineEdit::textChanged, this, [this](const QString& texto) { _filtro->setBusqueda(texto); });
    // A photo that arrives repaints the rows.
    QWidget* filas = _lista->lista()->viewport();
    // The viewport is the connection's context, so the connection ends with it and the captured
    // pointer is not used afterwards.
    connect(&CargaImagenes::i(), &CargaImagenes::lista, filas, [filas] { filas->update(); });

    auto* refresco = new Refresco(this, [this] { recalcular(); });
    refresco->seguir(_store, TipoRegistro::productos | TipoRegistro::categorias);
    refresco->seguirTasa(tasa);

    alCambiarCompacto(this, [this](bool c) { ponerCompacto(c); });
    ponerCompacto(compacto(this));
    recalcular();
}

QListView* ProductosScreen::lista() const { return _lista->lista(); }

bool ProductosScreen::muestraVacio() const { return _lista->muestraVacio(); }

// Switches between table and cards. The delegate changes first and the rows are measured again at
// the end, so that the new measures come from the new layout. On a narrow window the frame is
// neither painted nor given margins, the column titles are hidden, and the sort button keeps only
// its icon and tooltip.
void ProductosScreen::ponerCompacto(bool c)
{
    _delegate->setCompacto(c);
    _marco->setPintada(!c);
    _marco->layout()->setContentsMargins(c ? QMargins() : QMargins(1, 1, 1, 8));
    _cabeceraTabla->setVisible(!c);
    _botonOrden->setText(c ? QString() : QStringLiteral("Ordenar"));
    _marco->update();
    _lista->medirDeNuevo();
}

// Does not refilter: the filter model follows the source's own signals, so only what lies outside
// the rows, and the painted amounts, are renewed here.
void ProductosScreen::recalcular()
{
    _encabezado->setSubtitulo(productos::subtitulo(_store));
    rehacerChips();
    // The rows' bolívares, at a rate that may have changed.
    _lista->lista()->viewport()->update();
}

// Puts search, chips and order back to those of a default Filtros. `f` refers to the filter's live
// settings, so each comparison sees what the setters before it have done. Clearing the search box
// reaches the filter through textChanged.
void ProductosScreen::reiniciar()
{
    const productos::Filtros inicial;
    const productos::Filtros& f = _filtro->filtros();
    // Each setter re-sorts or re-filters the list: only what differs is set.
    if (!_buscador->text().isEmpty())
        _buscador->clear();
    if (f.categoria != inicial.categoria)
        _filtro->setCategoria(inicial.categoria);
    if (f.stockBajo != inicial.stockBajo)
        _filtro->setStockBajo(inicial.stockBajo);
    if (f.transito != inicial.transito)
        _filtro->setTransito(inicial.transito);
    // The filter knows nothing of the sort menu, so the check mark is moved separately below.
    // setChecked emits toggled and not triggered, so it does not call setOrden a second time.
    if (f.orden != inicial.orden)
        _filtro->setOrden(inicial.orden);
    // The menu's group unchecks the others.
    for (QAction* a : _menuOrden->actions())
        if (productos::Orden(a->data().toInt()) == inicial.orden)
            a->setChecked(true);
    recalcular();
}

// Makes the whole row afresh from the Store and the filter, since counts, categories and the
// selected state can all have changed. The order is low stock, goods in transit if there are any,
// all categories, then each category in the Store's order.
void ProductosScreen::rehacerChips()
{
    const productos::Filtros& f = _filtro->filtros();
    const TPalette& pal = t(this);
    std::vector<ChipFiltro> chips;
    // The tap reads the filter when it happens, not the value the chip was painted with.
    chips.push_back({QStringLiteral("chipStockBajo"), productos::chipStockBajo(_store), f.stockBajo, pal.aviso,
                     QStringLiteral("warning_amber"),
                     [this] { _filtro->setStockBajo(!_filtro->filtros().stockBajo); }});
    if (const auto transito = productos::chipTransito(_store))
        chips.push_back({QStringLiteral("chipTransito"), *transito, f.transito, pal.info,
                         QStringLiteral("local_shipping"),
                         [this] { _filtro->setTransito(!_filtro->filtros().transito); }});
    chips.push_back({QStringLiteral("chipTodas"), QStringLiteral("Todas"), !f.categoria, QColor(), QString(),
                     [this] { _filtro->setCategoria(std::nullopt); }});
    for (const auto& c : _store.categorias) {
        // Copied, because the tap comes after the loop has ended and may come after the category's
        // record is gone.
        const QString id = c->id;
        // The colour is a 32-bit ARGB number, and fromRgba keeps its alpha: 0xFF336699 is opaque,
        // with red 51, green 102 and blue 153.
        chips.push_back({QStringLiteral("chip_") + id, c->nombre, f.categoria && *f.categoria == id,
                         QColor::fromRgba(QRgb(std::uint32_t(c->color))), QString(), [this, id] {
                             _filtro->setCategoria(productos::tocarCategoria(_filtro->filtros().categoria, id));
                         }});
    }

    // Every tap refilters and refills the row.
    for (ChipFiltro& c : chips)
        c.alTocar = [this, alTocar = std::move(c.alTocar)] {
            // The filter changes first, so that recalcular marks the chips by the new state.
            alTocar();
            recalcular();
        };
    _chips->rellenar(std::move(chips));
}

// Builds the menu for one product and leaves showing it to the caller. The actions hold the
// product itself and not its row, so a list that is re-sorted or filtered while the menu is open
// does not change what they act on.
QMenu* ProductosScreen::menuDe(const std::shared_ptr<Producto>& producto)
{
    // Deleted later and not at once, since the old menu may still be delivering an event; the
    // screen keeps only the latest one as current.
    if (_menuFila)
        _menuFila->deleteLater();
    _menuFila = new QMenu(this);
    _menuFila->setObjectName(QStringLiteral("menuProducto"));
    mantenerEnVentana(_menuFila);
    for (const auto& [accion, etiqueta] : productos::menu(*producto)) {
        QAction* a = _menuFila->addAction(etiqueta);
        connect(a, &QAction::triggered, this, [this, accion = accion, producto] {
            switch (accion) {
            case productos::AccionMenu::editar:
                editar(producto);
                break;
            case productos::AccionMenu::ajustar:
                ajustar(producto);
                break;
            case productos::AccionMenu::recibir:
                recibir(producto);
                break;
            case productos::AccionMenu::eliminar:
                eliminar(producto);
                break;
            }
        });
    }
    return _menuFila;
}

// Opens the editor without a product, which makes it a new one. Callers drop the returned task: a
// QCoro task starts at once and runs on without its handle.
QCoro::Task<> ProductosScreen::nuevo()
{
    auto formulario = editarProducto(this, _store, _tasa, _cuenta.negocioImagenes(), nullptr);
    co_await std::move(formulario);
}

// The product comes by value, so the coroutine's own frame owns a reference while it is suspended.
// No member is used after the wait, unlike in eliminar.
QCoro::Task<> ProductosScreen::editar(std::shared_ptr<Producto> producto)
{
    auto formulario = editarProducto(this, _store, _tasa, _cuenta.negocioImagenes(), std::move(producto));
    co_await std::move(formulario);
}

QCoro::Task<> ProductosScreen::ajustar(std::shared_ptr<Producto> producto)
{
    co_await ajustarStock(this, _store, std::move(producto));
}

QCoro::Task<> ProductosScreen::recibir(std::shared_ptr<Producto> producto)
{
    co_await recibirTransito(this, _store, std::move(producto));
}

// Asks first, then takes the product out of the Store, starts deleting its photo and tells the
// listeners. Declining leaves everything as it was.
QCoro::Task<> ProductosScreen::eliminar(std::shared_ptr<Producto> producto)
{
    // The screen may be destroyed while the question is open; the QPointer then turns null. The
    // Store's address and the image account are taken before the wait, so that nothing after it
    // has to read a member.
    QPointer<ProductosScreen> yo(this);
    Store* store = &_store;
    const NegocioImagenes negocio = _cuenta.negocioImagenes();
    const bool si = co_await confirmar(this, QStringLiteral("Eliminar producto"), productos::textoEliminar(*producto),
                                       QStringLiteral("Eliminar"));
    if (!si || !yo)
        co_return;
    auto& lista = store->productos;
    const auto antes = lista.size();
    // Compares shared pointers, so it removes this very object and not another with the same data.
    // If the list is no shorter, the product had already left it or been replaced while the
    // question was open, and neither its photo nor the listeners are touched.
    std::erase(lista, producto);
    if (lista.size() == antes)
        co_return;
    // The deletion is not awaited, so the list changes without waiting for it. `producto` still
    // holds the record after the erase, which keeps its image name readable.
    if (!producto->imagen.isEmpty())
        dejarCorrer(Imagenes::borrar(negocio, producto->imagen), QStringLiteral("ProductosScreen.eliminar"));
    // Last, so that listeners find the list already without the product; this screen's own header
    // and chips are renewed by the same notice.
    store->notifyListeners(TipoRegistro::productos);
}
