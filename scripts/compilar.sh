#!/usr/bin/env bash
# Configures (once) and builds Tendalia into build/. Extra arguments go to CMake's configure step,
# for instance -DTENDALIA_BACKEND_URL=…; a folder's first configure leaves the tests out (they need
# what only the full scripts/instalar-dependencias.sh brings) unless -DTENDALIA_TESTS=ON says otherwise.
# TENDALIA_OBJETIVO names the one target to build (scripts/ejecutar.sh builds the app alone); without
# it everything the folder was configured with is built.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${TENDALIA_BUILD_DIR:-$raiz/build}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$raiz" -B "$build" -G Ninja -DTENDALIA_TESTS=OFF "$@"
elif [ $# -gt 0 ]; then
  cmake -S "$raiz" -B "$build" -G Ninja "$@"
fi
objetivo=()
if [ -n "${TENDALIA_OBJETIVO:-}" ]; then
  objetivo=(--target "$TENDALIA_OBJETIVO")
fi
cmake --build "$build" --parallel "$(nproc)" "${objetivo[@]}"
