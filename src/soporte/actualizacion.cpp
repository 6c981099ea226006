/*
 * Looks for a newer version and tells the user about it. `revisar` drives the rest: it asks
 * `buscar`, stores the link that `irATienda` opens later, sends the desktop notification through
 * `_notificarUnaVez` and then shows the snack bar. The state is static, so a check still running,
 * or a find less than six hours old, makes a further call return at once.
 */
#include "soporte/actualizacion.h"

#include "avisos/recordatorios.h"
#include "config/ajustes.h"
#include "base/rutas.h"

#include <QDebug>
#include <QDesktopServices>
#include <QSettings>

#include <exception>

QUrl Actualizacion::_enlace = QUrl(QString::fromUtf8(ajustes::tiendaUrl));

namespace {
// Clears the running flag however the check ends, a thrown lookup included.
struct Revisando {
    Revisando() { Actualizacion::_revisando = true; }
    ~Revisando() { Actualizacion::_revisando = false; }
};
} // namespace

QCoro::Task<> Actualizacion::revisar(Mensajero mensajero)
{
    if (_revisando)
        co_return;
    if (_ultimoAviso && fecha::ahora().diferencia(*_ultimoAviso) < kEsperaMicros)
        co_return;
    // Created after the two early returns, so a call turned away does not clear the flag of the
    // check still running. It lives in the coroutine's frame and holds across the waits below.
    Revisando guarda;
    const std::optional<VersionNueva> nueva = co_await buscar();
    if (!nueva)
        co_return;
    _enlace = nueva->enlace;
    // Set once something was found: a lookup that finds nothing or throws starts no wait.
    _ultimoAviso = fecha::ahora();
    auto aviso = _notificarUnaVez(nueva->version);
    co_await std::move(aviso);
    // Asked for after the waits, so the host is the current one. The snack bar comes even when the
    // version was announced before and the notification was skipped.
    if (mensajero) {
        if (const std::function<void()> mostrar = mensajero())
            mostrar();
    }
}

QCoro::Task<std::optional<VersionNueva>> Actualizacion::buscar()
{
    if (!busqueda)
        co_return std::nullopt;
    co_return co_await busqueda();
}

void Actualizacion::irATienda()
{
    if (abrirEnlace)
        abrirEnlace(_enlace);
    else if (!QDesktopServices::openUrl(_enlace))
        qWarning().noquote() << QStringLiteral("Actualizacion.irATienda: no se pudo abrir ") + _enlace.toString();
}

namespace {
// False when `version` was announced already; else remembers it. Throws when it cannot be written.
bool recordarVersion(const QString& version)
{
    const auto prefs = rutas::preferencias();
    if (prefs->value(Actualizacion::claveVersionAvisada).toString() == version)
        return false;
    prefs->setValue(Actualizacion::claveVersionAvisada, version);
    // `status` can only tell of a failed write once `sync` has tried it. The throw keeps a version
    // that cannot be remembered from being announced at each check.
    prefs->sync();
    if (prefs->status() != QSettings::NoError)
        throw std::runtime_error("no se pudo guardar la versión avisada");
    return true;
}
} // namespace

QCoro::Task<> Actualizacion::_notificarUnaVez(QString version)
{
    try {
        if (!recordarVersion(version))
            co_return;
        auto aviso = Recordatorios::avisar(QStringLiteral("Nueva versión de Tendalia"),
                                           QStringLiteral("La versión ") + version
                                               + QStringLiteral(" ya está disponible. Toca para actualizar."),
                                           payload);
        co_await std::move(aviso);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Actualizacion._notificarUnaVez: ") + QString::fromUtf8(e.what());
    }
}

void Actualizacion::reiniciar()
{
    _enlace = QUrl(QString::fromUtf8(ajustes::tiendaUrl));
    _revisando = false;
    _ultimoAviso.reset();
    busqueda = nullptr;
    abrirEnlace = nullptr;
}
