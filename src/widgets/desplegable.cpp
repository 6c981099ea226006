#include "widgets/desplegable.h"

#include "theme/t_theme.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QListView>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>

namespace {

// Entries no wider than the list, so that the view cuts their text instead of scrolling sideways, and as
// tall as a list row of the theme, whatever the font gives.
class EntradaCortadaDelegate : public QStyledItemDelegate {
public:
    explicit EntradaCortadaDelegate(QAbstractItemView* vista) : QStyledItemDelegate(vista), _vista(vista) {}

    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(opcion, indice);
        s.setWidth(std::min(s.width(), std::max(1, _vista->viewport()->width())));
        s.setHeight(std::max(s.height(), int(metrica::altoFilaLista)));
        return s;
    }

private:
    QAbstractItemView* _vista;
};

constexpr int kLetrasMinimas = 6;
constexpr int kFilasVisibles = 10;

} // namespace

Desplegable::Desplegable(QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(kLetrasMinimas);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMaxVisibleItems(kFilasVisibles);
    view()->setTextElideMode(Qt::ElideRight);
    view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (auto* lista = qobject_cast<QListView*>(view()))
        lista->setUniformItemSizes(true);
    setItemDelegate(new EntradaCortadaDelegate(view()));
}

QString Desplegable::textoVisible() const
{
    QStyleOptionComboBox opcion;
    initStyleOption(&opcion);
    const QRect campo = style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, this);
    return _visible.cortar(font(), opcion.currentText, campo.width());
}

void Desplegable::showPopup()
{
    // The list is a window of its own: its rounded corners are clear only on a translucent one, and a
    // square shadow from the system would show them square again. Set when it first opens: a new flag
    // makes Qt place the window again with all its widgets, which a form that never opens its list
    // should not pay for.
    if (QWidget* ventana = view()->window();
        ventana && ventana != this && !ventana->testAttribute(Qt::WA_TranslucentBackground)) {
        ventana->setAttribute(Qt::WA_TranslucentBackground);
        ventana->setWindowFlag(Qt::NoDropShadowWindowHint);
    }
    QComboBox::showPopup();
    QWidget* lista = view()->window();
    if (!lista || lista == window() || !lista->isVisible())
        return;
    QRect g = lista->geometry();
    // Qt widens the list to its longest entry, up to the whole screen: it stays as wide as the field.
    g.setWidth(std::min(g.width(), width()));
    // Where the screen leaves less room than ten rows, Qt cuts the list at the screen's edge, through a
    // row: it keeps the rows that fit whole, on the side of the field it opened on.
    const int alto = view()->sizeHintForRow(0);
    const int marco = lista->height() - view()->viewport()->height();
    if (alto > 0 && count() > 0 && marco >= 0) {
        const int caben = std::max(1, (g.height() - marco) / alto);
        const int filas = std::min({count(), maxVisibleItems(), caben});
        const int justo = marco + filas * alto;
        if (justo < g.height()) {
            if (g.top() >= mapToGlobal(QPoint(0, height() / 2)).y())
                g.setHeight(justo);
            else
                g.setTop(g.bottom() + 1 - justo);
        }
    }
    if (g != lista->geometry()) {
        lista->setGeometry(g);
        view()->doItemsLayout();
    }
    // An X11 desktop without a compositing manager draws a translucent window's clear corners black:
    // there the list's window is also cut to its rounded shape (its resizing has just cleared any cut),
    // a little inside the drawn corner so that no half-clear pixel of its edge is left.
    if (QGuiApplication::platformName() == u"xcb") {
        QPainterPath forma;
        const double radio = metrica::radioMenu + 2;
        forma.addRoundedRect(QRectF(lista->rect()), radio, radio);
        lista->setMask(QRegion(forma.toFillPolygon().toPolygon()));
    }
}

void Desplegable::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionComboBox opcion;
    initStyleOption(&opcion);
    p.drawComplexControl(QStyle::CC_ComboBox, opcion);
    opcion.currentText = textoVisible();
    p.drawControl(QStyle::CE_ComboBoxLabel, opcion);
}
