/*
 * Builds the two kinds of panel that stand on a `CapaModal`: the yes/no question and the form with
 * its title, scrolling body and fixed foot. Both openers take the same path: find the window,
 * build the panel, wrap it in a layer, show the layer and await its closing. The panels keep no
 * result: the answer is the QVariant the layer was closed with. Forms reach their layer, to close
 * it or drag it, through `parentWidget()`, so a form has to stay a direct child of its layer.
 */
#include "widgets/dialogos.h"

#include "widgets/dialogos_interno.h"

#include "theme/t_theme.h"
#include "widgets/ui_botones.h"

#include <QPainter>
#include <QBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace dialogos;

namespace {

// The panel closes nothing by itself: its two buttons are public so that `confirmar` can connect
// them to the layer.
class DialogoConfirmar : public QWidget {
public:
    DialogoConfirmar(const QString& titulo, const QString& mensaje, const QString& accion)
    {
        setObjectName(QStringLiteral("dialogoConfirmar"));
        // A click on the bare surface brings the focus here, while Tab skips the panel because
        // `alcanzable` asks for `Qt::TabFocus`.
        setFocusPolicy(Qt::ClickFocus);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(24, 24, 24, 20);
        col->setSpacing(0);
        auto* t = etiqueta(titulo, fuente(rampa::tituloDialogo), &TPalette::texto, this);
        t->setObjectName(QStringLiteral("confirmarTitulo"));
        col->addWidget(t);
        col->addSpacing(14);
        auto* m = etiqueta(mensaje, fuente(rampa::mensaje), &TPalette::textoSuave, this);
        m->setObjectName(QStringLiteral("confirmarMensaje"));
        col->addWidget(m);
        col->addSpacing(24);
        auto* fila = new QHBoxLayout;
        fila->setSpacing(8);
        fila->addStretch(1);
        cancelar = boton(QStringLiteral("Cancelar"), "texto", QStringLiteral("confirmarCancelar"), this);
        aceptar = boton(accion, "lleno", QStringLiteral("confirmarAccion"), this);
        // The question has no field, so it opens with the focus on the panel itself and Return
        // presses this button at once, unless the user has tabbed to "Cancelar".
        aceptar->setProperty(kPropPredeterminado, true);
        fila->addWidget(cancelar);
        fila->addWidget(aceptar);
        col->addLayout(fila);
        repintarConTema(this);
    }

    QPushButton* cancelar;
    QPushButton* aceptar;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Drawing now would put the panel into the layer's picture of what lies behind it.
        if (auto* capa = qobject_cast<CapaModal*>(parentWidget()); capa && capa->tomandoFondo())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(t(this).superficie);
        p.drawRoundedRect(QRectF(rect()), kRadioDialogo, kRadioDialogo);
    }
};

} // namespace

// ---- Questions ---------------------------------------------------------------------------------------------

QCoro::Task<bool> confirmar(QWidget* contexto, QString titulo, QString mensaje, QString accion)
{
    QWidget* ventana = ventanaDeCapas(contexto);
    if (!ventana)
        co_return false;
    auto* panel = new DialogoConfirmar(titulo, mensaje, accion);
    auto* capa = new CapaModal(ventana, panel, CapaModal::Colocacion::centro, 400);
    capa->setObjectName(QStringLiteral("capaConfirmar"));
    QObject::connect(panel->cancelar, &QPushButton::clicked, capa, [capa] { capa->cerrar(false); });
    QObject::connect(panel->aceptar, &QPushButton::clicked, capa, [capa] { capa->cerrar(true); });
    abrirCapa(capa);
    const QVariant r = co_await esperarCierre(capa);
    // The action gives a valid true, "Cancelar" a valid false and a dismissal an invalid variant;
    // the last two both end as false.
    co_return r.isValid() && r.toBool();
}

// ---- Forms -------------------------------------------------------------------------------------------------

Formulario::Formulario(Tipo tipo, const QString& titulo) : _tipo(tipo)
{
    setObjectName(tipo == Tipo::hoja ? QStringLiteral("formularioHoja") : QStringLiteral("formularioDialogo"));
    setFocusPolicy(Qt::ClickFocus);
    _capas = new QVBoxLayout(this);
    _capas->setContentsMargins(margenes());
    _capas->setSpacing(0);

    // The title and the foot stand still; only what lies between them scrolls, so a long form keeps its
    // heading and its action in sight.
    const bool hoja = tipo == Tipo::hoja;
    _titulo = etiqueta(titulo, fuente(hoja ? rampa::tituloHoja : rampa::tituloFormulario), &TPalette::texto, this);
    _titulo->setObjectName(QStringLiteral("formularioTitulo"));
    _capas->addWidget(_titulo);
    // `heightForWidth` adds this same gap by hand, so the two places change together.
    _capas->addSpacing(hoja ? 18 : 20);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("formularioScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setFocusPolicy(Qt::NoFocus);
    // It takes what the title and the foot leave, never pushing them out of the panel.
    _scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);

    _columna = new QWidget;
    _columna->setObjectName(QStringLiteral("contenidoDesplazable"));
    _columna->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(_columna);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _columna->installEventFilter(this);
    _scroll->setWidget(_columna);
    _capas->addWidget(_scroll, 1);

    _pie = new QWidget(this);
    _pie->setObjectName(QStringLiteral("formularioPie"));
    auto* pie = new QVBoxLayout(_pie);
    pie->setContentsMargins(0, 0, 0, 0);
    pie->setSpacing(0);
    // Hidden, the foot counts for nothing in `heightForWidth`; only `sacarAcciones` shows it.
    _pie->hide();
    _pie->installEventFilter(this);
    _capas->addWidget(_pie);
    repintarConTema(this);
}

QString Formulario::titulo() const { return _titulo->text(); }
void Formulario::setTitulo(const QString& titulo) { _titulo->setText(titulo); }

// Replaces the body, and with null leaves the form empty. The new body must already contain its
// `FormActions`, because they are looked for once, here; a row added later stays in the scrolling
// part.
void Formulario::ponerCuerpo(QWidget* cuerpo)
{
    auto* col = static_cast<QVBoxLayout*>(_columna->layout());
    if (_cuerpo) {
        col->removeWidget(_cuerpo);
        // Deleted later, not at once, since the call may come from a widget inside the old body.
        _cuerpo->deleteLater();
    }
    // The old body's actions went to the foot: they go with it.
    if (QLayoutItem* item = _pie->layout()->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of the layout but still a child of the foot until it is deleted, it would
            // otherwise stay in sight.
            w->hide();
            w->deleteLater();
        }
        // `takeAt` hands over the layout item; deleting it does not delete the widget it held.
        delete item;
    }
    _pie->hide();
    _cuerpo = cuerpo;
    if (cuerpo) {
        col->addWidget(cuerpo);
        sacarAcciones();
    }
    updateGeometry();
}

// The body's button row ("Cancelar" and its action, with a form's "Eliminar" beside them) goes under the
// scrolling part. A body with more than one such row, or none, scrolls whole.
void Formulario::sacarAcciones()
{
    const QList<FormActions*> filas = _cuerpo->findChildren<FormActions*>();
    if (filas.size() != 1)
        return;
    QWidget* pie = filas.front();
    // A marked parent moves whole, so the buttons beside the row keep their place. The body itself
    // is not taken even if marked, or nothing would be left to scroll.
    if (QWidget* p = pie->parentWidget(); p != _cuerpo && p->property(kPropPieFormulario).toBool())
        pie = p;
    // The room the body's column left above the row stays above it.
    int encima = 0;
    // Climbs from the row towards the body and stops at the first box layout where something
    // precedes it. A row alone in a wrapper has index 0 there; if the wrapper is third in a column
    // spaced by 16, `encima` is 16. This has to be measured before the row moves to the foot.
    for (QWidget* w = pie; w && w != _cuerpo; w = w->parentWidget())
        if (QWidget* padre = w->parentWidget(); padre && padre->layout() && padre->layout()->indexOf(w) > 0)
            if (auto* caja = qobject_cast<QBoxLayout*>(padre->layout())) {
                encima = std::max(0, caja->spacing());
                break;
            }
    // A row the body hid on purpose stays hidden; moving a widget hides it otherwise.
    const bool oculto = pie->isHidden();
    _pie->layout()->setContentsMargins(0, encima, 0, 0);
    _pie->layout()->addWidget(pie);
    pie->setHidden(oculto);
    _pie->show();
}

// Does nothing when the form is not on a layer.
void Formulario::cerrar(const QVariant& resultado)
{
    if (auto* capa = qobject_cast<CapaModal*>(parentWidget()))
        capa->cerrar(resultado);
}

// The search starts at `w` itself, so a form finds itself, and the innermost form wins.
Formulario* Formulario::de(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* f = qobject_cast<Formulario*>(const_cast<QWidget*>(w)))
            return f;
    return nullptr;
}

QMargins Formulario::margenes() const
{
    const int hoja = int(metrica::rellenoHoja);
    const int dialogo = int(metrica::rellenoDialogo);
    return _tipo == Tipo::hoja ? QMargins(hoja, kAltoAsa, hoja, hoja) : QMargins(dialogo, dialogo, dialogo, dialogo);
}

int Formulario::altoAsa() const { return _tipo == Tipo::hoja ? kAltoAsa : 0; }

// The height the form would like, with no upper limit. It measures the column and not the scroll
// area, whose vertical policy is Ignored. For a sheet with a padding of 20 and a width of 640, the
// interior is 600; a title of 30, a body of 400 and a foot of 60 give 48 + 20 + (30 + 18) + 400 +
// 60 = 576.
int Formulario::heightForWidth(int ancho) const
{
    const QMargins m = margenes();
    const int interior = std::max(0, ancho - m.left() - m.right());
    const int titulo = altoPara(_titulo, interior) + (_tipo == Tipo::hoja ? 18 : 20);
    // `isHidden` tells the foot's own state even before the form is on screen, when `isVisible`
    // would still be false.
    const int pie = _pie->isHidden() ? 0 : altoPara(_pie, interior);
    return m.top() + m.bottom() + titulo + altoPara(_columna, interior) + pie;
}

QSize Formulario::sizeHint() const
{
    // The same widths that `abrirFormularioVariante` gives the layer as its maximum.
    const int ancho = _tipo == Tipo::hoja ? 640 : 520;
    return {ancho, heightForWidth(ancho)};
}

bool Formulario::eventFilter(QObject* o, QEvent* e)
{
    // The body or the foot may want another height, and the scroll area does not pass that on;
    // `updateGeometry` announces it for the whole form.
    if ((o == _columna || o == _pie) && e->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(o, e);
}

void Formulario::paintEvent(QPaintEvent*)
{
    if (auto* capa = qobject_cast<CapaModal*>(parentWidget()); capa && capa->tomandoFondo())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const TPalette& pal = t(this);
    p.setBrush(pal.superficie);
    const QRectF r(rect());
    if (_tipo == Tipo::dialogo) {
        p.drawRoundedRect(r, kRadioDialogo, kRadioDialogo);
        return;
    }
    // Rounded at the top only: the sheet stands on the window's lower edge.
    p.drawRoundedRect(r, kRadioHoja, kRadioHoja);
    // Squares the lower corners by covering everything below the top radius.
    p.drawRect(r.adjusted(0, kRadioHoja, 0, 0));
    QColor asa = pal.textoSuave;
    asa.setAlphaF(0.4);
    p.setBrush(asa);
    // The handle is 32 by 4 and centred in the 48 of its strip: 22 above, 4 of handle, 22 below.
    p.drawRoundedRect(QRectF(r.center().x() - 16, 22, 32, 4), 2, 2);
}

void Formulario::mousePressEvent(QMouseEvent* e)
{
    // Only the handle's strip starts a drag; in a dialog `altoAsa()` is 0, so nothing does.
    if (_tipo == Tipo::hoja && e->button() == Qt::LeftButton && e->position().y() < altoAsa())
        _arrastreDesde = e->globalPosition().y();
    QWidget::mousePressEvent(e);
}

void Formulario::mouseMoveEvent(QMouseEvent* e)
{
    // Global coordinates, because the sheet moves under the pointer and local ones would move with
    // it. Pressed at 500 and now at 540, the drag is 40.
    if (_arrastreDesde)
        if (auto* capa = qobject_cast<CapaModal*>(parentWidget()))
            capa->arrastrar(e->globalPosition().y() - *_arrastreDesde);
    QWidget::mouseMoveEvent(e);
}

void Formulario::mouseReleaseEvent(QMouseEvent* e)
{
    if (_arrastreDesde) {
        // Cleared before `soltar`, which may dismiss the layer.
        _arrastreDesde.reset();
        if (auto* capa = qobject_cast<CapaModal*>(parentWidget()))
            capa->soltar();
    }
    QWidget::mouseReleaseEvent(e);
}

QCoro::Task<QVariant> abrirFormularioVariante(QWidget* contexto, ConstructorFormulario constructor, QString titulo)
{
    QWidget* ventana = ventanaDeCapas(contexto);
    // With no window the caller gets the same invalid value as from a dismissed form.
    if (!ventana)
        co_return QVariant();
    // Decided once, here: resizing the window later does not turn a dialog into a sheet.
    const bool hoja = compacto(contexto);
    auto* form = new Formulario(hoja ? Formulario::Tipo::hoja : Formulario::Tipo::dialogo, titulo);
    auto* capa = new CapaModal(ventana, form, hoja ? CapaModal::Colocacion::abajo : CapaModal::Colocacion::centro,
                               hoja ? 640 : 520);
    capa->setObjectName(QStringLiteral("capaFormulario"));
    // The layer exists before the body is built, so the constructor can already call `cerrar` on
    // the form.
    if (constructor)
        form->ponerCuerpo(constructor(form));
    // A form closed by its own constructor is not shown, but its result is still collected below.
    if (!capa->cerradaYa())
        abrirCapa(capa);
    co_return co_await esperarCierre(capa);
}

// Does nothing when `dentro` is in no form. A button moved to the foot still has the form among
// its parents, so it works from there too.
void cerrarFormulario(QWidget* dentro, const QVariant& resultado)
{
    if (Formulario* f = Formulario::de(dentro))
        f->cerrar(resultado);
}
