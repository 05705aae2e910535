#!/usr/bin/env bash
# Builds quillmox (Release, without tests and benchmarks) and its Debian package with cpack.
#   scripts/build-deb.sh [BUILD-DIR]     (default build-pkg)
# Installs the build's Debian packages first when they are missing. Prints the package's path.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-pkg}

scripts/install-deps.sh --check >/dev/null || scripts/install-deps.sh >&2 || exit 1
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMOX_BENCH=OFF -DQUILLMOX_TESTS=OFF >/dev/null || exit 1
cmake --build "$build" -j"${QUILLMOX_JOBS:-2}" >/dev/null || exit 1
rm -f "$build"/quillmox_*.deb
(cd "$build" && cpack -G DEB >/dev/null) || { echo "cpack failed" >&2; exit 1; }
ls "$build"/quillmox_*.deb
