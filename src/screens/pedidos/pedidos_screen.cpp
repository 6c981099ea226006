/*
 * Builds the orders page and keeps it in step with one filter. The search field, the state chips
 * and the "Por cobrar" chip each change _filtro and end in recalcular(), which reads the Store
 * again, rewrites the subtitle and the chips, replaces _filas and calls the list's own
 * recalcular(). Refresco leads to the same method for the followed records, the minute and the
 * rate. The painter is handed _filas once, at construction, so later results are assigned into
 * that same member.
 */
#include "screens/pedidos/pedidos_screen.h"

#include "data/reloj_app.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "screens/pedidos/pedido_detalle.h"
#include "screens/pedidos/pedido_formulario.h"
#include "screens/pedidos/pedidos_metricas.h"
#include "widgets/columna_tarjetas.h"
#include "widgets/ui.h"

#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace m = metrica::pedidos;

PedidosScreen::PedidosScreen(ServiciosShell servicios, QWidget* parent) : QWidget(parent), _s(servicios)
{
    setObjectName(QStringLiteral("pedidosScreen"));
    const PaginaDesplazable pagina = paginaDesplazable(this, {0, m::arribaPantalla, 0, m::abajoPantalla});
    QWidget* cuerpo = pagina.cuerpo;
    QVBoxLayout* col = pagina.columna;

    _buscador = new SearchBox(
        QStringLiteral("Cliente o número…"), [this](const QString& t) { buscar(t); }, cuerpo);
    _buscador->setObjectName(QStringLiteral("buscarPedidos"));
    _nueva = botonLleno(QStringLiteral("Nueva orden"), cuerpo, QStringLiteral("add"));
    _nueva->setObjectName(QStringLiteral("nuevaOrden"));
    connect(_nueva, &QPushButton::clicked, this, [this] {
        auto tarea = nuevaOrden(this, _s);
        Q_UNUSED(tarea);
    });
    _encabezado = new PageHeader(QStringLiteral("Órdenes"), QString(), {_buscador, _nueva}, cuerpo);
    col->addWidget(_encabezado);

    auto* filaChips = new QWidget(cuerpo);
    filaChips->setObjectName(QStringLiteral("chipsPedidos"));
    auto* flujo = new FlujoLayout(filaChips, m::entreChips, m::entreChips);
    flujo->setContentsMargins(0, 0, 0, 0);
    auto chip = [&](std::optional<EstadoPedido> estado, const char* nombre) {
        auto* b = botonChip(QString(), false, filaChips);
        etiquetaChipEnAcento(b, true);
        b->setObjectName(QString::fromLatin1(nombre));
        // estado is captured by value because the click comes long after this lambda and its
        // arguments are gone; nullopt stands for the "Todas" chip.
        connect(b, &QPushButton::clicked, this, [this, estado] { elegirEstado(estado); });
        flujo->addWidget(b);
        _chips << b;
    };
    chip(std::nullopt, "chipTodas");
    for (EstadoPedido e : pedidos::kEstados) {
        // The view need not end in a NUL, so the name is appended with its length. The QByteArray
        // lives until the call ends, and by then chip() has copied it into a QString.
        const std::string_view n = nombre(e);
        chip(e, QByteArray("chip_").append(n.data(), qsizetype(n.size())).constData());
    }
    auto* porCobrar = botonChip(QString(), false, filaChips);
    etiquetaChipEnAcento(porCobrar, true);
    porCobrar->setObjectName(QStringLiteral("chipPorCobrar"));
    porCobrar->setIcon(icono(QStringLiteral("format_quote"), t(this).aviso, m::iconoChip));
    connect(porCobrar, &QPushButton::clicked, this, [this] { alternarPorCobrar(); });
    flujo->addWidget(porCobrar);
    // Has to be appended last: recalcular() takes chip 0 for "Todas", i + 1 for kEstados[i] and
    // last() for this one.
    _chips << porCobrar;
    col->addWidget(filaChips);
    col->addSpacing(m::bajoChips);

    _tarjeta = new TCard(nullptr, m::rellenoLista, cuerpo);
    _tarjeta->setObjectName(QStringLiteral("tarjetaPedidos"));
    _vacio = new EmptyState(QStringLiteral("receipt_long"), QStringLiteral("No hay órdenes con ese filtro."), _tarjeta);
    _vacio->setObjectName(QStringLiteral("vacioPedidos"));
    _tarjeta->cuerpo()->addWidget(_vacio);
    // Created before the list, which gets a bare pointer to it. The callback reads _compacto when
    // it is asked, so ponerCompacto() only has to change the flag and repaint.
    _pintor = std::make_unique<PedidosPintor>(_filas, _s.tasa, false, [this] { return _compacto; });
    _lista = new ColumnaTarjetas(_pintor.get(), 0, _tarjeta);
    _lista->setObjectName(QStringLiteral("listaPedidos"));
    connect(_lista, &ColumnaTarjetas::tocada, this, [this](int fila) {
        if (fila >= 0 && std::size_t(fila) < _filas.size())
            abrirPedido(this, _s, *_filas[std::size_t(fila)]);
    });
    _tarjeta->cuerpo()->addWidget(_lista);
    col->addWidget(_tarjeta);
    col->addStretch(1);

    _refresco = new Refresco(this, [this] { recalcular(); });
    _refresco->seguir(_s.store, TipoRegistro::pedidos | TipoRegistro::deudas | TipoRegistro::productos);
    _refresco->seguirMinuto(_s.reloj);
    _refresco->seguirTasa(_s.tasa);
    // The icon was made with the palette's colour of that moment, so a palette change needs a new
    // one.
    connect(&TemaOscuro::i(), &TemaOscuro::paletaCambio, this, [this, porCobrar] {
        porCobrar->setIcon(icono(QStringLiteral("format_quote"), t(this).aviso, m::iconoChip));
    });
    alCambiarCompacto(this, [this](bool c) { ponerCompacto(c); });
    ponerCompacto(compacto(this));
    recalcular();
}

// Members are destroyed before the QWidget base deletes its children; left to its parent, the list
// would outlive _pintor and _filas.
PedidosScreen::~PedidosScreen()
{
    // The list paints from the painter: it goes first.
    delete _lista;
}

void PedidosScreen::ponerCompacto(bool c)
{
    _compacto = c;
    if (c) {
        // Undoes setFixedWidth() of the wide branch, which sets both the minimum and the maximum.
        _buscador->setMinimumWidth(0);
        _buscador->setMaximumWidth(QWIDGETSIZE_MAX);
        _buscador->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        // Fixed both ways: a field that may grow takes a row of its own in the header's flow, and would
        // push "Nueva orden" under it.
        _buscador->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        _buscador->setFixedWidth(m::anchoBuscador);
    }
    _lista->repintar();
}

// isHidden() tells the explicit state, so the answer holds even while the screen itself is not on
// show.
bool PedidosScreen::muestraVacio() const { return !_vacio->isHidden(); }

void PedidosScreen::elegirEstado(std::optional<EstadoPedido> estado)
{
    _filtro = pedidos::conEstado(_filtro, estado);
    recalcular();
}

void PedidosScreen::alternarPorCobrar()
{
    _filtro = pedidos::alternarPorCobrar(_filtro);
    recalcular();
}

void PedidosScreen::buscar(const QString& texto)
{
    if (texto == _filtro.texto)
        return;
    _filtro.texto = texto;
    recalcular();
}

void PedidosScreen::reiniciar()
{
    _filtro = {};
    {
        // The filter is already reset; with the field's signals held, the one recalcular() below
        // serves both.
        const QSignalBlocker b(_buscador);
        _buscador->clear();
    }
    recalcular();
}

void PedidosScreen::recalcular()
{
    // Counted over the whole Store, without _filtro, so choosing a chip does not change the
    // numbers on the others.
    const pedidos::Conteos c = pedidos::conteos(_s.store);
    _encabezado->setSubtitulo(pedidos::subtituloPedidos(_s.store));
    _chips[0]->setText(pedidos::textoChip(QStringLiteral("Todas"), c.todas));
    _chips[0]->setChecked(pedidos::chipSeleccionado(_filtro, std::nullopt));
    for (std::size_t i = 0; i < pedidos::kEstados.size(); ++i) {
        QPushButton* b = _chips[int(i) + 1];
        b->setText(pedidos::textoChip(etiqueta(pedidos::kEstados[i]), c.porEstado[i]));
        // setChecked() emits no clicked(), so setting the chips from here does not come back into
        // elegirEstado().
        b->setChecked(pedidos::chipSeleccionado(_filtro, pedidos::kEstados[i]));
    }
    _chips.last()->setText(pedidos::textoChip(QStringLiteral("Por cobrar"), c.porCobrar));
    _chips.last()->setChecked(_filtro.porCobrar);

    _filas = pedidos::filtrar(_s.store, _filtro);
    _vacio->setVisible(_filas.empty());
    _lista->setVisible(!_filas.empty());
    _lista->recalcular();
}
