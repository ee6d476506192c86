#!/usr/bin/env python3
"""Tests of scripts/check-one-read-path.py on small trees of their own: each plain read of
a file the product finds by itself fails the check, and the reads it lets through (the
read path's callers, an in-memory device, a folder, a comment, an allowed line) do not.

Usage: check_one_read_path_test.py
"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-one-read-path.py")


class CheckOneReadPathTest(unittest.TestCase):
    def check(self, files):
        with tempfile.TemporaryDirectory(prefix="read-path-") as root:
            for name, text in files.items():
                path = os.path.join(root, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            run = subprocess.run([sys.executable, CHECK, "--root", root],
                                 capture_output=True, text=True, check=False)
            return run.returncode, run.stdout

    def test_each_plain_read_fails(self):
        cases = {
            "a QFile": 'QFile file(path);\nif (!file.open(QIODevice::ReadOnly)) return;\n',
            "a QFile read as text": 'QFile f(p);\nf.open(QIODevice::ReadOnly | QIODevice::Text);\n',
            "std::ifstream": 'std::ifstream in(path);\n',
            "fopen for reading": 'std::FILE* f = std::fopen(name, "rb");\n',
            "open with O_RDONLY": 'int fd = ::open(name, O_RDONLY | O_CLOEXEC);\n',
            "a member declared in a header": '#include "ide/Reader.h"\nfile.open(QIODevice::ReadOnly);\n',
            "a QFile for reading and writing": 'auto f = std::make_unique<QFile>(p);\n'
                                               'f->open(QIODevice::ReadWrite);\n',
            "a QFile for reading and writing by both flags":
                'QFile f(p);\nf.open(QIODevice::ReadOnly | QIODevice::WriteOnly);\n',
            "fopen for update": 'std::FILE* f = std::fopen(name, "r+b");\n',
            "fopen for appending and reading": 'std::FILE* f = std::fopen(name, "a+");\n',
            "open with O_RDWR": 'int fd = ::open(name, O_RDWR | O_CLOEXEC);\n',
            "openat with O_RDWR": 'int fd = ::openat(dir, name, O_RDWR | O_CREAT, 0600);\n',
        }
        for what, source in cases.items():
            with self.subTest(what):
                status, out = self.check({"ide/Reader.cpp": source,
                                          "ide/Reader.h": "QFile file;\n"})
                self.assertEqual(status, 1, out)
                self.assertIn("ide/Reader.cpp:", out)
                self.assertIn("outside the read path", out)

    def test_what_is_no_plain_read_passes(self):
        cases = {
            "the read path": 'QByteArray b;\nif (!readOwnFile(path, &b)) return;\n',
            "an in-memory device": 'QBuffer file(&bytes);\nfile.open(QIODevice::ReadOnly);\n',
            "a member buffer in a header": '#include "ide/Reader.h"\nbuffer.open(QIODevice::ReadOnly);\n',
            "a write": 'QFile f(p);\nf.open(QIODevice::WriteOnly);\n',
            "a read and write of a file emptied as it opens":
                'QFile f(p);\nf.open(QIODevice::ReadWrite | QIODevice::Truncate);\n',
            "fopen for writing and reading back": 'std::FILE* f = std::fopen(name, "w+b");\n',
            "open with O_RDWR and O_TRUNC": 'int fd = ::open(name, O_RDWR | O_CREAT | O_TRUNC);\n',
            "an unnamed file": 'int fd = ::open(dir, O_TMPFILE | O_RDWR, 0600);\n',
            "a folder": 'int fd = ::open(dir, O_RDONLY | O_DIRECTORY);\n',
            "a named file that must be regular":
                'std::FILE* f = platform::openRegularFile(name, &why);\n',
            "a comment": '// QFile f(p); f.open(QIODevice::ReadOnly);\n',
            "an include": '#include <fstream>\n',
            "a test": None,
        }
        for what, source in cases.items():
            with self.subTest(what):
                files = {"ide/Reader.h": "QBuffer buffer;\n"}
                if source is None:
                    files["ide/tests/ReaderTest.cpp"] = 'std::ifstream in(path);\n'
                else:
                    files["ide/Reader.cpp"] = source
                status, out = self.check(files)
                self.assertEqual(status, 0, out)

    def test_a_tool_that_needs_a_regular_file_opens_it_without_waiting(self):
        # The librarian seeks in its archive: a plain open would wait for a FIFO's writer
        # and then refuse the FIFO all the same.
        status, out = self.check({"tools/objutils/Librarian.cpp":
                                  'std::FILE* f = std::fopen(archivePath.c_str(), "rb");\n'})
        self.assertEqual(status, 1, out)
        self.assertIn("tools/objutils/Librarian.cpp:1:", out)

    def test_an_allowed_line_lets_only_that_call_through(self):
        allowed = 'std::FILE* stream = std::fopen(decompressedName.c_str(), "rb");\n'
        status, out = self.check({"buildsystem/Staging.cpp": allowed})
        self.assertEqual(status, 0, out)
        status, out = self.check(
            {"buildsystem/Staging.cpp": allowed + 'std::FILE* f = std::fopen(other, "r");\n'})
        self.assertEqual(status, 1, out)
        self.assertIn("buildsystem/Staging.cpp:2:", out)


if __name__ == "__main__":
    unittest.main()
