#pragma once

// File names the app proposes that are made from free text (a category's or a client's name): names
// that every common file system takes as they are and that read as what they say.

#include <QString>
#include <QStringView>

namespace nombre_archivo {

// The longest name, in bytes of UTF-8, that the common file systems take (ext4, NTFS counts 255 UTF-16
// units, which UTF-8 never undercounts).
inline constexpr int maxBytes = 255;

// `raiz` + `extension` (".pdf") as a file name: every path separator, character a common file system
// refuses (: * ? " < > |), control character (C0, DEL, C1, line and paragraph separators) and lone
// half of a UTF-16 pair becomes "-"; the bidirectional controls (U+061C, U+200E, U+200F, U+202A to
// U+202E, U+2066 to U+2069), which would make the name read otherwise than it is, are left out; and the
// root is cut, between two characters as the user sees them, so that the whole name is at most
// maxBytes. Everything else stays as it is.
QString seguro(QStringView raiz, QStringView extension);

} // namespace nombre_archivo
