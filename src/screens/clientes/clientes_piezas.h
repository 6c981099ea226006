#pragma once

// What the client detail, the money forms and the receivables sheet share: the rule that a sheet or form
// on a client closes, saying so, once that client is gone.

#include "theme/t_theme.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

class Store;

// The text of a client that is no longer in the list.
QString clienteYaNoEsta();

// While `cuerpo` (a form's or sheet's body) lives, each Store notice checks that client `id` is still
// there; when he is not, the form closes and `contexto` shows the word. Nothing is written after that.
void cerrarSiFalta(QWidget* cuerpo, Store& store, const QString& id, QPointer<QWidget> contexto);
