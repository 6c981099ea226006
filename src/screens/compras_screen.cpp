/*
 * Shows purchase orders as cards and carries out the steps a user picks on them. recalcular takes
 * a fresh snapshot from compras::contenido, writes the three figures and rebuilds the cards if
 * their data changed. A card knows no store: its buttons hand the order id to callbacks that lead
 * back into enviar, recibir, pagar and descartar. Those look the order up again by id, check its
 * state, and change the store. The Refresco holds recalcular as its callback, so the cards follow
 * the records and no action edits a card directly.
 */
#include "screens/compras_screen.h"

#include "data/store.h"
#include "nucleo/reloj_app.h"
#include "screens/compras_formulario.h"
#include "screens/compras_metricas.h"
#include "widgets/dialogos.h"
#include "widgets/flujo.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

namespace m = metrica::compras;
namespace r = rampa::compras;

namespace {

// Gives the strong role for text first and the soft role for the background second; agregarPill
// reads them as fuerte and suave.
TPar colores(compras::Tono tono)
{
    switch (tono) {
    case compras::Tono::neutro:
        return {&TPalette::textoSuave, &TPalette::fondo};
    case compras::Tono::info:
        return {&TPalette::info, &TPalette::infoSuave};
    case compras::Tono::exito:
        return {&TPalette::exito, &TPalette::exitoSuave};
    case compras::Tono::aviso:
        return {&TPalette::aviso, &TPalette::avisoSuave};
    // Leaves the switch instead of returning, so the danger pair below also serves as the result
    // for a value outside the listed tones and the function returns on every path.
    case compras::Tono::peligro:
        break;
    }
    return {&TPalette::peligro, &TPalette::peligroSuave};
}

// A text wrapped over at most a few lines, the last one cut with an ellipsis.
class TextoLimitado : public QWidget {
public:
    TextoLimitado(const QString& texto, const TipoTexto& tipo, TRol color, int lineas, QWidget* parent)
        : QWidget(parent), _texto(texto), _tipo(tipo), _color(color), _maximo(lineas)
    {
        // Mouse events go through to the widget underneath, so the text does not swallow clicks or
        // hovering meant for the card.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QSizePolicy pol(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Layouts consult heightForWidth through this flag of the size policy; without it the
        // widget would not grow when a narrower card wraps the text onto another line.
        pol.setHeightForWidth(true);
        setSizePolicy(pol);
        repintarConTema(this);
    }

    // Breaks the text for a given width. Both heightForWidth and paintEvent go through here, so
    // the height asked for and the lines drawn follow the same breaks. With a maximum of 2, the
    // first line is kept as wrapped and the second receives all the remaining text, elided to the
    // width.
    QStringList lineas(int ancho) const
    {
        const QFont f = fuente(_tipo);
        QTextLayout disposicion(_texto, f);
        QTextOption opcion;
        // A word wider than the whole line is broken inside rather than running past the edge.
        opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        disposicion.setTextOption(opcion);
        QStringList r;
        disposicion.beginLayout();
        for (QTextLine l = disposicion.createLine(); l.isValid(); l = disposicion.createLine()) {
            // A width of zero or less can arrive before the first real layout; the line still gets
            // a width of 1.
            l.setLineWidth(std::max(1, ancho));
            // r holds the finished lines, so this is true when the line being built is the last
            // one allowed. A text that ends sooner never gets here and is returned whole.
            if (r.size() + 1 == _maximo) {
                // Takes everything from this line's start to the end of the text, not just the
                // part that fitted, because the ellipsis appears only if the string handed over is
                // too wide.
                r << QFontMetricsF(f).elidedText(_texto.mid(l.textStart()).trimmed(), Qt::ElideRight, ancho);
                break;
            }
            r << _texto.mid(l.textStart(), l.textLength()).trimmed();
        }
        disposicion.endLayout();
        return r;
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override
    {
        return enPixeles(std::max<qsizetype>(1, lineas(ancho).size()) * altoLinea(fuente(_tipo)));
    }
    // 200 is just a nominal width for the hint; the real height comes from heightForWidth once the
    // layout has settled the width.
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }
    // A minimum width of 0 lets a narrow window squeeze the text, which then wraps or is elided.
    QSize minimumSizeHint() const override { return {0, enPixeles(altoLinea(fuente(_tipo)))}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QFont f = fuente(_tipo);
        p.setFont(f);
        // The role is a pointer to a palette member and is resolved at each paint, so a theme
        // change needs a repaint and no stored colour to update.
        p.setPen(t(this).*_color);
        const double alto = altoLinea(f);
        double y = 0;
        for (const QString& linea : lineas(width())) {
            pintarLinea(p, QRectF(0, y, width(), alto), Qt::AlignLeft | Qt::AlignVCenter, linea);
            y += alto;
        }
    }

private:
    QString _texto;
    TipoTexto _tipo;
    TRol _color;
    int _maximo;
};

// A button drawn on a role's fill with another role's text and icon: the tonal look (acento on
// acentoSuave) and the danger text button (peligro, no fill until hovered).
class BotonTonal : public QPushButton {
public:
    BotonTonal(const QString& texto, const QString& icono, TRol color, TRol fondo, QWidget* parent)
        : QPushButton(texto, parent), _icono(icono), _color(color), _fondo(fondo)
    {
        setCursor(Qt::PointingHandCursor);
        // Inside a dialog, a push button is otherwise auto-default and could be triggered by
        // Enter.
        setAutoDefault(false);
        // Requests a repaint when the pointer enters or leaves; paintEvent reads underMouse and
        // would otherwise show a stale fill.
        setAttribute(Qt::WA_Hover);
        repintarConTema(this);
    }

    // Must add up the same parts as paintEvent: text, plus icon and gap when there is an icon,
    // plus the padding on both sides. A change in one needs the same change in the other.
    QSize sizeHint() const override
    {
        const QFont f = fuente(rampa::boton);
        double ancho = 2 * metrica::rellenoBotonLlenoH + anchoAjustado(f, text());
        if (!_icono.isEmpty())
            ancho += metrica::iconoBoton + metrica::entreBotones;
        return {enPixeles(ancho), int(metrica::altoControl)};
    }
    // The minimum equals the preferred size, so a layout does not shrink the button below its
    // label.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const TPalette& pal = t(this);
        const QColor color = pal.*_color;
        // A null role means no fill at rest. It has to be tested before use, since reading the
        // palette through a null member pointer is undefined.
        QColor fondo = _fondo ? pal.*_fondo : QColor(Qt::transparent);
        // Pressed is tested before hovered because both hold during a click. A button without a
        // fill mixes its colour into the card surface instead, as there is no fill of its own to
        // start from.
        if (isDown())
            fondo = mezclarColor(_fondo ? fondo : pal.superficie, color, m::botonPulsado);
        else if (underMouse())
            fondo = mezclarColor(_fondo ? fondo : pal.superficie, color, m::botonEncima);
        p.setPen(Qt::NoPen);
        p.setBrush(fondo);
        p.drawRoundedRect(QRectF(rect()), metrica::radioBoton, metrica::radioBoton);
        const QFont f = fuente(rampa::boton);
        const double anchoTexto = anchoAjustado(f, text());
        const double anchoIcono = _icono.isEmpty() ? 0 : metrica::iconoBoton + metrica::entreBotones;
        // Icon, gap and text are centred as one group: in a button 140 wide with 60 of text and 26
        // of icon and gap, the group starts at 27.
        double x = (width() - anchoTexto - anchoIcono) / 2;
        if (!_icono.isEmpty()) {
            pintarIcono(p, QRectF(x, (height() - metrica::iconoBoton) / 2, metrica::iconoBoton, metrica::iconoBoton),
                        _icono, color, metrica::iconoBoton);
            x += anchoIcono;
        }
        p.setFont(f);
        p.setPen(color);
        pintarLinea(p, QRectF(x, 0, anchoTexto + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        if (hasFocus()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(color, metrica::grosorFoco));
            // A stroke is centred on its path, so the rectangle is pulled in by 1 to keep an
            // outline up to 2 wide inside the widget, where it is not clipped.
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), metrica::radioBoton, metrica::radioBoton);
        }
    }

private:
    QString _icono;
    TRol _color;
    TRol _fondo;
};

} // namespace

// ---- The order card ------------------------------------------------------------------------------------

OrdenCard::OrdenCard(const compras::Tarjeta& tarjeta, Pasos pasos, QWidget* parent)
    : TCard(nullptr, m::rellenoTarjeta, parent), _tarjeta(tarjeta)
{
    setObjectName(QStringLiteral("ordenCard"));
    // Ties the widget to its order, so a card can be found by id from outside.
    setProperty("compraId", tarjeta.id);
    cuerpo()->setSpacing(m::entreFilas);

    auto* cabeza = new QHBoxLayout;
    cabeza->setSpacing(0);
    cabeza->addWidget(new Initials(tarjeta.proveedor, m::iniciales, this), 0, Qt::AlignVCenter);
    cabeza->addSpacing(m::inicialesTexto);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(m::tituloDetalle);
    auto* titulo = new TEtiqueta(tarjeta.titulo, r::tituloOrden, &TPalette::texto, this);
    titulo->setObjectName(QStringLiteral("tituloOrden"));
    titulo->setModo(TEtiqueta::Modo::elidir);
    textos->addWidget(titulo);
    auto* detalle = new TEtiqueta(tarjeta.detalle, r::detalleOrden, &TPalette::textoSuave, this);
    detalle->setObjectName(QStringLiteral("detalleOrden"));
    detalle->setModo(TEtiqueta::Modo::elidir);
    textos->addWidget(detalle);
    // The stretch gives the texts the width left over by the initials and the total, so on a
    // narrow card the title and detail are elided and the amount stays whole.
    cabeza->addLayout(textos, 1);
    cabeza->addSpacing(m::textoTotal);
    auto* total = new TEtiqueta(tarjeta.total, r::totalOrden, &TPalette::texto, this);
    total->setObjectName(QStringLiteral("totalOrden"));
    cabeza->addWidget(total, 0, Qt::AlignVCenter);
    cuerpo()->addLayout(cabeza);

    auto* filaPills = new QWidget(this);
    auto* flujoPills = new FlujoLayout(filaPills, m::entrePills, m::entrePills);
    flujoPills->setContentsMargins(0, 0, 0, 0);
    auto agregarPill = [&](const compras::PillVista& vista) {
        const TPar par = colores(vista.tono);
        auto* pill = new Pill(vista.texto, par.fuerte, par.suave, true, filaPills);
        flujoPills->addWidget(pill);
        _pills << pill;
    };
    agregarPill(tarjeta.estado);
    // The payment pill is optional and follows the state pill; pills() keeps that order.
    if (tarjeta.pago)
        agregarPill(*tarjeta.pago);
    cuerpo()->addWidget(filaPills);

    if (!tarjeta.lineas.isEmpty()) {
        auto* lineas = new TextoLimitado(tarjeta.lineas, r::lineasOrden, &TPalette::textoSuave, m::lineasMaximas, this);
        lineas->setObjectName(QStringLiteral("lineasOrden"));
        cuerpo()->addWidget(lineas);
    }

    const compras::Acciones& a = tarjeta.acciones;
    // Without a permitted action no row is created, which avoids an empty strip and its spacing at
    // the foot of the card.
    if (a.enviar || a.recibir || a.pagar || a.descartar) {
        auto* filaBotones = new QWidget(this);
        auto* flujo = new FlujoLayout(filaBotones, m::entreAcciones, m::entreAcciones);
        flujo->setContentsMargins(0, 0, 0, 0);
        // Places one button and wires it to its step. The step and the id are copied into the
        // connection because the constructor's parameters are gone by the time of a click. An
        // empty step is allowed and makes the click do nothing.
        auto agregar = [&](QPushButton* b, const std::function<void(const QString&)>& paso) {
            b->setParent(filaBotones);
            connect(b, &QPushButton::clicked, this, [paso, id = tarjeta.id] {
                if (paso)
                    paso(id);
            });
            flujo->addWidget(b);
            _botones << b;
        };
        if (a.enviar)
            agregar(new BotonTonal(QStringLiteral("Enviar al proveedor"), QStringLiteral("send"), &TPalette::acento,
                                   &TPalette::acentoSuave, nullptr),
                    pasos.enviar);
        if (a.recibir)
            agregar(new BotonTonal(QStringLiteral("Recibir mercancía"), QStringLiteral("inventory_2"), &TPalette::acento,
                                   &TPalette::acentoSuave, nullptr),
                    pasos.recibir);
        if (a.pagar)
            agregar(botonContorno(QStringLiteral("Marcar pagada"), nullptr, QStringLiteral("check")), pasos.pagar);
        if (a.descartar)
            agregar(new BotonTonal(QStringLiteral("Descartar"), QString(), &TPalette::peligro, nullptr, nullptr),
                    pasos.descartar);
        cuerpo()->addWidget(filaBotones);
    }
}

// Compares the exact visible label and gives null when the order's state offers no such action, so
// callers must check the result.
QPushButton* OrdenCard::boton(const QString& texto) const
{
    for (QPushButton* b : _botones)
        if (b->text() == texto)
            return b;
    return nullptr;
}

// ---- The screen ----------------------------------------------------------------------------------------

ComprasScreen::ComprasScreen(Store& store, QWidget* parent) : ComprasScreen(store, RelojApp::i(), parent) {}

ComprasScreen::ComprasScreen(Store& store, RelojApp& reloj, QWidget* parent) : QWidget(parent), _store(store)
{
    setObjectName(QStringLiteral("comprasScreen"));
    const PaginaDesplazable pagina = paginaDesplazable(this, {0, m::arribaPantalla, 0, m::abajoPantalla});
    QWidget* cuerpo = pagina.cuerpo;
    QVBoxLayout* col = pagina.columna;

    _sugerir = botonContorno(QStringLiteral("Sugerir reposición"), this, QStringLiteral("auto_awesome"));
    _sugerir->setObjectName(QStringLiteral("sugerirReposicion"));
    // The returned task is dropped; a QCoro task starts at once and runs on without being awaited.
    connect(_sugerir, &QPushButton::clicked, this, [this] { _nuevaOrden(true); });
    _nueva = botonLleno(QStringLiteral("Nueva orden"), this, QStringLiteral("add"));
    _nueva->setObjectName(QStringLiteral("nuevaOrden"));
    connect(_nueva, &QPushButton::clicked, this, [this] { _nuevaOrden(false); });
    col->addWidget(new PageHeader(QStringLiteral("Compras"), QStringLiteral("Órdenes a proveedores y cuentas por pagar"),
                                  {_sugerir, _nueva}, cuerpo));

    _cifras[0] = new StatTile(QStringLiteral("Por pagar"), QString(), QStringLiteral("request_quote"), &TPalette::peligro,
                              &TPalette::peligroSuave);
    _cifras[1] = new StatTile(QStringLiteral("En camino"), QString(), QStringLiteral("local_shipping"), &TPalette::info,
                              &TPalette::infoSuave);
    _cifras[2] = new StatTile(QStringLiteral("Comprado este mes"), QString(), QStringLiteral("shopping_cart"),
                              &TPalette::acento, &TPalette::acentoSuave);
    col->addWidget(new ResponsiveGrid({_cifras[0], _cifras[1], _cifras[2]}, m::anchoCifra, m::espacioCifras, cuerpo));
    col->addSpacing(m::bajoCifras);

    auto* tarjetas = new QWidget(cuerpo);
    _columnaTarjetas = new QVBoxLayout(tarjetas);
    _columnaTarjetas->setContentsMargins(0, 0, 0, 0);
    _columnaTarjetas->setSpacing(m::entreTarjetas);
    col->addWidget(tarjetas);
    col->addStretch(1);

    _refresco = new Refresco(this, [this] { recalcular(); });
    // Suppliers and products are followed as well as purchases, so a change to either also leads
    // to a recalculation.
    _refresco->seguir(_store, TipoRegistro::compras | TipoRegistro::proveedores | TipoRegistro::productos);
    // The passing of time alone can change a card, for instance when a due date is reached, with
    // no record being touched.
    _refresco->seguirMinuto(reloj);
    // The first fill is made here, as the tiles were created with empty values.
    recalcular();
}

// Refreshes the figures in place on every call, but replaces the cards as a whole and only when
// their data differs. Code outside must not keep an OrdenCard pointer across a call.
void ComprasScreen::recalcular()
{
    compras::Contenido nuevo = compras::contenido(_store, FechaHora::ahora());
    // The clock's minute and notices about other records mostly change nothing shown: the cards stay.
    const bool mismas = _listo && nuevo.tarjetas == _contenido.tarjetas;
    // Overwrites the old cards, so the comparison above has to come first. _listo makes the first
    // call count as a change.
    _contenido = std::move(nuevo);
    _listo = true;
    _cifras[0]->setValor(_contenido.porPagar);
    _cifras[1]->setValor(_contenido.enCamino);
    _cifras[2]->setValor(_contenido.compradoMes);
    if (mismas)
        return;

    // This can run inside a click on one of these very cards, since a step notifies the store.
    // Deletion is therefore deferred until control returns to the event loop, while hiding and
    // removing them now keeps old and new cards from showing together.
    for (OrdenCard* c : std::as_const(_cartas)) {
        c->hide();
        _columnaTarjetas->removeWidget(c);
        c->deleteLater();
    }
    _cartas.clear();
    OrdenCard::Pasos pasos;
    pasos.enviar = [this](const QString& id) { enviar(id); };
    pasos.recibir = [this](const QString& id) { recibir(id); };
    pasos.pagar = [this](const QString& id) { pagar(id); };
    pasos.descartar = [this](const QString& id) { descartar(id); };
    for (const compras::Tarjeta& t : _contenido.tarjetas) {
        // Created without a parent; adding it to the layout gives it to the widget that holds the
        // column, which then owns it.
        auto* carta = new OrdenCard(t, pasos);
        _columnaTarjetas->addWidget(carta);
        _cartas << carta;
    }
}

QCoro::Task<> ComprasScreen::_nuevaOrden(bool sugerida) { co_await nuevaOrdenDeCompra(this, _store, sugerida); }

// Moves a draft to sent. The state is checked again because the card that was clicked may be older
// than the record; a missing order or any other state is ignored.
void ComprasScreen::enviar(const QString& id)
{
    const auto c = compras::compra(_store, id);
    if (!c || c->estado != EstadoCompra::borrador)
        return;
    c->estado = EstadoCompra::enviada;
    // The change must be in place before the notice, since listeners read the store when they are
    // told.
    _store.notifyListeners(TipoRegistro::compras);
    toast(this, compras::toastEnviada(_store, *c));
}

// Takes the id by value: the coroutine outlives the call while the question is open, and a
// reference into the card's button could dangle by then.
QCoro::Task<> ComprasScreen::recibir(QString id)
{
    const auto antes = compras::compra(_store, id);
    // Goods can be received only for an order already sent, so in other states the question is not
    // even asked.
    if (!antes || antes->estado != EstadoCompra::enviada)
        co_return;
    // The screen may be destroyed while the dialog waits. After the co_await, this pointer must be
    // tested before any member, including _store, is used.
    QPointer<ComprasScreen> yo(this);
    const bool si = co_await confirmar(this, QStringLiteral("Recibir mercancía"), compras::textoConfirmarRecibir(*antes),
                                       QStringLiteral("Recibir"));
    if (!si || !yo)
        co_return;
    // The order may have been received, discarded or replaced by sync while the question was open.
    if (const auto c = compras::compra(_store, id))
        _store.recibirCompra(*c);
}

// Payment is separate from delivery: any order past the draft state can be marked, whether its
// goods have arrived or not. A repeated call changes nothing and sends no notice.
void ComprasScreen::pagar(const QString& id)
{
    const auto c = compras::compra(_store, id);
    if (!c || c->pagada || c->estado == EstadoCompra::borrador)
        return;
    c->pagada = true;
    _store.notifyListeners(TipoRegistro::compras);
}

// Removes a draft from the store's list altogether rather than marking it. Orders that have left
// the draft state are kept, as is the list when the id is not found.
void ComprasScreen::descartar(const QString& id)
{
    auto& lista = _store.compras;
    const auto it = std::find_if(lista.begin(), lista.end(), [&](const auto& c) { return c->id == id; });
    if (it == lista.end() || (*it)->estado != EstadoCompra::borrador)
        return;
    lista.erase(it);
    _store.notifyListeners(TipoRegistro::compras);
}
