#include "shell/notificaciones_hoja.h"

#include "data/store.h"
#include "shell/notificaciones_delegate.h"
#include "shell/notificaciones_modelo.h"
#include "shell/shell_logica.h"
#include "widgets/dialogos.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr TipoTexto kResumen = rampa::apoyo;
constexpr int kBajoResumen = 8;
constexpr int kSobreBoton = 12;

} // namespace

void abrirNotificaciones(QWidget* contexto, Store& store, AbrirPedido abrirPedido)
{
    auto tarea = abrirFormulario(
        contexto,
        [&store, abrirPedido](Formulario*) -> QWidget* { return new NotificacionesLista(store, abrirPedido); },
        QStringLiteral("Notificaciones"));
    Q_UNUSED(tarea);
}

// ---- The list -------------------------------------------------------------------------------------------

// The rows at their full height, one under the other: the form scrolls, not the list. A row is tapped
// with the pointer, or with Enter or Space while it is the current one.
class VistaNotificaciones : public QListView {
public:
    VistaNotificaciones(std::function<void(const QModelIndex&)> alTocar, QWidget* parent)
        : QListView(parent), _alTocar(std::move(alTocar))
    {
        setObjectName(QStringLiteral("listaNotificaciones"));
        setItemDelegate(new NotificacionDelegate(this));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setResizeMode(QListView::Adjust);
        setUniformItemSizes(false);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        viewport()->setCursor(Qt::PointingHandCursor);
        repintarConTema(viewport());
        QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
        politica.setHeightForWidth(true);
        setSizePolicy(politica);
    }

    void setModel(QAbstractItemModel* modelo) override
    {
        QListView::setModel(modelo);
        // A notice read or changed may wrap on more or fewer lines: the rows and the form are laid out again.
        auto medir = [this] {
            scheduleDelayedItemsLayout();
            updateGeometry();
        };
        connect(modelo, &QAbstractItemModel::dataChanged, this, medir);
        connect(modelo, &QAbstractItemModel::rowsInserted, this, medir);
        connect(modelo, &QAbstractItemModel::rowsRemoved, this, medir);
        connect(modelo, &QAbstractItemModel::layoutChanged, this, medir);
        connect(modelo, &QAbstractItemModel::modelReset, this, medir);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override
    {
        int alto = 0;
        if (model())
            for (int i = 0, n = model()->rowCount(); i < n; ++i)
                alto += NotificacionDelegate::altoConSeparacion(ancho, model()->index(i, 0));
        return alto;
    }
    QSize sizeHint() const override { return {width(), heightForWidth(width())}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QListView::mouseReleaseEvent(e);
        const QPoint donde = e->position().toPoint();
        const QModelIndex i = indexAt(donde);
        if (e->button() != Qt::LeftButton || !i.isValid())
            return;
        // The gap under a row is no part of it.
        const QRect fila = visualRect(i);
        if (donde.y() < fila.top() + NotificacionDelegate::geometria(fila.width(), i).alto && _alTocar)
            _alTocar(i);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        const bool tocar = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
        if (tocar && currentIndex().isValid() && _alTocar) {
            _alTocar(currentIndex());
            return;
        }
        QListView::keyPressEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        const int antes = e->oldSize().width();
        QListView::resizeEvent(e);
        if (antes != e->size().width())
            updateGeometry();
    }

private:
    std::function<void(const QModelIndex&)> _alTocar;
};

// ---- The sheet ------------------------------------------------------------------------------------------

NotificacionesLista::NotificacionesLista(Store& store, AbrirPedido abrirPedido, QWidget* parent)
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
    _vacio = new EmptyState(QStringLiteral("notifications_none_rounded"),
                            QStringLiteral("Cuando un vendedor registre una venta, te avisamos aquí."), this);
    _vacio->setObjectName(QStringLiteral("notificacionesVacio"));
    col->addWidget(_vacio);
    auto* modelo = new NotificacionesModel(store, this);
    _filtro = new NotificacionesFiltro(this);
    _filtro->setSourceModel(modelo);
    _lista = new VistaNotificaciones([this](const QModelIndex& i) { _tocar(i); }, this);
    _lista->setModel(_filtro);
    col->addWidget(_lista);
    col->addSpacing(kSobreBoton);
    _alertas = botonContorno(QString(), this, QStringLiteral("warning_amber_rounded"));
    _alertas->setObjectName(QStringLiteral("botonAlertasNegocio"));
    connect(_alertas, &QPushButton::clicked, this, [this] {
        cerrarFormulario(this);
        irA(QStringLiteral("Alertas"));
    });
    col->addWidget(_alertas);

    _refresco = new Refresco(this, [this] { _recalcular(); });
    _refresco->seguir(store, kTodosLosRegistros);
    _recalcular();
}

QListView* NotificacionesLista::lista() const { return _lista; }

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
    _vacio->setVisible(!hayFilas);
    _lista->setVisible(hayFilas);
    // The sellers' names and the times since are read as the rows are painted: a change of the team or
    // of the minute shows at the next paint.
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
