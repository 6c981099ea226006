#!/usr/bin/env bash
# Configures (once) and builds Tendalia into build/. Extra arguments go to CMake's configure step,
# for instance -DTENDALIA_SANITIZERS=ON -DCMAKE_BUILD_TYPE=Debug.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${TENDALIA_BUILD_DIR:-$raiz/build}"

if [ ! -f "$build/build.ninja" ] || [ $# -gt 0 ]; then
  cmake -S "$raiz" -B "$build" -G Ninja "$@"
fi
cmake --build "$build" --parallel "$(nproc)"
