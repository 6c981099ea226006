/*
 * Holds the one platform service, relays its clicks to alTocar and shows messages through it.
 * Readiness is sampled only when iniciar runs, so replacing the service later leaves listo as it
 * was.
 */
#include "avisos/recordatorios.h"

#include <QDebug>

#include <exception>

namespace {
std::unique_ptr<ServicioAvisos>& servicio()
{
    static std::unique_ptr<ServicioAvisos> s;
    return s;
}
} // namespace

void Recordatorios::instalarServicio(std::unique_ptr<ServicioAvisos> nuevo)
{
    servicio() = std::move(nuevo);
    if (servicio())
        servicio()->alPulsar = [](const QString& payload) {
            // Looked up at click time, so a handler set after the service was installed still gets
            // the payload.
            if (alTocar)
                alTocar(payload);
        };
}

ServicioAvisos* Recordatorios::_plugin() { return servicio().get(); }

QCoro::Task<> Recordatorios::iniciar()
{
    listo = _plugin() && _plugin()->disponible();
    co_return;
}

QCoro::Task<> Recordatorios::avisar(QString titulo, QString texto, QString payload)
{
    // listo can outlast its service, since instalarServicio accepts null without clearing it;
    // hence both checks.
    if (!listo || !_plugin())
        co_return;
    try {
        _plugin()->mostrar(titulo, texto, payload);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Recordatorios.avisar: ") + QString::fromUtf8(e.what());
    }
}

QCoro::Task<std::optional<QString>> Recordatorios::payloadDeArranque() { co_return std::nullopt; }

void Recordatorios::reiniciar()
{
    servicio().reset();
    listo = false;
    alTocar = nullptr;
}
