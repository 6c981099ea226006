#pragma once

// What the notifications sheet shows: the summary line, the first 30 notices with the seller's name for
// the initials, and the alerts button's label.

#include "data/models.h"

#include <QString>

#include <memory>
#include <vector>

class Store;

inline constexpr int kNotificacionesMostradas = 30;

struct FilaNotificacion {
    std::shared_ptr<Notificacion> notificacion;
    // The seller's name for the initials, or "?" when no member has that id.
    QString nombreVendedor;
    QString hace;
};

struct ContenidoNotificaciones {
    int nuevas = 0;
    QString resumen;
    bool marcarTodas = false;
    std::vector<FilaNotificacion> filas;
    int alertas = 0;
    QString botonAlertas;
};

QString resumenNotificaciones(int nuevas);
// The name of the seller behind a notice, for the initials, or "?" when no member has that id.
QString nombreVendedorNotificacion(const Store& store, const Notificacion& notificacion);
QString etiquetaBotonAlertas(int alertas);
ContenidoNotificaciones contenidoNotificaciones(const Store& store);
