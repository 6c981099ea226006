#pragma once
// Every file the app writes goes through here: a temporary name beside it, flushed to disk, renamed over
// the old one, so a failed write never leaves half a file where a good one was.

#include <QString>

#include <string_view>

// Writes `datos` to ruta + ".tmp", puts it on disk and renames it over `ruta`, creating the folder when
// missing. False with the reason in `error` when any step fails; the old file is then untouched.
bool escribirArchivo(const QString& ruta, std::string_view datos, QString& error);
