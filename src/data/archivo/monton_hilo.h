#pragma once

// Room in this thread's malloc heap, made once before a large load builds its records there.

#include <cstddef>

// How much of a thread's heap the records read from `bytes` of a workspace file take (a little more
// than measured: room that is never touched costs address space only).
std::size_t montonParaLeer(std::size_t bytes);

// Makes this thread's malloc heap about `bytes` long and gives the memory back at once, so that the
// records built after it grow the heap without a system call. Only for a thread other than the
// program's first (that one's heap grows by brk with a pad of its own), and only with glibc; a few
// hundred allocations of 120 KiB, none of whose pages stays in memory.
void ensancharMontonDelHilo(std::size_t bytes);
