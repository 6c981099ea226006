#include "widgets/dialogos.h"

#include "widgets/dialogos_interno.h"

#include "theme/t_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBackingStore>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>


#include <algorithm>
#include <cmath>
#include <cstring>
#include <coroutine>
#include <vector>

using namespace dialogos;

namespace {

// Flutter-like veil over the window while a modal layer is open.
const QColor kVelo(0, 0, 0, 138);
const QColor kSombra(0, 0, 0, 46);
// How far the dialog's shadow falls below it, and how soft it is.
constexpr double kBajadaSombra = 8;
constexpr double kDifuminadoSombra = 24;

constexpr double kRadioToast = metrica::radioToast;
constexpr int kMargenDialogoH = 40;
constexpr int kMargenDialogoV = 24;

// A wrapped label that lays its text out once per width: the layouts of a form ask it again and again for
// the same few widths while the form opens, and QLabel shapes the whole text again at every question.
class EtiquetaAjustada final : public QLabel {
public:
    using QLabel::QLabel;
    int heightForWidth(int ancho) const override
    {
        if (text() != _texto || font() != _fuente || contentsMargins() != _margenes) {
            _altos.clear();
            _texto = text();
            _fuente = font();
            _margenes = contentsMargins();
        }
        for (const auto& [a, alto] : _altos)
            if (a == ancho)
                return alto;
        const int alto = QLabel::heightForWidth(ancho);
        // A window dragged wider asks for every width on the way: the last few are the ones asked again.
        if (_altos.size() == 8)
            _altos.erase(_altos.begin());
        _altos.emplace_back(ancho, alto);
        return alto;
    }

private:
    mutable std::vector<std::pair<int, int>> _altos;
    mutable QString _texto;
    mutable QFont _fuente;
    mutable QMargins _margenes;
};

} // namespace

namespace dialogos {

// Texts here are shown as typed: a product name with "<" in it must not turn into markup.
QLabel* etiqueta(const QString& texto, const QFont& fuenteTexto, TRol rol, QWidget* parent)
{
    auto* l = new EtiquetaAjustada(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(texto);
    l->setWordWrap(true);
    l->setFont(fuenteTexto);
    auto aplicar = [l, rol] {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, t(l).*rol);
        l->setPalette(p);
    };
    aplicar();
    QObject::connect(&TemaOscuro::i(), &TemaOscuro::paletaCambio, l, aplicar);
    return l;
}

QPushButton* boton(const QString& texto, const char* tipo, const QString& nombre, QWidget* parent)
{
    auto* b = new QPushButton(texto, parent);
    b->setProperty(kPropTipoBoton, QString::fromLatin1(tipo));
    b->setObjectName(nombre);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    return b;
}

int altoPara(const QWidget* w, int ancho)
{
    return w->hasHeightForWidth() ? w->heightForWidth(ancho) : w->sizeHint().height();
}

bool esDescendiente(const QWidget* w, const QWidget* de)
{
    for (; w; w = w->parentWidget())
        if (w == de)
            return true;
    return false;
}

} // namespace dialogos

namespace {

// One per window: keeps the open layers in order above whatever the window shows, follows its size and
// holds the snack bar. Found by name among the window's direct children.
class HostDialogos : public QObject {
public:
    static HostDialogos* de(QWidget* contexto, bool crear = true)
    {
        if (!contexto)
            return nullptr;
        QWidget* ventana = contexto->window();
        const auto nombre = QStringLiteral("hostDialogos");
        for (QObject* o : ventana->children())
            if (o->objectName() == nombre)
                if (auto* h = dynamic_cast<HostDialogos*>(o))
                    return h;
        if (!crear)
            return nullptr;
        auto* h = new HostDialogos(ventana);
        h->setObjectName(nombre);
        return h;
    }

    QWidget* ventana() const { return static_cast<QWidget*>(parent()); }

    QList<CapaModal*> capas()
    {
        QList<CapaModal*> r;
        for (const auto& c : std::as_const(_capas))
            if (c && !c->cerradaYa())
                r << c;
        return r;
    }

    void agregar(CapaModal* capa)
    {
        _capas.removeIf([](const QPointer<CapaModal>& c) { return !c || c->cerradaYa(); });
        _capas << capa;
        apilar();
    }

    void quitarToast()
    {
        if (_toast)
            _toast->cerrar();
        _toast.clear();
    }

    void ponerToast(Toast* nuevo)
    {
        quitarToast();
        _toast = nuevo;
        nuevo->recolocar();
        nuevo->show();
        apilar();
    }

    void apilar()
    {
        _apilando = false;
        for (const auto& c : std::as_const(_capas))
            if (c)
                c->raise();
        if (_toast)
            _toast->raise();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == parent()) {
            if (e->type() == QEvent::Resize) {
                for (const auto& c : std::as_const(_capas))
                    if (c)
                        c->recolocar();
                if (_toast)
                    _toast->recolocar();
            } else if (e->type() == QEvent::ChildAdded && !_apilando) {
                // A screen added to the window later would otherwise sit above the open layers.
                _apilando = true;
                QMetaObject::invokeMethod(
                    this, [this] { apilar(); }, Qt::QueuedConnection);
            } else if (e->type() == QEvent::UpdateRequest) {
                return pintarVentana(e);
            }
        }
        return false;
    }

    // The open layers veil a picture of the window, and Qt does not paint what they cover whole: a paint
    // of the window in which the top layer took no part repainted only something behind it (a card that
    // moved, a spinner), which the picture must show too.
    bool pintarVentana(QEvent* e)
    {
        const QList<CapaModal*> abiertas = capas();
        CapaModal* arriba = abiertas.isEmpty() ? nullptr : abiertas.last();
        QWindow* w = ventana()->windowHandle();
        if (!arriba || !arriba->isVisible() || !arriba->updatesEnabled() || !w || !w->isExposed())
            return false;
        const QPointer<CapaModal> viva(arriba);
        const quint64 antes = arriba->pinturas();
        static_cast<QObject*>(ventana())->event(e);
        if (viva && viva->pinturas() == antes)
            fondoCambiado(abiertas);
        return true;
    }

public:
    static void fondoCambiado(const QList<CapaModal*>& capas)
    {
        for (CapaModal* c : capas)
            c->olvidarFondo();
        if (!capas.isEmpty())
            capas.last()->update();
    }

private:
    explicit HostDialogos(QWidget* ventana) : QObject(ventana) { ventana->installEventFilter(this); }

    QList<QPointer<CapaModal>> _capas;
    QPointer<Toast> _toast;
    bool _apilando = false;
};

// The action of a snack bar: a flat text button in the highlight colour, readable on the dark bar.
class BotonToast : public QAbstractButton {
public:
    explicit BotonToast(const QString& texto, QWidget* parent) : QAbstractButton(parent)
    {
        setText(texto);
        setFont(fuente(rampa::accionToast));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(text()) + 24, 36};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const TPalette& pal = t(this);
        if (underMouse() || isDown()) {
            QColor fondo = pal.resalte;
            fondo.setAlphaF(isDown() ? 0.20 : 0.12);
            p.setPen(Qt::NoPen);
            p.setBrush(fondo);
            p.drawRoundedRect(QRectF(rect()), 10, 10);
        }
        p.setPen(pal.resalte);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The panel of a question: title, text and the two buttons.
} // namespace

// ---- Toast -------------------------------------------------------------------------------------------------

void toast(QWidget* contexto, const QString& mensaje) { toast(contexto, mensaje, {}, dialogos::kDuracionToastMs); }

void toast(QWidget* contexto, const QString& mensaje, AccionToast accion, int duracionMs)
{
    HostDialogos* host = HostDialogos::de(contexto);
    if (!host) {
        qWarning("toast: sin ventana para mostrar el mensaje");
        return;
    }
    host->ponerToast(new Toast(host->ventana(), mensaje, std::move(accion), duracionMs));
}

Toast::Toast(QWidget* ventana, const QString& mensaje, AccionToast accion, int duracionMs)
    : QWidget(ventana), _mensaje(mensaje), _accion(std::move(accion))
{
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto* fila = new QHBoxLayout(this);
    const bool conAccion = !_accion.etiqueta.isEmpty();
    fila->setContentsMargins(16, conAccion ? 6 : 14, conAccion ? 8 : 16, conAccion ? 6 : 14);
    fila->setSpacing(8);
    _texto = etiqueta(mensaje, fuente(rampa::mensaje), &TPalette::barraTexto, this);
    _texto->setObjectName(QStringLiteral("toastTexto"));
    _texto->setMinimumHeight(conAccion ? 36 : 20);
    _texto->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    fila->addWidget(_texto, 1);
    if (conAccion) {
        auto* b = new BotonToast(_accion.etiqueta, this);
        b->setObjectName(QStringLiteral("toastAccion"));
        connect(b, &QAbstractButton::clicked, this, [this] {
            auto alPulsar = _accion.alPulsar;
            cerrar();
            if (alPulsar)
                alPulsar();
        });
        fila->addWidget(b, 0, Qt::AlignVCenter);
        _boton = b;
    }
    _tiempo = new QTimer(this);
    _tiempo->setObjectName(QStringLiteral("toastTiempo"));
    _tiempo->setSingleShot(true);
    _tiempo->setInterval(std::max(0, duracionMs));
    connect(_tiempo, &QTimer::timeout, this, &Toast::cerrar);
    _tiempo->start();
    repintarConTema(this);
}

void Toast::cerrar()
{
    _tiempo->stop();
    hide();
    deleteLater();
}

int Toast::anchoPara(int anchoVentana) const
{
    const QMargins m = layout()->contentsMargins();
    int natural = QFontMetrics(_texto->font()).horizontalAdvance(_mensaje) + m.left() + m.right() + 2;
    if (_boton)
        natural += _boton->sizeHint().width() + layout()->spacing();
    return std::max(0, std::min({std::max(natural, 344), 640, anchoVentana - 32}));
}

void Toast::recolocar()
{
    QWidget* v = parentWidget();
    if (!v)
        return;
    const int ancho = anchoPara(v->width());
    const int alto = std::max(48, layout()->totalHeightForWidth(ancho));
    setGeometry((v->width() - ancho) / 2, v->height() - alto - 16, ancho, alto);
}

void Toast::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t(this).barra);
    p.drawRoundedRect(QRectF(rect()), kRadioToast, kRadioToast);
}

// ---- Modal layer -------------------------------------------------------------------------------------------

namespace {
// The last closed layer's picture, written over by the next one of the same size: a new picture of the
// whole window each time would ask the system for fresh memory at every opening.
QImage& fondoLibre()
{
    static QImage libre;
    return libre;
}
} // namespace

CapaModal::CapaModal(QWidget* ventana, QWidget* panel, Colocacion colocacion, int anchoMaximo)
    : QWidget(ventana), _panel(panel), _colocacion(colocacion), _anchoMaximo(anchoMaximo)
{
    setObjectName(QStringLiteral("capaModal"));
    setAttribute(Qt::WA_NoMousePropagation);
    // Every pixel is painted: the window behind from its picture, the veil over it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    _focoPrevio = ventana->focusWidget();
    panel->setParent(this);
    setGeometry(ventana->rect());
    if (dialogos::duracionAnimacionMs > 0) {
        _progreso = 0.0;
        _entrada = new QVariantAnimation(this);
        _entrada->setStartValue(0.0);
        _entrada->setEndValue(1.0);
        _entrada->setDuration(dialogos::duracionAnimacionMs);
        _entrada->setEasingCurve(QEasingCurve::OutCubic);
        connect(_entrada, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _progreso = v.toDouble();
            recolocar();
            repintar(rect());
        });
    }
    // The screens behind are painted in the new colours too.
    connect(&TemaOscuro::i(), &TemaOscuro::paletaCambio, this, &CapaModal::fondoCambiado);
    _conexionFoco = connect(qApp, &QApplication::focusChanged, this,
                            [this](QWidget*, QWidget* ahora) { focoCambiado(ahora); });
    repintarConTema(this);
}

CapaModal::~CapaModal()
{
    // The widget part of this layer still moves the focus while it is destroyed, after this class is gone.
    disconnect(_conexionFoco);
    if (!_fondo.isNull())
        fondoLibre() = std::move(_fondo);
    // A task still waiting on this layer must not wait forever when the window goes away.
    if (!_cerrada) {
        _cerrada = true;
        Q_EMIT cerrada(QVariant());
    }
}

void CapaModal::cerrar(const QVariant& resultado)
{
    if (_cerrada)
        return;
    _cerrada = true;
    _resultado = resultado;
    if (_entrada)
        _entrada->stop();
    // Focus goes back first, so that hiding does not hand it to some other widget.
    if (_focoPrevio && _focoPrevio->isVisible() && !isAncestorOf(_focoPrevio))
        _focoPrevio->setFocus(Qt::OtherFocusReason);
    hide();
    deleteLater();
    Q_EMIT cerrada(resultado);
}

QRect CapaModal::rectPanel() const
{
    const int w = width(), h = height();
    if (_colocacion == Colocacion::centro) {
        const int margenH = w >= 2 * kMargenDialogoH + 280 ? kMargenDialogoH : 16;
        const int ancho = std::max(0, std::min(_anchoMaximo, w - 2 * margenH));
        const int alto = std::min(altoPara(_panel, ancho), std::max(0, h - 2 * kMargenDialogoV));
        // A dialog that grows or shrinks keeps the top edge it opened with, so the field the user is at
        // stays put; it rises only as far as it must to end inside the window.
        int arriba = (h - alto) / 2;
        if (_ancla && _ancla->altoVentana == h)
            arriba = std::max(kMargenDialogoV, std::min(_ancla->arriba, h - kMargenDialogoV - alto));
        return {(w - ancho) / 2, arriba, ancho, alto};
    }
    const int ancho = std::min(_anchoMaximo, w);
    const int alto = std::min(altoPara(_panel, ancho), h);
    const int desplazado = static_cast<int>((1.0 - _progreso) * alto + _arrastre);
    return {(w - ancho) / 2, h - alto + desplazado, ancho, alto};
}

void CapaModal::recolocar()
{
    // A new size repaints the whole layer by itself.
    if (QWidget* v = parentWidget(); v && geometry() != v->rect())
        setGeometry(v->rect());
    // The stylesheet's paddings count in the height, so measure polished widgets.
    _panel->ensurePolished();
    const QRect antes = _panel->geometry();
    const QRect ahora = rectPanel();
    // Where it first shows in a window of this height is where it stays; a window resized centres it anew.
    if (_colocacion == Colocacion::centro && isVisible() && (!_ancla || _ancla->altoVentana != height()))
        _ancla = Ancla{ahora.top(), height()};
    if (ahora == antes)
        return;
    _panel->setGeometry(ahora);
    // Only where the panel and its shadow were and are now: the veil elsewhere is as it was, and the
    // window under it (the whole screen behind a dialog) need not be painted again for a form that grew.
    // The shadow reaches less than twice its softness past the panel, and drops below it.
    const int m = int(std::ceil(2 * kDifuminadoSombra + kBajadaSombra));
    repintar(QRegion(antes.adjusted(-m, -m, m, m)) | QRegion(ahora.adjusted(-m, -m, m, m)));
}

void CapaModal::repintar(const QRegion& region)
{
    _propio |= region;
    update(region);
}

void CapaModal::fondoCambiado()
{
    _fondoViejo = rect();
    update();
}

void CapaModal::setVisible(bool visible)
{
    if (!visible || isVisible() || _cerrada) {
        QWidget::setVisible(visible);
        return;
    }
    // Shown without painting first: what showing it changes behind (the field that loses the focus, the
    // row the pointer leaves) is painted in the window as usual, and the picture is taken after.
    setUpdatesEnabled(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    QWidget::setVisible(true);
    tomarFondo();
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setUpdatesEnabled(true);
}

void CapaModal::tomarFondo()
{
    QWidget* v = parentWidget();
    const qreal dpr = v->devicePixelRatioF();
    const QSize tam = v->size() * dpr;
    QImage& libre = fondoLibre();
    _fondoViejo = QRegion(v->rect());
    QWindow* w = v->isWindow() ? v->windowHandle() : nullptr;
    if (w && w->isExposed() && v->backingStore()) {
        _tomando = true;
        QEvent pendiente(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(v, &pendiente);
        _tomando = false;
        QPaintDevice* d = v->backingStore()->paintDevice();
        if (d && d->devType() == QInternal::Image) {
            const QImage& pintada = *static_cast<QImage*>(d);
            if (pintada.size() == tam) {
                if (libre.size() == tam && libre.format() == pintada.format()
                    && libre.bytesPerLine() == pintada.bytesPerLine() && libre.isDetached()) {
                    _fondo = std::move(libre);
                    libre = QImage();
                    std::memcpy(_fondo.bits(), pintada.constBits(), std::size_t(pintada.sizeInBytes()));
                } else {
                    _fondo = pintada.copy();
                }
                _fondoViejo = QRegion();
                // The snack bar (and any layer above) shows on top of this one, not under its veil.
                bool encima = false;
                for (QObject* o : v->children()) {
                    if (o == this) {
                        encima = true;
                        continue;
                    }
                    auto* hermano = qobject_cast<QWidget*>(o);
                    if (encima && hermano && !hermano->isWindow() && hermano->isVisible())
                        _fondoViejo |= hermano->geometry();
                }
            }
        }
    }
    if (_fondo.isNull())
        _fondo = QImage(tam, QImage::Format_ARGB32_Premultiplied);
    _fondo.setDevicePixelRatio(dpr);
}

// The window as it shows without this layer, painted into its picture where `region` says. Not inside
// the panel, nor where what sits above this layer is: those parts wait until they show.
void CapaModal::pintarFondo(const QRegion& region)
{
    QWidget* v = parentWidget();
    QRegion r = (region & v->rect()) - interiorPanel();
    QRegion tapado;
    bool encima = false;
    for (QObject* o : v->children()) {
        auto* hermano = qobject_cast<QWidget*>(o);
        if (encima && hermano && !hermano->isWindow() && hermano->isVisible())
            tapado |= hermano->geometry();
        encima = encima || o == this;
    }
    _fondoViejo |= r & tapado;
    r -= tapado;
    if (r.isEmpty())
        return;
    // Each widget below on its own: this runs inside a paint of the window, or of a grab of it, and the
    // window cannot be rendered whole a second time inside.
    QPainter p(&_fondo);
    p.setClipRegion(r);
    v->render(&p, QPoint(), r, QWidget::DrawWindowBackground);
    for (QObject* o : v->children()) {
        if (o == this)
            break;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible())
            continue;
        const QRegion suyo = r.translated(-w->pos()) & w->rect();
        if (!suyo.isEmpty())
            w->render(&p, w->pos(), suyo, QWidget::DrawChildren);
    }
}

// Where the panel covers the window whole (inside its rounded corners): what changes behind it is not seen.
QRegion CapaModal::interiorPanel() const
{
    const QRect g = _panel->geometry();
    const int radio = int(std::ceil(_colocacion == Colocacion::centro ? kRadioDialogo : kRadioHoja));
    return QRegion(g.adjusted(radio, 0, -radio, 0)) | QRegion(g.adjusted(0, radio, 0, -radio));
}

void CapaModal::arrastrar(double dy)
{
    _arrastre = std::max(0.0, dy);
    recolocar();
    // The veil lightens as the sheet is pulled down.
    repintar(rect());
}

void CapaModal::soltar()
{
    const double alto = _panel->height();
    if (alto > 0 && _arrastre > std::min(alto / 3.0, 160.0)) {
        descartar();
        return;
    }
    _arrastre = 0;
    recolocar();
    repintar(rect());
}

bool CapaModal::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::LayoutRequest:
        // The form grew or shrank (a field appeared): keep it fitted to its content.
        recolocar();
        return true;
    case QEvent::Show:
        if (e->spontaneous())
            break;
        recolocar();
        if (_entrada && _entrada->state() != QAbstractAnimation::Running && _progreso < 1.0)
            _entrada->start();
        enfocarAlAbrir();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void CapaModal::paintEvent(QPaintEvent* e)
{
    const qreal dpr = devicePixelRatioF();
    if (_fondo.size() != size() * dpr || _fondo.devicePixelRatio() != dpr) {
        _fondo = QImage(size() * dpr, _fondo.isNull() ? QImage::Format_ARGB32_Premultiplied : _fondo.format());
        _fondo.setDevicePixelRatio(dpr);
        _fondoViejo = rect();
    }
    // The window behind is being painted for the picture: nothing of this layer goes in it.
    if (_tomando)
        return;
    ++_pinturas;
    const QRegion region = e->region();
    // The panel paints over everything inside its rounded corners, so nothing of this layer shows there;
    // what stays old under it is drawn again once it shows.
    const QRegion interior = interiorPanel();
    const QRegion visible = region - interior;
    QRegion nuevo = _fondoViejo & visible;
    _fondoViejo -= visible;
    // A window not on screen is not painted as it changes, so nothing here would hear of it.
    QWindow* w = window()->windowHandle();
    if (!w || !w->isExposed())
        nuevo = visible;
    // A part of the window repainted that this layer did not ask for: something behind may have changed
    // there (a snack bar went). The whole window repainted is the system showing it again.
    else if (!(QRegion(rect()) - region).isEmpty())
        nuevo |= visible - _propio;
    _propio = QRegion();
    pintarFondo(nuevo);
    QPainter p(this);

    p.setClipRegion(visible);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(), _fondo);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::Antialiasing);
    QColor velo = kVelo;
    double veloF = _progreso;
    if (_arrastre > 0 && _panel->height() > 0)
        veloF *= std::clamp(1.0 - _arrastre / _panel->height(), 0.0, 1.0);
    velo.setAlphaF(kVelo.alphaF() * veloF);
    p.fillRect(rect(), velo);
    if (_colocacion == Colocacion::centro)
        _sombra.pintar(p, QRectF(_panel->geometry()), kRadioDialogo, kSombra, kBajadaSombra, kDifuminadoSombra);
}

void CapaModal::mousePressEvent(QMouseEvent* e)
{
    _pulsadoFuera = !_panel->geometry().contains(e->position().toPoint());
    e->accept();
}

void CapaModal::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    const bool fuera = !_panel->geometry().contains(e->position().toPoint());
    if (_pulsadoFuera && fuera && e->button() == Qt::LeftButton)
        descartar();
    _pulsadoFuera = false;
}

void CapaModal::mouseMoveEvent(QMouseEvent* e) { e->accept(); }

void CapaModal::wheelEvent(QWheelEvent* e) { e->accept(); }

QWidget* dialogos::ventanaDeCapas(QWidget* contexto)
{
    HostDialogos* host = HostDialogos::de(contexto);
    return host ? host->ventana() : nullptr;
}

void dialogos::abrirCapa(CapaModal* capa)
{
    HostDialogos::de(capa->parentWidget())->agregar(capa);
    capa->show();
}

QList<CapaModal*> capasAbiertas(QWidget* contexto)
{
    HostDialogos* host = HostDialogos::de(contexto, false);
    return host ? host->capas() : QList<CapaModal*>{};
}

void cerrarDialogos(QWidget* contexto)
{
    QList<CapaModal*> capas = capasAbiertas(contexto);
    std::reverse(capas.begin(), capas.end());
    for (CapaModal* c : capas) {
        QPointer<CapaModal> viva(c);
        if (viva)
            viva->descartar();
    }
}

void cerrarToast(QWidget* contexto)
{
    if (HostDialogos* host = HostDialogos::de(contexto, false))
        host->quitarToast();
}

namespace {

// Waits for a layer to close and resumes right there, inside the close: a queued resumption could be
// dropped, since the layer deletes itself right after closing.
class EsperaCierre {
public:
    explicit EsperaCierre(CapaModal* capa) : _capa(capa) {}

    bool await_ready()
    {
        if (_capa && !_capa->cerradaYa())
            return false;
        if (_capa)
            _resultado = _capa->resultado();
        return true;
    }

    void await_suspend(std::coroutine_handle<> h)
    {
        _conexion = QObject::connect(_capa, &CapaModal::cerrada, [this, h](const QVariant& v) {
            QObject::disconnect(_conexion);
            _resultado = v;
            h.resume();
        });
    }

    QVariant await_resume() { return _resultado; }

private:
    QPointer<CapaModal> _capa;
    QVariant _resultado;
    QMetaObject::Connection _conexion;
};

} // namespace

QCoro::Task<QVariant> dialogos::esperarCierre(CapaModal* capa) { co_return co_await EsperaCierre(capa); }

void fondoCambiado(QWidget* dentro)
{
    QList<CapaModal*> capas = capasAbiertas(dentro);
    capas.removeIf([dentro](CapaModal* c) { return c->isAncestorOf(dentro); });
    HostDialogos::fondoCambiado(capas);
}
