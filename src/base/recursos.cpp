#include "base/recursos.h"

#include "base/sistema.h"

#include <QFontDatabase>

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
            if (QFontDatabase::addApplicationFont(ruta) < 0) {
                qWarning("recursos.registrarFuentes: no se pudo cargar %s", qPrintable(ruta));
                todas = false;
            }
        }
        return todas;
    }();
    return ok;
}

} // namespace recursos
