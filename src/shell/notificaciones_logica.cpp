/*
 * Words the notifications sheet's contents from the Store as one snapshot, which its caller has to
 * build again whenever the Store or the clock moves on.
 */
#include "shell/notificaciones_logica.h"

#include "data/store.h"

QString resumenNotificaciones(int nuevas)
{
    if (nuevas == 0)
        return QStringLiteral("Estás al día");
    return QString::number(nuevas) + QLatin1Char(' ')
         + (nuevas == 1 ? QStringLiteral("venta nueva") : QStringLiteral("ventas nuevas"))
         + QStringLiteral(" de tus vendedores");
}

QString etiquetaBotonAlertas(int alertas)
{
    // With 3 alerts the label is "Alertas del negocio (3)"; zero drops the parentheses.
    if (alertas > 0)
        return QStringLiteral("Alertas del negocio (") + QString::number(alertas) + QLatin1Char(')');
    return QStringLiteral("Alertas del negocio");
}

QString nombreVendedorNotificacion(const Store& store, const Notificacion& notificacion)
{
    const auto empleado = store.empleado(notificacion.vendedor);
    return empleado ? empleado->nombre : QStringLiteral("?");
}

ContenidoNotificaciones contenidoNotificaciones(const Store& store)
{
    ContenidoNotificaciones c;
    c.nuevas = store.notificacionesNuevas();
    c.resumen = resumenNotificaciones(c.nuevas);
    c.marcarTodas = c.nuevas > 0;
    // 45 notices give 30 rows and 12 give 12. The type is spelled out because size() and the cap
    // differ, and std::min could not deduce one.
    const std::size_t n = std::min<std::size_t>(store.notificaciones.size(), kNotificacionesMostradas);
    c.filas.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& notificacion = store.notificaciones[i];
        // The row shares the notice itself, but the name and the elapsed time are texts fixed at
        // this moment.
        c.filas.push_back({notificacion, nombreVendedorNotificacion(store, *notificacion),
                           haceCuanto(notificacion->fecha)});
    }
    c.alertas = int(store.alertas().size());
    c.botonAlertas = etiquetaBotonAlertas(c.alertas);
    return c;
}
