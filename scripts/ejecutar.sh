#!/usr/bin/env bash
# Installs what the app needs and is missing, builds the app (only the app: the tests and the local
# backend are installed and built by scripts/probar.sh) and starts it. With --xvfb it runs inside a
# virtual display (useful on a machine without a screen) and says which display that is.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${TENDALIA_BUILD_DIR:-$raiz/build}"

xvfb=0
if [ "${1:-}" = "--xvfb" ]; then
  xvfb=1
  shift
fi

"$raiz/scripts/instalar-dependencias.sh" --app
TENDALIA_OBJETIVO=tendalia "$raiz/scripts/compilar.sh"

if [ "$xvfb" -eq 1 ]; then
  # The display's key is kept in the build folder, so that other programs (x11vnc, a screenshot) may
  # reach the display while the app runs.
  export TENDALIA_XAUTH="$build/xvfb.auth"
  exec xvfb-run -a -f "$TENDALIA_XAUTH" -s "-screen 0 1440x900x24" sh -c \
    'echo "Tendalia se abre en la pantalla virtual $DISPLAY. Para verla: x11vnc -display $DISPLAY -auth $TENDALIA_XAUTH -localhost -nopw" >&2; exec "$0" "$@"' \
    "$build/tendalia" "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No hay pantalla disponible (DISPLAY y WAYLAND_DISPLAY vacíos)." >&2
  echo "Para abrir Tendalia en una pantalla virtual: scripts/ejecutar.sh --xvfb" >&2
  exit 2
fi
exec "$build/tendalia" "$@"
