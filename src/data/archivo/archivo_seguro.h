#pragma once
// Every file the app writes goes through here: a temporary file of the write's own beside it, flushed
// to disk, renamed over the old one, so a failed write never leaves half a file where a good one was,
// and no other file (a user's, a link's target, another writer's temporary) is ever written instead.

#include <QString>

#include <string_view>

// Writes `datos` to a new temporary file beside `ruta` (a unique name that fits the file system,
// created exclusively, never through a link), puts it on disk and renames it over `ruta`, creating the
// folder when missing; a file replaced keeps its permissions. False with the reason in `error` when any
// step fails; the old file is then untouched and the temporary gone.
bool escribirArchivo(const QString& ruta, std::string_view datos, QString& error);
