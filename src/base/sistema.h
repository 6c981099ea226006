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
    std::string motivo; // the system's own words, UTF-8
};

// Writes `datos` to `temporal` (replacing whatever it held), puts it on the disk and moves it over
// `destino` in one step, which is on the disk too when this returns. On failure `temporal` is gone and
// `destino` is as it was. Throws nothing but std::bad_alloc.
std::optional<Fallo> escribirYReemplazar(const std::filesystem::path& temporal, const std::filesystem::path& destino,
                                         std::string_view datos);

// Puts what was written through the C runtime's descriptor `fd` (QFile::handle()) on the disk.
bool aDisco(int fd) noexcept;

// The address of a function that the running program has loaded from one of its libraries, found by
// name; null when there is none (and always on Windows, where the app asks for none).
void* funcionCargada(const char* nombre) noexcept;

} // namespace sistema
