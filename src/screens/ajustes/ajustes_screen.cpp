/*
 * Builds the settings page as a column of cards and runs the actions behind their buttons. The
 * constructor creates the cards once; afterwards only the logo row, the rate row and the save
 * button are redrawn, from the account, the rate and the flags _subiendoLogo and _guardando. The
 * actions are coroutines started by a click: they raise a flag if they have one, wait for the
 * service, and redraw. The screen can be destroyed during a wait, so after each one they check
 * that it is still alive before touching a member or widget.
 */
#include "screens/ajustes/ajustes_screen.h"

#include "config/ajustes.h"
#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "nube/imagenes.h"
#include "screens/ajustes/ajustes_logica.h"
#include "screens/ajustes/ajustes_metricas.h"
#include "theme/t_theme.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/espera_vista.h"
#include "widgets/imagen_guardada.h"
#include "widgets/imagen_origen.h"
#include "widgets/interruptor.h"
#include "widgets/caja_redondeada.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace ajustes;

namespace {

// Shared by the logo box and the rate row, which put it in place of their content while work is
// pending. Both spinners carry the same object name, so a lookup by name has to start from the
// right block.
CirculoProgreso* girando(QWidget* parent)
{
    auto* c = new CirculoProgreso(28, parent);
    c->setObjectName(QStringLiteral("progresoCirculo"));
    return c;
}

// A theme choice: a miniature of that theme's palette over its label.
class TemaOpcion : public QWidget {
public:
    // Both options listen to the same theme object, so the one losing the choice repaints as well
    // as the one gaining it. The minimum height is 84 + 56 = 140: 12 above the miniature, 84 for
    // it, a gap of 10, a label row of 24 and 10 left below.
    TemaOpcion(const QString& etiqueta, bool oscuro, TemaOscuro& tema, QWidget* parent)
        : QWidget(parent), _etiqueta(etiqueta), _oscuro(oscuro), _tema(tema)
    {
        setObjectName(oscuro ? QStringLiteral("temaOscuro") : QStringLiteral("temaClaro"));
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(int(metrica::ajustes::altoMiniatura + 56));
        connect(&tema, &TemaOscuro::cambio, this, qOverload<>(&QWidget::update));
        repintarConTema(this);
    }
    // Worked out from the theme object and not stored, so the two options cannot both claim to be
    // chosen.
    bool seleccionado() const { return _tema.valor() == _oscuro; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The theme changes on release, and only with the pointer still inside, so dragging out
        // before letting go cancels the tap.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            _tema.fijar(_oscuro);
    }
    void paintEvent(QPaintEvent*) override
    {
        const TPalette& pal = t(this);
        // Two palettes are in play: pal, the one in use, paints the frame and the label, while
        // mini, the one this option stands for, paints the miniature whatever theme is active.
        const TPalette& mini = TPalette::de(_oscuro);
        const bool elegido = seleccionado();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double grosor = elegido ? metrica::ajustes::bordeTemaElegido : metrica::grosorBorde;
        // A pen is drawn centred on its path, so the box is inset by half its width; a chosen
        // border of 2 moves in by 1 and is not cut at the widget's edge.
        const QRectF caja = QRectF(rect()).adjusted(grosor / 2, grosor / 2, -grosor / 2, -grosor / 2);
        p.setPen(QPen(elegido ? pal.acento : pal.borde, grosor));
        p.setBrush(pal.superficie);
        p.drawRoundedRect(caja, metrica::radioCampo, metrica::radioCampo);

        const QRectF m(12, 12, width() - 24, metrica::ajustes::altoMiniatura);
        QPainterPath forma;
        forma.addRoundedRect(m, metrica::ajustes::radioMiniaturaTema, metrica::ajustes::radioMiniaturaTema);
        p.save();
        // The background and side bar are plain rectangles; the clip gives them the miniature's
        // round corners. The matching restore must come before the label, which lies outside this
        // shape.
        p.setClipPath(forma);
        p.fillRect(m, mini.fondo);
        p.fillRect(QRectF(m.left(), m.top(), m.width() * 0.22, m.height()), mini.barra);
        // The side bar takes 22 % of the width and the rest keeps a margin of 8 on each side. With
        // a miniature 300 wide, the bar is 66, this area is 234 - 16 = 218, and each of the two
        // lower blocks is (218 - 6) / 2 = 106.
        const QRectF derecha(m.left() + m.width() * 0.22 + 8, m.top() + 8, m.width() * 0.78 - 16, m.height() - 16);
        QLinearGradient g = TPalette::brand();
        // Object mode measures the gradient against the shape being painted, so it follows the
        // bar's size instead of the widget's coordinates.
        g.setCoordinateMode(QGradient::ObjectMode);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        const QRectF barra(derecha.left(), derecha.top(), derecha.width(), derecha.height() * 0.34);
        p.drawRoundedRect(barra, 5, 5);
        const double altoBloque = derecha.height() - barra.height() - 6;
        const double anchoBloque = (derecha.width() - 6) / 2;
        p.setBrush(mini.superficie);
        p.drawRoundedRect(QRectF(derecha.left(), barra.bottom() + 6, anchoBloque, altoBloque), 5, 5);
        p.drawRoundedRect(QRectF(derecha.left() + anchoBloque + 6, barra.bottom() + 6, anchoBloque, altoBloque), 5, 5);
        p.restore();

        const QFont f = fuente(rampa::ajustes::tituloDato);
        const QFont fi = fuenteIconos(18);
        // The 24 extra are the icon's 20 and a gap of 4, counted so that icon and label are
        // centred together. In a widget 200 wide with a label of 40, the text starts at 80 when
        // not chosen; when chosen the icon starts at 68 and the text at 92.
        const double ancho = QFontMetricsF(f).horizontalAdvance(_etiqueta) + (elegido ? 24 : 0);
        double x = (width() - ancho) / 2;
        const QRectF fila(0, m.bottom() + 10, width(), 24);
        if (elegido) {
            p.setPen(pal.acento);
            p.setFont(fi);
            pintarLinea(p, QRectF(x, fila.top(), 20, fila.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("check_circle"));
            x += 24;
        }
        p.setPen(elegido ? pal.acento : pal.texto);
        p.setFont(f);
        pintarLinea(p, QRectF(x, fila.top(), width() - x, fila.height()), Qt::AlignLeft | Qt::AlignVCenter, _etiqueta);
    }

private:
    QString _etiqueta;
    bool _oscuro;
    TemaOscuro& _tema;
};

// A title and a subtitle at the left, a switch at the right.
QWidget* filaInterruptor(const QString& titulo, const QString& subtitulo, bool valor, const char* nombre,
                         std::function<void(bool)> alCambiar, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 4, 0, 4);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(new TEtiqueta(titulo, rampa::tituloInterruptor, &TPalette::texto, w));
    col->addWidget(new TEtiqueta(subtitulo, rampa::ayuda, &TPalette::textoSuave, w));
    l->addLayout(col, 1);
    auto* s = new TInterruptor(w);
    s->setObjectName(QString::fromLatin1(nombre));
    // The starting value is set before connecting, so building the row does not call alCambiar as
    // if the user had moved the switch.
    s->setChecked(valor);
    QObject::connect(s, &TInterruptor::toggled, w, std::move(alCambiar));
    l->addWidget(s, 0, Qt::AlignVCenter);
    return w;
}

// Empties a layout, nested ones included, so that it can be filled again. takeAt hands over the
// item, which must be deleted here; deleting it does not delete its widget. Widgets go through
// deleteLater because a redraw can start inside the click of a button in this very layout, as
// cambiarLogo does, and destroying that button at once would pull it from under its own signal.
void limpiar(QLayout* l)
{
    while (QLayoutItem* item = l->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        else if (QLayout* sub = item->layout())
            limpiar(sub);
        delete item;
    }
}

} // namespace

// The order of the calls below is the order of the cards on the page. Whether the logo block and
// the account card exist is settled here from the session at this moment; later changes to the
// account redraw the logo only.
AjustesScreen::AjustesScreen(Store& store, CuentaService& cuenta, Tasa& tasa, TemaOscuro& tema,
                             FabricaVista catalogoEnLinea, QWidget* parent)
    : QWidget(parent), _store(store), _cuenta(cuenta), _tasa(tasa), _tema(tema)
{
    setObjectName(QStringLiteral("ajustes"));
    const PaginaDesplazable pag = paginaDesplazable(this, {0, 0, 0, metrica::panelAbajo});
    QWidget* pagina = pag.cuerpo;
    QVBoxLayout* l = pag.columna;
    l->addWidget(new PageHeader(QStringLiteral("Ajustes"), QStringLiteral("Personaliza tu panel")));
    auto* centro = new QHBoxLayout;
    auto* marco = new QWidget(pagina);
    marco->setMaximumWidth(metrica::ajustes::anchoColumna);
    auto* columna = new QVBoxLayout(marco);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(metrica::entreBloques);
    centro->addWidget(marco, 1);
    // The column takes the width up to its maximum of 720 and this stretch absorbs what remains,
    // so in a space of 1000 the cards fill 720 and 280 stay free at the right.
    centro->addStretch(0);
    l->addLayout(centro);
    l->addStretch(1);

    _negocioCard(columna);
    if (catalogoEnLinea) {
        // The section depends on two things: a factory was given, and it returned a view. The card
        // is created only after both hold, so no empty section appears. The view starts without a
        // parent and gets one when added to the card.
        if (QWidget* vista = catalogoEnLinea(nullptr)) {
            auto* card = _seccion(QStringLiteral("Catálogo en línea"), QStringLiteral("public"), "seccionCatalogo");
            static_cast<TCard*>(card)->cuerpo()->addWidget(vista);
            columna->addWidget(card);
        }
    }
    _monedaCard(columna);
    _aparienciaCard(columna);
    _notificacionesCard(columna);
    _acercaCard(columna);
    if (muestraCuenta(_cuenta))
        _cuentaCard(columna);

    // This may fire in a session that has no logo block; _redibujarLogo returns at once then.
    connect(&_cuenta, &CuentaService::cambio, this, [this] { _redibujarLogo(); });
    auto* refresco = new Refresco(this, [this] { _redibujarTasa(); });
    refresco->seguirTasa(_tasa);
}

// Makes the card with its icon and title as the first row. The caller fills the body below it and
// adds the card to the page, which gives it a parent. The object is a TCard in every case, which
// is what makes the callers' static_cast valid.
QWidget* AjustesScreen::_seccion(const QString& titulo, const QString& icono, const char* nombre)
{
    auto* card = new TCard;
    card->setObjectName(QString::fromLatin1(nombre));
    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(12);
    cabecera->addWidget(new TIcono(icono, metrica::ajustes::iconoSeccion, &TPalette::acento, &TPalette::acentoSuave,
                                   metrica::ajustes::cajaIconoSeccion, metrica::radioCajaIcono));
    cabecera->addWidget(new TEtiqueta(titulo, rampa::tituloSeccion), 1);
    card->cuerpo()->setSpacing(metrica::entreCampos);
    card->cuerpo()->addLayout(cabecera);
    return card;
}

void AjustesScreen::_negocioCard(QVBoxLayout* columna)
{
    auto* card = static_cast<TCard*>(_seccion(QStringLiteral("Negocio"), QStringLiteral("storefront"),
                                              "seccionNegocio"));
    auto* cuerpo = card->cuerpo();
    const DatosFormulario f = inicial(_cuenta, _store.negocio, _store.usuario);
    if (muestraLogo(_cuenta)) {
        _logo = new QWidget(card);
        _logo->setObjectName(QStringLiteral("bloqueLogo"));
        auto* fila = new QHBoxLayout(_logo);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(14);
        cuerpo->addWidget(_logo);
        // Called only after _logo has its row layout, because the redraw empties and refills that
        // layout and does not create it.
        _redibujarLogo();
    }
    _negocio = lineaDeCampo("negocio", f.negocio, card);
    cuerpo->addWidget(new CampoEtiquetado(QStringLiteral("Nombre del negocio"), _negocio, card));
    auto* par = new QHBoxLayout;
    par->setSpacing(metrica::entreCampos);
    _rif = lineaDeCampo("rif", f.rif, card);
    _rif->setPlaceholderText(QString::fromUtf8(ajustes::rifEjemplo));
    // textEdited reports typing but not setText, so the replacement does not call this again.
    // setText sends the cursor to the end, hence the saved position: typing "j" in front of "-123"
    // gives "J-123" with the cursor still at 1, ready for the next digit.
    connect(_rif, &QLineEdit::textEdited, this, [this](const QString& texto) {
        const QString mayus = texto.toUpper();
        if (mayus != texto) {
            const int cursor = _rif->cursorPosition();
            _rif->setText(mayus);
            _rif->setCursorPosition(cursor);
        }
    });
    _telefono = lineaDeCampo("telefono", f.telefono, card);
    _telefono->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    par->addWidget(new CampoEtiquetado(QStringLiteral("RIF"), _rif, card), 1);
    par->addWidget(new CampoEtiquetado(QStringLiteral("Teléfono"), _telefono, card), 1);
    cuerpo->addLayout(par);
    _direccion = lineaDeCampo("direccion", f.direccion, card);
    cuerpo->addWidget(new CampoEtiquetado(QStringLiteral("Dirección"), _direccion, card));
    _usuario = lineaDeCampo("usuario", f.usuario, card);
    cuerpo->addWidget(new CampoEtiquetado(QStringLiteral("Tu nombre"), _usuario, card));
    cuerpo->addWidget(
        new TEtiqueta(QStringLiteral("El nombre, RIF, teléfono y dirección salen en las notas de entrega."),
                      rampa::ayuda, &TPalette::textoSuave, card));
    _guardar = botonLleno(QStringLiteral("Guardar"), card);
    _guardar->setObjectName(QStringLiteral("guardarNegocio"));
    connect(_guardar, &QPushButton::clicked, this, [this] { guardarNegocio(); });
    cuerpo->addWidget(_guardar, 0, Qt::AlignRight);
    columna->addWidget(card);
}

// Follows _guardando alone, so the flag has to be changed before calling this. The disabled button
// keeps a second save from being started by a click while the first one waits.
void AjustesScreen::_redibujarGuardar()
{
    _guardar->setEnabled(!_guardando);
    _guardar->setText(_guardando ? QStringLiteral("Guardando…") : QStringLiteral("Guardar"));
}

// Rebuilds the whole row from the account's logo path and _subiendoLogo. An empty path means no
// logo: the button then reads "Subir logo" and there is nothing to remove. No pointer to a widget
// of this row may be kept, since each redraw replaces them.
void AjustesScreen::_redibujarLogo()
{
    if (!_logo)
        return;
    auto* fila = static_cast<QHBoxLayout*>(_logo->layout());
    limpiar(fila);
    const QString ruta = _cuenta.cuenta ? _cuenta.cuenta->logo : QString();
    auto* caja = new CajaRedondeada(&TPalette::superficie, metrica::ajustes::radioCajaLogo, _logo);
    caja->setBorde(&TPalette::borde);
    caja->setFixedSize(int(metrica::ajustes::cajaLogo), int(metrica::ajustes::cajaLogo));
    auto* enCaja = new QVBoxLayout(caja);
    enCaja->setContentsMargins(1, 1, 1, 1);
    if (_subiendoLogo) {
        enCaja->addWidget(girando(caja), 0, Qt::AlignCenter);
    } else {
        // The layout leaves 1 pixel for the box's border, so the inner radius is 16 - 1 = 15 and
        // its corners run parallel to the outer ones.
        auto* respaldo = new CajaRedondeada(&TPalette::fondo, metrica::ajustes::radioCajaLogo - 1);
        respaldo->setMargen(0.5);
        auto* r = new QVBoxLayout(respaldo);
        r->addWidget(new TIcono(QStringLiteral("add_photo_alternate"), 26, &TPalette::textoSuave), 0, Qt::AlignCenter);
        auto* imagen = new ImagenGuardada(ruta, respaldo, AjusteImagen::contener, metrica::ajustes::logoDecodificado,
                                          caja);
        imagen->setObjectName(QStringLiteral("imagenLogo"));
        enCaja->addWidget(imagen);
    }
    fila->addWidget(caja, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    col->addWidget(new TEtiqueta(QStringLiteral("Logo del negocio"), rampa::ajustes::tituloDato, &TPalette::texto,
                                 _logo));
    col->addWidget(new TEtiqueta(QStringLiteral("Sale en la portada del catálogo en PDF."), rampa::ayuda,
                                 &TPalette::textoSuave, _logo));
    auto* botones = new QHBoxLayout;
    botones->setSpacing(metrica::entreBotones);
    auto* cambiar = botonTexto(ruta.isEmpty() ? QStringLiteral("Subir logo") : QStringLiteral("Cambiar"), _logo,
                               QStringLiteral("upload"));
    cambiar->setObjectName(QStringLiteral("cambiarLogo"));
    cambiar->setEnabled(!_subiendoLogo);
    connect(cambiar, &QPushButton::clicked, this, [this] { cambiarLogo(); });
    botones->addWidget(cambiar);
    // Removal is offered only for an existing logo and not during an upload, so it cannot be
    // clicked while another change to the same logo is in progress.
    if (!ruta.isEmpty() && !_subiendoLogo) {
        auto* quitar = botonTexto(QStringLiteral("Quitar"), _logo);
        quitar->setObjectName(QStringLiteral("quitarLogo"));
        enPeligro(quitar, {}, _tema);
        connect(quitar, &QPushButton::clicked, this, [this] { quitarLogo(); });
        botones->addWidget(quitar);
    }
    botones->addStretch(1);
    col->addLayout(botones);
    fila->addLayout(col, 1);
}

void AjustesScreen::_monedaCard(QVBoxLayout* columna)
{
    auto* card = static_cast<TCard*>(_seccion(QStringLiteral("Moneda"), QStringLiteral("currency_exchange"),
                                              "seccionMoneda"));
    card->cuerpo()->addWidget(new TEtiqueta(
        QStringLiteral("Los precios se guardan en dólares. Los bolívares se calculan con la tasa oficial del BCV y "
                       "cada venta guarda la tasa de su día."),
        rampa::ayuda, &TPalette::textoSuave, card));
    auto* bloque = new CajaRedondeada(&TPalette::fondo, metrica::ajustes::radioCajaTasa, card);
    bloque->setMargen(0.5);
    _bloqueTasa = bloque;
    _bloqueTasa->setObjectName(QStringLiteral("bloqueTasa"));
    auto* fila = new QHBoxLayout(_bloqueTasa);
    fila->setContentsMargins(metrica::ajustes::rellenoCajaTasa);
    card->cuerpo()->addWidget(_bloqueTasa);
    // The block must already have its layout and be assigned to _bloqueTasa, as the redraw reaches
    // the row through that member.
    _redibujarTasa();
    card->cuerpo()->addWidget(filaInterruptor(
        QStringLiteral("Mostrar bolívares"),
        QStringLiteral("Debajo de los precios y totales en dólares, y en el catálogo PDF"), _tasa.verBolivares,
        "verBolivares", [this](bool v) { _tasa.mostrarBolivares(v); }, card));
    columna->addWidget(card);
}

// Rebuilds the row from the rate's current state. The publication line is left out when there is
// no date, and while the rate is loading the spinner takes the button's place, so no second update
// can be clicked.
void AjustesScreen::_redibujarTasa()
{
    auto* fila = static_cast<QHBoxLayout*>(_bloqueTasa->layout());
    limpiar(fila);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(new TEtiqueta(QStringLiteral("Tasa BCV"), rampa::ayuda, &TPalette::textoSuave, _bloqueTasa));
    auto* valor = new TEtiqueta(textoTasa(_tasa.valor()), rampa::ajustes::tasa, &TPalette::texto, _bloqueTasa);
    valor->setObjectName(QStringLiteral("textoTasa"));
    col->addWidget(valor);
    if (const auto publicada = textoPublicada(_tasa.actualizada)) {
        auto* p = new TEtiqueta(*publicada, rampa::ayuda, &TPalette::textoSuave, _bloqueTasa);
        p->setObjectName(QStringLiteral("publicada"));
        col->addWidget(p);
    }
    fila->addLayout(col, 1);
    if (_tasa.cargando) {
        fila->addWidget(girando(_bloqueTasa), 0, Qt::AlignVCenter);
    } else {
        auto* b = botonTexto(QStringLiteral("Actualizar"), _bloqueTasa, QStringLiteral("refresh"));
        b->setObjectName(QStringLiteral("actualizarTasa"));
        connect(b, &QPushButton::clicked, this, [this] { actualizarTasa(); });
        fila->addWidget(b, 0, Qt::AlignVCenter);
    }
}

void AjustesScreen::_aparienciaCard(QVBoxLayout* columna)
{
    auto* card = static_cast<TCard*>(_seccion(QStringLiteral("Apariencia"), QStringLiteral("palette"),
                                              "seccionApariencia"));
    auto* fila = new QHBoxLayout;
    fila->setSpacing(12);
    // The two options need no wiring between them: a tap writes to the shared _tema, and its
    // signal repaints both. Equal stretch gives them the same width.
    fila->addWidget(new TemaOpcion(QStringLiteral("Claro"), false, _tema, card), 1);
    fila->addWidget(new TemaOpcion(QStringLiteral("Oscuro"), true, _tema, card), 1);
    card->cuerpo()->addLayout(fila);
    columna->addWidget(card);
}

void AjustesScreen::_notificacionesCard(QVBoxLayout* columna)
{
    auto* card = static_cast<TCard*>(_seccion(QStringLiteral("Notificaciones"), QStringLiteral("notifications"),
                                              "seccionNotificaciones"));
    const std::pair<QString, QString> filas[] = {
        {QStringLiteral("Órdenes por cobrar"), QStringLiteral("Aviso cuando una orden lleva 7 días sin cobrar")},
        {QStringLiteral("Stock bajo"), QStringLiteral("Cuando un producto llega a su mínimo")},
        {QStringLiteral("Resumen diario"), QStringLiteral("Ventas y ganancia del día a las 9 p. m.")},
    };
    const char* nombres[] = {"notificacion0", "notificacion1", "notificacion2"};
    // One index ties together the texts, the object name and the slot in _notificaciones, so the
    // three lists must keep the same order and length. The lambda copies i, because the loop
    // variable is gone when the switch is moved.
    for (int i = 0; i < 3; ++i)
        card->cuerpo()->addWidget(filaInterruptor(
            filas[i].first, filas[i].second, _notificaciones[i], nombres[i],
            [this, i](bool v) { _notificaciones[i] = v; }, card));
    columna->addWidget(card);
}

void AjustesScreen::_acercaCard(QVBoxLayout* columna)
{
    auto* card = static_cast<TCard*>(_seccion(QStringLiteral("Acerca de"), QStringLiteral("info"), "seccionAcerca"));
    // With an empty version the build number is dropped too, and the line shows the application's
    // name alone.
    auto* version = new TEtiqueta(lineaVersion(QString::fromUtf8(ajustes::version),
                                               QString::fromUtf8(ajustes::numeroBuild)),
                                  rampa::ajustes::tituloDato, &TPalette::texto, card);
    version->setObjectName(QStringLiteral("version"));
    card->cuerpo()->addWidget(version);
    card->cuerpo()->addWidget(
        new TEtiqueta(QStringLiteral("Tus datos se guardan en el teléfono y, con tu cuenta, en la nube."), rampa::ayuda,
                      &TPalette::textoSuave, card));
    columna->addWidget(card);
}

void AjustesScreen::_cuentaCard(QVBoxLayout* columna)
{
    auto* card = static_cast<TCard*>(_seccion(QStringLiteral("Cuenta"), QStringLiteral("manage_accounts"),
                                              "seccionCuenta"));
    card->cuerpo()->addWidget(new TEtiqueta(
        QStringLiteral("Eliminar tu cuenta borra el negocio y sus datos de este dispositivo. No se puede deshacer."),
        rampa::ayuda, &TPalette::textoSuave, card));
    auto* b = botonContorno(QStringLiteral("Eliminar mi cuenta"), card, QStringLiteral("delete_forever"));
    b->setObjectName(QStringLiteral("eliminarCuenta"));
    enPeligro(b, {.borde = true, .icono = {}, .conLaMezcla = false}, _tema);
    // The click only opens the question; eliminarCuenta goes on to the deletion after a yes.
    connect(b, &QPushButton::clicked, this, [this] { eliminarCuenta(); });
    card->cuerpo()->addWidget(b, 0, Qt::AlignLeft);
    columna->addWidget(card);
}

// ---- Actions -------------------------------------------------------------------------------------------

QCoro::Task<> AjustesScreen::guardarNegocio()
{
    // The texts are copied before any wait, so what is stored later is what was sent, even if the
    // fields change or disappear. The values follow the struct's order, with the user name second
    // although it is the last field on the form; all are strings, so a swap would still compile.
    const DatosFormulario f{_negocio->text(), _usuario->text(), _rif->text(), _telefono->text(), _direccion->text()};
    // The check comes before the flag is raised, so this early return leaves the button enabled.
    if (const auto e = error(f)) {
        ::toast(this, *e);
        co_return;
    }
    _guardando = true;
    _redibujarGuardar();
    bool bien = true;
    if (muestraLogo(_cuenta)) {
        // The backend decides first; the name, RIF, phone, address and user name change only once
        // it accepted them. The user name too when the screen went meanwhile (another section was
        // chosen): the business data it was saved with has been taken.
        Store* store = &_store;
        auto paso = _cuenta.guardarDatosNegocio(datosNegocio(f));
        auto espera = esperarAunSinVista(this, std::move(paso),
                                         AvisoDeFallo::registro(QStringLiteral("AjustesScreen.guardarNegocio")));
        const AunSinVista<void> r = co_await std::move(espera);
        // The two results are independent. Done with the screen gone still stores the user name,
        // through the local pointer because members can no longer be read; not done with the
        // screen alive goes on to the failure message and frees the button.
        if (r.hecha) {
            store->usuario = usuarioGuardado(f.usuario);
            store->notifyListeners(TipoRegistro::espacio);
        }
        if (!r.viva)
            co_return;
        bien = r.hecha;
    } else {
        // This branch serves a seller's session as well as one without an account: nothing is
        // sent, and both names are set in the Store before a single notification, so listeners do
        // not see one without the other.
        _store.usuario = usuarioGuardado(f.usuario);
        _store.negocio = f.negocio.trimmed();
        _store.notifyListeners(TipoRegistro::espacio);
    }
    ::toast(this, bien ? kGuardados : kFalloGuardar);
    // Reached after success and failure alike. The fields are left as typed, so a failed save can
    // be tried again.
    _guardando = false;
    _redibujarGuardar();
}

QCoro::Task<> AjustesScreen::cambiarLogo()
{
    // The flag covers choosing the picture as well as uploading it. Each path on which the screen
    // survives must reach the end, where it is lowered; the two early returns happen with the
    // screen gone, when there is nothing left to redraw.
    _subiendoLogo = true;
    _redibujarLogo();
    // A refused picture says why in its own words; anything else is logged and told in the screen's.
    const AvisoDeFallo fallo = AvisoDeFallo::segun([](const std::exception& e) {
        if (dynamic_cast<const ImagenError*>(&e))
            return AvisoDeFallo::toast();
        return AvisoDeFallo::registroYToast(QStringLiteral("AjustesScreen.cambiarLogo"), kFalloLogo);
    });
    // Held in a local because elegir receives a reference to it and the coroutine's frame keeps it
    // alive throughout the wait.
    auto selector = selectorPara(this);
    auto eleccion = Imagenes::elegir(_cuenta.negocioImagenes(), *selector, QStringLiteral("logo"),
                                     QStringLiteral("logo"), metrica::ajustes::ladoLogo);
    auto esperaEleccion = esperarEnVista(this, std::move(eleccion), fallo);
    const EnVista<std::optional<QString>> ruta = co_await std::move(esperaEleccion);
    if (!ruta.viva)
        co_return;
    // Two questions in one: did the wait succeed, and did it bring a path. A failure has been
    // handled by fallo, and a result without a path skips the upload silently; both go on to lower
    // the flag.
    if (ruta && *ruta) {
        auto subida = _cuenta.cambiarLogo(**ruta);
        auto esperaSubida = esperarEnVista(this, std::move(subida), fallo);
        const EnVista<void> subido = co_await std::move(esperaSubida);
        if (!subido.viva)
            co_return;
        if (subido)
            ::toast(this, kLogoActualizado);
    }
    _subiendoLogo = false;
    _redibujarLogo();
}

QCoro::Task<> AjustesScreen::quitarLogo()
{
    // An empty path is how the logo is removed. The row is redrawn after a failure too, since only
    // the screen being alive is checked, and it then shows whatever logo the account holds.
    auto paso = _cuenta.cambiarLogo(QString());
    auto espera = esperarEnVista(this, std::move(paso),
                                 AvisoDeFallo::registroYToast(QStringLiteral("AjustesScreen.quitarLogo"),
                                                              kFalloQuitarLogo));
    const EnVista<void> r = co_await std::move(espera);
    if (r.viva)
        _redibujarLogo();
}

QCoro::Task<> AjustesScreen::actualizarTasa()
{
    auto paso = _tasa.actualizar();
    auto espera = esperarEnVista(this, std::move(paso),
                                 AvisoDeFallo::registroYToast(QStringLiteral("AjustesScreen.actualizarTasa"),
                                                              kFalloTasa));
    const EnVista<bool> r = co_await std::move(espera);
    if (!r.viva)
        co_return;
    // Three outcomes: a failed wait has already been logged and announced by the notice above, so
    // nothing is said here; a finished update reporting false gets the failure text; true gets the
    // success text. Testing r first also avoids two messages for one failure.
    if (r)
        ::toast(this, *r ? kTasaActualizada : kFalloTasa);
    _redibujarTasa();
}

QCoro::Task<> AjustesScreen::eliminarCuenta()
{
    // The question is awaited directly, without the wrapper that reports whether the screen lives,
    // so this pointer does that job: it turns null if the screen is destroyed while the dialog is
    // open, and _cuenta must not be read then.
    QPointer<AjustesScreen> guarda(this);
    const QString negocio = _cuenta.cuenta ? _cuenta.cuenta->negocio : _store.negocio;
    const bool si = co_await confirmar(this, QStringLiteral("Eliminar cuenta"), preguntaEliminar(negocio),
                                       QStringLiteral("Sí, eliminar"));
    if (!si || !guarda)
        co_return;
    auto paso = _cuenta.eliminarCuenta();
    auto espera = esperarEnVista(this, std::move(paso), AvisoDeFallo::segun([](const std::exception& e) {
                                     // The text is built while the exception is at hand, so the
                                     // message shown carries the failure's own words.
                                     return AvisoDeFallo::toast(falloEliminar(e));
                                 }));
    // The result is not looked at, because no member or widget is used after this wait.
    co_await std::move(espera);
}
