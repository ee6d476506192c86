#!/usr/bin/env python3
"""Tests of scripts/check-layering.py: it passes on a copy of the tree, and fails on the
copy once an include leaves the declared target graph.

Usage: check_layering_test.py GRAPH   (the target graph of a configured build tree)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-layering.py")
GRAPH = None


def source_root(graph):
    with open(graph, encoding="utf-8") as f:
        for line in f:
            kind, _, value = line.rstrip("\n").partition("\t")
            if kind == "root":
                return value
    raise RuntimeError(f"{graph}: no root line")


class CheckLayeringTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = source_root(GRAPH)

    def setUp(self):
        # The sources only: build trees and the repository itself stay behind.
        self.work = tempfile.mkdtemp(prefix="layering-")
        self.copy = os.path.join(self.work, "src")
        shutil.copytree(self.root, self.copy, ignore=shutil.ignore_patterns(
            ".git", "out*", "build", "build-*", "*.hzo", "*.hzx", "*.hza"))
        self.graph = os.path.join(self.work, "targets.txt")
        shutil.copyfile(GRAPH, self.graph)

    def tearDown(self):
        shutil.rmtree(self.work)

    def run_check(self):
        return subprocess.run([sys.executable, CHECK, self.graph, "--root", self.copy],
                              capture_output=True, text=True)

    def append_include(self, path, header):
        with open(os.path.join(self.copy, path), "a", encoding="utf-8") as f:
            f.write(f'#include "{header}"\n')

    def assertFailsNaming(self, run, *texts):
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        for text in texts:
            self.assertIn(text, run.stdout)

    def test_the_copy_of_the_tree_passes(self):
        run = self.run_check()
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_an_upward_include_fails(self):
        # The core includes the linker, which sits far above it.
        self.append_include("core/Path.cpp", "tools/linker/HLinker.h")
        self.assertFailsNaming(self.run_check(), "core/Path.cpp:",
                               "orv_core includes tools/linker/HLinker.h of orv_linker")

    def test_a_dependency_of_a_dependency_is_not_enough(self):
        # The build system reached the process layer through the core before it declared
        # the edge; without the declaration the check finds the include again.
        with open(self.graph, encoding="utf-8") as f:
            lines = f.readlines()
        dropped = [l for l in lines if l.startswith(("LINK_LIBRARIES\torv_buildsystem\t",
                                                     "INTERFACE_LINK_LIBRARIES\torv_buildsystem\t"))
                   and "orv_platform" in l]
        self.assertTrue(dropped)
        with open(self.graph, "w", encoding="utf-8") as f:
            f.writelines(l for l in lines if l not in dropped)
        self.assertFailsNaming(self.run_check(), "buildsystem/ProcessBuilder.cpp:",
                               "includes platform/Process.h of orv_platform")

    def test_a_public_header_needs_a_public_dependency(self):
        # The build system links the process layer privately, so its headers that the
        # command-line programs include must not include it.
        self.append_include("buildsystem/MSP430BuildSystem.h", "platform/Process.h")
        self.assertFailsNaming(self.run_check(), "public header of orv_buildsystem",
                               "platform/Process.h of orv_platform")

    def test_a_window_below_the_main_window_includes_nothing_of_its_folder(self):
        # The tool windows are made by the main window; what they need of it is in
        # ide/services/.
        self.append_include("ide/toolwindows/OutputWindow.cpp", "ide/shell/VindleWindow.h")
        self.assertFailsNaming(self.run_check(), "ide/toolwindows/OutputWindow.cpp:",
                               "lies below the main window")

    def test_a_header_in_no_target_fails(self):
        with open(os.path.join(self.copy, "core", "Stray.h"), "w", encoding="utf-8") as f:
            f.write("#pragma once\n")
        self.append_include("core/Path.cpp", "core/Stray.h")
        self.assertFailsNaming(self.run_check(), "core/Stray.h, which is in no target's sources")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: check_layering_test.py GRAPH")
    GRAPH = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
