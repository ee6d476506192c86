#!/usr/bin/env python3
"""Tests of orv_test_run, through which ctest runs every test: each command runs in an empty
home of its own with the XDG folders below it; what a command leaves in that home, and a
process it leaves running, fail the run and are named (the process is ended); a command's own
failure keeps its status or its signal.

Usage: test_run_test.py ORV_TEST_RUN
"""

import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

RUN = None


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A process that ended and waits for its parent to collect it no longer runs.
    with open("/proc/%d/stat" % pid) as stat:
        return stat.read().rsplit(")", 1)[1].split()[0] != "Z"


class TestRunTest(unittest.TestCase):
    def run_shell(self, script, env=None):
        return subprocess.run([RUN, "sh", "-c", script], capture_output=True, text=True,
                              env=env, timeout=120, check=False)

    def test_the_command_gets_a_home_and_xdg_folders_of_its_own(self):
        with tempfile.TemporaryDirectory() as runner:
            env = dict(os.environ, HOME=runner, XDG_CONFIG_HOME=runner + "/.config",
                       XDG_DATA_HOME=runner + "/data")
            run = self.run_shell(
                'echo "$HOME|$XDG_CONFIG_HOME|$XDG_DATA_HOME|$XDG_CACHE_HOME|$XDG_STATE_HOME|'
                '$XDG_RUNTIME_DIR"; ls -A "$HOME"; stat -c %a "$XDG_RUNTIME_DIR"', env)
            self.assertEqual(run.returncode, 0, run.stderr)
            lines = run.stdout.splitlines()
            home, config, data, cache, state, runtime = lines[0].split("|")
            self.assertNotEqual(home, runner)
            self.assertFalse(home.startswith(runner))
            self.assertEqual((config, data, cache, state),
                             (home + "/.config", home + "/.local/share", home + "/.cache",
                              home + "/.local/state"))
            self.assertFalse(runtime.startswith(home))
            self.assertEqual(lines[1:], ["700"], "the home starts empty")
            self.assertEqual(os.listdir(runner), [])
            self.assertFalse(os.path.exists(home), "the folders go with the run")

    def test_what_is_left_in_the_home_fails_the_run_and_is_named(self):
        cases = {
            "a file": ("touch \"$HOME/.cvspass\"", ["~/.cvspass"]),
            "a file in an XDG folder": (
                'mkdir -p "$XDG_DATA_HOME/orvane/kept" && touch "$XDG_DATA_HOME/orvane/kept/a"',
                ["~/.local/share/orvane/kept/a"]),
            "an empty folder": ('mkdir "$HOME/Projects"', ["~/Projects/"]),
            "a folder no one may read": (
                'mkdir -p "$HOME/locked/in" && chmod 0 "$HOME/locked"', ["~/locked/"]),
        }
        for what, (script, named) in cases.items():
            with self.subTest(what):
                run = self.run_shell(script)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn("the test left this in its home", run.stderr)
                for name in named:
                    self.assertIn("  " + name, run.stderr)

    def test_a_process_left_running_fails_the_run_and_is_ended(self):
        cases = {
            "in the background": "sleep 300 & echo $!",
            "in a session of its own": "setsid sleep 300 & echo $!",
            "one that will not hear": "sh -c 'trap \"\" TERM; exec sleep 300' & echo $!",
        }
        for what, script in cases.items():
            with self.subTest(what):
                started = time.monotonic()
                run = self.run_shell(script)
                self.assertEqual(run.returncode, 1, run.stderr)
                pid = int(run.stdout.split()[0])
                self.assertIn("still running after the test ended, now ended: process %d" % pid,
                              run.stderr)
                self.assertIn("sleep 300", run.stderr)
                self.assertFalse(alive(pid))
                self.assertLess(time.monotonic() - started, 60)

    def test_a_process_that_ends_soon_after_the_test_is_no_fault(self):
        run = self.run_shell("(sleep 0.5; exit 0) & echo started")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr, "")

    def test_a_process_whose_parent_ended_is_gone_as_soon_as_it_ends(self):
        # Collected as init would collect it: no ended process lingers while the test runs.
        run = self.run_shell("p=$(sh -c 'sleep 0.3 >/dev/null 2>&1 & echo $!'); sleep 2; "
                             "[ -e /proc/$p ] && { echo lingering; exit 9; }; exit 0")
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_the_commands_own_end_is_kept(self):
        self.assertEqual(self.run_shell("exit 0").returncode, 0)
        failed = self.run_shell('touch "$HOME/x"; exit 3')
        self.assertEqual(failed.returncode, 3, "its own status, not the launcher's")
        self.assertIn("~/x", failed.stderr)
        killed = self.run_shell("kill -SEGV $$")
        self.assertEqual(killed.returncode, -signal.SIGSEGV)
        missing = subprocess.run([RUN, "/no/such/program"], capture_output=True, text=True,
                                 check=False)
        self.assertEqual(missing.returncode, 127)
        self.assertIn("cannot start /no/such/program", missing.stderr)

    def test_a_signal_to_the_run_reaches_the_command(self):
        with tempfile.TemporaryDirectory() as folder:
            mark = os.path.join(folder, "heard")
            run = subprocess.Popen([RUN, "sh", "-c",
                                    "trap 'touch %s; kill $!; exit 5' TERM; sleep 300 & wait" % mark],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            time.sleep(1)
            run.send_signal(signal.SIGTERM)
            out, err = run.communicate(timeout=60)
            self.assertEqual(run.returncode, 5, err)
            self.assertTrue(os.path.exists(mark))


if __name__ == "__main__":
    RUN = sys.argv.pop(1)
    unittest.main()
