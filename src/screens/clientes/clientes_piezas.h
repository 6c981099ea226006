#pragma once

// Pieces the client detail, the money forms and the receivables sheet share: a rounded box in a palette
// colour, and the rule that a sheet or form on a client closes, saying so, once that client is gone.

#include "theme/t_theme.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

class Store;

// A rounded box filled with `fondo` and, when given, outlined with `borde` (at `opacidadBorde`). Its
// content is whatever layout is put on it.
class CajaTono : public QWidget {
    Q_OBJECT
public:
    CajaTono(TColor fondo, double radio, QWidget* parent = nullptr);
    void setFondo(TColor fondo);
    void setBorde(TColor borde, double opacidad = 1.0);
    TColor fondo() const { return _fondo; }
    TColor borde() const { return _borde; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TColor _fondo;
    TColor _borde;
    double _opacidadBorde = 1.0;
    double _radio;
};

// The text of a client that is no longer in the list.
QString clienteYaNoEsta();

// While `cuerpo` (a form's or sheet's body) lives, each Store notice checks that client `id` is still
// there; when he is not, the form closes and `contexto` shows the word. Nothing is written after that.
void cerrarSiFalta(QWidget* cuerpo, Store& store, const QString& id, QPointer<QWidget> contexto);
