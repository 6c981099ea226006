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
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace m = metrica::clientes;
namespace r = rampa::clientes;

namespace {

// A row of the sheet: title and detail, the amount and a chevron; the whole row reacts to a tap.
class FilaCobro : public FilaTocable {
public:
    FilaCobro(const por_cobrar::Fila& f, const std::function<void()>& alTocar, QWidget* parent) : FilaTocable(parent)
    {
        setObjectName(QStringLiteral("filaCobro"));
        setProperty("titulo", f.titulo);
        if (alTocar)
            connect(this, &FilaTocable::tocada, this, alTocar);
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(10, 10, 6, 10);
        fila->setSpacing(10);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* titulo = new TEtiqueta(f.titulo, r::tituloFila, &TPalette::texto, this);
        titulo->setObjectName(QStringLiteral("titulo"));
        titulo->setModo(TEtiqueta::Modo::elidir);
        textos->addWidget(titulo);
        auto* detalle = new TEtiqueta(f.detalle, r::detalleFila,
                                      f.detallePeligro ? TColor(&TPalette::peligro) : TColor(&TPalette::textoSuave), this);
        detalle->setObjectName(QStringLiteral("detalle"));
        detalle->setModo(TEtiqueta::Modo::elidir);
        textos->addWidget(detalle);
        fila->addLayout(textos, 1);
        auto* monto = new TEtiqueta(f.monto, r::montoFila, &TPalette::texto, this);
        monto->setObjectName(QStringLiteral("monto"));
        monto->setModo(TEtiqueta::Modo::encoger);
        monto->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
        fila->addWidget(monto);
        fila->addWidget(new TIcono(QStringLiteral("chevron_right"), m::chevron, &TPalette::textoSuave, {}, 0, 0, this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const TPalette& pal = t(this);
        if (underMouse() || _pulsado) {
            QColor c = pal.texto;
            c.setAlphaF(_pulsado ? 0.07f : 0.04f);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRoundedRect(QRectF(rect()).adjusted(0, 1, 0, -1), 12, 12);
        }
        if (hasFocus()) {
            p.setPen(QPen(pal.acento, metrica::grosorFoco));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        _pulsado = e->button() == Qt::LeftButton;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        _pulsado = false;
        update();
        FilaTocable::mouseReleaseEvent(e);
    }

private:
    bool _pulsado = false;
};

QWidget* encabezado(const QString& titulo, const QString& monto, QWidget* parent, const char* nombre)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(nombre));
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(0, 8, 0, 2);
    fila->setSpacing(8);
    auto* t = new TEtiqueta(titulo, r::encabezado, &TPalette::texto, w);
    t->setModo(TEtiqueta::Modo::elidir);
    fila->addWidget(t, 1);
    fila->addWidget(new TEtiqueta(monto, r::encabezado, &TPalette::textoSuave, w));
    return w;
}

} // namespace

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
    fila->addWidget(new TIcono(QStringLiteral("receipt_long"), m::iconoCaja, &TPalette::aviso, {}, 0, 0, resumen), 0,
                    Qt::AlignVCenter);
    fila->addWidget(new TEtiqueta(QStringLiteral("Órdenes sin cobrar de cualquier fecha y deudas anotadas a clientes."),
                                  r::partesSaldo, &TPalette::aviso, resumen),
                    1);
    auto* derecha = new QVBoxLayout;
    derecha->setSpacing(2);
    _total = new TEtiqueta(QString(), r::saldo, &TPalette::aviso, resumen);
    _total->setObjectName(QStringLiteral("total"));
    _total->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
    derecha->addWidget(_total);
    _bolivares = new Bolivares(_servicios.tasa, 0, std::nullopt, 12, Qt::AlignRight, resumen);
    derecha->addWidget(_bolivares);
    fila->addLayout(derecha);
    col->addWidget(resumen);

    _contenido = new QWidget(this);
    _lista = new QVBoxLayout(_contenido);
    _lista->setContentsMargins(0, 0, 0, 0);
    _lista->setSpacing(2);
    col->addWidget(_contenido);

    _refresco = new Refresco(this, [this] { recalcular(); });
    _refresco->seguir(_servicios.store, TipoRegistro::pedidos | TipoRegistro::deudas | TipoRegistro::clientes);
    connect(&_servicios.tasa, &Tasa::cambio, _refresco, &Refresco::marcar);
    recalcular();
}

QList<QWidget*> HojaPorCobrar::filas() const
{
    QList<QWidget*> r;
    for (QWidget* w : _contenido->findChildren<QWidget*>(QStringLiteral("filaCobro")))
        if (!w->property("borrar").toBool())
            r << w;
    return r;
}

void HojaPorCobrar::recalcular()
{
    const por_cobrar::Contenido c = por_cobrar::contenido(_servicios.store, FechaHora::ahora());
    _total->setTexto(c.totalTexto);
    static_cast<Bolivares*>(_bolivares)->setAmountUsd(c.total());
    while (QLayoutItem* item = _lista->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            for (QWidget* f : w->findChildren<QWidget*>(QStringLiteral("filaCobro")))
                f->setProperty("borrar", true);
            w->setProperty("borrar", true);
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (c.vacio()) {
        auto* nada = new TEtiqueta(QStringLiteral("No hay nada por cobrar."), rampa::mensajeVacio, &TPalette::textoSuave,
                                   _contenido);
        nada->setObjectName(QStringLiteral("nadaPorCobrar"));
        nada->setAlineacion(Qt::AlignCenter);
        _lista->addWidget(nada);
        return;
    }
    if (!c.filasOrdenes.empty()) {
        _lista->addWidget(encabezado(c.tituloOrdenes, c.montoOrdenes, _contenido, "tituloOrdenes"));
        for (const auto& f : c.filasOrdenes)
            _lista->addWidget(new FilaCobro(f, [this, id = f.pedidoId] { Q_EMIT elegido(QStringLiteral("pedido"), id); },
                                            _contenido));
    }
    if (!c.filasDeudas.empty()) {
        _lista->addWidget(encabezado(c.tituloDeudas, c.montoDeudas, _contenido, "tituloDeudas"));
        for (const auto& f : c.filasDeudas) {
            // A debt of a client who is gone leads nowhere.
            std::function<void()> alTocar;
            if (!f.clienteId.isEmpty())
                alTocar = [this, id = f.clienteId] { Q_EMIT elegido(QStringLiteral("cliente"), id); };
            _lista->addWidget(new FilaCobro(f, std::move(alTocar), _contenido));
        }
    }
}

QCoro::Task<> abrirPorCobrar(QWidget* contexto, ServiciosShell servicios)
{
    QPointer<QWidget> donde(contexto);
    auto constructor = [servicios](Formulario* f) -> QWidget* {
        auto* hoja = new HojaPorCobrar(servicios);
        QObject::connect(hoja, &HojaPorCobrar::elegido, f,
                         [f](const QString& tipo, const QString& id) { f->cerrar(QStringList{tipo, id}); });
        return hoja;
    };
    const auto eleccion = co_await abrirFormulario<QStringList>(contexto, std::move(constructor), QStringLiteral("Por cobrar"));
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
