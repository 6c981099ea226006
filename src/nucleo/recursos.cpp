#include "nucleo/recursos.h"

#include <QFontDatabase>

namespace recursos {

bool registrarFuentes()
{
    static const bool ok = [] {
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
