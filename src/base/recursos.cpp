#include "base/recursos.h"

#include "base/sistema.h"

#include <QFontDatabase>
#include <QResource>

#include <future>

namespace {
std::future<void> g_configuracion;
} // namespace

namespace recursos {

void adelantarFuentes()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // The toolkit links the library and starts it the first time the font list is needed; started here
    // first, the toolkit finds it ready (the library guards its own start against two threads).
    using Inicio = int (*)();
    auto inicio = reinterpret_cast<Inicio>(sistema::funcionCargada("FcInit"));
    if (inicio && !g_configuracion.valid())
        g_configuracion = std::async(std::launch::async, [inicio] { inicio(); });
#endif
}

bool registrarFuentes()
{
    static const bool ok = [] {
        if (g_configuracion.valid())
            g_configuracion.get();
        // The system's fonts are listed first: added before them, a bundled font loses to a system font
        // of the same family (Debian's Material Icons is a WOFF2 that takes milliseconds to unpack, and
        // may be another version than ours).
        (void)QFontDatabase::families();
        bool todas = true;
        for (const QString& ruta : {fuenteRegular, fuenteMedia, fuenteNegrita, fuenteNegra, fuenteIconos}) {
            // A font stored uncompressed in the program is handed over where it lies: read through a file,
            // its 300 KB are copied into fresh pages first, on the way to the first frame.
            const QResource recurso(ruta);
            const int id = recurso.isValid() && recurso.compressionAlgorithm() == QResource::NoCompression
                             ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                                 reinterpret_cast<const char*>(recurso.data()), qsizetype(recurso.size())))
                             : QFontDatabase::addApplicationFont(ruta);
            if (id < 0) {
                qWarning("recursos.registrarFuentes: no se pudo cargar %s", qPrintable(ruta));
                todas = false;
            }
        }
        return todas;
    }();
    return ok;
}

} // namespace recursos
