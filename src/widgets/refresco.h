#pragma once

// How a screen follows the data it shows. Each notice of the kinds it follows (and each minute of the
// app clock or change of the rate, when it follows those) only marks the screen stale; a shown screen recomputes once on the
// next turn of the event loop however many notices came in between, and a hidden one not at all
// until it is shown again, when it recomputes once. The theme's change is not followed here: it only
// repaints.
//
// The rate is followed one way: a view with a Refresco follows it with `seguirTasa`, and its recompute
// repaints all it shows in bolívares (a painted list's rows too), so a new rate is one more notice,
// coalesced and put off while hidden. Only a bolívar line (`Bolivares`, widgets/monto.h) connects to the
// rate itself: it hides itself while there is no rate, and a Refresco, which waits for its view to show,
// would never let it come back.
//
// The shell keeps a section's screen once built and shows it again when the section is chosen again;
// a screen that has state of its own (a search, a filter, a choice) says how it goes back to the state
// it was built in by being a `PantallaReiniciable`, since every visit to a section starts afresh.

#include "data/listas.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;
class RelojApp;
class Store;
class Tasa;

class PantallaReiniciable {
public:
    virtual ~PantallaReiniciable() = default;
    // Back to what a freshly built screen shows: every search, filter and choice at its default. The
    // shell calls it while the screen is still hidden, before showing it again.
    virtual void reiniciar() = 0;
};

// A screen whose state is its fields, filled from the data once when it is built (the settings' form,
// whose unsaved text would read like saved data on the next visit): the shell builds it anew for every
// visit instead of keeping it, and the one of the last visit goes.
class PantallaDeUnaVisita {
public:
    virtual ~PantallaDeUnaVisita() = default;
};

class Refresco : public QObject {
    Q_OBJECT
public:
    // Lives as long as `vista` (its parent).
    Refresco(QWidget* vista, std::function<void()> recalcular);

    void seguir(Store& store, TiposRegistro tipos);
    void seguirMinuto(RelojApp& reloj);
    // The rate's changes (a new rate, the bolívar switch): a debt in bolívares owes what the rate says.
    void seguirTasa(Tasa& tasa);

    // Stale: recomputed on the next turn while shown, or when shown again.
    void marcar();
    bool pendiente() const { return _pendiente; }
    // When stale, recomputes now, shown or not: for a view about to be shown that must show its data
    // from its first frame without playing the change (start-up, before the window first shows).
    void ponerAlDia();

    // Zero-interval single shot: the next turn of the event loop. Tests fire it by hand.
    QTimer turno;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void _alTurno();

    QPointer<QWidget> _vista;
    std::function<void()> _recalcular;
    bool _pendiente = false;
};
