#!/usr/bin/env bash
# Installs what is missing, builds Quillmox (Release) and starts it. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh --check || scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)"

gui=build/src/gui/quillmox
cli=build/src/cli/quillmox-cli
if [ -x "$gui" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$gui" "$@"
fi
if [ -x "$gui" ]; then
  echo "No display found (DISPLAY is not set): the window cannot open here."
  echo "The command-line calculator is $cli (try: $cli --help). Starting it now."
fi
exec "$cli" "$@"
