#include "shell/notificaciones_hoja.h"

#include "data/store.h"
#include "shell/notificaciones_delegate.h"
#include "shell/notificaciones_modelo.h"
#include "shell/shell_logica.h"
#include "widgets/dialogos.h"
#include "widgets/lista_filas.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr TipoTexto kResumen = rampa::apoyo;
constexpr int kBajoResumen = 8;
constexpr int kSobreBoton = 12;

} // namespace

void abrirNotificaciones(QWidget* contexto, Store& store, RelojApp& reloj, AbrirPedido abrirPedido)
{
    auto tarea = abrirFormulario(
        contexto,
        [&store, &reloj, abrirPedido](Formulario*) -> QWidget* {
            return new NotificacionesLista(store, reloj, abrirPedido);
        },
        QStringLiteral("Notificaciones"));
    Q_UNUSED(tarea);
}

// ---- The sheet ------------------------------------------------------------------------------------------

NotificacionesLista::NotificacionesLista(Store& store, RelojApp& reloj, AbrirPedido abrirPedido, QWidget* parent)
    : QWidget(parent), _store(store), _abrirPedido(std::move(abrirPedido))
{
    Q_ASSERT(_abrirPedido);
    setObjectName(QStringLiteral("notificaciones"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* fila = new QHBoxLayout;
    _resumen = new TEtiqueta(QString(), kResumen, &TPalette::textoSuave);
    _resumen->setObjectName(QStringLiteral("resumenNotificaciones"));
    fila->addWidget(_resumen, 1, Qt::AlignVCenter);
    _marcarTodas = botonTexto(QStringLiteral("Marcar todas como leídas"));
    _marcarTodas->setObjectName(QStringLiteral("marcarTodas"));
    connect(_marcarTodas, &QPushButton::clicked, this, [this] { _store.marcarTodasLeidas(); });
    fila->addWidget(_marcarTodas);
    col->addLayout(fila);
    col->addSpacing(kBajoResumen);
    auto* vacio = new EmptyState(QStringLiteral("notifications_none_rounded"),
                                 QStringLiteral("Cuando un vendedor registre una venta, te avisamos aquí."));
    vacio->setObjectName(QStringLiteral("notificacionesVacio"));
    auto* modelo = new NotificacionesModel(store, this);
    _filtro = new NotificacionesFiltro(this);
    _filtro->setSourceModel(modelo);
    auto* delegate = new NotificacionDelegate(this);
    // The rows at their full height, one under the other: the form scrolls, not the list. A row is
    // tapped with the pointer, or with Enter or Space while it is the current one.
    ListaConVacio::Opciones comoHoja;
    comoHoja.filasIguales = false;
    comoHoja.altoFila = &NotificacionDelegate::altoConSeparacion;
    comoHoja.teclasTocan = true;
    _filas = new ListaConVacio(QStringLiteral("listaNotificaciones"), _filtro, delegate, vacio, comoHoja, this);
    _lista = _filas->lista();
    _lista->viewport()->setCursor(Qt::PointingHandCursor);
    connect(delegate, &NotificacionDelegate::tocada, this, &NotificacionesLista::_tocar);
    connect(_filas, &ListaConVacio::tocadaConTeclas, this, &NotificacionesLista::_tocar);
    col->addWidget(_filas);
    col->addSpacing(kSobreBoton);
    _alertas = botonContorno(QString(), this, QStringLiteral("warning_amber_rounded"));
    _alertas->setObjectName(QStringLiteral("botonAlertasNegocio"));
    connect(_alertas, &QPushButton::clicked, this, [this] {
        cerrarFormulario(this);
        irA(IdSeccion::alertas);
    });
    col->addWidget(_alertas);

    _refresco = new Refresco(this, [this] { _recalcular(); });
    _refresco->seguir(store, kTodosLosRegistros);
    _refresco->seguirMinuto(reloj);
    _recalcular();
}

void NotificacionesLista::_recalcular()
{
    _contenido = contenidoNotificaciones(_store);
    _resumen->setTexto(_contenido.resumen);
    const bool hayFilas = _filtro->rowCount() > 0;
    // The mark-all button goes once nothing is left unread; the focus it had stays in the sheet, on the
    // notices, instead of passing to the last widget and scrolling the sheet down to it.
    if (!_contenido.marcarTodas && _marcarTodas->hasFocus()) {
        if (hayFilas)
            _lista->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
    _marcarTodas->setVisible(_contenido.marcarTodas);
    if (!hayFilas && _lista->hasFocus())
        setFocus(Qt::OtherFocusReason);
    // The sellers' names and the times since are read as the rows are painted: a change of the team or
    // of the minute shows with this repaint.
    _lista->viewport()->update();
    _alertas->setText(_contenido.botonAlertas);
    _alertas->setIcon(icono(QStringLiteral("warning_amber_rounded"),
                            _contenido.alertas > 0 ? t(this).aviso : t(this).texto, metrica::iconoBoton));
}

void NotificacionesLista::_tocar(const QModelIndex& indice)
{
    const auto* modelo = static_cast<const NotificacionesModel*>(_filtro->sourceModel());
    const std::shared_ptr<Notificacion> notificacion = modelo->registro(_filtro->mapToSource(indice).row());
    if (!notificacion)
        return;
    _store.marcarLeida(*notificacion);
    if (!notificacion->pedido)
        return;
    const auto pedido = _store.pedido(*notificacion->pedido);
    if (!pedido)
        return;
    QWidget* contexto = window();
    // Copied: closing the form deletes this body.
    const AbrirPedido abrir = _abrirPedido;
    cerrarFormulario(this);
    abrir(contexto, *pedido);
}
