/*
 * Drives the card that shows a business's public catalogue link, and the section that frames it.
 * Building the card starts a request at once; the state goes from pending to ready or failed, and
 * after a state change the whole content widget is thrown away and built again from _estado,
 * _enlace and _moneda. A new price choice is drawn first and saved afterwards, and a failed save
 * restores the earlier one. The coroutine helpers at the top turn exceptions into empty or false
 * results, so the card's methods only branch on values.
 */
#include "screens/catalogo_en_linea/catalogo_en_linea_screen.h"

#include "cuenta/cuenta_service.h"
#include "nube/nube.h"
#include "screens/catalogo_en_linea/catalogo_en_linea_logica.h"
#include "screens/catalogo_en_linea/catalogo_en_linea_metricas.h"
#include "widgets/dialogos.h"
#include "widgets/espera_vista.h"
#include "widgets/flujo.h"
#include "widgets/caja_redondeada.h"
#include "widgets/ui.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace catalogo_en_linea;
namespace m = metrica::catalogo_en_linea;
namespace r = rampa::catalogo_en_linea;

namespace {

// The link as text the owner can select and copy by hand, in `acento`; it follows the theme.
QLabel* textoEnlace(const QString& enlace, QWidget* parent)
{
    auto* l = new QLabel(enlace, parent);
    l->setObjectName(QStringLiteral("textoEnlace"));
    // Plain text keeps QLabel from guessing that the string might be rich text, so it is shown
    // character by character.
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    l->setCursor(Qt::IBeamCursor);
    l->setFont(fuente(r::enlace));
    l->setWordWrap(true);
    // Starts from the label's present palette so that only the two text roles change. It runs once
    // now and again on each theme change.
    auto colorear = [l] {
        QPalette pq = l->palette();
        pq.setColor(QPalette::WindowText, t(l).acento);
        pq.setColor(QPalette::Text, t(l).acento);
        l->setPalette(pq);
    };
    colorear();
    // The label is the connection's context, so the connection ends with it and the lambda cannot
    // run on a deleted pointer. This matters because each rebuild creates a new label.
    QObject::connect(&TemaOscuro::i(), &TemaOscuro::paletaCambio, l, colorear);
    return l;
}

// A failure becomes none (or false for a save): the card decides what the user sees.
QCoro::Task<std::optional<EnlaceLeido>> intentarPedir(ClienteNube* cliente, std::optional<QString> negocioId)
{
    // Without a client the result is the same as for a failed request, so the card ends in its
    // failed view, where the user can retry.
    if (!cliente)
        co_return std::nullopt;
    try {
        QCoro::Task<EnlaceLeido> pedido = pedirEnlace(*cliente, std::move(negocioId));
        EnlaceLeido leido = co_await std::move(pedido);
        co_return leido;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

// The strings are taken by value because they then live in the coroutine's frame and survive its
// suspension; references could dangle by the time the save goes on. True means that the save
// finished without an exception.
QCoro::Task<bool> intentarGuardar(ClienteNube* cliente, std::optional<QString> negocioId, QString moneda)
{
    if (!cliente)
        co_return false;
    try {
        QCoro::Task<> guardado = guardarMoneda(*cliente, std::move(negocioId), std::move(moneda));
        co_await std::move(guardado);
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

// Asked again for each request rather than kept, so a backend that becomes ready after a failure
// is picked up by the next retry.
ClienteNube* clienteApp() { return Nube::lista() ? &Nube::db() : nullptr; }

} // namespace

CatalogoEnLinea::CatalogoEnLinea(CuentaService& cuenta, QWidget* parent)
    : QWidget(parent), _cuenta(cuenta), _moneda(kMonedaInicial)
{
    setObjectName(QStringLiteral("catalogoEnLinea"));
    _raiz = new QVBoxLayout(this);
    _raiz->setContentsMargins(0, 0, 0, 0);
    _raiz->setSpacing(0);
    // Must come after _raiz is set: the coroutine runs straight away up to its first suspension,
    // and that stretch already calls _reconstruir, which adds to _raiz. The first cambiado
    // therefore goes out before a caller can connect to it.
    _cargar();
}

QCoro::Task<> CatalogoEnLinea::reintentar()
{
    QCoro::Task<> carga = _cargar();
    co_await std::move(carga);
}

QCoro::Task<> CatalogoEnLinea::_cargar()
{
    // The local copy ties this run to its own request. If the first load holds 1 and a retry
    // raises the counter to 2, the late answer to 1 finds 1 != 2 and is dropped.
    const int peticion = ++_peticion;
    _estado = Estado::pendiente;
    _reconstruir();
    QCoro::Task<std::optional<EnlaceLeido>> pedido = intentarPedir(clienteApp(), _cuenta.negocioId);
    QCoro::Task<EnVista<std::optional<EnlaceLeido>>> espera = esperarEnVista(this, std::move(pedido));
    const EnVista<std::optional<EnlaceLeido>> r = co_await std::move(espera);
    if (!r || peticion != _peticion)
        co_return; // the card is gone, or a newer request took over
    // Two layers are unpacked here: r tells whether the card is still there, *r whether the
    // request succeeded.
    if (*r) {
        _enlace = (*r)->enlace;
        // An answer without a price choice leaves the current one, which is kMonedaInicial until
        // something else is set.
        if ((*r)->moneda)
            _moneda = *(*r)->moneda;
        _estado = Estado::listo;
    } else {
        _estado = Estado::fallido;
    }
    _reconstruir();
}

QCoro::Task<> CatalogoEnLinea::_cambiarMoneda(QString moneda)
{
    // Kept for the rollback, since _moneda is overwritten before the outcome of the save is known.
    const QString anterior = _moneda;
    _moneda = moneda;
    // Redrawn before the save is awaited so that the choice and its explanation change at once.
    // This usually runs inside the callback of the Segmented being replaced, which is why
    // _reconstruir defers the deletion.
    _reconstruir();
    QCoro::Task<bool> guardado = intentarGuardar(clienteApp(), _cuenta.negocioId, moneda);
    QCoro::Task<EnVista<bool>> espera = esperarEnVista(this, std::move(guardado));
    const EnVista<bool> bien = co_await std::move(espera);
    if (!bien)
        co_return; // no longer shown: nothing more
    if (*bien) {
        toast(this, kMonedaGuardada);
        co_return;
    }
    _moneda = anterior;
    _reconstruir();
    toast(this, kFalloGuardar);
}

void CatalogoEnLinea::copiar()
{
    if (copiarTexto)
        copiarTexto(_enlace);
    else
        QGuiApplication::clipboard()->setText(_enlace);
    toast(this, kEnlaceCopiado);
}

void CatalogoEnLinea::enviarPorWhatsApp()
{
    // StrictMode takes the encoded text as it stands, whereas QUrl's default tolerant mode would
    // repair stray percent signs.
    const QUrl url(enlaceWhatsApp(_enlace), QUrl::StrictMode);
    if (abrirEnlace)
        abrirEnlace(url);
    else
        QDesktopServices::openUrl(url);
}

void CatalogoEnLinea::ver()
{
    const QUrl url(_enlace);
    if (abrirEnlace)
        abrirEnlace(url);
    else
        QDesktopServices::openUrl(url);
}

void CatalogoEnLinea::_reconstruir()
{
    // Null only on the first call, made from the constructor.
    if (_contenido) {
        // Taken out of the tree at once (the button that asked for this may still be in its click) and
        // deleted on the next turn of the loop.
        _contenido->hide();
        // Losing its parent also makes the layout drop the widget, so _raiz holds one content at a
        // time.
        _contenido->setParent(nullptr);
        _contenido->deleteLater();
    }
    // The old control goes away with the old content. Clearing the pointer first keeps segmentos()
    // null in the pending and failed views, since only _vistaListo sets it again.
    _segmentos = nullptr;
    switch (_estado) {
    case Estado::pendiente:
        _contenido = _vistaPendiente();
        break;
    case Estado::fallido:
        _contenido = _vistaFallo();
        break;
    case Estado::listo:
        _contenido = _vistaListo();
        break;
    }
    _raiz->addWidget(_contenido);
    // Sent last, so that listeners find the new content in place and the state already up to date.
    Q_EMIT cambiado();
}

QWidget* CatalogoEnLinea::_vistaPendiente()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("enlacePendiente"));
    // The arc is only 28 high; the minimum of 120 keeps the card from shrinking to it while
    // waiting.
    w->setMinimumHeight(m::altoPendiente);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    // The turning arc shown while the link is on its way.
    auto* girando = new CirculoProgreso(m::ladoProgreso, w);
    girando->setObjectName(QStringLiteral("progresoEnlace"));
    l->addWidget(girando, 0, Qt::AlignCenter);
    return w;
}

QWidget* CatalogoEnLinea::_vistaFallo()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("enlaceFallido"));
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(metrica::entreBotones);
    auto* texto = new TEtiqueta(kFalloEnlace, r::explicacion, &TPalette::textoSuave, w);
    texto->setObjectName(QStringLiteral("textoFallo"));
    fila->addWidget(texto, 1);
    auto* otra = botonTexto(kReintentar, w);
    otra->setObjectName(QStringLiteral("reintentar"));
    // The returned task is dropped on purpose: the coroutine carries on by itself. Its first
    // rebuild removes this very button while its click is still being handled.
    connect(otra, &QPushButton::clicked, this, [this] { reintentar(); });
    fila->addWidget(otra, 0, Qt::AlignVCenter);
    return w;
}

// The link, the chosen segment and the explanation are read once, while building. Nothing here
// updates them later, so a change to _enlace or _moneda shows only after _reconstruir.
QWidget* CatalogoEnLinea::_vistaListo()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("enlaceListo"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    col->addWidget(new TEtiqueta(kTextoExplicativo, r::explicacion, &TPalette::textoSuave, w));
    col->addSpacing(m::entrePartes);

    // The box the link sits in.
    auto* caja = new CajaRedondeada(&TPalette::acentoSuave, m::radioCajaEnlace, w);
    caja->setObjectName(QStringLiteral("cajaEnlace"));
    auto* filaEnlace = new QHBoxLayout(caja);
    filaEnlace->setContentsMargins(m::rellenoCajaEnlace);
    filaEnlace->setSpacing(m::entreIconoYEnlace);
    filaEnlace->addWidget(new TIcono(QStringLiteral("link"), m::iconoEnlace, &TPalette::acento, {}, 0, 0, caja), 0,
                          Qt::AlignVCenter);
    filaEnlace->addWidget(textoEnlace(_enlace, caja), 1);
    col->addWidget(caja);
    // 14 + 4 = 18 below the box, a little more than the gap above it.
    col->addSpacing(m::entrePartes + 4);

    col->addWidget(new TEtiqueta(kMostrarPrecios, r::titulo, &TPalette::texto, w));
    col->addSpacing(m::bajoTitulo);

    Segmented::Opciones opciones;
    for (const OpcionMoneda& o : opcionesMoneda())
        opciones.append({QVariant(o.valor), o.etiqueta});
    // The selection comes from _moneda, so a rollback needs no call on this control: restoring the
    // member and rebuilding is enough.
    _segmentos = new Segmented(
        QVariant(_moneda), opciones,
        [this](const QVariant& v) {
            // Tapping the segment already chosen is no choice: nothing to save.
            if (v.toString() != _moneda)
                _cambiarMoneda(v.toString());
        },
        w);
    _segmentos->setObjectName(QStringLiteral("monedaCatalogo"));
    col->addWidget(_segmentos, 0, Qt::AlignLeft);
    col->addSpacing(m::bajoTitulo);

    auto* explicacion = new TEtiqueta(explicacionMoneda(_moneda), r::explicacionMoneda, &TPalette::textoSuave, w);
    explicacion->setObjectName(QStringLiteral("explicacionMoneda"));
    col->addWidget(explicacion);
    col->addSpacing(m::sobreBotones);

    auto* botones = new QWidget(w);
    auto* flujo = new FlujoLayout(botones, metrica::entreBotones, metrica::entreBotones);
    flujo->setContentsMargins(0, 0, 0, 0);
    auto* copiarB = botonLleno(kCopiar, botones, QStringLiteral("content_copy"));
    copiarB->setObjectName(QStringLiteral("copiarEnlace"));
    connect(copiarB, &QPushButton::clicked, this, [this] { copiar(); });
    auto* whatsapp = botonContorno(kEnviarWhatsApp, botones, QStringLiteral("chat"));
    whatsapp->setObjectName(QStringLiteral("enviarWhatsApp"));
    connect(whatsapp, &QPushButton::clicked, this, [this] { enviarPorWhatsApp(); });
    auto* verB = botonContorno(kVer, botones, QStringLiteral("open_in_new"));
    verB->setObjectName(QStringLiteral("verEnlace"));
    connect(verB, &QPushButton::clicked, this, [this] { ver(); });
    flujo->addWidget(copiarB);
    flujo->addWidget(whatsapp);
    flujo->addWidget(verB);
    col->addWidget(botones);
    return w;
}

CatalogoEnLineaScreen::CatalogoEnLineaScreen(CuentaService& cuenta, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("catalogoEnLineaScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new PageHeader(QStringLiteral("Catálogo en línea"),
                                  QStringLiteral("Tus productos en un enlace para compartir"), {}, this));
    // The card takes the row's width up to its maximum and the trailing stretch gets the rest: in
    // a row 1000 wide, the card has 720 and 280 stay empty on its right.
    auto* fila = new QHBoxLayout;
    fila->setContentsMargins(0, 0, 0, 0);
    auto* tarjeta = new TCard(nullptr, metrica::rellenoTarjeta, this);
    tarjeta->setObjectName(QStringLiteral("tarjetaCatalogo"));
    tarjeta->setMaximumWidth(m::anchoMaximo);
    _tarjeta = new CatalogoEnLinea(cuenta, tarjeta);
    tarjeta->cuerpo()->addWidget(_tarjeta);
    fila->addWidget(tarjeta, 1);
    fila->addStretch(0);
    col->addLayout(fila);
    // Takes the spare height, so the card stays at the top instead of being stretched.
    col->addStretch(1);
}
