#include "screens/catalogo/catalogo_screen.h"

#include "cuenta/cuenta_service.h"
#include "data/formato.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "screens/catalogo/catalogo_carrito.h"
#include "screens/catalogo/catalogo_logica.h"
#include "screens/catalogo/catalogo_metricas.h"
#include "screens/catalogo/catalogo_modelo.h"
#include "screens/catalogo/catalogo_tarjetas.h"
#include "screens/documentos/documentos_compartir.h"
#include "theme/t_texto_pintado.h"
#include "vendedor/carrito_logica.h"
#include "vendedor/elegir_presentacion.h"
#include "widgets/dialogos.h"
#include "widgets/imagen_guardada.h"
#include "widgets/ui_pagina.h"
#include "widgets/columna_tarjetas.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace m = metrica::catalogo;
namespace r = rampa::catalogo;

// ---- The cart bar ------------------------------------------------------------------------------------------

BarraCarrito::BarraCarrito(Carrito& carrito, const Tasa& tasa, QWidget* parent)
    : QWidget(parent), _carrito(carrito), _tasa(tasa)
{
    setObjectName(QStringLiteral("barraCarrito"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    repintarConTema(this);
}

QString BarraCarrito::textoUnidades() const { return QString::number(_carrito.unidades()); }
QString BarraCarrito::textoTotal() const { return fmtMoney(_carrito.subtotal(_carrito.cliente.get())); }
std::optional<QString> BarraCarrito::textoBolivares() const
{
    return enBs(_tasa, _carrito.subtotalSinRedondear(_carrito.cliente.get()));
}

void BarraCarrito::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TPalette& pal = t(this);
    const QRectF forma = QRectF(rect()).adjusted(8, 4, -8, -12);
    _sombra.pintar(p, forma, m::radioBarra, QColor(0, 0, 0, 70), 4, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.barra);
    p.drawRoundedRect(forma, m::radioBarra, m::radioBarra);

    const QRectF c = forma.marginsRemoved(QMarginsF(m::rellenoBarra));
    // The cart and its badge.
    const QRectF icono(c.x(), c.center().y() - m::iconoBarra / 2 + 2, m::iconoBarra, m::iconoBarra);
    pintarIcono(p, icono, QStringLiteral("shopping_cart"), pal.barraTexto, m::iconoBarra);
    p.setFont(fuente(r::insignia));
    const QString unidades = textoUnidades();
    const double anchoIns = std::max(m::insignia, QFontMetricsF(p.font()).horizontalAdvance(unidades) + 10);
    const QRectF ins(icono.right() - anchoIns / 2, icono.top() - 8, anchoIns, m::insignia);
    p.setBrush(pal.resalte);
    p.drawRoundedRect(ins, m::insignia / 2, m::insignia / 2);
    p.setPen(pal.sobreResalte);
    pintarLinea(p, ins, Qt::AlignCenter, unidades);

    // "Ver carrito".
    p.setFont(fuente(r::pillBarra));
    const QString ver = QStringLiteral("Ver carrito");
    const double anchoPill = QFontMetricsF(p.font()).horizontalAdvance(ver) + 2 * metrica::rellenoPillH + 8;
    const QRectF pill(c.right() - anchoPill, c.center().y() - 17, anchoPill, 34);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.resalte);
    p.drawRoundedRect(pill, 17, 17);
    p.setPen(pal.sobreResalte);
    pintarLinea(p, pill, Qt::AlignCenter, ver);

    // The subtotal and its bolívares.
    const QRectF medio(icono.right() + anchoIns / 2 + 14, c.y(), pill.left() - 12 - (icono.right() + anchoIns / 2 + 14),
                       c.height());
    const std::optional<QString> bs = textoBolivares();
    const QFont fTotal = fuente(r::totalBarra);
    const QFont fBs = fuente(r::bsBarra);
    const double alto = altoLinea(fTotal) + (bs ? altoLinea(fBs) : 0);
    double y = medio.center().y() - alto / 2;
    p.setFont(fTotal);
    p.setPen(pal.barraTexto);
    pintarLinea(p, QRectF(medio.x(), y, medio.width(), altoLinea(fTotal)), Qt::AlignLeft | Qt::AlignVCenter,
                LineaCortada().cortar(fTotal, textoTotal(), medio.width()));
    if (bs) {
        y += altoLinea(fTotal);
        p.setFont(fBs);
        p.setPen(pal.barraSuave);
        pintarLinea(p, QRectF(medio.x(), y, medio.width(), altoLinea(fBs)), Qt::AlignLeft | Qt::AlignVCenter,
                    LineaCortada().cortar(fBs, *bs, medio.width()));
    }
}

void BarraCarrito::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT tocada();
}

// ---- The screen --------------------------------------------------------------------------------------------

CatalogoScreen::CatalogoScreen(ServiciosShell servicios, QWidget* parent) : QWidget(parent), _servicios(servicios)
{
    setObjectName(QStringLiteral("catalogoScreen"));
    // The header, the search and the chips go up with the cards under one scroll bar: pinned, they would
    // keep a third of a narrow window.
    const PaginaDesplazable pagina = paginaDesplazable(this, {});
    _pagina = pagina.scroll;
    _columna = pagina.columna;
    // Tab passes the page by, as it passes the cards: their controls are painted and reached with the
    // pointer.
    _pagina->setFocusPolicy(Qt::NoFocus);
    _pagina->verticalScrollBar()->setSingleStep(24);
    // The bar's room stays beside the page while there is no bar, so the columns never reflow when it
    // comes.
    connect(_pagina->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        ajustarMargenes();
        recortarTarjetas();
    });
    connect(_pagina->verticalScrollBar(), &QScrollBar::valueChanged, this, &CatalogoScreen::recortarTarjetas);

    auto* cabecera = new QWidget(pagina.cuerpo);
    cabecera->setObjectName(QStringLiteral("cabeceraCatalogo"));
    auto* col = new QVBoxLayout(cabecera);
    col->setContentsMargins(0, 0, 0, m::entreBloques);
    col->setSpacing(m::entreBloques);
    _columna->addWidget(cabecera);

    _pdf = botonContorno(QStringLiteral("Catálogo PDF"), cabecera, QStringLiteral("picture_as_pdf"));
    _pdf->setObjectName(QStringLiteral("catalogoPdf"));
    connect(_pdf, &QPushButton::clicked, this, &CatalogoScreen::catalogoPdf);
    _encabezado = new PageHeader(QStringLiteral("Catálogo"), QString(), {_pdf}, cabecera);
    col->addWidget(_encabezado);

    _buscador = new SearchBox(QStringLiteral("Buscar producto o código…"), {}, cabecera);
    col->addWidget(_buscador);

    _chips = new FilaChips(QStringLiteral("chipsCategoria"), cabecera);
    col->addWidget(_chips);

    _modelo = new CatalogoModel(_servicios.store, this);
    _filtro = new FiltroCatalogo(this);
    _filtro->setSourceModel(_modelo);
    _pintor = new CatalogoPintor(_servicios.store, _servicios.carrito, _servicios.tasa, *_filtro, this);

    _tarjetas = new ColumnaTarjetas(_pintor, m::espacioTarjetas, pagina.cuerpo);
    _tarjetas->setObjectName(QStringLiteral("listaCatalogo"));
    _tarjetas->setRejilla(true);
    _tarjetas->setFocusPolicy(Qt::NoFocus);
    _pintor->setVista(_tarjetas);
    _columna->addWidget(_tarjetas);
    connect(_tarjetas, &ColumnaTarjetas::tocada, _pintor, &CatalogoPintor::tocar);
    connect(_tarjetas, &ColumnaTarjetas::pulsado, _pintor, &CatalogoPintor::pulsar);

    _sinProductos = new EmptyState(QStringLiteral("search_off"), QStringLiteral("No hay productos con ese filtro."));
    _vacio = new TCard(_sinProductos, metrica::rellenoTarjeta, pagina.cuerpo);
    _vacio->setObjectName(QStringLiteral("vacio"));
    _vacio->hide();
    _columna->addWidget(_vacio);
    _columna->addStretch(1);

    // Whatever changes the rows (a refill, a search, a category) lays the cards out again; a product
    // changed in place keeps its card's size.
    for (auto senal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(_filtro, senal, this, &CatalogoScreen::alCambiarFilas);
    connect(_filtro, &QAbstractItemModel::modelReset, this, &CatalogoScreen::alCambiarFilas);
    connect(_filtro, &QAbstractItemModel::layoutChanged, this, &CatalogoScreen::alCambiarFilas);
    connect(_filtro, &QAbstractItemModel::dataChanged, _tarjetas, &ColumnaTarjetas::repintar);

    _barra = new BarraCarrito(_servicios.carrito, _servicios.tasa, this);
    _barra->hide();
    connect(_barra, &BarraCarrito::tocada, this, [this] { abrirCarrito(); });

    connect(_buscador, &QLineEdit::textChanged, this, [this](const QString& texto) {
        _filtro->setBusqueda(texto);
        recalcular();
    });
    connect(_pintor, &CatalogoPintor::elegir, this, [this](const QString& id) {
        if (auto p = _servicios.store.producto(id))
            elegir(p);
    });
    const auto avisar = [this](const QString& texto) { toast(this, texto); };
    connect(_pintor, &CatalogoPintor::limite, this, avisar);
    connect(_pintor, &CatalogoPintor::motivo, this, avisar);
    connect(&_servicios.carrito, &Carrito::cambio, this, [this] { alCambiarCarrito(); });
    // A photo that arrives repaints the cards.
    connect(&CargaImagenes::i(), &CargaImagenes::lista, _tarjetas, &ColumnaTarjetas::repintar);

    // A new rate repaints the cards (their bolívares, and "Sin tasa") and the bar.
    auto* refresco = new Refresco(this, [this] { recalcular(); });
    refresco->seguir(_servicios.store, TipoRegistro::productos | TipoRegistro::categorias | TipoRegistro::clientes);
    refresco->seguirTasa(_servicios.tasa);
    alCambiarFilas();
    recalcular();
    alCambiarCarrito();
}

bool CatalogoScreen::muestraVacio() const { return _filtro->rowCount() == 0; }

void CatalogoScreen::recalcular()
{
    _encabezado->setSubtitulo(catalogo::subtitulo(_servicios.carrito.cliente.get(), _filtro->rowCount()));
    // With no search and no category, an empty catalogue has nothing to filter: it has no products yet.
    const bool sinFiltro = _filtro->busqueda().isEmpty() && !_filtro->categoria();
    if (!sinFiltro)
        _sinProductos->setMensaje(QStringLiteral("search_off"), QStringLiteral("No hay productos con ese filtro."));
    else if (_servicios.cuenta.vendedor)
        _sinProductos->setMensaje(QStringLiteral("inventory_2"),
                                  QStringLiteral("Aún no hay productos en el catálogo."));
    else
        _sinProductos->setMensaje(QStringLiteral("inventory_2"),
                                  QStringLiteral("Aún no hay productos para vender. Agrégalos en Productos."));
    rehacerChips();
    _tarjetas->repintar();
    _barra->update();
}

void CatalogoScreen::alCambiarFilas()
{
    // A search sends a notice for every run of rows it takes or gives back: each only marks the cards
    // to be measured again, and the page changes when the cards come or go.
    _tarjetas->recalcular();
    const bool vacio = muestraVacio();
    if (_vacio->isHidden() == vacio) {
        _tarjetas->setVisible(!vacio);
        _vacio->setVisible(vacio);
        ajustarMargenes();
        recortarTarjetas();
    }
}

void CatalogoScreen::recortarTarjetas()
{
    if (_servicios.carrito.vacio()) {
        if (!_tarjetas->mask().isEmpty())
            _tarjetas->clearMask();
        return;
    }
    // While the cart bar floats over the foot of the window, the cards end the room it keeps above the
    // window's foot (lower while the header is still in sight, as the cards stand lower): a card is not
    // seen nor tapped behind the bar.
    const int arriba = _tarjetas->mapTo(this, QPoint(0, 0)).y();
    const int limite = height() - m::bajoLista - std::min(0, arriba);
    // As wide as any width the cards may take, so that a new width needs no new mask.
    const QRegion visible(0, 0, QWIDGETSIZE_MAX, std::max(0, limite));
    if (_tarjetas->mask() != visible)
        _tarjetas->setMask(visible);
}

void CatalogoScreen::ajustarMargenes()
{
    const int barra = _pagina->verticalScrollBar()->maximum() > 0
                        ? 0
                        : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, _pagina->verticalScrollBar());
    // The last row's gap, and the room for the cart bar floating over the foot of the cards.
    const int abajo = muestraVacio() ? 0 : m::espacioTarjetas + (_servicios.carrito.vacio() ? 0 : m::bajoLista);
    if (_columna->contentsMargins() != QMargins(0, 0, barra, abajo))
        _columna->setContentsMargins(0, 0, barra, abajo);
}

void CatalogoScreen::alCambiarCarrito()
{
    _encabezado->setSubtitulo(catalogo::subtitulo(_servicios.carrito.cliente.get(), _filtro->rowCount()));
    _barra->setVisible(!_servicios.carrito.vacio());
    ajustarMargenes();
    recortarTarjetas();
    colocarBarra();
    _barra->update();
    repintarTarjetasCambiadas();
}

void CatalogoScreen::repintarTarjetasCambiadas()
{
    // A step changes the cards of one product; repainting every card in sight (and the cart form over
    // them) would cost a step as much as a new search.
    QSet<QString> cambiados;
    const Lineas& ahora = _servicios.carrito.lineas();
    for (const auto& [clave, cantidad] : ahora) {
        const auto antes = std::find_if(_lineasPintadas.begin(), _lineasPintadas.end(),
                                        [&](const auto& par) { return par.first == clave; });
        if (antes == _lineasPintadas.end() || antes->second != cantidad)
            cambiados.insert(Presentacion::de(clave).productoId);
    }
    for (const auto& [clave, cantidad] : _lineasPintadas)
        if (!ahora.contiene(clave))
            cambiados.insert(Presentacion::de(clave).productoId);
    _lineasPintadas.assign(ahora.begin(), ahora.end());
    if (cambiados.isEmpty())
        return;

    const QRect visible = _tarjetas->visibleRegion().boundingRect();
    for (int fila = std::max(0, _tarjetas->filaEn(QPoint(1, visible.top()))); fila < _filtro->rowCount(); ++fila) {
        const QRect celda = _tarjetas->rectFila(fila);
        if (celda.isNull() || celda.top() > visible.bottom())
            break;
        if (!celda.intersects(visible))
            continue;
        // The card is placed by column and may reach past its place on the right.
        if (const auto p = _filtro->producto(_filtro->index(fila, 0)); p && cambiados.contains(p->id))
            _tarjetas->update(_pintor->rectTarjeta(fila).toAlignedRect().adjusted(-1, -1, 1, 1));
    }
}

void CatalogoScreen::colocarBarra()
{
    const int ancho = std::min(m::anchoMaximoBarra, width()) + 16;
    const int alto = m::altoBarra + 16;
    _barra->setGeometry((width() - ancho) / 2, height() - m::sobreBorde - alto + 12, ancho, alto);
    _barra->raise();
}

void CatalogoScreen::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    recortarTarjetas();
    colocarBarra();
}

void CatalogoScreen::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The client detail may have chosen the cart's client (a plain assignment) before coming here.
    alCambiarCarrito();
}

void CatalogoScreen::reiniciar()
{
    if (!_buscador->text().isEmpty())
        _buscador->clear();
    _filtro->setCategoria(std::nullopt);
    _pagina->verticalScrollBar()->setValue(0);
    recalcular();
}

void CatalogoScreen::rehacerChips()
{
    const std::optional<QString> elegida = _filtro->categoria();
    std::vector<ChipFiltro> chips;
    chips.push_back({QStringLiteral("chipTodo"), QStringLiteral("Todo"), !elegida, QColor(), QString(), [this] {
                         _filtro->setCategoria(std::nullopt);
                         recalcular();
                     }});
    for (const auto& c : _servicios.store.categorias)
        chips.push_back({QStringLiteral("chip_") + c->id, c->nombre, elegida && *elegida == c->id,
                         QColor::fromRgba(QRgb(std::uint32_t(c->color))), QString(), [this, id = c->id] {
                             _filtro->setCategoria(catalogo::tocarCategoria(_filtro->categoria(), id));
                             recalcular();
                         }});
    _chips->rellenar(std::move(chips));
}

QCoro::Task<> CatalogoScreen::abrirCarrito()
{
    QPointer<CatalogoScreen> yo(this);
    co_await ::abrirCarrito(this, _servicios);
    if (yo)
        alCambiarCarrito();
}

QCoro::Task<> CatalogoScreen::catalogoPdf()
{
    if (_pdfEnCurso)
        co_return;
    _pdfEnCurso = true;
    QPointer<CatalogoScreen> yo(this);
    // The services in this task's own frame: the screen may go (another section) while the
    // document is being written.
    ServiciosShell s = _servicios;
    co_await compartirCatalogo(this, s);
    if (yo)
        yo->_pdfEnCurso = false;
}

QCoro::Task<> CatalogoScreen::elegir(std::shared_ptr<Producto> producto)
{
    QPointer<CatalogoScreen> yo(this);
    Carrito* carrito = &_servicios.carrito;
    Reservado reservado = [carrito, producto](const QString& talla) {
        return carrito->unidadesReservadas(*producto, talla);
    };
    const auto r = co_await elegirPresentacion(this, _servicios.tasa, producto, carrito->cliente, std::move(reservado));
    if (!yo || !r)
        co_return;
    carrito->sumar(r->presentacion.clave(), r->cantidad);
}
