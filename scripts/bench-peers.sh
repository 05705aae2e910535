#!/usr/bin/env bash
# Runs the interpreter workloads of bench/peers/ side by side: quillmox-cli in program mode,
# Lua 5.4, CPython and (when installed) LuaJIT's interpreter, with hyperfine. Every workload
# runs in several sweeps that alternate the programs, and the table shows the median of each
# program's sweep medians and the ratio Quillmox/peer (below 1.0: Quillmox is faster).
# The programs of bench/programs/ (a corpus of small everyday programs, each with a Lua twin)
# run against Lua 5.4 and LuaJIT's interpreter; below the table, the geometric mean and the
# worst ratio of the corpus and of the workloads w1-w6.
#   scripts/bench-peers.sh [--cli PATH] [--sweeps N] [--runs N] [--corpus] [--all] [WORKLOAD...]
# WORKLOAD is a file stem of bench/peers/ (w1_for, w2_while, ...) or programs/NAME for a
# program of bench/programs/; --corpus adds every program of bench/programs/, --all adds those
# and every workload of bench/peers/ (w4_append too: minutes in Lua). Default: bench/peers/.
set -euo pipefail
cd "$(dirname "$0")/.."

cli=build/src/cli/quillmox-cli
sweeps=3
runs=10
workloads=()
peer_workloads=(w0_empty w1_for w2_while w3_calls w4_append w5_math w6_fib)
corpus_workloads() { for f in bench/programs/*.prg; do f=${f##*/}; echo "programs/${f%.prg}"; done; }
while [ $# -gt 0 ]; do
  case "$1" in
    --cli) cli=$2; shift 2 ;;
    --sweeps) sweeps=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --corpus) mapfile -t -O ${#workloads[@]} workloads < <(corpus_workloads); shift ;;
    --all) workloads+=("${peer_workloads[@]}"); mapfile -t -O ${#workloads[@]} workloads < <(corpus_workloads); shift ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) workloads+=("$1"); shift ;;
  esac
done
[ ${#workloads[@]} -gt 0 ] || workloads=("${peer_workloads[@]}")

# Debian's CPython, not a version-manager shim that adds its own start-up time.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
for tool in hyperfine lua5.4 "$python"; do
  command -v "$tool" >/dev/null || { echo "error: $tool is not installed (scripts/install-deps.sh --peers)" >&2; exit 2; }
done
[ -x "$cli" ] || { echo "error: $cli is missing; build Release first (cmake --build build)" >&2; exit 2; }

peers=bench/peers
programs=bench/programs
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

# A corpus program prints what its Lua twin prints; `?` puts one space before its first value.
check_same_program() { # program name
  local w=$1 q l
  q=$("$cli" -p --home "$programs/home" "$programs/$w.prg" | sed 's/^ //')
  l=$(lua5.4 "$programs/$w.lua")
  if [ "$q" != "$l" ]; then
    echo "error: programs/$w prints different results:" >&2
    diff <(echo "$q") <(echo "$l") | head -20 >&2
    exit 1
  fi
}

names=(quillmox lua5.4 cpython)
have_luajit=0
if command -v luajit >/dev/null; then have_luajit=1; names+=(luajit-joff); fi

for w in "${workloads[@]}"; do
  if [[ $w == programs/* ]]; then
    p=${w#programs/}
    check_same_program "$p"
    cmds=("$cli -p --home $programs/home $programs/$p.prg" "lua5.4 $programs/$p.lua")
    [ $have_luajit -eq 1 ] && cmds+=("luajit -joff $programs/$p.lua")
  else
    check_same "$w"
    cmds=("$cli -p --home $peers/home $peers/$w.prg" "lua5.4 $peers/$w.lua" "$python $peers/$w.py")
    [ $have_luajit -eq 1 ] && cmds+=("luajit -joff $peers/$w.lua")
  fi
  for s in $(seq 1 "$sweeps"); do
    # Alternate the order from sweep to sweep so no program always runs first.
    if [ $((s % 2)) -eq 0 ]; then
      order=(); for ((i = ${#cmds[@]} - 1; i >= 0; i--)); do order+=("${cmds[$i]}"); done
    else
      order=("${cmds[@]}")
    fi
    hyperfine -N --warmup 2 --runs "$runs" --style none --export-json "$out/${w//\//_}.$s.json" "${order[@]}" >/dev/null
  done
done

python3 - "$out" "${names[*]}" "${workloads[@]}" <<'PY'
import json, math, statistics, sys, glob, os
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
ratios_of = {}  # workload -> {peer: quillmox/peer}
for w in workloads:
    per = {n: [] for n in names}
    for f in sorted(glob.glob(os.path.join(out, w.replace("/", "_") + ".*.json"))):
        for r in json.load(open(f))["results"]:
            per[program(r["command"])].append(r["median"])
    med = {n: statistics.median(v) for n, v in per.items() if v}
    ratios_of[w] = {n: med["quillmox"] / med[n] for n in names[1:] if n in med}
    cells = ["%.3f s" % med[n] if n in med else "-" for n in names]
    ratios = ["%.2f" % ratios_of[w][n] if n in ratios_of[w] else "-" for n in names[1:]]
    print("| %s | %s | %s |" % (w, " | ".join(cells), " | ".join(ratios)))

# The geometric mean and the worst ratio of each group: the corpus, and the workloads w1-w6
# (w0_empty only measures start-up).
groups = [("corpus", [w for w in workloads if w.startswith("programs/")]),
          ("w1-w6", [w for w in workloads if not w.startswith("programs/") and w != "w0_empty"])]
lines = []
for label, members in groups:
    for n in names[1:]:
        rs = [(ratios_of[w][n], w) for w in members if n in ratios_of[w]]
        if not rs:
            continue
        gm = math.exp(sum(math.log(r) for r, _ in rs) / len(rs))
        worst = max(rs)
        lines.append("| %s (%d) | quillmox/%s | %.2f | %.2f (%s) |" % (label, len(rs), n, gm, worst[0], worst[1]))
if lines:
    print()
    print("| group | ratio | geometric mean | worst |")
    print("|---|---|---|---|")
    print("\n".join(lines))
PY
