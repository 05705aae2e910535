#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test, then runs the core tests a
# second time under AddressSanitizer and UndefinedBehaviorSanitizer.
set -uo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh --check || scripts/install-deps.sh || exit 1
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build build -j"$jobs" || exit 1

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLMOX_GUI=OFF -DQUILLMOX_BENCH=OFF \
  -DQUILLMOX_SANITIZE=ON >/dev/null || exit 1
cmake --build build-asan -j"$jobs" || exit 1

passed=0
failed=0
status=0
run_ctest() { # folder label
  local log
  log=$(mktemp)
  (cd "$1" && QT_QPA_PLATFORM=offscreen ctest --no-tests=error --output-on-failure -j"$jobs" --timeout 600) 2>&1 | tee "$log"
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
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build-asan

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

# The fuzz targets, a short fixed time each (the seed corpora, which hold the inputs of earlier
# findings, are replayed first). Longer runs: scripts/fuzz.sh TARGET SECONDS.
if command -v clang++ >/dev/null 2>&1; then
  echo "== Fuzz targets, ${QUILLMOX_FUZZ_SECONDS:-20} s each"
  for target in fuzz_evaluate fuzz_config_reader fuzz_proc_loader; do
    log=build-fuzz/$target.log
    mkdir -p build-fuzz
    scripts/fuzz.sh "$target" "${QUILLMOX_FUZZ_SECONDS:-20}" --build build-fuzz --out "build-fuzz/findings/$target" \
      >"$log" 2>&1
    rc=$?
    grep -E '^(Done|stat::number_of_executed_units)' "$log" | tr '\n' ' '
    echo
    [ "$rc" -eq 0 ] || tail -40 "$log"
    count_check "$target" "$rc"
  done
else
  echo "== Fuzz targets skipped: clang++ is not installed"
fi

echo
echo "$passed passed, $failed failed"
exit $status
