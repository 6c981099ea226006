/*
 * Sets up a line edit with a left margin for a search icon, paints the icon there after the normal
 * painting, and passes text changes to a callback.
 */
#include "widgets/ui_busqueda.h"

#include <QPainter>

// ---- SearchBox -------------------------------------------------------------------------------------------

SearchBox::SearchBox(const QString& hint, std::function<void(const QString&)> alCambiar, QWidget* parent)
    : QLineEdit(parent)
{
    setProperty("buscador", true);
    setPlaceholderText(hint);
    setTextMargins(int(metrica::iconoBuscador + metrica::buscadorHueco), 0, 0, 0);
    setClearButtonEnabled(false);
    // textChanged also fires on setText, not just on typing. An empty std::function would throw
    // when called, so it is not connected.
    if (alCambiar)
        connect(this, &QLineEdit::textChanged, this, [f = std::move(alCambiar)](const QString& s) { f(s); });
    repintarConTema(this);
}

void SearchBox::paintEvent(QPaintEvent* e)
{
    QLineEdit::paintEvent(e);
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    // Border and padding come before the text area; the icon sits at its start, 10 before the text.
    const double lado = metrica::iconoBuscador;
    pintarIcono(g, QRectF(metrica::rellenoCampo + metrica::grosorBorde, (height() - lado) / 2.0, lado, lado),
                QStringLiteral("search"), t(this).textoSuave, lado);
}
