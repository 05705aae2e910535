#!/bin/sh
# A longer differential run of random expressions against the reference evaluator of
# tests/cli/differential_expressions.py, with a random seed (printed, so a failure can be rerun).
# usage: scripts/differential-expressions.sh [COUNT] [SEED]   (builds quillmox-cli when missing)
set -eu
cd "$(dirname "$0")/.."
count=${1:-50000}
seed=${2:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
cli=build/src/cli/quillmox-cli
if [ ! -x "$cli" ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build --target quillmox-cli
fi
echo "seed $seed, $count texts"
LC_ALL=C exec python3 tests/cli/differential_expressions.py "$cli" --count "$count" --seed "$seed"
