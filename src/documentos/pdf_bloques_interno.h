#pragma once
// What the parts of the block layout share among themselves; the documents never need it.

#include <QByteArray>
#include <QSize>
#include <QStringView>

#include <optional>

namespace pdf {

// How far apart two lengths may be and still count as the same.
inline constexpr double kHolgura = 1e-6;

// The length of `t` without the spaces at its end.
qsizetype largoSinEspaciosFinales(QStringView t);

// The size of a JPEG that a PDF embeds as it is (8-bit baseline or progressive, three YCbCr
// components, no Adobe marker whose colour transform readers interpret apart); none for anything else.
std::optional<QSize> tamanoJpeg(const QByteArray& b);

} // namespace pdf
