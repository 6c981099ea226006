#!/usr/bin/env bash
# Cold start to the first painted frame of the shell, with the demo workspace and with workspaces of 10 000
# and 100 000 orders, beside a bare Qt window of the same size, all on one Xvfb server; the median of N runs
# each, in ms, and the ratio to the bare window. Beside each grown workspace, the load of its file alone in
# a fresh process and a bare RapidJSON parse of the same file in another (the median of N each), and the
# start's ratio to the bare window plus each.
# TENDALIA_ARRANQUE_PEDIDOS="10000" measures fewer sizes.
# Usage: bench/arranque.sh [build-dir] [runs]   (the build needs -DTENDALIA_BENCH=ON)
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$raiz/build}"
vueltas="${2:-7}"
app="$build/tendalia"
apoyo="$build/tendalia_bench_arranque"
for f in "$app" "$apoyo"; do [ -x "$f" ] || { echo "falta $f (compila con -DTENDALIA_BENCH=ON)" >&2; exit 1; }; done
command -v Xvfb >/dev/null || { echo "falta Xvfb" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'kill "$xpid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
pantalla=":$((90 + RANDOM % 100))"
Xvfb "$pantalla" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
sleep 1
export DISPLAY="$pantalla" QT_QPA_PLATFORM=xcb TZ=America/Caracas

# An owner session on a local account, so that the first frame is the shell.
preparar() { # carpeta pedidos
  local datos="$1/datos/Tendalia/Tendalia"
  mkdir -p "$datos"
  if [ "$2" -gt 0 ]; then "$apoyo" espacio "$datos" "$2" >/dev/null; fi
  cat > "$datos/preferencias.ini" <<INI
[General]
tendalia.cuenta="{\"negocio\":\"Abasto Ana\",\"nombre\":\"Ana\",\"email\":\"ana@abasto.test\",\"telefono\":\"\",\"claveHash\":\"x\",\"registro\":\"2024-03-01T09:30:00.000\",\"logo\":\"\",\"rif\":\"\",\"direccion\":\"\"}"
tendalia.sesion=dueno
tendalia.bienvenida_vista=true
INI
}

medir() { # etiqueta carpeta orden...
  local etiqueta="$1" casa="$2"; shift 2
  local tiempos=()
  for _ in $(seq "$vueltas"); do
    local t0 t1
    # The clock stops when the first frame is announced, not when the process has gone: closing writes
    # the workspace and tears the window down, which is no part of the start.
    rm -f "$tmp/salida"
    mkfifo "$tmp/salida"
    t0=$(date +%s%N)
    HOME="$casa" XDG_DATA_HOME="$casa/datos" XDG_CONFIG_HOME="$casa/config" XDG_RUNTIME_DIR="$tmp" \
      TENDALIA_CERRAR_AL_PINTAR=1 "$@" 2>/dev/null > "$tmp/salida" &
    local pid=$!
    {
      grep -q -m1 primer-cuadro || { echo "$etiqueta: no llegó al primer cuadro" >&2; exit 1; }
      t1=$(date +%s%N)
      cat > /dev/null
    } < "$tmp/salida"
    wait "$pid" || true
    tiempos+=($(( (t1 - t0) / 1000000 )))
  done
  printf '%s\n' "${tiempos[@]}" | sort -n | sed -n "$(( (vueltas + 1) / 2 ))p" > "$tmp/t-$etiqueta"
  echo "$etiqueta: $(cat "$tmp/t-$etiqueta") ms (mediana de $vueltas)"
}

tamanos=(${TENDALIA_ARRANQUE_PEDIDOS:-10000 100000})
preparar "$tmp/demo" 0
for n in "${tamanos[@]}"; do preparar "$tmp/pedidos-$n" "$n"; done
medir vacia "$tmp/vacia" "$apoyo" vacia 1280 800
medir demo "$tmp/demo" "$app"
for n in "${tamanos[@]}"; do medir "pedidos-$n" "$tmp/pedidos-$n" "$app"; done
for n in "${tamanos[@]}"; do
  for _ in $(seq "$vueltas"); do "$apoyo" lectura "$tmp/pedidos-$n/datos/Tendalia/Tendalia"; done |
    sort -n | sed -n "$(( (vueltas + 1) / 2 ))p" > "$tmp/l-$n"
  echo "lectura-$n: $(cat "$tmp/l-$n") ms (mediana de $vueltas)"
  for _ in $(seq "$vueltas"); do "$apoyo" analisis "$tmp/pedidos-$n/datos/Tendalia/Tendalia"; done |
    sort -n | sed -n "$(( (vueltas + 1) / 2 ))p" > "$tmp/a-$n"
  echo "analisis-$n: $(cat "$tmp/a-$n") ms (mediana de $vueltas)"
done
base=$(cat "$tmp/t-vacia")
for e in demo "${tamanos[@]/#/pedidos-}"; do
  awk -v a="$(cat "$tmp/t-$e")" -v b="$base" -v e="$e" 'BEGIN { printf "%s / ventana vacía: %.2f×\n", e, a / b }'
done
for n in "${tamanos[@]}"; do
  awk -v a="$(cat "$tmp/t-pedidos-$n")" -v b="$base" -v l="$(cat "$tmp/l-$n")" -v n="$n" \
    'BEGIN { printf "pedidos-%s / (ventana vacía + lectura): %.2f×\n", n, a / (b + l) }'
done
for n in "${tamanos[@]}"; do
  awk -v a="$(cat "$tmp/t-pedidos-$n")" -v b="$base" -v l="$(cat "$tmp/a-$n")" -v n="$n" \
    'BEGIN { printf "pedidos-%s / (ventana vacía + análisis RapidJSON): %.2f×\n", n, a / (b + l) }'
done
