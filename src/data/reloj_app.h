#pragma once

// The app clock's minute: one signal when the minute of the day changes, so that texts such as
// "hace 5 min" and the alerts that depend on an order's age follow the time without each screen
// keeping a timer of its own. Start-up starts it; tests fire its timer by hand.

#include <QObject>
#include <QTimer>

class RelojApp : public QObject {
    Q_OBJECT
public:
    // The app's instance, built on first use. Tests build their own and install it for their duration;
    // the destructor uninstalls it.
    static RelojApp& i();
    static void instalar(RelojApp* reloj);

    explicit RelojApp(QObject* parent = nullptr);
    ~RelojApp() override;

    // Starts the ticks, the first at the next change of minute of the app clock.
    void iniciar();
    void detener();

    // Single shot, re-armed for the next minute on every tick; tests fire it with
    // QMetaObject::invokeMethod(&temporizador, "timeout") or shorten it.
    QTimer temporizador;

Q_SIGNALS:
    void minuto();

private:
    void _alSonar();
    void _programar();
};
