/*
 * Draws and lays out what surrounds a shell screen: sidebar rows, icon buttons, the wide and
 * narrow bars, the avatar, the drawer and the cloud dialog. Data comes in through mostrar,
 * mostrarSeccion and actualizarBotones and is kept by the widgets for their next paint. Taps leave
 * as signals: a ShellFila's becomes ShellSidebar::filaTocada with that row's data, a BotonIcono's
 * becomes pulsado. Both bars get their buttons from crearBotonesBarra, whose cloud button stays
 * hidden until actualizarBotones is given a state that calls for it. The drawer holds a sidebar of
 * its own and deletes itself when dismissed.
 */
#include "shell/admin_shell_partes.h"

#include "shell/shell_metricas.h"
#include "widgets/dialogos.h"
#include "widgets/marca.h"
#include "widgets/ui.h"

#include <QCoro/QCoroTask>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace m = metrica::shell;
namespace r = rampa::shell;

namespace {

// Scales the alpha the colour already has instead of replacing it: a colour at 0.5 with f 0.5 ends
// at 0.25. The colour is taken by value, so a palette entry passed in stays as it was.
QColor conOpacidad(QColor c, double f)
{
    c.setAlphaF(c.alphaF() * f);
    return c;
}

// A count in a rounded pill: the sidebar's badge and the notifications button's.
QRectF pintarInsignia(QPainter& p, const QPointF& centroDerecho, int cuenta, const TipoTexto& tipo, double rellenoH,
                      double rellenoV, double radio, const QColor& fondo, const QColor& texto, bool anclarDerecha)
{
    const QFont f = fuente(tipo);
    const QString s = QString::number(cuenta);
    const double alto = altoLinea(f) + 2 * rellenoV;
    // Never narrower than it is high, so a single digit does not give an upright oval. With a
    // height of 16, a digit 6 wide and 4 of padding on each side, the text asks for 14 and the
    // pill gets 16.
    const double ancho = std::max(alto, anchoAjustado(f, s) + 2 * rellenoH);
    // The point's x is the pill's right edge when anclarDerecha holds, otherwise its centre. For x
    // 200 and a width of 20 the pill starts at 180 or at 190; y is the vertical centre in both
    // cases.
    QRectF caja(anclarDerecha ? centroDerecho.x() - ancho : centroDerecho.x() - ancho / 2, centroDerecho.y() - alto / 2,
                ancho, alto);
    QPainterPath forma;
    // Half the height is the largest radius that still gives a clean half circle at the ends, so a
    // bigger one is cut down to it.
    forma.addRoundedRect(caja, std::min(radio, alto / 2), std::min(radio, alto / 2));
    p.fillPath(forma, fondo);
    p.setFont(f);
    p.setPen(texto);
    pintarLinea(p, caja, Qt::AlignCenter, s);
    // The caller needs the box because its width depends on the digits: a sidebar row ends its
    // title to the left of it.
    return caja;
}

} // namespace

// ---- Side row -------------------------------------------------------------------------------------------

ShellFila::ShellFila(const FilaSidebar& fila, QWidget* parent) : FilaTocable(parent), _fila(fila)
{
    setObjectName(QStringLiteral("filaSidebar"));
    // Has Qt repaint the row when the pointer enters or leaves, which paintEvent needs to show or
    // drop the hover fill.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Set here only, so a row has to keep its title for life. ShellSidebar::mostrar respects this
    // by reusing rows only while the titles match.
    setAccessibleName(fila.titulo);
}

void ShellFila::setFila(const FilaSidebar& fila)
{
    // A switch refills every row; only the two whose selection changed repaint.
    if (fila == _fila)
        return;
    _fila = fila;
    update();
}

QSize ShellFila::sizeHint() const
{
    // Measured with the selected type whatever the row's state, so that selecting a row does not
    // change its height and shift the ones below.
    const double texto = altoLinea(fuente(r::filaActiva));
    const int alto = enPixeles(std::max(texto, m::iconoFila)) + m::rellenoFila.top() + m::rellenoFila.bottom();
    // The width is what the wide sidebar leaves between its margins. It is only a hint: the
    // expanding policy lets the drawer's layout give the row a different width.
    return {m::anchoSidebar - m::rellenoSidebar.left() - m::rellenoSidebar.right(), alto};
}

void ShellFila::paintEvent(QPaintEvent*)
{
    const TPalette& pal = t(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF caja = QRectF(rect());
    QPainterPath forma;
    forma.addRoundedRect(caja, m::radioFila, m::radioFila);
    // Selection wins over hover: a selected row under the pointer keeps its plain highlight.
    if (_fila.seleccionada)
        p.fillPath(forma, pal.resalte);
    else if (encima())
        p.fillPath(forma, conOpacidad(Qt::white, m::opacidadEncima));

    const QRectF dentro = caja.marginsRemoved(QMarginsF(m::rellenoFila));
    const QRectF icono(dentro.left(), dentro.center().y() - m::iconoFila / 2, m::iconoFila, m::iconoFila);
    pintarIcono(p, icono, _fila.icono, _fila.seleccionada ? pal.sobreResalte : pal.barraSuave, m::iconoFila);

    // Right limit of the title. Without a badge it is the inner edge; with one it moves to the
    // badge's left side less a gap. For an inner edge at 200, a badge 20 wide and a gap of 10, the
    // title ends at 170.
    double derecha = dentro.right();
    if (_fila.insignia > 0) {
        // On a selected row the badge swaps the row's two colours, so it stands out against the
        // highlight instead of putting the danger colour on it.
        const QRectF ins = pintarInsignia(p, QPointF(dentro.right(), dentro.center().y()), _fila.insignia,
                                          r::insigniaFila, m::rellenoInsigniaFilaH, m::rellenoInsigniaFilaV,
                                          m::radioInsigniaFila, _fila.seleccionada ? pal.sobreResalte : pal.peligro,
                                          _fila.seleccionada ? pal.resalte : QColor(Qt::white), true);
        derecha = ins.left() - m::iconoTitulo;
    }
    p.setFont(fuente(_fila.seleccionada ? r::filaActiva : r::filaIdle));
    p.setPen(_fila.seleccionada ? pal.sobreResalte : conOpacidad(pal.barraTexto, m::opacidadTituloFila));
    const QRectF texto(icono.right() + m::iconoTitulo, dentro.top(), derecha - icono.right() - m::iconoTitulo,
                       dentro.height());
    // Cut at the whole pixels of its room.
    LineaCortada& titulo = _titulo[_fila.seleccionada ? 1 : 0];
    titulo.cortar(p.font(), _fila.titulo, int(texto.width()));
    titulo.pintar(p, texto, Qt::AlignLeft | Qt::AlignVCenter);
}

// ---- Sidebar --------------------------------------------------------------------------------------------

ShellSidebar::ShellSidebar(bool conCierre, QWidget* parent) : QWidget(parent), _conCierre(conCierre)
{
    setObjectName(conCierre ? QStringLiteral("sidebarCajon") : QStringLiteral("sidebar"));
    setFixedWidth(conCierre ? m::anchoCajon : m::anchoSidebar);
    // Three parts from top to bottom: logo, scrolling list and footer. Spacing is 0 because each
    // gap is added by hand with its own metric.
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(m::rellenoSidebar);
    col->setSpacing(0);
    auto* logo = new TendaliaLogo(true, this);
    auto* filaLogo = new QHBoxLayout;
    filaLogo->setContentsMargins(m::margenLogo, 0, 0, 0);
    filaLogo->addWidget(logo);
    filaLogo->addStretch(1);
    col->addLayout(filaLogo);
    col->addSpacing(m::bajoLogo);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the scroll area nor its viewport fills its background, so they do not cover the bar
    // colour that paintEvent lays down.
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    _lista = new QWidget;
    _lista->setObjectName(QStringLiteral("contenidoDesplazable"));
    _columnaLista = new QVBoxLayout(_lista);
    _columnaLista->setContentsMargins(0, 0, 0, 0);
    _columnaLista->setSpacing(0);
    scroll->setWidget(_lista);
    // The list is the only part with stretch: it takes the spare height, which keeps the footer at
    // the bottom, and it scrolls when the rows do not fit.
    col->addWidget(scroll, 1);

    _pie = new QWidget(this);
    _columnaPie = new QVBoxLayout(_pie);
    _columnaPie->setContentsMargins(0, 0, 0, 0);
    _columnaPie->setSpacing(0);
    col->addWidget(_pie);
    repintarConTema(this);
}

void ShellSidebar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TPalette& pal = t(this);
    if (_conCierre) {
        // The drawer's right-hand corners are rounded.
        QPainterPath forma;
        // Only the right side is curved, each corner with the rectangle's own corner as control
        // point; the left side stays square because it lies against the window's edge. This local
        // r hides the namespace alias inside the block.
        const QRectF r(rect());
        forma.moveTo(r.topLeft());
        forma.lineTo(r.right() - m::radioCajon, r.top());
        forma.quadTo(r.topRight(), QPointF(r.right(), r.top() + m::radioCajon));
        forma.lineTo(r.right(), r.bottom() - m::radioCajon);
        forma.quadTo(r.bottomRight(), QPointF(r.right() - m::radioCajon, r.bottom()));
        forma.lineTo(r.bottomLeft());
        forma.closeSubpath();
        p.fillPath(forma, pal.barra);
    } else {
        p.fillRect(rect(), pal.barra);
    }
    // The divider above the footer.
    const int y = _pie->y() - 1;
    p.fillRect(QRect(m::rellenoSidebar.left(), y, width() - m::rellenoSidebar.left() - m::rellenoSidebar.right(), 1),
               conOpacidad(pal.barraSuave, m::opacidadDivisor));
}

namespace {

// Compares titles and group headings position by position, so the same rows in another order do
// not match. Icon, badge and selection are left out on purpose: setFila can change those in a
// standing row. The size test comes first because the loop indexes b with a's range.
bool mismaForma(const std::vector<FilaSidebar>& a, const std::vector<FilaSidebar>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].titulo != b[i].titulo || a[i].encabezado != b[i].encabezado)
            return false;
    return true;
}

// Empties a column for a rebuild. takeAt hands the item over, so it is deleted here; that is all a
// spacer or stretch needs. A widget is hidden at once but deleted only when control is back in the
// event loop, since its own signal may still be running. Items holding a nested layout are not
// handled: the columns are given only widgets, spacings and stretches.
void vaciar(QVBoxLayout* col)
{
    while (QLayoutItem* item = col->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // A row may be the one whose tap led here.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

} // namespace

void ShellSidebar::mostrar(const ContenidoSidebar& c)
{
    // The seller's line is part of the test because its label is only created in the rebuild
    // below, so a new text needs one. The check for existing rows matters when old and new content
    // are both empty: there is then nothing to update in place.
    const bool misma = mismaForma(c.filas, _contenido.filas) && mismaForma(c.pie, _contenido.pie)
                    && c.lineaVendedor == _contenido.lineaVendedor && !filas().isEmpty();
    if (misma) {
        // Same rows: only selection and badges change, so the rows are updated where they stand.
        auto actuales = filas();
        // One index runs through both loops, because filas() returns the list's rows first and the
        // footer's after them. With 5 list rows and 2 footer rows, the footer uses 5 and 6. The
        // equal sizes checked by mismaForma keep it in range.
        std::size_t i = 0;
        for (const FilaSidebar& f : c.filas)
            actuales[int(i++)]->setFila(f);
        for (const FilaSidebar& f : c.pie)
            actuales[int(i++)]->setFila(f);
        _contenido = c;
        return;
    }
    _contenido = c;
    vaciar(_columnaLista);
    vaciar(_columnaPie);
    auto agregar = [this](QVBoxLayout* col, const FilaSidebar& f) {
        auto* fila = new ShellFila(f);
        // Reads the row's data at the moment of the tap instead of capturing f, so after a setFila
        // the signal carries the current selection and badge.
        connect(fila, &ShellFila::tocada, this, [this, fila] { Q_EMIT filaTocada(fila->fila()); });
        col->addWidget(fila);
        col->addSpacing(m::bajoFila);
    };
    for (const FilaSidebar& f : c.filas) {
        // A row with a heading opens a group, so the heading goes in just before it; rows without
        // one continue the group above.
        if (!f.encabezado.isEmpty()) {
            auto* caja = new QWidget;
            auto* l = new QVBoxLayout(caja);
            l->setContentsMargins(m::rellenoEncabezadoGrupo);
            auto* e = new TEtiqueta(f.encabezado, r::encabezadoGrupo, &TPalette::barraSuave, caja);
            e->setObjectName(QStringLiteral("encabezadoGrupo"));
            l->addWidget(e);
            _columnaLista->addWidget(caja);
        }
        agregar(_columnaLista, f);
    }
    // Keeps a short list at the top instead of spreading it over the height. vaciar removes this
    // stretch along with the rows, so each rebuild adds it again.
    _columnaLista->addStretch(1);
    _columnaPie->addSpacing(m::bajoDivisor);
    if (!c.lineaVendedor.isEmpty()) {
        auto* caja = new QWidget;
        auto* l = new QVBoxLayout(caja);
        l->setContentsMargins(m::rellenoLineaVendedor);
        auto* linea = new TEtiqueta(c.lineaVendedor, r::lineaVendedor, &TPalette::barraSuave, caja);
        linea->setObjectName(QStringLiteral("lineaVendedor"));
        // A long line is cut with an ellipsis, as the sidebar has a fixed width.
        linea->setModo(TEtiqueta::Modo::elidir);
        l->addWidget(linea);
        _columnaPie->addWidget(caja);
    }
    for (const FilaSidebar& f : c.pie)
        agregar(_columnaPie, f);
    update();
}

// Collects the rows from the layouts themselves, so there is no second list to keep in step with a
// rebuild. The cast drops spacers, whose widget is null, and the boxes around the headings and the
// seller's line. The order, list before footer, is what mostrar relies on when it updates in
// place.
QList<ShellFila*> ShellSidebar::filas() const
{
    QList<ShellFila*> r;
    for (QVBoxLayout* col : {_columnaLista, _columnaPie})
        for (int i = 0; i < col->count(); ++i)
            if (auto* f = qobject_cast<ShellFila*>(col->itemAt(i)->widget()))
                r << f;
    return r;
}

// Matches the exact title. With duplicates the first one wins, the list before the footer; null
// when there is no such row.
ShellFila* ShellSidebar::fila(const QString& titulo) const
{
    for (ShellFila* f : filas())
        if (f->fila().titulo == titulo)
            return f;
    return nullptr;
}

// ---- Icon buttons ---------------------------------------------------------------------------------------

BotonIcono::BotonIcono(const QString& icono, double px, TColor color, const QString& tooltip, QWidget* parent)
    : FilaTocable(parent), _icono(icono), _px(px), _color(color)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    // Fixed to the same square for each icon, so changing the icon or the badge never moves the
    // neighbours in a bar.
    setFixedSize(sizeHint());
    connect(this, &FilaTocable::tocada, this, &BotonIcono::pulsado);
}

void BotonIcono::setIcono(const QString& icono, TColor color)
{
    _icono = icono;
    _color = color;
    update();
}

void BotonIcono::setInsignia(int cuenta)
{
    // A count of 0 or less takes the badge away, as paintEvent draws it only above 0.
    _insignia = cuenta;
    update();
}

QSize BotonIcono::sizeHint() const { return {m::botonIcono, m::botonIcono}; }

void BotonIcono::paintEvent(QPaintEvent*)
{
    const TPalette& pal = t(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Keyboard focus gets the same disc as hover, so the button can be found without a pointer.
    if (encima() || hasFocus()) {
        QPainterPath forma;
        forma.addEllipse(QRectF(rect()));
        p.fillPath(forma, conOpacidad(pal.textoSuave, m::opacidadEncima * 2));
    }
    pintarIcono(p, QRectF(rect()), _icono, _color.en(pal, &TPalette::textoSuave), _px);
    if (_insignia > 0) {
        // Places the badge 1 pixel in from the top and right edges. With a badge size of 16 and a
        // button 40 wide, r is 8 and the centre is (31, 9), so a round badge covers 23 to 39
        // across. The local r does not break r::insigniaBoton: a name before :: is looked up among
        // namespaces and types only.
        const double r = m::insigniaBoton / 2;
        pintarInsignia(p, QPointF(width() - r - 1, r + 1), _insignia, r::insigniaBoton, 4, 1, r, pal.peligro, Qt::white,
                       false);
    }
}

BotonesBarra crearBotonesBarra(QWidget* parent)
{
    // Each call makes a new set owned by the parent, so the two bars never share a button. Placing
    // them in a layout and connecting pulsado is left to the caller.
    BotonesBarra b;
    b.alertas = new BotonIcono(QStringLiteral("notifications_none_rounded"), m::iconoAlertas, &TPalette::textoSuave,
                               QStringLiteral("Notificaciones"), parent);
    b.alertas->setObjectName(QStringLiteral("botonNotificaciones"));
    b.nube = new BotonIcono(QStringLiteral("cloud_off_rounded"), m::iconoNube, &TPalette::aviso,
                            QStringLiteral("Cambios sin subir a la nube"), parent);
    b.nube->setObjectName(QStringLiteral("avisoNube"));
    // Hidden from the start so that no cloud warning shows before a state is known.
    b.nube->hide();
    b.tema = new BotonIcono(QStringLiteral("nightlight_outlined"), m::iconoTema, &TPalette::textoSuave,
                            QStringLiteral("Modo oscuro"), parent);
    b.tema->setObjectName(QStringLiteral("botonTema"));
    return b;
}

void actualizarBotones(const BotonesBarra& b, bool vendedor, int notificacionesNuevas, const QString& estado)
{
    b.alertas->setVisible(!vendedor);
    // The count is cleared as well as the button hidden, so insignia() also reads 0 for a seller.
    b.alertas->setInsignia(vendedor ? 0 : notificacionesNuevas);
    const AvisoNube aviso = avisoNube(estado);
    b.nube->setVisible(aviso.tipo != AvisoNube::Tipo::ninguno);
    // Being offline gets the milder warning colour, other notices the danger one. With no notice
    // the danger colour is set too, but the button is hidden by then.
    b.nube->setIcono(QStringLiteral("cloud_off_rounded"),
                     aviso.tipo == AvisoNube::Tipo::sinConexion ? &TPalette::aviso : &TPalette::peligro);
    // Icon and tooltip show the theme a tap leads to, not the one in force: in the dark theme the
    // sun and "Modo claro". Nothing here follows the theme, so this has to run again after each
    // change.
    const bool oscuro = temaOscuro().valor();
    b.tema->setIcono(oscuro ? QStringLiteral("wb_sunny_outlined") : QStringLiteral("nightlight_outlined"),
                     &TPalette::textoSuave);
    b.tema->setToolTip(oscuro ? QStringLiteral("Modo claro") : QStringLiteral("Modo oscuro"));
}

void abrirAvisoNube(QWidget* contexto, const AvisoNube& aviso, std::function<void()> reintentar)
{
    if (aviso.tipo == AvisoNube::Tipo::ninguno)
        return;
    // The notice and the callback are captured by value, so the builder and the button handlers do
    // not depend on the caller's arguments still being alive.
    auto tarea = abrirFormulario(
        contexto,
        [aviso, reintentar](Formulario* formulario) -> QWidget* {
            auto* cuerpo = new QWidget;
            cuerpo->setObjectName(QStringLiteral("dialogoNube"));
            auto* col = new QVBoxLayout(cuerpo);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(0);
            col->addWidget(new TEtiqueta(aviso.texto, rampa::mensaje));
            if (!aviso.detalle.isEmpty()) {
                col->addSpacing(m::huecoDetalleNube);
                auto* detalle = new QLabel(aviso.detalle);
                detalle->setObjectName(QStringLiteral("detalleNube"));
                detalle->setWordWrap(true);
                // Selectable by mouse and keyboard so that the detail can be copied out.
                detalle->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
                detalle->setFont(fuente(r::detalleNube));
                // A plain QLabel takes its text colour from its own palette, so the muted colour
                // is set there. It is read once, while the dialog is being built.
                QPalette pq = detalle->palette();
                pq.setColor(QPalette::WindowText, t(formulario).textoSuave);
                detalle->setPalette(pq);
                col->addWidget(detalle);
            }
            col->addSpacing(metrica::sobreAccionesFormulario);
            auto* fila = new QHBoxLayout;
            fila->addStretch(1);
            auto* cerrar = botonTexto(QStringLiteral("Cerrar"));
            cerrar->setObjectName(QStringLiteral("nubeCerrar"));
            auto* otra = botonLleno(QStringLiteral("Reintentar"));
            otra->setObjectName(QStringLiteral("nubeReintentar"));
            QObject::connect(cerrar, &QPushButton::clicked, formulario, [formulario] { formulario->cerrar(); });
            // Closes first, so the retry does not start with this dialog still open. The test is
            // needed because calling an empty std::function throws.
            QObject::connect(otra, &QPushButton::clicked, formulario, [formulario, reintentar] {
                formulario->cerrar();
                if (reintentar)
                    reintentar();
            });
            fila->addWidget(cerrar);
            fila->addSpacing(metrica::entreBotones);
            fila->addWidget(otra);
            col->addLayout(fila);
            return cuerpo;
        },
        aviso.titulo);
    // The result is not used: the two buttons do their work in their own handlers.
    Q_UNUSED(tarea);
}

// ---- Avatar ---------------------------------------------------------------------------------------------

ShellAvatar::ShellAvatar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("avatar"));
    auto* fila = new QHBoxLayout(this);
    // The left margin keeps room for the circle, which paintEvent draws and the layout knows
    // nothing about. Both have to use ladoAvatar, or the text would run into the circle.
    fila->setContentsMargins(m::ladoAvatar + m::avatarTexto, 0, 0, 0);
    fila->setSpacing(0);
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    _nombre = new TEtiqueta(QString(), r::nombreAvatar);
    _nombre->setObjectName(QStringLiteral("avatarNombre"));
    _linea = new TEtiqueta(QString(), r::lineaAvatar, &TPalette::textoSuave);
    _linea->setObjectName(QStringLiteral("avatarLinea"));
    for (TEtiqueta* e : {_nombre, _linea}) {
        e->setModo(TEtiqueta::Modo::elidir);
        // Together with eliding, this stops a long user name from taking the breadcrumb's room in
        // the top bar.
        e->setMaximumWidth(m::anchoMaximoTextoAvatar);
    }
    // The equal stretches above and below keep the two lines centred against the circle.
    col->addStretch(1);
    col->addWidget(_nombre);
    col->addWidget(_linea);
    col->addStretch(1);
    fila->addLayout(col);
    setMinimumHeight(m::ladoAvatar);
    repintarConTema(this);
}

void ShellAvatar::mostrar(const QString& usuario, const QString& segundaLinea)
{
    _letra = letraAvatar(usuario);
    _nombre->setTexto(usuario);
    _linea->setTexto(segundaLinea);
    update();
}

QSize ShellAvatar::sizeHint() const
{
    const QSize s = QWidget::sizeHint();
    // The layout only measures the text, so the circle's side is the lower limit: text 30 high
    // beside a circle of 36 gives 36.
    return {s.width(), std::max(s.height(), m::ladoAvatar)};
}

void ShellAvatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Centred vertically: a height of 48 and a side of 36 put the top at 6. Dividing by 2.0 keeps
    // the half pixel when the difference is odd.
    const QRectF circulo(0, (height() - m::ladoAvatar) / 2.0, m::ladoAvatar, m::ladoAvatar);
    p.setPen(Qt::NoPen);
    p.setBrush(TPalette::brand());
    QLinearGradient g = TPalette::brand();
    // Object mode reads the gradient's coordinates as fractions of the shape's bounding box, so
    // the gradient spans the circle wherever it is drawn.
    g.setCoordinateMode(QGradient::ObjectMode);
    p.setBrush(g);
    p.drawEllipse(circulo);
    p.setFont(fuente(r::letraAvatar));
    // The pen was switched off to draw the circle without an outline; the letter needs one again.
    p.setPen(Qt::white);
    pintarLinea(p, circulo, Qt::AlignCenter, _letra);
}

// ---- Top bar --------------------------------------------------------------------------------------------

ShellBarra::ShellBarra(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("barraSuperior"));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(m::rellenoBarra);
    fila->setSpacing(0);
    _grupo = new TEtiqueta(QString(), r::migaGrupo, &TPalette::textoSuave);
    _grupo->setObjectName(QStringLiteral("migaGrupo"));
    _titulo = new TEtiqueta(QString(), r::migaTitulo);
    _titulo->setObjectName(QStringLiteral("migaTitulo"));
    fila->addWidget(_grupo, 0, Qt::AlignVCenter);
    fila->addWidget(new TIcono(QStringLiteral("chevron_right"), m::iconoMiga, &TPalette::textoSuave), 0,
                    Qt::AlignVCenter);
    fila->addWidget(_titulo, 0, Qt::AlignVCenter);
    // Pushes the buttons and the avatar to the right edge, whatever the length of the breadcrumb.
    fila->addStretch(1);
    botones = crearBotonesBarra(this);
    fila->addWidget(botones.alertas);
    fila->addSpacing(m::antesDeTema);
    fila->addWidget(botones.nube);
    fila->addWidget(botones.tema);
    fila->addSpacing(m::alrededorRegla);
    auto* regla = new TDivider(this);
    regla->setFixedSize(1, m::altoRegla);
    fila->addWidget(regla, 0, Qt::AlignVCenter);
    fila->addSpacing(m::alrededorRegla);
    avatar = new ShellAvatar(this);
    fila->addWidget(avatar);
}

void ShellBarra::mostrarSeccion(const Seccion& seccion)
{
    // The leading :: is required: inside the class, plain migas would find the member, which takes
    // no argument. The list must hold at least two entries, group and then title. The local m
    // hides the metrics alias in this function.
    const QStringList m = ::migas(seccion);
    _grupo->setTexto(m.at(0));
    _titulo->setTexto(m.at(1));
}

// Read back from the labels, so it answers with what is on screen; both texts are empty until
// mostrarSeccion has run.
QStringList ShellBarra::migas() const { return {_grupo->texto(), _titulo->texto()}; }

// ---- Narrow app bar -------------------------------------------------------------------------------------

ShellBarraMovil::ShellBarraMovil(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("barraMovil"));
    setFixedHeight(m::altoBarraMovil);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(metrica::entreBotones, 0, 0, 0);
    fila->setSpacing(0);
    menu = new BotonIcono(QStringLiteral("menu"), metrica::iconoBuscador + 4, &TPalette::texto, QStringLiteral("Menú"),
                          this);
    menu->setObjectName(QStringLiteral("botonMenu"));
    fila->addWidget(menu);
    _titulo = new TEtiqueta(QString(), r::tituloBarraMovil);
    _titulo->setObjectName(QStringLiteral("tituloBarraMovil"));
    _titulo->setModo(TEtiqueta::Modo::elidir);
    // The title takes the width the buttons leave and is elided inside it, so a long section name
    // cannot push them out of a narrow window.
    fila->addWidget(_titulo, 1, Qt::AlignVCenter);
    botones = crearBotonesBarra(this);
    fila->addWidget(botones.nube);
    fila->addWidget(botones.alertas);
    fila->addWidget(botones.tema);
    fila->addSpacing(m::huecoFinBarraMovil);
    repintarConTema(this);
}

void ShellBarraMovil::mostrarSeccion(const Seccion& seccion) { _titulo->setTexto(seccion.titulo); }

QString ShellBarraMovil::titulo() const { return _titulo->texto(); }

void ShellBarraMovil::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), t(this).fondo);
}

// ---- Drawer ---------------------------------------------------------------------------------------------

ShellCajon::ShellCajon(QWidget* ventana) : QWidget(ventana)
{
    setObjectName(QStringLiteral("cajon"));
    setFocusPolicy(Qt::StrongFocus);
    _sidebar = new ShellSidebar(true, this);
    // The drawer lies over the window outside any layout, so it watches the window's resize events
    // to keep covering it.
    ventana->installEventFilter(this);
    recolocar();
    repintarConTema(this);
    // Takes the keyboard so that Escape reaches keyPressEvent without a click on the drawer first.
    setFocus();
}

void ShellCajon::recolocar()
{
    if (QWidget* v = parentWidget()) {
        setGeometry(v->rect());
        // The sidebar is not in a layout either: its width is fixed, and its height has to be set
        // by hand each time the window changes.
        _sidebar->setGeometry(0, 0, m::anchoCajon, v->height());
    }
}

bool ShellCajon::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == parentWidget() && evento->type() == QEvent::Resize)
        recolocar();
    // Passes the event on instead of consuming it, so the window still handles its own resize.
    return QWidget::eventFilter(objeto, evento);
}

void ShellCajon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor velo(Qt::black);
    velo.setAlphaF(0.4);
    // Covers the whole window, the sidebar's area included. The sidebar, being a child, paints
    // over it, and the veil shows through at its rounded corners.
    p.fillRect(rect(), velo);
}

void ShellCajon::mouseReleaseEvent(QMouseEvent* e)
{
    // The position has to be tested because clicks on blank parts of the sidebar, which it leaves
    // unhandled, arrive here too; only those to the right of it close the drawer.
    if (e->position().x() > m::anchoCajon) {
        hide();
        // Deletion waits until this handler has returned, and hide makes the drawer vanish
        // meanwhile. A QPointer to it turns null only at the actual deletion.
        deleteLater();
    }
}

void ShellCajon::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        hide();
        deleteLater();
        return;
    }
    // Other keys go to the base class, which leaves them unaccepted so that they can travel on to
    // the parent.
    QWidget::keyPressEvent(e);
}
