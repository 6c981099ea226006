#include "data/archivo/monton_hilo.h"

#include <algorithm>
#include <array>
#include <cstdlib>

// glibc gives every thread but the first a heap of its own, 64 MiB of address space reserved without
// access, and makes it accessible as the heap grows by exactly what each allocation needs: one
// mprotect per page. Each of those takes the process's address-space lock for writing, and a load of
// 100 000 orders made some 14 500 of them, while the main thread, loading Qt's plugins and the theme,
// waited on that lock for its own mappings and page faults.
//
// When the heap shrinks again (the free of a large block at its top) glibc only tells the kernel that
// the pages are no longer needed (madvise) and keeps them accessible: growing again inside them makes
// no system call. So a heap once made long stays long. Where the system counts every accessible page
// against a hard limit (vm.overcommit_memory 2), glibc makes the freed pages inaccessible again instead:
// there this costs the few hundred allocations and gains nothing.

std::size_t montonParaLeer(std::size_t bytes)
{
    // At 100 000 orders a thread's records took 1.25 to 1.45 times the text it read.
    return bytes / 2 * 3;
}

void ensancharMontonDelHilo(std::size_t bytes)
{
#if defined(__GLIBC__)
    // Below 128 KiB, the least threshold above which glibc maps a block on its own instead of taking
    // it from the heap.
    constexpr std::size_t trozo = 120 * 1024;
    // Well inside one heap: a block that does not fit starts another heap, which the frees below
    // would give back whole.
    constexpr std::size_t tope = 56 * 1024 * 1024;
    // Below this, the growth is a few hundred pages at most.
    constexpr std::size_t minimo = 1024 * 1024;
    if (bytes < minimo)
        return;
    // Volatile, so that the compiler keeps allocations that nothing reads.
    std::array<void* volatile, tope / trozo> trozos;
    const std::size_t n = std::min(bytes, tope) / trozo;
    std::size_t tomados = 0;
    for (; tomados < n; ++tomados) {
        void* const trozoTomado = std::malloc(trozo);
        if (!trozoTomado)
            break;
        trozos[tomados] = trozoTomado;
    }
    // In the order they were taken: each block merges with the free one before it and the last with
    // the heap's free top, so the heap is trimmed once, not once a block.
    for (std::size_t i = 0; i < tomados; ++i)
        std::free(trozos[i]);
#else
    (void)bytes;
#endif
}
