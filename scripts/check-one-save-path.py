#!/usr/bin/env python3
"""Checks that the product writes its files one way: through core/AtomicFile.

A file opened for writing with truncation (QSaveFile, QIODevice::Truncate, a QFile opened
WriteOnly, fopen "w" or "a", std::ofstream, O_TRUNC) writes through a link planted in its
place, replaces a device by a file and leaves a cut file when the program is killed or the
disk fills; one opened for appending (QIODevice::Append, O_APPEND, std::ios::app) writes
through a link or a second hard link and waits for a FIFO's reader. core/AtomicFile is
the one save path that refuses or handles each of these; every other write of a product
source is a fault unless the allow-list below names it with its reason.

Tests, fuzz drivers and benchmarks are not the product and are not read.

Usage: check-one-save-path.py [--root DIR]
Exits 1 and lists every write outside the save path.
"""

import argparse
import os
import re
import sys

SOURCE_FOLDERS = ("buildsystem", "cli", "core", "debugger", "devices", "doctools", "ide",
                  "installer", "objfmt", "platform", "script", "target", "tools")
SKIPPED_FOLDERS = {"tests", "fuzz"}

WRITES = [
    ("QSaveFile", re.compile(r"\bQSaveFile\b")),
    ("a truncating open", re.compile(r"\b(?:QIODevice|QFile|QFileDevice)::Truncate\b")),
    ("fopen for writing", re.compile(r"\bfopen\s*\([^;]*?,\s*\"[^\"]*[wa][^\"]*\"")),
    ("std::ofstream", re.compile(r"\b(?:std::)?ofstream\b")),
    ("O_TRUNC", re.compile(r"\bO_TRUNC\b")),
    ("an append", re.compile(r"\b(?:QIODevice|QFile|QFileDevice|OpenModeFlag)::Append\b")),
    ("O_APPEND", re.compile(r"\bO_APPEND\b")),
    ("std::ios::app", re.compile(r"\b(?:std::)?ios(?:_base)?::app\b")),
]

# A QFile (or QCheckedFile) declared by name, and that name opened for writing: WriteOnly
# without Append truncates, as Truncate does.
QFILE_DECLARATION = re.compile(r"\b((?:QTx::)?\w*File)\s+(\w+)\s*[({]")
QFILE_TYPES = {"QFile", "QTx::QCheckedFile", "QCheckedFile"}
OPEN = re.compile(r"\b(\w+)\s*(?:\.|->)\s*open\s*\(([^;]*)")

# Files whose writes stay outside the save path, each with the reason.
ALLOWED = {
    # The save path itself.
    "core/AtomicFile.cpp": "the one save path",
    # A developer's tool run at build time to draw the images into the source tree; never
    # installed, never run by a user.
    "ide/images/generator/DrawImages.cpp": "developer-only tool",
    # The debugged program's own files: the MSP430 program opens them with the flags it
    # asks for (create, truncate, append), as its C library would on the target.
    "target/debugio/TargetIOServer.cpp": "the debugged program's own files",
    # bundra's documented temporary and rename: the new archive goes to an unnamed file in
    # the archive's folder, or where the file system has none, to a name bundra reserves
    # with "x" (created new, never through a link); a rename then replaces the archive.
    "tools/objutils/Librarian.cpp": "bundra's exclusive temporary",
    # Written only to the temporary that bundra (above) has just reserved for it.
    "objfmt/archive/LibraryArchive.cpp": "written to bundra's new temporary",
    # Written only to the package staging's QTemporaryFile (created new in the user's own
    # temporary folder), which compressFile then gives to the package through AtomicFile.
    "objfmt/PackageArchive.cpp": "written to the staging's new temporary",
}


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def product_sources(root):
    for folder in SOURCE_FOLDERS:
        for base, folders, files in os.walk(os.path.join(root, folder)):
            folders[:] = sorted(f for f in folders if f not in SKIPPED_FOLDERS)
            for name in sorted(files):
                if name.endswith((".cpp", ".h", ".c")):
                    path = os.path.join(base, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/"), path


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    root = parser.parse_args().root
    faults = []
    for relative, path in product_sources(root):
        if relative in ALLOWED:
            continue
        with open(path, encoding="utf-8", errors="replace") as source:
            text = strip_comments(source.read())
        declared = {}
        for number, line in enumerate(text.splitlines(), 1):
            for what, pattern in WRITES:
                if pattern.search(line):
                    faults.append(f"{relative}:{number}: {what} outside core/AtomicFile: "
                                  f"{line.strip()}")
            for kind, name in QFILE_DECLARATION.findall(line):
                declared[name] = kind
            for name, mode in OPEN.findall(line):
                if (declared.get(name) in QFILE_TYPES and "WriteOnly" in mode
                        and "Append" not in mode and "Truncate" not in mode):
                    faults.append(f"{relative}:{number}: a QFile opened for writing outside "
                                  f"core/AtomicFile: {line.strip()}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
