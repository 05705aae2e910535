#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them for as long as asked.
#   scripts/fuzz.sh TARGET SECONDS [--out DIR] [--build DIR] [-- LIBFUZZER-OPTIONS...]
# TARGET is fuzz_evaluate, fuzz_config_reader or fuzz_proc_loader. The seed corpus is
# fuzz/corpus/TARGET; new inputs go to DIR/corpus (default fuzz/findings/TARGET), crashes, hangs,
# leaks and sanitizer reports to DIR as crash-*, timeout-*, leak-*, oom-*. The exit status is
# libFuzzer's: 0 when nothing was found. A finding is replayed with
#   build-fuzz/fuzz/TARGET fuzz/findings/TARGET/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ $# -lt 2 ]; then
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
out="$root/fuzz/findings/$target"
build="$root/build-fuzz"
extra=()
while [ $# -gt 0 ]; do
  case $1 in
    --out) out=$(realpath -m "$2"); shift 2 ;;
    --build) build=$(realpath -m "$2"); shift 2 ;;
    --) shift; extra=("$@"); break ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
case $target in
  fuzz_evaluate | fuzz_config_reader | fuzz_proc_loader) ;;
  *) echo "unknown target: $target" >&2; exit 2 ;;
esac
command -v clang++ >/dev/null || { echo "clang++ is needed for fuzzing" >&2; exit 2; }

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLMOX_FUZZ=ON -DQUILLMOX_GUI=OFF -DQUILLMOX_TESTS=OFF -DQUILLMOX_BENCH=OFF >/dev/null
fi
mkdir -p "$out/corpus"
if ! cmake --build "$build" -j2 --target "$target" >"$out/build.log" 2>&1; then
  tail -40 "$out/build.log" >&2
  exit 2
fi
# Run a private copy, so a rebuild during a long run does not replace the running program.
cp "$build/fuzz/$target" "$out/$target.bin"
dict=()
[ -f "$root/fuzz/$target.dict" ] && dict=(-dict="$root/fuzz/$target.dict")
exec "$out/$target.bin" "$out/corpus" "$root/fuzz/corpus/$target" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -artifact_prefix="$out/" -print_final_stats=1 "${dict[@]}" "${extra[@]}"
