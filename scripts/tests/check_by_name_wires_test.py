#!/usr/bin/env python3
"""Tests of scripts/check-by-name-wires.py: the tree passes, and a small tree fails once a
wire or a look-up names a window that nothing registers.

Usage: check_by_name_wires_test.py ROOT   (the source tree)
"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-by-name-wires.py")
ROOT = None

WIRES = """
const Wire wires[] = {
    TO("HelpNextTopic", "@%s", nextTopic()),
    { "@%s", SIGNAL(message(QString)), nullptr, SLOT(showMessage(QString)) },
};
void VindleWindow::refresh()
{
    QObject* pane = findGuiObject(QStringLiteral("%s"));
}
"""

REGISTRATION = """
class Pane : public QWidget {
    Q_OBJECT
public slots:
    void nextTopic();
signals:
    void message(const QString& text);
};
void make(QWidget* pane) { registerGuiObject(pane, QStringLiteral("PaneWindow")); }
"""


class CheckByNameWiresTest(unittest.TestCase):
    def run_check(self, root):
        return subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True,
                              text=True)

    def small_tree(self, wired, sender, looked_up):
        root = tempfile.mkdtemp(prefix="by-name-wires-")
        self.addCleanup(subprocess.run, ["rm", "-rf", root])
        for path, text in (("ide/shell/Wires.cpp", WIRES % (wired, sender, looked_up)),
                           ("ide/toolwindows/Pane.h", REGISTRATION),
                           # A test's own registration gives the product nothing.
                           ("ide/shell/tests/PaneTest.cpp",
                            'registerGuiObject(p, QStringLiteral("PaneWidget"));\n')):
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        return root

    def test_the_tree_passes(self):
        run = self.run_check(ROOT)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_names_that_something_registers_pass(self):
        run = self.run_check(self.small_tree("PaneWindow", "PaneWindow", "PaneWindow"))
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_each_name_that_nothing_registers_fails_naming_its_place(self):
        cases = [
            ("PaneWidget", "PaneWindow", "PaneWindow", ["Wires.cpp:3: wire end \"PaneWidget\""]),
            ("PaneWindow", "PaneWidget", "PaneWindow", ["Wires.cpp:4: wire end \"PaneWidget\""]),
            ("PaneWindow", "PaneWindow", "PaneWidget", ["Wires.cpp:8: look-up \"PaneWidget\""]),
            ("Missing", "Missing", "PaneWindow",
             ["Wires.cpp:3: wire end \"Missing\"", "Wires.cpp:4: wire end \"Missing\""]),
        ]
        for wired, sender, looked_up, expected in cases:
            with self.subTest(wired=wired, sender=sender, looked_up=looked_up):
                run = self.run_check(self.small_tree(wired, sender, looked_up))
                self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                for text in expected:
                    self.assertIn(text, run.stdout)
                self.assertEqual(len(run.stdout.strip().split("\n")), len(expected), run.stdout)


if __name__ == "__main__":
    ROOT = sys.argv.pop(1)
    unittest.main()
