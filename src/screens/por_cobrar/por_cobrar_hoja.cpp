/*
 * Shows what is owed as a summary box above two groups of rows, and opens the record behind the
 * row that was tapped. abrirPorCobrar() places a HojaPorCobrar in a form and waits; the sheet
 * fills itself through recalcular(), from por_cobrar::contenido(), at the start and whenever
 * Refresco asks. A tap travels from FilaCobro to the signal elegido, which closes the form with a
 * kind and an id. The coroutine then goes on, finds that record in the Store and opens its detail.
 */
#include "screens/por_cobrar/por_cobrar_hoja.h"

#include "data/store.h"
#include "moneda/tasa.h"
#include "screens/clientes/clientes_detalle.h"
#include "screens/clientes/clientes_metricas.h"
#include "screens/clientes/clientes_piezas.h"
#include "widgets/caja_redondeada.h"
#include "screens/pedidos/pedido_detalle.h"
#include "screens/por_cobrar/por_cobrar_logica.h"
#include "screens/servicios_shell.h"
#include "widgets/dialogos.h"
#include "widgets/fila_tocable.h"
#include "widgets/monto.h"
#include "widgets/pieza.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <tuple>

namespace m = metrica::clientes;
namespace r = rampa::clientes;

namespace por_cobrar {

// A row of the sheet: title and detail, the amount and a chevron; the whole row reacts to a tap, which
// `alTocar` is told with the row's data of the moment.
class FilaCobro : public FilaTocable {
public:
    FilaCobro(std::function<void(const Fila&)> alTocar, QWidget* parent = nullptr)
        : FilaTocable(parent), _alTocar(std::move(alTocar))
    {
        setObjectName(QStringLiteral("filaCobro"));
        // The callback gets a reference to _fila, which the next mostrar() overwrites, so whatever
        // must last longer has to be copied; abrirPorCobrar() copies the id into the list it
        // closes the form with.
        connect(this, &FilaTocable::tocada, this, [this] { _alTocar(_fila); });
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(10, 10, 6, 10);
        fila->setSpacing(10);
        std::tie(_titulo, _detalle) = ponerTituloDetalle(fila, this,
                                                         {r::tituloFila, r::detalleFila, 2, QStringLiteral("titulo")});
        _monto = poner(fila, new PiezaTexto(this, QString(), r::montoFila, &TPalette::texto));
        _monto->setNombre(QStringLiteral("monto"));
        _monto->setModo(PiezaTexto::Modo::encoger);
        _monto->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
        poner(fila, new PiezaIcono(this, QStringLiteral("chevron_right"), m::chevron, &TPalette::textoSuave));
    }

    // Sets every changing piece, the detail's colour included, so that nothing of an earlier Fila
    // stays when a row is reused: one painted in peligro goes back to textoSuave once
    // detallePeligro is false.
    void mostrar(const Fila& f)
    {
        _fila = f;
        setProperty("titulo", f.titulo);
        _titulo->setTexto(f.titulo);
        _detalle->setTexto(f.detalle);
        _detalle->setColor(f.detallePeligro ? TColor(&TPalette::peligro) : TColor(&TPalette::textoSuave));
        _monto->setTexto(f.monto);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        {
            // The inner block ends this painter before pintarPiezas(), which receives the widget
            // and not p: Qt allows one active painter per widget. The order also puts the shade
            // under the texts.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const TPalette& pal = t(this);
            if (underMouse() || _pulsado) {
                QColor c = pal.texto;
                // The press wins over the hover: a row both pressed and under the pointer gets
                // 0.07, not the sum of the two.
                c.setAlphaF(_pulsado ? 0.07f : 0.04f);
                p.setPen(Qt::NoPen);
                p.setBrush(c);
                p.drawRoundedRect(QRectF(rect()).adjusted(0, 1, 0, -1), 12, 12);
            }
            if (hasFocus()) {
                p.setPen(QPen(pal.acento, metrica::grosorFoco));
                p.setBrush(Qt::NoBrush);
                // The pen straddles the outline, so the rectangle is drawn in by 1 on each side; a
                // pen up to 2 wide then stays inside the row.
                p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
            }
        }
        pintarPiezas(this, e->rect());
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Another button leaves the row unshaded. The event stays accepted, so the matching
        // release comes to this row even if the pointer has left it, and the shade is taken off
        // there.
        _pulsado = e->button() == Qt::LeftButton;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        _pulsado = false;
        update();
        // Comes last, so that no member of the row is touched after whatever the base sets off on
        // a release.
        FilaTocable::mouseReleaseEvent(e);
    }

private:
    std::function<void(const Fila&)> _alTocar;
    Fila _fila;
    PiezaTexto* _titulo;
    PiezaTexto* _detalle;
    PiezaTexto* _monto;
    bool _pulsado = false;
};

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

// The rows of one group, one under the other as the sheet's own rows are.
QVBoxLayout* columnaDeFilas(QWidget* parent, QVBoxLayout* hoja)
{
    // The group has a widget of its own so that recalcular() can hide it whole, through the
    // returned layout's parentWidget(); a hidden widget takes no room in the sheet's layout.
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    // Read once, here: the sheet must have set its spacing before it asks for the column, as the
    // constructor does with 2.
    col->setSpacing(hoja->spacing());
    hoja->addWidget(w);
    return col;
}

} // namespace por_cobrar

using por_cobrar::columnaDeFilas;
using por_cobrar::Encabezado;
using por_cobrar::FilaCobro;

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
    _tituloOrdenes = new Encabezado("tituloOrdenes", _contenido);
    lista->addWidget(_tituloOrdenes);
    _ordenes = columnaDeFilas(_contenido, lista);
    _tituloDeudas = new Encabezado("tituloDeudas", _contenido);
    lista->addWidget(_tituloDeudas);
    _deudas = columnaDeFilas(_contenido, lista);
    col->addWidget(_contenido);

    _refresco = new Refresco(this, [this] { recalcular(); });
    // Clients are followed as well because a debt's row carries the client's name and leads to
    // him; the rate matters to the amount in bolívares.
    _refresco->seguir(_servicios.store, TipoRegistro::pedidos | TipoRegistro::deudas | TipoRegistro::clientes);
    _refresco->seguirTasa(_servicios.tasa);
    // Last, since it writes into the total, both headings and both columns built above, which have
    // no content of their own until then.
    recalcular();
}

QList<QWidget*> HojaPorCobrar::filas() const
{
    QList<QWidget*> r;
    for (QWidget* w : _filasOrdenes)
        r << w;
    for (QWidget* w : _filasDeudas)
        r << w;
    return r;
}

void HojaPorCobrar::recalcular()
{
    const por_cobrar::Contenido c = por_cobrar::contenido(_servicios.store, FechaHora::ahora());
    _total->setTexto(c.totalTexto);
    // The cast holds because the constructor stores nothing but a Bolivares in this QWidget
    // pointer. It gets the number and not the text: 12.50 in orders and 7.25 in debts give 19.75.
    static_cast<Bolivares*>(_bolivares)->setAmountUsd(c.total());
    // Refilled in place: the row that has the focus keeps it, and the sheet stays where it was scrolled.
    _nada->setVisible(c.vacio());
    _tituloOrdenes->setVisible(!c.filasOrdenes.empty());
    _tituloOrdenes->mostrar(c.tituloOrdenes, c.montoOrdenes);
    // The function makes a row without saying which record it is for. The tap handler takes the id
    // from the Fila it is given, so a row refilled with another order opens that one without a new
    // connection.
    llenarColumna(_ordenes, _filasOrdenes, c.filasOrdenes, [this] {
        return new FilaCobro([this](const por_cobrar::Fila& f) {
            Q_EMIT elegido(QStringLiteral("pedido"), f.pedidoId);
        });
    });
    _ordenes->parentWidget()->setVisible(!c.filasOrdenes.empty());
    _tituloDeudas->setVisible(!c.filasDeudas.empty());
    _tituloDeudas->mostrar(c.tituloDeudas, c.montoDeudas);
    llenarColumna(_deudas, _filasDeudas, c.filasDeudas, [this] {
        return new FilaCobro([this](const por_cobrar::Fila& f) {
            // A debt of a client who is gone leads nowhere.
            if (!f.clienteId.isEmpty())
                Q_EMIT elegido(QStringLiteral("cliente"), f.clienteId);
        });
    });
    _deudas->parentWidget()->setVisible(!c.filasDeudas.empty());
}

// servicios is taken by value: the coroutine keeps its own copy while it is suspended, when a
// reference to the caller's object could already dangle.
QCoro::Task<> abrirPorCobrar(QWidget* contexto, ServiciosShell servicios)
{
    // Turns null if the opening view is destroyed while the sheet is open.
    QPointer<QWidget> donde(contexto);
    auto constructor = [servicios](Formulario* f) -> QWidget* {
        auto* hoja = new HojaPorCobrar(servicios);
        QObject::connect(hoja, &HojaPorCobrar::elegido, f, [f](const QString& tipo, const QString& id) {
            // Always two entries, the kind and then the id, in the QStringList that the co_await
            // below asks for. With f as the connection's context, nothing is delivered once the
            // form is gone.
            f->cerrar(QStringList{tipo, id});
        });
        return hoja;
    };
    const auto eleccion = co_await abrirFormulario<QStringList>(contexto, std::move(constructor),
                                                                QStringLiteral("Por cobrar"));
    // Ends here when the sheet was closed without a choice or the opening view no longer exists.
    // The size check is what makes at(0) and at(1) valid below.
    if (!eleccion || eleccion->size() != 2 || !donde)
        co_return;
    // Looked up again: the sheet is closed and the Store may have changed meanwhile.
    if (eleccion->at(0) == u"pedido") {
        // An order deleted in the meantime is not found, and then nothing opens.
        if (const auto p = servicios.store.pedido(eleccion->at(1)))
            abrirPedido(donde, servicios, *p);
    } else if (const auto c = servicios.store.cliente(eleccion->at(1))) {
        // Any kind other than "pedido" is looked up as a client; the sheet emits only those two.
        abrirCliente(donde, servicios, c);
    }
}
