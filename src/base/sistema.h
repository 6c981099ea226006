#pragma once

// What the app needs of the operating system itself, and the only file that calls it: POSIX here,
// Windows there. Plain C++ (standard library types, no Qt), so that it also builds on its own with a
// Windows compiler, which is how the Windows branch is checked on a Linux machine.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sistema {

// The step of a write that failed.
enum class Paso { abrir, escribir, aDisco, reemplazar };

struct Fallo {
    Paso paso;
    std::string motivo;               // the system's own words, UTF-8
    std::filesystem::path temporal{}; // the temporary file of the write, when one was named
};

// The longest file name the common file systems take: 255 bytes (ext4), 255 UTF-16 units (NTFS).
inline constexpr std::size_t maxNombre = 255;

// Writes `datos` to a temporary file beside `destino`, puts it on the disk and moves it over `destino`
// in one step, which is on the disk too when this returns. The temporary is this write's own: a new
// file under a name nothing else has ("<destino's name>.XXXXXX.tmp", the name cut so that the whole
// fits in maxNombre), created exclusively and never through a link, so that no other file (a user's,
// a link's target, another writer's temporary) is ever written or truncated. A regular file replaced
// keeps its permissions. On failure the temporary is gone and `destino` is as it was. Throws nothing
// but std::bad_alloc, and leaves nothing behind when it does.
std::optional<Fallo> escribirYReemplazar(const std::filesystem::path& destino, std::string_view datos);

// Whether `nombre` (a file name, no folder) is one escribirYReemplazar gives the temporary of a file
// named `de`.
bool esTemporalDe(const std::filesystem::path& nombre, const std::filesystem::path& de);

// Puts what was written through the C runtime's descriptor `fd` (QFile::handle()) on the disk.
bool aDisco(int fd) noexcept;

// The address of a function that the running program has loaded from one of its libraries, found by
// name; null when there is none (and always on Windows, where the app asks for none).
void* funcionCargada(const char* nombre) noexcept;

} // namespace sistema
