#include "widgets/desplegable.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>

namespace {

// Entries no wider than the list, so that the view cuts their text instead of scrolling sideways.
class EntradaCortadaDelegate : public QStyledItemDelegate {
public:
    explicit EntradaCortadaDelegate(QAbstractItemView* vista) : QStyledItemDelegate(vista), _vista(vista) {}

    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(opcion, indice);
        s.setWidth(std::min(s.width(), std::max(1, _vista->viewport()->width())));
        return s;
    }

private:
    QAbstractItemView* _vista;
};

constexpr int kLetrasMinimas = 6;

} // namespace

Desplegable::Desplegable(QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(kLetrasMinimas);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    view()->setTextElideMode(Qt::ElideRight);
    view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new EntradaCortadaDelegate(view()));
}

QString Desplegable::textoVisible() const
{
    QStyleOptionComboBox opcion;
    initStyleOption(&opcion);
    const QRect campo = style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, this);
    return fontMetrics().elidedText(opcion.currentText, Qt::ElideRight, campo.width());
}

void Desplegable::showPopup()
{
    QComboBox::showPopup();
    // Qt widens the list to its longest entry, up to the whole screen: it stays as wide as the field.
    if (QWidget* lista = view()->window(); lista && lista != window() && lista->width() > width()) {
        lista->resize(width(), lista->height());
        view()->doItemsLayout();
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
