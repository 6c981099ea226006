#include "base/sistema.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <io.h>
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace sistema {

namespace {

const char* const nadaEscrito = "el sistema no escribió nada";

#ifdef _WIN32

std::string utf8(const wchar_t* texto, int largo)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, texto, largo, nullptr, 0, nullptr, nullptr);
    std::string r(std::size_t(std::max(n, 0)), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, texto, largo, r.data(), n, nullptr, nullptr);
    return r;
}

// The system's sentence for the error, in the user's language, without its line break.
std::string motivoDe(DWORD codigo)
{
    wchar_t* texto = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                       | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, codigo, 0, reinterpret_cast<LPWSTR>(&texto), 0, nullptr);
    std::string r;
    if (n > 0 && texto)
        r = utf8(texto, int(n));
    if (texto)
        LocalFree(texto);
    while (!r.empty() && (r.back() == '\n' || r.back() == '\r' || r.back() == ' '))
        r.pop_back();
    if (r.empty())
        r = "error " + std::to_string(codigo);
    return r;
}

#else

std::string motivoDe(int codigo) { return std::strerror(codigo); }

// The rename itself is only durable once the folder's entry is on disk too.
void carpetaADisco(const std::filesystem::path& archivo)
{
    std::filesystem::path carpeta = archivo.parent_path();
    if (carpeta.empty())
        carpeta = ".";
    const int fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

#endif

} // namespace

#ifdef _WIN32

std::optional<Fallo> escribirYReemplazar(const std::filesystem::path& temporal, const std::filesystem::path& destino,
                                         std::string_view datos)
{
    HANDLE h = CreateFileW(temporal.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Fallo{Paso::abrir, motivoDe(GetLastError())};
    auto fallar = [&](Paso paso, std::string motivo) {
        CloseHandle(h);
        DeleteFileW(temporal.c_str());
        return Fallo{paso, std::move(motivo)};
    };
    const char* p = datos.data();
    std::size_t falta = datos.size();
    while (falta > 0) {
        const DWORD trozo = DWORD(std::min<std::size_t>(falta, std::size_t(1) << 30));
        DWORD escritos = 0;
        if (!WriteFile(h, p, trozo, &escritos, nullptr))
            return fallar(Paso::escribir, motivoDe(GetLastError()));
        if (escritos == 0)
            return fallar(Paso::escribir, nadaEscrito);
        p += escritos;
        falta -= escritos;
    }
    if (!FlushFileBuffers(h))
        return fallar(Paso::aDisco, motivoDe(GetLastError()));
    if (!CloseHandle(h)) {
        const DWORD codigo = GetLastError();
        DeleteFileW(temporal.c_str());
        return Fallo{Paso::escribir, motivoDe(codigo)};
    }
    // Write-through: the call returns once the new entry is on the disk, as a folder's fsync does elsewhere.
    if (!MoveFileExW(temporal.c_str(), destino.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD codigo = GetLastError();
        DeleteFileW(temporal.c_str());
        return Fallo{Paso::reemplazar, motivoDe(codigo)};
    }
    return std::nullopt;
}

bool aDisco(int fd) noexcept { return ::_commit(fd) == 0; }

void* funcionCargada(const char*) noexcept { return nullptr; }

#else

std::optional<Fallo> escribirYReemplazar(const std::filesystem::path& temporal, const std::filesystem::path& destino,
                                         std::string_view datos)
{
    const int fd = ::open(temporal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return Fallo{Paso::abrir, motivoDe(errno)};
    auto fallar = [&](Paso paso, std::string motivo) {
        ::close(fd);
        ::unlink(temporal.c_str());
        return Fallo{paso, std::move(motivo)};
    };
    // A full disk or the file-size limit are reported in the system's words, not a library's.
    const char* p = datos.data();
    std::size_t falta = datos.size();
    while (falta > 0) {
        const ssize_t k = ::write(fd, p, falta);
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0)
            return fallar(Paso::escribir, motivoDe(errno));
        if (k == 0)
            return fallar(Paso::escribir, nadaEscrito);
        p += k;
        falta -= std::size_t(k);
    }
    if (::fsync(fd) != 0)
        return fallar(Paso::aDisco, motivoDe(errno));
    if (::close(fd) != 0) {
        const int codigo = errno;
        ::unlink(temporal.c_str());
        return Fallo{Paso::escribir, motivoDe(codigo)};
    }
    if (::rename(temporal.c_str(), destino.c_str()) != 0) {
        const int codigo = errno;
        ::unlink(temporal.c_str());
        return Fallo{Paso::reemplazar, motivoDe(codigo)};
    }
    carpetaADisco(destino);
    return std::nullopt;
}

bool aDisco(int fd) noexcept { return ::fsync(fd) == 0; }

void* funcionCargada(const char* nombre) noexcept { return ::dlsym(RTLD_DEFAULT, nombre); }

#endif

} // namespace sistema
