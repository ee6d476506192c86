#!/usr/bin/env python3
"""Checks that every command-line tool checks its standard output (StandardOutputCheck).

A tool's standard output is buffered: a listing written to a full disk or a closed pipe is
lost only when the buffer is flushed at exit, after main has chosen its status, so a tool
whose main does not make a StandardOutputCheck (tools/support/StandardOutput.h) and end
through its finish() ends 0 with its output gone. This reads the main source of every orv_program in the CMake files and
fails on each one that does not.

Exempt: the programs that only tests run (they are built into the build tree's tests/
folder or from a tests/ folder, and are never installed); they are listed below.

Usage: check-standard-output.py [--root DIR]
Exits 1 and lists every tool main that does not end through StandardOutputCheck::finish.
"""

import argparse
import os
import re
import sys

SKIPPED_FOLDERS = {"out", "build", ".git", "tests", "fuzz", "bench"}

# Programs that are not the product's tools, each with the reason.
EXEMPT = {
    "esrun": "the script engine's test runner, built into the tests/ folder",
    "orv_install_probe": "a test helper under core/tests",
}

PROGRAM = re.compile(r"\borv_program\(\s*(\w+)\s+SOURCE\s+(\S+)")
CALL = re.compile(r"\bStandardOutputCheck\b[^;]*;[\s\S]*\.finish\s*\(")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    root = os.path.abspath(parser.parse_args().root)
    faults = []
    checked = 0
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [s for s in subfolders if s not in SKIPPED_FOLDERS]
        if "CMakeLists.txt" not in files:
            continue
        with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as cmake:
            text = cmake.read()
        for name, source in PROGRAM.findall(text):
            if name in EXEMPT:
                continue
            path = source.replace("${CMAKE_CURRENT_SOURCE_DIR}", folder)
            if not os.path.isabs(path):
                path = os.path.join(folder, path)
            checked += 1
            try:
                with open(path, encoding="utf-8") as main_source:
                    body = main_source.read()
            except OSError as error:
                faults.append(f"{name}: cannot read its main {path}: {error.strerror}")
                continue
            if not CALL.search(body):
                faults.append(f"{os.path.relpath(path, root)}: {name} ends without "
                              "StandardOutputCheck::finish, so a failed write of its output ends 0")
    if checked == 0:
        faults.append("no orv_program found: the check reads nothing")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
