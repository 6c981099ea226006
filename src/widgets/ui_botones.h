#pragma once

// Stock push buttons in the stylesheet's looks, and the button row at the foot of forms.

#include "theme/t_theme.h"

#include <QWidget>

#include <QColor>

#include <functional>
#include <vector>

class QBoxLayout;
class QPushButton;

// Stock push buttons in the three looks of the stylesheet, optionally with a leading Material icon.
QPushButton* botonLleno(const QString& texto, QWidget* parent = nullptr, const QString& icono = {});
QPushButton* botonContorno(const QString& texto, QWidget* parent = nullptr, const QString& icono = {});
QPushButton* botonTexto(const QString& texto, QWidget* parent = nullptr, const QString& icono = {});
// A checkable chip: `superficie` with a `borde` side, `acentoSuave` while checked.
QPushButton* botonChip(const QString& texto, bool marcado = false, QWidget* parent = nullptr);
// The same look on a button of a class of its own (a row widget that shows its data with `mostrar`).
void comoChip(QPushButton* boton);
// The chip's label in `acento`: only while it is selected, or always.
void etiquetaChipEnAcento(QPushButton* chip, bool soloMarcado);
// One chip of a filter row.
struct ChipFiltro {
    QString nombre; // its object name: a chip is matched by it on a refill, and it fixes what the chip does
    QString texto;
    bool marcado = false;
    QColor color;  // the leading mark's colour; none: no mark (drawn again only when it changes)
    QString icono; // a Material icon in that colour; empty: a dot
    std::function<void()> alTocar;
};
// Fills `fila` (a box layout of `parent`) with `datos` as chips, followed by a stretch, keeping `chips` in
// step. The same chips as before (the usual case: a notice, a tap) are refilled where they stand, since a
// new button costs its style's polish.
void rellenarChips(QList<QPushButton*>& chips, QBoxLayout* fila, QWidget* parent, std::vector<ChipFiltro> datos);

// How a button in the danger colour wears it.
struct Peligro {
    bool borde = false; // the outline too (an outlined button)
    QString icono;      // a leading Material icon in the same colour
    // The colour follows every step of the theme's blend, as the stock buttons' icons do; else it
    // switches once, to the new mode's colour, when the switch is made.
    bool conLaMezcla = false;
};
// A button's label (and as `como` says, its outline and icon) in `tema`'s danger colour, following its
// switch: a form's "Eliminar", the settings' "Eliminar mi cuenta".
void enPeligro(QPushButton* boton, const Peligro& como = {}, TemaOscuro& tema = temaOscuro());

// The foot of every form: "Cancelar" (closes the form without a result) and a filled button with `label`
// that runs the action; right-aligned, 22 below the fields.
class FormActions : public QWidget {
    Q_OBJECT
public:
    FormActions(const QString& label, std::function<void()> alPulsar, QWidget* parent = nullptr);
    QPushButton* botonCancelar() const { return _cancelar; }
    QPushButton* botonAccion() const { return _accion; }

Q_SIGNALS:
    void cancelado();

private:
    QPushButton* _cancelar;
    QPushButton* _accion;
};
