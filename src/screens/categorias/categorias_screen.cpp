/*
 * Shows the categories as a responsive grid of tappable cards under a page header. Each refill
 * goes through recalcular(), which gets display-ready data from categorias::tarjetas and hands it
 * to llenarRejilla with a factory for new cards; a card only copies that data into its pieces. A
 * tap on a card and the header's button both end in _editar(), with the card's category or with
 * null. Refresco asks for a refill after store notices about categories or products.
 */
#include "screens/categorias/categorias_screen.h"

#include "data/store.h"
#include "screens/categorias/categorias_formulario.h"
#include "screens/categorias/categorias_metricas.h"
#include "widgets/pieza.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace m = metrica::categorias;
namespace r = rampa::categorias;

namespace {

// The low 32 bits are read as AARRGGBB: 0xFF336699 becomes an opaque colour with red 0x33.
// fromRgba keeps the alpha byte, which QColor's plain QRgb constructor would ignore.
QColor colorDe(std::int64_t argb) { return QColor::fromRgba(QRgb(std::uint32_t(argb))); }

// Scales the alpha the colour already has instead of replacing it: 1.0 becomes 0.15, and a
// half-transparent 0.5 becomes 0.075.
QColor tenue(const QColor& c)
{
    QColor r = c;
    r.setAlphaF(float(c.alphaF() * m::opacidadCajaIcono));
    return r;
}

} // namespace

CategoriaCard::CategoriaCard(std::function<void(const std::shared_ptr<Categoria>&)> alTocar, QWidget* parent)
    : TCard(nullptr, metrica::rellenoTarjeta, parent)
{
    setObjectName(QStringLiteral("categoriaCard"));
    // Reads _datos at the moment of the tap, so a refilled card acts on the category it shows now.
    // A card not yet filled has no category, and its tap does nothing.
    setOnTap([this, f = std::move(alTocar)] {
        if (f && _datos.categoria)
            f(_datos.categoria);
    });
    auto* c = cuerpo();
    c->setSpacing(0);

    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(m::cajaTexto);
    _icono = poner(cabecera,
                   new PiezaIcono(this, QStringLiteral("label"), m::iconoEtiqueta, {}, {}, m::cajaIcono,
                                  m::radioCajaIcono),
                   0, Qt::AlignVCenter);
    const auto [nombre, linea] = ponerTituloDetalle(
        cabecera, this, {r::nombre, r::linea, m::nombreLinea, QStringLiteral("nombre"), QStringLiteral("linea")});
    _nombre = nombre;
    _linea = linea;
    c->addLayout(cabecera);
    c->addSpacing(m::bajoCabecera);

    auto* filaMargen = new QHBoxLayout;
    filaMargen->setSpacing(0);
    poner(filaMargen, new PiezaTexto(this, QStringLiteral("Margen real "), r::margen, &TPalette::textoSuave), 0,
          Qt::AlignVCenter);
    _margen = poner(filaMargen, new PiezaTexto(this, QString(), r::margenValor, &TPalette::exito), 0, Qt::AlignVCenter);
    _margen->setNombre(QStringLiteral("margenReal"));
    filaMargen->addStretch(1);
    _objetivo = poner(filaMargen, new PiezaTexto(this, QString(), r::margen, &TPalette::textoSuave), 0,
                      Qt::AlignVCenter);
    _objetivo->setNombre(QStringLiteral("objetivo"));
    c->addLayout(filaMargen);
    c->addSpacing(m::margenBarra);

    _barra = new TProgress(0, {}, m::altoBarra, this);
    _barra->setObjectName(QStringLiteral("barra"));
    c->addWidget(_barra);
}

void CategoriaCard::mostrar(const categorias::Tarjeta& t)
{
    // The whole record is kept because the tap handler and datos() read it later; the texts and
    // the action thus speak of the same category.
    _datos = t;
    _nombre->setTexto(t.nombre);
    _linea->setTexto(t.linea);
    _margen->setTexto(t.margenReal);
    _margen->setColor(t.alcanza ? TColor(&TPalette::exito) : TColor(&TPalette::aviso));
    _objetivo->setTexto(t.objetivo);
    const QColor color = colorDe(t.color);
    _icono->setColores(color, tenue(color));
    _barra->setColor(color);
    _barra->setValor(t.barra);
}

CategoriasScreen::CategoriasScreen(Store& store, QWidget* parent) : QWidget(parent), _store(store)
{
    setObjectName(QStringLiteral("categoriasScreen"));
    const PaginaDesplazable pagina = paginaDesplazable(this, {0, metrica::panelArriba, 0, metrica::panelAbajo});
    QWidget* contenido = pagina.cuerpo;
    QVBoxLayout* col = pagina.columna;

    auto* nueva = botonLleno(QStringLiteral("Nueva categoría"), contenido, QStringLiteral("add"));
    nueva->setObjectName(QStringLiteral("nuevaCategoria"));
    connect(nueva, &QPushButton::clicked, this, [this] { _editar(); });
    _encabezado = new PageHeader(QStringLiteral("Categorías"),
                                 QStringLiteral("Agrupa tus productos y define el margen que buscas en cada una"),
                                 {nueva}, contenido);
    col->addWidget(_encabezado);

    _rejilla = new ResponsiveGrid({}, m::anchoTarjeta, m::espacioRejilla, contenido);
    _rejilla->setObjectName(QStringLiteral("rejillaCategorias"));
    col->addWidget(_rejilla);
    col->addStretch(1);

    _refresco = new Refresco(this, [this] { recalcular(); });
    // Products carry the figures; a rate change moves the costs of bolívar products only through a
    // notice, as everywhere else.
    _refresco->seguir(_store, TipoRegistro::categorias | TipoRegistro::productos);
    // The first fill is made directly instead of waiting for a notice. It writes into _rejilla, so
    // it has to come after the grid is built.
    recalcular();
}

QList<CategoriaCard*> CategoriasScreen::tarjetas() const
{
    QList<CategoriaCard*> r;
    for (CategoriaCard* c : _cartas)
        if (!c->isHidden())
            r << c;
    return r;
}

void CategoriasScreen::recalcular()
{
    const QList<categorias::Tarjeta> datos = categorias::tarjetas(_store);
    llenarRejilla(_rejilla, _cartas, datos, [this](QWidget* padre) {
        // The category arrives as an argument from the card instead of being captured, so this one
        // factory serves a card whatever category it is refilled with.
        return new CategoriaCard([this](const std::shared_ptr<Categoria>& c) { _editar(c); }, padre);
    });
}

// Taking the pointer by value gives the coroutine's frame its own share of the category; a
// reference could dangle once the tap handler returns.
QCoro::Task<> CategoriasScreen::_editar(std::shared_ptr<Categoria> categoria)
{
    co_await editarCategoria(this, _store, std::move(categoria));
}
