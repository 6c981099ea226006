#pragma once

// What the modal layers and the panels shown on them (questions, forms) share inside widgets/.

#include "theme/t_theme.h"

#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

class CapaModal;
class QFont;
class QLabel;
class QPushButton;
class QWidget;

namespace dialogos {

inline constexpr double kRadioDialogo = metrica::radioDialogo;
inline constexpr double kRadioHoja = metrica::radioHoja;
inline constexpr int kAltoAsa = 48;

// A wrapped label in `rol`'s colour, following the theme, its text shown as typed.
QLabel* etiqueta(const QString& texto, const QFont& fuenteTexto, TRol rol, QWidget* parent);
// A stock push button in the stylesheet's look `tipo`, named `nombre`.
QPushButton* boton(const QString& texto, const char* tipo, const QString& nombre, QWidget* parent);
// How tall `w` is at `ancho`.
int altoPara(const QWidget* w, int ancho);
// True when `w` is `de` or inside it.
bool esDescendiente(const QWidget* w, const QWidget* de);

// The window whose overlay holds the layers opened from `contexto` (null without one).
QWidget* ventanaDeCapas(QWidget* contexto);
// Puts `capa` on top of its window's layers and shows it.
void abrirCapa(CapaModal* capa);
// Completes when `capa` closes, with what it was closed with.
QCoro::Task<QVariant> esperarCierre(CapaModal* capa);

} // namespace dialogos
