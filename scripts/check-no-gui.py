#!/usr/bin/env python3
"""Fails when any of the given programs or libraries loads Qt Gui or Qt Widgets.

Usage: check-no-gui.py FILE...
Runs ldd on each file, so indirect dependencies count too. A file that ldd cannot read is
a failure as well: the check must not pass on a program it never looked at.
"""

import re
import subprocess
import sys

GUI = re.compile(r"\blibQt\d*(Gui|Widgets)\.so[^\s]*")


def main():
    files = sys.argv[1:]
    if not files:
        print("check-no-gui: no files given", file=sys.stderr)
        return 2
    failed = 0
    for path in files:
        run = subprocess.run(["ldd", path], capture_output=True, text=True)
        if run.returncode != 0:
            print(f"{path}: ldd failed: {run.stderr.strip()}")
            failed += 1
            continue
        found = sorted(set(m.group(0) for m in GUI.finditer(run.stdout)))
        if found:
            print(f"{path}: loads {', '.join(found)}")
            failed += 1
        else:
            print(f"{path}: no Qt Gui")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
