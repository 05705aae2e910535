#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them for as long as asked.
#   scripts/fuzz.sh TARGET SECONDS [--out DIR] [--build DIR] [-- LIBFUZZER-OPTIONS...]
#   scripts/fuzz.sh all HOURS [--out DIR] [--build DIR] [--jobs N] [-- LIBFUZZER-OPTIONS...]
# TARGET is fuzz_evaluate, fuzz_differential, fuzz_config_reader or fuzz_proc_loader. The seed
# corpus is fuzz/corpus/TARGET; new inputs go to DIR/corpus (default fuzz/findings/TARGET),
# crashes, hangs, leaks and sanitizer reports to DIR as crash-*, timeout-*, leak-*, oom-*. The
# exit status is libFuzzer's: 0 when nothing was found. A finding is replayed with
#   build-fuzz/fuzz/TARGET fuzz/findings/TARGET/crash-...
# "all" runs every target for HOURS hours (a fraction is fine; "60s" means 60 seconds), N at a
# time (default: all at once, under nice -n QUILLMOX_FUZZ_NICE, default 19), each into DIR/TARGET
# (default fuzz/findings/TARGET), then prints per target the executions, the coverage (edges and
# features), the corpus size and the findings; it fails when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
targets=(fuzz_evaluate fuzz_differential fuzz_config_reader fuzz_proc_loader)

if [ $# -lt 2 ]; then
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
out=""
build="$root/build-fuzz"
jobs=${#targets[@]}
extra=()
while [ $# -gt 0 ]; do
  case $1 in
    --out) out=$(realpath -m "$2"); shift 2 ;;
    --build) build=$(realpath -m "$2"); shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
if [ "$target" != all ] && [[ ! " ${targets[*]} " =~ " $target " ]]; then
  echo "unknown target: $target" >&2
  exit 2
fi
command -v clang++ >/dev/null || { echo "clang++ is needed for fuzzing" >&2; exit 2; }

build_targets() { # log targets...
  local log=$1
  shift
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQUILLMOX_FUZZ=ON -DQUILLMOX_GUI=OFF -DQUILLMOX_TESTS=OFF -DQUILLMOX_BENCH=OFF >/dev/null
  fi
  if ! cmake --build "$build" -j2 --target "$@" >"$log" 2>&1; then
    tail -40 "$log" >&2
    exit 2
  fi
}

# The summary line of one target's log: executions, coverage, corpus, findings.
summary() { # target dir log status
  local execs cov ft corp found
  execs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$3" | tail -1 | grep -oE '[0-9]+$' || true)
  # -fork prints no final statistics: the last progress line counts the executions.
  [ -n "$execs" ] || execs=$(grep -oE '^#[0-9]+' "$3" | tail -1 | tr -d '#' || true)
  cov=$(grep -oE ' cov: [0-9]+' "$3" | tail -1 | grep -oE '[0-9]+' || true)
  ft=$(grep -oE ' ft: [0-9]+' "$3" | tail -1 | grep -oE '[0-9]+' || true)
  corp=$(grep -oE ' corp: [0-9]+' "$3" | tail -1 | grep -oE '[0-9]+' || true)
  found=$(find "$2" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'leak-*' -o -name 'oom-*' \
    -o -name 'slow-unit-*' \) | wc -l)
  printf '%-20s %12s executions  cov %6s  ft %7s  corpus %6s  findings %3s  %s\n' "$1" "${execs:-?}" \
    "${cov:-?}" "${ft:-?}" "${corp:-?}" "$found" "$([ "$4" -eq 0 ] && echo clean || echo "FAILED ($4)")"
}

if [ "$target" = all ]; then
  base=${out:-$root/fuzz/findings}
  mkdir -p "$base"
  case $seconds in
    *s) total=${seconds%s} ;;
    *) total=$(awk -v h="$seconds" 'BEGIN { s = int(h * 3600); if (s < 1) s = 1; print s }') ;;
  esac
  echo "== Building ${targets[*]}"
  build_targets "$base/build.log" "${targets[@]}"
  echo "== Running each target for $total s, $jobs at a time; logs in $base/TARGET.log"
  declare -A status
  running=()
  for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    (
      set +e
      QUILLMOX_FUZZ_BUILT=1 nice -n "${QUILLMOX_FUZZ_NICE:-19}" "$0" "$t" "$total" --out "$base/$t" --build "$build" -- "${extra[@]}" \
        >"$base/$t.log" 2>&1
      echo $? >"$base/$t.status"
    ) &
    running+=($!)
  done
  wait "${running[@]}" || true
  echo "== Summary"
  failed=0
  for t in "${targets[@]}"; do
    status[$t]=$(cat "$base/$t.status" 2>/dev/null || echo 2)
    summary "$t" "$base/$t" "$base/$t.log" "${status[$t]}"
    [ "${status[$t]}" -eq 0 ] || failed=1
  done
  exit $failed
fi

out=${out:-$root/fuzz/findings/$target}
mkdir -p "$out/corpus"
[ -n "${QUILLMOX_FUZZ_BUILT:-}" ] || build_targets "$out/build.log" "$target"
# Run a private copy, so a rebuild during a long run does not replace the running program.
cp "$build/fuzz/$target" "$out/$target.bin"
dict=()
[ -f "$root/fuzz/$target.dict" ] && dict=(-dict="$root/fuzz/$target.dict")
exec "$out/$target.bin" "$out/corpus" "$root/fuzz/corpus/$target" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -artifact_prefix="$out/" -print_final_stats=1 "${dict[@]}" "${extra[@]}"
