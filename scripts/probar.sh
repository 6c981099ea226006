#!/usr/bin/env bash
# Installs what is missing, builds Tendalia with its tests under AddressSanitizer (with its leak checker)
# and UBSan, and runs every test with CTest; a leak or undefined behaviour fails a test like a failed
# check. The sanitized build has its own folder (build-pruebas/) and is optimised lightly (-O1), which
# keeps both the build and the run quick; the app's own build (build/, scripts/ejecutar.sh) stays fully
# optimised and unsanitized. Exits non-zero when any test fails.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${TENDALIA_BUILD_DIR:-$raiz/build-pruebas}"

"$raiz/scripts/instalar-dependencias.sh"
TENDALIA_BUILD_DIR="$build" "$raiz/scripts/compilar.sh" -DTENDALIA_TESTS=ON -DTENDALIA_SANITIZERS=ON \
  -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
