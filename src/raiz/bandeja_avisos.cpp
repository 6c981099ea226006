/*
 * Shows local notifications as messages of one system tray icon, made at the first notice and
 * reused; a click on a message hands the payload stored last to alPulsar.
 */
#include "raiz/bandeja_avisos.h"

#include <QApplication>
#include <QSystemTrayIcon>

#include <stdexcept>

BandejaAvisos::BandejaAvisos() = default;
// Defined here, where QSystemTrayIcon is a complete type: unique_ptr needs that to delete the
// icon.
BandejaAvisos::~BandejaAvisos() = default;

bool BandejaAvisos::disponible() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void BandejaAvisos::mostrar(const QString& titulo, const QString& texto, const QString& payload)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        throw std::runtime_error("el escritorio no tiene área de notificaciones");
    if (!_icono) {
        _icono = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
        QObject::connect(_icono.get(), &QSystemTrayIcon::messageClicked, _icono.get(), [this] {
            if (alPulsar)
                alPulsar(_payload);
        });
    }
    _payload = payload;
    _icono->show();
    _icono->showMessage(titulo, texto, QSystemTrayIcon::Information);
}
