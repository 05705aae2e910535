#!/usr/bin/env bash
# Runs the interpreter workloads of bench/peers/ side by side: quillmox-cli in program mode,
# Lua 5.4, CPython and (when installed) LuaJIT's interpreter, with hyperfine. Every workload
# runs in several sweeps that alternate the programs, and the table shows the median of each
# program's sweep medians and the ratio Quillmox/peer (below 1.0: Quillmox is faster).
#   scripts/bench-peers.sh [--cli PATH] [--sweeps N] [--runs N] [WORKLOAD...]
# WORKLOAD is a file stem of bench/peers/ (w1_for, w2_while, ...); default: all of them.
set -euo pipefail
cd "$(dirname "$0")/.."

cli=build/src/cli/quillmox-cli
sweeps=3
runs=10
workloads=()
while [ $# -gt 0 ]; do
  case "$1" in
    --cli) cli=$2; shift 2 ;;
    --sweeps) sweeps=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    -h|--help) sed -n '2,7p' "$0"; exit 0 ;;
    *) workloads+=("$1"); shift ;;
  esac
done
[ ${#workloads[@]} -gt 0 ] || workloads=(w0_empty w1_for w2_while w3_calls w4_append w5_math w6_fib)

# Debian's CPython, not a version-manager shim that adds its own start-up time.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
for tool in hyperfine lua5.4 "$python"; do
  command -v "$tool" >/dev/null || { echo "error: $tool is not installed (scripts/install-deps.sh --peers)" >&2; exit 2; }
done
[ -x "$cli" ] || { echo "error: $cli is missing; build Release first (cmake --build build)" >&2; exit 2; }

peers=bench/peers
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Every program must print the same result before it is timed.
check_same() { # workload
  local w=$1 q l p
  q=$("$cli" -p --home "$peers/home" "$peers/$w.prg" | tr -d ' ')
  l=$(lua5.4 "$peers/$w.lua")
  p=$("$python" "$peers/$w.py")
  if [ "$q" != "$l" ] || [ "$q" != "$p" ]; then
    echo "error: $w prints different results: quillmox '$q', lua '$l', python '$p'" >&2
    exit 1
  fi
}

names=(quillmox lua5.4 cpython)
have_luajit=0
if command -v luajit >/dev/null; then have_luajit=1; names+=(luajit-joff); fi

for w in "${workloads[@]}"; do
  check_same "$w"
  cmds=("$cli -p --home $peers/home $peers/$w.prg" "lua5.4 $peers/$w.lua" "$python $peers/$w.py")
  [ $have_luajit -eq 1 ] && cmds+=("luajit -joff $peers/$w.lua")
  for s in $(seq 1 "$sweeps"); do
    # Alternate the order from sweep to sweep so no program always runs first.
    if [ $((s % 2)) -eq 0 ]; then
      order=(); for ((i = ${#cmds[@]} - 1; i >= 0; i--)); do order+=("${cmds[$i]}"); done
    else
      order=("${cmds[@]}")
    fi
    hyperfine -N --warmup 2 --runs "$runs" --style none --export-json "$out/$w.$s.json" "${order[@]}" >/dev/null
  done
done

python3 - "$out" "${names[*]}" "${workloads[@]}" <<'PY'
import json, statistics, sys, glob, os
out, names, workloads = sys.argv[1], sys.argv[2].split(), sys.argv[3:]
def program(cmd):
    if "quillmox-cli" in cmd: return "quillmox"
    if cmd.startswith("lua5.4"): return "lua5.4"
    if "python3" in cmd: return "cpython"
    if cmd.startswith("luajit"): return "luajit-joff"
    return cmd
head = "| workload | " + " | ".join(names) + " | " + " | ".join("quillmox/" + n for n in names[1:]) + " |"
print(head)
print("|" + "---|" * (1 + 2 * len(names) - 1))
for w in workloads:
    per = {n: [] for n in names}
    for f in sorted(glob.glob(os.path.join(out, w + ".*.json"))):
        for r in json.load(open(f))["results"]:
            per[program(r["command"])].append(r["median"])
    med = {n: statistics.median(v) for n, v in per.items() if v}
    cells = ["%.3f s" % med[n] for n in names]
    ratios = ["%.2f" % (med["quillmox"] / med[n]) for n in names[1:]]
    print("| %s | %s | %s |" % (w, " | ".join(cells), " | ".join(ratios)))
PY
