#!/usr/bin/env python3
"""Checks that the product reads the files it finds by itself one way: through readOwnFile
and readOwnRecord (core/OwnFolder).

A file the product finds by itself (a record beside an output, a cache, the session, a file
of its installation, a file a project or the desktop holds under a name the product looks
for) may be a FIFO, a device or a link to one, planted or carried in with a download: a
plain open waits for a FIFO's writer for good, and a read to the end of a device never
ends. The read path opens without waiting, refuses anything but a regular file ("it is not
a regular file") and reads at most the size it saw. A file the user names (on a tool's
command line, in a file dialog, as the document an editor opens) is read as the user asks,
so that a FIFO or a device named there keeps working; but where the reader needs a regular
file all the same (it takes the file's size, seeks in it or reads it twice), it opens the
file with openRegularFile or openRegularFileDescriptor (platform/RegularFile), which refuse
anything else at once instead of waiting for a FIFO's writer first.

A file opened for reading and writing reads what stands under the name just the same (the
SourceOffSite cache read whole before it is written back), so such opens are checked too;
one that empties the file as it opens it reads nothing that was there.

The calls checked, in the product's sources (tests, fuzz drivers and benchmarks are not
the product and are not read):
- open(...) with QIODevice::ReadOnly (and without WriteOnly), or with ReadWrite (or both
  ReadOnly and WriteOnly) and without Truncate, on any object but one the file declares as
  an in-memory or process device (QBuffer, QProcess, a socket);
- std::ifstream and std::fstream;
- fopen with a mode of "r" without "+", "w" or "a", and with a mode of "r+" or "a+";
- ::open and ::openat with O_RDONLY, unless with O_DIRECTORY (a folder is no file read),
  and with O_RDWR, unless with O_TRUNC or O_TMPFILE.

Every such call outside the read path is a fault unless an allow-list below names it with
the reason: ALLOWED names files that read only files their user names (or that are the
read and save paths themselves); ALLOWED_LINES names single calls, by the text of their
line, in files whose other reads take the read path, so a new plain read in such a file
still fails the check.

Usage: check-one-read-path.py [--root DIR]
Exits 1 and lists every read outside the read path.
"""

import argparse
import os
import re
import sys

SOURCE_FOLDERS = ("buildsystem", "cli", "core", "debugger", "devices", "doctools", "ide",
                  "installer", "objfmt", "platform", "script", "target", "tools")
SKIPPED_FOLDERS = {"tests", "fuzz"}

READS = [
    ("std::ifstream", re.compile(r"\b(?:std::)?i?fstream\b")),
    ("fopen for reading", re.compile(r"\bfopen\s*\([^;]*?,\s*\"r[^\"+wa]*\"")),
    ("fopen for reading and writing",
     re.compile(r"\bfopen\s*\([^;]*?,\s*\"[ra][^\"]*\+[^\"]*\"")),
    ("an open with O_RDONLY", re.compile(r"\bopen(?:at)?\s*\((?![^;]*O_DIRECTORY)[^;]*\bO_RDONLY\b")),
    ("an open with O_RDWR",
     re.compile(r"\bopen(?:at)?\s*\((?![^;]*\b(?:O_TRUNC|O_TMPFILE)\b)[^;]*\bO_RDWR\b")),
]

# An open for reading, or for reading and writing, of a named object; the object is no file
# when the file declares it as one of the devices below.
OPEN_FOR_READING = re.compile(
    r"\b(\w+)\s*(?:\.|->)\s*open\s*\(([^;]*\b(?:ReadOnly|ReadWrite)\b[^;]*)")
NOT_FILES = re.compile(
    r"\b(?:QBuffer|QProcess|QTcpSocket|QLocalSocket|QSslSocket|QSerialPort)\s*\*?\s*(\w+)\b")

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)

# Files whose reads stay outside the read path, each with the reason.
ALLOWED = {
    # The read path itself, and the save path's own reads of the file it replaces.
    "core/OwnFolder.cpp": "the one read path",
    "core/AtomicFile.cpp": "the save path's copy of the file it is replacing",
    "platform/AtomicSave.cpp": "the save path's own checks of its target",
    # A developer's tool run at build time on the source tree; never installed.
    "ide/images/generator/DrawImages.cpp": "developer-only tool",
    # The debugged program's own files, opened with the flags the program asks for.
    "target/debugio/TargetIOServer.cpp": "the debugged program's own files",
    # Already opened without waiting and checked as a regular file after the open.
    "objfmt/HByteStream.cpp": "opens without waiting and checks the open file",
    "platform/MappedFile.cpp": "opens without waiting and checks the open file",
    "platform/RegularFile.cpp": "opens without waiting and checks the open file",
    # The library the system's loader maps next, opened by the loader the same way.
    "platform/SharedLibrary.cpp": "the library the system's loader maps next",
    # Files named on a tool's command line (or in a response file named there, or by the
    # sources the user names): a FIFO or device named there is read as the user asks.
    "tools/objutils/SectionListing.cpp": "the source the object names, listed on request",
    "objfmt/archive/LibraryArchive.cpp": "the members bundra has found regular files",
    "objfmt/LoadFiles.cpp": "a load file named on a tool's command line or in a dialog",
    "objfmt/LoadFileReaders.cpp": "a load file named on a tool's command line or in a dialog",
    "script/tools/EsRun.cpp": "the script named on the command line",
    "ide/toolwindows/help/pdftoxml/PdfOutline.cpp": "the PDF named on pdftoxml's command line",
    # The copy of the installation's payload, which the installation itself holds.
    "installer/InstallFileHelpers.cpp": "the copy of the installation's payload",
    # Documents the user opens (by a dialog, the project explorer, a command), each
    # refused with a message when they cannot be read.
    "core/SolutionFile.cpp": "the solution the user opens",
    "ide/editors/code/CodeEditClipboard.cpp": "a file the user picks to insert",
    "ide/editors/code/CodeEditFiles.cpp": "the document the user opens",
    "ide/editors/binary/FileBinaryEdit.cpp": "the document the user opens",
    "ide/editors/binary/BinaryEdit.cpp": "the document the user opens",
    "ide/shell/VindleWindowFiles.cpp": "the document the user opens, looked into first",
    "ide/shell/FileKinds.cpp": "the PDF or script the user opens or runs",
    "ide/project/ProjectWindow.cpp": "the project file the user copies into the project",
    "ide/toolwindows/TerminalEmulatorWindow.cpp": "the file the user picks to send",
    "ide/sourcecontrol/DiffDocument.cpp": "the files the user compares",
    "ide/sourcecontrol/sos/SosClient.cpp": "the file the user checks in",
    "ide/sourcecontrol/core/PasswordCipher.cpp": "the key file the user names",
    "objfmt/PackageArchive.cpp": "the members the package staging has just written",
}

# Single reads in files whose other reads take the read path: the text of the line that
# makes the call, and the reason.
ALLOWED_LINES = {
    "core/FileUtils.cpp": [
        ("::open(source, O_RDONLY", "the copy of a file its caller names"),
        ("::open(name.constData(), O_RDONLY", "opened only to change its permissions"),
    ],
    "buildsystem/Staging.cpp": [
        ("std::fopen(decompressedName.c_str(), \"rb\")",
         "the package's sibling copy that decompressFile has just written"),
    ],
    "ide/shell/VindleWindowPackages.cpp": [
        ("std::fopen(name.constData(), \"rb\")", "the package the user chooses to install"),
    ],
    "ide/settings/options/FindFilesDialog.cpp": [
        ("file.open(QIODevice::ReadOnly)",
         "a file below the folder the user searches, checked as a regular file first and "
         "read a piece at a time, so that a file of any size is searched"),
    ],
    "doctools/Sorvex.cpp": [
        ("input.open(descriptor", "the descriptor openRegularFileDescriptor opened and checked"),
    ],
    "doctools/Pagrell.cpp": [
        ("file.open(QIODevice::ReadOnly)", "the contents file named on pagrell's command line"),
    ],
    "doctools/PageProcessing.cpp": [
        ("in.open(QIODevice::ReadOnly)", "a file named on pagrell's command line to be copied"),
    ],
    "doctools/PageTemplate.cpp": [
        ("file.open(QIODevice::ReadOnly)", "a page or template named on pagrell's command line"),
    ],
    "installer/InstallImages.cpp": [
        ("file.open(QIODevice::ReadOnly)", "a resource built into the installer"),
    ],
    "ide/editors/code/DocumentFile.cpp": [
        ("::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK",
         "the document the user saves in place, opened without waiting and checked as a "
         "regular file before it is read"),
    ],
    "platform/FetDriver.cpp": [
        ("openat(folder, node.c_str(), O_RDWR", "the parallel port's device, opened as one"),
    ],
    "platform/instance/SingleInstance.cpp": [
        ("::open(name.constData(), O_RDWR | O_CREAT", "the instance's lock file, locked and "
         "never read"),
    ],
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


def faults_in(relative, text, declarations):
    faults = []
    allowed_lines = ALLOWED_LINES.get(relative, [])
    not_files = set(NOT_FILES.findall(declarations))
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith("#include") or any(call in line
                                                       for call, _ in allowed_lines):
            continue
        for what, pattern in READS:
            if pattern.search(line):
                faults.append(f"{relative}:{number}: {what} outside the read path: "
                              f"{line.strip()}")
        for name, mode in OPEN_FOR_READING.findall(line):
            if name in not_files:
                continue
            both = "ReadWrite" in mode or ("ReadOnly" in mode and "WriteOnly" in mode)
            if both and "Truncate" not in mode:
                faults.append(f"{relative}:{number}: a file opened for reading and writing "
                              f"outside the read path: {line.strip()}")
            elif not both and "WriteOnly" not in mode:
                faults.append(f"{relative}:{number}: a file opened for reading outside the "
                              f"read path: {line.strip()}")
    return faults


def read_source(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        return strip_comments(source.read())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    root = parser.parse_args().root
    faults = []
    for relative, path in product_sources(root):
        if relative in ALLOWED:
            continue
        text = read_source(path)
        # A member opened here is declared in a header the source includes.
        declarations = text
        for included in INCLUDE.findall(text):
            header = os.path.join(root, included)
            if os.path.isfile(header):
                declarations += read_source(header)
        faults += faults_in(relative, text, declarations)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
