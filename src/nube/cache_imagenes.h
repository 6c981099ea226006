#pragma once

// The on-disk cache of pictures from backend storage. Stored objects never change (a new picture gets a
// new name, and uploads never overwrite), so a cached copy is always good: a list of products reads each
// photo from the network once, and shows it again offline.

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class CacheImagenes {
public:
    // <application-support>/cache/imagenes
    static QString carpeta();
    static std::optional<QByteArray> leer(const QString& url);
    static void guardar(const QString& url, const QByteArray& bytes);
    // The cached copy, or else one download (shared with everybody who asks for the same address
    // meanwhile), which is then cached. Throws ErrorNube when it cannot be fetched.
    static QCoro::Task<QByteArray> obtener(QString url);

    // Beyond this the least recently used copies go.
    static inline qint64 limiteBytes = 200LL * 1024 * 1024;
    // A single picture larger than this is refused.
    static inline qint64 maximoPorImagen = 25LL * 1024 * 1024;
    // Downloads started since the program began (tests count requests with it).
    static int descargas();
};
