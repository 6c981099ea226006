#!/usr/bin/env bash
# Installs what is missing, builds and starts Tendalia. With --xvfb it runs inside a virtual display
# (useful on a machine without a screen).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${TENDALIA_BUILD_DIR:-$raiz/build}"

xvfb=0
if [ "${1:-}" = "--xvfb" ]; then
  xvfb=1
  shift
fi

"$raiz/scripts/instalar-dependencias.sh"
"$raiz/scripts/compilar.sh"

if [ "$xvfb" -eq 1 ]; then
  exec xvfb-run -a -s "-screen 0 1440x900x24" "$build/tendalia" "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No hay pantalla disponible (DISPLAY y WAYLAND_DISPLAY vacíos)." >&2
  echo "Para abrir Tendalia en una pantalla virtual: scripts/ejecutar.sh --xvfb" >&2
  exit 2
fi
exec "$build/tendalia" "$@"
