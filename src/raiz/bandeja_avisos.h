#pragma once

// The desktop's notification area as the platform service of local notifications.

#include "avisos/recordatorios.h"

#include <memory>

class QSystemTrayIcon;

class BandejaAvisos : public ServicioAvisos {
public:
    BandejaAvisos();
    ~BandejaAvisos() override;
    bool disponible() override;
    void mostrar(const QString& titulo, const QString& texto, const QString& payload) override;

private:
    std::unique_ptr<QSystemTrayIcon> _icono;
    QString _payload;
};
