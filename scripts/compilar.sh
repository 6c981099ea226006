#!/usr/bin/env bash
# Configures (once) and builds Tendalia into build/. Extra arguments go to CMake's configure step,
# for instance -DTENDALIA_SANITIZERS=ON -DCMAKE_BUILD_TYPE=Debug. TENDALIA_OBJETIVO names the one target
# to build (scripts/ejecutar.sh builds the app alone); without it everything is built, tests included.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${TENDALIA_BUILD_DIR:-$raiz/build}"

if [ ! -f "$build/build.ninja" ] || [ $# -gt 0 ]; then
  cmake -S "$raiz" -B "$build" -G Ninja "$@"
fi
objetivo=()
if [ -n "${TENDALIA_OBJETIVO:-}" ]; then
  objetivo=(--target "$TENDALIA_OBJETIVO")
fi
cmake --build "$build" --parallel "$(nproc)" "${objetivo[@]}"
