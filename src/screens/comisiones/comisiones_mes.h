#pragma once

// The month bar of the commissions and the seller's sales pages: a back arrow, the month ("MAR 2026") and
// a forward arrow that is off on the current month, so no future month can be reached.

#include "data/fecha.h"

#include <QWidget>

class QToolButton;
class TEtiqueta;

class BarraMes : public QWidget {
    Q_OBJECT
public:
    explicit BarraMes(QWidget* parent = nullptr);
    // Shows the month; `actual`: it is today's month.
    void mostrar(const FechaHora& mes, bool actual);
    QToolButton* botonAnterior() const { return _anterior; }
    QToolButton* botonSiguiente() const { return _siguiente; }
    QString texto() const;

Q_SIGNALS:
    void anterior();
    void siguiente();

private:
    QToolButton* _anterior;
    TEtiqueta* _mes;
    QToolButton* _siguiente;
};
