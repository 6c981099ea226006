#include "base/sistema.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <random>
#include <utility>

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
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sistema {

namespace {

const char* const nadaEscrito = "el sistema no escribió nada";

using Nativo = std::filesystem::path::string_type;
using Letra = Nativo::value_type;

// "." + six letters or digits + ".tmp": what a temporary adds to the name of its file.
constexpr std::size_t kMarca = 6;
constexpr std::size_t kAnadido = 1 + kMarca + 4;

// The name of the file, cut where a character starts so that the temporary's name fits.
Nativo raizTemporal(const std::filesystem::path& de)
{
    Nativo r = de.filename().native();
    if (r.size() + kAnadido <= maxNombre)
        return r;
    std::size_t n = maxNombre - kAnadido;
#ifdef _WIN32
    // Never between the two halves of a pair.
    if (n > 0 && r[n] >= 0xDC00 && r[n] <= 0xDFFF)
        --n;
#else
    // Never inside a character's bytes.
    while (n > 0 && (static_cast<unsigned char>(r[n]) & 0xC0) == 0x80)
        --n;
#endif
    r.resize(n);
    return r;
}

bool esLetraDeMarca(Letra c)
{
    return (c >= Letra('a') && c <= Letra('z')) || (c >= Letra('A') && c <= Letra('Z'))
        || (c >= Letra('0') && c <= Letra('9'));
}

// A temporary's name for `destino`, a new one on each call.
std::filesystem::path nombreTemporal(const std::filesystem::path& destino)
{
    static const char letras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 azar{[] {
        std::random_device semilla;
        return (std::uint64_t(semilla()) << 32) ^ semilla();
    }()};
    std::uniform_int_distribution<std::size_t> cual(0, sizeof letras - 2);
    Nativo nombre = raizTemporal(destino);
    nombre += Letra('.');
    for (std::size_t i = 0; i < kMarca; ++i)
        nombre += Letra(letras[cual(azar)]);
    for (const char c : {'.', 't', 'm', 'p'})
        nombre += Letra(c);
    return destino.parent_path() / std::filesystem::path(nombre);
}

// A name already taken is tried again under another; so many taken in a row is no accident.
constexpr int kIntentos = 64;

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

std::optional<Fallo> escribirYReemplazar(const std::filesystem::path& destino, std::string_view datos)
{
    // CREATE_NEW fails on any name that is there, a link's included: the file made is always a new one.
    std::filesystem::path temporal;
    HANDLE h = INVALID_HANDLE_VALUE;
    DWORD codigo = ERROR_FILE_EXISTS;
    for (int i = 0; i < kIntentos && h == INVALID_HANDLE_VALUE && codigo == ERROR_FILE_EXISTS; ++i) {
        temporal = nombreTemporal(destino);
        h = CreateFileW(temporal.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            codigo = GetLastError();
    }
    if (h == INVALID_HANDLE_VALUE)
        return Fallo{Paso::abrir, motivoDe(codigo), temporal};
    // Whatever ends this write early (a failure, std::bad_alloc) takes its temporary with it.
    struct Borrar {
        const std::filesystem::path& ruta;
        HANDLE& h;
        bool soltar = false;
        ~Borrar()
        {
            if (h != INVALID_HANDLE_VALUE)
                CloseHandle(h);
            if (!soltar)
                DeleteFileW(ruta.c_str());
        }
    } borrar{temporal, h};
    const char* p = datos.data();
    std::size_t falta = datos.size();
    while (falta > 0) {
        const DWORD trozo = DWORD(std::min<std::size_t>(falta, std::size_t(1) << 30));
        DWORD escritos = 0;
        if (!WriteFile(h, p, trozo, &escritos, nullptr))
            return Fallo{Paso::escribir, motivoDe(GetLastError()), temporal};
        if (escritos == 0)
            return Fallo{Paso::escribir, nadaEscrito, temporal};
        p += escritos;
        falta -= escritos;
    }
    if (!FlushFileBuffers(h))
        return Fallo{Paso::aDisco, motivoDe(GetLastError()), temporal};
    const HANDLE cerrar = std::exchange(h, INVALID_HANDLE_VALUE);
    if (!CloseHandle(cerrar))
        return Fallo{Paso::escribir, motivoDe(GetLastError()), temporal};
    // Write-through: the call returns once the new entry is on the disk, as a folder's fsync does elsewhere.
    if (!MoveFileExW(temporal.c_str(), destino.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Fallo{Paso::reemplazar, motivoDe(GetLastError()), temporal};
    borrar.soltar = true;
    return std::nullopt;
}

bool aDisco(int fd) noexcept { return ::_commit(fd) == 0; }

void* funcionCargada(const char*) noexcept { return nullptr; }

#else

std::optional<Fallo> escribirYReemplazar(const std::filesystem::path& destino, std::string_view datos)
{
    // The permissions of the file this one replaces, when it is a file (a link is replaced by the file).
    struct stat antes {};
    const bool conPermisos = ::lstat(destino.c_str(), &antes) == 0 && S_ISREG(antes.st_mode);
    // O_EXCL fails on any name that is there, a dangling link's included; O_NOFOLLOW says so twice.
    std::filesystem::path temporal;
    int fd = -1;
    int codigo = EEXIST;
    for (int i = 0; i < kIntentos && fd < 0 && codigo == EEXIST; ++i) {
        temporal = nombreTemporal(destino);
        fd = ::open(temporal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EINTR)
            codigo = errno;
    }
    if (fd < 0)
        return Fallo{Paso::abrir, motivoDe(codigo), temporal};
    // Whatever ends this write early (a failure, std::bad_alloc) takes its temporary with it.
    struct Borrar {
        const std::filesystem::path& ruta;
        int& fd;
        bool soltar = false;
        ~Borrar()
        {
            if (fd >= 0)
                ::close(fd);
            if (!soltar)
                ::unlink(ruta.c_str());
        }
    } borrar{temporal, fd};
    // Not masked by the umask, as the new file's own were. Refused only by a file system that keeps no
    // permissions of its own (FAT, a Windows share), where there are none to lose.
    if (conPermisos) {
        const mode_t permisos = antes.st_mode & 0777;
        struct stat nuevo {};
        if (::fstat(fd, &nuevo) == 0 && (nuevo.st_mode & 0777) != permisos)
            (void)::fchmod(fd, permisos);
    }
    // A full disk or the file-size limit are reported in the system's words, not a library's.
    const char* p = datos.data();
    std::size_t falta = datos.size();
    while (falta > 0) {
        const ssize_t k = ::write(fd, p, falta);
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0)
            return Fallo{Paso::escribir, motivoDe(errno), temporal};
        if (k == 0)
            return Fallo{Paso::escribir, nadaEscrito, temporal};
        p += k;
        falta -= std::size_t(k);
    }
    if (::fsync(fd) != 0)
        return Fallo{Paso::aDisco, motivoDe(errno), temporal};
    if (::close(std::exchange(fd, -1)) != 0)
        return Fallo{Paso::escribir, motivoDe(errno), temporal};
    if (::rename(temporal.c_str(), destino.c_str()) != 0)
        return Fallo{Paso::reemplazar, motivoDe(errno), temporal};
    borrar.soltar = true;
    carpetaADisco(destino);
    return std::nullopt;
}

bool aDisco(int fd) noexcept { return ::fsync(fd) == 0; }

void* funcionCargada(const char* nombre) noexcept { return ::dlsym(RTLD_DEFAULT, nombre); }

#endif

bool esTemporalDe(const std::filesystem::path& nombre, const std::filesystem::path& de)
{
    const Nativo& n = nombre.native();
    const Nativo raiz = raizTemporal(de);
    if (n.size() != raiz.size() + kAnadido || n.compare(0, raiz.size(), raiz) != 0 || n[raiz.size()] != Letra('.'))
        return false;
    for (std::size_t i = raiz.size() + 1; i < raiz.size() + 1 + kMarca; ++i)
        if (!esLetraDeMarca(n[i]))
            return false;
    const std::size_t fin = raiz.size() + 1 + kMarca;
    return n[fin] == Letra('.') && n[fin + 1] == Letra('t') && n[fin + 2] == Letra('m') && n[fin + 3] == Letra('p');
}

} // namespace sistema
