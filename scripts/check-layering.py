#!/usr/bin/env python3
"""Checks every #include "..." of the project against the target graph that CMake wrote
(orv_write_target_graph in cmake/Orvane.cmake).

A header belongs to the targets whose sources list it; a helper header in a folder's
tests/ also belongs to the library of that folder, so other folders' tests may use it when
they link that library. Two rules hold:

1. A file may include a header of its own target, of a target it links, or of a target
   that one of those exposes through its public (interface) link libraries, as CMake
   propagates them. A private dependency of a dependency is not enough.
2. A header that other targets include, or that a public header includes, is a public
   header: the headers it includes from other libraries must come from its library's
   public link libraries, or its users could not compile it.
3. The main window's folder (ide/shell/) stands above every library the main window links,
   directly or through others: no file of those libraries outside ide/shell/ includes a
   header from there, so the folders show the floors as the links do.

Usage: check-layering.py GRAPH [--root DIR]
--root checks a copy of the source tree at DIR against the same graph (used by the check's
own test). Exits 1 and lists every violation when there is one.
"""

import argparse
import collections
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
LINK_ONLY = re.compile(r"^\$<LINK_ONLY:([^>]+)>$")
LIBRARY_TYPES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY",
                 "INTERFACE_LIBRARY"}
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp")


class Graph:
    def __init__(self, path):
        self.root = None
        self.types = {}
        self.folders = {}
        self.sources = collections.defaultdict(list)
        self.links = collections.defaultdict(list)
        self.public = collections.defaultdict(list)
        with open(path, encoding="utf-8") as f:
            for line in f:
                fields = line.rstrip("\n").split("\t")
                kind = fields[0]
                if kind == "root":
                    self.root = fields[1]
                elif kind == "target":
                    self.types[fields[1]] = fields[2]
                    self.folders[fields[1]] = fields[3]
                elif kind == "source":
                    self.sources[fields[1]].append(fields[2])
                elif kind == "LINK_LIBRARIES":
                    self.links[fields[1]].append(fields[2])
                elif kind == "INTERFACE_LINK_LIBRARIES":
                    # A static library's private dependencies appear here as $<LINK_ONLY:x>:
                    # linked, but not usable by its users.
                    if not LINK_ONLY.match(fields[2]):
                        self.public[fields[1]].append(fields[2])
        if self.root is None:
            raise SystemExit(f"{path}: no root line; is this a target graph?")

    def project(self, names):
        return [n for n in names if n in self.types]

    def exposed(self, start):
        """The targets reachable from start through public link libraries, start included."""
        seen = set()
        todo = list(start)
        while todo:
            t = todo.pop()
            if t in seen or t not in self.types:
                continue
            seen.add(t)
            todo.extend(self.public[t])
        return seen

    def visible(self, target):
        return {target} | self.exposed(self.project(self.links[target]) + self.project(
            self.public[target]))


def relative(path, root):
    return os.path.relpath(path, root)


def check(graph, root):
    """Returns the list of violation texts; paths are relative to the source root."""
    owners = collections.defaultdict(set)
    for target, files in graph.sources.items():
        for f in files:
            if f.endswith(SOURCE_SUFFIXES) and os.path.commonpath([f, graph.root]) == graph.root:
                owners[relative(f, graph.root)].add(target)
    libraries_by_folder = collections.defaultdict(set)
    for target, kind in graph.types.items():
        if kind in LIBRARY_TYPES:
            libraries_by_folder[relative(graph.folders[target], graph.root)].add(target)
    # The targets whose header a file is, for its includers.
    providers = {}
    for path, targets in owners.items():
        providers[path] = set(targets)
        parts = path.split(os.sep)
        if "tests" in parts and not any(graph.types[t] in LIBRARY_TYPES for t in targets):
            folder = os.sep.join(parts[:parts.index("tests")]) or "."
            providers[path] |= libraries_by_folder.get(folder, set())

    def resolve(includer, name):
        for base in (os.path.dirname(includer), ""):
            candidate = os.path.normpath(os.path.join(base, name))
            if candidate in owners or os.path.isfile(os.path.join(root, candidate)):
                return candidate
        return None

    # Every include of every project file, once per file.
    includes = {}
    for path in owners:
        found = []
        try:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m:
                        header = resolve(path, m.group(1))
                        if header is not None:
                            found.append((number, header))
        except FileNotFoundError:
            continue
        includes[path] = found

    def names(targets):
        return ", ".join(sorted(targets))

    problems = []
    included_from = collections.defaultdict(set)
    for path, found in includes.items():
        for number, header in found:
            if header not in owners:
                problems.append(f"{path}:{number}: includes {header}, which is in no target's "
                                "sources")
                continue
            for target in owners[path]:
                included_from[header].add(target)
                if providers[header] & graph.visible(target):
                    continue
                problems.append(f"{path}:{number}: {target} includes {header} of "
                                f"{names(providers[header])}, which {target} does not link")

    # Public headers: included from another target, or from a public header, since its
    # includers then compile that one too.
    public = {h for h, users in included_from.items() if users - owners[h]}
    todo = list(public)
    while todo:
        for _, inner in includes.get(todo.pop(), []):
            if inner in owners and inner not in public:
                public.add(inner)
                todo.append(inner)
    # A test helper's users are test programs, which declare what they link themselves.
    for header in sorted(public):
        for library in owners[header]:
            if graph.types[library] not in LIBRARY_TYPES:
                continue
            reachable = graph.exposed([library])
            for number, inner in includes.get(header, []):
                if inner in owners and not providers[inner] & reachable:
                    problems.append(
                        f"{header}:{number}: {header} is a public header of {library} and "
                        f"includes {inner} of {names(providers[inner])}, which {library} does "
                        "not link PUBLIC")
    problems += floor_problems(graph, owners, includes)
    return sorted(set(problems))


SHELL_FOLDER = os.path.join("ide", "shell")


def floor_problems(graph, owners, includes):
    shells = [t for t, folder in graph.folders.items()
              if relative(folder, graph.root) == SHELL_FOLDER and graph.types[t] in LIBRARY_TYPES]
    below = set()
    todo = [l for s in shells for l in graph.project(graph.links[s])]
    while todo:
        t = todo.pop()
        if t in below:
            continue
        below.add(t)
        todo.extend(graph.project(graph.links[t]))
    problems = []
    for path, found in includes.items():
        if path.startswith(SHELL_FOLDER + os.sep):
            continue
        for target in owners[path] & below:
            for number, header in found:
                if header.startswith(SHELL_FOLDER + os.sep):
                    problems.append(f"{path}:{number}: {target} lies below the main window, "
                                    f"which links it, and includes {header} from its folder")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("graph")
    parser.add_argument("--root", help="check this copy of the source tree instead")
    args = parser.parse_args()
    graph = Graph(args.graph)
    problems = check(graph, args.root or graph.root)
    for p in problems:
        print(p)
    if problems:
        print(f"layering: {len(problems)} include(s) outside the declared target graph",
              file=sys.stderr)
        return 1
    print("layering: every include is declared")
    return 0


if __name__ == "__main__":
    sys.exit(main())
