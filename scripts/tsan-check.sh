#!/usr/bin/env bash
# Builds the core and the window's thread-using tests with ThreadSanitizer and runs them: the
# interpreter and graphing tests (live runs with their deadline watches, streaming, stopping, graph
# sampling) and the window tests of the live results, the evaluation runner (the main window's
# runs), the graph window's sampling thread and the window's system services.
#   scripts/tsan-check.sh [BUILD-DIR] [--core]      (default build-tsan)
# --core runs the core tests only. Any report fails the check. Qt is not built with
# ThreadSanitizer: what it synchronises inside its own code is invisible to it, so the window's
# workers hand their results over through atomics of their own (gui/app/worker_hand_over.h), and
# scripts/tsan.supp holds only reports that lie wholly inside Qt and the libraries below it.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=""
gui=1
for arg in "$@"; do
  case $arg in
    --core) gui=0 ;;
    --gui) gui=1 ;;
    *) build=$arg ;;
  esac
done
build=$(realpath -m "${build:-build-tsan}")
jobs=${QUILLMOX_JOBS:-2}

core_tests=(interpreter_tests graphing_tests)
gui_tests=()
[ "$gui" -eq 0 ] || gui_tests=(live_results_test main_window_test graph_window_test gui_system_services_test)
# QUILLMOX_TSAN_FILTER narrows the core tests (a GoogleTest filter).
core_filter=${QUILLMOX_TSAN_FILTER:-*}

gui_option=-DQUILLMOX_GUI=OFF
[ "$gui" -eq 0 ] || gui_option=-DQUILLMOX_GUI=ON
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMOX_TSAN=ON -DQUILLMOX_BENCH=OFF \
  "$gui_option" >/dev/null || exit 1
cmake --build "$build" -j"$jobs" --target "${core_tests[@]}" "${gui_tests[@]}" >"$build/build.log" 2>&1 || {
  tail -40 "$build/build.log"
  exit 1
}

export TSAN_OPTIONS="halt_on_error=0 exitcode=66 second_deadlock_stack=1 suppressions=$root/scripts/tsan.supp ${TSAN_OPTIONS:-}"
status=0
run() { # label log command...
  local label=$1 log=$2
  shift 2
  "$@" >"$log" 2>&1
  local rc=$?
  local reports
  reports=$(grep -c '^WARNING: ThreadSanitizer' "$log")
  if [ "$rc" -ne 0 ] && [ "$reports" -eq 0 ] && [ -n "${retry_slow:-}" ]; then
    # A window test that failed without a report ran out of time under the sanitizer on a busy
    # machine (its live runs have a budget): once more, and the second run decides.
    echo "   again: $label (exit $rc without a report)"
    "$@" >"$log" 2>&1
    rc=$?
    reports=$(grep -c '^WARNING: ThreadSanitizer' "$log")
  fi
  if [ "$rc" -eq 0 ] && [ "$reports" -eq 0 ]; then
    echo "   passed: $label"
  else
    echo "   FAILED: $label (exit $rc, $reports reports; log $log)"
    grep -A12 '^WARNING: ThreadSanitizer' "$log" | head -60
    status=1
  fi
}
for t in "${core_tests[@]}"; do
  exe=$(find "$build/tests" -name "$t" -type f -perm -u+x | head -1)
  run "$t under ThreadSanitizer" "$build/$t.log" "$exe" --gtest_brief=1 --gtest_filter="$core_filter"
done
for t in ${gui_tests[@]+"${gui_tests[@]}"}; do
  exe=$(find "$build/tests" -name "$t" -type f -perm -u+x | head -1)
  home=$(mktemp -d)
  retry_slow=1 run "$t under ThreadSanitizer" "$build/$t.log" env QT_QPA_PLATFORM=offscreen QUILLMOX_HOME="$home" \
    XDG_CONFIG_HOME="$home/config" LC_ALL=C.UTF-8 "$exe"
  rm -rf "$home"
done
exit $status
