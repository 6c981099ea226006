#!/usr/bin/env bash
# Installs what is missing, builds Tendalia with its tests and runs every test with CTest.
# Exits non-zero when any test fails.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${TENDALIA_BUILD_DIR:-$raiz/build}"

"$raiz/scripts/instalar-dependencias.sh"
"$raiz/scripts/compilar.sh"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
