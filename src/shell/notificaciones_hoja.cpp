#include "shell/notificaciones_hoja.h"

#include "data/store.h"
#include "shell/notificaciones_pintor.h"
#include "shell/notificaciones_modelo.h"
#include "shell/shell_logica.h"
#include "widgets/dialogos.h"
#include "widgets/columna_tarjetas.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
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
    col->addWidget(vacio);
    _vacio = vacio;
    // The notices at their full height, one under the other, in the form's scroll: the form scrolls, not
    // the list. A notice is tapped with the pointer, or with Enter or Space while it has the focus.
    _pintor = std::make_unique<NotificacionesPintor>(_filtro);
    _columna = new ColumnaTarjetas(_pintor.get(), NotificacionesPintor::entreFilas, this);
    _columna->setObjectName(QStringLiteral("listaNotificaciones"));
    connect(_columna, &ColumnaTarjetas::tocada, this, &NotificacionesLista::_tocar);
    col->addWidget(_columna);
    // Whatever changes the rows (a notice come, read or gone) measures them again at once: a notice read
    // may wrap on more or fewer lines, and a frame painted before the next turn would show the old ones.
    for (auto senal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(_filtro, senal, this, &NotificacionesLista::_mostrarFilas);
    connect(_filtro, &QAbstractItemModel::dataChanged, this, &NotificacionesLista::_mostrarFilas);
    connect(_filtro, &QAbstractItemModel::modelReset, this, &NotificacionesLista::_mostrarFilas);
    connect(_filtro, &QAbstractItemModel::layoutChanged, this, &NotificacionesLista::_mostrarFilas);
    _mostrarFilas();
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
            _columna->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
    _marcarTodas->setVisible(_contenido.marcarTodas);
    if (!hayFilas && _columna->hasFocus())
        setFocus(Qt::OtherFocusReason);
    // The sellers' names and the times since are read as the notices are measured and painted: a change
    // of the team or of the minute shows with this.
    _columna->recalcular();
    _alertas->setText(_contenido.botonAlertas);
    _alertas->setIcon(icono(QStringLiteral("warning_amber_rounded"),
                            _contenido.alertas > 0 ? t(this).aviso : t(this).texto, metrica::iconoBoton));
}

NotificacionesLista::~NotificacionesLista()
{
    // The column paints from the painter: it goes first.
    delete _columna;
}

void NotificacionesLista::_mostrarFilas()
{
    const bool hayFilas = _filtro->rowCount() > 0;
    _vacio->setVisible(!hayFilas);
    _columna->setVisible(hayFilas);
    _columna->recalcular();
}

void NotificacionesLista::_tocar(int fila)
{
    if (fila < 0 || fila >= _filtro->rowCount())
        return;
    const auto* modelo = static_cast<const NotificacionesModel*>(_filtro->sourceModel());
    const std::shared_ptr<Notificacion> notificacion = modelo->registro(
        _filtro->mapToSource(_filtro->index(fila, 0)).row());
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
