#include "nucleo/recursos.h"

#include <QFontDatabase>

namespace recursos {

bool registrarFuentes()
{
    static const bool ok = [] {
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
