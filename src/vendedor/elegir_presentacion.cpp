/*
 * Builds two choosers for a product: one for size, pack and quantity with its price, and one for
 * the size alone. In SelectorPresentacion the inputs write to _estado and call recalcular, which
 * derives _contenido from it and copies that to the widgets. Stepping and adding then rely on
 * _contenido, so a change to _estado has to be followed by recalcular before either uses it. The
 * widgets only emit elegida; the coroutines at the end put them in a form and close it with the
 * chosen value.
 */
#include "vendedor/elegir_presentacion.h"

#include "vendedor/elegir_metricas.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/monto.h"
#include "widgets/caja_redondeada.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace {

QPushButton* botonPaso(const QString& icono, const QString& nombre, QWidget* parent)
{
    QPushButton* b = botonContorno(QString(), parent, icono);
    b->setObjectName(nombre);
    const int lado = int(metrica::elegir::botonCantidad);
    b->setFixedSize(lado, lado);
    return b;
}

TEtiqueta* encabezado(const QString& texto, QWidget* parent)
{
    return new TEtiqueta(texto, rampa::encabezadoSeccion, &TPalette::texto, parent);
}

} // namespace

// ---- CampoCantidad -------------------------------------------------------------------------------------

CampoCantidad::CampoCantidad(QWidget* parent) : QLineEdit(parent)
{
    setFont(fuente(rampa::elegir::cantidadCampo));
    setAlignment(Qt::AlignCenter);
    repintarConTema(this);
}

// Reserves the suffix's width plus 8 pixels on each side, so a suffix 20 pixels wide takes 28 left
// and 28 right. The width is measured with the same font paintEvent draws with; changing one
// without the other would let the digits run into the suffix. An empty suffix gives the room back.
void CampoCantidad::setSufijo(const QString& sufijo)
{
    _sufijo = sufijo;
    const QMargins m = textMargins();
    const int ancho = sufijo.isEmpty() ? 0 : QFontMetrics(fuente(rampa::cuerpo)).horizontalAdvance(sufijo) + 8;
    // The same room on both sides keeps the digits in the middle of the field.
    setTextMargins(ancho, m.top(), ancho, m.bottom());
    // A new suffix of the same width leaves the margins unchanged, so the repaint has to be asked
    // for.
    update();
}

void CampoCantidad::paintEvent(QPaintEvent* e)
{
    // The base class paints first, so the suffix lands on top of the background, and its painter
    // is finished before another is opened on this widget.
    QLineEdit::paintEvent(e);
    if (_sufijo.isEmpty())
        return;
    // The current style gives the contents rectangle, which keeps the suffix inside the frame
    // whatever its thickness.
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QRect contenido = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    QPainter p(this);
    p.setFont(fuente(rampa::cuerpo));
    p.setPen(t(this).textoSuave);
    // The contents rectangle still holds the text margins: the right one is the room kept for this.
    p.drawText(contenido, Qt::AlignVCenter | Qt::AlignRight, _sufijo);
}

// ---- SelectorPresentacion ------------------------------------------------------------------------------

SelectorPresentacion::SelectorPresentacion(const Tasa& tasa, std::shared_ptr<const Producto> producto,
                                           std::shared_ptr<const Cliente> cliente, Reservado reservado, bool bulto,
                                           QWidget* parent)
    : QWidget(parent), _producto(std::move(producto)), _cliente(std::move(cliente)), _reservado(std::move(reservado)),
      _estado(elegir::estadoInicial(*_producto, bulto))
{
    // The product was already dereferenced to build the initial state, so it must not be null;
    // elegirPresentacion checks that before it opens the form.
    setObjectName(QStringLiteral("selectorPresentacion"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    _disponible = new TEtiqueta(QString(), rampa::cuerpo, &TPalette::textoSuave, this);
    _disponible->setObjectName(QStringLiteral("disponible"));
    col->addWidget(_disponible);

    if (_producto->tieneTallas()) {
        col->addSpacing(metrica::elegir::entreSecciones);
        col->addWidget(encabezado(QStringLiteral("Talla"), this));
        col->addSpacing(metrica::etiquetaSobreCampo + 2);
        auto* zona = new QWidget(this);
        auto* flujo = new FlujoLayout(zona, metrica::entreBotones, metrica::entreBotones);
        flujo->setContentsMargins(0, 0, 0, 0);
        // The chips are appended in the order of the product's sizes, because recalcular matches
        // them by position with _contenido.tallas.
        for (const auto& [talla, stock] : _producto->tallas) {
            QPushButton* b = botonChip(elegir::etiquetaTalla(talla, stock), false, zona);
            b->setProperty("talla", talla);
            // A size without stock stays visible but cannot be chosen.
            b->setEnabled(stock > 0);
            // The handler runs long after this loop, so it carries its own copy of the size.
            const QString t = talla;
            connect(b, &QPushButton::clicked, this, [this, t] {
                // The typed quantity is kept when the size changes; recalcular then asks for the
                // units reserved in the new size.
                _estado.talla = t;
                recalcular();
            });
            flujo->addWidget(b);
            _chips.append(b);
        }
        col->addWidget(zona);
    }

    if (_producto->vendeBultos()) {
        col->addSpacing(metrica::elegir::entreSecciones);
        // Calculated only for the two option labels, hence the reserved count of 0. recalcular
        // cannot be used yet: the widgets it fills do not exist until further down.
        const auto c0 = elegir::contenidoPresentacion(*_producto, _cliente.get(), _estado, 0);
        _segmento = new Segmented(
            _estado.bulto, {{false, c0.opcionUnidad}, {true, c0.opcionBulto}},
            [this](const QVariant& v) {
                _estado.bulto = v.toBool();
                // The quantity restarts at 1 because the same number means another amount in the
                // other option: 12 units would turn into 12 packs.
                _estado.cantidad = QStringLiteral("1");
                _estado.error.reset();
                _cantidad->setText(_estado.cantidad);
                recalcular();
            },
            this);
        _segmento->setObjectName(QStringLiteral("opcionBulto"));
        col->addWidget(_segmento, 0, Qt::AlignLeft);
    }

    col->addSpacing(metrica::elegir::entreSecciones);
    // The label and the message belong to the whole row, so the buttons stay level with the field.
    auto* filaCantidad = new QWidget;
    auto* fc = new QHBoxLayout(filaCantidad);
    fc->setContentsMargins(0, 0, 0, 0);
    fc->setSpacing(metrica::entreBotones);
    QPushButton* menos = botonPaso(QStringLiteral("remove"), QStringLiteral("menosCantidad"), filaCantidad);
    QPushButton* mas = botonPaso(QStringLiteral("add"), QStringLiteral("masCantidad"), filaCantidad);
    _cantidad = new CampoCantidad(filaCantidad);
    _cantidad->setObjectName(QStringLiteral("campoCantidad"));
    _cantidad->setText(_estado.cantidad);
    fc->addWidget(menos);
    fc->addWidget(_cantidad, 1);
    fc->addWidget(mas);
    _campo = new CampoEtiquetado(QStringLiteral("Cantidad"), filaCantidad, this);
    col->addWidget(_campo);
    connect(menos, &QPushButton::clicked, this, [this] { paso(-1); });
    connect(mas, &QPushButton::clicked, this, [this] { paso(+1); });
    // textEdited fires for the user's edits and not for setText, so the places that write the
    // field call recalcular themselves and cause no loop. Editing also drops the last error, which
    // spoke of the previous quantity.
    connect(_cantidad, &QLineEdit::textEdited, this, [this](const QString& texto) {
        _estado.cantidad = texto;
        _estado.error.reset();
        recalcular();
    });

    col->addSpacing(metrica::elegir::entreSecciones);
    // The price box: the soft accent behind the unit price and the total.
    auto* caja = new CajaRedondeada(&TPalette::acentoSuave, metrica::radioCajaPrecio, this);
    caja->setObjectName(QStringLiteral("cajaPrecio"));
    auto* fp = new QHBoxLayout(caja);
    fp->setContentsMargins(metrica::rellenoCajaPrecio);
    fp->setSpacing(metrica::elegir::entreTextoYPrecio);
    _precio = new TEtiqueta(QString(), rampa::elegir::precioUnitario, &TPalette::acento, caja);
    _precio->setObjectName(QStringLiteral("precioUnitario"));
    fp->addWidget(_precio, 1, Qt::AlignVCenter);
    auto* derecha = new QVBoxLayout;
    derecha->setSpacing(2);
    _total = new TEtiqueta(QString(), rampa::totalVenta, &TPalette::texto, caja);
    _total->setObjectName(QStringLiteral("total"));
    _total->setModo(TEtiqueta::Modo::encoger);
    _total->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
    derecha->addWidget(_total, 0, Qt::AlignRight);
    _bolivares = new Bolivares(tasa, 0, std::nullopt, rampa::ayuda.px, Qt::AlignRight, caja);
    _bolivares->setObjectName(QStringLiteral("totalBs"));
    derecha->addWidget(_bolivares, 0, Qt::AlignRight);
    fp->addLayout(derecha);
    col->addWidget(caja);

    col->addSpacing(metrica::elegir::entreSecciones);
    _agregar = botonLleno(QStringLiteral("Agregar"), this);
    _agregar->setObjectName(QStringLiteral("agregar"));
    _agregar->setProperty(dialogos::kPropPredeterminado, true);
    connect(_agregar, &QPushButton::clicked, this, &SelectorPresentacion::agregar);
    col->addWidget(_agregar);

    // The labels were created empty and get their first texts here. This has to come last, since
    // recalcular uses the quantity row, the price labels and the bolívares without checking them
    // for null.
    recalcular();
}

// The one place where the state reaches the screen. It can be called again at any time, because it
// writes every widget from _estado and the content derived from it.
void SelectorPresentacion::recalcular()
{
    // Asked again on each call, since the reserved units depend on the chosen size. Without a
    // callback nothing counts as reserved.
    const double reservado = _reservado ? _reservado(_estado.talla) : 0.0;
    _contenido = elegir::contenidoPresentacion(*_producto, _cliente.get(), _estado, reservado);
    _disponible->setTexto(_contenido.disponible);
    // A product without sizes has no chips and skips the loop. Setting every chip, not just the
    // new one, unmarks the previous size and puts back the mark that a second click on the chosen
    // chip takes off.
    for (int i = 0; i < _chips.size() && i < _contenido.tallas.size(); ++i)
        _chips[i]->setChecked(_contenido.tallas[i].elegida);
    // There is no pack switch when the product is not sold in packs.
    if (_segmento)
        _segmento->setValor(_contenido.presentacion.bulto);
    _campo->setEtiqueta(_contenido.etiquetaCampo);
    _cantidad->setSufijo(_contenido.sufijo);
    // The hints choose the on-screen keyboard but do not reject characters typed by other means,
    // so the text can still hold something that is not a valid quantity.
    _cantidad->setInputMethodHints(_contenido.decimales ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
    // The error lives in _estado, so it survives recalculations until an edit, a step or a change
    // of pack resets it.
    _campo->setError(_estado.error.value_or(QString()));
    _precio->setTexto(_contenido.precioUnitario);
    _total->setTexto(_contenido.textoTotal);
    _bolivares->setAmountUsd(_contenido.total);
}

void SelectorPresentacion::paso(int delta)
{
    // The upper limit is the one from the last recalcular, so it belongs to the size and pack now
    // chosen. The new text goes to both the state and the field, which must agree.
    _estado.cantidad = elegir::pasoCantidad(_estado.cantidad, delta, _contenido.topeMas);
    _estado.error.reset();
    _cantidad->setText(_estado.cantidad);
    recalcular();
}

void SelectorPresentacion::agregar()
{
    // What the field shows is what is checked, also after a paste that did not count as an edit.
    _estado.cantidad = _cantidad->text();
    recalcular();
    // The check reads the content just recalculated from the field's text. On failure nothing is
    // emitted and the chooser stays as it is, with the message under the quantity.
    if (auto error = elegir::revisarAgregar(*_producto, _contenido)) {
        _estado.error = *error;
        // Storing the error shows nothing by itself; this second call puts it on the field.
        recalcular();
        return;
    }
    // The quantity sent is the number in _contenido, the same one that was checked, not the
    // field's text.
    Q_EMIT elegida({_contenido.presentacion, _contenido.cantidad});
}

// These read the widgets and not _contenido, so they give what is on screen.
QString SelectorPresentacion::textoDisponible() const { return _disponible->texto(); }
QString SelectorPresentacion::textoPrecio() const { return _precio->texto(); }
QString SelectorPresentacion::textoTotal() const { return _total->texto(); }
QString SelectorPresentacion::error() const { return _campo->error(); }

// The product, the client and the callback are taken by value, so the coroutine keeps them while
// it waits for the form. The rate is only a reference and the context a plain pointer: the caller
// must keep the rate alive until the task ends. A null product gives no choice and opens no form.
QCoro::Task<std::optional<PresentacionElegida>> elegirPresentacion(QWidget* contexto, const Tasa& tasa,
                                                                   std::shared_ptr<const Producto> producto,
                                                                   std::shared_ptr<const Cliente> cliente,
                                                                   Reservado reservado, bool bulto)
{
    if (!producto)
        co_return std::nullopt;
    const QString titulo = producto->nombre;
    auto constructor = [&tasa, producto, cliente, reservado, bulto](Formulario* f) -> QWidget* {
        auto* s = new SelectorPresentacion(tasa, producto, cliente, reservado, bulto);
        // The variant holds the same type that abrirFormulario is asked for below; the two have to
        // change together.
        QObject::connect(s, &SelectorPresentacion::elegida, f,
                         [f](const PresentacionElegida& e) { f->cerrar(QVariant::fromValue(e)); });
        // At this point the field is not yet in the form, so taking the focus waits for the event
        // loop. The pointer turns null if the field is destroyed before then. Selecting the text
        // lets the first key typed replace the initial quantity.
        QMetaObject::invokeMethod(
            s->campoCantidad(),
            [c = QPointer<CampoCantidad>(s->campoCantidad())] {
                if (c) {
                    c->setFocus();
                    c->selectAll();
                }
            },
            Qt::QueuedConnection);
        return s;
    };
    co_return co_await abrirFormulario<PresentacionElegida>(contexto, std::move(constructor), titulo);
}

// ---- SelectorTalla -------------------------------------------------------------------------------------

SelectorTalla::SelectorTalla(const Producto& producto, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("selectorTalla"));
    auto* flujo = new FlujoLayout(this, metrica::entreBotones, metrica::entreBotones);
    flujo->setContentsMargins(0, 0, 0, 0);
    // The product is read only during construction and each handler copies its size, so the
    // reference does not have to outlive the constructor.
    for (const auto& [talla, stock] : producto.tallas) {
        QPushButton* b = botonChip(elegir::etiquetaTalla(talla, stock), false, this);
        // A click is already the answer here, so the chips hold no checked state. Unlike in
        // SelectorPresentacion, sizes without stock are not disabled.
        b->setCheckable(false);
        b->setProperty("talla", talla);
        const QString t = talla;
        connect(b, &QPushButton::clicked, this, [this, t] { Q_EMIT elegida(t); });
        flujo->addWidget(b);
        _chips.append(b);
    }
}

QCoro::Task<std::optional<QString>> elegirTalla(QWidget* contexto, std::shared_ptr<const Producto> producto)
{
    if (!producto)
        co_return std::nullopt;
    // The lambda shares ownership of the product, which keeps it alive until the form calls it to
    // build the chooser.
    auto constructor = [producto](Formulario* f) -> QWidget* {
        auto* s = new SelectorTalla(*producto);
        QObject::connect(s, &SelectorTalla::elegida, f, [f](const QString& talla) { f->cerrar(talla); });
        return s;
    };
    co_return co_await abrirFormulario<QString>(contexto, std::move(constructor),
                                                producto->nombre + QStringLiteral(": ¿qué talla?"));
}
