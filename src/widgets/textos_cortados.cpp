/*
 * An event filter on the application sees tooltip requests before the widgets do. It asks
 * `textoCortadoEn` for the full text under the pointer and shows it, or lets the event through
 * when there is none.
 */
#include "widgets/textos_cortados.h"

#include "widgets/columna_tarjetas.h"
#include "widgets/etiqueta.h"
#include "widgets/pieza.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

namespace {

class TextosCortados : public QObject {
public:
    explicit TextosCortados(QObject* parent) : QObject(parent) { setObjectName(kNombre); }

    static inline const QString kNombre = QStringLiteral("textosCortados");

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override
    {
        if (e->type() != QEvent::ToolTip || !objeto->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(objeto);
        if (!w->toolTip().isEmpty())
            return false;
        const auto* ayuda = static_cast<QHelpEvent*>(e);
        const QString entero = textoCortadoEn(w, ayuda->pos());
        if (entero.isEmpty())
            return false;
        QToolTip::showText(ayuda->globalPos(), entero, w);
        // Consumes the event, so the widget does not handle the same request again.
        return true;
    }
};

} // namespace

void mostrarTextosCortados(QApplication& app)
{
    // The filter is a named direct child of the application, so a second call finds it and
    // installs nothing.
    if (!app.findChild<QObject*>(TextosCortados::kNombre, Qt::FindDirectChildrenOnly))
        app.installEventFilter(new TextosCortados(&app));
}

QString textoCortadoEn(const QWidget* w, QPoint donde)
{
    // A label counts as cut when what it displays differs from its full text; the position does
    // not matter.
    if (const auto* etiqueta = dynamic_cast<const TEtiqueta*>(w))
        return etiqueta->textoVisible() != etiqueta->texto() ? etiqueta->texto() : QString();
    if (const auto* tarjetas = qobject_cast<const ColumnaTarjetas*>(w))
        return tarjetas->ayudaEn(donde);
    // Painted texts have no widget of their own, so the position picks the piece. The first
    // visible, cut one containing it wins.
    for (Pieza* p : piezasDe(w)) {
        const auto* texto = dynamic_cast<const PiezaTexto*>(p);
        if (texto && texto->isVisible() && texto->geometry().contains(donde) && texto->textoVisible() != texto->texto())
            return texto->texto();
    }
    return {};
}
