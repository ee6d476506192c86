#!/usr/bin/env python3
"""The installer's check of write failures finds a message without a cause, and only that."""

import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    "check", os.path.join(HERE, "..", "check-installer-write-causes.py"))
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

SOURCE = '''
void a() {
    throw InstallException(QStringLiteral("Cannot write ") + file);
}
void b() {
    throw InstallException(QStringLiteral("Cannot write ") + file + writeFailureCause(file));
}
void c() {
    throw InstallException(QStringLiteral("Cannot save shortcut ") + quoted(link)
        + QStringLiteral(": ") + link.errorString());
}
void d() {
    throw InstallException(QStringLiteral("Cannot find file '") + name + QLatin1Char('\\''));
}
void e() {
    throw InstallException(
        QStringLiteral("Cannot create folder (") + folder + QStringLiteral(")"));
}
'''

faults = check.faults_in("sample.cpp", SOURCE)
expected = ['sample.cpp:3: "Cannot write " says no cause',
            'sample.cpp:16: "Cannot create folder (" says no cause']
if faults != expected:
    print("found:", faults)
    print("expected:", expected)
    sys.exit(1)
print("installer write causes check: finds the two messages without a cause")
sys.exit(0)
