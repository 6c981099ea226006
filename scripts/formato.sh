#!/usr/bin/env bash
# Lays out the C++ sources (src/, tests/, bench/, fuzz/, tendalia_windows/) as .clang-format says.
#
#   scripts/formato.sh             rewrites every file that is not laid out so
#   scripts/formato.sh --revisar   changes nothing; lists each such file and fails when there is one
#
# clang-format 14 is pinned: another version lays the same code out a little differently.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
cd "$raiz"

revisar=0
case "${1:-}" in
  "") ;;
  --revisar) revisar=1 ;;
  *) echo "formato: opción desconocida: $1" >&2; exit 2 ;;
esac

formateador="$(command -v clang-format-14 || true)"
if [ -z "$formateador" ]; then
  echo "formato: falta clang-format-14: ejecuta scripts/instalar-dependencias.sh" >&2
  exit 1
fi

mapfile -d '' archivos < <(find src tests bench fuzz tendalia_windows -type f \( -name '*.cpp' -o -name '*.h' \) \
  -print0 | sort -z)

if [ "$revisar" -eq 0 ]; then
  printf '%s\0' "${archivos[@]}" | xargs -0 -n 50 "$formateador" -i --style=file
  exit 0
fi

# One clang-format for many files: it names the first place of each file that is not laid out so.
estado=0
informe="$(printf '%s\0' "${archivos[@]}" | xargs -0 -n 100 "$formateador" --dry-run -Werror --ferror-limit=1 \
  --style=file 2>&1 >/dev/null)" || estado=$?
if [ "$estado" -ne 0 ]; then
  malos="$(printf '%s\n' "$informe" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)"
  if [ -z "$malos" ]; then
    printf '%s\n' "$informe" >&2
    echo "formato: clang-format falló" >&2
  else
    printf '%s\n' "$malos" >&2
    echo "formato: $(printf '%s\n' "$malos" | wc -l) de ${#archivos[@]} archivos no siguen .clang-format;" \
      "scripts/formato.sh los ordena" >&2
  fi
  exit 1
fi
echo "formato: los ${#archivos[@]} archivos siguen .clang-format."
