#!/usr/bin/env python3
"""Measures what a long program and a large Proc.prg cost quillmox-cli, through the binary.

    python3 bench/program_memory.py build/src/cli/quillmox-cli [lines] [procedures]

1. Program mode (-p) on a file of LINES (default 1,000,000) lines of `? 1`, output to /dev/null:
   wall time, peak resident memory, and the bytes per line above a one-line program's peak.
2. A Proc.prg of PROCEDURES (default 100,000) small procedures of a few lines each in a home
   folder of its own: wall time and peak memory of evaluating `1` with it loaded, and the same
   with an empty home folder.
3. The same number of procedures of 5 to 30 lines with IF, FOR, DO WHILE and calls to each other.
Peak memory is GNU time's maximum resident set size of the calculator alone.
"""
import os
import random
import subprocess
import sys
import tempfile
import time


def run(cli, args, env):
    """Wall seconds, peak resident KiB and exit status of one run, output dropped."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.monotonic()
        with open(os.devnull, "wb") as null:
            status = subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M", cli] + args,
                                    stdout=null, env=env).returncode
        elapsed = time.monotonic() - start
        peak_kb = int(open(report.name).read().split()[-1])
    return elapsed, peak_kb, status


def write_program(path, lines):
    with open(path, "w") as f:
        for _ in range(lines // 100_000):
            f.write("? 1\n" * 100_000)
        f.write("? 1\n" * (lines % 100_000))


def write_procedures(path, count):
    with open(path, "w") as f:
        for i in range(count):
            f.write(f"* Procedure number {i}\n"
                    f"PROCEDURE P{i}\n"
                    "PARAMETERS A, B\n"
                    "C = A * B + 1\n"
                    f"RETURN C + {i}\n")


def write_mixed_procedures(path, count, seed=26):
    """Procedures of 5 to 30 lines as people write them: IF, FOR and DO WHILE blocks, built-in
    calls, and calls to procedures written before and after them (at most three deep at run time)."""
    rng = random.Random(seed)
    with open(path, "w") as f:
        for i in range(count):
            f.write(f"* Procedure {i} of the mix\nPROCEDURE Q{i}\nPARAMETERS N, M\nS = 0\n")
            lines = 4
            target = rng.randint(5, 30)
            while lines < target - 1:
                kind = rng.randrange(5)
                if kind == 0:
                    f.write("IF S > (N * 2)\n  S = S - N\nELSE\n  S = S + MOD(N, 7)\nENDIF\n")
                    lines += 5
                elif kind == 1:
                    f.write("FOR K = 1 TO 3\n  S = S + K * M\nENDFOR\n")
                    lines += 3
                elif kind == 2:
                    f.write("DO WHILE S > 100\n  S = S / 2\nENDDO\n")
                    lines += 3
                elif kind == 3 and count > 1:
                    callee = rng.randrange(count)
                    f.write(f"IF M > 0\n  S = S + Q{callee}(N + 1, M - 1)\nENDIF\n")
                    lines += 3
                else:
                    f.write(f"T = ROUND(SQRT(ABS(S) + {i % 97}), 2)\nS = S + T\n")
                    lines += 2
            f.write("RETURN S\n")


def main():
    cli = sys.argv[1]
    lines = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    procedures = int(sys.argv[3]) if len(sys.argv) > 3 else 100_000
    with tempfile.TemporaryDirectory() as folder:
        empty_home = os.path.join(folder, "empty-home")
        os.mkdir(empty_home, 0o700)
        env = dict(os.environ, QUILLMOX_HOME=empty_home)

        one = os.path.join(folder, "one.prg")
        write_program(one, 1)
        many = os.path.join(folder, "many.prg")
        write_program(many, lines)
        _, base_kb, _ = run(cli, ["-p", one], env)
        elapsed, peak_kb, status = run(cli, ["-p", many], env)
        per_line = (peak_kb - base_kb) * 1024 / lines
        print(f"program of {lines} lines of '? 1': {elapsed:.2f} s, peak {peak_kb / 1024:.1f} MB "
              f"(one line: {base_kb / 1024:.1f} MB), {per_line:.1f} bytes per line, exit {status}")

        home = os.path.join(folder, "home")
        os.mkdir(home, 0o700)
        write_procedures(os.path.join(home, "Proc.prg"), procedures)
        elapsed0, peak0, _ = run(cli, ["-e", "1"], env)
        elapsed, peak_kb, status = run(cli, ["-e", f"P{procedures - 1}(2, 3)"], dict(env, QUILLMOX_HOME=home))
        print(f"Proc.prg of {procedures} procedures: {elapsed:.2f} s, peak {peak_kb / 1024:.1f} MB "
              f"(empty home: {elapsed0:.2f} s, {peak0 / 1024:.1f} MB), exit {status}")

        write_mixed_procedures(os.path.join(home, "Proc.prg"), procedures)
        elapsed, peak_kb, status = run(cli, ["-e", f"Q{procedures - 1}(2, 3)"], dict(env, QUILLMOX_HOME=home))
        print(f"Proc.prg of {procedures} mixed procedures (5-30 lines): {elapsed:.2f} s, "
              f"peak {peak_kb / 1024:.1f} MB, exit {status}")


if __name__ == "__main__":
    main()
