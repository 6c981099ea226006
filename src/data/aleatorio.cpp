#include "data/aleatorio.h"

namespace {

constexpr std::uint64_t kDos32 = std::uint64_t(1) << 32;

std::uint64_t mezcla64(std::uint64_t n)
{
    n = (~n) + (n << 21);
    n = n ^ (n >> 24);
    n = n * 265;
    n = n ^ (n >> 14);
    n = n * 21;
    n = n ^ (n >> 28);
    n = n + (n << 31);
    return n;
}

} // namespace

Aleatorio::Aleatorio(std::int64_t semilla)
{
    // A seed that fits in 64 bits is mixed once; a zero result would stall the generator.
    std::uint64_t estado = mezcla64(static_cast<std::uint64_t>(semilla));
    if (estado == 0)
        estado = 0x5A17;
    _bajo = static_cast<std::uint32_t>(estado);
    _alto = static_cast<std::uint32_t>(estado >> 32);
    for (int i = 0; i < 4; ++i)
        _siguienteEstado();
}

void Aleatorio::_siguienteEstado()
{
    constexpr std::uint64_t a = 0xffffda61;
    const std::uint64_t estado = a * _bajo + _alto; // below 2^64: both factors are below 2^32
    _bajo = static_cast<std::uint32_t>(estado);
    _alto = static_cast<std::uint32_t>(estado >> 32);
}

std::uint32_t Aleatorio::nextInt(std::uint64_t n)
{
    if (n == 0 || n > kDos32)
        return 0;
    if ((n & (~n + 1)) == n) {
        _siguienteEstado();
        return static_cast<std::uint32_t>(_bajo & (n - 1));
    }
    std::uint64_t r32 = 0;
    std::uint64_t resultado = 0;
    // Rejects the top partial block so every value is equally likely.
    do {
        _siguienteEstado();
        r32 = _bajo;
        resultado = r32 % n;
    } while (r32 - resultado + n > kDos32);
    return static_cast<std::uint32_t>(resultado);
}

double Aleatorio::nextDouble()
{
    const double alto = static_cast<double>(nextInt(std::uint64_t(1) << 26));
    const double bajo = static_cast<double>(nextInt(std::uint64_t(1) << 27));
    return (alto * 134217728.0 + bajo) / 9007199254740992.0;
}
