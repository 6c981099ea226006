#pragma once

// Tells the user once that a newer version of the app exists: a desktop notification once per version
// and a snack bar whose "Actualizar" opens the store page. The lookup is a hook: this build knows no
// store that answers, so it finds nothing and the notice never shows; tests put their own in.

#include "data/fecha.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

struct VersionNueva {
    QString version;
    QUrl enlace;
};

class Actualizacion {
public:
    // The preference that remembers the version announced last.
    static inline const QString claveVersionAvisada = QStringLiteral("version_avisada");
    static inline const QString payload = QStringLiteral("actualizar");
    static constexpr std::int64_t kEsperaMicros = 6LL * 3600 * 1000000;

    // Gives the function that shows the snack bar on the window's host, or an empty one when the app
    // has no host at that moment.
    using Mensajero = std::function<std::function<void()>()>;
    // The platform lookup: the newer version and its store page, or none. May throw.
    using Busqueda = std::function<QCoro::Task<std::optional<VersionNueva>>()>;

    static QCoro::Task<> revisar(Mensajero mensajero);
    static QCoro::Task<std::optional<VersionNueva>> buscar();
    static void irATienda();

    static QCoro::Task<> _notificarUnaVez(QString version);

    // The lookup in use; none means this build's own, which finds nothing.
    static inline Busqueda busqueda;
    // Opens a page in the desktop's browser; tests replace it.
    static inline std::function<void(const QUrl&)> abrirEnlace;

    static QUrl _enlace;
    static inline bool _revisando = false;
    static inline std::optional<FechaHora> _ultimoAviso;

    // Back to a fresh start (tests).
    static void reiniciar();
};
