#pragma once
// A text cut with "…" to fit (a long product name, a subtitle on a narrow window) shows its whole text
// as a tooltip, wherever it stands: a label (TEtiqueta), a text painted by a card or a page
// (PiezaTexto), or a painted card's text its painter reports cut (ColumnaTarjetas::Pintor::ayuda).
// A widget with a tooltip of its own keeps it.

#include <QPoint>
#include <QString>

class QApplication;
class QWidget;

// Once, on the application: from then on every widget of it does so.
void mostrarTextosCortados(QApplication& app);

// The whole text of what `w` shows cut at `donde` (in its own coordinates); empty where nothing is cut.
QString textoCortadoEn(const QWidget* w, QPoint donde);
