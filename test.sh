#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test, then runs the core tests a
# second time under AddressSanitizer and UndefinedBehaviorSanitizer. Meanwhile, in the
# background: the fuzz targets, the Windows cross-compile (and its tests under wine when wine is
# installed) and the ThreadSanitizer check of the thread-using tests.
set -uo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh --check || scripts/install-deps.sh || exit 1
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build build -j"$jobs" || exit 1

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLMOX_GUI=OFF -DQUILLMOX_BENCH=OFF \
  -DQUILLMOX_SANITIZE=ON >/dev/null || exit 1
cmake --build build-asan -j"$jobs" || exit 1

# The background checks, each with its log and exit status in build-side/.
side=build-side
rm -rf "$side" && mkdir -p "$side"
start_side() { # name command...
  local name=$1
  shift
  ( "$@" >"$side/$name.log" 2>&1; echo $? >"$side/$name.status" ) &
}
if command -v clang++ >/dev/null 2>&1; then
  # The seed corpora, which hold the inputs of earlier findings, are replayed first; longer runs:
  # scripts/fuzz.sh all HOURS.
  QUILLMOX_FUZZ_NICE=5 start_side fuzz scripts/fuzz.sh all "${QUILLMOX_FUZZ_SECONDS:-60}s" --build build-fuzz \
    --out build-fuzz/findings
fi
if command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
  wine_flag=--no-wine
  { [ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null; } && wine_flag=""
  start_side windows nice -n 5 scripts/windows-check.sh build-win $wine_flag
fi
start_side tsan nice -n 5 scripts/tsan-check.sh build-tsan

passed=0
failed=0
status=0
run_ctest() { # folder [--by-program]
  local log
  log=$(mktemp)
  if [ "${2:-}" = --by-program ]; then
    # One process per test program (in shards) rather than per case: see the script.
    QT_QPA_PLATFORM=offscreen scripts/ctest-by-program.py "$1" --jobs "$jobs" --timeout 600 2>&1 | tee "$log"
  else
    (cd "$1" && QT_QPA_PLATFORM=offscreen ctest --no-tests=error --output-on-failure -j"$jobs" --timeout 600) 2>&1 |
      tee "$log"
  fi
  local rc=${PIPESTATUS[0]}
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  if [ -n "$line" ]; then
    local f t
    f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
    t=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
    passed=$((passed + t - f))
    failed=$((failed + f))
  fi
  [ "$rc" -eq 0 ] || status=1
  rm -f "$log"
}

echo "== Tests (release build)"
run_ctest build
echo "== Core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build-asan --by-program

# One more test per check below: passed or failed as a whole.
count_check() { # label status
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
    echo "   passed: $1"
  else
    failed=$((failed + 1))
    status=1
    echo "   FAILED: $1"
  fi
}

# Installing into a temporary prefix: the programs, the desktop files and the manual page are
# where the desktop expects them, and the installed calculator runs.
echo "== Install check"
scripts/install-check.sh build build/install-check
count_check "install into a temporary prefix" $?

echo "== Background checks (logs in $side/)"
wait
side_check() { # name label
  [ -f "$side/$1.status" ] || return 0
  local rc
  rc=$(cat "$side/$1.status")
  [ "$rc" -eq 0 ] || tail -40 "$side/$1.log"
  count_check "$2" "$rc"
}
if [ -f "$side/fuzz.status" ]; then
  # One check per target: its summary line says executions, coverage and findings.
  grep -E '^fuzz_[a-z_]+ ' "$side/fuzz.log" | while read -r line; do echo "   $line"; done
  for target in fuzz_evaluate fuzz_differential fuzz_config_reader fuzz_proc_loader; do
    rc=$(cat "build-fuzz/findings/$target.status" 2>/dev/null || echo 2)
    [ "$rc" -eq 0 ] || tail -30 "build-fuzz/findings/$target.log" 2>/dev/null || tail -30 "$side/fuzz.log"
    count_check "$target, ${QUILLMOX_FUZZ_SECONDS:-60} s" "$rc"
  done
else
  echo "   fuzz targets skipped: clang++ is not installed"
fi
grep -E '^(Windows|   (passed|FAILED))' "$side/windows.log" 2>/dev/null | sed 's/^/   /'
side_check windows "Windows cross-compile${wine_flag:+ (no wine installed: nothing run)}"
grep -E '^   (passed|FAILED)' "$side/tsan.log" | sed 's/^/   /'
side_check tsan "ThreadSanitizer check"

echo
echo "$passed passed, $failed failed"
exit $status
