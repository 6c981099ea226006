#pragma once

// Local notifications on the desktop. The platform service is whatever the UI layer installs (the
// notification area of the desktop); where the desktop has none, nothing is ever ready and every
// call completes at once doing nothing.

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// What the platform gives: a notification area that can show a message and reports its clicks.
class ServicioAvisos {
public:
    virtual ~ServicioAvisos() = default;
    // True when the desktop has a place to show notifications.
    virtual bool disponible() = 0;
    // Shows one notification; throws std::exception when the platform refuses it.
    virtual void mostrar(const QString& titulo, const QString& texto, const QString& payload) = 0;
    // Called with the payload of a notification the user clicked.
    std::function<void(const QString&)> alPulsar;
};

class Recordatorios {
public:
    static inline bool listo = false;
    // Receives the payload text of a tapped notification; the root view sets it.
    static inline std::function<void(const QString&)> alTocar;

    // The platform service; the UI layer installs it before iniciar (tests install their own).
    static void instalarServicio(std::unique_ptr<ServicioAvisos> servicio);
    static ServicioAvisos* _plugin();

    // Ready exactly when a platform service is installed and the desktop has a notification area.
    static QCoro::Task<> iniciar();
    // Shows the update notification when ready; failures are logged as "Recordatorios.avisar: ...".
    static QCoro::Task<> avisar(QString titulo, QString texto, QString payload);
    // The desktop never launches the app from a notification: always none.
    static QCoro::Task<std::optional<QString>> payloadDeArranque();

    // Back to the state of a fresh start (tests).
    static void reiniciar();
};
