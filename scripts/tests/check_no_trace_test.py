#!/usr/bin/env python3
"""Tests of scripts/check-no-trace.sh, which the test command runs ctest through: a command
that leaves something in the home it was given, changes the build tree's installation
folders or adds to the runner's own home fails the run, which names what it found; a command
that leaves no trace ends as it did.

Usage: check_no_trace_test.py
"""

import os
import subprocess
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-no-trace.sh")


class CheckNoTraceTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="no-trace-")
        self.build = os.path.join(self.folder.name, "out")
        self.runner = os.path.join(self.folder.name, "runner")
        os.makedirs(os.path.join(self.build, "bin"))
        os.makedirs(os.path.join(self.build, "tests"))
        os.makedirs(self.runner)
        with open(os.path.join(self.build, "bin", "has"), "w") as program:
            program.write("the assembler")

    def tearDown(self):
        self.folder.cleanup()

    def check(self, script):
        env = dict(os.environ, HOME=self.runner, RUNNER=self.runner, BUILD=self.build)
        for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
            env.pop(name, None)
        run = subprocess.run(["bash", CHECK, self.build, "sh", "-c", script], env=env,
                             capture_output=True, text=True, timeout=120, check=False)
        return run.returncode, run.stderr

    def test_each_trace_fails_the_run_and_is_named(self):
        cases = {
            "a file in the home it was given": (
                'mkdir -p "$XDG_DATA_HOME/orvane/kept" && touch "$XDG_DATA_HOME/orvane/kept/a"',
                ["left this in the home it was given", "~/.local/share/orvane/kept/a"]),
            "a file written into the installation": (
                'touch "$BUILD/bin/contents.bin"',
                ["changed the installation folders", "> bin/contents.bin"]),
            "a program of the installation changed": (
                'echo more >> "$BUILD/bin/has"', ["< bin/has", "> bin/has"]),
            "an entry in the runner's own home": (
                'mkdir -p "$RUNNER/.local/share/orvane"',
                ["appeared in the runner's own home", "{runner}/.local\n"]),
        }
        for what, (script, said) in cases.items():
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                status, err = self.check(script)
                self.assertEqual(status, 1, err)
                for text in said:
                    self.assertIn(text.format(runner=self.runner), err)

    def test_a_run_without_traces_ends_as_the_command_did(self):
        self.assertEqual(self.check('touch "$BUILD/tests/scratch"; exit 0'), (0, ""))
        status, err = self.check("exit 4")
        self.assertEqual((status, err), (4, ""))
        # The home given is an empty folder of the run's own, not the runner's.
        status, err = self.check('[ "$HOME" != "$RUNNER" ] && [ -z "$(ls -A "$HOME")" ]')
        self.assertEqual(status, 0, err)

    def test_a_failing_command_with_traces_keeps_its_status(self):
        status, err = self.check('touch "$HOME/x"; exit 3')
        self.assertEqual(status, 3)
        self.assertIn("~/x", err)


if __name__ == "__main__":
    unittest.main()
