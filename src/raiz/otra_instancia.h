#pragma once

// What the app does about another run on the same data folder (base/instancia.h): the running window
// comes to the front when a later start asks for it; a later start that cannot reach it says why it
// does not open, never ending without a word.

class InstanciaUnica;
class QApplication;
class QWidget;

// Shown, restored when minimised, raised and given the keyboard (or, where the desktop refuses that,
// marked as asking for attention).
void traerAlFrente(QWidget* ventana);

// For a start that found the data folder held by a running Tendalia: asks it to come to the front and
// ends; when it does not answer, a message says that Tendalia is open with this data elsewhere. The
// exit code: 0 once the running window came forward, 1 otherwise.
int abiertaEnOtraVentana(QApplication& app, InstanciaUnica& instancia);
