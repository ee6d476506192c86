#!/usr/bin/env python3
"""Checks the connections and invocations that the IDE makes by name.

A text given to SIGNAL() or SLOT(), or a method name given to QMetaObject::invokeMethod,
is looked up at run time: one that names nothing the object has makes a wire that does
nothing, and Qt only says so in a warning. This check reads the Qt classes of the sources
(their signals, slots and invokable methods, as moc sees them) and requires of every such
text under ide/:

- when the object is `this`, that the class whose function holds the text, or one of its
  bases, declares it;
- otherwise, that some class of the sources or of Qt declares it with that signature.

It also requires of every window name that a wire of the main window ("@" and the name) or
a look-up (findGuiObject and its kin) uses that some source of the product gives it out,
as a registration or an object name does: a wire to a name that nothing registers is left
out without a word at start-up.

Usage: check-by-name-wires.py [--root DIR]
Exits 1 and lists every text and every window name that names nothing.
"""

import argparse
import os
import re
import sys

SOURCE_FOLDERS = ("ide", "core", "debugger", "target", "script", "objfmt", "platform")
# Members of Qt's own classes that the IDE reaches by name.
QT_MEMBERS = {
    "showMessage(QString)", "clearMessage()", "close()", "show()", "hide()", "update()",
    "deleteLater()", "setFocus()", "undo()", "redo()", "cut()", "copy()", "paste()",
    "selectAll()", "clear()", "triggered()", "toggled(bool)", "activated()", "clicked()",
    "mappedInt(int)", "map()", "timeout()", "destroyed()", "setEnabled(bool)",
    "setVisible(bool)", "textChanged(QString)", "accept()", "reject()", "zoomIn()",
    "zoomOut()", "activated(int)", "currentIndexChanged(int)", "aboutToShow()",
    "textActivated(QString)",
}
# Forwarded by signature to whichever widget has the focus (the main window's command
# forwarding): a widget without the slot is skipped, so the slot need exist only somewhere.
FORWARDED = {"expand()", "collapse()"}

CLASS = re.compile(r"^\s*class\s+(?:\w+\s+)?(\w+)\s*(?:final\s*)?:\s*([^{]*)\{?")
SECTION = re.compile(r"^\s*(public|protected|private)?\s*(slots|Q_SLOTS|signals|Q_SIGNALS)\s*:")
ACCESS = re.compile(r"^\s*(public|protected|private)\s*:")
METHOD = re.compile(r"(?:Q_INVOKABLE\s+)?(?:virtual\s+|static\s+|inline\s+)*[\w:<>,\*&\s]*?\b(\w+)\s*\(([^)]*)\)")
BY_NAME = re.compile(r"\b(SIGNAL|SLOT)\s*\(\s*([^;]*?\([^()]*\))\s*\)")
INVOKE = re.compile(r"invokeMethod\s*\(\s*([\w>\-\.\(\)]+)\s*,\s*\"(\w+)\"")
DEFINITION = re.compile(r"^[\w:<>\*&\s]*?\b(\w+)::~?\w+\s*\(")
# A wire's end given as "@" and the name a window is registered under, and a look-up of a
# registered object by its name.
WIRE_END = re.compile(r"\"@(\w+)\"\s*[,)]")
LOOKUP = re.compile(r"\b(?:findGuiObject|callWindow|debugWindow)\s*\(\s*(?:QStringLiteral\s*\(\s*|QLatin1String\s*\(\s*)?\"(\w+)\"")
LITERAL = re.compile(r"\"(\w+)\"")


def normalize_type(text):
    text = re.sub(r"=.*$", "", text)
    text = re.sub(r"\bconst\b", "", text).replace("&", " ")
    tokens = re.findall(r"[\w:]+(?:<[^>]*>)?|\*", text)
    words = [t for t in tokens if t != "*"]
    # A declaration names its parameter; the name goes, a pointer stays with its type.
    if len(words) >= 2 and tokens[-1] == words[-1]:
        tokens = tokens[:-1]
    return "".join(tokens)


def signature(name, params):
    params = params.strip()
    parts = [] if not params or params == "void" else split_params(params)
    return name + "(" + ",".join(normalize_type(p) for p in parts) + ")"


def split_params(text):
    parts, depth, current = [], 0, ""
    for ch in text:
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += ch
    parts.append(current)
    return [p for p in parts if p.strip()]


def normalize_text(text):
    match = re.match(r"^\s*(\w+)\s*\((.*)\)\s*$", text, re.S)
    if not match:
        return text
    params = match.group(2).strip()
    parts = [] if not params else split_params(params)
    return match.group(1) + "(" + ",".join(re.sub(r"\s+", "", re.sub(r"\bconst\b", "",
                                                  p).replace("&", "")) for p in parts) + ")"


def read_classes(root):
    classes = {}
    for folder in SOURCE_FOLDERS:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if not name.endswith(".h") and not name.endswith(".cpp"):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    lines = f.read().split("\n")
                current = None
                kind = None
                pending = ""
                for line in lines:
                    match = CLASS.match(line)
                    if match and not line.rstrip().endswith(";"):
                        bases = [b.split()[-1] for b in match.group(2).split(",") if b.strip()]
                        current = classes.setdefault(match.group(1), {"bases": [], "members": {}})
                        current["bases"] += [re.sub(r"<.*", "", b) for b in bases]
                        kind = None
                        continue
                    if current is None:
                        continue
                    section = SECTION.match(line)
                    if section:
                        kind = "signal" if "ignal" in section.group(2) else "slot"
                        continue
                    if ACCESS.match(line):
                        kind = None
                        continue
                    member_kind = kind or ("invokable" if "Q_INVOKABLE" in line else None)
                    if not member_kind:
                        continue
                    text = pending + line
                    if "(" in text and ")" not in text:
                        pending = text
                        continue
                    pending = ""
                    for method in METHOD.finditer(text):
                        current["members"][signature(method.group(1), method.group(2))] = member_kind
    return classes


def has(classes, name, member, kinds, seen=None):
    seen = seen or set()
    if name in seen or name not in classes:
        return False
    seen.add(name)
    record = classes[name]
    for sig, kind in record["members"].items():
        if kind in kinds and (sig == member or (member.endswith("()") is False
                                                 and "(" not in member and sig.startswith(member + "("))):
            return True
    return any(has(classes, b, member, kinds, seen) for b in record["bases"])


def anywhere(classes, member, kinds):
    if member in QT_MEMBERS:
        return True
    if member in FORWARDED and any(has(classes, name, member, {"slot", "invokable"}) for name in classes):
        return True
    return any(has(classes, name, member, kinds) for name in classes)


def source_lines(root):
    """The product's sources under ide/ (no tests, no fuzz drivers), line by line."""
    for base, _, files in os.walk(os.path.join(root, "ide")):
        parts = os.path.relpath(base, root).split(os.sep)
        if "tests" in parts or "fuzz" in parts:
            continue
        for name in sorted(files):
            if not name.endswith(".cpp") and not name.endswith(".h"):
                continue
            path = os.path.join(base, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f.read().split("\n"), 1):
                    yield os.path.relpath(path, root), number, line


def check_window_names(root):
    """Every window name that a wire or a look-up uses is one that some source gives out: a
    name that only wires and look-ups hold names nothing registered, so its wires are
    never made and its look-ups find nothing."""
    uses = []
    given = set()
    for where, number, line in source_lines(root):
        used = [(m.group(1), "wire end") for m in WIRE_END.finditer(line)]
        used += [(m.group(1), "look-up") for m in LOOKUP.finditer(line)]
        if used:
            uses += [(f"{where}:{number}", name, kind) for name, kind in used]
            continue
        given.update(LITERAL.findall(line))
    return [f"{where}: {kind} \"{name}\" names a window that nothing registers"
            for where, name, kind in uses if name not in given]


def check(root):
    classes = read_classes(root)
    problems = check_window_names(root)
    for base, _, files in os.walk(os.path.join(root, "ide")):
        if os.sep + "tests" in base + os.sep and "/tests" in base:
            continue
        for name in files:
            if not name.endswith(".cpp"):
                continue
            path = os.path.join(base, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.read().split("\n")
            owner = None
            for number, line in enumerate(lines, 1):
                definition = DEFINITION.match(line)
                if definition and not line.startswith(" "):
                    owner = definition.group(1)
                where = os.path.relpath(path, root) + ":" + str(number)
                for match in BY_NAME.finditer(line):
                    member = normalize_text(match.group(2))
                    kinds = {"signal"} if match.group(1) == "SIGNAL" else {"slot", "signal"}
                    if not anywhere(classes, member, kinds):
                        problems.append(f"{where}: {match.group(1)}({member}) names nothing")
                for match in INVOKE.finditer(line):
                    target, method = match.group(1), match.group(2)
                    kinds = {"slot", "signal", "invokable"}
                    if target == "this" and owner in classes:
                        found = has(classes, owner, method, kinds)
                    else:
                        found = any(has(classes, c, method, kinds) for c in classes)
                    if not found:
                        problems.append(f"{where}: invokeMethod {target} \"{method}\" names nothing")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    args = parser.parse_args()
    problems = check(os.path.abspath(args.root))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
