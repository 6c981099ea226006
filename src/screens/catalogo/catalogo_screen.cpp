#include "screens/catalogo/catalogo_screen.h"

#include "cuenta/cuenta_service.h"
#include "data/formato.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "screens/catalogo/catalogo_carrito.h"
#include "screens/catalogo/catalogo_delegate.h"
#include "screens/catalogo/catalogo_logica.h"
#include "screens/catalogo/catalogo_metricas.h"
#include "screens/catalogo/catalogo_modelo.h"
#include "screens/documentos/documentos_compartir.h"
#include "vendedor/carrito_logica.h"
#include "vendedor/elegir_presentacion.h"
#include "widgets/dialogos.h"
#include "widgets/imagen_guardada.h"
#include "widgets/lista_filas.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QListView>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace m = metrica::catalogo;
namespace r = rampa::catalogo;

// ---- The cart bar ------------------------------------------------------------------------------------------

BarraCarrito::BarraCarrito(Carrito& carrito, QWidget* parent) : QWidget(parent), _carrito(carrito)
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
    return enBs(_carrito.subtotalSinRedondear(_carrito.cliente.get()));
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
                QFontMetricsF(fTotal).elidedText(textoTotal(), Qt::ElideRight, medio.width()));
    if (bs) {
        y += altoLinea(fTotal);
        p.setFont(fBs);
        p.setPen(pal.barraSuave);
        pintarLinea(p, QRectF(medio.x(), y, medio.width(), altoLinea(fBs)), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(fBs).elidedText(*bs, Qt::ElideRight, medio.width()));
    }
}

void BarraCarrito::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT tocada();
}

// ---- The screen --------------------------------------------------------------------------------------------

CatalogoScreen::CatalogoScreen(ServiciosShell servicios, Carrito& carrito, QWidget* parent)
    : QWidget(parent), _servicios(servicios), _carrito(carrito)
{
    setObjectName(QStringLiteral("catalogoScreen"));
    // The header, the search and the chips go up with the cards as one list: pinned, they would keep a
    // third of a narrow window.
    _cabecera = new QWidget(this);
    _cabecera->setObjectName(QStringLiteral("cabeceraCatalogo"));
    auto* col = new QVBoxLayout(_cabecera);
    col->setContentsMargins(0, 0, 0, m::entreBloques);
    col->setSpacing(m::entreBloques);

    _pdf = botonContorno(QStringLiteral("Catálogo PDF"), _cabecera, QStringLiteral("picture_as_pdf"));
    _pdf->setObjectName(QStringLiteral("catalogoPdf"));
    connect(_pdf, &QPushButton::clicked, this, &CatalogoScreen::catalogoPdf);
    _encabezado = new PageHeader(QStringLiteral("Catálogo"), QString(), {_pdf}, _cabecera);
    col->addWidget(_encabezado);

    _buscador = new SearchBox(QStringLiteral("Buscar producto o código…"), {}, _cabecera);
    col->addWidget(_buscador);

    _chips = new FilaChips(QStringLiteral("chipsCategoria"), _cabecera);
    col->addWidget(_chips);

    _modelo = new CatalogoModel(_servicios.store, this);
    _filtro = new FiltroCatalogo(this);
    _filtro->setSourceModel(_modelo);
    _delegate = new CatalogoDelegate(_servicios.store, _carrito, *_filtro, this);

    _sinProductos = new EmptyState(QStringLiteral("search_off"), QStringLiteral("No hay productos con ese filtro."));
    auto* vacio = new TCard(_sinProductos, metrica::rellenoTarjeta);
    vacio->setObjectName(QStringLiteral("vacio"));
    // The cards lay themselves out again for every width. The screen's one bar scrolls the header and
    // the cards together; the list's own only follows it.
    ListaConVacio::Opciones comoRejilla;
    comoRejilla.celdaPara = [d = _delegate](int ancho) {
        d->setAncho(ancho);
        return d->celda();
    };
    comoRejilla.sinBarra = true;
    comoRejilla.sinFoco = true;
    _pila = new ListaConVacio(QStringLiteral("listaCatalogo"), _filtro, _delegate, vacio, comoRejilla, this);
    _lista = _pila->lista();

    _desplazador = new QScrollBar(Qt::Vertical, this);
    _desplazador->setObjectName(QStringLiteral("desplazadorCatalogo"));
    _desplazador->setSingleStep(24);
    connect(_desplazador, &QScrollBar::valueChanged, this, &CatalogoScreen::desplazarA);
    // The cards scrolled from inside (a card brought into view) take the header out of sight with them.
    QScrollBar* propia = _lista->verticalScrollBar();
    connect(propia, &QScrollBar::valueChanged, this, [this](int s) {
        if (_desplazando)
            return;
        _desplazador->setValue(s > 0 ? _altoCabecera + s : std::min(_desplazador->value(), _altoCabecera));
    });
    connect(propia, &QScrollBar::rangeChanged, this, [this] { disponer(); });
    connect(_pila, &QStackedWidget::currentChanged, this, [this] { disponer(); });
    _lista->viewport()->installEventFilter(this);

    _barra = new BarraCarrito(_carrito, this);
    _barra->hide();
    connect(_barra, &BarraCarrito::tocada, this, [this] { abrirCarrito(); });

    connect(_buscador, &QLineEdit::textChanged, this, [this](const QString& texto) {
        _filtro->setBusqueda(texto);
        recalcular();
    });
    connect(_delegate, &CatalogoDelegate::elegir, this, [this](const QString& id) {
        if (auto p = _servicios.store.producto(id))
            elegir(p);
    });
    const auto avisar = [this](const QString& texto) { toast(this, texto); };
    connect(_delegate, &CatalogoDelegate::limite, this, avisar);
    connect(_delegate, &CatalogoDelegate::motivo, this, avisar);
    connect(&_carrito, &Carrito::cambio, this, [this] { alCambiarCarrito(); });
    // A photo that arrives repaints the cards; so does a new rate (their bolívares, and "Sin tasa").
    connect(&CargaImagenes::i(), &CargaImagenes::lista, _lista->viewport(), [v = _lista->viewport()] { v->update(); });
    connect(&_servicios.tasa, &Tasa::cambio, this, [this] {
        _lista->viewport()->update();
        _barra->update();
    });

    auto* refresco = new Refresco(this, [this] { recalcular(); });
    refresco->seguir(_servicios.store, TipoRegistro::productos | TipoRegistro::categorias | TipoRegistro::clientes);
    recalcular();
    alCambiarCarrito();
}

QListView* CatalogoScreen::lista() const { return _lista; }

bool CatalogoScreen::muestraVacio() const { return _pila->muestraVacio(); }

void CatalogoScreen::recalcular()
{
    _encabezado->setSubtitulo(catalogo::subtitulo(_carrito.cliente.get(), _filtro->rowCount()));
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
    disponer();
}

void CatalogoScreen::alCambiarCarrito()
{
    _encabezado->setSubtitulo(catalogo::subtitulo(_carrito.cliente.get(), _filtro->rowCount()));
    _barra->setVisible(!_carrito.vacio());
    _pila->setMargenInferior(_carrito.vacio() ? 0 : m::bajoLista);
    disponer();
    colocarBarra();
    _barra->update();
    repintarTarjetasCambiadas();
}

void CatalogoScreen::repintarTarjetasCambiadas()
{
    // A step changes the cards of one product; repainting every card in sight (and the cart form over
    // them) would cost a step as much as a new search.
    QSet<QString> cambiados;
    const Lineas& ahora = _carrito.lineas();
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

    QWidget* vista = _lista->viewport();
    const QRect visible = vista->rect();
    const QModelIndex primero = _lista->indexAt(QPoint(1, 1));
    if (!primero.isValid()) {
        vista->update();
        return;
    }
    for (int fila = primero.row(); fila < _filtro->rowCount(); ++fila) {
        const QRect celda = _lista->visualRect(_filtro->index(fila, 0));
        if (celda.top() > visible.bottom())
            break;
        if (!celda.intersects(visible))
            continue;
        // The card is placed by column and may reach past its cell on the right.
        if (const auto p = _filtro->producto(_filtro->index(fila, 0)); p && cambiados.contains(p->id))
            vista->update(_delegate->rectTarjeta(celda).toAlignedRect().adjusted(-1, -1, 1, 1));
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
    disponer();
    colocarBarra();
}

void CatalogoScreen::disponer()
{
    // Not before it is shown: measuring the header polishes its widgets, and a screen made apart from its
    // window would be polished again when it is put in it. The first show places everything.
    if (!isVisible())
        return;
    const int barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, _desplazador);
    const int ancho = std::max(0, width() - barra);
    const int alto = height();
    _altoCabecera = _cabecera->hasHeightForWidth() ? _cabecera->heightForWidth(ancho) : _cabecera->sizeHint().height();
    // What lies under the header: the cards (with the room kept for the cart bar) or the empty card. The
    // whole list scrolls as far as its foot reaches the window's.
    int rango = 0;
    if (_pila->currentWidget() == _lista) {
        const int propio = _lista->verticalScrollBar()->maximum();
        rango = propio > 0 ? _altoCabecera + propio : std::max(0, _altoCabecera + _pila->altoContenido() - alto);
    } else {
        rango = std::max(0, _altoCabecera + _pila->currentWidget()->sizeHint().height() - alto);
    }
    _desplazador->setGeometry(width() - barra, 0, barra, alto);
    _desplazador->setPageStep(std::max(1, alto));
    _desplazador->setRange(0, rango);
    _desplazador->setVisible(rango > 0);
    desplazarA(_desplazador->value());
}

void CatalogoScreen::desplazarA(int valor)
{
    const int barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, _desplazador);
    const int ancho = std::max(0, width() - barra);
    const int fuera = std::min(valor, _altoCabecera);
    _cabecera->setGeometry(0, -fuera, ancho, _altoCabecera);
    // The cards keep the window's height: a header going away moves them up, it never re-lays them.
    _pila->setGeometry(0, _altoCabecera - fuera, ancho, height());
    _desplazando = true;
    _lista->verticalScrollBar()->setValue(valor - fuera);
    _desplazando = false;
}

void CatalogoScreen::wheelEvent(QWheelEvent* e)
{
    // The wheel anywhere over the header or the cards moves the one list.
    QCoreApplication::sendEvent(_desplazador, e);
}

bool CatalogoScreen::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == _lista->viewport() && evento->type() == QEvent::Wheel) {
        QCoreApplication::sendEvent(_desplazador, evento);
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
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
    _desplazador->setValue(0);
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
    co_await ::abrirCarrito(this, _servicios, _carrito);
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
    Carrito* carrito = &_carrito;
    Reservado reservado = [carrito, producto](const QString& talla) {
        return carrito->unidadesReservadas(*producto, talla);
    };
    const auto r = co_await elegirPresentacion(this, _servicios.tasa, producto, carrito->cliente, std::move(reservado));
    if (!yo || !r)
        co_return;
    carrito->sumar(r->presentacion.clave(), r->cantidad);
}
