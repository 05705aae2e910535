#!/usr/bin/env python3
"""Runs a build folder's tests like `ctest -jN`, but each GoogleTest program in a few processes
instead of one process per test case.

Under the sanitizers starting a test program costs about a quarter of a second (the runtime, the
shadow memory, the leak check at exit), which over some 900 cases was most of the sanitizer
stage's time. The cases gtest_discover_tests registered are grouped by program and run in shards
(GTEST_TOTAL_SHARDS); every other test (the end-to-end scripts, the layering check) runs through
ctest as before. The counts are the cases', so the summary line reads like ctest's:

    scripts/ctest-by-program.py BUILD-DIR [--jobs N] [--timeout SECONDS]

Exit status 0 when every case passed.
"""
import argparse
import concurrent.futures
import json
import math
import os
import subprocess
import sys
import tempfile
import time

CASES_PER_SHARD = 150


def gtest_program(test):
    """The program and working folder of a discovered GoogleTest case, or None."""
    command = test.get("command") or []
    if not any(arg.startswith("--gtest_filter=") for arg in command):
        return None
    folder = next((p["value"] for p in test.get("properties", []) if p["name"] == "WORKING_DIRECTORY"), None)
    return command[0], folder


def run_shard(program, folder, index, total, timeout):
    """Runs one shard; returns (cases, failed names, output, seconds)."""
    with tempfile.TemporaryDirectory() as scratch:
        report = os.path.join(scratch, "report.json")
        env = dict(os.environ, GTEST_TOTAL_SHARDS=str(total), GTEST_SHARD_INDEX=str(index))
        start = time.monotonic()
        try:
            done = subprocess.run([program, "--gtest_brief=1", f"--gtest_output=json:{report}"], cwd=folder,
                                  env=env, capture_output=True, text=True, errors="replace", timeout=timeout)
            output, code = done.stdout + done.stderr, done.returncode
        except subprocess.TimeoutExpired as stopped:
            output = (stopped.stdout or b"").decode(errors="replace") if isinstance(stopped.stdout, bytes) else (
                stopped.stdout or "")
            output += f"\n*** shard stopped after {timeout} s\n"
            code = -1
        seconds = time.monotonic() - start
        cases, failed = 0, []
        try:
            with open(report, encoding="utf-8") as f:
                data = json.load(f)
            for suite in data.get("testsuites", []):
                for case in suite.get("testsuite", []):
                    cases += 1
                    if case.get("failures"):
                        failed.append(f"{suite['name']}.{case['name']}")
        except (OSError, ValueError):
            pass
        if code != 0 and not failed:
            # A crash or a timeout: the report is missing or incomplete, so the shard fails whole.
            failed.append(f"{os.path.basename(program)} shard {index + 1}/{total} (exit {code})")
            cases = max(cases, 1)
        return cases, failed, output, seconds


def run_ctest(build, number, name, timeout):
    """Runs ctest's test number NUMBER (1-based); returns (cases, failed names, output, seconds)."""
    start = time.monotonic()
    done = subprocess.run(["ctest", "--no-tests=error", "--output-on-failure", "--timeout", str(timeout), "-I",
                           f"{number},{number}"], cwd=build, capture_output=True, text=True, errors="replace")
    return 1, [] if done.returncode == 0 else [name], done.stdout + done.stderr, time.monotonic() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--timeout", type=int, default=600)
    options = parser.parse_args()
    build = os.path.abspath(options.build)

    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, capture_output=True, text=True, check=True)
    tests = json.loads(listing.stdout)["tests"]
    programs, others = {}, []
    for number, test in enumerate(tests, start=1):
        key = gtest_program(test)
        if key is None:
            others.append(number)
        else:
            programs[key] = programs.get(key, 0) + 1
    if not tests:
        print("No tests were found!!!")
        return 1

    jobs = []  # (weight, label, function, arguments)
    for (program, folder), count in programs.items():
        total = max(1, math.ceil(count / CASES_PER_SHARD))
        for index in range(total):
            label = f"{os.path.relpath(program, build)} [{index + 1}/{total}]"
            jobs.append((count / total, label, run_shard, (program, folder, index, total, options.timeout)))
    for number in others:
        # The end-to-end scripts are the slow ones: start them first.
        name = tests[number - 1]["name"]
        jobs.append((10_000, name, run_ctest, (build, number, name, options.timeout)))
    jobs.sort(key=lambda job: -job[0])

    cases = 0
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        futures = {pool.submit(job[2], *job[3]): job[1] for job in jobs}
        for future in concurrent.futures.as_completed(futures):
            label = futures[future]
            count, failures, output, seconds = future.result()
            cases += count
            failed += failures
            print(f"{'Failed' if failures else 'Passed'}: {label}  {count} test(s)  {seconds:.1f} sec", flush=True)
            if failures:
                print(output[-6000:], flush=True)
    passed_share = 100 * (cases - len(failed)) // cases if cases else 0
    print()
    print(f"{passed_share}% tests passed, {len(failed)} tests failed out of {cases}")
    if failed:
        print("\nThe following tests FAILED:")
        for name in failed:
            print(f"\t{name}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
