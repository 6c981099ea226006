/*
 * Turns change notices into a single deferred run of `_recalcular`. The notices reach `marcar`,
 * which sets `_pendiente` and starts the `turno` timer if the view is visible. If it is hidden the
 * flag waits, and `eventFilter` starts the timer on the next show event.
 */
#include "widgets/refresco.h"

#include "data/reloj_app.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "widgets/dialogos.h"

#include <QEvent>
#include <QWidget>

Refresco::Refresco(QWidget* vista, std::function<void()> recalcular)
    : QObject(vista), _vista(vista), _recalcular(std::move(recalcular))
{
    turno.setSingleShot(true);
    turno.setInterval(0);
    connect(&turno, &QTimer::timeout, this, &Refresco::_alTurno);
    vista->installEventFilter(this);
}

void Refresco::seguir(Store& store, TiposRegistro tipos)
{
    connect(&store, &Store::cambio, this, [this, tipos](TiposRegistro cambiados) {
        // A notice counts when it shares at least one kind with `tipos`.
        if (cambiados & tipos)
            marcar();
    });
}

void Refresco::seguirMinuto(RelojApp& reloj) { connect(&reloj, &RelojApp::minuto, this, &Refresco::marcar); }

void Refresco::seguirTasa(Tasa& tasa) { connect(&tasa, &Tasa::cambio, this, &Refresco::marcar); }

void Refresco::marcar()
{
    _pendiente = true;
    if (_vista && _vista->isVisible() && !turno.isActive())
        turno.start();
}

void Refresco::ponerAlDia()
{
    // Drops a turn already queued, since the recompute happens here.
    turno.stop();
    if (!_pendiente || !_vista)
        return;
    _pendiente = false;
    _recalcular();
}

void Refresco::_alTurno()
{
    // Hidden since it was marked: it waits for the next show.
    if (!_pendiente || !_vista || !_vista->isVisible())
        return;
    // Cleared before the recompute, so a mark made while it runs stays pending.
    _pendiente = false;
    _recalcular();
    // A dialog open over it veils a picture of the window taken when it opened.
    if (_vista)
        fondoCambiado(_vista);
}

bool Refresco::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == _vista && evento->type() == QEvent::Show && _pendiente && !turno.isActive())
        turno.start();
    return QObject::eventFilter(objeto, evento);
}
