#include "shell/notificaciones_hoja.h"

#include "data/store.h"
#include "shell/shell_logica.h"
#include "widgets/dialogos.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr TipoTexto kResumen{13};
constexpr TipoTexto kTituloNoLeida{13.5, rampa::pesoExtra};
constexpr TipoTexto kTituloLeida{13.5, rampa::pesoSeminegrita};
constexpr TipoTexto kDetalle{12.5};
constexpr TipoTexto kHace{11.5};
constexpr int kRelleno = 10;
constexpr double kIniciales = 38;
constexpr int kTrasIniciales = 12;
constexpr int kBajoTitulo = 2;
constexpr int kAntesHora = 8;
constexpr int kSobrePunto = 6;
constexpr double kPunto = 8;
constexpr double kRadioFila = 14;
constexpr int kBajoFilaN = 6;
constexpr int kBajoResumen = 8;
constexpr int kSobreBoton = 12;
constexpr double kOpacidadNoLeida = 0.6;

void abrirPedidoPorDefecto(QWidget* contexto, const Pedido& pedido)
{
    const QString cliente = pedido.cliente;
    auto tarea = abrirFormulario(
        contexto,
        [cliente](Formulario*) -> QWidget* { return new TEtiqueta(cliente, rampa::mensaje); },
        QStringLiteral("Orden #") + QString::number(pedido.numero));
    Q_UNUSED(tarea);
}

} // namespace

void abrirNotificaciones(QWidget* contexto, Store& store, AbrirPedido abrirPedido)
{
    auto tarea = abrirFormulario(
        contexto,
        [&store, abrirPedido](Formulario*) -> QWidget* { return new NotificacionesLista(store, abrirPedido); },
        QStringLiteral("Notificaciones"));
    Q_UNUSED(tarea);
}

// ---- Row ------------------------------------------------------------------------------------------------

NotificacionFila::NotificacionFila(const FilaNotificacion& fila, QWidget* parent)
    : FilaTocable(parent), _fila(fila), _leida(fila.notificacion->leida)
{
    setObjectName(QStringLiteral("filaNotificacion"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(kRelleno, kRelleno, kRelleno, kRelleno);
    h->setSpacing(0);
    _iniciales = new Initials(fila.nombreVendedor, kIniciales);
    h->addWidget(_iniciales, 0, Qt::AlignTop);
    h->addSpacing(kTrasIniciales);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(kBajoTitulo);
    _titulo = new TEtiqueta(fila.notificacion->titulo, _leida ? kTituloLeida : kTituloNoLeida);
    _titulo->setObjectName(QStringLiteral("tituloNotificacion"));
    textos->addWidget(_titulo);
    _detalle = new TEtiqueta(fila.notificacion->detalle, kDetalle, &TPalette::textoSuave);
    textos->addWidget(_detalle);
    h->addLayout(textos, 1);
    h->addSpacing(kAntesHora);
    _derecha = new QVBoxLayout;
    _derecha->setSpacing(kSobrePunto);
    _hace = new TEtiqueta(fila.hace, kHace, &TPalette::textoSuave);
    _hace->setAlineacion(Qt::AlignRight);
    _derecha->addWidget(_hace, 0, Qt::AlignRight);
    _derecha->addStretch(1);
    h->addLayout(_derecha);
    mostrar(fila);
}

void NotificacionFila::mostrar(const FilaNotificacion& fila)
{
    _fila = fila;
    _leida = fila.notificacion->leida;
    _iniciales->setNombre(fila.nombreVendedor);
    _titulo->setTexto(fila.notificacion->titulo);
    _titulo->setFuente(_leida ? kTituloLeida : kTituloNoLeida);
    _detalle->setTexto(fila.notificacion->detalle);
    _hace->setTexto(fila.hace);
    if (!_leida && !_punto) {
        auto* punto = new TIcono(QString(), 0, {}, &TPalette::acento, kPunto, kPunto / 2);
        punto->setObjectName(QStringLiteral("puntoNoLeida"));
        _derecha->insertWidget(1, punto, 0, Qt::AlignRight);
        _punto = punto;
    } else if (_leida && _punto) {
        delete _punto;
        _punto = nullptr;
    }
    update();
}

void NotificacionFila::paintEvent(QPaintEvent*)
{
    if (_leida)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(rect()), kRadioFila, kRadioFila);
    QColor fondo = t(this).acentoSuave;
    fondo.setAlphaF(fondo.alphaF() * kOpacidadNoLeida);
    p.fillPath(forma, fondo);
}

// ---- List -----------------------------------------------------------------------------------------------

NotificacionesLista::NotificacionesLista(Store& store, AbrirPedido abrirPedido, QWidget* parent)
    : QWidget(parent), _store(store), _abrirPedido(std::move(abrirPedido))
{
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
    _filas = new QWidget(this);
    _columnaFilas = new QVBoxLayout(_filas);
    _columnaFilas->setContentsMargins(0, 0, 0, 0);
    _columnaFilas->setSpacing(kBajoFilaN);
    col->addWidget(_filas);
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

QList<NotificacionFila*> NotificacionesLista::filas() const
{
    QList<NotificacionFila*> r;
    for (NotificacionFila* f : _listaFilas)
        if (!f->isHidden())
            r << f;
    return r;
}

void NotificacionesLista::_recalcular()
{
    _contenido = contenidoNotificaciones(_store);
    _resumen->setTexto(_contenido.resumen);
    // The mark-all button goes once nothing is left unread; the focus it had stays in the sheet, on the
    // first notice, instead of passing to the last widget and scrolling the sheet down to it.
    if (!_contenido.marcarTodas && _marcarTodas->hasFocus()) {
        if (!_contenido.filas.empty() && !_listaFilas.empty())
            _listaFilas.front()->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
    _marcarTodas->setVisible(_contenido.marcarTodas);
    if (!_vacio) {
        _vacio = new EmptyState(QStringLiteral("notifications_none_rounded"),
                                QStringLiteral("Cuando un vendedor registre una venta, te avisamos aquí."), _filas);
        _vacio->setObjectName(QStringLiteral("notificacionesVacio"));
        _columnaFilas->addWidget(_vacio);
    }
    _vacio->setVisible(_contenido.filas.empty());
    const std::size_t n = _contenido.filas.size();
    while (_listaFilas.size() < n) {
        auto* fila = new NotificacionFila(_contenido.filas[_listaFilas.size()], _filas);
        connect(fila, &NotificacionFila::tocada, this, [this, fila] { _tocar(fila->fila().notificacion); });
        _columnaFilas->addWidget(fila);
        _listaFilas.push_back(fila);
    }
    for (std::size_t i = 0; i < _listaFilas.size(); ++i) {
        if (i < n)
            _listaFilas[i]->mostrar(_contenido.filas[i]);
        else if (_listaFilas[i]->hasFocus())
            setFocus(Qt::OtherFocusReason);
        _listaFilas[i]->setVisible(i < n);
    }
    _alertas->setText(_contenido.botonAlertas);
    _alertas->setIcon(icono(QStringLiteral("warning_amber_rounded"),
                            _contenido.alertas > 0 ? t(this).aviso : t(this).texto, metrica::iconoBoton));
}

void NotificacionesLista::_tocar(const std::shared_ptr<Notificacion>& notificacion)
{
    _store.marcarLeida(*notificacion);
    if (!notificacion->pedido)
        return;
    const auto pedido = _store.pedido(*notificacion->pedido);
    if (!pedido)
        return;
    QWidget* contexto = window();
    AbrirPedido abrir = _abrirPedido ? _abrirPedido : abrirPedidoPorDefecto;
    cerrarFormulario(this);
    abrir(contexto, *pedido);
}
