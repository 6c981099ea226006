#pragma once

// Files on the real file system for the tests of the app's writes: a limit that makes this process's
// writes fail with the system's own reason, whoever runs the tests (root included, whom no permission
// stops), and the temporary files a write may have left in a folder.

#include <QDir>
#include <QStringList>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

namespace prueba {

// While it lives, the process's limit `recurso` is `valor`: with RLIMIT_FSIZE no file grows past that
// many bytes (a write past it fails with EFBIG, SIGXFSZ being ignored meanwhile), with RLIMIT_NOFILE no
// more files open than are open now (EMFILE). Every thread of the process, a saving worker's included.
class LimiteDelProceso {
public:
    LimiteDelProceso(int recurso, rlim_t valor) : _recurso(recurso)
    {
        struct sigaction ignorar {};
        ignorar.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignorar, &_senal);
        getrlimit(_recurso, &_antes);
        rlimit nuevo = _antes;
        nuevo.rlim_cur = valor;
        setrlimit(_recurso, &nuevo);
    }
    ~LimiteDelProceso() { soltar(); }
    LimiteDelProceso(const LimiteDelProceso&) = delete;
    LimiteDelProceso& operator=(const LimiteDelProceso&) = delete;

    // No file can be opened from now on.
    static LimiteDelProceso sinArchivosNuevos()
    {
        const int libre = dup(0);
        close(libre);
        return LimiteDelProceso(RLIMIT_NOFILE, rlim_t(libre));
    }

    void soltar()
    {
        if (_suelto)
            return;
        _suelto = true;
        setrlimit(_recurso, &_antes);
        sigaction(SIGXFSZ, &_senal, nullptr);
    }

private:
    int _recurso;
    rlimit _antes{};
    struct sigaction _senal {};
    bool _suelto = false;
};

// The temporary files in `carpeta` (hidden ones too): what a write leaves there when it fails to
// clean up.
inline QStringList temporales(const QString& carpeta)
{
    return QDir(carpeta).entryList({QStringLiteral("*.tmp")},
                                   QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace prueba
