#include "screens/por_cobrar/por_cobrar_hoja.h"

#include "data/store.h"
#include "moneda/tasa.h"
#include "screens/clientes/clientes_detalle.h"
#include "screens/clientes/clientes_metricas.h"
#include "screens/clientes/clientes_piezas.h"
#include "widgets/caja_redondeada.h"
#include "screens/pedidos/pedido_detalle.h"
#include "screens/por_cobrar/por_cobrar_logica.h"
#include "screens/por_cobrar/por_cobrar_pintor.h"
#include "screens/servicios_shell.h"
#include "widgets/dialogos.h"
#include "widgets/columna_tarjetas.h"
#include "widgets/monto.h"
#include "widgets/pieza.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace m = metrica::clientes;
namespace r = rampa::clientes;

namespace por_cobrar {

// A group's heading: its title and its sum.
class Encabezado : public TLienzo {
public:
    Encabezado(const char* nombre, QWidget* parent) : TLienzo(parent)
    {
        setObjectName(QString::fromLatin1(nombre));
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(0, 8, 0, 2);
        fila->setSpacing(8);
        _titulo = poner(fila, new PiezaTexto(this, QString(), r::encabezado, &TPalette::texto), 1);
        _titulo->setModo(PiezaTexto::Modo::elidir);
        _monto = poner(fila, new PiezaTexto(this, QString(), r::encabezado, &TPalette::textoSuave));
    }
    void mostrar(const QString& titulo, const QString& monto)
    {
        _titulo->setTexto(titulo);
        _monto->setTexto(monto);
    }

private:
    PiezaTexto* _titulo;
    PiezaTexto* _monto;
};

} // namespace por_cobrar

using por_cobrar::Encabezado;
using por_cobrar::PintorCobros;

HojaPorCobrar::HojaPorCobrar(const ServiciosShell& servicios, QWidget* parent) : QWidget(parent), _servicios(servicios)
{
    setObjectName(QStringLiteral("hojaPorCobrar"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(m::entreBloques);

    auto* resumen = new CajaRedondeada(&TPalette::avisoSuave, m::radioCaja, this);
    resumen->setMargen(0.5);
    resumen->setObjectName(QStringLiteral("resumenPorCobrar"));
    auto* fila = new QHBoxLayout(resumen);
    fila->setContentsMargins(m::rellenoCaja);
    fila->setSpacing(12);
    poner(fila, new PiezaIcono(resumen, QStringLiteral("receipt_long"), m::iconoCaja, &TPalette::aviso), 0,
          Qt::AlignVCenter);
    poner(fila,
          new PiezaTexto(resumen, QStringLiteral("Órdenes sin cobrar de cualquier fecha y deudas anotadas a clientes."),
                         r::partesSaldo, &TPalette::aviso),
          1);
    auto* derecha = new QVBoxLayout;
    derecha->setSpacing(2);
    _total = poner(derecha, new PiezaTexto(resumen, QString(), r::saldo, &TPalette::aviso));
    _total->setNombre(QStringLiteral("total"));
    _total->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
    _bolivares = new Bolivares(_servicios.tasa, 0, std::nullopt, 12, Qt::AlignRight, resumen);
    derecha->addWidget(_bolivares);
    fila->addLayout(derecha);
    col->addWidget(resumen);

    _contenido = new QWidget(this);
    auto* lista = new QVBoxLayout(_contenido);
    lista->setContentsMargins(0, 0, 0, 0);
    lista->setSpacing(2);
    _nada = new TEtiqueta(QStringLiteral("No hay nada por cobrar."), rampa::mensajeVacio, &TPalette::textoSuave,
                          _contenido);
    _nada->setObjectName(QStringLiteral("nadaPorCobrar"));
    _nada->setAlineacion(Qt::AlignCenter);
    lista->addWidget(_nada);
    // A row is tapped with the pointer, or with Enter or Space while it has the focus; Tab and the arrows
    // walk the rows.
    _tituloOrdenes = new Encabezado("tituloOrdenes", _contenido);
    lista->addWidget(_tituloOrdenes);
    _pintorOrdenes = std::make_unique<PintorCobros>(_mostrado.filasOrdenes);
    _ordenes = new ColumnaTarjetas(_pintorOrdenes.get(), PintorCobros::entreFilas, _contenido);
    _ordenes->setObjectName(QStringLiteral("ordenesPorCobrar"));
    connect(_ordenes, &ColumnaTarjetas::tocada, this, [this](int fila) {
        Q_EMIT elegido(QStringLiteral("pedido"), _mostrado.filasOrdenes[std::size_t(fila)].pedidoId);
    });
    lista->addWidget(_ordenes);
    _tituloDeudas = new Encabezado("tituloDeudas", _contenido);
    lista->addWidget(_tituloDeudas);
    _pintorDeudas = std::make_unique<PintorCobros>(_mostrado.filasDeudas);
    _deudas = new ColumnaTarjetas(_pintorDeudas.get(), PintorCobros::entreFilas, _contenido);
    _deudas->setObjectName(QStringLiteral("deudasPorCobrar"));
    connect(_deudas, &ColumnaTarjetas::tocada, this, [this](int fila) {
        // A debt of a client who is gone leads nowhere.
        const QString& cliente = _mostrado.filasDeudas[std::size_t(fila)].clienteId;
        if (!cliente.isEmpty())
            Q_EMIT elegido(QStringLiteral("cliente"), cliente);
    });
    lista->addWidget(_deudas);
    col->addWidget(_contenido);

    _refresco = new Refresco(this, [this] { recalcular(); });
    _refresco->seguir(_servicios.store, TipoRegistro::pedidos | TipoRegistro::deudas | TipoRegistro::clientes);
    _refresco->seguirTasa(_servicios.tasa);
    recalcular();
}

HojaPorCobrar::~HojaPorCobrar()
{
    // The columns paint from the painters: they go first.
    delete _ordenes;
    delete _deudas;
}

void HojaPorCobrar::recalcular()
{
    _mostrado = por_cobrar::contenido(_servicios.store, FechaHora::ahora());
    const por_cobrar::Contenido& c = _mostrado;
    _total->setTexto(c.totalTexto);
    static_cast<Bolivares*>(_bolivares)->setAmountUsd(c.total());
    // Refilled in place: the row that has the focus keeps it, and the sheet stays where it was scrolled.
    _nada->setVisible(c.vacio());
    _tituloOrdenes->setVisible(!c.filasOrdenes.empty());
    _tituloOrdenes->mostrar(c.tituloOrdenes, c.montoOrdenes);
    _ordenes->setVisible(!c.filasOrdenes.empty());
    _ordenes->recalcular();
    _tituloDeudas->setVisible(!c.filasDeudas.empty());
    _tituloDeudas->mostrar(c.tituloDeudas, c.montoDeudas);
    _deudas->setVisible(!c.filasDeudas.empty());
    _deudas->recalcular();
}

QCoro::Task<> abrirPorCobrar(QWidget* contexto, ServiciosShell servicios)
{
    QPointer<QWidget> donde(contexto);
    auto constructor = [servicios](Formulario* f) -> QWidget* {
        auto* hoja = new HojaPorCobrar(servicios);
        QObject::connect(hoja, &HojaPorCobrar::elegido, f, [f](const QString& tipo, const QString& id) {
            f->cerrar(QStringList{tipo, id});
        });
        return hoja;
    };
    const auto eleccion = co_await abrirFormulario<QStringList>(contexto, std::move(constructor),
                                                                QStringLiteral("Por cobrar"));
    if (!eleccion || eleccion->size() != 2 || !donde)
        co_return;
    // Looked up again: the sheet is closed and the Store may have changed meanwhile.
    if (eleccion->at(0) == u"pedido") {
        if (const auto p = servicios.store.pedido(eleccion->at(1)))
            abrirPedido(donde, servicios, *p);
    } else if (const auto c = servicios.store.cliente(eleccion->at(1))) {
        abrirCliente(donde, servicios, c);
    }
}
