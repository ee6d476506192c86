#!/usr/bin/env python3
"""Runs every benchmark of the given benchmark programs once, at its smallest size.

A benchmark that stops working (a setup that throws, a step that calls SkipWithError, a
program that crashes or hangs) fails this run; how long anything takes is not judged.
For each benchmark family (a name without its arguments) the case with the smallest
arguments is chosen; each program runs its chosen cases in one process, one iteration each
(a case that fixes its own count of iterations runs that many).
"""

import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile
import time

TIMEOUT_SECONDS = 300
WORKERS = 4

# Name parts that set how a case runs rather than its size.
MODIFIER = re.compile(
    r"^(iterations|repeats|threads|min_time|min_warmup_time):|^(real_time|process_time|manual_time)$"
)
NUMBER = re.compile(r"^(?:[A-Za-z_]\w*:)?(-?\d+)$")


def family_and_size(name):
    """The family of a case and its arguments, as numbers, in the order written."""
    parts = name.split("/")
    family = [parts[0]]
    size = []
    for part in parts[1:]:
        if MODIFIER.match(part):
            continue
        number = NUMBER.match(part)
        if number:
            size.append(int(number.group(1)))
        else:
            family.append(part)
    return "/".join(family), size


def smallest_cases(names):
    chosen = {}
    for name in names:
        family, size = family_and_size(name)
        if family not in chosen or size < chosen[family][1]:
            chosen[family] = (name, size)
    return [name for name, _ in chosen.values()]


def run(program):
    """Returns the problems of one program, an empty list when all its cases ran."""
    listed = subprocess.run(
        [program, "--benchmark_list_tests=true"],
        capture_output=True,
        text=True,
        timeout=TIMEOUT_SECONDS,
    )
    if listed.returncode != 0:
        return [f"listing its benchmarks ended with status {listed.returncode}: {listed.stderr}"]
    names = [line.strip() for line in listed.stdout.splitlines() if line.strip()]
    if not names:
        return ["it lists no benchmarks"]
    cases = smallest_cases(names)
    pattern = "^(" + "|".join(re.escape(name) for name in cases) + ")$"
    # The results go to a file of their own: some programs print a summary of their own
    # on standard output.
    with tempfile.TemporaryDirectory() as folder:
        results_file = os.path.join(folder, "results.json")
        try:
            ran = subprocess.run(
                [
                    program,
                    "--benchmark_filter=" + pattern,
                    "--benchmark_min_time=0",
                    "--benchmark_out=" + results_file,
                    "--benchmark_out_format=json",
                ],
                capture_output=True,
                text=True,
                timeout=TIMEOUT_SECONDS,
            )
        except subprocess.TimeoutExpired:
            return [f"it did not end within {TIMEOUT_SECONDS} s"]
        problems = []
        if ran.returncode != 0:
            problems.append(f"it ended with status {ran.returncode}")
        try:
            with open(results_file, encoding="utf-8") as f:
                results = json.load(f).get("benchmarks", [])
        except (OSError, json.JSONDecodeError):
            results = []
            problems.append("it wrote no results")
    seen = set()
    for result in results:
        name = result.get("run_name", result.get("name", ""))
        seen.add(name)
        seen.add(result.get("name", ""))
        if result.get("error_occurred"):
            problems.append(f"{result.get('name')}: {result.get('error_message', 'error')}")
    for case in cases:
        if case not in seen:
            problems.append(f"{case} did not run")
    if problems and ran.stderr.strip():
        problems.append("its standard error:\n" + ran.stderr.strip()[-4000:])
    return problems


def timed_run(program):
    start = time.monotonic()
    problems = run(program)
    return problems, time.monotonic() - start


def main(programs):
    if not programs:
        print("usage: run-smallest.py BENCHMARK_PROGRAM...", file=sys.stderr)
        return 2
    failed = 0
    # A few programs at a time, as many as the test declares it uses.
    with concurrent.futures.ThreadPoolExecutor(max_workers=WORKERS) as pool:
        outcomes = list(pool.map(timed_run, programs))
    for program, (problems, took) in zip(programs, outcomes):
        if problems:
            failed += 1
            print(f"FAILED {program} ({took:.1f} s)")
            for problem in problems:
                print("  " + problem)
        else:
            print(f"ok {program} ({took:.1f} s)")
    print(f"{len(programs) - failed} of {len(programs)} benchmark programs ran")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
