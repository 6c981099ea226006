#include "screens/clientes/clientes_screen.h"

#include "cuenta/cuenta_service.h"
#include "data/reloj_app.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "screens/clientes/clientes_detalle.h"
#include "screens/clientes/clientes_metricas.h"
#include "screens/clientes/clientes_tarjetas.h"
#include "screens/clientes_formulario/clientes_formulario.h"
#include "screens/clientes_formulario/clientes_formulario_logica.h"
#include "screens/servicios_shell.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace m = metrica::clientes;

namespace {

// A chip with a leading icon in a palette colour, following the theme as the stock buttons' icons do.
void ponerIcono(QPushButton* b, const QString& nombre, TRol color)
{
    const int lado = int(metrica::iconoBoton);
    b->setIconSize(QSize(lado, lado));
    auto pintar = [b, nombre, color] {
        b->setIcon(icono(nombre, TemaOscuro::i().paleta().*color, metrica::iconoBoton));
    };
    pintar();
    QObject::connect(&TemaOscuro::i(), &TemaOscuro::paletaCambio, b, pintar);
}

} // namespace

// A seller chip: it shows one chip of the view data and, tapped, asks for the filter it stands for
// (tapping the chosen chip keeps it chosen).
class ChipVendedorBoton : public QPushButton {
public:
    ChipVendedorBoton(std::function<void(const std::optional<QString>&)> alTocar, QWidget* parent) : QPushButton(parent)
    {
        comoChip(this);
        setObjectName(QStringLiteral("chipVendedor"));
        connect(this, &QPushButton::clicked, this, [this, alTocar = std::move(alTocar)] { alTocar(_valor); });
    }
    void mostrar(const clientes::ChipVendedor& c)
    {
        setText(c.etiqueta);
        setChecked(c.elegido);
        _valor = c.valor;
    }

private:
    std::optional<QString> _valor;
};

ClientesScreen::ClientesScreen(const ServiciosShell& servicios, QWidget* parent)
    : QWidget(parent), _servicios(servicios)
{
    setObjectName(QStringLiteral("clientesScreen"));
    const PaginaDesplazable pagina = paginaDesplazable(this, {0, metrica::panelArriba, 0, metrica::panelAbajo});
    QWidget* contenido = pagina.cuerpo;
    QVBoxLayout* col = pagina.columna;

    auto* nuevo = botonLleno(QStringLiteral("Nuevo cliente"), contenido, QStringLiteral("person_add"));
    nuevo->setObjectName(QStringLiteral("nuevoCliente"));
    connect(nuevo, &QPushButton::clicked, this, [this] {
        const Empleado* s = sesion();
        editarCliente(this, _servicios.store, nullptr, s ? std::optional<Empleado>(*s) : std::nullopt);
    });
    _encabezado = new PageHeader(QStringLiteral("Clientes"), QString(), {nuevo}, contenido);
    col->addWidget(_encabezado);

    auto* fila = new QHBoxLayout;
    fila->setSpacing(m::entreChips);
    _buscador = new SearchBox(
        QStringLiteral("Nombre o teléfono…"), [this](const QString& t) { setBusqueda(t); }, contenido);
    _buscador->setObjectName(QStringLiteral("buscarCliente"));
    fila->addWidget(_buscador, 1);
    _deben = botonChip(QStringLiteral("Deben  0"), false, contenido);
    _deben->setObjectName(QStringLiteral("chipDeben"));
    ponerIcono(_deben, QStringLiteral("receipt_long"), &TPalette::aviso);
    connect(_deben, &QPushButton::clicked, this, [this] { setSoloDeudores(!_filtro.soloDeudores); });
    fila->addWidget(_deben, 0, Qt::AlignVCenter);
    col->addLayout(fila);
    col->addSpacing(m::bajoBuscador);

    _franjaChips = new QScrollArea(contenido);
    _franjaChips->setObjectName(QStringLiteral("chipsVendedor"));
    _franjaChips->setFrameShape(QFrame::NoFrame);
    _franjaChips->setWidgetResizable(true);
    _franjaChips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _franjaChips->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _franjaChips->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _franjaChips->viewport()->setAutoFillBackground(false);
    _cajaChips = new QWidget(_franjaChips);
    _cajaChips->setAutoFillBackground(false);
    auto* filaChips = new QHBoxLayout(_cajaChips);
    filaChips->setContentsMargins(0, 0, 0, 0);
    filaChips->setSpacing(0);
    // The chips, then the rest of the row left empty.
    _filaChips = new QHBoxLayout;
    _filaChips->setContentsMargins(0, 0, 0, 0);
    _filaChips->setSpacing(m::entreChips);
    filaChips->addLayout(_filaChips);
    filaChips->addStretch(1);
    _franjaChips->setWidget(_cajaChips);
    col->addWidget(_franjaChips);
    col->addSpacing(m::bajoChips - m::barraChips);

    _tarjetas = std::make_unique<TarjetasClientes>(_servicios.store, m::anchoTarjeta, m::espacioRejilla);
    _rejilla = new ColumnaTarjetas(_tarjetas.get(), m::espacioRejilla, contenido);
    _rejilla->setObjectName(QStringLiteral("rejillaClientes"));
    _rejilla->setRejilla(true);
    connect(_rejilla, &ColumnaTarjetas::tocada, this, [this](int i) {
        if (const auto c = _tarjetas->cliente(i))
            abrir(c);
    });
    col->addWidget(_rejilla);
    _vacio = new TCard(new EmptyState(QStringLiteral("people"), QStringLiteral("No hay clientes con ese filtro.")),
                       metrica::rellenoTarjeta, contenido);
    _vacio->setObjectName(QStringLiteral("sinClientes"));
    col->addWidget(_vacio);
    col->addStretch(1);

    _refresco = new Refresco(this, [this] { recalcular(); });
    _refresco->seguir(_servicios.store,
                      TipoRegistro::clientes | TipoRegistro::pedidos | TipoRegistro::deudas | TipoRegistro::equipo);
    // "Última orden hace …" moves with the clock; what a debt in bolívares owes, with the rate.
    _refresco->seguirMinuto(_servicios.reloj);
    _refresco->seguirTasa(_servicios.tasa);
    recalcular();
}

// The view asks its painter for the cards until it is gone (a focus leaving it on the way out).
ClientesScreen::~ClientesScreen() { delete _rejilla; }

const Empleado* ClientesScreen::sesion() const { return _servicios.cuenta.vendedor.get(); }

QList<QPushButton*> ClientesScreen::chipsVendedor() const
{
    QList<QPushButton*> r;
    if (_franjaChips->isHidden())
        return r;
    for (ChipVendedorBoton* b : _chips)
        r << b;
    return r;
}

void ClientesScreen::setBusqueda(const QString& texto)
{
    if (texto == _filtro.busqueda)
        return;
    _filtro.busqueda = texto;
    aplicar();
}

void ClientesScreen::setSoloDeudores(bool si)
{
    _filtro.soloDeudores = si;
    aplicar();
}

void ClientesScreen::setVendedor(std::optional<QString> vendedor)
{
    _filtro.vendedor = std::move(vendedor);
    aplicar();
}

void ClientesScreen::reiniciar()
{
    _buscador->clear();
    _filtro = {};
    aplicar();
}

void ClientesScreen::recalcular()
{
    const Empleado* s = sesion();
    const QString quien = s ? s->id : QStringLiteral("\x1f");
    // The figures are kept while nothing they are made of changed: the Store, the session, the rate.
    const std::optional<double> tasa = _servicios.tasa.valor();
    if (_generacion != _servicios.store.generacion() || _sesionCalculada != quien || _tasaCalculada != tasa) {
        _figuras = clientes::resumenes(_servicios.store, clientesVisibles(_servicios.store, s));
        _generacion = _servicios.store.generacion();
        _sesionCalculada = quien;
        _tasaCalculada = tasa;
        ++_calculos;
    }
    aplicar();
}

void ClientesScreen::aplicar()
{
    const Empleado* s = sesion();
    // A seller's view never filters by seller, whatever a chip left behind.
    clientes::Filtro f = _filtro;
    if (s)
        f.vendedor.reset();
    clientes::Contenido c = clientes::contenido(_servicios.store, s, f, _figuras);
    _encabezado->etiquetaTitulo()->setTexto(c.titulo);
    _encabezado->setSubtitulo(c.subtitulo);
    _deben->setText(c.deben);
    _deben->setChecked(_filtro.soloDeudores);
    ponerChips(c.chips);
    const bool vacio = c.listados.empty();
    _tarjetas->mostrar(std::move(c.listados), &_figuras, s == nullptr);
    _rejilla->recalcular();
    _rejilla->setVisible(!vacio);
    _vacio->setVisible(vacio);
}

void ClientesScreen::ponerChips(const std::vector<clientes::ChipVendedor>& chips)
{
    _franjaChips->setVisible(!chips.empty());
    llenarColumna(_filaChips, _chips, chips, [this] {
        return new ChipVendedorBoton([this](const std::optional<QString>& valor) { setVendedor(valor); }, _cajaChips);
    });
    // Room for the scroll bar under the chips is kept whether it shows or not, so the grid below never
    // jumps when the window narrows. Measured on a chip: one just made shows on the next turn.
    if (!_chips.empty())
        _franjaChips->setFixedHeight(_chips.front()->sizeHint().height() + m::barraChips);
}

void ClientesScreen::abrir(const std::shared_ptr<Cliente>& cliente)
{
    if (cliente)
        abrirCliente(this, _servicios, cliente);
}
