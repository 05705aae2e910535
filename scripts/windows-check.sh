#!/usr/bin/env bash
# Cross-compiles the core, the Windows SystemServices, quillmox-cli and the core tests for 64-bit
# Windows with mingw-w64, then runs the tests and a few quillmox-cli calls under wine64.
#   scripts/windows-check.sh [BUILD-DIR] [--no-wine]      (default build-win)
# Installs g++-mingw-w64-x86-64-posix, wine64 and googletest when they are missing (as root, or
# through sudo). GoogleTest is built for Windows from Debian's sources in /usr/src/googletest.
# With --no-wine only the cross-compile runs (nothing runs under wine, and wine is not installed).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=""
use_wine=1
for arg in "$@"; do
  case $arg in
    --no-wine) use_wine=0 ;;
    *) build=$arg ;;
  esac
done
build=$(realpath -m "${build:-build-win}")
jobs=${QUILLMOX_JOBS:-2}

need=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
[ "$use_wine" -eq 0 ] || [ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null || need+=(wine64)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null || exit 1
fi
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
toolchain=$root/cmake/mingw-w64.cmake
deps=$build/deps

# GoogleTest for Windows, built once.
if [ ! -f "$deps/lib/libgtest.a" ]; then
  echo "== GoogleTest for Windows"
  cmake -S /usr/src/googletest -B "$build/googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" >/dev/null || exit 1
  cmake --build "$build/googletest" -j"$jobs" >/dev/null || exit 1
  cmake --install "$build/googletest" >/dev/null || exit 1
fi
# CLI11 is header-only: the host's headers serve (the cross compiler does not search /usr/include).
if [ ! -d "$deps/include/CLI" ] && [ -d /usr/include/CLI ]; then
  mkdir -p "$deps/include" && cp -r /usr/include/CLI "$deps/include/"
fi

echo "== Quillmox for Windows"
# Without precompiled headers: the forced compatibility header would come before them, and so
# this build also checks that every source includes what it uses.
cmake -S "$root" -B "$build/quillmox" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DQUILLMOX_GUI=OFF -DQUILLMOX_BENCH=OFF -DCMAKE_FIND_ROOT_PATH="$deps" -DCMAKE_PREFIX_PATH="$deps" \
  -DQUILLMOX_PCH=OFF \
  -DCMAKE_CXX_FLAGS="-isystem $deps/include -include $root/cmake/mingw-test-compat.h" >/dev/null || exit 1
cmake --build "$build/quillmox" -j"$jobs" --target quillmox-cli interpreter_tests functions_tests settings_tests ||
  exit 1
if [ "$use_wine" -eq 0 ]; then
  echo "Windows cross-compile: passed (nothing run: --no-wine)"
  exit 0
fi

export WINEPREFIX=${WINEPREFIX:-$build/wineprefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$wine" wineboot --init >/dev/null 2>&1

status=0
echo "== quillmox-cli.exe under wine64"
cli=$build/quillmox/src/cli/quillmox-cli.exe
check_cli() { # expected output, arguments...
  local want=$1
  shift
  local got
  got=$("$wine" "$cli" "$@" 2>&1 | tr -d '\r')
  if [ "$got" = "$want" ]; then echo "   passed: quillmox-cli $*"; else
    echo "   FAILED: quillmox-cli $*: got '$got', expected '$want'"
    status=1
  fi
}
check_cli 14 -e "2+3*4"
check_cli "$(printf 'FF\nFFFFFFFFFFFFFFFF')" -b 16 -e 255 -e "-1"
check_cli " 10" -p -e "s = 0" -e "FOR i = 1 TO 4" -e "s = s + i" -e "ENDFOR" -e "? s"

echo "== Core tests under wine64"
# Each test program runs once under wine (faster than one wine start per test through CTest).
total_passed=0
total_failed=0
for t in interpreter/interpreter_tests functions/functions_tests settings/settings_tests; do
  exe=$build/quillmox/tests/$t.exe
  log=$build/$(basename "$t").log
  (cd "$(dirname "$exe")" && "$wine" "$exe" --gtest_brief=1 >"$log" 2>&1)
  rc=$?
  ran=$(grep -oE '^\[==========\] [0-9]+ tests? from' "$log" | tail -1 | grep -oE '[0-9]+' | head -1)
  bad=$(grep -cE '^\[  FAILED  \] .*\(' "$log")
  skipped=$(grep -oE '^\[  SKIPPED \] [0-9]+ tests?[,.]' "$log" | tail -1 | grep -oE '[0-9]+')
  skipped=${skipped:-0}
  ran=${ran:-0}
  echo "   $(basename "$t"): $((ran - bad - skipped)) passed, $bad failed, $skipped skipped (exit $rc)"
  grep -E '^\[  (FAILED  |SKIPPED )\] .*\(' "$log" | sed 's/^/      /'
  total_passed=$((total_passed + ran - bad - skipped))
  total_failed=$((total_failed + bad))
  [ "$rc" -eq 0 ] && [ "$ran" -gt 0 ] || status=1
done
echo "Windows tests: $total_passed passed, $total_failed failed"
exit $status
