// The ISO date-time reader: its UTF-16 and UTF-8 forms agree, what it accepts has calendar fields in
// range, and its written text reads back as the same instant.

#include "comun.h"

#include <QString>

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepararEntorno();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n)
{
    const std::string_view utf8(reinterpret_cast<const char*>(datos), n);
    const std::optional<FechaHora> a = FechaHora::leerIso(utf8);
    bool ascii = true;
    for (const char c : utf8)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        const QString texto = QString::fromLatin1(utf8.data(), qsizetype(n));
        const std::optional<FechaHora> b = FechaHora::leerIso(QStringView(texto));
        COMPROBAR(a.has_value() == b.has_value());
        COMPROBAR(!a || (*a == *b && a->esUtc() == b->esUtc()));
    }
    if (!a)
        return 0;
    const FechaHora::Campos c = a->campos();
    COMPROBAR(c.mes >= 1 && c.mes <= 12 && c.dia >= 1 && c.dia <= 31 && c.hora >= 0 && c.hora < 24);
    COMPROBAR(c.minuto >= 0 && c.minuto < 60 && c.segundo >= 0 && c.segundo < 60 && c.diaSemana >= 1
              && c.diaSemana <= 7);
    char escrito[FechaHora::longitudIsoMax];
    const int largo = a->escribirIso(escrito);
    COMPROBAR(largo > 0 && largo <= FechaHora::longitudIsoMax);
    const std::optional<FechaHora> otra = FechaHora::leerIso(std::string_view(escrito, std::size_t(largo)));
    COMPROBAR(otra && otra->esUtc() == a->esUtc());
    // A local time in a repeated hour reads back as its first occurrence.
    COMPROBAR(*otra == *a || (!a->esUtc() && otra->iso() == a->iso()));
    return 0;
}
