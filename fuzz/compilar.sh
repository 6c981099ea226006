#!/usr/bin/env bash
# Builds the four harnesses as fuzz/README.md says, without running them, so that the fuzz build
# keeps compiling: clang 14 reads templates and instruments coroutines otherwise than GCC does. CTest
# calls it (test fuzz_compila) when clang is installed. The folder is build-fuzz beside the sources
# unless another is given; ccache, when present, serves the compiles again.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$raiz/build-fuzz}"

CC=clang-14 CXX=clang++-14 cmake -S "$raiz" -B "$build" -G Ninja -DTENDALIA_FUZZ=ON -DTENDALIA_TESTS=OFF >/dev/null
# Two compiles at a time, the two processors CTest sets aside for it (TENDALIA_FUZZ_TRABAJOS changes it).
cmake --build "$build" --parallel "${TENDALIA_FUZZ_TRABAJOS:-2}" --target fuzz_espacio fuzz_registros fuzz_fecha fuzz_monto
