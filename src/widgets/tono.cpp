/*
 * Maps a tone to pointers to palette members, not to colours, so whoever paints reads them from
 * the palette of that moment. `peligro` leaves the switch and shares the final return with values
 * outside the enum.
 */
#include "widgets/tono.h"

TPar colorTono(Tono tono)
{
    switch (tono) {
    case Tono::neutro:
        return {&TPalette::textoSuave, &TPalette::fondo};
    case Tono::info:
        return {&TPalette::info, &TPalette::infoSuave};
    case Tono::acento:
        return {&TPalette::acento, &TPalette::acentoSuave};
    case Tono::exito:
        return {&TPalette::exito, &TPalette::exitoSuave};
    case Tono::aviso:
        return {&TPalette::aviso, &TPalette::avisoSuave};
    case Tono::peligro:
        break;
    }
    return {&TPalette::peligro, &TPalette::peligroSuave};
}

TPar colorEstadoPedido(EstadoPedido estado) { return colorTono(tonoEstadoPedido(estado)); }
