#!/usr/bin/env python3
"""Checks that every failure the installer reports for a write says why.

"Cannot write …/Uninstall.ini" alone leaves the user guessing between a folder they may not
write, a full disk and a read-only one. This reads the installer's sources and fails on each
InstallException whose message begins with "Cannot write", "Cannot create", "Cannot save",
"Cannot copy" or "Cannot remove" and that adds no cause: the system's words through
errorString(), lastErrorText(), folderFailureCause() or writeFailureCause(), or a reason
the code at hand already holds (a variable named why, cause or error).

Usage: check-installer-write-causes.py [--root DIR]
Exits 1 and lists every such message without a cause.
"""

import argparse
import os
import re
import sys

WRITE_FAILURE = re.compile(r'"Cannot (write|create|save|copy|remove)\b')
CAUSE = re.compile(
    r"\b(errorString|lastErrorText|folderFailureCause|writeFailureCause|why|cause|error)\b")
THROW = "InstallException("


def statements(text):
    """Each InstallException construction with its arguments, and the line it starts on."""
    at = text.find(THROW)
    while at >= 0:
        depth = 0
        end = at + len(THROW) - 1
        in_string = False
        while end < len(text):
            c = text[end]
            if in_string:
                if c == "\\":
                    end += 1
                elif c == '"':
                    in_string = False
            elif c == '"':
                in_string = True
            elif c == "(":
                depth += 1
            elif c == ")":
                depth -= 1
                if depth == 0:
                    break
            end += 1
        yield text.count("\n", 0, at) + 1, text[at:end + 1]
        at = text.find(THROW, end)


def faults_in(name, text):
    faults = []
    for line, statement in statements(text):
        first = re.search(r'"(?:[^"\\]|\\.)*"', statement)
        if first and WRITE_FAILURE.match(first.group(0)) and not CAUSE.search(statement):
            faults.append(f"{name}:{line}: {first.group(0)} says no cause")
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    root = os.path.abspath(parser.parse_args().root)
    folder = os.path.join(root, "installer")
    faults = []
    for entry in sorted(os.listdir(folder)):
        if entry.endswith(".cpp"):
            with open(os.path.join(folder, entry), encoding="utf-8") as source:
                faults += faults_in("installer/" + entry, source.read())
    for fault in faults:
        print(fault)
    if faults:
        print("installer write causes: a failed write must say why (see the docstring)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
