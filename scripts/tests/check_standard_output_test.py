#!/usr/bin/env python3
"""Tests of scripts/check-standard-output.py: it passes on the tree, and fails on a tree with
a tool whose main does not check its standard output, naming that main.

Usage: check_standard_output_test.py ROOT   (the source tree)
"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-standard-output.py")
ROOT = None


def run_check(root):
    return subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True,
                          text=True, check=False)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class CheckStandardOutputTest(unittest.TestCase):
    def test_the_tree_passes(self):
        result = run_check(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_a_tool_that_does_not_check_its_output_fails(self):
        with tempfile.TemporaryDirectory() as work:
            write(os.path.join(work, "tools", "CMakeLists.txt"),
                  "orv_program(checked SOURCE main/checked.cpp DEPS x)\n"
                  "orv_program(newtool SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/main/newtool.cpp DEPS x)\n")
            write(os.path.join(work, "tools", "main", "checked.cpp"),
                  "int main(int argc, char** argv)\n{\n"
                  "    StandardOutputCheck output(argv[0]);\n"
                  "    return output.finish(run(argc, argv));\n}\n")
            write(os.path.join(work, "tools", "main", "newtool.cpp"),
                  "int main(int argc, char** argv)\n{\n    return run(argc, argv, std::cout);\n}\n")
            result = run_check(work)
            self.assertEqual(result.returncode, 1, result.stdout)
            self.assertIn("tools/main/newtool.cpp: newtool", result.stdout)
            self.assertNotIn("checked.cpp", result.stdout)

    def test_a_tree_without_tools_fails(self):
        with tempfile.TemporaryDirectory() as work:
            result = run_check(work)
            self.assertEqual(result.returncode, 1, result.stdout)


if __name__ == "__main__":
    ROOT = sys.argv.pop(1)
    unittest.main()
