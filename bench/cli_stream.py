#!/usr/bin/env python3
"""Measures quillmox-cli through the binary: streaming time and peak memory, first-result latency.

    python3 bench/cli_stream.py build/src/cli/quillmox-cli [lines]

1. LINES (default 10,000,000) calculator lines of `1+1` from a file, output to /dev/null: wall
   time and peak resident memory of the process.
2. A 1,000,000-line input: time from start until the first result reaches a pipe.
"""
import os
import select
import subprocess
import sys
import tempfile
import time


def main():
    cli = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10_000_000
    env = dict(os.environ, QUILLMOX_HOME=tempfile.mkdtemp())
    with tempfile.TemporaryDirectory() as folder:
        big = os.path.join(folder, "many.txt")
        with open(big, "w") as f:
            for _ in range(count // 100_000):
                f.write("1+1\n" * 100_000)
            f.write("1+1\n" * (count % 100_000))
        # GNU time measures the calculator alone (a child forked from Python would report
        # Python's own peak).
        report = os.path.join(folder, "time.txt")
        start = time.monotonic()
        with open(os.devnull, "wb") as null:
            status = subprocess.run(["/usr/bin/time", "-o", report, "-f", "%M", cli, big], stdout=null,
                                    env=env).returncode
        elapsed = time.monotonic() - start
        with open(report) as f:
            peak_kb = int(f.read().split()[-1])
        print(f"{count} lines of 1+1: {elapsed:.2f} s, peak {peak_kb / 1024:.1f} MB, exit {status}")

        million = os.path.join(folder, "million.txt")
        with open(million, "w") as f:
            for _ in range(10):
                f.write("1+1\n" * 100_000)
        start = time.monotonic()
        proc = subprocess.Popen([cli, million], stdout=subprocess.PIPE, env=env)
        select.select([proc.stdout], [], [], 30)
        first = os.read(proc.stdout.fileno(), 16)
        latency = time.monotonic() - start
        proc.kill()
        proc.wait()
        print(f"first result of a 1,000,000-line input: {latency * 1000:.1f} ms ({first[:2]!r})")


if __name__ == "__main__":
    main()
