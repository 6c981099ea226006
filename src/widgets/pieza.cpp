/*
 * Lets texts, icons and marks sit in a layout without being widgets. The layout asks an item for
 * its measures, built from the subclass's hints and policy and the item's own bounds, and gives
 * back a rectangle through setGeometry. When the host paints, the same layout tree is walked and
 * each visible item that meets the painted area is drawn in its rectangle. A change that may alter
 * the measures goes through remedir, which makes the layouts ask again; one of looks alone goes
 * through repintar.
 */
#include "widgets/pieza.h"

#include <QBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <optional>

// ---- Pieza -----------------------------------------------------------------------------------------------
// The measures follow what QWidgetItem makes of a widget's hints, policy and minimum and maximum sizes,
// so an item sits exactly where the widget it replaces sat.

Pieza::Pieza(QWidget* anfitrion) : _anfitrion(anfitrion) {}

void Pieza::setVisible(bool visible)
{
    // `_oculta` is the opposite of `visible`, so this is the case where nothing changes, and it
    // spares the host a new layout.
    if (visible == !_oculta)
        return;
    _oculta = !visible;
    remedir();
}

void Pieza::setMinimumWidth(int ancho)
{
    _minimo.setWidth(ancho);
    remedir();
}

void Pieza::setFixedWidth(int ancho)
{
    _minimo.setWidth(ancho);
    _maximo.setWidth(ancho);
    remedir();
}

void Pieza::setFixedSize(QSize tamano)
{
    _minimo = _maximo = tamano;
    remedir();
}

QSize Pieza::sizeHint() const
{
    if (isEmpty())
        return {0, 0};
    // The last bound wins: a hint of 80 with a maximum of 50 and a minimum of 60 gives 60.
    QSize s = medida().expandedTo(medidaMinima()).boundedTo(_maximo).expandedTo(_minimo);
    const QSizePolicy pol = politica();
    if (pol.horizontalPolicy() == QSizePolicy::Ignored)
        s.setWidth(0);
    if (pol.verticalPolicy() == QSizePolicy::Ignored)
        s.setHeight(0);
    return s;
}

QSize Pieza::minimumSize() const
{
    if (isEmpty())
        return {0, 0};
    const QSizePolicy pol = politica();
    const QSize sugerido = medida();
    const QSize minimo = medidaMinima();
    QSize s(0, 0);
    // A policy that may shrink goes down to the minimum hint; without ShrinkFlag, as with Fixed,
    // the preferred size is the floor as well.
    if (pol.horizontalPolicy() != QSizePolicy::Ignored)
        s.setWidth(pol.horizontalPolicy() & QSizePolicy::ShrinkFlag ? minimo.width()
                                                                    : std::max(sugerido.width(), minimo.width()));
    if (pol.verticalPolicy() != QSizePolicy::Ignored)
        s.setHeight(pol.verticalPolicy() & QSizePolicy::ShrinkFlag ? minimo.height()
                                                                   : std::max(sugerido.height(), minimo.height()));
    s = s.boundedTo(_maximo);
    // An explicit minimum replaces the computed one even when it is smaller: 80 from the hints and
    // 30 set by hand give 30. Zero means none was set.
    if (_minimo.width() > 0)
        s.setWidth(_minimo.width());
    if (_minimo.height() > 0)
        s.setHeight(_minimo.height());
    // Hints can be -1, meaning none, and a layout must not receive a negative size.
    return s.expandedTo(QSize(0, 0));
}

QSize Pieza::maximumSize() const
{
    // A box skips a hidden widget altogether, but takes a hidden item's maximum into its own across its
    // direction: there, a hidden item must not limit it.
    if (isEmpty()) {
        // The item takes zero along the box and has no limit across it. With no box recorded it
        // answers as in a column.
        const bool fila = _caja
                       && (_caja->direction() == QBoxLayout::LeftToRight
                           || _caja->direction() == QBoxLayout::RightToLeft);
        return fila ? QSize(0, QLAYOUTSIZE_MAX) : QSize(QLAYOUTSIZE_MAX, 0);
    }
    // An aligned direction has no maximum, because the item floats inside whatever cell it gets;
    // setGeometry then holds it to its preferred size.
    const Qt::Alignment a = alignment();
    if (a & Qt::AlignHorizontal_Mask && a & Qt::AlignVertical_Mask)
        return {QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX};
    const QSizePolicy pol = politica();
    const QSize sugerido = medida().expandedTo(medidaMinima()).expandedTo(_minimo);
    QSize s = _maximo;
    // QWIDGETSIZE_MAX stands for "no maximum set". Only then does a policy that cannot grow cap
    // the item at its hint; an explicit maximum is kept as it is.
    if (s.width() == QWIDGETSIZE_MAX && !(a & Qt::AlignHorizontal_Mask)
        && !(pol.horizontalPolicy() & QSizePolicy::GrowFlag))
        s.setWidth(sugerido.width());
    if (s.height() == QWIDGETSIZE_MAX && !(a & Qt::AlignVertical_Mask)
        && !(pol.verticalPolicy() & QSizePolicy::GrowFlag))
        s.setHeight(sugerido.height());
    if (a & Qt::AlignHorizontal_Mask)
        s.setWidth(QLAYOUTSIZE_MAX);
    if (a & Qt::AlignVertical_Mask)
        s.setHeight(QLAYOUTSIZE_MAX);
    return s;
}

Qt::Orientations Pieza::expandingDirections() const
{
    if (isEmpty())
        return {};
    Qt::Orientations e = politica().expandingDirections();
    if (alignment() & Qt::AlignHorizontal_Mask)
        e &= ~Qt::Horizontal;
    if (alignment() & Qt::AlignVertical_Mask)
        e &= ~Qt::Vertical;
    return e;
}

bool Pieza::hasHeightForWidth() const { return !isEmpty() && politica().hasHeightForWidth(); }

int Pieza::heightForWidth(int ancho) const
{
    if (isEmpty())
        return -1;
    int alto = altoPara(ancho);
    // The default altoPara gives -1, which the clamp lifts to the minimum. std::clamp needs its
    // low bound not above its high one: setFixedSize is the only setter that touches the heights,
    // and it makes them equal.
    alto = std::clamp(alto, _minimo.height(), _maximo.height());
    return std::max(alto, 0);
}

void Pieza::setGeometry(const QRect& r)
{
    if (isEmpty())
        return;
    // `r` is the whole cell; `s` becomes the part the item fills, and the rest of the cell is
    // shared out by the alignment below.
    QSize s = r.size().boundedTo(maximumSize());
    int x = r.x();
    int y = r.y();
    const Qt::Alignment a = alignment();
    if (a & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)) {
        const QSize pref = sizeHint();
        if (a & Qt::AlignHorizontal_Mask)
            s.setWidth(std::min(s.width(), pref.width()));
        // The width has to be settled first, since a wrapped text's height depends on it.
        if (a & Qt::AlignVertical_Mask)
            s.setHeight(std::min(s.height(), hasHeightForWidth() ? heightForWidth(s.width()) : pref.height()));
    }
    // Left and right swap here for a right-to-left host. With no horizontal flag the item counts
    // as aligned to the leading side.
    const Qt::Alignment horizontal = QStyle::visualAlignment(_anfitrion->layoutDirection(), a);
    if (horizontal & Qt::AlignRight)
        x += r.width() - s.width();
    else if (!(horizontal & Qt::AlignLeft))
        x += (r.width() - s.width()) / 2;
    // With neither bottom nor top asked for, the spare height is split: an item 20 high in a cell
    // of 40 moves down by 10.
    if (a & Qt::AlignBottom)
        y += r.height() - s.height();
    else if (!(a & Qt::AlignTop))
        y += (r.height() - s.height()) / 2;
    // What would fall left of the host is cut off the width: x = -5 with a width of 50 becomes x =
    // 0 with 45.
    if (x < 0) {
        s.rwidth() += x;
        x = 0;
    }
    if (y < 0) {
        s.rheight() += y;
        y = 0;
    }
    // A widget's own minimum and maximum bound what its geometry can be.
    s = s.boundedTo(_maximo).expandedTo(_minimo).expandedTo(QSize(0, 0));
    const QRect nueva(x, y, s.width(), s.height());
    if (nueva == _geometria)
        return;
    // Must run before the new rectangle is stored: the union also covers the old place, which
    // would otherwise keep the old painting.
    _anfitrion->update(_geometria.united(nueva));
    _geometria = nueva;
}

void Pieza::repintar() const
{
    if (!_oculta)
        _anfitrion->update(_geometria);
}

namespace {

// A box layout keeps the measures of its items until it is invalidated, and invalidating the host's
// top layout leaves the inner boxes' as they were: every box of the host's small tree forgets them.
void invalidarArbol(QLayout* l)
{
    // itemAt returns null past the last index, which ends the loop.
    for (int i = 0; QLayoutItem* item = l->itemAt(i); ++i)
        if (QLayout* sub = item->layout())
            invalidarArbol(sub);
    l->invalidate();
}

} // namespace

void Pieza::remedir() const
{
    if (QLayout* l = _anfitrion->layout())
        invalidarArbol(l);
    else
        _anfitrion->updateGeometry();
    // setGeometry returns early when the rectangle comes out the same, and for a hidden item, so
    // neither case would repaint without this: a new text of equal size, or an item just hidden.
    _anfitrion->update(_geometria);
}

void ponerPieza(QBoxLayout* fila, Pieza* pieza, int estirar, Qt::Alignment alineacion)
{
    // Alignment and box are in place before the layout can ask for measures, as maximumSize reads
    // both.
    pieza->setAlignment(alineacion);
    pieza->_caja = fila;
    fila->addItem(pieza);
    // The stretch goes by index, and the item just added is the last one.
    if (estirar)
        fila->setStretch(fila->count() - 1, estirar);
}

// ---- PiezaTexto ------------------------------------------------------------------------------------------

PiezaTexto::PiezaTexto(QWidget* anfitrion, const QString& texto, const TipoTexto& tipo, TColor color)
    : Pieza(anfitrion), _t(texto, tipo, color)
{
}

void PiezaTexto::setTexto(const QString& texto)
{
    // The text reports what its change affected, so a new layout is paid for only when the measure
    // is different.
    switch (_t.setTexto(texto)) {
    case TextoEtiqueta::Cambio::ninguno:
        return;
    case TextoEtiqueta::Cambio::medida:
        remedir();
        return;
    case TextoEtiqueta::Cambio::aspecto:
        repintar();
        return;
    }
}

void PiezaTexto::setFuente(const TipoTexto& tipo)
{
    _t.setFuente(tipo.px, tipo.peso, tipo.espaciado);
    remedir();
}

void PiezaTexto::setColor(TColor color)
{
    _t.setColor(color);
    repintar();
}

void PiezaTexto::setModo(Modo modo)
{
    _t.setModo(modo);
    remedir();
}

void PiezaTexto::setAlineacion(Qt::Alignment a)
{
    _t.setAlineacion(a);
    repintar();
}

void PiezaTexto::setMaximoLineas(int lineas)
{
    _t.setMaximoLineas(lineas);
    remedir();
}

void PiezaTexto::pintar(QPainter& p, const TPalette& paleta) const
{
    // The painter already has its origin at the item's corner, so only the size of the geometry is
    // used, not its position.
    _t.pintar(p, QRectF(QPointF(0, 0), geometry().size()), paleta);
}

// ---- PiezaIcono ------------------------------------------------------------------------------------------

PiezaIcono::PiezaIcono(QWidget* anfitrion, const QString& nombre, double px, TColor color, TColor fondo, double lado,
                       double radio)
    : Pieza(anfitrion), _d{nombre, px, color, fondo, lado, radio}
{
}

void PiezaIcono::setIcono(const QString& nombre)
{
    if (nombre == _d.nombre)
        return;
    _d.nombre = nombre;
    repintar();
}

void PiezaIcono::setColores(TColor color, TColor fondo)
{
    _d.color = color;
    _d.fondo = fondo;
    repintar();
}

void PiezaIcono::pintar(QPainter& p, const TPalette& paleta) const
{
    _d.pintar(p, QRectF(QPointF(0, 0), geometry().size()), paleta);
}

// ---- PiezaPildora ----------------------------------------------------------------------------------------

PiezaPildora::PiezaPildora(QWidget* anfitrion, const QString& texto, TColor color, TColor fondo, bool punto)
    : Pieza(anfitrion), _d{texto, color, fondo, punto}
{
}

void PiezaPildora::setTexto(const QString& texto)
{
    if (texto == _d.texto)
        return;
    _d.texto = texto;
    // A new text may need another width, so the host lays out again; setColores only repaints.
    remedir();
}

void PiezaPildora::setColores(TColor color, TColor fondo)
{
    _d.color = color;
    _d.fondo = fondo;
    repintar();
}

void PiezaPildora::pintar(QPainter& p, const TPalette& paleta) const
{
    _d.pintar(p, QRectF(QPointF(0, 0), geometry().size()), paleta);
}

// ---- PiezaIniciales --------------------------------------------------------------------------------------

PiezaIniciales::PiezaIniciales(QWidget* anfitrion, const QString& nombre, double lado)
    : Pieza(anfitrion), _nombre(nombre), _lado(lado)
{
}

void PiezaIniciales::setNombre(const QString& nombre)
{
    if (nombre == _nombre)
        return;
    _nombre = nombre;
    repintar();
}

QSize PiezaIniciales::medida() const
{
    // Rounded up so that a fractional side fits whole: 31.5 takes 32 pixels. The name plays no
    // part in it, which is why setNombre only repaints.
    const int l = int(std::ceil(_lado));
    return {l, l};
}

void PiezaIniciales::pintar(QPainter& p, const TPalette& paleta) const
{
    pintarInicialesCentradas(p, QRectF(QPointF(0, 0), geometry().size()), _nombre, _lado, paleta);
}

// ---- PiezaMarca ------------------------------------------------------------------------------------------

PiezaMarca::PiezaMarca(QWidget* anfitrion, TColor color, double lado, double radio)
    : Pieza(anfitrion), _color(color), _lado(lado), _radio(radio)
{
    // medida gives no hint here, so this fixed size is what the layout goes by.
    setFixedSize({enPixeles(lado), enPixeles(lado)});
}

void PiezaMarca::setColor(TColor color)
{
    _color = color;
    repintar();
}

void PiezaMarca::pintar(QPainter& p, const TPalette& paleta) const
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_color.en(paleta));
    // Drawn with the side as given, not with the rounded size the layout reserves.
    p.drawRoundedRect(QRectF(0, 0, _lado, _lado), _radio, _radio);
}

// ---- Painting and finding --------------------------------------------------------------------------------

namespace {

// Visits the items depth first, in layout order, going into nested layouts but not into child
// widgets, whose own layouts are theirs to paint. A null layout has nothing to visit.
template<class F>
void recorrer(QLayout* l, F&& f)
{
    if (!l)
        return;
    for (int i = 0; QLayoutItem* item = l->itemAt(i); ++i) {
        if (auto* p = dynamic_cast<Pieza*>(item))
            f(p);
        else if (QLayout* sub = item->layout())
            recorrer(sub, f);
    }
}

} // namespace

void pintarPiezas(QWidget* anfitrion, const QRect& zona)
{
    QPainter* p = nullptr;
    // The painter is opened at the first item that needs painting, serves the rest, and closes
    // when the function returns. A host with nothing to draw in `zona` opens none.
    std::optional<QPainter> pintor;
    const TPalette& paleta = t(anfitrion);
    recorrer(anfitrion->layout(), [&](Pieza* pieza) {
        const QRect g = pieza->geometry();
        if (!pieza->isVisible() || g.isEmpty() || !g.intersects(zona))
            return;
        if (!p)
            p = &pintor.emplace(anfitrion);
        // Each item starts from a fresh painter's state, as a widget's paintEvent does.
        p->save();
        // The clip comes before the translation because `g` is in the host's coordinates; the
        // other way round it would be shifted twice.
        p->setClipRect(g);
        p->translate(g.topLeft());
        pieza->pintar(*p, paleta);
        p->restore();
    });
}

QList<Pieza*> piezasDe(const QWidget* raiz)
{
    QList<Pieza*> r;
    recorrer(raiz->layout(), [&](Pieza* p) { r << p; });
    return r;
}

Pieza* buscarPiezaNombrada(const QWidget* raiz, const QString& nombre)
{
    // The root's own layout is searched first, then those of its descendants; if a name is
    // repeated, the first match is returned.
    QList<const QWidget*> widgets{raiz};
    for (const QWidget* w : raiz->findChildren<QWidget*>())
        widgets << w;
    for (const QWidget* w : widgets)
        for (Pieza* p : piezasDe(w))
            if (p->nombre() == nombre)
                return p;
    return nullptr;
}

std::pair<PiezaTexto*, PiezaTexto*> ponerTituloDetalle(QBoxLayout* fila, QWidget* anfitrion, const TituloDetalle& t)
{
    auto* col = new QVBoxLayout;
    col->setSpacing(t.entre);
    // Both items start empty: the caller fills them through the returned pointers, which stay
    // owned by the layout.
    auto* titulo = poner(col, new PiezaTexto(anfitrion, QString(), t.titulo, &TPalette::texto));
    titulo->setNombre(t.nombreTitulo);
    titulo->setModo(PiezaTexto::Modo::elidir);
    auto* detalle = poner(col, new PiezaTexto(anfitrion, QString(), t.detalle, &TPalette::textoSuave));
    detalle->setNombre(t.nombreDetalle);
    detalle->setModo(PiezaTexto::Modo::elidir);
    // Stretch 1 gives the column the row's spare width, and `fila` takes ownership of it.
    fila->addLayout(col, 1);
    return {titulo, detalle};
}

// ---- TLienzo ---------------------------------------------------------------------------------------------

TLienzo::TLienzo(QWidget* parent) : QWidget(parent) { repintarConTema(this); }

// Only the exposed area is passed on, so items outside it are skipped.
void TLienzo::paintEvent(QPaintEvent* e) { pintarPiezas(this, e->rect()); }
