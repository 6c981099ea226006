/*
 * Shows the suppliers as a searchable grid of cards and opens the supplier form from the "Nuevo
 * proveedor" button or a tapped card. `recalcular` is the single path from data to widgets: it
 * takes the subtitle and the card texts from the Store and hands them to the header and the grid.
 * It runs at construction, when the search changes and through Refresco, so a save reaches the
 * cards by way of the Store's notice and not from the form's result.
 */
#include "screens/proveedores/proveedores_screen.h"

#include "data/store.h"
#include "screens/proveedores/proveedores_formulario.h"
#include "screens/proveedores/proveedores_metricas.h"
#include "widgets/caja_redondeada.h"
#include "widgets/pieza.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace m = metrica::proveedores;
namespace r = rampa::proveedores;

namespace {

// One of the three figures of the box: the label over the value.
PiezaTexto* columnaCifra(QHBoxLayout* fila, const QString& etiqueta, const char* nombre, QWidget* caja)
{
    auto* col = new QVBoxLayout;
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(m::etiquetaValor);
    auto* e = poner(col, new PiezaTexto(caja, etiqueta, r::etiquetaCifra, &TPalette::textoSuave));
    e->setModo(PiezaTexto::Modo::elidir);
    auto* v = poner(col, new PiezaTexto(caja, QString(), r::valorCifra, &TPalette::texto));
    v->setNombre(QString::fromLatin1(nombre));
    v->setModo(PiezaTexto::Modo::encoger);
    fila->addLayout(col, 1);
    return v;
}

} // namespace

ProveedorCard::ProveedorCard(std::function<void(const std::shared_ptr<Proveedor>&)> alTocar, QWidget* parent)
    : TCard(nullptr, metrica::rellenoTarjeta, parent)
{
    setObjectName(QStringLiteral("proveedorCard"));
    // The supplier is read from `_datos` at the moment of the tap, so a card that has been filled
    // again passes on the one it shows now. Before the first `mostrar` a tap does nothing.
    setOnTap([this, f = std::move(alTocar)] {
        if (f && _datos.proveedor)
            f(_datos.proveedor);
    });
    auto* cuerpo = this->cuerpo();
    cuerpo->setSpacing(0);

    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(m::inicialesTexto);
    _iniciales = poner(cabecera, new PiezaIniciales(this, QString(), m::iniciales), 0, Qt::AlignVCenter);
    const auto [nombre, rif] = ponerTituloDetalle(
        cabecera, this, {r::nombre, r::rif, m::nombreRif, QStringLiteral("nombre"), QStringLiteral("rif")});
    _nombre = nombre;
    _rif = rif;
    _inactivo = poner(cabecera,
                      new PiezaPildora(this, QStringLiteral("Inactivo"), &TPalette::textoSuave, &TPalette::fondo, true),
                      0, Qt::AlignVCenter);
    _inactivo->setNombre(QStringLiteral("inactivo"));
    cuerpo->addLayout(cabecera);

    // A row of its own, so that it leaves no gap when hidden.
    _filaContacto = new TLienzo(this);
    auto* filaContacto = new QHBoxLayout(_filaContacto);
    // The space below the header is this row's margin and not a spacing of the card's body, which
    // would remain when the row is hidden.
    filaContacto->setContentsMargins(0, m::bajoCabecera, 0, 0);
    filaContacto->setSpacing(m::iconoContactoTexto);
    poner(filaContacto,
          new PiezaIcono(_filaContacto, QStringLiteral("person_outline"), m::iconoContacto, &TPalette::textoSuave), 0,
          Qt::AlignVCenter);
    _contacto = poner(filaContacto, new PiezaTexto(_filaContacto, QString(), r::contacto, &TPalette::texto), 1);
    _contacto->setNombre(QStringLiteral("contacto"));
    _contacto->setModo(PiezaTexto::Modo::elidir);
    cuerpo->addWidget(_filaContacto);

    cuerpo->addSpacing(m::sobreCaja);
    // The inner box on `fondo`, without a border, paints its figures; clicks fall through to the card.
    auto* caja = new CajaRedondeada(&TPalette::fondo, m::radioCaja, this);
    caja->setObjectName(QStringLiteral("cifras"));
    auto* cifras = new QHBoxLayout(caja);
    cifras->setContentsMargins(m::rellenoCaja);
    cifras->setSpacing(m::entreColumnas);
    _productos = columnaCifra(cifras, QStringLiteral("Productos"), "productos", caja);
    _credito = columnaCifra(cifras, QStringLiteral("Crédito"), "credito", caja);
    _debe = columnaCifra(cifras, QStringLiteral("Le debes"), "debe", caja);
    cuerpo->addWidget(caja);
}

// Sets every variable piece, including visibility and colour, so that nothing of the previous
// supplier remains when a card is filled again.
void ProveedorCard::mostrar(const proveedores::Tarjeta& t)
{
    _datos = t;
    _iniciales->setNombre(t.nombre);
    _nombre->setTexto(t.nombre);
    _rif->setTexto(t.rif);
    _inactivo->setVisible(t.inactivo);
    _filaContacto->setVisible(t.contacto.has_value());
    _contacto->setTexto(t.contacto.value_or(QString()));
    _productos->setTexto(t.productos);
    _credito->setTexto(t.credito);
    _debe->setTexto(t.debe);
    // The normal colour is set explicitly too: a debt that goes from 120 to 0 must lose the danger
    // colour.
    _debe->setColor(t.debePeligro ? TColor(&TPalette::peligro) : TColor(&TPalette::texto));
}

// Asks for the row's own hidden flag, which holds even while the window is not shown; isVisible()
// would be false then.
bool ProveedorCard::muestraContacto() const { return !_filaContacto->isHidden(); }
bool ProveedorCard::muestraInactivo() const { return _inactivo->isVisible(); }

ProveedoresScreen::ProveedoresScreen(Store& store, QWidget* parent) : QWidget(parent), _store(store)
{
    setObjectName(QStringLiteral("proveedoresScreen"));
    const PaginaDesplazable pagina = paginaDesplazable(this, {0, metrica::panelArriba, 0, metrica::panelAbajo});
    QWidget* contenido = pagina.cuerpo;
    QVBoxLayout* col = pagina.columna;

    auto* nuevo = botonLleno(QStringLiteral("Nuevo proveedor"), contenido, QStringLiteral("add"));
    nuevo->setObjectName(QStringLiteral("nuevoProveedor"));
    // Without a supplier the form creates a new one. The returned task is not kept: a QCoro task
    // starts at once and goes on without its Task object.
    connect(nuevo, &QPushButton::clicked, this, [this] { _editar(); });
    _encabezado = new PageHeader(QStringLiteral("Proveedores"), proveedores::subtitulo(_store), {nuevo}, contenido);
    col->addWidget(_encabezado);

    _buscador = new SearchBox(
        QStringLiteral("Buscar proveedor…"), [this](const QString& t) { setBusqueda(t); }, contenido);
    _buscador->setObjectName(QStringLiteral("buscarProveedor"));
    col->addWidget(_buscador);
    col->addSpacing(m::bajoBuscador);

    _rejilla = new ResponsiveGrid({}, m::anchoTarjeta, m::espacioRejilla, contenido);
    _rejilla->setObjectName(QStringLiteral("rejillaProveedores"));
    col->addWidget(_rejilla);
    // Takes the spare height, so that a few cards stay at the top of the page.
    col->addStretch(1);

    _refresco = new Refresco(this, [this] { recalcular(); });
    // Products and purchases are followed as well, because the cards show the product count and
    // the debt.
    _refresco->seguir(_store, TipoRegistro::proveedores | TipoRegistro::productos | TipoRegistro::compras);
    // Fills the screen for the first time without waiting for a notice; the header and the grid
    // must exist by now.
    recalcular();
}

// Leaves out the cards in `_cartas` that are hidden. isHidden() is used so that the answer is also
// right before the window is shown.
QList<ProveedorCard*> ProveedoresScreen::tarjetas() const
{
    QList<ProveedorCard*> r;
    for (ProveedorCard* c : _cartas)
        if (!c->isHidden())
            r << c;
    return r;
}

void ProveedoresScreen::setBusqueda(const QString& texto)
{
    if (texto == _busqueda)
        return;
    _busqueda = texto;
    recalcular();
}

void ProveedoresScreen::reiniciar()
{
    _buscador->clear();
    // Makes sure the filter is empty whether or not clearing the box has already reported it; if
    // it has, the equality check makes this call do nothing.
    setBusqueda(QString());
}

void ProveedoresScreen::recalcular()
{
    _encabezado->setSubtitulo(proveedores::subtitulo(_store));
    const QList<proveedores::Tarjeta> datos = proveedores::tarjetas(_store, _busqueda);
    // The lambda only says how a card is created under the given parent; its tap opens the form
    // for the supplier shown.
    llenarRejilla(_rejilla, _cartas, datos, [this](QWidget* padre) {
        return new ProveedorCard([this](const std::shared_ptr<Proveedor>& p) { _editar(p); }, padre);
    });
}

// The supplier is taken by value, so the coroutine keeps its own share while the form is open. The
// saved record is ignored, since `guardar` has already notified the Store, and nothing after the
// wait touches the screen.
QCoro::Task<> ProveedoresScreen::_editar(std::shared_ptr<Proveedor> proveedor)
{
    co_await editarProveedor(this, _store, std::move(proveedor));
}
