#pragma once

#include <cstdint>

// The demo workspace must come out the same on every machine and with every compiler, and the standard
// library's distributions differ between implementations. This is the generator of the Dart VM's
// `math.Random(seed)` (multiply-with-carry, base 2^32, A = 0xffffda61; the seed goes through Thomas Wang's
// 64-bit mix and the state is cranked four times), written out so every draw is fixed by the seed alone.
class Aleatorio {
public:
    explicit Aleatorio(std::int64_t semilla);

    // A whole number from 0 to n - 1; n must be from 1 to 2^32 (anything else gives 0 and draws nothing).
    std::uint32_t nextInt(std::uint64_t n);
    // A real number from 0 (included) to 1 (excluded), 53 random bits.
    double nextDouble();
    bool nextBool() { return nextInt(2) == 0; }

private:
    void _siguienteEstado();

    std::uint32_t _bajo = 0;
    std::uint32_t _alto = 0;
};
